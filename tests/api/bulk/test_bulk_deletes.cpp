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
    // One RoutineModules, with the simulator on, is built for the whole suite; sim_ is only a
    // pointer into it, so it is taken after make_unique and is valid for as long as modulos_
    // lives.
    static void SetUpTestSuite() {
        vtq::test::RoutineOptions o;
        o.simulator = true;
        modulos_ = std::make_unique<vtq::test::RoutineModules>(o);
        sim_ = &modulos_->sim();
    }
    static void TearDownTestSuite() {
        // sim_ is cleared before modulos_ is reset, because once the modules are gone the pointer
        // would refer to a simulator that no longer exists.
        sim_ = nullptr;
        modulos_.reset();
    }
    void SetUp() override {
        // Each test starts from sim_->reset() and an empty routine log table, so deleted() and
        // routineLog() only see what the test itself caused. Within one test the journal keeps
        // growing, which the Brands test relies on.
        sim_->reset();
        vtq::test::exec(QStringLiteral("DELETE FROM VTQTBL_LOGROTINA_ANYMARKET"));
    }

    // Ids of the delete calls of `key`, in the order they came.
    static std::vector<std::string> deleted(const std::string& key) {
        std::vector<std::string> ids;
        // The id is the last path segment: a path ending in "/categories/4" gives "4". A path with
        // no '/' makes rfind return npos, and npos + 1 wraps to 0, so the whole path is taken.
        for (const auto& e : sim_->journal(key)) ids.push_back(e.path.substr(e.path.rfind('/') + 1));
        return ids;
    }
    static QString routineLog(const QString& processo) {
        // MAX picks the lexically greatest message of the process, not the latest one, so callers
        // check only that one row.
        return vtq::test::scalar(QStringLiteral("SELECT MAX(MENSAGEM) FROM VTQTBL_LOGROTINA_ANYMARKET WHERE PROCESSO = ?"),
                                 {processo}).toString();
    }

    // Static inline members: every test of the suite shares one module set and one simulator, so
    // all state a test changes must be put back, as BrandsBeyondTheAnswerAreReported does with the
    // URL.
    static inline std::unique_ptr<vtq::test::RoutineModules> modulos_;
    static inline vtq::sim::Simulator* sim_ = nullptr;
};

TEST_F(BulkDeletes, CategoriesDeepestFirst) {
    // The seed has seven categories, four levels deep under "Moda", plus a second root, "Casa".
    // One name holds escaped quotes and accents.
    sim_->seed(Json::parse(R"({"categories": [
        {"id": 1, "name": "Moda", "children": [{"id": 2, "name": "Calçados", "children": [
            {"id": 3, "name": "Tênis \"Corrida\"", "children": [{"id": 4, "name": "Infantil"}, {"id": 5, "name": "Adulto"}]}]},
            {"id": 6, "name": "Roupas"}]},
        {"id": 7, "name": "Casa"}]})"));
    TGetCategoriesFull doc;
    EXPECT_EQ(doc.obter(), QStringLiteral("Categorias do AnyMarket: 7 excluídas, 0 recusadas."));
    EXPECT_TRUE(doc.exclusao().completa());
    // Each category is deleted only after its children, and siblings go in listed order. Under 1,
    // child 2 holds 3, which holds 4 and 5, so the order is 4, 5, 3, 2; then 1's other child 6,
    // then 1, then the second root 7.
    EXPECT_EQ(deleted("DelCategories"), (std::vector<std::string>{"4", "5", "3", "2", "6", "1", "7"}));
    EXPECT_TRUE(sim_->state()["categories"].empty());
    EXPECT_EQ(doc.Items().Count(), 2);   // the document stays valid after the pass
}

TEST_F(BulkDeletes, CategoriesBelowTheFourthLevelAreLeftAndReported) {
    // The chain is five levels deep. Id 5, on the fifth level, is never sent. Id 4 is refused
    // because it still holds 5, and each ancestor is refused in turn, so the pass ends with 0
    // deleted and 4 refused.
    sim_->seed(Json::parse(R"({"categories": [{"id": 1, "name": "A", "children": [{"id": 2, "name": "B",
        "children": [{"id": 3, "name": "C", "children": [{"id": 4, "name": "D", "children": [{"id": 5, "name": "E"}]}]}]}]}]})"));
    TGetCategoriesFull doc;
    const QString result = doc.obter();
    EXPECT_EQ(deleted("DelCategories"), (std::vector<std::string>{"4", "3", "2", "1"}));
    EXPECT_TRUE(result.startsWith(QStringLiteral("Categorias do AnyMarket: 0 excluídas, 4 recusadas.\nD (id 4): 422 ")))
        << result.toStdString();
    EXPECT_EQ(doc.exclusao().recusados, 4);
    EXPECT_TRUE(result.contains(QStringLiteral("possui subcategorias"))) << result.toStdString();
    // Nothing was removed, so all five categories stay in the simulator's list.
    EXPECT_EQ(sim_->state()["categories"].size(), 5u);
}

// A tree that cannot be read deletes nothing and says why; an empty one says there was nothing.
TEST_F(BulkDeletes, CategoryListNotRead) {
    // After reset, with nothing seeded, the read yields no categories: the answer is the "nothing
    // to delete" message, and the pass still counts as complete.
    TGetCategoriesFull empty;
    EXPECT_EQ(empty.obter(), QStringLiteral("Nenhuma categoria cadastrada no AnyMarket: nada foi excluído."));
    EXPECT_TRUE(empty.exclusao().completa());

    const QString ilegivel = QStringLiteral(
        "A resposta do AnyMarket não é uma lista de categorias (o conteúdo está "
        "no log da rotina).\nNada foi excluído.");
    // Each case names a fault to arm on the tree read and the text the answer must start with. The
    // two unreadable bodies share one full text.
    struct Caso {
        const char* nome;
        Fault falha;
        QString inicio;   // of the answer
    };
    // A 500 status is echoed after the prefix. A dropped read, three times, has only the prefix. A
    // malformed 200 body and a body that is valid JSON but not a list ("42") both give the
    // unreadable-answer text.
    const Caso casos[] = {
        {"refused", Fault::withStatus(500), QStringLiteral("Lista de categorias não obtida do AnyMarket: 500 ")},
        {"no answer", Fault::drop().times(3), QStringLiteral("Lista de categorias não obtida do AnyMarket: ")},
        {"malformed", Fault::malformed(200), ilegivel},
        {"not a list", Fault::withStatus(200, "42", "application/json"), ilegivel},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Faults are cleared first so that drops left over from one case cannot reach the next.
        sim_->clearFaults();
        sim_->armFault("GetCategoriesFull", c.falha);
        TGetCategoriesFull doc;
        const QString result = doc.obter();
        EXPECT_TRUE(result.startsWith(c.inicio)) << result.toStdString();
        EXPECT_TRUE(result.endsWith(QStringLiteral("\nNada foi excluído."))) << result.toStdString();
        EXPECT_FALSE(doc.exclusao().completa());
    }
    // Only the greatest log message of the process is checked, and it must be the one about a body
    // that is not a JSON list.
    EXPECT_TRUE(routineLog("uGetCategoriesFull.TGetCategoriesFull.obter").contains("não é uma lista JSON"));
    // No delete was sent in any of the four cases.
    EXPECT_TRUE(deleted("DelCategories").empty());
}

// A delete that got no answer is neither deleted nor refused: counted apart, named, and the
// operator told to look.
TEST_F(BulkDeletes, ADeleteWithoutAnAnswerIsCountedApart) {
    sim_->seed(Json::parse(R"({"categories": [{"id": 1, "name": "Moda"}, {"id": 2, "name": "Casa"}]})"));
    // Only the delete of id 2 is dropped, twice; id 1 is deleted normally.
    sim_->armFault("DelCategories", Fault::drop().forId(2).times(2));
    TGetCategoriesFull doc;
    const QString result = doc.obter();
    // The summary uses the singular "excluída" for one and adds a third count, "sem resposta",
    // naming the category that got no answer.
    EXPECT_TRUE(
        result.startsWith(QStringLiteral("Categorias do AnyMarket: 1 excluída, 0 recusadas, 1 sem resposta.\n"
                                         "Casa (id 2): sem resposta do AnyMarket: ")))
        << result.toStdString();
    EXPECT_TRUE(
        result.endsWith(QStringLiteral("\nSem resposta, não se sabe se a categoria foi excluída: confira no "
                                       "AnyMarket.")))
        << result.toStdString();
    EXPECT_EQ(doc.exclusao().excluidos, 1);
    EXPECT_EQ(doc.exclusao().semResposta, 1);
    EXPECT_EQ(doc.exclusao().recusados, 0);
    EXPECT_FALSE(doc.exclusao().completa());
}

TEST_F(BulkDeletes, Brands) {
    // seed() returns the stored state, so the ids the simulator gave the brands are read back from
    // it.
    const Json stored = sim_->seed(Json::parse(R"({"brands": [{"name": "Pão de Açúcar", "partnerId": "1"},
        {"name": "D'Ouro \"Premium\"", "partnerId": "2"}, {"name": "Marca 3", "partnerId": "3"}]})"));
    const std::string second = std::to_string(stored["brands"][1]["id"].get<qint64>());
    // The 404, with a JSON body, is armed for one call only. So only the first delete, "Pão de
    // Açúcar", is refused, and its line reads the status followed by the body's message.
    sim_->armFault("DelBrands", Fault::withStatus(404, R"({"code":"404","message":"Recurso com o id 'x' não encontrado."})",
                                                  "application/json").times(1));
    // the first delete is refused
    TGetBrandsFull doc;
    const QString result = doc.obter();
    // All three deletes were sent, the refused one included.
    EXPECT_EQ(deleted("DelBrands").size(), 3u);
    EXPECT_EQ(result,
              QStringLiteral("Marcas do AnyMarket: 2 excluídas, 1 recusada.\nPão de Açúcar (id %1): 404 Recurso "
                             "com o id 'x' não encontrado.")
                  .arg(stored["brands"][0]["id"].get<qint64>()));
    EXPECT_FALSE(doc.exclusao().completa());
    EXPECT_EQ(sim_->state()["brands"].size(), 1u);

    TGetBrandsFull again;
    // A second pass deletes the one brand left, with the singular summary, and the pass is
    // complete.
    EXPECT_EQ(again.obter(), QStringLiteral("Marcas do AnyMarket: 1 excluída, 0 recusadas."));
    EXPECT_TRUE(again.exclusao().completa());
    EXPECT_TRUE(sim_->state()["brands"].empty());

    TGetBrandsFull none;
    EXPECT_EQ(none.obter(), QStringLiteral("Nenhuma marca cadastrada no AnyMarket: nada foi excluído."));

    // A failed list read sends nothing: the journal holds the 3 deletes of the first pass and the
    // 1 of the second, so 4 in all.
    sim_->armFault("GetBrands", Fault::withStatus(404));
    TGetBrandsFull notFound;
    EXPECT_TRUE(notFound.obter().startsWith(QStringLiteral("Lista de marcas não obtida do AnyMarket: 404")));
    EXPECT_EQ(deleted("DelBrands").size(), 4u);
}

// An answer member that cannot be read is logged, and a brand without a readable id is not
// addressed as id 0.
TEST_F(BulkDeletes, BrandWithAnUnreadableIdIsNotSent) {
    // The answer is given raw: the first brand's id is the text "abc" and cannot be read, so only
    // id 7 is deleted. The unreadable member's path "content[0].id" goes to the routine log.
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
    // The routine is reloaded so it uses the edited URL. The URL is put back before any
    // expectation is checked, so later tests of the shared database see limit=100 again.
    modulos_->reloadConfiguration();
    sim_->seed(Json::parse(R"({"brands": [{"name": "Um"}, {"name": "Dois"}, {"name": "Três"}]})"));
    TGetBrandsFull doc;
    const QString result = doc.obter();
    vtq::test::exec(QStringLiteral("UPDATE VTQTBL_APIURL_ANYMARKET SET URL = REPLACE(URL, 'limit=2', 'limit=100') "
                                   "WHERE URI = 'GetBrands'"));
    modulos_->reloadConfiguration();
    EXPECT_EQ(result, QStringLiteral("Marcas do AnyMarket: 2 excluídas, 0 recusadas.\n1 marca não veio na consulta e "
                                     "não foi excluída."));
    EXPECT_FALSE(doc.exclusao().completa());
    EXPECT_EQ(sim_->state()["brands"].size(), 1u);
}

}  // namespace
