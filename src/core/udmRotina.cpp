/*
 * Central services of the routine: the ERP login session with its error hook, rows written to the
 * routine and service log tables, stored procedure calls, the user's settings from the ERP, and
 * the process ending on a lost connection. Log writes are serialized by logMutex_ and fall back to
 * a local file, rotated at a size limit, when the database does not take the row. A lost
 * connection is reported once per process; when the thread that meets it holds the log lock or is
 * inside concluirAntesDeEncerrar, the message and the ending wait until it leaves. The ending
 * waits a bounded time for rows in progress on all threads, then calls finalizarProcessos and
 * exits without running destructors.
 */
#include "core/udmRotina.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <utility>
#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

#include "core/uhelOraQuery.h"
#include "platform/erp/MessageService.h"
#include "platform/erp/Spool.h"
#include "platform/os/MonitorNotifier.h"
#include "platform/os/OwnFile.h"
#include "platform/os/TaskKill.h"

TdmRotina* dmRotina = nullptr;

namespace {

// Set by the first lost-connection report; exchange lets only one thread show the message and end
// the process.
std::atomic<bool> g_encerrando{false};

// Rows in progress on every thread (outermost concluirAntesDeEncerrar calls): once the routine is
// ending, it waits for them, a few seconds for each, before the processes end.
const std::chrono::seconds kEsperaPorLinha{5};
std::mutex g_mConcluindo;
std::condition_variable g_cvConcluindo;
// Threads currently inside an outermost concluirAntesDeEncerrar; guarded by g_mConcluindo.
int g_concluindo = 0;

void contarConcluindo(int pDelta) {
    {
        const std::lock_guard l(g_mConcluindo);
        g_concluindo += pDelta;
    }
    // Only decrements wake the waiter, since only they can bring the count to zero.
    if (pDelta < 0) g_cvConcluindo.notify_all();
}

void esperarLinhasEmCurso() {
    std::unique_lock l(g_mConcluindo);
    // The deadline is fixed on entry: five seconds per row counted then, at least five, e.g. three
    // rows give fifteen seconds; rows that start later do not extend it.
    const auto prazo = std::chrono::steady_clock::now() + kEsperaPorLinha * std::max(1, g_concluindo);
    g_cvConcluindo.wait_until(l, prazo, [] { return g_concluindo == 0; });
}

// While this thread holds the routine log's lock, a lost connection it meets is shown only once the
// lock is released: the box waits for the user-interface thread, which may be waiting for the lock.
thread_local bool t_segurandoLog = false;
// Set when a lost connection has to wait for this thread to leave the log lock or its outermost
// concluirAntesDeEncerrar; consumed by avisarConexaoPerdidaAdiada.
thread_local bool t_conexaoPerdidaAdiada = false;
// Depth of concluirAntesDeEncerrar on this thread: the ending waits until the outermost returns.
thread_local int t_concluindo = 0;

// Holds logMutex_ and marks this thread as holding it; liberar can release early and does nothing
// a second time, so the destructor is harmless after it.
class TravaLog {
public:
    explicit TravaLog(std::mutex& m) : l_(m) { t_segurandoLog = true; }
    ~TravaLog() { liberar(); }
    void liberar() {
        if (!l_.owns_lock()) return;
        t_segurandoLog = false;
        l_.unlock();
    }

private:
    std::unique_lock<std::mutex> l_;
};

// Where a log row goes when the database does not take it.
void gravarLogLocal(const QString& tabela, const QString& processo, const QString& mensagem) {
    // A mutex of its own keeps local writes, rotation included, from interleaving;
    // registrarDetalhe reaches this without the log lock.
    static std::mutex m;
    std::lock_guard l(m);
    QFile f(TdmRotina::arquivoLogLocal());
    // At the limit the current file becomes the single .1 backup, replacing any older one, and
    // writing starts on a fresh file.
    if (QFileInfo(f.fileName()).size() >= TdmRotina::tamanhoMaximoLogLocal) {
        const QString anterior = f.fileName() + QStringLiteral(".1");
        QFile::remove(anterior);
        QFile::rename(f.fileName(), anterior);
    }
    // The rows may carry queue contents: the file is this user's own, for its owner only, and a
    // file or link another user planted under its name is not written into.
    QString recusa;
    const int fd = vtq::os::openOwnFileForAppend(f.fileName(), &recusa);
    // QFile adopts the descriptor and closes it later; if adoption fails it is closed by hand so
    // it does not leak.
    const bool aberto = fd >= 0 && f.open(fd, QIODevice::Append | QIODevice::Text, QFileDevice::AutoCloseHandle);
    if (fd >= 0 && !aberto) {
#ifdef Q_OS_WIN
        ::_close(fd);
#else
        ::close(fd);
#endif
    }
    // When the file is refused or cannot be opened, the row goes to standard error, after the
    // refusal reason if there is one.
    if (!aberto) {
        if (!recusa.isEmpty()) std::fprintf(stderr, "%s\n", qPrintable(recusa));
        std::fprintf(stderr, "%s\t%s\t%s\n", qPrintable(tabela), qPrintable(processo), qPrintable(mensagem));
        return;
    }
    QTextStream out(&f);
    // Backslashes are escaped first, then newline, carriage return and tab, so each row stays on
    // one line and a real backslash reads back as two.
    auto oneLine = [](QString s) { return s.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\n'), QLatin1String("\\n")).replace(QLatin1Char('\r'), QLatin1String("\\r")).replace(QLatin1Char('\t'), QLatin1String("\\t")); };
    out << QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) << '\t' << tabela << '\t'
        << oneLine(processo) << '\t' << oneLine(mensagem) << '\n';
}

}  // namespace

// Replaceable hook for monitor messages; enviarMensagemGerenciador skips it when it is empty.
std::function<void(const QString&)> TdmRotina::notificarMonitor = [](const QString& texto) {
    vtq::os::notifyMonitor(texto);
};
// Default ending: kills the routine's processes, flushes the C streams and exits at once with code
// 0, without destructors or atexit handlers.
std::function<void()> TdmRotina::finalizarProcessos = [] {
    vtq::os::killRoutineProcesses();
    std::fflush(nullptr);
    std::_Exit(0);
};

// Size in bytes at which the local log is rotated: ten mebibytes.
qint64 TdmRotina::tamanhoMaximoLogLocal = 10 * 1024 * 1024;

QString TdmRotina::arquivoLogLocal() {
    // VTQ_LOG_LOCAL, when set and not empty, replaces the spool path of the local log.
    const QString over = qEnvironmentVariable("VTQ_LOG_LOCAL");
    return over.isEmpty() ? vtq::erp::spoolDirectory() + QStringLiteral("VTQKR7052-logrotina.txt") : over;
}

TdmRotina::TdmRotina(const vtq::db::ConnectionSettings& pConexao)
    : TDataModule(QStringLiteral("TdmRotina")),
      qryExec(&dbLogin, QStringLiteral("qryExec")),
      qryLogClassError(&dbLogin, QStringLiteral("qryLogClassError")),
      dbLogin(QStringLiteral("dbLogin")),
      stdProcExec(&dbLogin, QStringLiteral("stdProcExec")) {
    // Settings and the error hook are installed in the constructor, so each session error passes
    // through dbLoginError.
    dbLogin.setSettings(pConexao);
    dbLogin.setErrorHook([this](const vtq::db::OraError& e) { dbLoginError(e); });
}

TdmRotina::~TdmRotina() = default;

QString TdmRotina::gerarLogRotina(const QString& pProcesso, const QString& pMensagem) {
    // Held for the whole write and released before any postponed lost-connection message, so the
    // box is not shown while other threads wait for the lock.
    TravaLog trava(logMutex_);
    QString result;
    try {
        // preencherSQL fills the three %s slots: the table as an identifier, process and message
        // as values.
        const BoundSql sql = preencherSQL(QStringLiteral("INSERT INTO %s (PROCESSO, MENSAGEM) VALUES(%s, %s)"),
                                          {SqlIdent{QStringLiteral("VTQTBL_LOGROTINA_ANYMARKET")}, pProcesso, pMensagem});
        // A transaction of this thread that lost its work belongs to whoever opened it: the log's
        // rollback must not end it for them, so the row goes to the local file.
        if (dbLogin.transactionLost())
            gravarLogLocal(QStringLiteral("VTQTBL_LOGROTINA_ANYMARKET"), pProcesso, pMensagem);
        else if (!hel(qryLogClassError).Executar(sql, false, false))
            gravarLogLocal(QStringLiteral("VTQTBL_LOGROTINA_ANYMARKET"), pProcesso, pMensagem);
        // The returned text is what was logged, whichever destination took it.
        result = pProcesso + QStringLiteral(": ") + pMensagem;
    } catch (const std::exception&) {
        // Any exception, preencherSQL's included, sends the row to the local file and returns a
        // fixed error text instead.
        gravarLogLocal(QStringLiteral("VTQTBL_LOGROTINA_ANYMARKET"), pProcesso, pMensagem);
        result = QStringLiteral("Erro ao gerar log de processamento da rotina");
    }
    // Closed on every path, before the lock is released.
    qryLogClassError.close();
    trava.liberar();
    avisarConexaoPerdidaAdiada();
    return result;
}

void TdmRotina::registrarDetalhe(const QString& pProcesso, const QString& pMensagem, bool pSemBanco) {
    // A detail never reaches the database while this session has a transaction open or when
    // pSemBanco is set; otherwise it goes through gerarLogRotina with its fallbacks.
    if (pSemBanco || dbLogin.transactionOpen())
        gravarLogLocal(QStringLiteral("VTQTBL_LOGROTINA_ANYMARKET"), pProcesso, pMensagem);
    else
        gerarLogRotina(pProcesso, pMensagem);
}

QString TdmRotina::gerarLogServico(const QString& pProcesso, const QString& pMensagem) {
    TravaLog trava(logMutex_);
    const SqlIdent tabela{QStringLiteral("VTQTBL_LOGSERVICO_ANYMARKET")};
    const QString modelo = QStringLiteral("INSERT INTO %s (PROCESSO, MENSAGEM) VALUES(%s, %s)");
    QString result;
    try {
        // Unlike gerarLogRotina there is no lost-transaction check: the row always tries the
        // database first.
        if (!hel(qryLogClassError).Executar(preencherSQL(modelo, {tabela, pProcesso, pMensagem}), false, false))
            gravarLogLocal(tabela.name, pProcesso, pMensagem);
        result = pProcesso + QStringLiteral(": ") + pMensagem;
    } catch (const std::exception& e) {
        const QString erro = QString::fromUtf8(e.what());
        if (!hel(qryExec).Executar(preencherSQL(modelo, {tabela, QStringLiteral("TdmRotina.gerarLogServico"), erro}), false, false))
            gravarLogLocal(tabela.name, QStringLiteral("TdmRotina.gerarLogServico"), erro);
        result = QStringLiteral("TdmRotina.gerarLogServico: ") + erro;
    }
    qryLogClassError.close();
    qryExec.close();
    trava.liberar();
    avisarConexaoPerdidaAdiada();
    return result;
}

QString TdmRotina::executeProc(const QString& pNomeProc, const QStringList& pParamIn, QStringList& pParamOut) {
    Q_UNUSED(pParamOut);   // never filled: the callers read nothing back
    try {
        stdProcExec.clearParams();
        stdProcExec.storedProcName = pNomeProc;
        stdProcExec.describeParams();
        int i = 0;
        // Inputs fill the non-Out parameters in the order describeParams lists them; extra inputs
        // are ignored, and missing ones leave the remaining parameters as describeParams left
        // them.
        for (auto& p : stdProcExec.params) {
            if (p.direction == vtq::db::ProcParam::Out) continue;
            if (i >= pParamIn.size()) break;
            bool ok = false;
            // Each input must read as a double after trimming, e.g. ' 12.5 ' is 12.5, while '1,5'
            // fails and stops the call before it runs.
            const double v = pParamIn[i++].trimmed().toDouble(&ok);
            if (!ok) throw std::runtime_error(QStringLiteral("'%1' is not a valid floating point value").arg(pParamIn[i - 1]).toStdString());
            p.value = v;
        }
        stdProcExec.prepare();
        stdProcExec.execProc();
        // Success commits the session; any failure rolls back, ignoring rollback errors, and is
        // only logged, so the caller always gets an empty string.
        dbLogin.commit();
    } catch (const std::exception& e) {
        try { dbLogin.rollback(); } catch (const std::exception&) {}
        gerarLogRotina(QStringLiteral("TdmRotina.executeProc(") + pNomeProc + QLatin1Char(')'), QString::fromUtf8(e.what()));
    }
    return {};
}

QString TdmRotina::ExtractName(const QString& fileName) {
    // Backslashes become slashes so Windows paths split on any platform; completeBaseName drops
    // the folder and only the last extension, e.g. C:\dir\a.b.txt gives a.b.
    return QFileInfo(QString(fileName).replace(QLatin1Char('\\'), QLatin1Char('/'))).completeBaseName();
}

void TdmRotina::CarregarConfigVodAvuz(const QString& usuarioBD) {
    const QString sql = QStringLiteral(
        "SELECT PCEMPR.MATRICULA, NVL(PCEMPR.CODPERFIL,0) AS CODPERFIL, PCEMPR.CODIDIOMA, PCCONSUM.CODCLIPC "
        "FROM PCEMPR, PCCONSUM WHERE PCEMPR.USUARIOBD = ?");
    // When the query gives a row, language, registration, profile and client code come from it;
    // otherwise defaults apply and CodClientePC keeps its earlier value.
    if (hel(qryExec).Executar(sql, true, false, {usuarioBD})) {
        Idioma = qryExec.fieldByName(QStringLiteral("CODIDIOMA")).asString().trimmed();
        MatriculaUsuario = qryExec.fieldByName(QStringLiteral("MATRICULA")).asInteger();
        Perfilusuario = qryExec.fieldByName(QStringLiteral("CODPERFIL")).asInteger();
        CodClientePC = qryExec.fieldByName(QStringLiteral("CODCLIPC")).asInteger();
    } else {
        Idioma = QStringLiteral("PT-BR");
        MatriculaUsuario = 0;
        Perfilusuario = 0;
    }
    qryExec.close();
}

void TdmRotina::qryExecAfterPost() {
    try {
        // A failed commit is logged, not raised.
        dbLogin.commit();
    } catch (const std::exception& e) {
        gerarLogRotina(QStringLiteral("TdmRotina.qryExecAfterPost"), QString::fromUtf8(e.what()));
    }
}

void TdmRotina::qryLogClassErrorAfterPost() {
    try {
        dbLogin.commit();
    } catch (const std::exception& e) {
        gerarLogRotina(QStringLiteral("TmRotina.qryLogClassErrorAfterPost"), QString::fromUtf8(e.what()));
    }
}

void TdmRotina::dbLoginError(const vtq::db::OraError& error) {
    tratarErroSessao(error.message(), error.connectionLost());
}

void TdmRotina::tratarErroSessao(const QString& message, bool pConexaoPerdida) {
    // The monitor hears of every session error; only a lost connection goes on to the one-time
    // message and ending.
    enviarMensagemGerenciador(message);
    if (!pConexaoPerdida) return;
    // One message and one ending per process, whichever thread meets the error first.
    if (g_encerrando.exchange(true)) return;
    // Postponed while this thread holds the log lock or is inside concluirAntesDeEncerrar; the
    // flag is picked up when the lock is released or the outermost work returns.
    if (t_segurandoLog || t_concluindo > 0) {
        t_conexaoPerdidaAdiada = true;   // the call fails as usual, then the routine ends
        return;
    }
    avisarConexaoPerdida();
}

bool TdmRotina::encerramentoEmCurso() { return g_encerrando; }

void TdmRotina::avisarConexaoPerdida() {
    vtq::erp::messages().erroAntesDeEncerrar(
        QStringLiteral("A comunicação com o servidor foi perdida ou finalizada manualmente pelo administrador!") +
            QLatin1Char('\r') + QStringLiteral("A rotina será fechada."),
        QStringLiteral("Erro"));
    // Waits for rows in progress up to the deadline, then ends the process; this call does not
    // return.
    esperarLinhasEmCurso();
    encerrarRotina();
}

void TdmRotina::avisarConexaoPerdidaAdiada() {
    // Inside concluirAntesDeEncerrar the flag is kept for the outermost exit; exchange clears it
    // so the message is shown once.
    if (t_concluindo > 0) return;
    if (std::exchange(t_conexaoPerdidaAdiada, false)) avisarConexaoPerdida();
}

void TdmRotina::concluirAntesDeEncerrar(const std::function<void()>& pTrabalho) {
    // Only the outermost call on a thread counts in the global total, so nested work counts as one
    // row.
    if (t_concluindo++ == 0) contarConcluindo(1);
    const auto sair = [this] {
        if (--t_concluindo == 0) contarConcluindo(-1);
        avisarConexaoPerdidaAdiada();
    };
    // sair runs on both the normal and the exceptional path; a postponed lost connection then ends
    // the process there, before the exception reaches the caller.
    try {
        pTrabalho();
    } catch (...) {
        sair();
        throw;
    }
    sair();
}

void TdmRotina::enviarMensagemGerenciador(const QString& message) {
    if (notificarMonitor) notificarMonitor(message);
}

void TdmRotina::encerrarRotina() {
    // The hook normally exits itself; the flush and _Exit below still end the process if it is
    // empty or returns.
    if (finalizarProcessos) finalizarProcessos();
    std::fflush(nullptr);
    std::_Exit(0);
}

// Returns the operator-facing text for any error; for a database error with a detail, and only
// when dmRotina exists, the message is also recorded, locally when it is a connection failure, and
// any error while recording is swallowed.
QString falhaParaOperador(const QString& pProcesso, const std::exception& pErro) {
    const QString texto = THelOraQuery::TextoParaOperador(pErro);
    try {
        const auto* e = dynamic_cast<const vtq::db::OraError*>(&pErro);
        if (e && dmRotina && !e->detail().isEmpty())
            dmRotina->registrarDetalhe(pProcesso, e->message(), THelOraQuery::FalhaDeConexao(pErro));
    } catch (...) {
    }
    return texto;
}
