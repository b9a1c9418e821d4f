// Closing during a pass, on the real queues: the pass ends after the row it is on, the rows it
// had not reached stay queued (in the feed, among the candidates) for the next run, and a row
// already taken off its queue with its group still goes out and reaches its log.
#include <atomic>

#include "platform/vcl/WallClock.h"
#include "support/TestDatabase.h"
#include "sync/engine/Encerramento.h"
#include "sync/support/OrderScenario.h"
#include "sync/support/RegisteredQueue.h"

namespace {

using vtq::sim::Json;
using vtq::test::passQueue;

// Inclusion time of the seeded queue rows, set through wallClock like the variations tests.
const QDateTime kIncluida = vtq::vcl::wallClock(QDate(2026, 3, 29), QTime(2, 30));

// This thread reads as a closing worker's while the object lives.
class Encerrando {
public:
    // Installs a flag already set to true, so code on this thread sees a closing worker; the
    // destructor uninstalls it before the flag is destroyed, and later passes run in full.
    Encerrando() { vtq::sync::instalarEncerramento(&flag_); }
    ~Encerrando() { vtq::sync::instalarEncerramento(nullptr); }

private:
    std::atomic<bool> flag_{true};
};

class Closing : public vtq::test::OrderScenario {
protected:
    static void SetUpTestSuite() {
        // Base first, then append, so SetUp clears OrderScenario's tables as well as the catalogue
        // and status queues and their logs.
        OrderScenario::SetUpTestSuite();
        tablesToClear << "VTQTBL_FILACATEGORIA_ANYMARKET" << "VTQTBL_LOGFILACATEGORIA_ANYMARKET"
                      << "VTQTBL_STATUSPEDIDO_ANYMARKET" << "VTQTBL_LOGSTATUSPEDIDO_ANYMARKET";
    }
    static QString codigos(const char* pSql) {
        // The first value as text; string_agg joins the codes in order, e.g. "2,3".
        return vtq::test::scalar(pSql).toString();
    }
};

TEST_F(Closing, TheCatalogueQueueEndsAfterTheRowItIsOn) {
    // Three POST rows, one per department 1..3, each with its own body.
    for (int codfila : {1, 2, 3})
        insert("VTQTBL_FILACATEGORIA_ANYMARKET",
               {{"CODFILA", codfila}, {"METODO", "POST"}, {"NIVEL", 1}, {"IDANYMARKET", 0}, {"CODEPTO", codfila},
                {"JSONPOST", QStringLiteral(R"({"name":"Depto %1","partnerId":"%1"})").arg(codfila)},
                {"DEPARTAMENTO", "Depto"}, {"DTINCLUSAO", kIncluida}});
    {
        // Scoped so closing ends before the second pass.
        const Encerrando e;
        EXPECT_EQ(passQueue("categories"), "Ok.");
    }
    // Only the first row's category went out; rows 2 and 3 stay queued.
    EXPECT_EQ(sim().journal("PostCategories").size(), 1u);
    EXPECT_EQ(codigos("SELECT string_agg(CODFILA::text, ',' ORDER BY CODFILA) FROM VTQTBL_LOGFILACATEGORIA_ANYMARKET"), "1");
    EXPECT_EQ(codigos("SELECT string_agg(CODFILA::text, ',' ORDER BY CODFILA) FROM VTQTBL_FILACATEGORIA_ANYMARKET"), "2,3");

    // Without closing, the next run sends rows 2 and 3, making three POSTs in all.
    EXPECT_EQ(passQueue("categories"), "Ok.") << "the next run takes the rest";
    EXPECT_EQ(sim().journal("PostCategories").size(), 3u);
    EXPECT_EQ(count("SELECT COUNT(*) FROM VTQTBL_FILACATEGORIA_ANYMARKET"), 0);
}

// Rows 1 and 3 are one order's: the first takes both off the queue, so both are finished; row 2,
// another order's, was not reached and stays.
TEST_F(Closing, TheStatusPushFinishesTheGroupItTookOff) {
    const qint64 a = 987654321012, b = 987654321013;
    sim().seed(Json{{"feed", false},
                    {"orders", Json::array({Json{{"id", a}, {"status", "PAID_WAITING_SHIP"}},
                                            Json{{"id", b}, {"status", "PAID_WAITING_SHIP"}}})}});
    // Rows 1 and 3 carry order a and row 2 carries order b.
    const std::pair<int, qint64> linhas[] = {{1, a}, {2, b}, {3, a}};
    for (const auto& [codfila, pedido] : linhas)
        insert("VTQTBL_STATUSPEDIDO_ANYMARKET",
               {{"CODFILASTATUS", codfila}, {"DTINCLUSAO", kIncluida},
                {"NUMPEDRCA", pedido}, {"NUMPEDCLI", "MLB-1"}, {"NUMPED", 1001}, {"POSICAO", "L"}, {"STATUS", "LIBERADO"}});
    {
        const Encerrando e;
        EXPECT_EQ(passQueue("order-status"), "Ok.");
    }
    // Rows 1 and 3 reached the log together, and row 2, never reached, stays in its queue.
    EXPECT_EQ(codigos("SELECT string_agg(CODFILASTATUS::text, ',' ORDER BY CODFILASTATUS) FROM VTQTBL_LOGSTATUSPEDIDO_ANYMARKET"),
              "1,3");
    EXPECT_EQ(codigos("SELECT string_agg(CODFILASTATUS::text, ',' ORDER BY CODFILASTATUS) FROM VTQTBL_STATUSPEDIDO_ANYMARKET"),
              "2");
}

TEST_F(Closing, TheOrderFeedLeavesTheItemsItDidNotReach) {
    // A feed of three orders; the pass under closing handles only the first.
    seedFeed(Json::array({order(701), order(702), order(703)}));
    {
        const Encerrando e;
        passQueue("orders");
    }
    // 701 was imported once and left the feed; 702 and 703 stay in it, and none of their details
    // was fetched.
    EXPECT_EQ(feedIds(), (std::vector<qint64>{702, 703}));
    EXPECT_EQ(imported(701), 1);
    EXPECT_EQ(calls("GetOrdersID", 702) + calls("GetOrdersID", 703), 0);

    // A normal run takes the remaining items and empties the feed.
    passQueue("orders");
    EXPECT_TRUE(feedIds().empty());
}

TEST_F(Closing, ThePaymentCheckLeavesTheCandidatesItDidNotReach) {
    insert("PCCLIENT", {{"CODCLI", 1}, {"CLIENTE", "JOSÉ D'ÁVILA"}});
    Json hub = Json::array();
    for (qint64 id : {801, 802, 803}) {
        // Each candidate is an ERP order awaiting payment in position 'P', with NUMPED id + 4000
        // (801 gives 4801), one queue row, and a paid status at the marketplace.
        vtq::test::exec("INSERT INTO PCPEDC (NUMPED, NUMPEDRCA, CODCLI, DATA, VLATEND, POSICAO, OBS1, OBS2) "
                        "VALUES (?, ?, 1, date_trunc('day', LOCALTIMESTAMP(0)), 99.9, 'P', 'Aguardando Pagamento', "
                        "'INTEGRACAO ANYMARKET')",
                        {id + 4000, id});
        insert("VTQTBL_FILAPEDIDOC_ANYMARKET", {{"NUMPEDRCA", id}, {"NUMPEDCLI", "MLB-1"}, {"CLIENTE", "José"}});
        hub.push_back(Json{{"id", id}, {"status", "PAID_WAITING_SHIP"}});
    }
    sim().seed(Json{{"feed", false}, {"orders", hub}});
    const char* liberados = "SELECT COUNT(*) FROM PCPEDC WHERE POSICAO = 'L'";
    {
        const Encerrando e;
        passQueue("order-payments");
    }
    // Under closing only the first candidate is asked for and released.
    EXPECT_EQ(sim().journal("GetOrdersID").size(), 1u);
    EXPECT_EQ(count(liberados), 1);

    passQueue("order-payments");
    // The next run checks the other two, so all three are released.
    EXPECT_EQ(count(liberados), 3);
}

}  // namespace
