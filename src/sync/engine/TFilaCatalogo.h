#pragma once
// One pass over a catalogue queue, written once for every queue: read the waiting rows, and for
// each row, in order, take it off the queue, send it, write the marketplace's ids back into the
// ERP, and copy it with its outcome into the log table. Each step catches and logs its own failure
// (routine log, process "<class>.<step>") and the pass goes on with the next step and row.
//
// A queue declares only what differs: its row class (the shared columns in TLinhaFila.h), its
// statements (its data module, on TdmFila), its request per METODO with the outcome per status,
// and its write-backs. The rules it relies on:
// - a row is sent, written back and logged only when this pass's removal removed it (a row that
//   another runner took, or that could not be removed, stays for whoever has it);
// - no row is ever only in memory: its removal and a log row marked in flight (kDesfechoEmVoo, with
//   DTPROCESSAMENTO) commit together before the call, and its outcome then replaces that log row,
//   so after a crash the row is in its log with a result that says it is unknown. Where the mark
//   cannot be written (the key logged before) the removal commits alone and the row is logged as
//   it always was; a failure that ends that transaction (a lost connection) leaves the row queued
//   and unsent: nothing goes out on a removal that did not commit;
// - a row whose log insert fails leaves its whole content in the routine log;
// - a statement that fails is logged under its step (touching no row is no failure);
// - a lost connection met once a row is off its queue ends the routine after that row's steps
//   (the statement that met it once more, and the rest, on a new connection, else into the local
//   log file), never between them;
// - every outcome is visible: a row never reaches its log with an empty RETORNOAPI (a refusal, a
//   call with no answer, a row not sent each say what happened);
// - when the thread's worker is closing, the pass ends after the row it is on (rows this pass took
//   off with that row's group still go out and reach their log); once a lost connection ends the
//   routine, on any thread, the pass takes no further row.
// Statements run on the routine's session, on query objects of the pass's own (the data module's
// components keep the texts), so a pass may run on any thread.

#include "sync/engine/TLinhaFila.h"
#include "sync/engine/TMotorFila.h"

namespace vtq::sync {

// Reads the waiting rows into pItems as ler() would give them, one at a time: a large queue is
// never held as one text or one JSON tree. Failures, and columns whose value does not fit their
// member, go to the routine log under "obter".
template <class TItems>
void carregarLinhas(const TMotorFila& pMotor, const TComandosFila& c, TObjectList<TItems>& pItems) {
    try {
        vtq::json::SkippedMembers ignorados;
        const qsizetype antes = pItems.Count();
        if (!pMotor.lerLinhas(c, TItems::jsonClass(), [&]() -> void* { return &pItems.Add(); }, ignorados)) {
            while (pItems.Count() > antes) pItems.Delete(pItems.Count() - 1);   // a queue read in part gives none
            ignorados.clear();
        }
        if (!ignorados.empty()) {
            QStringList texto;
            for (const auto& m : ignorados) texto << m.text();
            pMotor.registrar(QStringLiteral("obter"), texto.join(QStringLiteral("; ")));
        }
    } catch (const std::exception& e) {
        pMotor.registrar(QStringLiteral("obter"), QString::fromUtf8(e.what()));
    }
}

// The queue document: rows of one pass in Items, and the four operations.
template <class TItems>
class TFilaCatalogo : public TJsonDTO {
public:
    using Linha = TItems;
    TListPair<TItems> FItems;
    TObjectList<TItems>& Items() { return FItems.list(); }

    // Rows waiting in the queue table; 0 when the count cannot be read.
    qint32 validar() {
        try {
            return motor_.contar(comandos());
        } catch (const std::exception& e) {
            motor_.registrar(QStringLiteral("validar"), QString::fromUtf8(e.what()));
        }
        return 0;
    }

    // The waiting rows as a JSON array; "" when there are none or they cannot be read.
    QString obter() {
        try {
            return motor_.ler(comandos());
        } catch (const std::exception& e) {
            motor_.registrar(QStringLiteral("obter"), QString::fromUtf8(e.what()));
        }
        return QString();
    }

    // One pass. "Ok." when it ran through the rows it read (single rows may have failed, and a
    // queue that could not be read gives none), or stopped after a row because the thread's
    // worker is closing.
    QString sincronizar() {
        semResposta_ = 0;
        carregarLinhas(motor_, comandos(), Items());
        const qsizetype total = Items().Count();
        bool encerrando = false;
        for (qsizetype i = 0; i < total; ++i) {
            TItems& linha = Items()[i];
            // A lost connection ends the routine: no row is taken off its queue after it.
            encerrando = encerrando || encerramentoDaRotina();
            // Closing: only the rows this pass already took off their queue (with their group) go
            // on; the others stay queued for the next run.
            if (encerrando && !retiradaNaPassagem(linha)) continue;
            TEstadoLinha estado;
            motor_.passo(nomePasso(linha, QStringLiteral("retirarDaFila")), [&] { estado.retirada = retirarEMarcar(linha); });
            if (estado.retirada)
                motor_.concluir([&] {
                    motor_.passo(nomePasso(linha, QStringLiteral("salvar")), [&] {
                        try {
                            salvar(linha, estado);
                        } catch (const std::exception& e) {
                            if (!estado.enviada && estado.motivo.isEmpty())
                                estado.motivo =
                                    QStringLiteral("Não enviado ao marketplace: ") + THelOraQuery::TextoParaOperador(e);
                            throw;
                        }
                    });
                    if (estado.enviada && estado.retorno.codretorno == 0) ++semResposta_;
                    // Every row reaches its log with a visible outcome.
                    if constexpr (requires { linha.FRetornoapi; })
                        if (linha.FRetornoapi.isEmpty()) linha.FRetornoapi = TMotorFila::textoSemDesfecho(estado);
                    motor_.passo(nomePasso(linha, QStringLiteral("atualizarID")), [&] { atualizarID(linha, estado); });
                    motor_.passo(nomePasso(linha, QStringLiteral("gerarLog")), [&] { gerarLog(linha); });
                });
            encerrando = encerrando || encerramentoSolicitado();
        }
        return QStringLiteral("Ok.");
    }

    // Rows of the last pass whose call got no answer: whether the hub took them is unknown.
    qint32 semResposta() const { return semResposta_; }

protected:
    using ObterComandos = TComandosFila (*)();   // read from the data module at each use
    TFilaCatalogo(const QString& pClasse, ObterComandos pComandos, QHash<QString, QString> pNomes = {})
        : motor_(pClasse, std::move(pNomes)), comandos_(pComandos) {}

    TComandosFila comandos() const { return comandos_(); }
    // Removes the row from the queue; true when this call removed it. A row numbered by CODFILA
    // goes with the data module's removal; a queue keyed otherwise removes its rows itself.
    virtual bool retirarDaFila(TItems& pLinha) {
        if constexpr (requires { pLinha.FCodfila; })
            return motor_.executar(*comandos().remocao, {QVariant(pLinha.FCodfila)});
        else
            return false;
    }
    virtual void salvar(TItems& pLinha, TEstadoLinha& pEstado) = 0;
    virtual void atualizarID(TItems&, const TEstadoLinha&) {}
    // The routine-log operation of a row step ("<class>." goes before it); a queue with fixed
    // process names per row gives them here.
    virtual QString nomePasso(const TItems&, const QString& pPasso) const { return pPasso; }
    // Makes room for the row's log row where the log table keeps one row per key (runs before
    // the row's first log row is written, in the same transaction when that is its mark).
    virtual void liberarChaveDoLog(TItems&) {}

    // The log-row convention: the row object goes into the log table as it is (over its mark in
    // flight). A primary-key failure removes the queue row once more; every failure keeps the row
    // in the routine log.
    virtual void gerarLog(TItems& pLinha) {
        const bool marcada = marcadas_.count(&pLinha) > 0;
        if (!marcada)
            motor_.passo(nomePasso(pLinha, QStringLiteral("gerarLog")), [&] { liberarChaveDoLog(pLinha); });
        try {
            motor_.gravarLog(comandos(), TItems::jsonClass(), &pLinha, marcada);
        } catch (const std::exception& e) {
            const QString erro = QString::fromUtf8(e.what());
            if (erro.contains(QLatin1String("PK")))
                motor_.passo(nomePasso(pLinha, QStringLiteral("retirarDaFila")), [&] { retirarDaFila(pLinha); });
            motor_.registrar(nomePasso(pLinha, QStringLiteral("gerarLog")),
                             erro + QStringLiteral("\nLinha: ") + vtq::json::toJson(pLinha));
        }
    }

    // Removal where the queue's key (an order, a product) is shared by several rows: the group's
    // first row takes every row of the group that this pass read, each by its own key
    // (pRemover), so rows queued after the read stay for the next pass; the group's other rows
    // then count as removed by this pass. pChave gives a row's group key (equal keys, one group).
    // The row class carries `std::optional<bool> retirada`.
    template <class Chave, class Remover>
    bool retirarGrupo(TItems& pLinha, Chave pChave, Remover pRemover) {
        if (!pLinha.retirada) {
            const auto chave = pChave(pLinha);
            for (TItems* outra : grupo(pChave, chave)) {
                if (outra->retirada || !(pChave(*outra) == chave)) continue;
                outra->retirada = false;   // tried, even when the removal throws
                naTransacao_.push_back(outra);
                outra->retirada = pRemover(*outra);
                if (*outra->retirada) marcar(*outra);
            }
        }
        return pLinha.retirada.value_or(false);
    }

    // Whether a group removal of this pass took the row off its queue already.
    static bool retiradaNaPassagem(const TItems& pLinha) {
        if constexpr (requires { pLinha.retirada.value_or(false); }) return pLinha.retirada.value_or(false);
        else return false;
    }

    const TMotorFila& motor() const { return motor_; }
    void fixarProcesso(const QString& pOperacao, const QString& pProcesso) { motor_.fixarProcesso(pOperacao, pProcesso); }

    // Reads an answer document; false (failure logged under pOperacao) when the body cannot be one.
    template <class TDoc>
    bool lerResposta(TDoc& pDoc, const TRetornoApi& pRetorno,
                     const QString& pOperacao = QStringLiteral("salvar")) const {
        try {
            pDoc.setAsJson(pRetorno.jsonretorno);
            return true;
        } catch (const std::exception& e) {
            motor_.registrar(pOperacao, QString::fromUtf8(e.what()));
        }
        return false;
    }

    // The outcome of a call whose acceptance (status pAceito) carries nothing to read: "Ok." with
    // JSONRESPONSE "No Content"; any other status is a refusal, with its error document (TErro)
    // when the answer is one (a failure to read it logged under pOperacao).
    template <class TErro>
    void desfechoSemDocumento(TItems& pLinha, const TRetornoApi& pRetorno, int pAceito,
                              const QString& pOperacao = QStringLiteral("salvar")) const {
        if (pRetorno.codretorno == pAceito) {
            pLinha.FRetornoapi = QStringLiteral("Ok.");
            pLinha.FJsonresponse = QStringLiteral("No Content");
            return;
        }
        TErro erro;
        if (!lerResposta(erro, pRetorno, pOperacao)) {
            pLinha.FRetornoapi = TMotorFila::textoRecusa(pRetorno, QString());
            return;
        }
        pLinha.FJsonresponse = erro.AsJson();
        pLinha.FRetornoapi = TMotorFila::textoRecusa(pRetorno, erro.FMessage);
    }

private:
    // The rows of the pass whose group key hashes as pChave's, in their order; the rows are
    // hashed once per pass.
    template <class Chave, class Valor>
    const std::vector<TItems*>& grupo(Chave pChave, const Valor& pValor) {
        if (agrupadas_ != Items().Count()) {
            grupos_.clear();
            for (TItems& l : Items()) grupos_[std::hash<Valor>{}(pChave(l))].push_back(&l);
            agrupadas_ = Items().Count();
        }
        return grupos_[std::hash<Valor>{}(pValor)];
    }

    // The removal and the row's mark in flight, committed together (retirarGrupo marks the rows of
    // its group as it removes them). A removal that fails undoes every removal and mark of it.
    bool retirarEMarcar(TItems& pLinha) {
        bool retirada = false;
        QStringList falhas;
        naTransacao_.clear();
        falhas_ = &falhas;
        try {
            motor_.emTransacao(comandos(), [&] {
                retirada = retirarDaFila(pLinha);
                if (retirada && !marcadas_.count(&pLinha)) marcar(pLinha);
            });
        } catch (...) {
            falhas_ = nullptr;
            for (TItems* l : naTransacao_) {
                marcadas_.erase(l);
                if constexpr (requires { l->retirada; }) l->retirada = false;
            }
            naTransacao_.clear();
            throw;
        }
        falhas_ = nullptr;
        naTransacao_.clear();
        for (const QString& f : falhas) motor_.registrar(nomePasso(pLinha, QStringLiteral("gerarLog")), f);
        return retirada;
    }

    // The row's mark in flight, inside retirarEMarcar's transaction: the row as it is, its
    // processing time now, its outcome kDesfechoEmVoo.
    void marcar(TItems& pLinha) {
        if (!falhas_) return;
        try {
            liberarChaveDoLog(pLinha);
        } catch (const std::exception& e) {
            // A failure that ends the transaction takes the removal with it: the row stays queued.
            if (TMotorFila::encerraTransacao(comandos(), e)) throw;
            falhas_->append(QString::fromUtf8(e.what()));   // logged once the transaction is over
        }
        if constexpr (requires { pLinha.FDtprocessamento = vtq::vcl::wallClockNow(); })
            pLinha.FDtprocessamento = vtq::vcl::wallClockNow();
        QString* desfecho = nullptr;
        if constexpr (requires { pLinha.FRetornoapi; }) desfecho = &pLinha.FRetornoapi;
        else if constexpr (requires { pLinha.FObsprocessamento; }) desfecho = &pLinha.FObsprocessamento;
        QString antes;
        static const QString emVoo = QString::fromUtf8(kDesfechoEmVoo);
        if (desfecho) antes = std::exchange(*desfecho, emVoo);
        bool marcada = false;
        try {
            marcada = motor_.marcarEmVoo(comandos(), TItems::jsonClass(), &pLinha);
        } catch (...) {
            if (desfecho) *desfecho = antes;
            throw;
        }
        if (desfecho) *desfecho = antes;
        if (marcada) {
            marcadas_.insert(&pLinha);
            naTransacao_.push_back(&pLinha);
        }
    }

    TMotorFila motor_;
    ObterComandos comandos_;
    std::unordered_set<const TItems*> marcadas_;   // rows whose log row is their mark in flight
    std::vector<TItems*> naTransacao_;             // removed or marked in the open removal
    std::unordered_map<std::size_t, std::vector<TItems*>> grupos_;   // by the hash of the group key
    qsizetype agrupadas_ = 0;                                        // the rows grupos_ holds
    QStringList* falhas_ = nullptr;                // set while the removal's transaction is open
    qint32 semResposta_ = 0;
};

}  // namespace vtq::sync

// The member table of a queue document: its rows, read from a top-level array ("Items") and not
// written under a name of their own.
#define VTQ_FILA_MAP(Class) \
    VTQ_JSON_MAP(Class, .list("FItems", static_cast<TListPair<Class::Linha> Class::*>(&Class::FItems), "Items", \
                              JSONMarshalled(false)))
