#pragma once
// Routine data module: the routine's own session, its stored-procedure component, the routine log
// and the reaction to errors of that session (monitor notification, lost-connection ending).
// The lost-connection ending happens once per process; once it started, the workers take no more
// rows and the ending waits for the rows in progress to reach their log.

#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <mutex>

#include "platform/db/OraQuery.h"
#include "platform/db/OraSession.h"
#include "platform/db/OraStoredProc.h"
#include "platform/vcl/TDataModule.h"

class TdmRotina : public TDataModule {
public:
    // The session connects with these settings at its first use.
    explicit TdmRotina(const vtq::db::ConnectionSettings& pConexao);
    ~TdmRotina() override;

    vtq::db::OraQuery qryExec;
    vtq::db::OraQuery qryLogClassError;
    vtq::db::OraSession dbLogin;
    vtq::db::OraStoredProc stdProcExec;

    // Writes one row to VTQTBL_LOGROTINA_ANYMARKET; never raises.
    QString gerarLogRotina(const QString& pProcesso, const QString& pMensagem);
    // What the operator is not shown of a failure (the database server's detail, the HTTP
    // library's text), as one routine log row; into the local log file when pSemBanco (the
    // failure was the database's absence: a try would meet it on this session too, and a lost
    // connection ends the routine) or while this thread has a transaction open on the session,
    // which the log insert would commit. Never raises.
    void registrarDetalhe(const QString& pProcesso, const QString& pMensagem, bool pSemBanco = false);

    // Not called by the program; kept for installations that use them.
    // sem chamador: gerarLogServico, executeProc, ExtractName
    QString gerarLogServico(const QString& pProcesso, const QString& pMensagem);
    QString executeProc(const QString& pNomeProc, const QStringList& pParamIn, QStringList& pParamOut);
    static QString ExtractName(const QString& fileName);
    // After a post on their query: commit the session (nothing posts through them).
    // sem chamador: qryExecAfterPost, qryLogClassErrorAfterPost, CarregarConfigVodAvuz
    void qryExecAfterPost();
    void qryLogClassErrorAfterPost();
    void CarregarConfigVodAvuz(const QString& usuarioBD);

    // Runs `pTrabalho` with the lost-connection ending held back on this thread: a lost connection
    // met meanwhile ends the routine when it returns (or throws), so work that must not stop halfway
    // (a row already off its queue reaching its log) is finished first, on a new connection or
    // into the local log file. Nests. The ending, from whichever thread, waits for the work in
    // progress on every thread (a few seconds for each) before the processes end.
    void concluirAntesDeEncerrar(const std::function<void()>& pTrabalho);
    // True, process-wide, once a lost connection ends the routine: no worker takes another row.
    static bool encerramentoEmCurso();

    // Replaceable in tests: the monitor notification and the ending of the processes.
    static std::function<void(const QString&)> notificarMonitor;
    static std::function<void()> finalizarProcessos;
    // Local file that receives log rows the database did not take. Once it reaches
    // tamanhoMaximoLogLocal bytes it is kept as "<file>.1" (replacing the one before) and begun
    // anew, so a database that stays away fills at most twice that.
    static QString arquivoLogLocal();
    static qint64 tamanhoMaximoLogLocal;

    QString NomeArquivoLOGSql;
    QString Idioma;
    int MatriculaUsuario = 0;
    int Perfilusuario = 0;
    int CodClientePC = 0;

private:
    void dbLoginError(const vtq::db::OraError& error);
    // A lost connection (by the error's flag, never by its text) ends the routine.
    void tratarErroSessao(const QString& message, bool pConexaoPerdida);
    void enviarMensagemGerenciador(const QString& message);
    [[noreturn]] void avisarConexaoPerdida();
    void avisarConexaoPerdidaAdiada();
    [[noreturn]] void encerrarRotina();

    // Held for one log insert at a time, and never across a call into another thread.
    std::mutex logMutex_;
};

extern TdmRotina* dmRotina;

// A failure as the operator reads it, on screen or in a stored outcome
// (THelOraQuery::TextoParaOperador); what its whole text says beyond that (the database server's
// detail) goes to the routine log under pProcesso (registrarDetalhe). Never raises.
QString falhaParaOperador(const QString& pProcesso, const std::exception& pErro);
