// Routine data module (log, session errors, lost-connection ending) and configuration module.
#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <future>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

#include "core/udmPlataforma.h"
#include "core/udmRotina.h"
#include "platform/erp/MessageService.h"
#include "platform/os/MonitorNotifier.h"
#include "support/DatabaseRelay.h"
#include "support/OdbcStack.h"
#include "support/RoutineModules.h"
#include "support/TestDatabase.h"
#include "ui/DialogMessageService.h"

namespace {

// Each test gets its own runtime directory for the monitor socket and the local log, an emptied
// log table, and fresh routine modules. rotina is the global dmRotina, read once modulos is built.
class RotinaTest : public ::testing::Test {
protected:
    void SetUp() override {
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());   // the monitor socket of this test only
        // The local log lives in the same temporary directory, so localLog() finds it and it is
        // removed with the directory.
        qputenv("VTQ_LOG_LOCAL", (runtime.path() + "/local.log").toUtf8());
        // Rows left by earlier tests would break the count checks.
        vtq::test::exec("DELETE FROM VTQTBL_LOGROTINA_ANYMARKET");
        vtq::test::RoutineOptions o;
        o.modules = TAlcanceModulos::Rotina;
        modulos = std::make_unique<vtq::test::RoutineModules>(o);
        rotina = dmRotina;
    }
    void TearDown() override {
        modulos.reset();
        // Several tests replace this static hook, so it is put back for the next test.
        TdmRotina::notificarMonitor = [](const QString& t) { vtq::os::notifyMonitor(t); };
    }
    QString localLog() {
        QFile f(runtime.path() + "/local.log");
        // Gives an empty text when the file does not exist, so isEmpty() means nothing was written
        // locally.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QTemporaryDir runtime;
    std::unique_ptr<vtq::test::RoutineModules> modulos;
    TdmRotina* rotina = nullptr;
};

TEST_F(RotinaTest, GerarLogRotinaStoresTextsUnchanged) {
    // The result is "process: message". The message is stored exactly as given: quotes, accents
    // and "%s" are not treated as format.
    EXPECT_EQ(rotina->gerarLogRotina("TFilaExemplo.sincronizar", "ORA-00942: tabela \"X\" d'água ção %s"),
              "TFilaExemplo.sincronizar: ORA-00942: tabela \"X\" d'água ção %s");
    EXPECT_EQ(
        vtq::test::scalar("SELECT MENSAGEM FROM VTQTBL_LOGROTINA_ANYMARKET WHERE PROCESSO = 'TFilaExemplo.sincronizar'")
            .toString(),
        "ORA-00942: tabela \"X\" d'água ção %s");
    // Empty texts end up as NULL in both columns, as the count expects.
    EXPECT_EQ(rotina->gerarLogRotina("", ""), ": ");
    EXPECT_EQ(vtq::test::scalar("SELECT COUNT(*) FROM VTQTBL_LOGROTINA_ANYMARKET WHERE PROCESSO IS NULL AND MENSAGEM IS NULL").toInt(), 1);
    EXPECT_TRUE(localLog().isEmpty());
}

TEST_F(RotinaTest, FailedLogInsertKeepsTheMessageLocallyAndNotifiesTheMonitor) {
    vtq::os::MonitorListener monitor;
    ASSERT_TRUE(monitor.start());
    const QString longo(600, QChar('p'));   // longer than PROCESSO
    // With umask 022 a default creation would allow group and other reads, so the owner-only mode
    // checked below must come from the logging code itself.
    const mode_t umaskAntes = ::umask(022);
    // The 600-character process name makes the insert fail. The call still returns the joined
    // text, keeps the message in the local log and sends the error to the monitor.
    EXPECT_EQ(rotina->gerarLogRotina(longo, "mensagem que não pode sumir"), longo + ": mensagem que não pode sumir");
    ::umask(umaskAntes);
    EXPECT_EQ(vtq::test::scalar("SELECT COUNT(*) FROM VTQTBL_LOGROTINA_ANYMARKET").toInt(), 0);
    EXPECT_TRUE(localLog().contains("mensagem que não pode sumir"));
    EXPECT_EQ(QFile::permissions(runtime.path() + "/local.log"), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                                     QFileDevice::ReadUser | QFileDevice::WriteUser)
        << "created private";
    ASSERT_TRUE(monitor.waitForMessages(1, 5000));
    const auto m = monitor.messages().front();
    EXPECT_EQ(m.dwData, 7052u);
    EXPECT_TRUE(m.text.startsWith("ORA-12899")) << m.text.toStdString();
    // cbData counts UTF-16 bytes including a terminator: n characters give (n + 1) * 2.
    EXPECT_EQ(m.cbData, quint32((m.text.size() + 1) * 2));
}

// The local log in a folder other users share: a link planted under its name is not followed, so
// the file it points to is neither truncated nor written.
TEST_F(RotinaTest, TheLocalLogDoesNotFollowALinkPlantedUnderItsName) {
    QTemporaryDir alvo;
    const QString vitima = alvo.path() + "/vitima.txt";
    {
        QFile v(vitima);
        ASSERT_TRUE(v.open(QIODevice::WriteOnly));
        v.write("intacto\n");
    }
    // The link sits where the local log would be created and points at the victim file.
    ASSERT_EQ(
        ::symlink(QFile::encodeName(vitima).constData(), QFile::encodeName(runtime.path() + "/local.log").constData()),
        0);
    const QString longo(600, QChar('p'));   // longer than PROCESSO: the row goes to the local log
    rotina->gerarLogRotina(longo, "linha da fila com dados do comprador");
    QFile v(vitima);
    ASSERT_TRUE(v.open(QIODevice::ReadOnly));
    EXPECT_EQ(v.readAll(), "intacto\n");
}

// While the database refuses every row, the local file is set aside at its bound and begun anew:
// the newest rows are kept, the oldest go, and neither file grows past the bound by more than a row.
TEST_F(RotinaTest, TheLocalFileStaysBounded) {
    const qint64 limiteAntes = TdmRotina::tamanhoMaximoLogLocal;
    // Lowered so 30 failing rows of over 600 bytes each force several set-asides.
    TdmRotina::tamanhoMaximoLogLocal = 2000;
    const QString longo(600, QChar('p'));   // longer than PROCESSO: the insert fails
    for (int i = 1; i <= 30; ++i) rotina->gerarLogRotina(longo, QStringLiteral("linha %1 ção").arg(i, 2, 10, QChar('0')));
    // Restored before any assertion, because a failing ASSERT would return early and leave the
    // static bound changed for later tests.
    TdmRotina::tamanhoMaximoLogLocal = limiteAntes;

    const QString anterior = runtime.path() + "/local.log.1";
    QFile f(anterior);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString textoAnterior = QString::fromUtf8(f.readAll());
    const QString atual = localLog();
    // 1400 bytes of slack allows one row beyond the bound.
    EXPECT_LT(atual.toUtf8().size(), 2000 + 1400);
    EXPECT_LT(textoAnterior.toUtf8().size(), 2000 + 1400);
    EXPECT_TRUE(atual.contains("linha 30 ção"));
    EXPECT_FALSE(atual.contains("linha 01") || textoAnterior.contains("linha 01")) << "the oldest rows go";
    EXPECT_EQ(QFile::permissions(anterior) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions())
        << "set aside still private";
}

// Nine threads write 30 rows each, 270 in all. Every message carries its own process name, so a
// mixed-up pair would show.
TEST_F(RotinaTest, NineThreadsLogAtOnce) {
    std::vector<std::thread> ts;
    for (int t = 0; t < 9; ++t)
        ts.emplace_back([&, t] {
            for (int i = 0; i < 30; ++i)
                rotina->gerarLogRotina(QString("P%1.%2").arg(t).arg(i), QString("M%1.%2 ção").arg(t).arg(i));
        });
    for (auto& th : ts) th.join();
    EXPECT_EQ(vtq::test::scalar("SELECT COUNT(*) FROM VTQTBL_LOGROTINA_ANYMARKET").toInt(), 270);
    // Rebuilds each expected message from its process name, e.g. "P3.7" gives "M3.7 ção".
    EXPECT_EQ(vtq::test::scalar("SELECT COUNT(*) FROM VTQTBL_LOGROTINA_ANYMARKET "
                                "WHERE 'M' || substr(PROCESSO, 2) || ' ção' = MENSAGEM").toInt(), 270);
}

TEST_F(RotinaTest, OrdinaryErrorsGoToTheMonitorOnly) {
    QStringList sent;
    // The captured list shows what reaches the monitor, and the replaced ending throws, so an
    // ending on this path would surface.
    TdmRotina::notificarMonitor = [&](const QString& t) { sent << t; };
    bool ended = false;
    auto finalizar = TdmRotina::finalizarProcessos;
    TdmRotina::finalizarProcessos = [&] { ended = true; throw std::runtime_error("ended"); };
    // Fails with ORA-00942. The lost-connection code appears only inside the selected text.
    vtq::db::OraQuery q(&rotina->dbLogin, "q", "SELECT 'ora-03113 em minúsculas' FROM NAO_EXISTE");
    EXPECT_THROW(q.open(), vtq::db::OraError);
    // A value quoted in the server's detail is no lost connection, whatever it says.
    vtq::db::OraQuery v(&rotina->dbLogin, "v", "SELECT CAST(? AS numeric) FROM DUAL");
    v.setParams({QStringLiteral("ORA-03113: end-of-file on communication channel")});
    EXPECT_THROW(v.open(), vtq::db::OraError);
    // Clears the failed transaction on the shared session before the hooks are checked.
    rotina->dbLogin.rollback();
    TdmRotina::finalizarProcessos = finalizar;
    ASSERT_EQ(sent.size(), 2);
    EXPECT_TRUE(sent[0].startsWith("ORA-00942"));
    EXPECT_TRUE(sent[1].contains("ORA-03113")) << sent[1].toStdString();
    EXPECT_FALSE(ended);
    EXPECT_FALSE(TdmRotina::encerramentoEmCurso());
}

// On success the result is empty. Text inputs become numbers: "1.5" plus "42" gives 43.5. A
// non-numeric input and an unknown procedure each log one row and insert nothing.
TEST_F(RotinaTest, ExecuteProcConvertsInputsToNumbersAndLogsFailures) {
    vtq::test::exec("CREATE TABLE IF NOT EXISTS T_PROC (A numeric, B numeric)");
    vtq::test::exec("CREATE OR REPLACE PROCEDURE PRC_T_PROC(pA numeric, pB numeric) LANGUAGE sql "
                    "AS $$ INSERT INTO T_PROC VALUES (pA, pB) $$");
    QStringList out;
    EXPECT_EQ(rotina->executeProc("PRC_T_PROC", {"1.5", "42"}, out), "");
    EXPECT_EQ(vtq::test::scalar("SELECT A + B FROM T_PROC").toDouble(), 43.5);
    EXPECT_TRUE(out.isEmpty());
    rotina->executeProc("PRC_T_PROC", {"um", "2"}, out);
    rotina->executeProc("PRC_NAO_EXISTE", {"1"}, out);
    EXPECT_EQ(vtq::test::scalar("SELECT COUNT(*) FROM VTQTBL_LOGROTINA_ANYMARKET WHERE PROCESSO LIKE 'TdmRotina.executeProc(PRC_%)'").toInt(), 2);
    EXPECT_EQ(vtq::test::scalar("SELECT COUNT(*) FROM T_PROC").toInt(), 1);
    // Drops the Windows folder and the extension.
    EXPECT_EQ(TdmRotina::ExtractName("C:\\Vodavuz\\VTQKR7052.exe"), "VTQKR7052");
}

// Runs in a child process: the ending takes the process down with exit code 0.
void killSessionAndUseIt() {
    vtq::erp::StderrMessageService messages;
    vtq::erp::setMessageService(&messages);
    TdmRotina::notificarMonitor = [](const QString& t) { fprintf(stderr, "monitor: %s\n", qPrintable(t.left(9))); };
    // The ending stub only prints. The process must still exit with 0 on its own; reaching exit(3)
    // after "still running" fails the expected code.
    TdmRotina::finalizarProcessos = [] { fprintf(stderr, "taskkill\n"); };
    vtq::db::OraQuery q(&dmRotina->dbLogin, "q", "SELECT 1 FROM DUAL");
    q.open();
    vtq::test::terminateRoutineConnections();
    try {
        q.open();
    } catch (...) {
    }
    fprintf(stderr, "still running\n");
    std::exit(3);
}

TEST_F(RotinaTest, LostConnectionShowsMessageKillsAndEndsWithZero) {
    GTEST_FLAG_SET(death_test_style, "fast");
    // The expected stderr is the monitor line with either disconnect code, the error text, the
    // ending stub's output, and nothing after it.
    EXPECT_EXIT(killSessionAndUseIt(), ::testing::ExitedWithCode(0),
                "monitor: ORA-0(0028|3113)\n\\[erro\\] Erro: A comunicação com o servidor foi perdida ou finalizada "
                "manualmente pelo administrador!\nA rotina será fechada.\ntaskkill\n$");
}

// Runs in a child process: the routine's session meets `pSettings` at start, in the configuration
// load of TdmPlataforma (its first use).
void startWithSession(const vtq::db::ConnectionSettings& pSettings) {
    vtq::erp::StderrMessageService messages;
    vtq::erp::setMessageService(&messages);
    TdmRotina::notificarMonitor = [](const QString& t) {
        // Only the first line of the monitor text is printed, so the check does not depend on the
        // driver's detail lines.
        fprintf(stderr, "monitor: %s\n", qPrintable(t.section(QLatin1Char('\n'), 0, 0)));
    };
    TdmRotina::finalizarProcessos = [] { fprintf(stderr, "taskkill\n"); };
    dmRotina->dbLogin.setSettings(pSettings);
    TdmPlataforma p;
    fprintf(stderr, "still running\n");
    std::fflush(nullptr);
    std::_Exit(3);   // the parent's connections, shared since the fork, stay untouched
}

// A connection that times out at start ends the routine on the stand-in's driver (nothing answers)
// as on the Oracle drivers' path (QODBC, the driver reporting ORA-12170): the message, the task
// kill, exit code 0, before any window or worker starts.
TEST_F(RotinaTest, ATimeOutAtStartEndsTheRoutineOnEveryDriver) {
    GTEST_FLAG_SET(death_test_style, "fast");
    // Missing ODBC components fail the test under CI and skip it elsewhere.
    for (const bool odbc : {false, true}) {
        SCOPED_TRACE(odbc ? "QODBC" : "stand-in");
        QString missing;
        if (odbc && !vtq::test::odbcAvailable(missing)) {
            if (qEnvironmentVariableIsSet("CI")) FAIL() << "missing: " << missing.toStdString();
            GTEST_SKIP() << "missing: " << missing.toStdString();
        }
        vtq::test::Relay server(vtq::test::databaseSettings().port);
        auto cfg = vtq::test::databaseSettings();
        if (odbc) {
            // The relay rejects start-up with SQLSTATE 08001 and this message.
            server.refuseStartUp("08001", "ORA-12170: TNS:Connect timeout occurred");
            cfg = vtq::test::odbcSettings(server.port());
        } else {
            // A silent relay accepts the connection and never answers, so the 2-second connect
            // timeout fires.
            server.setSilent(true);
            cfg.port = server.port();
            cfg.connectTimeoutSeconds = 2;   // libpq's least
        }
        EXPECT_EXIT(startWithSession(cfg), ::testing::ExitedWithCode(0),
                    "monitor: [^\n]*ORA-12170: TNS:Connect timeout occurred\n\\[erro\\] Erro: A comunicação com o "
                    "servidor foi perdida ou finalizada manualmente pelo administrador!\nA rotina será fechada.\n"
                    "taskkill\n$");
    }
}

// Runs in a child process. A worker's log insert and the user-interface thread meet the lost
// connection at once; the worker meets it first, the user-interface thread then logs its own
// failure. The box is the real one, closed by a timer on the user-interface thread.
void workerAndUserInterfaceLoseTheConnection() {
    // Kills the child with code 4 after 30 seconds, so a hang shows as a wrong exit code instead
    // of a stuck test.
    std::thread([] {
        std::this_thread::sleep_for(std::chrono::seconds(30));
        fprintf(stderr, "hang\n");
        std::_Exit(4);
    }).detach();
    // The real dialog service, installed for the rest of the child's life.
    static vtq::ui::DialogMessageService dialogos;   // the real boxes, as the program installs them
    vtq::erp::setMessageService(&dialogos);
    const std::thread::id ui = std::this_thread::get_id();
    std::promise<void> workerMet;
    TdmRotina::notificarMonitor = [&](const QString& t) {
        fprintf(stderr, "monitor: %s\n", qPrintable(t.left(9)));
        // Only the worker fulfils workerMet, so the user-interface thread waits until the worker
        // has met the lost connection.
        if (std::this_thread::get_id() != ui) workerMet.set_value();
    };
    TdmRotina::finalizarProcessos = [] { fprintf(stderr, "taskkill\n"); };
    QTimer closer;
    // Every 20 ms this prints and closes any visible box, acting as the user. It runs on the
    // user-interface thread, including inside a modal box's own loop.
    QObject::connect(&closer, &QTimer::timeout, [] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible()) continue;
            fprintf(stderr, "box: %s: %s\n", qPrintable(box->windowTitle()), qPrintable(box->text().replace('\r', '\n')));
            box->done(QMessageBox::Ok);
        }
    });
    closer.start(20);

    vtq::db::OraQuery q(&dmRotina->dbLogin, "q", "SELECT 1 FROM DUAL");
    q.open();
    // The steps run in this order: the worker opens its own connection, the connections are
    // killed, then the worker is released to log.
    std::promise<void> workerConnected, terminated;
    std::thread worker([&] {
        vtq::db::OraQuery wq(&dmRotina->dbLogin, "wq", "SELECT 1 FROM DUAL");
        wq.open();   // a connection of its own
        workerConnected.set_value();
        terminated.get_future().wait();
        dmRotina->gerarLogRotina("TFilaExemplo.sincronizar", "falha");
        fprintf(stderr, "worker went on\n");
    });
    worker.detach();
    workerConnected.get_future().wait();
    vtq::test::terminateRoutineConnections();
    terminated.set_value();
    workerMet.get_future().wait();
    try {
        q.open();
    } catch (const std::exception& e) {
        dmRotina->gerarLogRotina("TfrmPrincipal.atualizar", QString::fromUtf8(e.what()));
    }
    // Keeps the user-interface thread serving events for the box and the ending. Reaching the next
    // line means the routine did not end.
    QEventLoop().exec();
    fprintf(stderr, "still running\n");
    std::exit(3);
}

TEST_F(RotinaTest, LostConnectionOnAWorkerAndTheUserInterfaceAtOnceEndsOnce) {
    GTEST_FLAG_SET(death_test_style, "fast");
    const std::string box = "box: Erro: A comunicação com o servidor foi perdida ou finalizada manualmente pelo "
                            "administrador!\nA rotina será fechada.\ntaskkill\n";
    // Both threads notify the monitor; one box, and the ending right after it.
    EXPECT_EXIT(workerAndUserInterfaceLoseTheConnection(), ::testing::ExitedWithCode(0),
                ::testing::AllOf(::testing::StartsWith("monitor: ORA-0"), ::testing::EndsWith(box),
                                 ::testing::Truly([&](const std::string& err) {
                                     // find returns the first "box: ", so equality with the start
                                     // of the expected tail proves exactly one box was shown.
                                     return err.find("box: ") == err.size() - box.size();
                                 })));
}

// The box of the ending, on the user-interface thread: with a limit (automatic mode) it closes
// itself; without one it waits for the user. A watchdog stands in for the user.
TEST(DialogMessageServiceTest, TheEndingBoxClosesItselfOnlyWithALimit) {
    struct Caso {
        std::chrono::milliseconds limite;
        std::chrono::milliseconds usuario;   // when the watchdog closes the box
        bool fechadaPeloUsuario;
    };
    // A 50 ms limit closes the box long before the 30-second watchdog. A limit of 0 means no
    // limit, so the watchdog closes it at 300 ms.
    for (const Caso& c : {Caso{std::chrono::milliseconds(50), std::chrono::seconds(30), false},
                          Caso{std::chrono::milliseconds(0), std::chrono::milliseconds(300), true}}) {
        SCOPED_TRACE(c.limite.count());
        vtq::ui::DialogMessageService dialogos;
        dialogos.limiteAntesDeEncerrar = c.limite;
        bool fechadaPeloUsuario = false;
        QTimer usuario;
        usuario.setSingleShot(true);
        QObject::connect(&usuario, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                    fechadaPeloUsuario = true;
                    box->done(QMessageBox::Ok);
                }
        });
        usuario.start(c.usuario);
        // Blocks until the box closes, which is why the flag can be read right after.
        dialogos.erroAntesDeEncerrar(QStringLiteral("A rotina será fechada."), QStringLiteral("Erro"));
        EXPECT_EQ(fechadaPeloUsuario, c.fechadaPeloUsuario);
    }
}

// ---- configuration ---------------------------------------------------------------------------

TEST_F(RotinaTest, PlataformaLoadsDefaultsAndAnswersLookups) {
    // The rows are changed before TdmPlataforma is built, because its constructor loads them. A
    // NULL CODCOB reads as "".
    vtq::test::exec("UPDATE VTQTBL_ROTINACONFIG_ANYMARKET SET CODFILIAL = '7', CODUSUR = 12, CODCOB = NULL");
    vtq::test::exec("UPDATE VTQTBL_APIURL_ANYMARKET SET TIPOTOKEN = 'Bearer ' WHERE URI = 'PutStocks'");
    vtq::test::exec("UPDATE VTQTBL_APIURL_ANYMARKET SET ATIVO = 'N' WHERE URI = 'DelBrands'");
    TdmPlataforma p;
    EXPECT_EQ(p.codfilialpadrao, "7");
    EXPECT_EQ(p.codusurpadrao, 12);
    EXPECT_EQ(p.codcobpadrao, "");
    EXPECT_EQ(p.ativo, "S");
    EXPECT_TRUE(p.baseUrl.startsWith("http://127.0.0.1"));

    struct C { const char* key; QStringList expected; };
    const QString base = "http://127.0.0.1:18080/v2";
    const C cases[] = {
        {"PutSkus", {base + "/products/%s/skus/%s", "PUT", "gumgaToken", "token-sandbox-demo"}},
        {"putskus", {base + "/products/%s/skus/%s", "PUT", "gumgaToken", "token-sandbox-demo"}},
        {"PutStocks", {base + "/stocks", "PUT", "gumgaToken", "Bearer token-sandbox-demo"}},
        {"DelBrands", {"URL não localizada na tabela", "Método não localizado na tabela"}},
        {"PutSku", {"URL não localizada na tabela", "Método não localizado na tabela"}},
        {"", {"URL não localizada na tabela", "Método não localizado na tabela"}},
    };
    // Lookups ignore case and return the URL, the method, a third value and the token with its
    // type prefix. Inactive or unknown keys give the two not-found texts instead.
    for (const auto& c : cases) EXPECT_EQ(p.obterURL(c.key), c.expected) << c.key;
    EXPECT_EQ(vtq::test::scalar("SELECT COUNT(*) FROM VTQTBL_LOGROTINA_ANYMARKET").toInt(), 0);

    // Nine threads at once always get their own key's row.
    const QStringList keys = {"PostCategories", "PutBrands", "GetFeedOrders", "PutSkus", "PatchProducts",
                              "PutStocks", "GetOrdersID", "PostSkus", "DelVariationsValues"};
    // Each thread compares 2000 lookups with its first answer. Any change, or an answer without
    // four entries, counts as wrong.
    std::atomic<int> wrong{0};
    std::vector<std::thread> ts;
    for (int t = 0; t < 9; ++t)
        ts.emplace_back([&, t] {
            const QStringList first = p.obterURL(keys[t]);
            for (int i = 0; i < 2000; ++i)
                if (p.obterURL(keys[t]) != first || first.size() != 4) ++wrong;
        });
    for (auto& th : ts) th.join();
    EXPECT_EQ(wrong.load(), 0);
}

// With no active row, the defaults stay empty or zero. The constructor and the single lookup each
// log one failure row.
TEST_F(RotinaTest, PlataformaWithoutActiveConfigurationRow) {
    vtq::test::exec("UPDATE VTQTBL_ROTINACONFIG_ANYMARKET SET ATIVO = 'N'");
    TdmPlataforma p;
    EXPECT_EQ(p.codfilialpadrao, "");
    EXPECT_EQ(p.codusurpadrao, 0);
    EXPECT_FALSE(p.baseUrl.isEmpty()) << "what loaded before the failure stays";
    EXPECT_TRUE(p.obterURL("PutSkus").isEmpty());
    EXPECT_EQ(vtq::test::scalar("SELECT COUNT(*) FROM VTQTBL_LOGROTINA_ANYMARKET WHERE PROCESSO = 'TdmPlataforma.DataModuleCreate'").toInt(), 1);
    EXPECT_EQ(vtq::test::scalar("SELECT COUNT(*) FROM VTQTBL_LOGROTINA_ANYMARKET WHERE PROCESSO = 'TdmPlataforma.obterURL'").toInt(), 1);
}

TEST_F(RotinaTest, PlataformaWithUnreachableSession) {
    auto cfg = vtq::test::databaseSettings();
    // Nothing listens on port 1, so the load fails with ORA-12541. Its log insert fails as well,
    // which sends the row to the local log.
    cfg.port = 1;
    rotina->dbLogin.setSettings(cfg);
    QStringList sent;
    TdmRotina::notificarMonitor = [&](const QString& t) { sent << t; };
    TdmPlataforma p;
    EXPECT_EQ(p.codfilialpadrao, "");
    EXPECT_EQ(p.baseUrl, "");
    EXPECT_TRUE(p.obterURL("PutSkus").isEmpty());
    EXPECT_GE(sent.size(), 2);   // the load and its log insert, then the lookup's log insert
    EXPECT_TRUE(sent[0].startsWith("ORA-12541"));
    EXPECT_TRUE(localLog().contains("TdmPlataforma.DataModuleCreate"));
}

}  // namespace
