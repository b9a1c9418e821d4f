#pragma once
// The non-template half of the queue engine: the statements of a queue as its data module holds
// them, what one row's steps know about each other, and the steps themselves (count, read, remove
// and mark in flight, call, write back, log), each logging its own failure. Statements run on the
// routine's session, on query objects of the pass's own, so a pass may run on any thread.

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
#include "sync/engine/Encerramento.h"

namespace vtq::sync {

// The outcome a row's log row holds from its removal until its outcome replaces it: what a crash
// meanwhile leaves.
inline constexpr char kDesfechoEmVoo[] =
    "Enviando ao marketplace... Sem resposta registrada: se permanecer assim, a rotina parou durante o envio e "
    "o resultado é desconhecido.";

// A statement component of a queue's data module, on the routine's session (after dmRotina).
vtq::db::OraQuery componenteRotina(const char* pNome, const char* pSql = "");
vtq::db::OraQuery componenteRotina(const QString& pNome, const QString& pSql);

// Runs a template of a data module on a twin of its own (pGemeo, else "<template>Exec") inside the
// session's current transaction: values bound, nothing committed nor rolled back (the session
// undoes the failed statement only), a failure thrown. The rows it touched.
int executarNaTransacao(const vtq::db::OraQuery& pModelo, const std::vector<SqlArg>& pValores,
                        const QString& pGemeo = {});
// The same for a query: the first column of every row it gives (its row locks, if it takes any,
// stay with the transaction).
QVariantList consultarNaTransacao(const vtq::db::OraQuery& pModelo, const std::vector<SqlArg>& pValores);
// The same for a read that needs no transaction (a count): with none open on the thread it runs
// alone, autocommitted, and leaves none open.
QVariantList consultarAvulsa(const vtq::db::OraQuery& pModelo, const std::vector<SqlArg>& pValores);

// The statements of a queue, as its data module holds them.
struct TComandosFila {
    const vtq::db::OraQuery* contagem = nullptr;   // one row, column QTREGS
    const vtq::db::OraQuery* fila = nullptr;       // the waiting rows, in their order
    const vtq::db::OraQuery* logVazio = nullptr;   // "SELECT * FROM <log table> WHERE 0 = 1"
    // One row off the queue, its key in %s (CODFILA, unless the queue keys its rows otherwise).
    const vtq::db::OraQuery* remocao = nullptr;
    // A block that fills the queue, run and committed before counting and before reading; its
    // failure fails the count or the read. None for most queues.
    const vtq::db::OraQuery* preparo = nullptr;
    // The key columns of a log row: the mark in flight is replaced by them.
    QStringList chaveLog{QStringLiteral("CODFILA")};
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

    // sem chamador: classe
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
    // statement that met a lost connection runs once more on a new one first, unless the thread's
    // transaction held changes of its own (they went with the connection). Inside emTransacao it
    // runs in that transaction, uncommitted.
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
    // Whether a failure inside emTransacao ended the transaction (a lost connection, or the
    // server undid it): then nothing of it may commit, and it must reach emTransacao.
    static bool encerraTransacao(const TComandosFila& c, const std::exception& pFalha);
    // Inside emTransacao: inserts a row's mark in flight (the row object, as gravarLog writes it);
    // false, with only the insert undone, when the log table refuses it; a failure that ends the
    // transaction is thrown.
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

}  // namespace vtq::sync
