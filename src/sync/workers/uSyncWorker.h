#pragma once
// The nine workers of automatic mode, one per queue, written once: a worker polls its queue for
// ever (count, synchronise when rows wait, pause), and reports each step of a pass as a snapshot of
// its row's six texts through a queued signal; it never waits on the thread that shows them. Each
// worker runs on its own thread with its own database connection and HTTP handle.
//
// Row 1 to 9: categories, brands, variations, products, prices, stocks, the order feed, the order
// status push, the payment check.

#include <QMetaType>
#include <QString>
#include <QThread>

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
};

class TSyncWorker : public QThread {
    Q_OBJECT
public:
    // The worker of row pLinha (1 to 9), not started.
    static TSyncWorker* criar(int pLinha, QObject* pParent = nullptr);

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
    using QThread::QThread;
};

}  // namespace vtq::sync

Q_DECLARE_METATYPE(vtq::sync::TProgressoLinha)
