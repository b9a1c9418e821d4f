// Two processes of vtq-sync-once on one queue at once, on this binary's database and simulator:
// every row is sent once and logged once, whichever runner removed it; every order of the feed is
// imported once and acknowledged, whichever runner claimed it; every order the hub cancelled is
// cancelled in the ERP once, whichever runner checked it.
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <thread>
#include <vector>

#include "api/http/JanelaCompartilhada.h"
#include "platform/os/RuntimeDir.h"
#include "support/RegistroDaJanela.h"
#include "sync/support/OrderScenario.h"
#include "sync/support/QueueScenario.h"
#include "sync/support/RegisteredQueue.h"

namespace {

using vtq::sim::Json;

// The runners' installation settings (this binary's database, the password readable by its owner
// only) and their processes, over a scenario of the queue tests.
template <class Scenario>
class Runners : public Scenario {
protected:
    void SetUp() override {
        Scenario::SetUp();
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("VTQ_SYNC_ONCE_BIN"));
        writeSettings(20);
    }
    // The settings file, with the pause after the ERP import of each order.
    void writeSettings(int esperaIntegracaoMs) {
        const vtq::db::ConnectionSettings db = vtq::test::databaseSettings();
        QFile f(dir.path() + "/VTQKR7052.ini");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("[database]\ndriver=%1\nhost=%2\nport=%3\ndatabase=%4\nuser=%5\npassword=%6\n"
                               "[http]\nrequests_per_second=200\n"
                               "[pedidos]\nespera_integracao_ms=%7\n")
                    .arg(db.driver, db.host)
                    .arg(db.port)
                    .arg(db.database, db.user, db.password)
                    .arg(esperaIntegracaoMs)
                    .toUtf8());
        f.close();
        ASSERT_TRUE(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    }
    void start(QProcess& p, const QStringList& args) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VTQ_SETTINGS", dir.path() + "/VTQKR7052.ini");
        env.insert("VTQ_LOG_LOCAL", dir.path() + "/local.log");
        env.remove("VTQ_DB_PASSWORD");
        p.setProcessEnvironment(env);
        p.start(qEnvironmentVariable("VTQ_SYNC_ONCE_BIN"), args);
        ASSERT_TRUE(p.waitForStarted(10000));
    }
    static void finish(QProcess& p, int exitCode) {
        if (p.state() != QProcess::NotRunning) {
            ASSERT_TRUE(p.waitForFinished(120000));
        }
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), exitCode) << p.readAllStandardError().toStdString();
    }
    // Backends of the routine waiting for a row lock.
    static int waitingForALock() {
        return vtq::test::scalar("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() "
                                 "AND application_name = 'VTQKR7052' AND wait_event_type = 'Lock'")
            .toInt();
    }
    // Starts two runners of `queue` while `holder` keeps what they meet first locked; releases it
    // once both wait for it, and waits for both to end.
    void race(const char* queue, vtq::db::OraSession& holder, QProcess& a, QProcess& b) {
        start(a, {queue});
        start(b, {queue});
        const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (waitingForALock() < 2 && a.state() == QProcess::Running && b.state() == QProcess::Running &&
               std::chrono::steady_clock::now() < limite)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(waitingForALock(), 2) << "both runners wait for what is held";
        holder.rollback();
        finish(a, 0);
        finish(b, 0);
    }
    static void holdWith(vtq::db::OraSession& holder) { holder.setSettings(vtq::test::databaseSettings()); }
    QTemporaryDir dir;
};

class TwoRunners : public Runners<vtq::test::QueueScenario> {
protected:
    static void SetUpTestSuite() {
        tablesToClear = {"VTQTBL_FILACATEGORIA_ANYMARKET", "VTQTBL_LOGFILACATEGORIA_ANYMARKET"};
        QueueScenario::SetUpTestSuite();
    }
    // Category rows 1..rows, each naming itself.
    void queueCategories(int rows) {
        for (int f = 1; f <= rows; ++f)
            insert("VTQTBL_FILACATEGORIA_ANYMARKET",
                   {{"CODFILA", f},
                    {"METODO", "POST"},
                    {"NIVEL", 5},
                    {"JSONPOST", QStringLiteral(R"({"name":"Categoria %1","partnerId":"%1"})").arg(f)}});
    }
};

class TwoFeedRunners : public Runners<vtq::test::OrderScenario> {
protected:
    // `orderCount` new orders from `first` on, in the feed. Their buyer is a customer already: two
    // first imports at once would both create it.
    static void seedOrders(qint64 first, int orderCount) {
        Json orders = Json::array();
        for (int n = 0; n < orderCount; ++n) orders.push_back(order(first + n));
        seedFeed(orders);
        insert("PCCLIENT",
               {{"CODCLI", 1}, {"CLIENTE", QString::fromUtf8("JOSÉ D'ÁVILA")}, {"CGCENT", "123.456.789-09"}});
    }
};

class TwoPaymentRunners : public Runners<vtq::test::QueueScenario> {
protected:
    static void SetUpTestSuite() {
        tablesToClear = {"PCPEDC", "PCCLIENT", "VTQTBL_FILAPEDIDOC_ANYMARKET", "pkg_cancela_pedido.chamadas"};
        QueueScenario::SetUpTestSuite();
    }
};

TEST_F(TwoRunners, EveryRowIsSentAndLoggedOnce) {
    constexpr int kRows = 200;
    for (int f = 1; f <= kRows; ++f)
        insert("VTQTBL_FILACATEGORIA_ANYMARKET",
               {{"CODFILA", f}, {"METODO", "POST"}, {"NIVEL", 5},
                {"JSONPOST", QStringLiteral(R"({"name":"Categoria %1 – ção","partnerId":"%1"})").arg(f)}});

    // The first row is held: both runners read every row and then race for each of them.
    vtq::db::OraSession holder(QStringLiteral("holder"));
    holdWith(holder);
    holder.run(QStringLiteral("SELECT CODFILA FROM VTQTBL_FILACATEGORIA_ANYMARKET WHERE CODFILA = 1 FOR UPDATE"), {}, true);
    QProcess a, b;
    race("categories", holder, a, b);

    const QString outA = QString::fromUtf8(a.readAllStandardOutput()), outB = QString::fromUtf8(b.readAllStandardOutput());
    for (const QString& out : {outA, outB}) {
        EXPECT_TRUE(out.startsWith("fila categories: 200 linha(s) aguardando; resultado: Ok.\n")) << out.toStdString();
        EXPECT_TRUE(out.contains("VTQTBL_LOGFILACATEGORIA_ANYMARKET: ")) << out.toStdString();
    }

    // Sent once: one POST per partnerId.
    QMap<QString, int> sent;
    for (const auto& c : sim().journal("PostCategories")) ++sent[QString::fromStdString(Json::parse(c.body)["partnerId"].get<std::string>())];
    EXPECT_EQ(sent.size(), kRows);
    for (auto it = sent.cbegin(); it != sent.cend(); ++it) EXPECT_EQ(it.value(), 1) << "partnerId " << it.key().toStdString();
    EXPECT_EQ(sim().state()["categories"].size(), size_t(kRows));

    // Logged once, with its outcome; nothing left queued, nothing failed.
    EXPECT_EQ(count("SELECT COUNT(*) FROM VTQTBL_FILACATEGORIA_ANYMARKET"), 0);
    EXPECT_EQ(count("SELECT COUNT(DISTINCT CODFILA) FROM VTQTBL_LOGFILACATEGORIA_ANYMARKET "
                    "WHERE RETORNOAPI = 'Ok.' AND IDANYMARKET > 0"),
              kRows);
    EXPECT_EQ(count("SELECT COUNT(*) FROM VTQTBL_LOGFILACATEGORIA_ANYMARKET"), kRows);
    EXPECT_EQ(routineLog(vtq::test::queueProcess("categories")), QStringList());
    EXPECT_FALSE(QFile::exists(dir.path() + "/local.log"));
}

// Both read the whole feed; the first order's record is held (being written by someone else), so
// both meet it together and then race over every order.
TEST_F(TwoFeedRunners, EveryOrderIsImportedOnceAndAcknowledged) {
    constexpr int kPedidos = 60;
    constexpr qint64 kPrimeiro = 3000000001;   // past 32 bits
    seedOrders(kPrimeiro, kPedidos);

    vtq::db::OraSession holder(QStringLiteral("holder"));
    holdWith(holder);
    holder.run(QStringLiteral("INSERT INTO VTQTBL_FEEDORDERS_ANYMARKET (NUMPEDRCA, TOKEN) VALUES (?, 'outro')"),
               {kPrimeiro}, false);
    QProcess a, b;
    race("orders", holder, a, b);

    for (QProcess* p : {&a, &b}) {
        const QString out = QString::fromUtf8(p->readAllStandardOutput());
        EXPECT_TRUE(out.startsWith("fila orders: 60 linha(s) aguardando; resultado: Ok\n")) << out.toStdString();
    }
    EXPECT_TRUE(feedIds().empty()) << "every order acknowledged";
    for (int n = 0; n < kPedidos; ++n) {
        const qint64 id = kPrimeiro + n;
        SCOPED_TRACE(id);
        EXPECT_EQ(count("SELECT COUNT(*) FROM dudezudivar.chamadas WHERE NUMPEDRCA = ?", {id}), 1)
            << "the ERP import ran once";
        EXPECT_EQ(imported(id), 1);
        EXPECT_EQ(count("SELECT COUNT(*) FROM VTQTBL_FILAPEDIDOI_ANYMARKET WHERE NUMPEDRCA = ?", {id}), 1);
        EXPECT_EQ(record(id)["PROCESSADO"].toString(), "S");
    }
    EXPECT_EQ(routineLog(vtq::test::queueProcess("orders", "sincronizar")), QStringList());
    EXPECT_EQ(routineLog("TGetOrderId"), QStringList());
    EXPECT_FALSE(QFile::exists(dir.path() + "/local.log"));
}

// Without a pause after the ERP import, a runner that read the feed a moment before the other
// meets orders the other has imported and acknowledged since: it leaves them alone, with no call.
// Each order costs one fetch and one acknowledgement, whichever runner imported it.
TEST_F(TwoFeedRunners, NeitherRunnerCallsAboutAnOrderTheOtherImported) {
    constexpr int kPedidos = 120;
    constexpr qint64 kPrimeiro = 3200000001;
    seedOrders(kPrimeiro, kPedidos);
    writeSettings(0);

    QProcess a, b;
    start(a, {"orders"});
    start(b, {"orders"});
    finish(a, 0);
    finish(b, 0);

    EXPECT_TRUE(feedIds().empty()) << "every order acknowledged";
    std::map<std::string, int> buscas, retiradas;
    for (const auto& e : sim().journal("GetOrdersID")) ++buscas[e.path];
    for (const auto& e : sim().journal("PutFeedOrders")) {
        ++retiradas[e.path];
        EXPECT_EQ(e.status, 200) << e.path;
    }
    EXPECT_EQ(buscas.size(), size_t(kPedidos));
    EXPECT_EQ(retiradas.size(), size_t(kPedidos));
    for (const auto& [caminho, n] : buscas) EXPECT_EQ(n, 1) << caminho << " fetched " << n << " times";
    for (const auto& [caminho, n] : retiradas) EXPECT_EQ(n, 1) << caminho << " acknowledged " << n << " times";
    for (int n = 0; n < kPedidos; ++n) {
        const qint64 id = kPrimeiro + n;
        SCOPED_TRACE(id);
        EXPECT_EQ(count("SELECT COUNT(*) FROM dudezudivar.chamadas WHERE NUMPEDRCA = ?", {id}), 1);
        EXPECT_EQ(record(id)["PROCESSADO"].toString(), "S");
    }
    EXPECT_EQ(routineLog(vtq::test::queueProcess("orders", "sincronizar")), QStringList());
    EXPECT_EQ(routineLog("TGetOrderId"), QStringList());
}

// With the pause after the ERP import, two runners import two different orders at once: neither
// waits for the other's claim, and each order is still imported once.
TEST_F(TwoFeedRunners, TwoRunnersImportDifferentOrdersAtOnce) {
    constexpr int kPedidos = 8;
    constexpr qint64 kPrimeiro = 3100000001;
    seedOrders(kPrimeiro, kPedidos);
    writeSettings(300);

    // Sampled while both run: runners inside the pause at once (the ERP import run, not yet
    // committed), and any statement of theirs waiting for a lock.
    const auto naPausa = [] {
        return vtq::test::scalar(
                   "SELECT COUNT(DISTINCT a.pid) FROM pg_stat_activity a JOIN pg_locks l ON l.pid = a.pid "
                   "WHERE a.datname = current_database() AND a.application_name = 'VTQKR7052' "
                   "AND a.state = 'idle in transaction' AND l.granted "
                   "AND l.relation = 'dudezudivar.chamadas'::regclass")
            .toInt();
    };
    QProcess a, b;
    const auto inicio = std::chrono::steady_clock::now();
    const auto limite = inicio + std::chrono::seconds(120);
    // The second runner starts once the first is in its first import: two runners that look for
    // the same new record in the same moment can still both find none, and then the later insert
    // waits for the other's claim (a window of a few statements, not closed here).
    start(a, {"orders"});
    while (naPausa() < 1 && a.state() == QProcess::Running && std::chrono::steady_clock::now() < limite)
        a.waitForFinished(5);
    start(b, {"orders"});
    int juntos = 0, esperas = 0;
    while ((a.state() == QProcess::Running || b.state() == QProcess::Running) &&
           std::chrono::steady_clock::now() < limite) {
        juntos = std::max(juntos, naPausa());
        esperas = std::max(esperas, waitingForALock());
        a.waitForFinished(5);
        b.waitForFinished(5);
    }
    finish(a, 0);
    finish(b, 0);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
    std::printf("two runners, pause 300 ms: %d orders in %.2f s (%.0f an hour)\n", kPedidos, s, kPedidos / s * 3600);

    EXPECT_EQ(juntos, 2) << "two orders in their import at once";
    EXPECT_EQ(esperas, 0) << "a runner waited for the other's lock";
    EXPECT_TRUE(feedIds().empty()) << "every order acknowledged";
    for (int n = 0; n < kPedidos; ++n) {
        const qint64 id = kPrimeiro + n;
        SCOPED_TRACE(id);
        EXPECT_EQ(count("SELECT COUNT(*) FROM dudezudivar.chamadas WHERE NUMPEDRCA = ?", {id}), 1);
        EXPECT_EQ(imported(id), 1);
        EXPECT_EQ(record(id)["PROCESSADO"].toString(), "S");
    }
    EXPECT_EQ(routineLog(vtq::test::queueProcess("orders", "sincronizar")), QStringList());
    EXPECT_EQ(routineLog("TGetOrderId"), QStringList());
}

TEST_F(TwoPaymentRunners, EveryCancelledOrderIsCancelledOnce) {
    constexpr int kOrders = 6;
    insert("PCCLIENT", {{"CODCLI", 1}, {"CLIENTE", "José"}});
    Json orders = Json::array();
    for (int n = 1; n <= kOrders; ++n) {
        vtq::test::exec("INSERT INTO PCPEDC (NUMPED, NUMPEDRCA, CODCLI, DATA, POSICAO, OBS1, OBS2) "
                        "VALUES (?, ?, 1, LOCALTIMESTAMP(0), 'P', 'Aguardando Pagamento', 'INTEGRACAO ANYMARKET')",
                        {n, 7000 + n});
        insert("VTQTBL_FILAPEDIDOC_ANYMARKET", {{"NUMPEDRCA", 7000 + n}, {"NUMPEDCLI", "MLB-1"}, {"CLIENTE", "José"}});
        orders.push_back(Json{{"id", 7000 + n}, {"status", "CANCELED"}});
    }
    sim().seed(Json{{"feed", false}, {"orders", orders}});

    // The ERP's record of cancellations is held: the runner that cancels first waits inside the
    // cancellation while the other comes to the same order (and waits inside the next one's).
    vtq::db::OraSession holder(QStringLiteral("holder"));
    holdWith(holder);
    holder.run(QStringLiteral("LOCK TABLE pkg_cancela_pedido.chamadas IN EXCLUSIVE MODE"), {}, false);
    QProcess a, b;
    race("order-payments", holder, a, b);

    const QString cancelamentos = vtq::test::scalar("SELECT string_agg(P_NUMPED || ':' || P_CANCELADO, ',' ORDER BY "
                                                    "P_NUMPED, SEQ) FROM pkg_cancela_pedido.chamadas")
                                      .toString();
    QStringList once;
    for (int n = 1; n <= kOrders; ++n) once << QStringLiteral("%1:S").arg(n);
    EXPECT_EQ(cancelamentos, once.join(','));
    EXPECT_EQ(count("SELECT COUNT(*) FROM PCPEDC WHERE POSICAO = 'C' AND OBS1 = 'Pagamento Recusado'"), kOrders);
    EXPECT_EQ(routineLog(), QStringList());
    EXPECT_FALSE(QFile::exists(dir.path() + "/local.log"));
}

// A termination request ends the tool's pass after the row it is on: each row is queued or logged
// with its outcome, none is left in flight, none went out twice.
TEST_F(TwoRunners, ATerminationRequestEndsThePassAfterItsRow) {
    constexpr int kRows = 100;
    for (int f = 1; f <= kRows; ++f)
        insert("VTQTBL_FILACATEGORIA_ANYMARKET",
               {{"CODFILA", 3000000000LL + f}, {"METODO", "POST"}, {"NIVEL", 5},
                {"JSONPOST", QStringLiteral(R"({"name":"Categoria %1","partnerId":"%1"})").arg(f)}});
    sim().armFault("PostCategories", vtq::sim::Fault::delay(100).times(kRows));
    QProcess p;
    start(p, {"categories"});
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (sim().journal("PostCategories").size() < 5 && std::chrono::steady_clock::now() < limite)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    p.terminate();   // SIGTERM
    finish(p, 0);

    const int logged = count("SELECT COUNT(*) FROM VTQTBL_LOGFILACATEGORIA_ANYMARKET");
    const int queued = count("SELECT COUNT(*) FROM VTQTBL_FILACATEGORIA_ANYMARKET");
    EXPECT_GT(queued, 0) << "the pass ended early";
    EXPECT_EQ(logged + queued, kRows) << "every row is queued or logged";
    EXPECT_EQ(count("SELECT COUNT(*) FROM VTQTBL_LOGFILACATEGORIA_ANYMARKET WHERE RETORNOAPI = 'Ok.'"), logged)
        << "no row left in flight";
    EXPECT_EQ(sim().journal("PostCategories").size(), size_t(logged)) << "each row logged went out once";
}

// The record of the endpoints' token, where every process of this user keeps its window (the
// tool inherits this binary's home).
QString registroDoToken() {
    return vtq::os::homeRuntimeDirectory() + QLatin1Char('/') +
           vtq::api::detail::JanelaCompartilhada::nomeDoRegistro("gumgaToken\ntoken-sandbox-demo");
}

// A record left from before a restart (4,096 places and a 429's wait, 14 minutes ahead on this
// boot's clock) holds no call back: the pass sends every row.
TEST_F(TwoRunners, ARecordLeftFromBeforeARestartHoldsNoCallBack) {
    constexpr int kRows = 5;
    queueCategories(kRows);
    const auto adiante = std::chrono::steady_clock::now() + std::chrono::minutes(14);
    ASSERT_TRUE(vtq::test::plantarRegistroDaJanela(registroDoToken(), adiante,
                                                   std::vector<std::chrono::steady_clock::time_point>(4096, adiante)));
    QProcess p;
    start(p, {"categories"});
    finish(p, 0);
    QFile::remove(registroDoToken());
    EXPECT_EQ(sim().journal("PostCategories").size(), size_t(kRows));
    EXPECT_EQ(count("SELECT COUNT(*) FROM VTQTBL_LOGFILACATEGORIA_ANYMARKET WHERE RETORNOAPI = 'Ok.'"), kRows);
}

// A termination request ends a call's wait for its turn: while another process of this user keeps
// being refused by the hub (its 429's wait kept 2.5 s ahead in the token's record, within what the
// tool's thread waits at most), the tool's row in flight ends unsent, logged as such, and the pass
// after it.
TEST_F(TwoRunners, ATerminationRequestEndsACallsWaitForItsTurn) {
    constexpr int kRows = 3;
    queueCategories(kRows);
    QString porque;
    const auto outro = vtq::api::detail::JanelaCompartilhada::abrir(vtq::os::homeRuntimeDirectory(),
                                                                    "gumgaToken\ntoken-sandbox-demo", &porque);
    ASSERT_TRUE(outro) << porque.toStdString();
    std::atomic<bool> parar{false};
    std::thread recusado([&] {
        while (!parar) {
            outro->adiar(std::chrono::steady_clock::now() + std::chrono::milliseconds(2500), std::chrono::seconds(10),
                         nullptr);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    QProcess p;
    start(p, {"categories"});
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (count("SELECT COUNT(*) FROM VTQTBL_LOGFILACATEGORIA_ANYMARKET") == 0 && p.state() == QProcess::Running &&
           std::chrono::steady_clock::now() < limite)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    p.terminate();   // SIGTERM
    finish(p, 0);
    parar = true;
    recusado.join();
    QFile::remove(registroDoToken());   // the hub's refusals end with the case

    EXPECT_EQ(sim().journal("PostCategories").size(), 0u) << "nothing was sent";
    const int logged = count("SELECT COUNT(*) FROM VTQTBL_LOGFILACATEGORIA_ANYMARKET");
    EXPECT_EQ(logged, 1) << "the pass ended after the row it was on";
    EXPECT_EQ(count("SELECT COUNT(*) FROM VTQTBL_LOGFILACATEGORIA_ANYMARKET WHERE RETORNOAPI LIKE "
                    "'%a rotina foi encerrada enquanto%'"),
              logged);
    EXPECT_EQ(logged + count("SELECT COUNT(*) FROM VTQTBL_FILACATEGORIA_ANYMARKET"), kRows);
}

TEST_F(TwoRunners, TheToolNamesItsQueues) {
    QProcess p;
    start(p, {"categorias"});
    finish(p, 2);
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardError()),
              "fila desconhecida: categorias\nfilas: " + vtq::sync::nomesDasFilas().join(", ") + "\n");
    EXPECT_TRUE(p.readAllStandardOutput().isEmpty());

    // An empty queue: a pass that had nothing to send, and the log as it is.
    insert("VTQTBL_LOGFILACATEGORIA_ANYMARKET", {{"CODFILA", 9}, {"METODO", "POST"}, {"RETORNOAPI", "Erro interno"}});
    start(p, {"categories"});
    finish(p, 0);
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()),
              "fila categories: 0 linha(s) aguardando; resultado: nada a enviar\n"
              "VTQTBL_LOGFILACATEGORIA_ANYMARKET: 1 linha(s)\n"
              "       1  RETORNOAPI=Erro interno\n");
    EXPECT_TRUE(sim().journal().empty());

    // Without an argument: the endpoint keys, as before.
    start(p, {});
    finish(p, 0);
    EXPECT_TRUE(p.readAllStandardOutput().contains("PostCategories"));
}

// A feed pass that imported nothing (its one item already known, only acknowledged) succeeded.
TEST_F(TwoFeedRunners, AFeedPassThatImportedNothingSucceeds) {
    insert("VTQTBL_FEEDORDERS_ANYMARKET", {{"NUMPEDRCA", 9101}, {"STATUS", "PAID_WAITING_SHIP"}, {"PROCESSADO", "S"}});
    seedFeed(vtq::sim::Json::array({order(9101)}));
    QProcess p;
    start(p, {"orders"});
    finish(p, 0);
    EXPECT_TRUE(p.readAllStandardOutput().startsWith(
        "fila orders: 1 linha(s) aguardando; resultado: nenhum pedido importado\n"));
    EXPECT_EQ(sim().journal("PutFeedOrders").size(), 1u);
}

}  // namespace
