// The catalogue side of the simulated account: what it stores, answers and refuses.

#include "SimApi.h"

#include <gtest/gtest.h>

using namespace simtest;
using vtq::sim::Simulator;

namespace {

// One simulator serves the whole suite. SetUp resets it before each test, so every test starts
// from an empty account and tests may run in any order.
class SimCatalogue : public ::testing::Test {
protected:
    static void SetUpTestSuite() { sim_ = new Simulator(); }
    static void TearDownTestSuite() {
        delete sim_;
        sim_ = nullptr;
    }
    void SetUp() override { sim_->reset(); }

    // Reads the numeric id of a reply as a path segment: id 3 becomes "3", as in "/categories/3".
    static std::string idOf(const httplib::Result& r) { return std::to_string(body(r)["id"].get<long long>()); }

    static Simulator* sim_;
    // Initialised when a fixture object is built, which happens after SetUpTestSuite has set sim_,
    // so *sim_ is valid here.
    Api api{*sim_};
};

Simulator* SimCatalogue::sim_ = nullptr;

}  // namespace

// Every refusal must carry its HTTP status, the same status as text in "code", and a Portuguese
// fragment in "message".
TEST_F(SimCatalogue, RefusalsCarryTheirStatusAndAPortugueseMessage) {
    struct Case {
        std::string method, path, body;
        int status;
        std::string fragment;
    };
    // Rows cover malformed bodies (400), field and reference rules (422), unknown ids including
    // non-numeric and empty ones (404), a method the path refuses (405) and an unknown path. The
    // reducedName row has 32 letters, over the limit of 30.
    const std::vector<Case> cases = {
        {"POST", "/categories", "", 400, "vazio"},
        {"POST", "/categories", "{\"name\": \"Cozinha", 400, "JSON válido"},
        {"POST", "/categories", "[]", 400, "objeto JSON"},
        {"POST", "/categories", "{}", 422, "'name' é obrigatório"},
        {"POST", "/categories", R"({"name": "A", "parent": {"id": 999}})", 422, "Categoria pai"},
        {"PUT", "/categories/999", R"({"name": "A"})", 404, "Recurso com o id '999' não encontrado."},
        {"PUT", "/categories/abc", R"({"name": "A"})", 404, "'abc'"},
        {"DELETE", "/categories/", "", 404, "Recurso com o id '' não encontrado."},
        {"POST", "/brands", R"({"name": "  "})", 422, "'name' é obrigatório"},
        {"POST", "/brands", R"({"name": "A", "reducedName": "ãããããããããããããããããããããããããããããããã"})", 422, "30 caracteres"},
        {"DELETE", "/brands/12", "", 404, "'12'"},
        {"POST", "/variations", R"({"name": 12})", 422, "deve ser um texto"},
        {"POST", "/variations/77/values", R"({"description": "Azul"})", 404, "'77'"},
        {"DELETE", "/variations/0/values/0", "", 404, "'0'"},
        {"POST", "/products", R"({"title": "Chaleira", "skus": []})", 422, "ao menos um SKU"},
        {"POST", "/products", R"({"skus": [{"partnerId": "A"}]})", 422, "'title'"},
        {"POST", "/products", R"({"title": "C", "category": {"id": 999}, "skus": [{"partnerId": "A"}]})", 422, "Categoria com o id '999'"},
        {"POST", "/products", R"({"title": "C", "skus": [{"partnerId": "A"}, {"partnerId": "A"}]})", 422, "mais de um SKU"},
        {"POST", "/products", R"({"title": "C", "skus": [{"partnerId": "A", "price": -1}]})", 422, "negativo"},
        {"POST", "/products", R"({"title": "C", "skus": [{"partnerId": "A", "variations": {"Cor": "Azul"}}]})", 422, "'Cor' não cadastrado"},
        {"PATCH", "/products/5", R"({"title": "C"})", 404, "'5'"},
        {"PUT", "/stocks", R"([{"id": 999, "quantity": 1}])", 422, "'999' não encontrado"},
        {"PUT", "/stocks", R"([{"partnerId": "X"}])", 422, "SKU com o partnerId 'X'"},
        {"PUT", "/stocks", "[]", 422, "Nenhum estoque"},
        {"GET", "/stocks", "", 405, "GET não permitido"},
        {"GET", "/nada", "", 404, "Recurso não encontrado"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method + " " + c.path + " " + c.body);
        const auto r = api.send(c.method, c.path, c.body);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, c.status);
        const Json error = body(r);
        // "code" is a string: a status of 422 must appear as "422".
        EXPECT_EQ(error["code"], std::to_string(c.status));
        // Matches a fragment, not the whole message, so wording around it may change.
        EXPECT_NE(error["message"].get<std::string>().find(c.fragment), std::string::npos) << error.dump();
    }
}

TEST_F(SimCatalogue, CategoriesFormATreeAndADuplicateNamesTheExistingOne) {
    const auto root = api.post("/categories", {{"name", "Eletrodomésticos"}, {"partnerId", "1"}});
    ASSERT_EQ(root->status, 200);
    const auto rootId = body(root)["id"];
    // The quotes in the name check that they pass through JSON unchanged into path.
    const auto child = api.post("/categories", {{"name", "Cafeteiras \"Italianas\""}, {"partnerId", "11"},
                                                {"priceFactor", 2}, {"parent", {{"id", rootId}}}});
    ASSERT_EQ(child->status, 200);
    EXPECT_EQ(body(child)["path"], "Eletrodomésticos/Cafeteiras \"Italianas\"");
    // The parent is echoed as just its id and partnerId.
    EXPECT_EQ(body(child)["parent"], (Json{{"id", rootId}, {"partnerId", "1"}}));
    EXPECT_EQ(body(child)["priceFactor"], 2);

    // the same partner id again: refused with 400, the existing category named in "resources"
    const auto again = api.post("/categories", {{"name", "Outra"}, {"partnerId", "11"}});
    // The duplicate is reported with 400 here, while brands and variations report theirs with 422.
    ASSERT_EQ(again->status, 400);
    EXPECT_EQ(body(again)["resources"], (Json{{"id_category", body(child)["id"]}}));

    // fullPath nests children under their roots; there is one root here.
    const Json tree = body(api.get("/categories/fullPath"));
    ASSERT_EQ(tree.size(), 1u);
    EXPECT_EQ(tree[0]["id"], rootId);
    ASSERT_EQ(tree[0]["children"].size(), 1u);
    EXPECT_EQ(tree[0]["children"][0]["name"], "Cafeteiras \"Italianas\"");

    // children first: the parent is refused while it has one
    EXPECT_EQ(api.del("/categories/" + idOf(root))->status, 422);
    // Renaming the child rebuilds its path from the parent's name.
    const auto renamed = api.put("/categories/" + idOf(child), {{"name", "Chaleiras"}});
    EXPECT_EQ(body(renamed)["path"], "Eletrodomésticos/Chaleiras");
    // Child first, then root: each delete answers 204 once no children remain.
    EXPECT_EQ(api.del("/categories/" + idOf(child))->status, 204);
    EXPECT_EQ(api.del("/categories/" + idOf(root))->status, 204);
    EXPECT_EQ(body(api.get("/categories/fullPath")), Json::array());
}

TEST_F(SimCatalogue, BrandsArePagedAndReducedNamesCountCharacters) {
    // Seven brands: the first with a reducedName of exactly 30 characters, the limit, and the rest
    // with 3.
    for (int i = 1; i <= 7; ++i) {
        const auto r = api.post("/brands", {{"name", "Marca Açaí nº " + std::to_string(i)},
                                            {"partnerId", std::to_string(i)},
                                            {"reducedName", std::string(i == 1 ? 30 : 3, 'x')}});
        ASSERT_EQ(r->status, 200) << r->body;
    }
    // 30 accented letters are 60 bytes and still within the limit
    std::string accented;
    // The limit counts characters, not bytes: 30 "ã" are 60 bytes in UTF-8 and still accepted.
    for (int i = 0; i < 30; ++i) accented += "ã";
    // An eighth brand, with no partnerId, brings the total to 8.
    EXPECT_EQ(api.post("/brands", {{"name", "Maçã"}, {"reducedName", accented}})->status, 200);

    // Page 0 of size 5 out of 8 brands: totalPages is ceil(8 / 5) = 2, and the second link is the
    // next one, pointing at offset 5.
    const Json first = body(api.get("/brands?offset=0&limit=5"));
    EXPECT_EQ(first["content"].size(), 5u);
    EXPECT_EQ(first["page"], (Json{{"size", 5}, {"totalElements", 8}, {"totalPages", 2}, {"number", 0}}));
    ASSERT_EQ(first["links"].size(), 2u);
    EXPECT_EQ(first["links"][1]["rel"], "next");
    EXPECT_NE(first["links"][1]["href"].get<std::string>().find("/v2/brands?offset=5&limit=5"), std::string::npos);
    EXPECT_EQ(first["content"][0]["name"], "Marca Açaí nº 1");

    // Offset 5 with limit 5 is page 1, holding the remaining 3 brands and a single link.
    const Json second = body(api.get("/brands?offset=5&limit=5"));
    EXPECT_EQ(second["content"].size(), 3u);
    EXPECT_EQ(second["page"]["number"], 1);
    EXPECT_EQ(second["links"].size(), 1u);

    // A limit of 0 is refused as a bad request.
    EXPECT_EQ(api.get("/brands?offset=0&limit=0")->status, 400);
    const auto duplicate = api.post("/brands", {{"name", "Outra"}, {"partnerId", "3"}});
    EXPECT_EQ(duplicate->status, 422);
    // partnerId "3" belongs to the third brand created, which the test expects at content[2] of
    // the first page.
    EXPECT_EQ(body(duplicate)["resources"], (Json{{"id_brand", first["content"][2]["id"]}}));
}

TEST_F(SimCatalogue, AVariationTypeAlreadyThereIsNamedSoItsValuesGoUnderIt) {
    const auto type = api.post("/variations", {{"name", "Cor"}, {"visualVariation", true}});
    ASSERT_EQ(type->status, 200);
    EXPECT_EQ(body(type)["visualVariation"], true);
    // A second type with the same name is refused with 422 and names the existing type, so values
    // can go under that id.
    const auto again = api.post("/variations", {{"name", "Cor"}});
    ASSERT_EQ(again->status, 422);
    EXPECT_EQ(body(again)["resources"]["id_variation_type"], body(type)["id"]);

    const std::string values = "/variations/" + idOf(type) + "/values";
    const auto azul = api.post(values, {{"description", "Azul-marinho"}, {"partnerId", "7"}});
    ASSERT_EQ(azul->status, 200);
    EXPECT_EQ(body(azul)["partnerId"], "7");
    // The same description again under one type is refused, and the reply names the existing
    // value.
    const auto twice = api.post(values, {{"description", "Azul-marinho"}});
    ASSERT_EQ(twice->status, 422);
    EXPECT_EQ(body(twice)["resources"]["id_variation_value"], body(azul)["id"]);

    const auto renamed = api.put(values + "/" + idOf(azul), {{"description", "Azul-céu"}});
    EXPECT_EQ(body(renamed)["description"], "Azul-céu");
    // the type goes with its values
    EXPECT_EQ(api.del("/variations/" + idOf(type))->status, 204);
    // Once the type is deleted, its value's path answers 404.
    EXPECT_EQ(api.put(values + "/" + idOf(azul), {{"description", "X"}})->status, 404);
}

TEST_F(SimCatalogue, ProductsGetIdsForThemAndTheirSkus) {
    // seed sets fixed ids, so the checks below can name them. The two categories counted are the
    // parent and its child.
    const Json seeded = sim_->seed(Json::parse(R"({
      "categories": [{"id": 10, "name": "Cozinha", "children": [{"id": 11, "name": "Panelas"}]}],
      "brands": [{"id": 20, "name": "Panelux", "partnerId": "5", "reducedName": "Panelux"}],
      "variations": [{"id": 30, "name": "Cor", "visualVariation": true,
                      "values": [{"id": 31, "description": "Vermelho"}, {"id": 32, "description": "Preto"}]}]})"));
    ASSERT_EQ(seeded["categories"].size(), 2u);

    const auto created = api.post("/products", Json::parse(R"({
      "title": "Panela de Pressão \"Turbo\"", "description": "Alumínio, 4,5 L",
      "category": {"id": 11}, "brand": {"id": 20}, "origin": {"id": 0}, "warrantyTime": 12,
      "skus": [{"title": "Panela Vermelha", "partnerId": "1001", "ean": "7890001", "price": 199.9,
                "sellPrice": 179.9, "amount": 5, "variations": {"Cor": "Vermelho"}},
               {"partnerId": "1002", "variations": {"Cor": "Preto"}}]})"));
    // Creating a product answers 201, while categories and brands answer 200.
    ASSERT_EQ(created->status, 201) << created->body;
    const Json p = body(created);
    // The category is echoed with its name and full path.
    EXPECT_EQ(p["category"], (Json{{"id", 11}, {"name", "Panelas"}, {"path", "Cozinha/Panelas"}}));
    EXPECT_EQ(p["brand"]["name"], "Panelux");
    EXPECT_EQ(p["hasVariations"], true);
    EXPECT_EQ(p["warrantyTime"], 12);
    ASSERT_EQ(p["skus"].size(), 2u);
    EXPECT_NE(p["skus"][0]["id"], p["skus"][1]["id"]);
    // The SKU's variations map "Cor": "Vermelho" resolves to the seeded value 31 under type 30.
    EXPECT_EQ(p["skus"][0]["variations"][0],
              (Json{{"description", "Vermelho"}, {"id", 31}, {"type", {{"id", 30}, {"name", "Cor"}, {"visualVariation", true}}}}));
    EXPECT_EQ(p["skus"][1]["title"], "Panela de Pressão \"Turbo\"");  // the product's title by default
    const std::string productId = std::to_string(p["id"].get<long long>());

    // a SKU partner id already taken names the product that holds it
    const auto taken = api.post("/products", Json::parse(R"({"title": "Outra", "skus": [{"partnerId": "1002"}]})"));
    // The refusal names the product that already holds partnerId "1002".
    ASSERT_EQ(taken->status, 422);
    EXPECT_EQ(body(taken)["resources"], (Json{{"id_product", p["id"]}}));

    // merge patch: null removes a member, the rest stays
    const auto patched = api.send("PATCH", "/products/" + productId, R"({"description": null, "title": "Panela Turbo"})",
                                  "application/merge-patch+json");
    ASSERT_EQ(patched->status, 200);
    EXPECT_EQ(body(patched)["title"], "Panela Turbo");
    // The description removed by null reads back as an empty string.
    EXPECT_EQ(body(patched)["description"], "");
    // Members absent from the patch, such as skus, stay as they were.
    EXPECT_EQ(body(patched)["skus"].size(), 2u);

    // Adding a SKU answers 201 with the new SKU's id.
    const auto sku = api.post("/products/" + productId + "/skus", {{"partnerId", "1003"}, {"price", 150}});
    ASSERT_EQ(sku->status, 201);
    const std::string skuId = std::to_string(body(sku)["id"].get<long long>());
    // A PUT with only the prices leaves partnerId as it was.
    const auto priced = api.put("/products/" + productId + "/skus/" + skuId, {{"price", 160.5}, {"sellPrice", 149.9}});
    ASSERT_EQ(priced->status, 200);
    EXPECT_EQ(body(priced)["price"], 160.5);
    EXPECT_EQ(body(priced)["partnerId"], "1003");
    // The same SKU id under product 1 is not found.
    EXPECT_EQ(api.put("/products/1/skus/" + skuId, {{"price", 1}})->status, 404);
    // An empty merge patch changes nothing and returns the product, now with three SKUs.
    EXPECT_EQ(body(api.send("PATCH", "/products/" + productId, "{}", "application/merge-patch+json"))["skus"].size(), 3u);
}

TEST_F(SimCatalogue, StocksChangeAllOrNothing) {
    sim_->seed(Json::parse(R"({"products": [{"id": 1, "title": "Caneca",
        "skus": [{"id": 11, "partnerId": "A", "amount": 2}, {"id": 12, "partnerId": "B"}]}]})"));
    // Rows may name a SKU by id or by partnerId, and quantity may come as the string "3". Success
    // is 204 with an empty body.
    const auto ok = api.send("PUT", "/stocks", R"([{"id": 11, "quantity": 7, "cost": 10.5}, {"partnerId": "B", "quantity": "3"}])");
    ASSERT_EQ(ok->status, 204);
    EXPECT_TRUE(ok->body.empty());
    // Reads the amounts from the simulator's state directly, not through the API.
    const auto amounts = [&] {
        std::map<long long, double> out;
        const Json state = sim_->state();
        for (const auto& s : state["skus"]) out[s["id"].get<long long>()] = s["amount"].get<double>();
        return out;
    };
    EXPECT_EQ(amounts(), (std::map<long long, double>{{11, 7}, {12, 3}}));

    // The unknown id 13 refuses the whole batch: id 11 stays at 7 instead of becoming 1.
    const auto refused = api.send("PUT", "/stocks", R"([{"id": 11, "quantity": 1}, {"id": 13, "quantity": 1}])");
    EXPECT_EQ(refused->status, 422);
    EXPECT_EQ(amounts(), (std::map<long long, double>{{11, 7}, {12, 3}}));
    EXPECT_EQ(api.send("PUT", "/stocks", R"({"id": 12, "quantity": 0})")->status, 204);  // one object alone
    EXPECT_EQ(amounts()[12], 0);
}
