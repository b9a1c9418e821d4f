// Fault drill on the order feed: twenty orders while the hub fails some fetches and the routine's
// connection is terminated once in the middle of the pass (in production that ends the process,
// so the pass runs in a child that ends as the program does). Afterwards no order is half-imported
// and none was acknowledged without its import; the next passes import the rest, each once.
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

#include "core/udmRotina.h"
#include "platform/erp/MessageService.h"
#include "sync/orders/uQueueOrdersFeed.h"
#include "sync/support/OrderScenario.h"

namespace {

using vtq::sim::Fault;
using vtq::sim::Json;

constexpr qint64 kPrimeiro = 5000000001;   // order numbers past 32 bits
constexpr int kPedidos = 20;

class OrderDrills : public vtq::test::OrderScenario {
protected:
    static qint64 id(int n) { return kPrimeiro + n; }

    // What the ERP side holds of every order: all of it or nothing, and nothing acknowledged
    // without its import.
    static void expectWholeOrNothing(const char* when) {
        SCOPED_TRACE(when);
        const std::vector<qint64> feed = feedIds();
        for (int n = 0; n < kPedidos; ++n) {
            const qint64 pedido = id(n);
            SCOPED_TRACE(pedido);
            const int cabecalhos = count("SELECT COUNT(*) FROM VTQTBL_FILAPEDIDOC_ANYMARKET WHERE NUMPEDRCA = ?", {pedido});
            const int itens = count("SELECT COUNT(*) FROM VTQTBL_FILAPEDIDOI_ANYMARKET WHERE NUMPEDRCA = ?", {pedido});
            const int pagamentos = count("SELECT COUNT(*) FROM VTQTBL_FILAPEDIDOP_ANYMARKET WHERE NUMPEDRCA = ?", {pedido});
            const int importacoes = count("SELECT COUNT(*) FROM dudezudivar.chamadas WHERE NUMPEDRCA = ?", {pedido});
            ASSERT_LE(cabecalhos, 1);
            EXPECT_EQ(itens, cabecalhos);
            EXPECT_EQ(pagamentos, cabecalhos);
            EXPECT_EQ(importacoes, cabecalhos) << "the ERP import ran once for an order written, never for one not";
            EXPECT_EQ(imported(pedido), cabecalhos);
            const bool noFeed = std::find(feed.begin(), feed.end(), pedido) != feed.end();
            if (!noFeed) {
                EXPECT_EQ(imported(pedido), 1) << "acknowledged, so imported";
            }
            // An order not imported (its claim undone by the lost connection included) is pending
            // for the next pass, never recorded as known.
            const QVariantMap r = record(pedido);
            if (cabecalhos == 0 && !r.isEmpty()) {
                EXPECT_EQ(r["PROCESSADO"].toString(), "N");
            }
        }
    }
};

// In the child: terminates the routine's connections once the hub has answered `fetches` order
// fetches, and runs one pass of the feed; never returns.
[[noreturn]] void passWithConnectionTerminated(vtq::sim::Simulator& s, std::size_t fetches) {
    static vtq::erp::StderrMessageService messages;
    vtq::erp::setMessageService(&messages);
    TdmRotina::notificarMonitor = [](const QString&) {};
    TdmRotina::finalizarProcessos = [] { fprintf(stderr, "taskkill\n"); };
    std::thread([&s, fetches] {
        while (s.journal("GetOrdersID").size() < fetches) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        vtq::test::terminateRoutineConnections();
    }).detach();
    TQueueOrdersFeed feed;
    if (feed.validar() > 0) feed.sincronizar();
    fprintf(stderr, "the pass went on\n");
    std::exit(3);
}

TEST_F(OrderDrills, FailedFetchesAndATerminatedConnectionLoseNoOrder) {
    GTEST_FLAG_SET(death_test_style, "fast");
    Json orders = Json::array();
    for (int n = 0; n < kPedidos; ++n) orders.push_back(order(id(n)));
    seedFeed(orders);
    sim().armFault("GetOrdersID", Fault::withStatus(500).forId(id(2)).times(1));        // the feed's fetch
    sim().armFault("GetOrdersID", Fault::withStatus(503).forId(id(5)).times(2));        // and the next pass's
    sim().armFault("GetOrdersID", Fault::malformed().forId(id(14)).times(2));
    sim().armFault("GetOrdersID", Fault::drop().forId(id(17)).times(3));
    sim().armFault("PutFeedOrders", Fault::withStatus(500).forId(id(9)).times(1));      // an acknowledgement lost
    // The child opens connections of its own: none of this process's may be terminated.
    dmRotina->dbLogin.disconnectThisThread();

    EXPECT_EXIT(passWithConnectionTerminated(sim(), 9), ::testing::ExitedWithCode(0), "taskkill\n$");
    expectWholeOrNothing("after the interrupted pass");
    EXPECT_FALSE(feedIds().empty()) << "the pass was cut short";

    sim().clearFaults();
    for (int i = 0; i < 3 && !feedIds().empty(); ++i) pass<TQueueOrdersFeed>();
    EXPECT_TRUE(feedIds().empty());
    expectWholeOrNothing("after the next passes");
    for (int n = 0; n < kPedidos; ++n) EXPECT_EQ(imported(id(n)), 1) << id(n);
}

}  // namespace
