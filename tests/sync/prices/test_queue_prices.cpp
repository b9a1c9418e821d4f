// The prices queue against the database and the simulator: every row goes to its SKU as
// "PutSkus", and per answer the outcome stored in the log row.
#include <QDateTime>

#include "platform/vcl/WallClock.h"
#include "sync/prices/uQueuePrices.h"
#include "sync/support/QueueScenario.h"

namespace {

using vtq::sim::Fault;
using vtq::sim::Json;

// Ids past 32 bits, as the marketplace hands them out.
constexpr qint64 kProduto = 3000000001;
// The seeded product's only SKU. The 404 case in EachAnswer queues the next id, which the
// simulator does not hold, so that call meets an unknown SKU.
constexpr qint64 kSku = 5000000001;
// CarriedColumnsArriveUnchanged reads DTINCLUSAO back from the log row and compares it with this
// value. A queued time that does not exist on the local clock must therefore survive the pass
// unchanged.
const QDateTime kIncluida = vtq::vcl::wallClock(QDate(2026, 3, 29), QTime(2, 30));   // Berlin skips 02:00-03:00

// Each test starts with the price queue and its log empty. Cases that need the marketplace's SKU
// call seedSku themselves.
class Prices : public vtq::test::QueueScenario {
protected:
    static void SetUpTestSuite() {
        // These are the only two tables a price pass reads or writes. Clearing them keeps CODFILA
        // values and log rows from leaking between tests.
        tablesToClear = {"VTQTBL_FILAPRECO_ANYMARKET", "VTQTBL_LOGFILAPRECO_ANYMARKET"};
        QueueScenario::SetUpTestSuite();
    }
    // The SKU starts at price 10. EachAnswer expects 19.99 (from the queued body) only where the
    // hub accepted the row, and 10 everywhere else.
    static void seedSku() {
        sim().seed(Json::parse(R"({"products": [{"id": 3000000001, "title": "Caneca",
            "skus": [{"id": 5000000001, "partnerId": "A", "price": 10}]}]})"));
    }
    // IDANYMARKET is always kProduto, so the path's product part is fixed and only the SKU id
    // varies. DESCRICAO holds quotes, a percent sign, "%s" and "S/N", to catch any text that gets
    // formatted or escaped on its way to the log.
    static void queue(int codfila, const QString& metodo, qint64 sku, const QString& body) {
        insert("VTQTBL_FILAPRECO_ANYMARKET",
               {{"CODFILA", codfila}, {"METODO", metodo}, {"IDANYMARKET", kProduto}, {"IDSKUANYMARKET", sku},
                {"CODPROD", 42}, {"CODAUXILIAR", 7891234567895.0}, {"JSONPOST", body},
                {"DESCRICAO", "Caneca \"Térmica\" 50% S/N %s"}, {"PTABELA", 12.345678}, {"PVENDA", 19.99},
                {"PVENDAANT", 0.5}, {"RETORNOVODAVUZ", "vem da fila"}, {"DTINCLUSAO", kIncluida}});
    }
    // The log row for one CODFILA. An empty map means no row was written, which the tests check
    // before reading any column.
    static QVariantMap logRow(int codfila) {
        return row("SELECT * FROM VTQTBL_LOGFILAPRECO_ANYMARKET WHERE CODFILA = ?", {codfila});
    }
};

// METODO does not choose the call. A DELETE or an unknown verb still goes out as a PUT to PutSkus.
// The pass's own result stays "Ok." whatever the hub answered; each outcome is read from the log
// row.
TEST_F(Prices, EachAnswer) {
    // This body is sent byte for byte, and its "price" is what the SKU holds afterwards in the
    // cases marked priced.
    const QString body = R"({"price":19.99,"sellPrice":17.5})";
    // The JSONRESPONSE stored when the hub's answer gives no code, message or product. A 500 with
    // "{}", a 204 and a dropped call are all stored as this, not as what came back.
    const QString vazio = R"({"code":"","message":"","resources":{"id_product":0}})";
    struct Case {
        const char* name;
        const char* metodo;
        qint64 sku;
        std::optional<Fault> fault;
        const char* retorno;    // RETORNOAPI; "*" any non-empty text
        QString jsonresponse;   // "*" any text
        bool priced;            // the SKU has the new price at the marketplace
    };
    const Case cases[] = {
        {"accepted (200)", "PUT", kSku, {}, "Ok.", "No Content", true},
        {"METODO is not consulted: DELETE is sent as a price", "DELETE", kSku, {}, "Ok.", "No Content", true},
        {"METODO is not consulted: an unknown verb is sent too", "xyz", kSku, {}, "Ok.", "No Content", true},
        {"204 is no acceptance: the outcome says so", "PUT", kSku, Fault::empty(204),
         "Recusado pelo marketplace (status 204 No Content).", vazio, false},
        {"unknown SKU (404): the hub's message", "PUT", 5000000002, {}, "Recurso com o id '5000000002' não encontrado.",
         R"({"code":"404","message":"Recurso com o id '5000000002' não encontrado.","resources":{"id_product":0}})",
         false},
        {"refused 422 naming a product", "PUT", kSku,
         Fault::withStatus(422, R"({"code":"422","message":"Preço inválido","resources":{"id_product":9}})",
                           "application/json"),
         "Preço inválido", R"({"code":"422","message":"Preço inválido","resources":{"id_product":9}})", false},
        {"refusal without a message", "PUT", kSku, Fault::withStatus(500, "{}", "application/json"),
         "Recusado pelo marketplace (status 500 Internal Server Error).", vazio, false},
        {"no answer: the reason is the outcome", "PUT", kSku, Fault::drop().times(3), "*", vazio, false},
        {"an answer that is no document: the status is the outcome", "PUT", kSku,
         Fault::withStatus(502, R"("Bad gateway")", "application/json"), "Recusado pelo marketplace (status 502 Bad Gateway).",
         "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Called again for each case, so every case starts from the fixture's fresh state rather
        // than from the previous case's rows.
        SetUp();
        seedSku();
        // The fault is armed before the row is queued and the pass runs, so the first PutSkus call
        // is the one that meets it.
        if (c.fault) sim().armFault("PutSkus", *c.fault);
        queue(5, c.metodo, c.sku, body);

        // A refused or lost call does not change this result. The refusal is recorded only in
        // RETORNOAPI and JSONRESPONSE.
        EXPECT_EQ(pass<TQueuePrices>(), "Ok.");

        const auto calls = sim().journal();
        // The front of the whole journal must be PutSkus. No other call is made before the price
        // is sent.
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.front().key, "PutSkus");
        EXPECT_EQ(calls.front().method, "PUT");
        EXPECT_EQ(calls.front().path, "/v2/products/3000000001/skus/" + std::to_string(c.sku));
        EXPECT_EQ(calls.front().body, body.toStdString());
        const Json state = sim().state();
        // Only one SKU is seeded, so this checks that SKU. In the 404 case the unknown id is not
        // created, and the seeded SKU keeps 10.
        for (const auto& s : state["skus"])
            EXPECT_EQ(s["price"].get<double>(), c.priced ? 19.99 : 10.0);

        // The row is gone from its queue after every answer, including a dropped call. No case
        // leaves a row for a retry.
        EXPECT_EQ(count("SELECT COUNT(*) FROM VTQTBL_FILAPRECO_ANYMARKET"), 0) << "the row left its queue";
        const QVariantMap log = logRow(5);
        ASSERT_FALSE(log.isEmpty()) << "the row is in its log";
        const QString retorno = log["RETORNOAPI"].toString();
        if (QString(c.retorno) == "*") EXPECT_FALSE(retorno.isEmpty());
        else EXPECT_EQ(retorno, QString::fromUtf8(c.retorno));
        if (c.jsonresponse != "*") {
            EXPECT_EQ(log["JSONRESPONSE"].toString(), c.jsonresponse);
        }
        EXPECT_TRUE(log["DTPROCESSAMENTO"].toDateTime().isValid());
        // The ids come from the queued row, not from the answer. The 422 that names id_product 9
        // still logs kProduto.
        EXPECT_EQ(log["IDANYMARKET"].toLongLong(), kProduto) << "ids stay as queued";
        EXPECT_EQ(log["IDSKUANYMARKET"].toLongLong(), c.sku);
    }
}

// Whatever the row carries reaches its log row as queued: texts with quotes, accents, "%s" and
// "S/N", the prices with their decimals, the barcode and the date it was queued.
TEST_F(Prices, CarriedColumnsArriveUnchanged) {
    seedSku();
    // An apostrophe, accented letters, "%s" and "S/N" in the body. Both the log and the sent call
    // must carry them as given.
    const QString body = QString::fromUtf8(R"({"price":19.99,"title":"Caneca d'Água %s S/N"})");
    queue(7, "PUT", kSku, body);
    EXPECT_EQ(pass<TQueuePrices>(), "Ok.");
    const QVariantMap log = logRow(7);
    ASSERT_FALSE(log.isEmpty());
    EXPECT_EQ(log["JSONPOST"].toString(), body);
    EXPECT_EQ(log["DESCRICAO"].toString(), QString::fromUtf8("Caneca \"Térmica\" 50% S/N %s"));
    EXPECT_DOUBLE_EQ(log["PTABELA"].toDouble(), 12.345678);
    EXPECT_DOUBLE_EQ(log["PVENDA"].toDouble(), 19.99);
    EXPECT_DOUBLE_EQ(log["PVENDAANT"].toDouble(), 0.5);
    // Thirteen digits are held exactly by a double, so an exact equality on the barcode is
    // meaningful here.
    EXPECT_DOUBLE_EQ(log["CODAUXILIAR"].toDouble(), 7891234567895.0);
    EXPECT_EQ(log["CODPROD"].toInt(), 42);
    EXPECT_EQ(log["RETORNOVODAVUZ"].toString(), "vem da fila");
    EXPECT_EQ(log["DTINCLUSAO"].toDateTime(), kIncluida);
    // The body goes to the hub as its UTF-8 bytes, so the accents are not re-encoded on the way.
    EXPECT_EQ(sim().journal("PutSkus").front().body, body.toUtf8().toStdString());
    EXPECT_TRUE(routineLog("TQueuePrices").isEmpty());
}

// Three rows, the second of which cannot be logged (its log row exists already): all three are
// sent in CODFILA order, the second leaves its queue anyway and its whole row is in the routine log.
TEST_F(Prices, ALogRowThatCannotBeWrittenKeepsTheRowInTheRoutineLog) {
    seedSku();
    // Queued in the order 3, 1, 2, so the order of insertion differs from CODFILA order. Each
    // body's price is its own CODFILA, which tells the three calls apart.
    for (int f : {3, 1, 2}) queue(f, "PUT", kSku, QStringLiteral(R"({"price":%1})").arg(f));
    // A log row for CODFILA 2 already exists. Writing the pass's log row for that CODFILA then
    // breaks the log table's key, PK_LOGFILAPRECO.
    insert("VTQTBL_LOGFILAPRECO_ANYMARKET", {{"CODFILA", 2}, {"METODO", "PUT"}});
    EXPECT_EQ(pass<TQueuePrices>(), "Ok.");
    const auto calls = sim().journal("PutSkus");
    ASSERT_EQ(calls.size(), 3u);
    // The first call carries price 1 and the last price 3, so the rows were sent by CODFILA and
    // not in the order they were queued.
    EXPECT_EQ(calls[0].body, R"({"price":1})");
    EXPECT_EQ(calls[2].body, R"({"price":3})");
    EXPECT_EQ(count("SELECT COUNT(*) FROM VTQTBL_FILAPRECO_ANYMARKET"), 0);
    // Three log rows: those written for CODFILA 1 and 3, plus the earlier row for 2, which the
    // pass could not replace.
    EXPECT_EQ(count("SELECT COUNT(*) FROM VTQTBL_LOGFILAPRECO_ANYMARKET"), 3);
    EXPECT_EQ(logRow(2)["RETORNOAPI"].toString(), "") << "the earlier log row stays as it was";
    const QStringList log = routineLog("TQueuePrices");
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].startsWith("TQueuePrices.gerarLog: ")) << log[0].toStdString();
    EXPECT_TRUE(log[0].contains("PK_LOGFILAPRECO")) << log[0].toStdString();
    // The routine-log entry holds the whole row as JSON, so the outcome for CODFILA 2 is kept
    // there instead of in the log table.
    EXPECT_TRUE(log[0].contains(R"("CODFILA":2)")) << log[0].toStdString();
}

// With nothing queued, validar counts 0 and sincronizar still answers "Ok." without calling the
// hub.
TEST_F(Prices, EmptyQueue) {
    TQueuePrices vazio;
    EXPECT_EQ(vazio.validar(), 0);
    EXPECT_EQ(vazio.sincronizar(), "Ok.");
    EXPECT_TRUE(sim().journal().empty());
}

}  // namespace
