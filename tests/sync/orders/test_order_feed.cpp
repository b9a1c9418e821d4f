// The order feed end to end against the database and the simulator: which items are imported,
// which only acknowledged, which stay in the feed for a later pass, and what the ERP side holds
// afterwards.
#include "sync/orders/uQueueOrdersFeed.h"
#include "sync/support/OrderScenario.h"

namespace {

using vtq::sim::Fault;
using vtq::sim::Json;

const char* const kAccessKey = "35240512345678000190550010000001231000001234";

class OrderFeed : public vtq::test::OrderScenario {};

TEST_F(OrderFeed, AnEmptyFeedCallsNothingMore) {
    TQueueOrdersFeed feed;
    EXPECT_EQ(feed.validar(), 0);
    EXPECT_EQ(sim().journal("GetFeedOrders").size(), 1u);
    EXPECT_TRUE(sim().journal("GetOrdersID").empty());
    EXPECT_EQ(pass<TQueueOrdersFeed>(), "-");
}

// One known order, one new, one whose fetch fails once, one invoiced, one the hub does not know.
TEST_F(OrderFeed, ImportsNewOrdersAndKeepsFailedOnesForTheNextPass) {
    Json invoiced = order(704, "INVOICED");
    invoiced["invoice"] = {{"accessKey", kAccessKey}, {"number", "123"}, {"series", "1"}};
    seedFeed(Json::array({order(701), order(702), order(703), invoiced, order(705)}));
    insert("VTQTBL_FEEDORDERS_ANYMARKET", {{"NUMPEDRCA", 701}, {"TOKEN", "antigo"}, {"STATUS", "PAID_WAITING_SHIP"}});
    sim().armFault("GetOrdersID", Fault::withStatus(500).forId(703).times(1));
    sim().armFault("GetOrdersID", Fault::withStatus(404).forId(705).times(3));
    const Json feedBefore = sim().state()["feed"];

    EXPECT_EQ(pass<TQueueOrdersFeed>(), "Faturado") << "the last import's result";

    EXPECT_EQ(feedIds(), (std::vector<qint64>{703, 705}));
    EXPECT_EQ(calls("GetOrdersID", 701), 0) << "a known order is only acknowledged";
    EXPECT_EQ(imported(701), 0);
    EXPECT_EQ(imported(702), 1);
    EXPECT_EQ(record(702)["PROCESSADO"].toString(), "S");
    EXPECT_EQ(record(702)["TOKEN"].toString().size(), 32);
    // The hub's shipping type reaches the line and the header.
    EXPECT_EQ(row("SELECT TIPOENVIO FROM VTQTBL_FILAPEDIDOI_ANYMARKET WHERE NUMPEDRCA = 702")["TIPOENVIO"], "Normal");
    EXPECT_EQ(row("SELECT TIPOFRETE FROM VTQTBL_FILAPEDIDOC_ANYMARKET WHERE NUMPEDRCA = 702")["TIPOFRETE"], "Normal");
    EXPECT_EQ(imported(703), 0);
    EXPECT_TRUE(record(703).isEmpty()) << "a failed fetch leaves no record: the order is new next time";
    EXPECT_EQ(imported(704), 0) << "an invoiced order is not imported";
    EXPECT_EQ(record(704)["CHAVENFE"].toString(), kAccessKey);
    EXPECT_EQ(record(705)["PROCESSADO"].toString(), "") << "404: the record stays";
    EXPECT_EQ(count("SELECT COUNT(*) FROM VTQTBL_FILAPEDIDOI_ANYMARKET"), 1);
    EXPECT_FALSE(routineLog("TQueueOrdersFeed.sincronizar").isEmpty());

    // The acknowledgement carries the item's token as a JSON string.
    for (const auto& f : feedBefore)
        if (f["id"] == 702)
            for (const auto& e : sim().journal("PutFeedOrders"))
                if (e.path.ends_with("/702")) {
                    EXPECT_EQ(e.body, R"({"token": ")" + f["token"].get<std::string>() + R"("})");
                }

    EXPECT_EQ(pass<TQueueOrdersFeed>(), "Ok");
    EXPECT_TRUE(feedIds().empty());
    EXPECT_EQ(imported(703), 1) << "imported by the next pass";
    EXPECT_EQ(imported(705), 0) << "acknowledged only";
    EXPECT_EQ(imported(702), 1) << "imported once";
    EXPECT_EQ(count("SELECT COUNT(*) FROM VTQTBL_FILAPEDIDOC_ANYMARKET"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM dudezudivar.chamadas"), 2);
}

TEST_F(OrderFeed, AFailedImportLeavesTheItemAndNoRecord) {
    seedFeed(Json::array({order(801, "PAID_WAITING_SHIP", 0)}));   // quantity 0: the unit price fails
    EXPECT_EQ(pass<TQueueOrdersFeed>().left(22), "Json Itens do pedido: ");
    EXPECT_EQ(feedIds(), (std::vector<qint64>{801}));
    EXPECT_TRUE(record(801).isEmpty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM VTQTBL_FILAPEDIDOC_ANYMARKET"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM dudezudivar.chamadas"), 0);
}

// A record read as cancelled makes the order new: its insert meets the existing record, and the
// item is acknowledged once, after the import.
TEST_F(OrderFeed, ARecordReadAsCancelledIsImportedAgain) {
    seedFeed(Json::array({order(901)}));
    insert("VTQTBL_FEEDORDERS_ANYMARKET", {{"NUMPEDRCA", 901}, {"TOKEN", "antigo"}, {"STATUS", "Cancelado"}});
    EXPECT_EQ(pass<TQueueOrdersFeed>(), "Ok");
    EXPECT_EQ(imported(901), 1);
    EXPECT_EQ(calls("PutFeedOrders", 901), 1);
    EXPECT_EQ(record(901)["STATUS"].toString(), "PAID_WAITING_SHIP");
    EXPECT_TRUE(feedIds().empty());
}

}  // namespace
