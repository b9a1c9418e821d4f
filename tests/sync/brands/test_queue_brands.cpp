// The brands queue against the database and the simulator: per METODO and answer, what was sent,
// the outcome stored in the log row and what was written back into PCMARCA.
#include <QDateTime>

#include "platform/vcl/WallClock.h"
#include "sync/brands/uQueueBrands.h"
#include "sync/support/QueueScenario.h"

namespace {

using vtq::sim::Fault;
using vtq::sim::Json;

// Texts that must reach the log as they were queued.
const QString kBody = QString::fromUtf8(R"({"name":"Açúcar \"União\" %s S/N","reducedName":"Açúcar","partnerId":"3"})");
// The quotes, apostrophe and %s check that the name reaches PCMARCA and the log without
// substitution or escaping.
const QString kMarca = QString::fromUtf8("Açúcar \"União\" d'Água %s S/N");
const QDateTime kQueued = vtq::vcl::wallClock(QDate(2026, 3, 29), QTime(2, 30));   // Berlin skips 02:00-03:00

// tablesToClear is set before handing over to QueueScenario::SetUpTestSuite, so the base works on
// these three tables.
class Brands : public vtq::test::QueueScenario {
protected:
    static void SetUpTestSuite() {
        tablesToClear = {"VTQTBL_FILAMARCA_ANYMARKET", "VTQTBL_LOGFILAMARCA_ANYMARKET", "PCMARCA"};
        QueueScenario::SetUpTestSuite();
    }
    static void erp(int codmarca, qint64 id) {
        insert("PCMARCA", {{"CODMARCA", codmarca}, {"MARCA", kMarca}, {"IDANYMARKET", id}});
    }
    static qint64 erpId(int codmarca) {
        return vtq::test::scalar("SELECT IDANYMARKET FROM PCMARCA WHERE CODMARCA = ?", {codmarca}).toLongLong();
    }
    // METODO is stored exactly as given, so a lower-case value reaches the routine unchanged.
    static void queue(int codfila, const QString& metodo, int codmarca, qint64 id, const QString& body = kBody) {
        insert("VTQTBL_FILAMARCA_ANYMARKET", {{"CODFILA", codfila},
                                              {"METODO", metodo},
                                              {"CODMARCA", codmarca},
                                              {"IDANYMARKET", id},
                                              {"JSONPOST", body},
                                              {"MARCA", kMarca},
                                              {"OPERACAO", "ALTERACAO"},
                                              {"TABELA", "PCMARCA"},
                                              {"DTINCLUSAO", kQueued}});
    }
    static QVariantMap logRow(int codfila) {
        return row("SELECT * FROM VTQTBL_LOGFILAMARCA_ANYMARKET WHERE CODFILA = ?", {codfila});
    }
    // A brand of the simulator's account; its id.
    static qint64 seeded() {
        // seed answers with the seeded state. The first brand's id is the marketplace id that PUT
        // and DELETE cases target.
        const Json s = sim().seed(Json::parse(R"({"brands": [{"name": "Antiga", "partnerId": "99"}]})"));
        return s["brands"][0]["id"].get<qint64>();
    }
};

TEST_F(Brands, EachMethodAndAnswer) {
    // Builds a JSON answer with the given status that the simulator returns in place of its own.
    const auto refusal = [](int status, const char* body) {
        return Fault::withStatus(status, body, "application/json");
    };
    struct Case {
        const char* name;
        const char* metodo;
        qint64 queued;   // IDANYMARKET of the queue row; -2: a brand that exists at the marketplace
        std::optional<Fault> fault;
        const char* key;        // the call sent ("" none)
        const char* path;       // its path ("" not checked)
        const char* retorno;    // RETORNOAPI; "*" any non-empty text
        const char* response;   // a part of JSONRESPONSE ("" empty)
        qint64 logId;           // IDANYMARKET of the log row; -1: the marketplace's new id, -2: the existing one
        qint64 erp;             // PCMARCA.IDANYMARKET after the pass (it starts with 77); -1, -2 as above
    };
    // clang-format off
    const Case cases[] = {
        {"POST accepted", "POST", 0, {}, "PostBrands", "/v2/brands", "Ok.", R"("reducedName":"Açúcar")", -1, -1},
        {"PUT accepted", "PUT", -2, {}, "PutBrands", "", "Ok.", R"("partnerId":"3")", -2, -2},
        {"DELETE answered 204 clears the id", "DELETE", -2, {}, "DelBrands", "", "Ok.", "", 0, 0},
        {"DELETE answered 200 without a body clears the id", "DELETE", -2, Fault::empty(200), "DelBrands", "", "Ok.",
         R"("id":0)", 0, 0},
        {"DELETE of a brand already gone (404) clears the id", "DELETE", 555, {}, "DelBrands", "/v2/brands/555", "*",
         R"("id_brand":0)", 0, 0},
        {"PUT refused 500 keeps the queued id and leaves PCMARCA alone", "PUT", -2,
         refusal(500, R"({"code":"500","message":"Erro interno"})"), "PutBrands", "", "Erro interno",
         R"("message":"Erro interno")", -2, 77},
        {"PUT of a brand not found (404, no id) writes no 0", "PUT", 555, {}, "PutBrands", "/v2/brands/555", "*",
         R"("id_brand":0)", 555, 77},
        {"PUT answered 404 naming id_brand 321", "PUT", 555,
         refusal(404, R"({"code":"404","message":"Marca movida","resources":{"id_brand":321}})"), "PutBrands", "",
         "Marca movida", R"("id_brand":321)", 321, 321},
        {"POST refused 422 naming an id: only a 404's id is taken", "POST", 0,
         refusal(422, R"({"code":"422","message":"Já existe","resources":{"id_brand":9}})"), "PostBrands", "",
         "Já existe", R"("id_brand":9)", 0, 77},
        {"no answer: the reason is the outcome", "POST", 0, Fault::drop().times(3), "PostBrands", "", "*",
         R"("message":"")", 0, 77},
        {"refusal without a message", "PUT", -2, refusal(422, ""), "PutBrands", "",
         "Recusado pelo marketplace (status 422 Unprocessable Entity).", R"("id_brand":0)", -2, 77},
        {"POST accepted without an id says so and writes nothing", "POST", 0, refusal(200, R"({"name":"Sem id"})"),
         "PostBrands", "", "Aceito pelo marketplace (status 200), mas a resposta não traz o id da marca.",
         R"("id":0)", 0, 77},
        {"POST accepted with an unreadable answer says so", "POST", 0, refusal(200, R"("texto")"), "PostBrands", "",
         "Aceito pelo marketplace (status 200), mas a resposta não traz o id da marca.", "", 0, 77},
        {"POST answered 204 says so", "POST", 0, Fault::empty(204), "PostBrands", "",
         "Aceito pelo marketplace (status 204), mas a resposta não traz o id da marca.", "", 0, 77},
        {"PUT answered 204 keeps the id", "PUT", -2, Fault::empty(204), "PutBrands", "", "Ok.", "", -2, 77},
        {"PUT accepted with an unreadable answer keeps the id", "PUT", 555, refusal(200, "42"), "PutBrands",
         "/v2/brands/555", "Ok.", "", 555, 77},
        {"lower-case method sends nothing, writes nothing and says why", "put", 555, {}, "", "",
         "Não enviado ao marketplace: o METODO \"put\" não é POST, PUT nem DELETE.", "", 555, 77},
    };
    // clang-format on
    for (const Case& c : cases) {
        // All cases share one TEST_F, so SetUp runs again for each case to start from cleared
        // tables and a fresh simulator state.
        SCOPED_TRACE(c.name);
        SetUp();
        erp(3, 77);
        erp(4, 88);
        // Only cases marked -2 seed a brand, and the queue row then carries its id. Other cases
        // queue their literal id: 0 for a POST, 555 for a brand the simulator does not have.
        const qint64 existing = c.queued == -2 ? seeded() : 0;
        const qint64 queued = c.queued == -2 ? existing : c.queued;
        // The fault is armed on the call key before the pass, so the first matching request gets
        // it.
        if (c.fault) sim().armFault(c.key, *c.fault);
        queue(5, c.metodo, 3, queued);

        // The pass reports "Ok." even for refusals and missing answers. The per-row outcome is
        // checked in the log row below.
        EXPECT_EQ(pass<TQueueBrands>(), "Ok.");

        const auto calls = sim().journal();
        if (*c.key) {
            ASSERT_FALSE(calls.empty());
            EXPECT_EQ(calls.front().key, c.key);
            // Without an explicit path, POST goes to the collection and PUT or DELETE to the
            // queued id. For example, a PUT of seeded id N expects "/v2/brands/N".
            const std::string path = *c.path                           ? c.path
                                     : std::string(c.metodo) == "POST" ? "/v2/brands"
                                                                       : "/v2/brands/" + std::to_string(queued);
            EXPECT_EQ(calls.front().path, path);
            // DELETE sends no body. POST and PUT send JSONPOST byte for byte.
            EXPECT_EQ(calls.front().body, std::string(c.metodo) == "DELETE" ? "" : kBody.toStdString());
        } else {
            EXPECT_TRUE(calls.empty());
        }
        EXPECT_EQ(count("SELECT COUNT(*) FROM VTQTBL_FILAMARCA_ANYMARKET"), 0) << "the row left its queue";
        const QVariantMap log = logRow(5);
        ASSERT_FALSE(log.isEmpty()) << "the row is in its log";
        const QString retorno = log["RETORNOAPI"].toString();
        // expectOutcome accepts any non-empty text when the case says "*".
        expectOutcome(retorno, c.retorno);
        const QString response = log["JSONRESPONSE"].toString();
        if (*c.response) {
            EXPECT_TRUE(response.contains(QString::fromUtf8(c.response))) << response.toStdString();
        } else {
            EXPECT_TRUE(response.isEmpty()) << response.toStdString();
        }

        // The new id is the last brand in the simulator state other than the seeded one. It stays
        // 0 when no brand was created, as in every refused POST.
        qint64 novo = 0;
        const Json state = sim().state();
        for (const auto& b : state["brands"])
            if (b["id"].get<qint64>() != existing) novo = b["id"].get<qint64>();
        // Turns the case's -1 and -2 markers into the ids found in this run. Any other value is
        // compared as written.
        const auto expect = [&](qint64 v) { return v == -1 ? novo : v == -2 ? existing : v; };
        EXPECT_EQ(log["IDANYMARKET"].toLongLong(), expect(c.logId));
        EXPECT_EQ(erpId(3), expect(c.erp));
        // Only CODMARCA 3 was queued, so brand 4 must keep its 88.
        EXPECT_EQ(erpId(4), 88) << "another brand untouched";

        // The log row copies the queue row's texts and DTINCLUSAO unchanged, whatever the answer
        // was.
        EXPECT_EQ(log["JSONPOST"].toString(), kBody);
        EXPECT_EQ(log["MARCA"].toString(), kMarca);
        EXPECT_EQ(log["OPERACAO"].toString(), "ALTERACAO");
        EXPECT_EQ(log["DTINCLUSAO"].toDateTime(), kQueued);
        EXPECT_TRUE(log["DTPROCESSAMENTO"].toDateTime().isValid());
    }
}

// Rows of one pass each leave their own queue row and update their own brand; one whose log row
// exists already leaves its queue anyway and its whole row is in the routine log.
TEST_F(Brands, RowsOfOnePassAndALogRowThatCannotBeWritten) {
    // Brand 6 starts with a non-zero id, so its write-back shows up as a change from 66.
    erp(3, 0);
    erp(4, 0);
    erp(6, 66);
    queue(1, "POST", 3, 0, R"({"name":"Um","partnerId":"3"})");
    queue(2, "POST", 6, 0, R"({"name":"Dois","partnerId":"6"})");
    queue(3, "POST", 4, 0, R"({"name":"Três","partnerId":"4"})");
    // A log row with CODFILA 2 already exists, so writing row 2's log hits the primary key,
    // PK_LOGFILAMARCA.
    insert("VTQTBL_LOGFILAMARCA_ANYMARKET", {{"CODFILA", 2}, {"METODO", "POST"}});

    EXPECT_EQ(pass<TQueueBrands>(), "Ok.");

    const auto calls = sim().journal("PostBrands");
    ASSERT_EQ(calls.size(), 3u);
    // Calls go out in CODFILA order, so the third carries row 3's body.
    EXPECT_EQ(calls[2].body, R"({"name":"Três","partnerId":"4"})");
    EXPECT_EQ(count("SELECT COUNT(*) FROM VTQTBL_FILAMARCA_ANYMARKET"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM VTQTBL_LOGFILAMARCA_ANYMARKET"), 3);
    const Json state = sim().state();
    std::map<std::string, qint64> ids;
    // Maps partnerId to marketplace id, matching each created brand to its PCMARCA row.
    for (const auto& b : state["brands"]) ids[b["partnerId"].get<std::string>()] = b["id"].get<qint64>();
    EXPECT_EQ(erpId(3), ids["3"]);
    EXPECT_EQ(erpId(4), ids["4"]);
    EXPECT_EQ(erpId(6), ids["6"]) << "written back even though its log row failed";
    // Log row 3 belongs to CODMARCA 4, so it holds the id of brand 4.
    EXPECT_EQ(logRow(3)["IDANYMARKET"].toLongLong(), ids["4"]);
    // Exactly one routine-log entry comes from this queue. It names gerarLog, the violated
    // constraint and the row, with CODFILA 2.
    const QStringList log = routineLog("TQueueBrands.");
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].startsWith("TQueueBrands.gerarLog: ")) << log[0].toStdString();
    EXPECT_TRUE(log[0].contains("PK_LOGFILAMARCA")) << log[0].toStdString();
    EXPECT_TRUE(log[0].contains(R"("CODFILA":2)")) << log[0].toStdString();

    // The next pass finds nothing and sends nothing.
    EXPECT_EQ(pass<TQueueBrands>(), "-");
    // The second pass finds an empty queue, so the journal still holds only the first pass's three
    // calls.
    EXPECT_EQ(sim().journal().size(), 3u);
}

}   // namespace
