// The order side of the simulated account: feed with tokens, order documents, status pushes.

#include "SimApi.h"

#include <gtest/gtest.h>

#include <regex>

using namespace simtest;
using vtq::sim::Simulator;

namespace {

class SimOrders : public ::testing::Test {
protected:
    static void SetUpTestSuite() { sim_ = new Simulator(); }
    static void TearDownTestSuite() {
        delete sim_;
        sim_ = nullptr;
    }
    void SetUp() override { sim_->reset(); }

    static Simulator* sim_;
    Api api{*sim_};
};

Simulator* SimOrders::sim_ = nullptr;

const char* kAccessKey = "35240512345678000190550010000001231000001234";

}  // namespace

TEST_F(SimOrders, FeedItemsGoAwayOnlyWithTheirToken) {
    sim_->seed(Json::parse(R"({"orders": [{"id": 501}, {"id": 502}]})"));
    const Json feed = body(api.get("/orders/feeds"));
    ASSERT_EQ(feed.size(), 2u);
    EXPECT_EQ(feed[0]["id"], 501);
    EXPECT_EQ(feed[1]["id"], 502);
    const std::string token = feed[0]["token"];
    EXPECT_TRUE(std::regex_match(token, std::regex("[0-9a-f]{32}")));
    EXPECT_NE(feed[1]["token"], token);

    const auto wrong = api.put("/orders/feeds/501", {{"token", "outro"}});
    EXPECT_EQ(wrong->status, 422);
    EXPECT_EQ(api.put("/orders/feeds/501", Json::object())->status, 422);
    EXPECT_EQ(body(api.get("/orders/feeds")).size(), 2u);

    const auto acknowledged = api.put("/orders/feeds/501", {{"token", token}});
    EXPECT_EQ(acknowledged->status, 200);
    const Json after = body(api.get("/orders/feeds"));
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0]["id"], 502);
    EXPECT_EQ(api.put("/orders/feeds/501", {{"token", token}})->status, 404);
    EXPECT_EQ(api.get("/orders/501")->status, 200);  // the order itself stays

    // an empty feed is exactly "[]"
    api.put("/orders/feeds/502", {{"token", after[0]["token"]}});
    EXPECT_EQ(api.get("/orders/feeds")->body, "[]");
}

TEST_F(SimOrders, SeedingAgainReplacesTheOrderAndRefreshesItsFeedItem) {
    sim_->seed(Json::parse(R"({"feed": false, "orders": [{"id": 7, "status": "PENDING"}]})"));
    EXPECT_EQ(body(api.get("/orders/feeds")), Json::array());
    sim_->seed(Json::parse(R"({"orders": [{"id": 7, "status": "PAID_WAITING_SHIP"}]})"));
    const std::string first = body(api.get("/orders/feeds"))[0]["token"];
    sim_->seed(Json::parse(R"({"orders": [{"id": 7, "status": "CONCLUDED"}]})"));
    const Json feed = body(api.get("/orders/feeds"));
    ASSERT_EQ(feed.size(), 1u);
    EXPECT_NE(feed[0]["token"], first);
    EXPECT_EQ(body(api.get("/orders/7"))["status"], "CONCLUDED");

    // orders without an id get fresh ones; a bad document changes nothing
    const Json fresh = sim_->seed(Json::parse(R"({"orders": [{}, {}]})"));
    EXPECT_NE(fresh["orders"][0]["id"], fresh["orders"][1]["id"]);
    EXPECT_THROW(sim_->seed(Json::parse(R"({"orders": [{"id": 8}, "x"]})")), std::runtime_error);
    EXPECT_EQ(api.get("/orders/8")->status, 404);
}

TEST_F(SimOrders, OrderDocumentsComeBackAsSeededAccentsAndQuotesIncluded) {
    const Json order = Json::parse(R"({"id": 900, "marketPlaceNumber": "2000-1",
      "buyer": {"name": "José D'Ávila \"Zé\" Conceição", "documentNumberNormalized": "12345678909"},
      "shipping": {"street": "Rua das Acácias, S/N", "city": "São João del-Rei"},
      "metadata": {"needInvoiceXML": true, "B2WshippingType": ""},
      "items": [{"sku": {"partnerId": "1001", "title": "Cafeteira \"Expresso\""}, "amount": 1, "unit": 9.9,
                 "shippings": [{"shippingtype": "Normal"}]}],
      "payments": [{"method": "Cartão", "value": 9.9, "installments": 1}]})");
    sim_->seed(Json{{"orders", Json::array({order})}});
    const auto r = api.get("/orders/900");
    ASSERT_EQ(r->status, 200);
    const Json got = body(r);
    EXPECT_EQ(got["buyer"], order["buyer"]);
    EXPECT_EQ(got["shipping"], order["shipping"]);
    EXPECT_EQ(got["items"], order["items"]);
    EXPECT_EQ(got["status"], "PENDING");  // what a new order has
    EXPECT_TRUE(got.contains("createdAt"));

    const auto missing = api.get("/orders/901");
    EXPECT_EQ(missing->status, 404);
    EXPECT_EQ(body(missing), (Json{{"code", "404"}, {"message", "Recurso com o id '901' não encontrado."}}));
}

TEST_F(SimOrders, InvoiceThenXmlThenNoCancelOfConcluded) {
    sim_->seed(Json::parse(R"({"orders": [{"id": 1}, {"id": 2, "status": "CONCLUDED"}, {"id": 3}]})"));
    // no invoice member until one is sent: clients tell invoiced answers by "accessKey"
    EXPECT_EQ(api.get("/orders/1")->body.find("accessKey"), std::string::npos);

    EXPECT_EQ(api.send("PUT", "/orders/1/nfe/xml", "<nfeProc/>", "application/xml")->status, 422);
    EXPECT_EQ(api.put("/orders/1/nfe", {{"accessKey", std::string(kAccessKey).substr(1)}})->status, 422);
    const auto invoiced = api.put("/orders/1/nfe", {{"accessKey", kAccessKey}, {"series", "1"}, {"number", "123"}});
    ASSERT_EQ(invoiced->status, 200);
    EXPECT_EQ(body(invoiced)["status"], "INVOICED");
    EXPECT_EQ(body(api.get("/orders/1"))["invoice"]["accessKey"], kAccessKey);

    EXPECT_EQ(api.send("PUT", "/orders/1/nfe/xml", "  ", "application/xml")->status, 422);
    EXPECT_EQ(api.send("PUT", "/orders/1/nfe/xml", "nota", "application/xml")->status, 422);
    const std::string xml = "<?xml version=\"1.0\"?><nfeProc><xNome>Açúcar & Cia \"Ltda\"</xNome></nfeProc>";
    EXPECT_EQ(api.send("PUT", "/orders/1/nfe/xml", xml, "application/xml")->status, 200);
    EXPECT_EQ(sim_->state()["invoiceXml"]["1"], xml);

    EXPECT_EQ(api.put("/orders/3", {{"status", "PAID_WAITING_SHIP"}})->status, 422);
    const auto cancelled = api.put("/orders/3", {{"status", "CANCELED"}});
    ASSERT_EQ(cancelled->status, 200);
    EXPECT_EQ(body(api.get("/orders/3"))["status"], "CANCELED");
    EXPECT_EQ(api.put("/orders/3/nfe", {{"accessKey", kAccessKey}})->status, 422);
    EXPECT_EQ(api.put("/orders/2", {{"status", "CANCELED"}})->status, 422);
    EXPECT_EQ(body(api.get("/orders/2"))["status"], "CONCLUDED");
}

TEST_F(SimOrders, PushesAreRecordedAsReceivedWithTheirAnswer) {
    sim_->seed(Json::parse(R"({"orders": [{"id": 1}, {"id": 2, "status": "CONCLUDED"}]})"));
    EXPECT_EQ(api.put("/orders/2", {{"status", "CANCELED"}})->status, 422);
    EXPECT_EQ(api.put("/orders/1/nfe", {{"accessKey", kAccessKey}})->status, 200);
    const std::string xml = "<nfeProc>Rua X, S/N</nfeProc>";
    EXPECT_EQ(api.send("PUT", "/orders/1/nfe/xml", xml, "application/xml")->status, 200);
    EXPECT_EQ(api.put("/orders/77/nfe", {{"accessKey", kAccessKey}})->status, 404);

    const Json received = sim_->state()["received"];
    ASSERT_EQ(received.size(), 4u);
    const Json expected = Json::array({
        {{"key", "PutCanceledOrders"}, {"id", "2"}, {"body", R"({"status":"CANCELED"})"}, {"status", 422}},
        {{"key", "PutInvoicedOrders"}, {"id", "1"}, {"body", Json{{"accessKey", kAccessKey}}.dump()}, {"status", 200}},
        {{"key", "PutInvoicedXMLOrders"}, {"id", "1"}, {"body", xml}, {"status", 200}},
        {{"key", "PutInvoicedOrders"}, {"id", "77"}, {"body", Json{{"accessKey", kAccessKey}}.dump()}, {"status", 404}},
    });
    EXPECT_EQ(received, expected);
    sim_->reset();
    EXPECT_TRUE(sim_->state()["received"].empty());
}

TEST_F(SimOrders, AFaultArmedForOneOrderHitsOnlyThatOrder) {
    sim_->seed(Json::parse(R"({"orders": [{"id": 501}, {"id": 502}]})"));
    sim_->armFault("GetOrdersID", vtq::sim::Fault::withStatus(503).forId(502).times(2));
    EXPECT_EQ(api.get("/orders/501")->status, 200);
    EXPECT_EQ(api.get("/orders/502")->status, 503);
    EXPECT_EQ(api.get("/orders/501")->status, 200);
    EXPECT_EQ(api.get("/orders/502")->status, 503);
    EXPECT_EQ(api.get("/orders/502")->status, 200);   // its two calls are spent

    // One order's fault goes before the key's; the key's hits the others.
    sim_->armFault("GetOrdersID", vtq::sim::Fault::withStatus(500));
    sim_->armFault("GetOrdersID", vtq::sim::Fault::withStatus(404).forId(501));
    EXPECT_EQ(api.get("/orders/501")->status, 404);
    EXPECT_EQ(api.get("/orders/502")->status, 500);
    EXPECT_EQ(api.get("/orders/502")->status, 200);
    const auto journal = sim_->journal("GetOrdersID");
    ASSERT_EQ(journal.size(), 8u);
    EXPECT_EQ(journal[1].fault, "status");
    EXPECT_EQ(journal[2].fault, "");
}

TEST(SimDemo, TheDemoOrdersCoverEveryStatusWithAndWithoutInvoice) {
    vtq::sim::Options options;
    options.seedDemo = true;
    Simulator sim(options);
    std::map<std::string, bool> invoiced;   // status -> has an invoice
    const Json state = sim.state();
    for (const Json& o : state["orders"]) invoiced[o["status"].get<std::string>()] = o.contains("invoice");
    const std::map<std::string, bool> expected{{"PENDING", false}, {"PAID_WAITING_SHIP", false},
                                               {"CANCELED", false}, {"INVOICED", true}, {"CONCLUDED", true}};
    EXPECT_EQ(invoiced, expected);
}

TEST(SimDemo, TheDemoAccountHasItsCatalogueAndOrders) {
    vtq::sim::Options options;
    options.seedDemo = true;
    Simulator sim(options);
    Api api(sim);
    const Json brands = body(api.get("/brands?offset=0&limit=100"))["content"];
    ASSERT_EQ(brands.size(), 3u);
    EXPECT_EQ(brands[1]["name"], "Irmãos \"Bom Preço\" Ltda.");
    EXPECT_EQ(body(api.get("/orders/feeds")).size(), 5u);
    EXPECT_EQ(body(api.get("/orders/9001"))["buyer"]["name"], "José D'Ávila Conceição");
    const Json state = sim.state();
    ASSERT_EQ(state["products"].size(), 2u);
    EXPECT_EQ(state["products"][0]["skus"][0]["variations"][0]["type"]["name"], "Voltagem");
    EXPECT_EQ(body(api.get("/categories/fullPath"))[1]["children"][0]["path"], "Cama, Mesa e Banho/Toalhas \"Premium\"");
}
