// The variations queue against the database and the simulator: per METODO and answers, the type
// and value calls sent, the outcome stored in the log row and the ids written back into PCGRADE or
// PCCOR.
#include <QDateTime>

#include "platform/vcl/WallClock.h"
#include "sync/support/QueueScenario.h"
#include "sync/variations/uQueueVariations.h"
#include "sync/variations/udmVariations.h"

namespace {

using vtq::sim::Fault;
using vtq::sim::Json;

// The queued type and value bodies; each call must carry its body unchanged, and the value's
// quotes, apostrophe, "%s" and slash show that no formatting or escaping touches it on the way
// out.
const QString kType = QString::fromUtf8(R"({"name":"Tamanho","visualVariation":false})");
const QString kValue = QString::fromUtf8(R"({"description":"Pequeno \"P\" d'Água %s S/N","partnerId":"7"})");
const QString kVariacao = QString::fromUtf8("Pequeno \"P\" d'Água %s S/N");
const QDateTime kQueued = vtq::vcl::wallClock(QDate(2026, 3, 29), QTime(2, 30));   // Berlin skips 02:00-03:00

// Markers, not ids: negative so they cannot match a real id; queued and id below turn them into
// the ids of each case.
constexpr qint64 kNew = -1;        // the id the marketplace made in this pass
constexpr qint64 kExisting = -2;   // the id of the type or value seeded at the marketplace

class Variations : public vtq::test::QueueScenario {
protected:
    static void SetUpTestSuite() {
        // Set before the base call; SetUp then empties these four tables before each test and,
        // since the loops call it, before each case.
        tablesToClear = {"VTQTBL_FILAVARIACAO_ANYMARKET", "VTQTBL_LOGFILAVARIACAO_ANYMARKET", "PCGRADE", "PCCOR"};
        QueueScenario::SetUpTestSuite();
    }
    // Grade 7 with ids 70/700 and colour 8 with ids 80/800.
    static void erp() {
        // Baseline ids the cases expect to find unchanged wherever nothing is written back.
        insert(
            "PCGRADE",
            {{"CODGRADE", 7}, {"DESCRICAO", "P"}, {"IDTIPOVARIACAOANYMARKET", 70}, {"IDVALORVARIACAOANYMARKET", 700}});
        insert(
            "PCCOR",
            {{"CODCOR", 8}, {"DESCRICAO", "Azul"}, {"IDTIPOVARIACAOANYMARKET", 80}, {"IDVALORVARIACAOANYMARKET", 800}});
    }
    static std::pair<qint64, qint64> erpIds(const QString& tabela) {
        // Reads the single seeded row of PCCOR or, for any other name, of PCGRADE; missing columns
        // give 0.
        const QVariantMap r = tabela == "PCCOR" ? row("SELECT * FROM PCCOR WHERE CODCOR = 8")
                                                : row("SELECT * FROM PCGRADE WHERE CODGRADE = 7");
        return {r["IDTIPOVARIACAOANYMARKET"].toLongLong(), r["IDVALORVARIACAOANYMARKET"].toLongLong()};
    }
    static void queue(int codfila, const QString& metodo, const QString& tabela, qint64 tipo, qint64 valor,
                      const QString& value = kValue) {
        // CODVARIACAO is chosen on the upper-cased table, so a queued "pccor" still refers to
        // colour 8.
        insert("VTQTBL_FILAVARIACAO_ANYMARKET", {{"CODFILA", codfila},
                                                 {"METODO", metodo},
                                                 {"TABELA", tabela},
                                                 {"CODVARIACAO", tabela.toUpper() == "PCCOR" ? 8 : 7},
                                                 {"IDTIPOVARIACAOANYMARKET", tipo},
                                                 {"IDVALORVARIACAOANYMARKET", valor},
                                                 {"JSONPOSTTYPE", kType},
                                                 {"JSONPOSTVALUE", value},
                                                 {"TIPOVARIACAOANYMARKET", "Tamanho"},
                                                 {"VARIACAO", kVariacao},
                                                 {"DTINCLUSAO", kQueued}});
    }
    static QVariantMap logRow(int codfila) {
        return row("SELECT * FROM VTQTBL_LOGFILAVARIACAO_ANYMARKET WHERE CODFILA = ?", {codfila});
    }
    // A type "Tamanho" with one value at the marketplace; their ids.
    static std::pair<qint64, qint64> seeded() {
        // seed returns the marketplace state with the ids it assigned; the first type and its
        // first value are taken.
        const Json s = sim().seed(Json::parse(
            R"({"variations": [{"name": "Tamanho", "values": [{"description": "Antigo", "partnerId": "1"}]}]})"));
        return {s["variations"][0]["id"].get<qint64>(), s["variations"][0]["values"][0]["id"].get<qint64>()};
    }
};

// A canned answer with a status and a JSON body; with status 200 it serves as an accepted answer
// that lacks the id.
Fault refusal(int status, const char* body) {
    return Fault::withStatus(status, body, "application/json");
}

TEST_F(Variations, EachMethodAndAnswers) {
    struct Case {
        const char* name;
        const char* metodo;
        const char* tabela;
        qint64 tipo, valor;   // queued ids (kExisting: the seeded ones)
        std::optional<Fault> typeFault, valueFault;
        const char* typePath;       // the type call's path ("" none sent)
        const char* valuePath;      // the value call's path ("" none sent); T and V stand for the seeded ids,
                                    // N for the new type's
        const char* retorno;        // RETORNOAPI; "*" any non-empty text
        qint64 logTipo, logValor;   // ids of the log row (kNew, kExisting or a value)
        qint64 erpTipo, erpValor;   // ids of the ERP row after the pass (it starts with 70/700, 80/800)
    };
    // clang-format off
    const Case cases[] = {
        {"POST, both accepted", "POST", "PCGRADE", 0, 0, {}, {}, "/v2/variations", "/v2/variations/N/values", "Ok.",
         kNew, kNew, kNew, kNew},
        {"PUT, both accepted", "PUT", "PCCOR", kExisting, kExisting, {}, {}, "/v2/variations/T",
         "/v2/variations/T/values/V", "Ok.", kExisting, kExisting, kExisting, kExisting},
        {"POST of a type that exists (422 names it): the value goes under it", "POST", "PCGRADE", 0, 0, {}, {},
         "/v2/variations", "/v2/variations/T/values", "Ok.", kExisting, kNew, kExisting, kNew},
        {"POST whose type is refused without an id sends no value and writes nothing", "POST", "PCGRADE", 0, 0,
         refusal(500, R"({"code":"500","message":"Erro interno"})"), {}, "/v2/variations", "", "Erro interno", 0, 0, 70,
         700},
        {"POST whose type call got no answer sends no value", "POST", "PCCOR", 0, 0, Fault::drop().times(3), {},
         "/v2/variations", "", "*", 0, 0, 80, 800},
        {"POST whose type is accepted without an id sends no value and says so", "POST", "PCGRADE", 0, 0,
         refusal(200, R"({"name":"Tamanho"})"), {}, "/v2/variations", "",
         "Aceito pelo marketplace (status 200), mas a resposta não traz o id do tipo de variação.", 0, 0, 70, 700},
        {"POST whose value is refused: the new type's id goes back alone", "POST", "PCGRADE", 0, 0, {},
         refusal(500, R"({"code":"500","message":"Erro interno"})"), "/v2/variations", "/v2/variations/N/values",
         "Erro interno", kNew, 0, kNew, 700},
        {"POST whose value is accepted without an id: the type's id goes back", "POST", "PCCOR", 0, 0, {},
         refusal(200, R"({"description":"P"})"), "/v2/variations", "/v2/variations/N/values",
         "Aceito pelo marketplace (status 200), mas a resposta não traz o id do valor de variação.", kNew, 0, kNew,
         800},
        {"PUT whose type is refused: the value goes under the queued type, only its id goes back", "PUT", "PCGRADE",
         kExisting, kExisting, refusal(500, R"({"code":"500","message":"Erro interno"})"), {}, "/v2/variations/T",
         "/v2/variations/T/values/V", "Tipo de variação: Erro interno | Valor de variação: Ok.", kExisting, kExisting,
         70, kExisting},
        {"PUT answered 204 twice keeps both ids", "PUT", "PCCOR", kExisting, kExisting, Fault::empty(204),
         Fault::empty(204), "/v2/variations/T", "/v2/variations/T/values/V", "Ok.", kExisting, kExisting, 80, 800},
        {"PUT of a value not found (404, no id) keeps the value id", "PUT", "PCGRADE", kExisting, 555, {}, {},
         "/v2/variations/T", "/v2/variations/T/values/555", "*", kExisting, 555, kExisting, 700},
        {"PUT of a value refused naming id_variation_value 42", "PUT", "PCCOR", kExisting, kExisting, {},
         refusal(422, R"({"code":"422","message":"Já existe","resources":{"id_variation_value":42}})"),
         "/v2/variations/T", "/v2/variations/T/values/V", "Já existe", kExisting, 42, kExisting, 42},
        {"DELETE, both answered 204: both gone", "DELETE", "PCCOR", kExisting, kExisting, {}, Fault::empty(204),
         "/v2/variations/T", "/v2/variations/T/values/V", "Ok.", 0, 0, 0, 0},
        {"DELETE whose type is gone: the value, gone with it (404), is asked for under its queued ids", "DELETE",
         "PCGRADE", kExisting, kExisting, {}, {}, "/v2/variations/T", "/v2/variations/T/values/V", "*", 0, 0, 0, 0},
        {"DELETE whose type is refused keeps the type id and says so", "DELETE", "PCCOR", kExisting, kExisting,
         refusal(500, R"({"code":"500","message":"Erro interno"})"), {}, "/v2/variations/T",
         "/v2/variations/T/values/V", "Tipo de variação: Erro interno | Valor de variação: Ok.", kExisting, 0, 80, 0},
        {"a table name in lower case is sent and logged but written back nowhere", "POST", "pccor", 0, 0, {}, {},
         "/v2/variations", "/v2/variations/N/values", "Ok.", kNew, kNew, 80, 800},
        {"lower-case method sends nothing, writes nothing and says why", "put", "PCGRADE", 5, 6, {}, {}, "", "",
         "Não enviado ao marketplace: o METODO \"put\" não é POST, PUT nem DELETE.", 5, 6, 70, 700},
    };
    // clang-format on
    for (const Case& c : cases) {
        // All cases run inside one test, so each is labelled in failures and starts from a fresh
        // simulator and empty tables.
        SCOPED_TRACE(c.name);
        SetUp();
        erp();
        // Seeding happens for PUT and DELETE cases and for the POST case whose type already exists
        // at the marketplace, so that POST meets a type of the same name.
        const bool seed = c.tipo == kExisting || std::string(c.name).find("exists") != std::string::npos;
        qint64 existingType = 0, existingValue = 0;
        if (seed) std::tie(existingType, existingValue) = seeded();
        // kExisting becomes the seeded id; other values go through as given (0, 5, 6, 555).
        const auto queued = [&](qint64 v, qint64 existing) { return v == kExisting ? existing : v; };
        const std::string metodo = c.metodo;
        // Builds the simulator's operation names, e.g. PUT gives "PutVariationsTypes"; a
        // lower-case "put" falls to "Del", but that case arms no answer, so nothing is affected.
        const std::string verbo = metodo == "POST" ? "Post" : metodo == "PUT" ? "Put" : "Del";
        if (c.typeFault) sim().armFault(verbo + "VariationsTypes", *c.typeFault);
        if (c.valueFault) sim().armFault(verbo + "VariationsValues", *c.valueFault);
        queue(5, c.metodo, c.tabela, queued(c.tipo, existingType), queued(c.valor, existingValue));

        // The pass itself reports "Ok." in every case; each row's outcome goes to its log row and
        // is checked below.
        EXPECT_EQ(pass<TQueueVariations>(), "Ok.");

        // The marketplace's ids after the pass.
        qint64 newType = 0, newValue = 0;
        const Json state = sim().state();
        for (const auto& t : state["variations"]) {
            // A case makes at most one type and one value, so any id other than the seeded one is
            // the new one; each stays 0 when nothing was made.
            if (t["id"].get<qint64>() != existingType) newType = t["id"].get<qint64>();
            for (const auto& v : t["values"])
                if (v["id"].get<qint64>() != existingValue) newValue = v["id"].get<qint64>();
        }
        // Swaps the letter after the first "/T", "/V" or "/N" for its id, e.g.
        // "/v2/variations/T/values/V" with ids 3 and 4 becomes "/v2/variations/3/values/4".
        const auto path = [&](std::string p) {
            for (const auto& [mark, id] : std::initializer_list<std::pair<char, qint64>>{
                     {'T', existingType}, {'V', existingValue}, {'N', newType}})
                if (const auto at = p.find(std::string("/") + mark); at != std::string::npos)
                    p.replace(at + 1, 1, std::to_string(id));
            return p;
        };
        const auto calls = sim().journal();
        std::vector<std::string> sent, expected;
        for (const auto& call : calls) sent.push_back(call.path);
        if (*c.typePath) expected.push_back(path(c.typePath));
        if (*c.valuePath) expected.push_back(path(c.valuePath));
        // An empty expected path adds nothing, so the calls sent must be exactly the listed ones,
        // in order.
        EXPECT_EQ(sent, expected);
        // Bodies are compared only when both calls went out for POST or PUT: the type call first,
        // the value call second.
        if (calls.size() == 2 && std::string(c.metodo) != "DELETE") {
            EXPECT_EQ(calls[0].body, kType.toStdString());
            EXPECT_EQ(calls[1].body, kValue.toStdString());
        }

        // The queue row is removed in every case, including refused and unsent ones.
        EXPECT_EQ(count("SELECT COUNT(*) FROM VTQTBL_FILAVARIACAO_ANYMARKET"), 0) << "the row left its queue";
        const QVariantMap log = logRow(5);
        ASSERT_FALSE(log.isEmpty()) << "the row is in its log";
        const QString retorno = log["RETORNOAPI"].toString();
        expectOutcome(retorno, c.retorno);
        // kNew becomes the id made in this pass, kExisting the seeded one, and anything else is a
        // literal (0, 42, 555, 70, 800).
        const auto id = [&](qint64 v, qint64 existing, qint64 made) {
            return v == kNew ? made : v == kExisting ? existing : v;
        };
        EXPECT_EQ(log["IDTIPOVARIACAOANYMARKET"].toLongLong(), id(c.logTipo, existingType, newType));
        EXPECT_EQ(log["IDVALORVARIACAOANYMARKET"].toLongLong(), id(c.logValor, existingValue, newValue));
        // Upper-cased so the lower-case "pccor" case checks PCCOR, where it expects 80/800
        // unchanged.
        const QString tabela = QString(c.tabela).toUpper();
        EXPECT_EQ(erpIds(tabela),
                  std::pair(id(c.erpTipo, existingType, newType), id(c.erpValor, existingValue, newValue)));
        const bool cor = tabela == "PCCOR";
        // The table the row did not name must still hold its baseline ids.
        EXPECT_EQ(erpIds(cor ? "PCGRADE" : "PCCOR"), cor ? std::pair(70LL, 700LL) : std::pair(80LL, 800LL))
            << "the other ERP table untouched";

        // Each answer in its own column.
        if (*c.typePath && std::string(c.metodo) != "DELETE" && !c.typeFault && !seed) {
            EXPECT_TRUE(log["JSONRESPONSETYPE"].toString().contains(R"("visualVariation")"));
        }
        // The value's answer is expected only after full success of a POST or PUT whose value call
        // had no armed answer.
        if (retorno == "Ok." && std::string(c.metodo) != "DELETE" && !c.valueFault) {
            EXPECT_TRUE(log["JSONRESPONSEVALUE"].toString().contains(R"("description")"));
        }
        EXPECT_EQ(log["JSONPOSTVALUE"].toString(), kValue);
        EXPECT_EQ(log["VARIACAO"].toString(), kVariacao);
        EXPECT_EQ(log["TABELA"].toString(), c.tabela);
        // The queue's inclusion time must reach the log row unchanged.
        EXPECT_EQ(log["DTINCLUSAO"].toDateTime(), kQueued);
        EXPECT_TRUE(log["DTPROCESSAMENTO"].toDateTime().isValid());
    }
}

// An answer that cannot be read is logged under its own process name; after the type's the value
// call still goes out, a refused call's unreadable answer still leaves a visible outcome, and no
// id of the ERP row is lost.
TEST_F(Variations, UnreadableAnswersAreLoggedUnderTheirNames) {
    struct Case {
        const char* name;
        std::optional<Fault> typeFault, valueFault;
        const char* process;
        const char* retorno;   // "*" any non-empty text
    };
    // clang-format off
    const Case cases[] = {
        {"type answer 200", refusal(200, R"("texto")"), {}, "salvar.retorno.sinc.tipo.variacao.200", "Ok."},
        {"type answer refused", refusal(500, "42"), {}, "salvar.retorno.sinc.tipo.variacao.outros",
         "Tipo de variação: Recusado pelo marketplace (status 500 Internal Server Error). | Valor de variação: Ok."},
        {"value answer 200", {}, refusal(200, R"("texto")"), "salvar.retorno.sinc.valor.variacao.200", "Ok."},
        {"value answer refused", {}, refusal(500, "42"), "salvar.retorno.sinc.valor.variacao.outros", "*"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        erp();
        // PCGRADE is pointed at the seeded ids, so the PUT targets them and the final check can
        // show that neither id was lost.
        const auto [t, v] = seeded();
        vtq::test::exec("UPDATE PCGRADE SET IDTIPOVARIACAOANYMARKET = ?, IDVALORVARIACAOANYMARKET = ?", {t, v});
        if (c.typeFault) sim().armFault("PutVariationsTypes", *c.typeFault);
        if (c.valueFault) sim().armFault("PutVariationsValues", *c.valueFault);
        queue(5, "PUT", "PCGRADE", t, v);

        EXPECT_EQ(pass<TQueueVariations>(), "Ok.");

        // In all four cases the value call goes out exactly once, even after an unreadable type
        // answer.
        EXPECT_EQ(sim().journal("PutVariationsValues").size(), 1u) << "the value call went out";
        const QStringList log = routineLog("TQueueVariations.");
        // Exactly one routine-log entry under the queue's prefix: the one for the unreadable
        // answer.
        ASSERT_EQ(log.size(), 1) << log.join("\n").toStdString();
        // The process is "TQueueVariations.sincronizar." followed by the case's name for the
        // answer that could not be read.
        EXPECT_TRUE(log[0].startsWith(QStringLiteral("TQueueVariations.sincronizar.") + c.process + ": "))
            << log[0].toStdString();
        expectOutcome(logRow(5)["RETORNOAPI"].toString(), c.retorno);
        // Both ids of the ERP row are still the seeded ones.
        EXPECT_EQ(erpIds("PCGRADE"), std::pair(t, v));
    }
}

// Two rows of one pass each leave their own queue row and update their own ERP row; the templates
// keep their placeholders from pass to pass; a row whose log row exists already leaves its queue
// and is in the routine log under the queue's fixed name.
TEST_F(Variations, RowsOfOnePassAndALogRowThatCannotBeWritten) {
    erp();
    queue(1, "POST", "PCGRADE", 0, 0);
    // Same type body as the first row, so both rows end under one marketplace type; only the value
    // body differs, with partnerId "8".
    queue(2, "POST", "PCCOR", 0, 0, R"({"description":"Azul","partnerId":"8"})");
    EXPECT_EQ(pass<TQueueVariations>(), "Ok.");
    // The second row's type call is refused as a duplicate naming the first's type.
    const Json state = sim().state();
    // One type only: the second row's type call did not make another.
    ASSERT_EQ(state["variations"].size(), 1u);
    const qint64 type = state["variations"][0]["id"].get<qint64>();
    std::map<std::string, qint64> values;
    // Values are matched to rows by partnerId: "7" for the grade, "8" for the colour.
    for (const auto& v : state["variations"][0]["values"])
        values[v["partnerId"].get<std::string>()] = v["id"].get<qint64>();
    // Both ERP rows get the shared type id and each its own value id.
    EXPECT_EQ(erpIds("PCGRADE"), std::pair(type, values["7"]));
    EXPECT_EQ(erpIds("PCCOR"), std::pair(type, values["8"]));
    EXPECT_EQ(count("SELECT COUNT(*) FROM VTQTBL_LOGFILAVARIACAO_ANYMARKET"), 2);
    // After a pass over two rows the stored SQL still has its %s marks, so the second row's values
    // were not put into text the first row had already filled.
    EXPECT_EQ(dmVariations->qryVariacaoGradeUpdateId.designSql(),
              "UPDATE PCGRADE SET IDTIPOVARIACAOANYMARKET = NVL (%s, IDTIPOVARIACAOANYMARKET), "
              "IDVALORVARIACAOANYMARKET = NVL (%s, IDVALORVARIACAOANYMARKET) WHERE CODGRADE = %s");
    EXPECT_EQ(dmVariations->remocao.designSql(), "DELETE FROM VTQTBL_FILAVARIACAO_ANYMARKET WHERE CODFILA = %s");

    queue(3, "PUT", "PCGRADE", type, values["7"]);
    // A log row with CODFILA 3 already exists, so writing the pass's log row breaks the log
    // table's key.
    insert("VTQTBL_LOGFILAVARIACAO_ANYMARKET", {{"CODFILA", 3}, {"METODO", "PUT"}});
    EXPECT_EQ(pass<TQueueVariations>(), "Ok.");
    // The queue row still leaves its queue when its log row cannot be written.
    EXPECT_EQ(count("SELECT COUNT(*) FROM VTQTBL_FILAVARIACAO_ANYMARKET"), 0);
    const QStringList log = routineLog("TQueueVariations.");
    ASSERT_EQ(log.size(), 1);
    // The failure is logged under the fixed "sincronizar.gerarLog" process, and its message
    // carries the key's name and the row as JSON with CODFILA 3.
    EXPECT_TRUE(log[0].startsWith("TQueueVariations.sincronizar.gerarLog: ")) << log[0].toStdString();
    EXPECT_TRUE(log[0].contains("PK_LOGFILAVARIACAO")) << log[0].toStdString();
    EXPECT_TRUE(log[0].contains(R"("CODFILA":3)")) << log[0].toStdString();
}

}   // namespace
