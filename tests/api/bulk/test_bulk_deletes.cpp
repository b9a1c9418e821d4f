// The operator's bulk deletes of the marketplace's category tree and brand list, against the
// simulator, with the routine's session on this binary's database.

#include <gtest/gtest.h>

#include <memory>

#include "api/documents/uGetBrandsFull.h"
#include "api/documents/uGetCategoriesFull.h"
#include "api/http/udmApiNetHTTP.h"
#include "core/udmPlataforma.h"
#include "core/udmRotina.h"
#include "sim/Simulator.h"
#include "support/RoutineModules.h"
#include "support/TestDatabase.h"

namespace {

using vtq::sim::Fault;
using vtq::sim::Json;

class BulkDeletes : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        vtq::test::RoutineOptions o;
        o.simulator = true;
        modulos_ = std::make_unique<vtq::test::RoutineModules>(o);
        sim_ = &modulos_->sim();
    }
    static void TearDownTestSuite() {
        sim_ = nullptr;
        modulos_.reset();
    }
    void SetUp() override {
        sim_->reset();
        vtq::test::exec(QStringLiteral("DELETE FROM VTQTBL_LOGROTINA_ANYMARKET"));
    }

    // Ids of the delete calls of `key`, in the order they came.
    static std::vector<std::string> deleted(const std::string& key) {
        std::vector<std::string> ids;
        for (const auto& e : sim_->journal(key)) ids.push_back(e.path.substr(e.path.rfind('/') + 1));
        return ids;
    }
    static QString routineLog(const QString& processo) {
        return vtq::test::scalar(QStringLiteral("SELECT MAX(MENSAGEM) FROM VTQTBL_LOGROTINA_ANYMARKET WHERE PROCESSO = ?"),
                                 {processo}).toString();
    }

    static inline std::unique_ptr<vtq::test::RoutineModules> modulos_;
    static inline vtq::sim::Simulator* sim_ = nullptr;
};

TEST_F(BulkDeletes, CategoriesDeepestFirst) {
    sim_->seed(Json::parse(R"({"categories": [
        {"id": 1, "name": "Moda", "children": [{"id": 2, "name": "Calçados", "children": [
            {"id": 3, "name": "Tênis \"Corrida\"", "children": [{"id": 4, "name": "Infantil"}, {"id": 5, "name": "Adulto"}]}]},
            {"id": 6, "name": "Roupas"}]},
        {"id": 7, "name": "Casa"}]})"));
    TGetCategoriesFull doc;
    EXPECT_EQ(doc.obter(), "Ok.");
    EXPECT_EQ(deleted("DelCategories"), (std::vector<std::string>{"4", "5", "3", "2", "6", "1", "7"}));
    EXPECT_TRUE(sim_->state()["categories"].empty());
    EXPECT_EQ(doc.Items().Count(), 2);   // the document stays valid after the pass
}

TEST_F(BulkDeletes, CategoriesBelowTheFourthLevelAreLeftAndReported) {
    sim_->seed(Json::parse(R"({"categories": [{"id": 1, "name": "A", "children": [{"id": 2, "name": "B",
        "children": [{"id": 3, "name": "C", "children": [{"id": 4, "name": "D", "children": [{"id": 5, "name": "E"}]}]}]}]}]})"));
    TGetCategoriesFull doc;
    const QString result = doc.obter();
    EXPECT_EQ(deleted("DelCategories"), (std::vector<std::string>{"4", "3", "2", "1"}));
    EXPECT_TRUE(result.startsWith(QStringLiteral("Categorias não excluídas: 4 de 4.\nD (id 4): 422 "))) << result.toStdString();
    EXPECT_TRUE(result.contains(QStringLiteral("possui subcategorias"))) << result.toStdString();
    EXPECT_EQ(sim_->state()["categories"].size(), 5u);
}

TEST_F(BulkDeletes, CategoryListNotRead) {
    TGetCategoriesFull empty;
    EXPECT_EQ(empty.obter(), "Ok.");   // "[]": nothing to delete

    sim_->armFault("GetCategoriesFull", Fault::withStatus(500));
    TGetCategoriesFull failed;
    EXPECT_EQ(failed.obter(), "");

    sim_->armFault("GetCategoriesFull", Fault::malformed(200));
    TGetCategoriesFull malformed;
    EXPECT_EQ(malformed.obter(), "");
    EXPECT_TRUE(routineLog("uGetCategoriesFull.TGetCategoriesFull.obter").contains("não é uma lista JSON"));

    sim_->armFault("GetCategoriesFull", Fault::withStatus(200, "42", "application/json"));
    TGetCategoriesFull scalar;
    EXPECT_EQ(scalar.obter(), "");
    EXPECT_TRUE(deleted("DelCategories").empty());
}

TEST_F(BulkDeletes, Brands) {
    const Json stored = sim_->seed(Json::parse(R"({"brands": [{"name": "Pão de Açúcar", "partnerId": "1"},
        {"name": "D'Ouro \"Premium\"", "partnerId": "2"}, {"name": "Marca 3", "partnerId": "3"}]})"));
    const std::string second = std::to_string(stored["brands"][1]["id"].get<qint64>());
    sim_->armFault("DelBrands", Fault::withStatus(404, R"({"code":"404","message":"Recurso com o id 'x' não encontrado."})",
                                                  "application/json").times(1));
    // the first delete is refused
    TGetBrandsFull doc;
    const QString result = doc.obter();
    EXPECT_EQ(deleted("DelBrands").size(), 3u);
    EXPECT_EQ(result, QStringLiteral("Marcas não excluídas: 1 de 3.\nPão de Açúcar (id %1): 404 Recurso com o id 'x' "
                                     "não encontrado.").arg(stored["brands"][0]["id"].get<qint64>()));
    EXPECT_EQ(sim_->state()["brands"].size(), 1u);

    TGetBrandsFull again;
    EXPECT_EQ(again.obter(), "Ok.");
    EXPECT_TRUE(sim_->state()["brands"].empty());

    sim_->armFault("GetBrands", Fault::withStatus(404));
    TGetBrandsFull notFound;
    EXPECT_EQ(notFound.obter(), "");
    EXPECT_EQ(deleted("DelBrands").size(), 4u);
}

// An answer member that cannot be read is logged, and a brand without a readable id is not
// addressed as id 0.
TEST_F(BulkDeletes, BrandWithAnUnreadableIdIsNotSent) {
    sim_->armFault("GetBrands", Fault::withStatus(200, R"({"content": [{"id": "abc", "name": "Sem Id"},
        {"id": 7, "name": "Sete"}], "page": {"totalElements": 2}})", "application/json").times(1));
    TGetBrandsFull doc;
    const QString result = doc.obter();
    EXPECT_EQ(deleted("DelBrands"), std::vector<std::string>{"7"});
    EXPECT_TRUE(result.contains("Sem Id: sem id legível na resposta; não enviada")) << result.toStdString();
    EXPECT_TRUE(routineLog("uGetBrandsFull.TGetBrandsFull.obter").contains("content[0].id")) << routineLog("uGetBrandsFull.TGetBrandsFull.obter").toStdString();
}

TEST_F(BulkDeletes, BrandsBeyondTheAnswerAreReported) {
    // One page of two brands out of three.
    vtq::test::exec(QStringLiteral("UPDATE VTQTBL_APIURL_ANYMARKET SET URL = REPLACE(URL, 'limit=100', 'limit=2') "
                                   "WHERE URI = 'GetBrands'"));
    modulos_->reloadConfiguration();
    sim_->seed(Json::parse(R"({"brands": [{"name": "Um"}, {"name": "Dois"}, {"name": "Três"}]})"));
    TGetBrandsFull doc;
    const QString result = doc.obter();
    vtq::test::exec(QStringLiteral("UPDATE VTQTBL_APIURL_ANYMARKET SET URL = REPLACE(URL, 'limit=2', 'limit=100') "
                                   "WHERE URI = 'GetBrands'"));
    modulos_->reloadConfiguration();
    EXPECT_EQ(result, QStringLiteral("1 marca(s) não vieram na consulta e não foram excluídas."));
    EXPECT_EQ(sim_->state()["brands"].size(), 1u);
}

}  // namespace
