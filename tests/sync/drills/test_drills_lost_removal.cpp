// The connection lost between a row's removal and its mark in flight, while the routine is already
// ending because another thread lost its own: the removal went with the connection, so the row is
// not sent, stays queued and is not logged; the next run sends it once. For the stock queue the
// connection dies at the removal of the row's earlier log row (the log keeps one row per key),
// for the price queue at the mark itself. The same for a cancelled order of the feed, whose status
// must commit with the feed's claim: not acknowledged, pending for the next run. The pass runs in a
// child process that ends as the program does; "afterwards" is what the next run finds.
#include <QDateTime>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

#include "core/udmRotina.h"
#include "platform/erp/MessageService.h"
#include "platform/vcl/WallClock.h"
#include "sync/support/OrderScenario.h"

namespace {

using vtq::sim::Json;

const QDateTime kIncluida = vtq::vcl::wallClock(QDate(2026, 2, 15), QTime(0, 30));   // São Paulo: the hour repeated
constexpr int kLinhas = 3;

// Once (a sequence outlives the transaction it ends): every other routine connection of the
// database is terminated, and once the routine is ending on one of them, this one too.
void criarGolpe() {
    vtq::test::exec("CREATE SEQUENCE IF NOT EXISTS DRILL_GOLPE");
    vtq::test::exec("CREATE TABLE IF NOT EXISTS DRILL_SINAL (N numeric(1))");
    vtq::test::exec(R"(CREATE OR REPLACE FUNCTION DRILL_CORTAR() RETURNS trigger LANGUAGE plpgsql AS $$
        BEGIN
            IF current_setting('application_name') = 'VTQKR7052' AND nextval('drill_golpe') = 1 THEN
                PERFORM pg_terminate_backend(pid) FROM pg_stat_activity
                 WHERE application_name = 'VTQKR7052' AND datname = current_database()
                   AND pid <> pg_backend_pid();
                FOR i IN 1 .. 6000 LOOP
                    EXIT WHEN EXISTS (SELECT 1 FROM drill_sinal);
                    PERFORM pg_sleep(0.01);
                END LOOP;
                PERFORM pg_terminate_backend(pg_backend_pid());
                PERFORM pg_sleep(5);
            END IF;
            RETURN NEW;
        END $$)");
}

void rearmarGolpe() {
    vtq::test::exec("DELETE FROM DRILL_SINAL");
    vtq::test::exec("SELECT setval('drill_golpe', 1, false)");
}

int golpes() {
    return vtq::test::scalar("SELECT CASE WHEN is_called THEN last_value ELSE 0 END FROM drill_golpe").toInt();
}

class LostRemovalDrills : public vtq::test::QueueScenario {
protected:
    static void SetUpTestSuite() {
        tablesToClear = {"VTQTBL_FILAESTOQUE_ANYMARKET", "VTQTBL_LOGFILAESTOQUE_ANYMARKET",
                         "VTQTBL_FILAPRECO_ANYMARKET", "VTQTBL_LOGFILAPRECO_ANYMARKET"};
        QueueScenario::SetUpTestSuite();
        criarGolpe();
    }
    void SetUp() override {
        QueueScenario::SetUp();
        rearmarGolpe();
    }
};

class LostClaimDrills : public vtq::test::OrderScenario {
protected:
    static void SetUpTestSuite() {
        OrderScenario::SetUpTestSuite();
        criarGolpe();
    }
    void SetUp() override {
        OrderScenario::SetUp();
        rearmarGolpe();
    }
};

struct Case {
    const char* fila;
    const char* chave;     // the call of a row
    const char* tabela;    // its queue
    const char* gatilho;   // where the connection dies
    std::function<void(int)> seed;
};

// Runs in the child: a thread holding a routine connection in a row's steps meets the loss
// first (the routine ends once those steps are over, as when another worker lost its
// connection), then the pass; ends as the program does.
[[noreturn]] void passWhileTheRoutineEnds(const vtq::sync::TFilaRegistrada& fila) {
    static vtq::erp::StderrMessageService messages;
    vtq::erp::setMessageService(&messages);
    TdmRotina::notificarMonitor = [](const QString&) {};
    TdmRotina::finalizarProcessos = [] { std::fprintf(stderr, "taskkill\n"); };
    std::atomic<bool> conectado{false}, passou{false};
    std::thread outro([&] {
        dmRotina->concluirAntesDeEncerrar([&] {
            vtq::db::OraQuery q(&dmRotina->dbLogin, "q", "SELECT 1 FROM DUAL");
            while (!passou) {
                try {
                    q.open();
                    q.close();
                    dmRotina->dbLogin.commit();
                    conectado = true;
                } catch (const std::exception&) {
                    break;   // lost: the routine is ending
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            conectado = true;
            vtq::test::exec("INSERT INTO DRILL_SINAL VALUES (1)");
            while (!passou) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        });
    });
    while (!conectado) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    fila.passar();
    passou = true;
    outro.join();
    std::fprintf(stderr, "the routine did not end\n");
    std::_Exit(3);
}

TEST_F(LostRemovalDrills, NoRowIsSentOnARemovalThatDidNotCommit) {
    GTEST_FLAG_SET(death_test_style, "fast");
    const Case cases[] = {
        {"stocks", "PutStocks", "VTQTBL_FILAESTOQUE_ANYMARKET", "BEFORE DELETE ON VTQTBL_LOGFILAESTOQUE_ANYMARKET",
         [](int f) {
             insert("VTQTBL_LOGFILAESTOQUE_ANYMARKET",
                    {{"CODFILA", f}, {"METODO", "PUT"}, {"RETORNOAPI", "Erro antigo"}});
             insert("VTQTBL_FILAESTOQUE_ANYMARKET", {{"CODFILA", f},
                                                     {"METODO", "PUT"},
                                                     {"IDANYMARKET", 1},
                                                     {"IDSKUANYMARKET", 10 + f},
                                                     {"CODPROD", 40 + f},
                                                     {"QTDISPONIVEL", f},
                                                     {"DTINCLUSAO", kIncluida},
                                                     {"JSONPOSTAVOID", R"([{"id":%s,"quantity":%s}])"}});
         }},
        {"prices", "PutSkus", "VTQTBL_FILAPRECO_ANYMARKET", "BEFORE INSERT ON VTQTBL_LOGFILAPRECO_ANYMARKET",
         [](int f) {
             insert("VTQTBL_FILAPRECO_ANYMARKET", {{"CODFILA", f},
                                                   {"METODO", "PUT"},
                                                   {"IDANYMARKET", 1},
                                                   {"IDSKUANYMARKET", 10 + f},
                                                   {"CODPROD", 40 + f},
                                                   {"JSONPOST", QStringLiteral(R"({"price": %1.5})").arg(f)},
                                                   {"DTINCLUSAO", kIncluida}});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fila);
        SetUp();
        const vtq::sync::TFilaRegistrada* fila = vtq::sync::fila(QString::fromLatin1(c.fila));
        ASSERT_NE(fila, nullptr);
        const QString tabela = QString::fromLatin1(c.tabela), log = QString::fromLatin1(fila->tabelaLog);
        for (int f = 1; f <= kLinhas; ++f) c.seed(f);
        const int registrosAntigos = count("SELECT COUNT(*) FROM " + log);
        vtq::test::exec(
            QStringLiteral("CREATE TRIGGER DRILL_CORTE %1 FOR EACH STATEMENT EXECUTE FUNCTION DRILL_CORTAR()")
                .arg(QString::fromLatin1(c.gatilho)));
        dmRotina->dbLogin.disconnectThisThread();   // the child opens connections of its own

        EXPECT_EXIT(passWhileTheRoutineEnds(*fila), ::testing::ExitedWithCode(0), "taskkill\n$");

        vtq::test::exec(QStringLiteral("DROP TRIGGER DRILL_CORTE ON %1").arg(log));
        EXPECT_EQ(golpes(), 1) << "the loss struck";
        const size_t enviadas = sim().journal(c.chave).size();
        EXPECT_EQ(enviadas, 0u) << "nothing went out on a removal that did not commit";
        EXPECT_EQ(count("SELECT COUNT(*) FROM " + tabela), kLinhas) << "every row is still queued";
        EXPECT_EQ(count("SELECT COUNT(*) FROM " + log), registrosAntigos) << "and none is logged";

        // The next run sends each row once.
        dmRotina->dbLogin.disconnectThisThread();
        fila->passar();
        EXPECT_EQ(sim().journal(c.chave).size(), size_t(kLinhas));
        EXPECT_EQ(count("SELECT COUNT(*) FROM " + tabela), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM " + log), kLinhas) << "each row logged once";
        std::printf("[%s] queued %d, sent before the next run %zu, calls in all %zu\n", c.fila, kLinhas, enviadas,
                    sim().journal(c.chave).size());
    }
}

TEST_F(LostClaimDrills, ACancelledOrderIsNotAcknowledgedOnAClaimThatDidNotCommit) {
    GTEST_FLAG_SET(death_test_style, "fast");
    const qint64 id = 5000000001;   // past 32 bits
    seedFeed(Json::array({order(id, "CANCELED")}));
    vtq::test::exec(
        "CREATE TRIGGER DRILL_CORTE BEFORE UPDATE ON VTQTBL_FEEDORDERS_ANYMARKET FOR EACH ROW "
        "WHEN (NEW.STATUS = 'CANCELED') EXECUTE FUNCTION DRILL_CORTAR()");
    const vtq::sync::TFilaRegistrada* fila = vtq::sync::fila(QStringLiteral("orders"));
    ASSERT_NE(fila, nullptr);
    dmRotina->dbLogin.disconnectThisThread();

    EXPECT_EXIT(passWhileTheRoutineEnds(*fila), ::testing::ExitedWithCode(0), "taskkill\n$");

    vtq::test::exec("DROP TRIGGER DRILL_CORTE ON VTQTBL_FEEDORDERS_ANYMARKET");
    EXPECT_EQ(golpes(), 1) << "the loss struck";
    EXPECT_EQ(calls("PutFeedOrders", id), 0) << "not acknowledged on a claim that did not commit";
    EXPECT_EQ(feedIds(), std::vector<qint64>{id});
    EXPECT_EQ(record(id)["PROCESSADO"].toString(), "N") << "the record is pending again";
    EXPECT_NE(record(id)["STATUS"].toString(), "CANCELED");

    // The next run deals with it once.
    dmRotina->dbLogin.disconnectThisThread();
    fila->passar();
    EXPECT_EQ(calls("PutFeedOrders", id), 1);
    EXPECT_TRUE(feedIds().empty());
    EXPECT_NE(record(id)["PROCESSADO"].toString(), "N") << "the record is no longer pending";
    EXPECT_EQ(imported(id), 0);
}

}   // namespace
