// Every endpoint row of the stand-in database reaches its operation on the simulator, on its
// main path.

#include "SimApi.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>

using namespace simtest;
using vtq::sim::Simulator;

namespace {

// Checks that each endpoint row in db/standin/030_endpoints.sql is served on its main path by a
// simulator of its own. endpointRows reads that file, under VTQ_SOURCE_DIR or the current
// directory, and maps each row's key to its path pattern and method. fill puts a case's parameters
// into the pattern's %s placeholders. The test seeds one entity of each kind and calls every key
// once, with updates before the delete of the same entity. For each call it checks the status and
// the journalled key, then checks that all 25 keys were covered.
struct EndpointRow {
    std::string path, method;
};

std::map<std::string, EndpointRow> endpointRows() {
    const char* dir = std::getenv("VTQ_SOURCE_DIR");
    // A missing file yields an empty map, which the row-count assertion reports.
    std::ifstream in(std::string(dir ? dir : ".") + "/db/standin/030_endpoints.sql");
    const std::string sql((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Matches tuples of a number, a word key, a quoted path and a word method. Group 1 is the key,
    // group 2 the path and group 3 the method.
    const std::regex row(R"(\(\s*\d+,\s*'(\w+)',\s*'([^']*)',\s*'(\w+)'\))");
    std::map<std::string, EndpointRow> rows;
    for (auto it = std::sregex_iterator(sql.begin(), sql.end(), row); it != std::sregex_iterator(); ++it)
        rows[(*it)[1]] = {(*it)[2], (*it)[3]};
    return rows;
}

// Fills the placeholders in order, as the client fills a URL pattern.
std::string fill(std::string pattern, const std::vector<std::string>& params) {
    for (const auto& p : params) {
        // Parameters beyond the placeholders are ignored, and missing ones leave %s in place. For
        // example, fill("/a/%s/b/%s", {"3", "4"}) gives /a/3/b/4.
        const auto at = pattern.find("%s");
        if (at == std::string::npos) break;
        pattern.replace(at, 2, p);
    }
    return pattern;
}

}  // namespace

TEST(SimEndpoints, EveryEndpointRowReachesItsOperation) {
    const auto rows = endpointRows();
    ASSERT_EQ(rows.size(), 25u) << "endpoint rows not found in db/standin/030_endpoints.sql";

    Simulator sim;
    Api api(sim);
    sim.seed(Json::parse(R"({
      "categories": [{"id": 1, "name": "Casa"}],
      "brands": [{"id": 2, "name": "Marca"}],
      "variations": [{"id": 3, "name": "Cor", "values": [{"id": 4, "description": "Azul"}]}],
      "products": [{"id": 5, "title": "Produto", "skus": [{"id": 6, "partnerId": "P-6"}]}],
      "orders": [{"id": 7}, {"id": 8}]})"));
    std::string token7;
    const Json state = sim.state();
    // token7 is the feed token the simulator gave order 7; PutFeedOrders must send it back.
    for (const auto& item : state["feed"])
        if (item["id"] == 7) token7 = item["token"];

    struct Case {
        std::string key;
        std::vector<std::string> params;
        std::string body, contentType;
        int status;
    };
    const std::string json = "application/json";
    const std::vector<Case> cases = {
        {"GetCategoriesFull", {}, "", json, 200},
        {"PostCategories", {}, R"({"name": "Utilidades Domésticas", "partnerId": "90"})", json, 200},
        {"PutCategories", {"1"}, R"({"name": "Decoração"})", json, 200},
        {"DelCategories", {"1"}, "", json, 204},
        {"GetBrands", {}, "", json, 200},
        {"PostBrands", {}, R"({"name": "Marca Nova", "partnerId": "20"})", json, 200},
        {"PutBrands", {"2"}, R"({"name": "Marca Renomeada"})", json, 200},
        {"DelBrands", {"2"}, "", json, 204},
        {"PostVariationsTypes", {}, R"({"name": "Tamanho", "visualVariation": false})", json, 200},
        {"PutVariationsTypes", {"3"}, R"({"visualVariation": true})", json, 200},
        {"PostVariationsValues", {"3"}, R"({"description": "Verde"})", json, 200},
        {"PutVariationsValues", {"3", "4"}, R"({"description": "Azul-claro"})", json, 200},
        {"DelVariationsValues", {"3", "4"}, "", json, 204},
        {"DelVariationsTypes", {"3"}, "", json, 204},
        {"PostProducts", {}, R"({"title": "Chaleira", "skus": [{"partnerId": "P-10"}]})", json, 201},
        {"PatchProducts", {"5"}, R"({"title": "Produto Renomeado"})", "application/merge-patch+json", 200},
        {"PostSkus", {"5", "0"}, R"({"partnerId": "P-7", "price": 10})", json, 201},
        {"PutSkus", {"5", "6"}, R"({"price": 12.5, "sellPrice": 11.9})", json, 200},
        {"PutStocks", {}, R"([{"id": 6, "quantity": 4}])", json, 204},
        {"GetFeedOrders", {}, "", json, 200},
        {"PutFeedOrders", {"7"}, R"({"token": ")" + token7 + R"("})", json, 200},
        {"GetOrdersID", {"7"}, "", json, 200},
        {"PutInvoicedOrders", {"7"}, R"({"accessKey": "35240512345678000190550010000001231000001234", "series": "1", "number": "123"})", json, 200},
        {"PutInvoicedXMLOrders", {"7"}, "<nfeProc><NFe/></nfeProc>", "application/xml", 200},
        {"PutCanceledOrders", {"8"}, R"({"status": "CANCELED"})", json, 200},
    };

    std::set<std::string> covered;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const auto row = rows.find(c.key);
        ASSERT_NE(row, rows.end());
        // The method and path come from the SQL row, not from the case, so the row as written is
        // what gets exercised.
        const auto r = api.send(row->second.method, fill(row->second.path, c.params), c.body, c.contentType);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, c.status) << r->body;
        const auto journal = sim.journal();
        ASSERT_FALSE(journal.empty());
        // The last journal key shows which operation the simulator matched the call to.
        EXPECT_EQ(journal.back().key, c.key);
        covered.insert(c.key);
    }
    // Every row must have a case. A case with an unknown key has already failed at the find.
    EXPECT_EQ(covered.size(), rows.size());
}
