// The stocks queue against the database and the simulator: the body its template gives, per
// answer the outcome stored in the log row, the log row replacing an earlier one of the same queue
// row, and templates that cannot be filled with the two values.
#include <QDateTime>

#include "platform/vcl/WallClock.h"
#include "sync/stocks/uQueueStocks.h"
#include "sync/support/QueueScenario.h"

namespace {

using vtq::sim::Fault;
using vtq::sim::Json;

const QDateTime kIncluida = vtq::vcl::wallClock(QDate(2026, 3, 29), QTime(2, 30));   // Berlin skips 02:00-03:00
// Two %s directives in order: the first takes the SKU id and the second the queued quantity text
// as it is. For example, 4711 and "7.5" give {"id":4711,"quantity":7.5}.
const QString kModelo = R"({"id":%s,"quantity":%s})";

class Stocks : public vtq::test::QueueScenario {
protected:
    // tablesToClear is filled before the base suite setup runs, so the base sees this suite's
    // queue and log tables.
    static void SetUpTestSuite() {
        tablesToClear = {"VTQTBL_FILAESTOQUE_ANYMARKET", "VTQTBL_LOGFILAESTOQUE_ANYMARKET"};
        QueueScenario::SetUpTestSuite();
    }
    // Both SKUs start at amount 2. This is the stock every refused or unanswered case expects to
    // find afterwards. 5000000001 does not fit in 32 bits.
    static void seedSkus() {
        sim().seed(Json::parse(R"({"products": [{"id": 1, "title": "Caneca",
            "skus": [{"id": 4711, "partnerId": "A", "amount": 2}, {"id": 5000000001, "partnerId": "B", "amount": 2}]}]})"));
    }
    // Returns -1 when the simulator holds no SKU with that id. Since every expected amount is 0 or
    // more, a missing SKU fails the comparison instead of passing silently.
    static double amount(qint64 sku) {
        const Json state = sim().state();
        for (const auto& s : state["skus"])
            if (s["id"].get<qint64>() == sku) return s["amount"].get<double>();
        return -1;
    }
    // CODPRODANYMARKET is 900 + codfila, so queue row 6 names product 906 and row 2 names 902 in
    // the expected routine-log lines. JSONPOST carries a %s, quotes and accents to show that the
    // log copies it untouched. "da fila" is the JSONRESPONSE that stays when nothing is sent.
    static void queue(int codfila, qint64 sku, const QString& quantidade, const QString& modelo,
                      const QString& metodo = "PUT") {
        insert("VTQTBL_FILAESTOQUE_ANYMARKET",
               {{"CODFILA", codfila}, {"METODO", metodo}, {"IDANYMARKET", 1}, {"IDSKUANYMARKET", sku},
                {"CODPRODANYMARKET", 900 + codfila}, {"CODPROD", 42}, {"QTDISPONIVEL", quantidade},
                {"QTDISPONIVELANT", 2.5}, {"QTRESERV", 1.25}, {"JSONPOSTAVOID", modelo},
                {"JSONPOST", R"({"não":"enviado %s S/N"})"}, {"JSONRESPONSE", "da fila"},
                {"DESCRICAO", "Caneca \"Térmica\" d'Água"}, {"DTINCLUSAO", kIncluida}});
    }
    // Gives an empty map when CODFILA has no log row, which the tests check with isEmpty.
    static QVariantMap logRow(int codfila) {
        return row("SELECT * FROM VTQTBL_LOGFILAESTOQUE_ANYMARKET WHERE CODFILA = ?", {codfila});
    }
};

TEST_F(Stocks, EachAnswer) {
    struct Case {
        const char* name;
        const char* metodo;
        qint64 sku;
        const char* quantidade;
        // No fault means the simulator answers PutStocks normally, so 4711 and 5000000001 are
        // accepted and 999 gets its 422.
        std::optional<Fault> fault;
        const char* body;        // sent
        const char* retorno;     // RETORNOAPI; "*" any non-empty text
        const char* resposta;    // JSONRESPONSE
        double amount;           // the SKU's stock at the marketplace afterwards
    };
    // Each case expects pass() to return "Ok.", so the outcome of the answer shows only in the log
    // row. In each refused or unanswered case the stock stays at the seeded 2.
    const Case cases[] = {
        {"accepted (204)", "PUT", 4711, "12", {}, R"({"id":4711,"quantity":12})", "Ok.", "No Content", 12},
        {"ids past 32 bits as plain digits", "PUT", 5000000001, "7.5", {}, R"({"id":5000000001,"quantity":7.5})", "Ok.",
         "No Content", 7.5},
        {"METODO is not consulted", "DELETE", 4711, "0", {}, R"({"id":4711,"quantity":0})", "Ok.", "No Content", 0},
        {"200 is no acceptance: the answer's message", "PUT", 4711, "12",
         Fault::withStatus(200, R"({"code":"200","message":"Estoque recebido"})", "application/json"),
         R"({"id":4711,"quantity":12})", "Estoque recebido", R"({"code":"200","message":"Estoque recebido"})", 2},
        {"200 without a message still says what came", "PUT", 4711, "12", Fault::empty(200), R"({"id":4711,"quantity":12})",
         "Recusado pelo marketplace (status 200 OK).", R"({"code":"","message":""})", 2},
        {"unknown SKU (422): the hub's message", "PUT", 999, "12", {}, R"({"id":999,"quantity":12})",
         "SKU com o id '999' não encontrado.", R"({"code":"422","message":"SKU com o id '999' não encontrado."})", 2},
        {"no answer: the reason is the outcome", "PUT", 4711, "12", Fault::drop().times(3), R"({"id":4711,"quantity":12})",
         "*", R"({"code":"","message":""})", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs again for each case, so a case starts from the state SetUp gives and not from
        // the rows and journal left by the previous case.
        SetUp();
        seedSkus();
        // The fault is armed before the pass, so the PutStocks requests of this case meet it.
        if (c.fault) sim().armFault("PutStocks", *c.fault);
        queue(5, c.sku, c.quantidade, kModelo, c.metodo);

        EXPECT_EQ(pass<TQueueStocks>(), "Ok.");

        const auto calls = sim().journal();
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.front().key, "PutStocks");
        EXPECT_EQ(calls.front().method, "PUT");
        EXPECT_EQ(calls.front().path, "/v2/stocks");
        EXPECT_EQ(calls.front().body, c.body);
        // SKU 999 does not exist in the simulator, so amount(999) would be -1. The unknown-SKU
        // case checks that 4711 kept its 2 instead.
        EXPECT_EQ(amount(c.sku == 999 ? 4711 : c.sku), c.amount);

        // The queue row is removed whatever the answer was.
        EXPECT_EQ(count("SELECT COUNT(*) FROM VTQTBL_FILAESTOQUE_ANYMARKET"), 0) << "the row left its queue";
        const QVariantMap log = logRow(5);
        ASSERT_FALSE(log.isEmpty()) << "the row is in its log";
        const QString retorno = log["RETORNOAPI"].toString();
        // "*" is used for the dropped connection, whose reason text is not fixed; it only has to
        // be non-empty.
        if (QString(c.retorno) == "*") EXPECT_FALSE(retorno.isEmpty());
        else EXPECT_EQ(retorno, QString::fromUtf8(c.retorno));
        EXPECT_EQ(log["JSONRESPONSE"].toString(), QString::fromUtf8(c.resposta));
        EXPECT_TRUE(log["DTPROCESSAMENTO"].toDateTime().isValid());
        EXPECT_EQ(log["IDSKUANYMARKET"].toLongLong(), c.sku);
        // A failed answer does not reach the routine log. On failure the whole routine log is
        // printed to show what did reach it.
        EXPECT_TRUE(routineLog("TQueueStocks").isEmpty()) << routineLog().join("\n").toStdString();
    }
}

// The template is filled literally: each %s takes its value as it is, a '%' that starts no
// directive is an ordinary character, and a template that asks for more than the two values or
// for another directive sends nothing and says why, in the log row and in the routine log.
TEST_F(Stocks, TemplateFilledLiterally) {
    struct Case {
        const char* name;
        QString modelo;
        const char* quantidade;
        const char* body;       // sent; "" nothing
        const char* retorno;    // RETORNOAPI
    };
    // The second case shows that a value is inserted verbatim: quantity "%s%d" ends up in the body
    // as is. The third shows that with one %s the quantity 12 is dropped and the template's own 1
    // remains.
    const Case cases[] = {
        {"a '%' of the text stays", R"({"id":%s,"quantity":%s,"obs":"100% S/N"})", "3", R"({"id":4711,"quantity":3,"obs":"100% S/N"})",
         "Ok."},
        {"a value is never read as a pattern", R"([{"id":%s,"quantity":%s}])", "%s%d", R"([{"id":4711,"quantity":%s%d}])",
         "*"},
        {"one placeholder: the second value is left out", R"({"id":%s,"quantity":1})", "12", R"({"id":4711,"quantity":1})",
         "Ok."},
        {"a third %s", R"({"id":%s,"quantity":%s,"cost":%s})", "12", "",
         "JSONPOSTAVOID não enviado: o modelo pede mais valores (%s) que os 2 informados."},
        {"a %d directive", R"({"id":%d,"quantity":%s})", "12", "",
         "JSONPOSTAVOID não enviado: o modelo tem o marcador \"%d\", que não é %s."},
        {"an indexed directive", R"({"id":%0:s,"quantity":%1:s})", "12", "",
         "JSONPOSTAVOID não enviado: o modelo tem o marcador \"%0:s\", que não é %s."},
        {"a width", R"({"id":%s,"quantity":%5s})", "12", "",
         "JSONPOSTAVOID não enviado: o modelo tem o marcador \"%5s\", que não é %s."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        seedSkus();
        // Queue row 6 gives product 906, the number in the expected salvar(906) line.
        queue(6, 4711, c.quantidade, c.modelo);

        EXPECT_EQ(pass<TQueueStocks>(), "Ok.");

        // The journal is filtered by key, so it holds only PutStocks requests.
        const auto calls = sim().journal("PutStocks");
        const QVariantMap log = logRow(6);
        ASSERT_FALSE(log.isEmpty()) << "the row is in its log";
        EXPECT_EQ(count("SELECT COUNT(*) FROM VTQTBL_FILAESTOQUE_ANYMARKET"), 0);
        const QString retorno = log["RETORNOAPI"].toString();
        if (QString(c.retorno) == "*") EXPECT_FALSE(retorno.isEmpty());
        else EXPECT_EQ(retorno, QString::fromUtf8(c.retorno));
        // The log keeps the template as it was queued, not the filled body.
        EXPECT_EQ(log["JSONPOSTAVOID"].toString(), c.modelo) << "the template is logged as queued";
        // An empty expected body marks the templates that must be refused before any request is
        // made.
        if (*c.body) {
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0].body, c.body);
        } else {
            EXPECT_TRUE(calls.empty()) << "nothing was sent";
            // When nothing is sent, JSONRESPONSE keeps the queue's "da fila". The refusal text
            // goes to both RETORNOAPI and the routine log.
            EXPECT_EQ(log["JSONRESPONSE"].toString(), "da fila");
            EXPECT_TRUE(log["DTPROCESSAMENTO"].toDateTime().isValid());
            EXPECT_EQ(routineLog("TQueueStocks"),
                      QStringList{"TQueueStocks.salvar(906): " + QString::fromUtf8(c.retorno)});
        }
    }
}

// A queue row logged before (same CODFILA) is logged anew: the earlier log row gives way, no
// primary-key failure arises. Three rows are removed, sent and logged; what they carry arrives
// in the log unchanged.
TEST_F(Stocks, ThreeRowsAndAnEarlierLogRow) {
    seedSkus();
    // Rows are queued as 3, 1, 2. The first body carries 10 (row 1) and the third carries 30 (row
    // 3), so rows are sent in CODFILA order and not in insertion order. The stock ends at 30.
    for (int f : {3, 1, 2}) queue(f, 4711, QString::number(f * 10), kModelo);
    // This earlier log row for CODFILA 2 must give way. Afterwards the log holds 3 rows, not 4,
    // and row 2 reads "Ok." instead of "Erro antigo".
    insert("VTQTBL_LOGFILAESTOQUE_ANYMARKET", {{"CODFILA", 2}, {"METODO", "PUT"}, {"RETORNOAPI", "Erro antigo"}});

    EXPECT_EQ(pass<TQueueStocks>(), "Ok.");

    const auto calls = sim().journal("PutStocks");
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].body, R"({"id":4711,"quantity":10})");
    EXPECT_EQ(calls[2].body, R"({"id":4711,"quantity":30})");
    EXPECT_EQ(amount(4711), 30);
    EXPECT_EQ(count("SELECT COUNT(*) FROM VTQTBL_FILAESTOQUE_ANYMARKET"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM VTQTBL_LOGFILAESTOQUE_ANYMARKET"), 3);
    const QVariantMap log = logRow(2);
    EXPECT_EQ(log["RETORNOAPI"].toString(), "Ok.");
    // QTDISPONIVEL comes back as the queued text "20" (2 × 10).
    EXPECT_EQ(log["QTDISPONIVEL"].toString(), "20");
    EXPECT_DOUBLE_EQ(log["QTDISPONIVELANT"].toDouble(), 2.5);
    EXPECT_DOUBLE_EQ(log["QTRESERV"].toDouble(), 1.25);
    // 900 + 2, from queue().
    EXPECT_EQ(log["CODPRODANYMARKET"].toLongLong(), 902);
    EXPECT_EQ(log["JSONPOST"].toString(), QString::fromUtf8(R"({"não":"enviado %s S/N"})"));
    EXPECT_EQ(log["DESCRICAO"].toString(), QString::fromUtf8("Caneca \"Térmica\" d'Água"));
    EXPECT_EQ(log["DTINCLUSAO"].toDateTime(), kIncluida);
    EXPECT_TRUE(routineLog("TQueueStocks").isEmpty()) << routineLog().join("\n").toStdString();
}

// Failures inside a row step are logged under the step's name with the row's CODPRODANYMARKET.
TEST_F(Stocks, RowFailuresNameTheProduct) {
    seedSkus();
    // An answer that is no document.
    sim().armFault("PutStocks", Fault::withStatus(500, R"("falhou")", "application/json"));
    // Row 1 meets the 500 answer whose body is a JSON string and not an object. Its RETORNOAPI
    // therefore falls back to the status line.
    queue(1, 4711, "1", kModelo);
    // A log row the log table refuses.
    vtq::test::exec("ALTER TABLE VTQTBL_LOGFILAESTOQUE_ANYMARKET ADD CONSTRAINT CK_TESTE CHECK (CODFILA <> 2)");
    // Row 2 is sent, but the check constraint makes its log insert fail. That failure reaches the
    // routine log as gerarLog(902) together with the whole row.
    queue(2, 4711, "2", kModelo);
    EXPECT_EQ(pass<TQueueStocks>(), "Ok.");
    // The constraint is dropped before any assertion, so a failing check cannot leave it on the
    // table for later tests.
    vtq::test::exec("ALTER TABLE VTQTBL_LOGFILAESTOQUE_ANYMARKET DROP CONSTRAINT CK_TESTE");

    EXPECT_EQ(logRow(1)["RETORNOAPI"].toString(), "Recusado pelo marketplace (status 500 Internal Server Error).");
    // Row 2 has no log row, yet the next check shows it still left the queue.
    EXPECT_TRUE(logRow(2).isEmpty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM VTQTBL_FILAESTOQUE_ANYMARKET"), 0);
    const QStringList log = routineLog("TQueueStocks");
    ASSERT_EQ(log.size(), 2) << log.join("\n").toStdString();
    // The expected order puts the gerarLog failure for 902 before the salvar failure for 901.
    EXPECT_TRUE(log[0].startsWith("TQueueStocks.gerarLog(902): ")) << log[0].toStdString();
    EXPECT_TRUE(log[0].contains(R"("CODFILA":2)")) << "the whole row is kept";
    EXPECT_TRUE(log[1].startsWith("TQueueStocks.salvar(901): ")) << log[1].toStdString();
}

// No row read: no request and an empty result.
TEST_F(Stocks, EmptyQueue) {
    // No pass is run here, so validar reads no rows (0), sincronizar returns an empty string, and
    // the simulator records no request.
    TQueueStocks vazio;
    EXPECT_EQ(vazio.validar(), 0);
    EXPECT_EQ(vazio.sincronizar(), "");
    EXPECT_TRUE(sim().journal().empty());
}

}  // namespace
