#pragma once
// One pass over a catalogue queue, written once for every queue: read the waiting rows, and for
// each row, in order, take it off the queue, send it, write the marketplace's ids back into the
// ERP, and copy it with its outcome into the log table. Each step catches and logs its own failure
// (routine log, process "<class>.<step>") and the pass goes on with the next step and row.
//
// A queue declares only what differs: its row class, its statements (in its data module), its
// request per METODO with the outcome per status, and its write-backs. The rules it relies on:
// - a row is sent, written back and logged only when this pass's removal removed it (a row that
//   another runner took, or that could not be removed, stays for whoever has it);
// - no row is ever only in memory: its removal and a log row marked in flight (kDesfechoEmVoo, with
//   DTPROCESSAMENTO) commit together before the call, and its outcome then replaces that log row,
//   so after a crash the row is in its log with a result that says it is unknown. Where the mark
//   cannot be written (the key logged before) the removal commits alone and the row is logged as
//   it always was;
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

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "api/http/udmApiNetHTTP.h"
#include "api/json/Pkg.Json.DTO.h"
#include "core/uhelOraQuery.h"
#include "platform/db/OraQuery.h"
#include "platform/vcl/WallClock.h"

namespace vtq::sync {

// The outcome a row's log row holds from its removal until its outcome replaces it: what a crash
// meanwhile leaves.
inline constexpr char kDesfechoEmVoo[] =
    "Enviando ao marketplace... Sem resposta registrada: se permanecer assim, a rotina parou durante o envio e "
    "o resultado é desconhecido.";

// Closing: true once the worker that runs on this thread was told to close, or, on every thread,
// once a lost connection ends the routine; the loops of a pass end after the row they are on.
bool encerramentoSolicitado();
// True on every thread once a lost connection ends the routine: a pass takes no further row.
bool encerramentoDaRotina();
// Installs this thread's closing flag (nullptr removes it); the flag must outlive the thread's use.
void instalarEncerramento(const std::atomic<bool>* pFlag);

// A statement component of a queue's data module, on the routine's session (after dmRotina).
vtq::db::OraQuery componenteRotina(const char* pNome, const char* pSql = "");

// Runs a template of a data module on a twin of its own (pGemeo, else "<template>Exec") inside the
// session's current transaction: values bound, nothing committed nor rolled back (the session
// undoes the failed statement only), a failure thrown. The rows it touched.
int executarNaTransacao(const vtq::db::OraQuery& pModelo, const std::vector<SqlArg>& pValores,
                        const QString& pGemeo = {});
// The same for a query: the first column of every row it gives (its row locks, if it takes any,
// stay with the transaction).
QVariantList consultarNaTransacao(const vtq::db::OraQuery& pModelo, const std::vector<SqlArg>& pValores);

// The statements of a queue, as its data module holds them.
struct TComandosFila {
    const vtq::db::OraQuery* contagem = nullptr;   // one row, column QTREGS
    const vtq::db::OraQuery* fila = nullptr;       // the waiting rows, in their order
    const vtq::db::OraQuery* logVazio = nullptr;   // "SELECT * FROM <log table> WHERE 0 = 1"
    // Closed when a document is destroyed.
    std::vector<vtq::db::OraQuery*> fechar;
    // A block that fills the queue, run and committed before counting and before reading; its
    // failure fails the count or the read. None for most queues.
    const vtq::db::OraQuery* preparo = nullptr;
    // The key columns of a log row: the mark in flight is replaced by them.
    QStringList chaveLog{QStringLiteral("CODFILA")};

    // The usual set: count, queue and empty-log queries, and the log query; all four closed.
    static TComandosFila de(vtq::db::OraQuery& pContagem, vtq::db::OraQuery& pFila, vtq::db::OraQuery& pLogVazio,
                            vtq::db::OraQuery& pLog) {
        return {&pContagem, &pFila, &pLogVazio, {&pFila, &pLog, &pContagem, &pLogVazio}};
    }
};

// What one row's steps know about each other.
struct TEstadoLinha {
    bool retirada = false;   // this pass removed it from the queue
    bool enviada = false;    // a request went out
    TRetornoApi retorno;     // its answer (status 0 when none came)
    // Which of the row's marketplace ids the hub gave in this pass (a bit per id, as the queue
    // numbers them): an accepted answer, a confirmed removal, or a refusal naming the id. Ids
    // without their bit are the queued ones and are never written over the ERP's as 0.
    unsigned idsDoHub = 0;
    // Why no request went out (a METODO of none of the queue's verbs, a parent without its id, a
    // failure before the call); RETORNOAPI of a row whose queue left it empty.
    QString motivo;
};

// What a call's answer says of one marketplace id of a row.
struct TRespostaId {
    qint64 id = 0;      // the id an accepted answer gives, or a refusal names (0: none, or unreadable)
    QString mensagem;   // a refusal's message
};

// The endpoint keys of a queue's request per METODO.
struct TChavesMetodo {
    const char* post;
    const char* put;
    const char* del;
};

// The non-template half of the engine.
class TMotorFila {
public:
    // pNomes: process names of the routine log that a queue fixes per operation, in place of
    // "<class>.<operation>".
    explicit TMotorFila(QString pClasse, QHash<QString, QString> pNomes = {})
        : classe_(std::move(pClasse)), nomes_(std::move(pNomes)) {}

    const QString& classe() const { return classe_; }
    // "<class>.<operation>", unless the queue fixed another name for the operation.
    QString processo(const QString& pOperacao) const {
        return nomes_.value(pOperacao, classe_ + QLatin1Char('.') + pOperacao);
    }
    void fixarProcesso(const QString& pOperacao, const QString& pProcesso) { nomes_[pOperacao] = pProcesso; }

    qint32 contar(const TComandosFila& c) const;
    QString ler(const TComandosFila& c) const;
    // The waiting rows one at a time, each read into the next object pNova gives (an object of
    // pClasse) as from the object ler() writes for it, each result row freed once read; members
    // not stored go to pIgnorados ("Items[<n>].<member>"). False when the queue cannot be read:
    // the objects it gave, if any, are to be dropped.
    bool lerLinhas(const TComandosFila& c, const vtq::json::ClassInfo& pClasse, const std::function<void*()>& pNova,
                   vtq::json::SkippedMembers& pIgnorados) const;
    // Fills a template of the data module and runs it on a twin, committed; true when rows were
    // touched, false when none was. A failure is rolled back and thrown, for the step to log; a
    // statement that met a lost connection runs once more on a new one first.
    bool executar(const vtq::db::OraQuery& pModelo, const std::vector<SqlArg>& pValores) const;
    // Fills a template and runs it on a twin; the values of its first row, nullopt when none.
    std::optional<QVariantList> consultar(const vtq::db::OraQuery& pModelo, const std::vector<SqlArg>& pValores) const;
    // Inserts one row (the JSON object of the row class) into the log table; commits. Throws.
    // The log table's shape is read at the first insert and kept for the pass.
    void inserirLog(const TComandosFila& c, const QString& pLinhaJson) const;
    // Writes a row's outcome, the row object pLinha of pClasse (its members as its JSON object
    // names them fill the log table's columns): over its mark in flight (by the log key) when
    // pMarcada, inserting it when the mark is gone; otherwise inserted. Commits; a failure is
    // rolled back and thrown, after one more try on a new connection when it met a lost one. The
    // statements are built at the pass's first log row and kept prepared.
    void gravarLog(const TComandosFila& c, const vtq::json::ClassInfo& pClasse, const void* pLinha,
                   bool pMarcada) const;
    // Runs pCorpo as one transaction of the queue's session: executar() does not commit meanwhile;
    // everything commits when pCorpo returns, nothing when it (or the commit) throws. Nothing may
    // write the routine log inside it (that commits the session).
    void emTransacao(const TComandosFila& c, const std::function<void()>& pCorpo) const;
    // Inside emTransacao: inserts a row's mark in flight (the row object, as gravarLog writes it);
    // false, with only the insert undone, when the log table refuses it.
    bool marcarEmVoo(const TComandosFila& c, const vtq::json::ClassInfo& pClasse, const void* pLinha) const;
    // One marketplace call as every queue makes it.
    TRetornoApi chamar(const QString& pChave, const QStringList& pParametros, const QString& pCorpo,
                       const QString& pContentType = QStringLiteral("application/json")) const;
    // The call METODO (compared exactly) chooses: POST with the URL parameters pIdsPost (none when
    // empty), PUT and DELETE with pIds; a DELETE has no body. False, and nothing sent, for any
    // other METODO (pEstado.motivo tells it).
    bool enviar(const QString& pMetodo, const TChavesMetodo& pChaves, const QStringList& pIdsPost,
                const QStringList& pIds, const QString& pCorpo, TEstadoLinha& pEstado) const;
    void registrar(const QString& pOperacao, const QString& pMensagem) const;
    // Runs one step, catching and logging what it raises.
    void passo(const QString& pOperacao, const std::function<void()>& pCorpo) const;
    // The steps of a row off its queue: a lost connection ends the routine only after them.
    void concluir(const std::function<void()>& pPassos) const;

    // RETORNOAPI of a refusal: the error document's message, else why no answer came or the status.
    static QString textoRecusa(const TRetornoApi& pRetorno, const QString& pMensagem);
    // The same with the message of the answer's error document, when it is one.
    static QString textoRecusa(const TRetornoApi& pRetorno);
    // RETORNOAPI of an accepted call whose answer lacks (or cannot be read for) what the row needed.
    static QString textoSemDado(const TRetornoApi& pRetorno, const QString& pDado);
    // Why a row was not sent: its METODO is none of pAceitos.
    static QString textoMetodo(const QString& pMetodo, const QStringList& pAceitos);
    // RETORNOAPI of a row whose queue left it empty: the reason it was not sent, or what its answer was.
    static QString textoSemDesfecho(const TEstadoLinha& pEstado);
    // One call's outcome for the marketplace id pId of a row (as queued) and its RETORNOAPI:
    // - accepted (200, 204): a DELETE leaves 0 (gone); a POST or PUT takes the id the answer gives;
    //   without one a PUT keeps its id, and a POST stores textoSemDado(pDado);
    // - refused: textoRecusa; a DELETE answered 404 leaves 0 (gone); otherwise the id the refusal
    //   names, if any, is taken.
    // True when pId now holds an id the marketplace gave or confirmed gone.
    static bool aplicarId(const QString& pMetodo, const TRetornoApi& pRetorno, const TRespostaId& pResposta,
                          const QString& pDado, qint64& pId, QString& pRetornoApi);
    static bool aceita(const TRetornoApi& pRetorno) { return pRetorno.codretorno == 200 || pRetorno.codretorno == 204; }
    // Ids into URLs: plain digits.
    static QString digitos(qint64 pId) { return QString::number(pId); }
    // Fills a text pattern from the database: each "%s", in order, takes the next value as it is
    // (never read as a format). False, with the reason, when the pattern asks for more values
    // than given or holds another format directive ("%d", "%5s", "%0:s"): nothing is to be sent.
    static bool preencherModelo(const QString& pModelo, const QStringList& pValores, QString& pSaida, QString& pErro);

private:
    struct TEscritaLog;   // the log row's statements and the members that fill them

    void preparar(const TComandosFila& c) const;
    vtq::db::OraQuery& logVazio(const TComandosFila& c) const;
    const TEscritaLog& escritaLog(const TComandosFila& c, const vtq::json::ClassInfo& pClasse) const;
    // Runs one log write and commits it; rolled back on failure, once more when it met a lost connection.
    void gravarComRetentativa(const TComandosFila& c, const std::function<void()>& pEscrita) const;

    QString classe_;
    QHash<QString, QString> nomes_;
    mutable std::optional<vtq::db::OraQuery> logVazio_;
    mutable std::shared_ptr<const TEscritaLog> escritaLog_;
    mutable bool emTransacao_ = false;
};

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

    ~TFilaCatalogo() override {
        for (vtq::db::OraQuery* q : comandos_().fechar)
            if (q) q->close();
    }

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
                                    QStringLiteral("Não enviado ao marketplace: ") + QString::fromUtf8(e.what());
                            throw;
                        }
                    });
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

protected:
    using ObterComandos = TComandosFila (*)();   // read from the data module at each use
    TFilaCatalogo(const QString& pClasse, ObterComandos pComandos, QHash<QString, QString> pNomes = {})
        : motor_(pClasse, std::move(pNomes)), comandos_(pComandos) {}

    TComandosFila comandos() const { return comandos_(); }
    // Removes the row from the queue; true when this call removed it.
    virtual bool retirarDaFila(TItems& pLinha) = 0;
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
        } catch (const std::exception& e) {   // logged once the transaction is over
            falhas_->append(QString::fromUtf8(e.what()));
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
};

}  // namespace vtq::sync

// The member table of a queue document: its rows, read from a top-level array ("Items") and not
// written under a name of their own.
#define VTQ_FILA_MAP(Class) \
    VTQ_JSON_MAP(Class, .list("FItems", static_cast<TListPair<Class::Linha> Class::*>(&Class::FItems), "Items", \
                              JSONMarshalled(false)))
