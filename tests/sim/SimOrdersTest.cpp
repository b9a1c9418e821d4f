// The order side of the simulated account: feed with tokens, order documents in the hub's shape,
// status pushes.

#include <gtest/gtest.h>
#include <regex>
#include <set>

#include "SimApi.h"

using namespace simtest;
using vtq::sim::Simulator;

namespace {

// Fixture that shares one Simulator across every test of the suite. It is built before the first
// test and deleted after the last, and each test starts from reset(), so seeds, faults, feed items
// and received pushes from an earlier test never carry over.
class SimOrders : public ::testing::Test {
protected:
    // Runs before any fixture object exists, so the api member below finds sim_ already set when
    // each test's fixture is built.
    static void SetUpTestSuite() { sim_ = new Simulator(); }
    static void TearDownTestSuite() {
        delete sim_;
        sim_ = nullptr;
    }
    // Runs before every test body. It also undoes an orderShape that left gross out, as
    // TheOrderShapeLeavesGrossOutUntilAReset shows.
    void SetUp() override { sim_->reset(); }

    static Simulator* sim_;
    // Bound when the fixture is constructed, after SetUpTestSuite, so *sim_ is valid. Because sim_
    // is static, the order of the two declarations does not matter.
    Api api{*sim_};
};

Simulator* SimOrders::sim_ = nullptr;

// An access key that the nfe push accepts. The same text with its first character cut off is
// refused with 422.
const char* kAccessKey = "35240512345678000190550010000001231000001234";

// Whether `got` holds everything `given` holds, as given: members of objects at any depth,
// arrays entry by entry. Numbers compare by their text, so 2 and 2.0 differ.
::testing::AssertionResult holdsAsGiven(const Json& got, const Json& given, const std::string& at = "") {
    // An object given must have each of its members in got, checked recursively. Members that only
    // got has are ignored, so given {"a":1} holds in got {"a":1,"b":2}.
    if (given.is_object() && got.is_object()) {
        for (const auto& [name, value] : given.items()) {
            // A member that is missing fails here with its path, before any value comparison, so a
            // given null never matches an absent member.
            if (!got.contains(name)) return ::testing::AssertionFailure() << at << "/" << name << " is missing";
            if (auto r = holdsAsGiven(got[name], value, at + "/" + name); !r) return r;
        }
        return ::testing::AssertionSuccess();
    }
    // Arrays match only at equal length. With unequal lengths the code falls through to the text
    // comparison below, which then fails.
    if (given.is_array() && got.is_array() && given.size() == got.size()) {
        for (std::size_t i = 0; i < given.size(); ++i)
            if (auto r = holdsAsGiven(got[i], given[i], at + "/" + std::to_string(i)); !r) return r;
        return ::testing::AssertionSuccess();
    }
    // Everything else, including a type mismatch such as an object given against a null, is
    // compared by dump(). So 2 against 2.0 compares "2" with "2.0" and fails.
    if (got.dump() == given.dump()) return ::testing::AssertionSuccess();
    // The path is built by the recursion, e.g. "/buyer/name is …, given …", so a failure points at
    // the exact member.
    return ::testing::AssertionFailure() << at << " is " << got.dump() << ", given " << given.dump();
}

// A member's JSON text in an answer, or "absent".
std::string textOf(const Json& object, const char* name) {
    // Returning "absent" instead of "null" lets a test tell a member that was left out apart from
    // one that is present as null.
    return object.contains(name) ? object[name].dump() : "absent";
}

}  // namespace

// Every seeded order gets a feed item carrying an id and a token. A PUT with a wrong token or none
// is 422 and keeps the item. The right token removes the item, and a second PUT with it is 404.
TEST_F(SimOrders, FeedItemsGoAwayOnlyWithTheirToken) {
    sim_->seed(Json::parse(R"({"orders": [{"id": 501}, {"id": 502}]})"));
    const Json feed = body(api.get("/orders/feeds"));
    ASSERT_EQ(feed.size(), 2u);
    EXPECT_EQ(feed[0]["id"], 501);
    EXPECT_EQ(feed[1]["id"], 502);
    const std::string token = feed[0]["token"];
    // Tokens are 32 lowercase hex characters, and each item gets its own.
    EXPECT_TRUE(std::regex_match(token, std::regex("[0-9a-f]{32}")));
    EXPECT_NE(feed[1]["token"], token);

    const auto wrong = api.put("/orders/feeds/501", {{"token", "outro"}});
    EXPECT_EQ(wrong->status, 422);
    // A body without a token member is refused the same way as a wrong token.
    EXPECT_EQ(api.put("/orders/feeds/501", Json::object())->status, 422);
    EXPECT_EQ(body(api.get("/orders/feeds")).size(), 2u);

    const auto acknowledged = api.put("/orders/feeds/501", {{"token", token}});
    EXPECT_EQ(acknowledged->status, 200);
    const Json after = body(api.get("/orders/feeds"));
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0]["id"], 502);
    // The item is gone, so the same token now finds nothing.
    EXPECT_EQ(api.put("/orders/feeds/501", {{"token", token}})->status, 404);
    EXPECT_EQ(api.get("/orders/501")->status, 200);  // the order itself stays

    // an empty feed is exactly "[]"
    api.put("/orders/feeds/502", {{"token", after[0]["token"]}});
    // Compares the raw body, so "[ ]" or a trailing newline would fail.
    EXPECT_EQ(api.get("/orders/feeds")->body, "[]");
}

// With "feed": false an order is stored without a feed item. Seeding the same id again replaces
// the order and issues a new item with a fresh token, never a second item.
TEST_F(SimOrders, SeedingAgainReplacesTheOrderAndRefreshesItsFeedItem) {
    sim_->seed(Json::parse(R"({"feed": false, "orders": [{"id": 7, "status": "PENDING"}]})"));
    EXPECT_EQ(body(api.get("/orders/feeds")), Json::array());
    sim_->seed(Json::parse(R"({"orders": [{"id": 7, "status": "PAID_WAITING_SHIP"}]})"));
    const std::string first = body(api.get("/orders/feeds"))[0]["token"];
    sim_->seed(Json::parse(R"({"orders": [{"id": 7, "status": "CONCLUDED"}]})"));
    const Json feed = body(api.get("/orders/feeds"));
    ASSERT_EQ(feed.size(), 1u);
    // Still one item for id 7, but its token differs from the one the previous seed issued.
    EXPECT_NE(feed[0]["token"], first);
    EXPECT_EQ(body(api.get("/orders/7"))["status"], "CONCLUDED");

    // orders without an id get fresh ones; a bad document changes nothing
    const Json fresh = sim_->seed(Json::parse(R"({"orders": [{}, {}]})"));
    // The ids are assigned by the simulator and read back from seed()'s answer. Two empty orders
    // get distinct ids.
    EXPECT_NE(fresh["orders"][0]["id"], fresh["orders"][1]["id"]);
    // One entry that is not an object fails the whole seed. Order 8, though valid, is not stored.
    EXPECT_THROW(sim_->seed(Json::parse(R"({"orders": [{"id": 8}, "x"]})")), std::runtime_error);
    EXPECT_EQ(api.get("/orders/8")->status, 404);
}

// Members outside the hub's shape, such as codigoInterno or a null billingAddress, come back as
// given, and accents and quotes in strings survive the round trip.
TEST_F(SimOrders, OrderDocumentsComeBackAsSeededAccentsAndQuotesIncluded) {
    // what the hub may send beside its own members (an unknown one, a sub-object given as null)
    // comes back too
    const Json order = Json::parse(R"({"id": 900, "marketPlaceNumber": "2000-1", "codigoInterno": "X-1",
      "buyer": {"name": "José D'Ávila \"Zé\" Conceição", "documentNumberNormalized": "12345678909"},
      "shipping": {"street": "Rua das Acácias, S/N", "city": "São João del-Rei"}, "billingAddress": null,
      "metadata": {"needInvoiceXML": "true", "B2WshippingType": ""},
      "items": [{"sku": {"partnerId": "1001", "title": "Cafeteira \"Expresso\""}, "amount": 1, "unit": 9.9,
                 "shippings": [{"shippingtype": "Normal"}], "stocks": [{"amount": 1}]}],
      "payments": [{"method": "Cartão", "value": 9.9, "installments": 1}]})");
    sim_->seed(Json{{"orders", Json::array({order})}});
    const auto r = api.get("/orders/900");
    ASSERT_EQ(r->status, 200);
    const Json got = body(r);
    // holdsAsGiven lets the answer carry the defaults the simulator adds while every seeded member
    // must match.
    EXPECT_TRUE(holdsAsGiven(got, order));
    // Compared whole, because holdsAsGiven alone would allow extra members inside metadata.
    EXPECT_EQ(got["metadata"], order["metadata"]);   // an object of its own texts: nothing added
    EXPECT_EQ(got["status"], "PENDING");  // what a new order has
    EXPECT_TRUE(got.contains("createdAt"));

    const auto missing = api.get("/orders/901");
    EXPECT_EQ(missing->status, 404);
    // The not-found body has code as a string and a Portuguese message naming the id.
    EXPECT_EQ(body(missing), (Json{{"code", "404"}, {"message", "Recurso com o id '901' não encontrado."}}));
}

TEST_F(SimOrders, AMinimalOrderComesWithEveryMemberOfTheHubsOrder) {
    // Only a few members are seeded. createdAt must come back verbatim, gross must carry over to
    // productGross, and productNet must be the lines' totals, 159.8 + 0 = 159.8.
    sim_->seed(Json::parse(R"({"orders": [{"id": 31, "createdAt": "2024-01-15T10:30:45.123-03:00", "gross": 159.8,
      "items": [{"sku": {"partnerId": "1001"}, "amount": 2, "unit": 79.9, "total": 159.8}, {"total": 0}],
      "payments": [{"value": 159.8, "installments": 1}]}]})"));
    // compared without regard to member order, but 2 and 2.0 differ
    const auto expected = nlohmann::json::parse(R"({
      "id": 31, "idAccount": null, "marketPlaceId": null, "marketPlaceNumber": null, "partnerId": null,
      "partnerNumber": null, "marketPlace": null, "marketPlaceStatus": null, "accountName": null,
      "observation": null, "shippingId": null, "fulfillment": null,
      "createdAt": "2024-01-15T10:30:45.123-03:00", "paymentDate": null, "cancelDate": null,
      "status": "PENDING", "deliveryStatus": null,
      "discount": null, "freight": null, "interestValue": null, "total": null,
      "gross": 159.8, "productGross": 159.8, "productNet": 159.8,
      "invoice": {"accessKey": null, "series": null, "number": null, "date": null},
      "metadata": {},
      "buyer": {"id": null, "name": null, "email": null, "document": null, "documentType": null,
                "documentNumberNormalized": null, "phone": null, "cellPhone": null},
      "shipping": "address", "billingAddress": "address", "anymarketAddress": "address",
      "items": [
        {"sku": {"id": null, "partnerId": "1001", "externalId": null, "title": null},
         "amount": 2, "unit": 79.9, "gross": null, "total": 159.8, "discount": null, "orderItemId": null,
         "shippings": []},
        {"sku": {"id": null, "partnerId": null, "externalId": null, "title": null},
         "amount": null, "unit": null, "gross": null, "total": 0, "discount": null, "orderItemId": null,
         "shippings": []}],
      "payments": [{"method": null, "paymentMethodNormalized": null, "cardOperator": null, "status": null,
                    "value": 159.8, "installments": 1, "dueDate": null}]})");
    // All three address members share one shape with every member null, so the "address"
    // placeholders are swapped for it below.
    auto address = nlohmann::json::object();
    for (const char* name : {"street", "number", "comment", "neighborhood", "city", "state", "stateNameNormalized",
                             "country", "zipCode", "reference", "receiverName"})
        address[name] = nullptr;
    auto withAddresses = expected;
    for (const char* name : {"shipping", "billingAddress", "anymarketAddress"}) withAddresses[name] = address;
    // Both sides are parsed and dumped the same way, so member order cannot differ. Numbers print
    // as written, so 2 against 2.0 still fails. The indented text also gives a readable diff.
    EXPECT_EQ(nlohmann::json::parse(api.get("/orders/31")->body).dump(2), withAddresses.dump(2));
}

TEST_F(SimOrders, GrossAndProductGrossStandForEachOtherAndProductNetSumsTheLines) {
    struct Case {
        const char* given;   // order members
        const char *gross, *productGross, *productNet;
    };
    // gross and productGross copy each other when only one is given, and a null gross yields
    // nothing. productNet sums the item totals exactly, so 0.1 + 0.2 gives 0.3. That sum is null
    // when a line lacks a numeric total or the sum exceeds 64 bits, and an explicit null
    // productNet stays null.
    const Case cases[] = {
        {R"({"gross": 159.8})", "159.8", "159.8", "null"},
        {R"({"productGross": 159.8})", "159.8", "159.8", "null"},
        {R"({"gross": 100})", "100", "100", "null"},   // whole stays whole
        {R"({"gross": 1.5, "productGross": 2.5, "productNet": 2})", "1.5", "2.5", "2"},
        {R"({"gross": null})", "null", "null", "null"},   // a null gross is no value to derive from
        {R"({"gross": null, "productGross": 7.1})", "null", "7.1", "null"},
        {R"({"productNet": null, "items": [{"total": 1}]})", "null", "null", "null"},
        // the lines' totals add up exactly: as doubles 0.1 + 0.2 is 0.30000000000000004
        {R"({"items": [{"total": 0.1}, {"total": 0.2}]})", "null", "null", "0.3"},
        {R"({"items": [{"total": 2}, {"total": 3}]})", "null", "null", "5"},
        {R"({"items": [{"total": 2}, {"total": 3.0}]})", "null", "null", "5.0"},
        {R"({"items": [{"total": 0.5}, {"total": 1e20}]})", "null", "null", "null"},   // beyond 64 bits
        {R"({"items": [{"total": 1.25}, {"amount": 1}]})", "null", "null", "null"},    // a line without total
        {R"({"items": [{"total": "1.25"}]})", "null", "null", "null"},
    };
    for (const Case& c : cases) {
        Json order = Json::parse(c.given);
        // The same id in every row, so each seed replaces the previous row's order instead of
        // adding one.
        order["id"] = 40;
        sim_->seed(Json{{"orders", Json::array({order})}});
        const Json got = body(api.get("/orders/40"));
        // The streamed given text names the row that failed.
        EXPECT_EQ(textOf(got, "gross"), c.gross) << c.given;
        EXPECT_EQ(textOf(got, "productGross"), c.productGross) << c.given;
        EXPECT_EQ(textOf(got, "productNet"), c.productNet) << c.given;
    }
}

// An orderShape with gross false leaves gross out of every answer, while productGross is still
// derived from it. The shape stays in force for later seeds until a reset, and a malformed shape
// throws without changing it.
TEST_F(SimOrders, TheOrderShapeLeavesGrossOutUntilAReset) {
    const Json orders = Json::parse(R"([{"id": 1, "gross": 159.8}, {"id": 2, "gross": null, "productGross": 5}])");
    sim_->seed(Json{{"orderShape", {{"gross", false}}}, {"orders", orders}});
    for (const char* path : {"/orders/1", "/orders/2"})
        EXPECT_EQ(textOf(body(api.get(path)), "gross"), "absent") << path;
    // The hidden gross of 159.8 still yields productGross.
    EXPECT_EQ(textOf(body(api.get("/orders/1")), "productGross"), "159.8");
    EXPECT_EQ(textOf(body(api.get("/orders/2")), "productGross"), "5");

    // the shape holds for later seeds; a bad one is refused and changes nothing
    for (const char* bad :
         {R"({"orderShape": {"gross": "no"}})", R"({"orderShape": {"grossy": true}})", R"({"orderShape": false})"})
        EXPECT_THROW(sim_->seed(Json::parse(bad)), std::runtime_error) << bad;
    // Seeded while gross is off. The value 1 is stored but not shown.
    sim_->seed(Json{{"orders", Json::array({{{"id", 3}, {"gross", 1}}})}});
    EXPECT_EQ(textOf(body(api.get("/orders/3")), "gross"), "absent");

    sim_->seed(Json::parse(R"({"orderShape": {"gross": true}})"));
    // Turning gross back on shows the value that was stored while it was hidden.
    EXPECT_EQ(textOf(body(api.get("/orders/3")), "gross"), "1");
    sim_->seed(Json::parse(R"({"orderShape": {"gross": false}})"));
    // Setting the shape off and then resetting proves that reset restores gross, not merely the
    // last seed.
    sim_->reset();
    sim_->seed(Json{{"orders", orders}});
    EXPECT_EQ(textOf(body(api.get("/orders/1")), "gross"), "159.8");
    // A gross seeded as null shows as null, not absent, once the shape includes it.
    EXPECT_EQ(textOf(body(api.get("/orders/2")), "gross"), "null");
}

// With ordersWithoutGross set at start, reset returns to that option's shape rather than to one
// that includes gross.
TEST(SimOrderShape, StartedWithoutGrossTheSimulatorKeepsItOutAfterAReset) {
    vtq::sim::Options options;
    options.ordersWithoutGross = true;
    Simulator sim(options);
    Api api(sim);
    sim.reset();
    sim.seed(Json::parse(R"({"orders": [{"id": 1, "gross": 159.8}]})"));
    const Json got = body(api.get("/orders/1"));
    EXPECT_EQ(textOf(got, "gross"), "absent");
    EXPECT_EQ(textOf(got, "productGross"), "159.8");
    sim.seed(Json::parse(R"({"orderShape": {"gross": true}})"));
    EXPECT_EQ(textOf(body(api.get("/orders/1")), "gross"), "159.8");
}

TEST_F(SimOrders, AnInvoicedOrderKeepsItsInvoiceAsSeededOrPushed) {
    const Json invoice = Json::parse(R"({"accessKey": "35240512345678000190550010000004561000004567",
      "series": "1", "number": "456", "date": "2024-05-19T11:00:00-03:00", "linkNfe": "https://nfe.example/456"})");
    // Order 1's invoice carries a member outside the shape, order 2's holds only a null key, and
    // order 3 has no invoice at all.
    sim_->seed(Json{{"orders", Json::array({{{"id", 1}, {"status", "INVOICED"}, {"invoice", invoice}},
                                            {{"id", 2}, {"invoice", {{"accessKey", nullptr}}}},
                                            {{"id", 3}}})}});
    EXPECT_EQ(body(api.get("/orders/1"))["invoice"], invoice);
    // A partial invoice is filled out with null members.
    EXPECT_EQ(body(api.get("/orders/2"))["invoice"],
              Json::parse(R"({"accessKey": null, "series": null, "number": null, "date": null})"));
    // an invoice without an access key is no invoice to send the XML of
    EXPECT_EQ(api.send("PUT", "/orders/2/nfe/xml", "<nfeProc/>", "application/xml")->status, 422);

    // The push sends no date, so the simulator supplies a date string.
    ASSERT_EQ(api.put("/orders/3/nfe", {{"accessKey", kAccessKey}, {"series", "2"}, {"number", "9"}})->status, 200);
    const Json pushed = body(api.get("/orders/3"))["invoice"];
    EXPECT_EQ(pushed["accessKey"], kAccessKey);
    EXPECT_EQ(pushed["series"], "2");
    EXPECT_EQ(pushed["number"], "9");
    EXPECT_TRUE(pushed["date"].is_string());
}

TEST_F(SimOrders, InvoiceThenXmlThenNoCancelOfConcluded) {
    sim_->seed(Json::parse(R"({"orders": [{"id": 1}, {"id": 2, "status": "CONCLUDED"}, {"id": 3}]})"));
    // an invoice with a null access key until one is sent, as the hub answers
    EXPECT_EQ(body(api.get("/orders/1"))["invoice"],
              Json::parse(R"({"accessKey": null, "series": null, "number": null, "date": null})"));

    // XML before any invoice is refused because the access key is still null.
    EXPECT_EQ(api.send("PUT", "/orders/1/nfe/xml", "<nfeProc/>", "application/xml")->status, 422);
    EXPECT_EQ(api.put("/orders/1/nfe", {{"accessKey", std::string(kAccessKey).substr(1)}})->status, 422);
    const auto invoiced = api.put("/orders/1/nfe", {{"accessKey", kAccessKey}, {"series", "1"}, {"number", "123"}});
    ASSERT_EQ(invoiced->status, 200);
    // The nfe push answers with the order, already INVOICED.
    EXPECT_EQ(body(invoiced)["status"], "INVOICED");
    EXPECT_EQ(body(api.get("/orders/1"))["invoice"]["accessKey"], kAccessKey);

    // Blank text and text that is not XML are both refused.
    EXPECT_EQ(api.send("PUT", "/orders/1/nfe/xml", "  ", "application/xml")->status, 422);
    EXPECT_EQ(api.send("PUT", "/orders/1/nfe/xml", "nota", "application/xml")->status, 422);
    const std::string xml = "<?xml version=\"1.0\"?><nfeProc><xNome>Açúcar & Cia \"Ltda\"</xNome></nfeProc>";
    EXPECT_EQ(api.send("PUT", "/orders/1/nfe/xml", xml, "application/xml")->status, 200);
    // The XML is kept verbatim under the order's id as a string key.
    EXPECT_EQ(sim_->state()["invoiceXml"]["1"], xml);

    // A status PUT accepts only CANCELED.
    EXPECT_EQ(api.put("/orders/3", {{"status", "PAID_WAITING_SHIP"}})->status, 422);
    const auto cancelled = api.put("/orders/3", {{"status", "CANCELED"}});
    ASSERT_EQ(cancelled->status, 200);
    EXPECT_EQ(body(api.get("/orders/3"))["status"], "CANCELED");
    // A canceled order cannot then be invoiced.
    EXPECT_EQ(api.put("/orders/3/nfe", {{"accessKey", kAccessKey}})->status, 422);
    // A CONCLUDED order refuses cancelling and keeps its status.
    EXPECT_EQ(api.put("/orders/2", {{"status", "CANCELED"}})->status, 422);
    EXPECT_EQ(body(api.get("/orders/2"))["status"], "CONCLUDED");
}

// Each push, refused or not, is kept in state()["received"] in arrival order. An entry holds the
// route key, the id as text, the raw body and the status answered; a 404 for an unknown order
// counts too.
TEST_F(SimOrders, PushesAreRecordedAsReceivedWithTheirAnswer) {
    sim_->seed(Json::parse(R"({"orders": [{"id": 1}, {"id": 2, "status": "CONCLUDED"}]})"));
    EXPECT_EQ(api.put("/orders/2", {{"status", "CANCELED"}})->status, 422);
    EXPECT_EQ(api.put("/orders/1/nfe", {{"accessKey", kAccessKey}})->status, 200);
    const std::string xml = "<nfeProc>Rua X, S/N</nfeProc>";
    EXPECT_EQ(api.send("PUT", "/orders/1/nfe/xml", xml, "application/xml")->status, 200);
    EXPECT_EQ(api.put("/orders/77/nfe", {{"accessKey", kAccessKey}})->status, 404);

    const Json received = sim_->state()["received"];
    ASSERT_EQ(received.size(), 4u);
    // Bodies are compared as the exact text sent, so the JSON ones are dumped the same way the
    // client sent them.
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
    // Fires only for order 502, and only for two calls.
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
    // The journal holds all eight GetOrdersID calls of this test, faulted or not. Entry 1 is the
    // first 502 call, hit by a status fault; entry 2 is a plain 501 call.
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
    // Read from state(), not the API, because an API answer always carries an invoice member. A
    // repeated status would overwrite its map entry, so the comparison also pins exactly five
    // statuses.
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
    const std::set<std::string> deliveryStates{
        "UNKNOWN", "IN_TRANSIT",      "DELIVERED",      "DELAYED",          "DELIVERED_LATE",
        "PACKING", "HOLD_FOR_PICKUP", "DELAYED_PICKUP", "HOLD_FOR_SHIPPED", "DELAYED_SHIPPING",
        "SHIPPED", "SHIP_CONFIRMED",  "QUARANTINE",     "NOT_DELIVERED"};
    for (const Json& f : body(api.get("/orders/feeds"))) {
        // The id's dump() is its number as text, which builds the path.
        const Json o = body(api.get("/orders/" + f["id"].dump()));
        const std::string id = f["id"].dump();
        // Each fed order needs a deliveryStatus from the known set, and the misspelled
        // deliverStatus must not appear.
        EXPECT_TRUE(o["deliveryStatus"].is_string() && deliveryStates.count(o["deliveryStatus"].get<std::string>()))
            << id << ": " << o["deliveryStatus"];
        EXPECT_FALSE(o.contains("deliverStatus")) << id;
        const Json& document = o["buyer"]["document"];
        // The buyer document must be digits in the dotted and dashed 3.3.3-2 form.
        EXPECT_TRUE(document.is_string() &&
                    std::regex_match(document.get<std::string>(), std::regex(R"(\d{3}\.\d{3}\.\d{3}-\d{2})")))
            << id << ": " << document;
        // No item's sku may carry an ean member.
        for (const Json& item : o["items"]) EXPECT_FALSE(item["sku"].contains("ean")) << id;
    }
    const Json state = sim.state();
    ASSERT_EQ(state["products"].size(), 2u);
    EXPECT_EQ(state["products"][0]["skus"][0]["variations"][0]["type"]["name"], "Voltagem");
    // The second root category's first child has its full path joined with "/", with the quotes
    // kept.
    EXPECT_EQ(body(api.get("/categories/fullPath"))[1]["children"][0]["path"], "Cama, Mesa e Banho/Toalhas \"Premium\"");
}
