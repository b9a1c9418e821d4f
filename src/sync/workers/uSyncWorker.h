#pragma once
// The worker of automatic mode, written once: a worker polls its queue for ever (count,
// synchronise when rows wait, pause), and reports each step of a pass as a snapshot of its row's
// six texts through a queued signal; it never waits on the thread that shows them. Each worker
// runs on its own thread with its own database connection and HTTP handle. Which queue each of
// the nine rows runs is the queue registry's (sync/Filas.h).
//
// A row has one worker at a time: a worker started while the row's previous one is still ending
// waits for it before its first pass.
//
// A worker does not delete itself: its parent (or whoever created it) does, once it finished;
// destroying a running worker closes it (encerrar) and waits for its thread.

#include <QMetaType>
#include <QString>
#include <QThread>
#include <atomic>
#include <chrono>
#include <memory>

#include "sync/workers/uRelogioSync.h"

namespace vtq::sync {

// The texts of one row of the progress grid, as the worker last set them.
struct TProgressoLinha {
    int linha = 0;              // 1 to 9
    QString sItem;              // "Sincronizar": the worker's label
    QString sDemanda;           // "Demanda": the pending-count text
    QString sStatus;            // "Progresso"
    QString sDataini;           // "Dt. Início Últ. Sinc."
    QString sDatafim;           // "Dt. Término Últ. Sinc."
    QString sDemandaUltSinc;    // "Qt. Regs Últ. Sinc."

    bool operator==(const TProgressoLinha&) const = default;
};

// What sets one row's worker apart (its row of the queue registry).
struct TDefinicaoWorker {
    int linha;                          // 1 to 9
    const char* classe;                 // the worker's class name (its thread's name)
    const char* item;                   // the row's label, UTF-8
    std::chrono::milliseconds pausa;    // between passes
    bool zerarDemanda;                  // after a pass that synchronised, the demand shows 0
};

// The pending-count text of a number.
QString textoContagem(qint32 pRegistros);

class TSyncWorker : public QThread {
    Q_OBJECT
public:
    ~TSyncWorker() override;

    int linha() const;
    // A stop was requested (either kind).
    bool cancelar() const;
    // The row's stop: takes effect after the pass in progress and its pause.
    void parar();
    // Closing: the pass in progress stops after the row it is on, and the pause is cut short.
    void encerrar();

signals:
    void progresso(const vtq::sync::TProgressoLinha& pLinha);

protected:
    // The two operations of one pass's queue document.
    class TDocumento {
    public:
        virtual ~TDocumento() = default;
        virtual qint32 validar() = 0;
        virtual QString sincronizar() = 0;
    };

    TSyncWorker(const TDefinicaoWorker& pDefinicao, QObject* pParent);
    // The pass's queue document, made as the queue makes it.
    virtual std::unique_ptr<TDocumento> novoDocumento() = 0;
    void run() override;

private:
    void passagem();
    void esperar(std::chrono::milliseconds pDuracao);
    void atualizar();

    const TDefinicaoWorker& definicao_;
    // Kept apart from the thread's interruption request, which is lost before start and reads
    // false once the thread ended.
    std::atomic<bool> parada_{false};
    std::atomic<bool> encerrando_{false};
    TCorteEspera corte_;

    // The row's texts and the pass's state; the worker's thread alone touches them.
    QString sMsg, sItem, sDemanda, sDemandaUltSinc, sStatus, sDataini, sDatafim;
    QString vDtinicioprocesso, vDtterminoprocesso;
    qint32 iRegs = 0;
};

// The worker over the queue document TQueue; pDefinicao must outlive it.
template <class TQueue>
class TSyncWorkerDe : public TSyncWorker {
public:
    explicit TSyncWorkerDe(const TDefinicaoWorker& pDefinicao, QObject* pParent = nullptr)
        : TSyncWorker(pDefinicao, pParent) {}
    ~TSyncWorkerDe() override {   // the thread ends before the part that makes its documents goes
        encerrar();
        wait();
    }

protected:
    std::unique_ptr<TDocumento> novoDocumento() override { return std::make_unique<Documento>(); }

private:
    class Documento final : public TDocumento {
    public:
        qint32 validar() override { return doc_.validar(); }
        QString sincronizar() override { return doc_.sincronizar(); }

    private:
        TQueue doc_;
    };
};

}  // namespace vtq::sync

Q_DECLARE_METATYPE(vtq::sync::TProgressoLinha)
