// The order import against the database and the simulator: per order status and answer, the
// result and what reaches the import tables, the feed record and the ERP's import procedure; the
// rows' contents; the import as one transaction; the feed record's update.

#include <QDateTime>
#include <QTimeZone>

#include "core/udmPlataforma.h"
#include "platform/vcl/WallClock.h"
#include "sync/orders/uGetOrderId.h"
#include "sync/orders/uGetOrderIdInvoiced.h"
#include "sync/orders/uGetOrderIdPagto.h"
#include "sync/orders/uQueueOrdersFeed.h"
#include "sync/support/QueueScenario.h"

namespace {

using vtq::sim::Fault;
using vtq::sim::Json;

// An order as the hub answers it: two lines (the second without a shipping entry), one payment.
const char* const kOrder = R"json({
  "accountName": "Loja Demo",
  "marketPlaceId": "2000012345678",
  "marketPlaceNumber": "MLB-2000012345678",
  "marketPlace": "MERCADO_LIVRE",
  "marketPlaceStatus": "paid",
  "createdAt": "2026-12-10T14:03:22-03:00",
  "transmissionStatus": "OK",
  "status": "PAID_WAITING_SHIP",
  "deliveryStatus": "PACKING",
  "discount": 10.5, "freight": 25.9, "interestValue": 1.25, "gross": 330.4, "total": 347.05,
  "shipping": {"address": "Rua {A} 100%, 100 - Apto 4", "city": "São Paulo", "comment": "Apto 4",
               "countryNameNormalized": "Brasil", "neighborhood": "Vila Mariana", "number": "100",
               "state": "SP", "street": "Rua {A} 100%", "zipCode": "04101-300"},
  "billingAddress": {"city": "Campinas", "comment": "Sala 2", "neighborhood": "Centro", "number": "55",
                     "reference": "esquina", "state": "SP", "street": "Av. Brasil", "zipCode": "13010-000"},
  "anymarketAddress": {"address": "Rua A, 100", "city": "Sao Paulo", "neighborhood": "Vila Mariana",
                       "number": "100", "state": "SP", "street": "Rua A", "zipCode": "04101300"},
  "buyer": {"cellPhone": "11987654321", "documentNumberNormalized": "12345678909", "documentType": "CPF",
            "email": "ze@example.invalid", "name": "Zé \"Maré\" D'Ávila %s S/N", "phone": "1133334444"},
  "payments": [{"cardOperator": "VISA", "installments": 3, "method": "credit_card",
                "paymentMethodNormalized": "CREDIT_CARD", "status": "approved", "value": 347.05}],
  "items": [
    {"amount": 3, "discount": 9.6, "gross": 100, "total": 300, "unit": 100,
     "sku": {"title": "Cafeteira Elétrica 110V", "partnerId": "10452", "ean": "7891234567895"},
     "shippings": [{"id": 9001, "shippingtype": "Expressa"}]},
    {"amount": 1, "discount": 0, "gross": 0.125, "total": 0.125, "unit": 0.125,
     "sku": {"title": "Filtro", "partnerId": "10453", "ean": "7891234567896"}}
  ],
  "metadata": {"needInvoiceXML": true}
})json";

// An order as the hub's own order classes shape it: every member, nulls where the hub allows
// them, money as its serialiser writes decimals ("@..." strings stand for those numbers), an
// invoice object on an order not yet invoiced, a delivery state, metadata as texts.
const char* const kRealOrder = R"json({
  "id": 0, "idAccount": 50123, "marketPlaceId": "2000098765432", "marketPlaceNumber": "MLB-2000098765432",
  "partnerId": null, "partnerNumber": null, "marketPlace": "MERCADO_LIVRE", "marketPlaceStatus": "paid",
  "marketPlaceUrl": null, "observation": null, "accountName": "Loja Demo", "shippingId": null,
  "fulfillment": false, "metadata": {"needInvoiceXML": "true", "B2WshippingType": null},
  "discount": "@0.00", "freight": "@19.80", "interestValue": null, "total": "@1.796E+2",
  "gross": "@159.80", "productGross": "@159.80", "productNet": "@159.80",
  "createdAt": "2024-01-15T23:30:00-03:00", "paymentDate": "2024-01-15T23:31:02.120-03:00", "cancelDate": null,
  "status": "PAID_WAITING_SHIP", "deliveryStatus": "PACKING", "transmissionStatus": null,
  "invoice": {"accessKey": null, "series": null, "number": null, "date": null},
  "buyer": {"id": 88001, "name": "Zé D'Ávila", "email": "ze@example.invalid", "document": "123.456.789-09",
            "documentType": "CPF", "documentNumberNormalized": "12345678909", "phone": null, "cellPhone": "11987654321"},
  "shipping": {"street": "Rua Augusta", "number": "1500", "comment": null, "neighborhood": "Consolação",
               "city": "São Paulo", "state": "SP", "stateNameNormalized": "São Paulo", "country": "BR",
               "countryNameNormalized": "Brasil", "zipCode": "01304-001", "reference": null,
               "receiverName": "Zé D'Ávila", "address": "Rua Augusta, 1500", "promisedShippingTime": null},
  "billingAddress": {"street": "Rua Augusta", "number": "1500", "comment": null, "neighborhood": "Consolação",
                     "city": "São Paulo", "state": "SP", "stateNameNormalized": "São Paulo", "country": "BR",
                     "zipCode": "01304-001", "reference": null, "shipmentUserName": null},
  "anymarketAddress": {"street": "Rua Augusta", "number": "1500", "comment": null, "neighborhood": "Consolacao",
                       "city": "Sao Paulo", "state": "SP", "country": "BR", "zipCode": "01304001",
                       "reference": null, "receiverName": null, "address": "Rua Augusta, 1500"},
  "items": [{"amount": "@2.000", "unit": "@79.90", "gross": "@159.80", "total": "@159.80", "discount": "@0.00",
             "orderItemId": 7700000001,
             "sku": {"id": 600001, "partnerId": "10452", "externalId": null, "title": "Cafeteira Elétrica 110V"},
             "shippings": [{"id": 9001, "shippingtype": "Expressa", "shippingCarrierNormalized": null,
                            "shippingCarrierTypeNormalized": null}]}],
  "payments": [{"value": "@1.796E+2", "installments": 1, "method": "pix", "paymentMethodNormalized": "PIX",
                "cardOperator": null, "status": "approved", "dueDate": null}]
})json";

// The answer's text: each "@<number>" string becomes the number as written.
std::string withRawNumbers(const Json& pOrder) {
    // Dumps the order, then unquotes each string that begins with @, from left to right. For
    // example, {"total":"@1.796E+2"} becomes {"total":1.796E+2}, and "@null" becomes a JSON null.
    // The values travel through dump as strings, so the answer's text keeps their spelling, such
    // as 2.000 or 1.796E+2.
    std::string t = pOrder.dump();
    // Each pass searches from the start for the first quote followed by @ that is still left. The
    // loop ends when no such string remains.
    for (std::size_t at; (at = t.find("\"@")) != std::string::npos;) {
        const std::size_t end = t.find('"', at + 2);
        // Replaces everything from the opening quote through the closing one (end + 1 - at
        // characters) with the text between the @ and the closing quote.
        t.replace(at, end + 1 - at, t.substr(at + 2, end - at - 2));
    }
    return t;
}

// Above 2^53: the number survives only as a 64-bit integer.
constexpr qint64 kId = 9007199254740993LL;

// The fixture works over QueueScenario. It seeds the simulator with orders, writes feed records,
// and reads the import tables, the feed table and the ERP call table back through count and row.
class OrderImport : public vtq::test::QueueScenario {
protected:
    // The table list is assigned before QueueScenario::SetUpTestSuite runs.
    // definirEsperaIntegracao is then called with 0 once for the whole suite.
    static void SetUpTestSuite() {
        tablesToClear = {"VTQTBL_FILAPEDIDOC_ANYMARKET", "VTQTBL_FILAPEDIDOI_ANYMARKET", "VTQTBL_FILAPEDIDOP_ANYMARKET",
                         "VTQTBL_FEEDORDERS_ANYMARKET", "VTQTBL_LOGIMPPED_ANYMARKET", "dudezudivar.chamadas",
                         "PCPEDC", "PCPEDCFV", "PCPEDIFV", "PCCLIENT", "PCPRODUT"};
        QueueScenario::SetUpTestSuite();
        uGetOrderId::definirEsperaIntegracao(0);
    }
    void SetUp() override {
        QueueScenario::SetUp();
        // These are the partnerIds of kOrder's two lines. Without them the ERP import rejects the
        // order, as the re-import test shows with product 999.
        insert("PCPRODUT", {{"CODPROD", 10452}, {"DESCRICAO", "Cafeteira"}});
        insert("PCPRODUT", {{"CODPROD", 10453}, {"DESCRICAO", "Filtro"}});
    }

    // The order of kOrder under `id`, changed by a merge patch.
    static Json order(qint64 id, const Json& patch = nullptr) {
        Json o = Json::parse(kOrder);
        // A null patch leaves kOrder as it is. Under merge-patch rules, a member patched to null
        // is removed, which is how cases make a member absent. An array in a patch replaces the
        // whole array.
        if (!patch.is_null()) o.merge_patch(patch);
        // The id is set after the patch, so no patch can change it.
        o["id"] = id;
        return o;
    }
    // Each seed holds one order. The re-import test seeds twice, and the second sincronizar
    // imports the second shape.
    static void seed(const Json& o) { sim().seed(Json{{"feed", false}, {"orders", Json::array({o})}}); }
    // An order line of `amount` at `gross` (its unit price and total too).
    static Json line(double amount, double gross, const std::string& partnerId = "10452") {
        // unit, gross and total all take gross, so the expected PTABELA is gross / amount. For
        // example, line(2, 10) gives 5.00.
        return {{"amount", amount},
                {"gross", gross},
                {"unit", gross},
                {"total", gross},
                {"sku", {{"partnerId", partnerId}}}};
    }
    // A record as the feed leaves it once the order is imported (pProcessado "N": while it imports it).
    static void feedRecord(qint64 id, const char* pProcessado = nullptr) {
        // STATUS starts at Novo, which later checks use to tell a record nothing changed. TOKEN
        // t0k must survive atualizar.
        insert("VTQTBL_FEEDORDERS_ANYMARKET", {{"NUMPEDRCA", id}, {"TOKEN", "t0k"}, {"STATUS", "Novo"},
                                                {"PROCESSADO", pProcessado ? QVariant(pProcessado) : QVariant()}});
    }
    static int rows(const char* table, qint64 id) {
        // The table name is formatted into the text and the id is bound, so any table keyed by
        // NUMPEDRCA can be counted.
        return count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE NUMPEDRCA = ?").arg(table), {id});
    }
    static int importRows(qint64 id) {
        // With kOrder as seeded, this is 1 header + 2 lines + 1 payment = 4.
        return rows("VTQTBL_FILAPEDIDOC_ANYMARKET", id) + rows("VTQTBL_FILAPEDIDOI_ANYMARKET", id) +
               rows("VTQTBL_FILAPEDIDOP_ANYMARKET", id);
    }
    static int calls(qint64 id) { return rows("dudezudivar.chamadas", id); }
    // What the import stores for a createdAt: its moment on the local clock; a time without zone as written.
    static QDateTime localClock(const char* createdAt) {
        // parseIsoDateTime fills d from the text, and toWallClock maps it to the local clock. The
        // expectation therefore follows the machine's zone.
        QDateTime d;
        vtq::vcl::parseIsoDateTime(QString::fromLatin1(createdAt), d);
        return vtq::vcl::toWallClock(d);
    }
    // A column against its expectation; QVariant() stands for NULL.
    static void expectColumn(const QVariant& actual, const QVariant& expected) {
        // An invalid QVariant means the column must be NULL. On failure, the actual text goes into
        // the message, so a non-null value shows.
        if (expected.isValid()) {
            EXPECT_EQ(actual, expected);
        } else {
            EXPECT_TRUE(actual.isNull()) << actual.toString().toStdString();
        }
    }
};

// Each case seeds or withholds the order and may arm a fault on GetOrdersID. It then checks the
// result text, the GET on /v2/orders/<id>, the rows in the three import tables and the ERP call
// table, and the feed record's STATUS.
TEST_F(OrderImport, StatusAndAnswerDecideWhatIsWritten) {
    // The id as decimal text, for the request path.
    const QString n = QString::number(kId);
    struct Case {
        const char* name;
        std::optional<Json> patch;     // the seeded order; none: the hub does not know it
        std::optional<Fault> fault;
        QString result;                // "" with `prefix`: a failure text that starts so
        const char* prefix;
        bool imported;
        const char* feedStatus;
    };
    // A full order whose id is kId + 1. It is returned for kId, so the answer's id must be checked
    // against the one asked for.
    const Json other = order(kId + 1);
    // Only CANCELED changes the feed record's STATUS. INVOICED and CONCLUDED are reported but
    // write nothing. PENDING, an empty status and lowercase canceled are all imported, so the
    // status match is exact. A 200 answer must still name the same order and carry lines and a
    // buyer.
    const Case cases[] = {
        {"cancelled marks the feed record", Json{{"status", "CANCELED"}}, {}, "Cancelado", "", false, "CANCELED"},
        {"invoiced", Json{{"status", "INVOICED"}}, {}, "Faturado", "", false, "Novo"},
        {"concluded", Json{{"status", "CONCLUDED"}}, {}, "Concluido", "", false, "Novo"},
        {"pending is imported", Json{{"status", "PENDING"}}, {}, "Ok", "", true, "Novo"},
        {"empty status is imported", Json{{"status", ""}}, {}, "Ok", "", true, "Novo"},
        {"status compared case-sensitively", Json{{"status", "canceled"}}, {}, "Ok", "", true, "Novo"},
        {"unknown to the hub", std::nullopt, {}, "Erro 404", "", false, "Novo"},
        {"refused 500", Json::object(), Fault::withStatus(500), "",
         "Pedido 9007199254740993 não obtido do marketplace: 500", false, "Novo"},
        {"no answer", Json::object(), Fault::drop().times(3), "",
         "Pedido 9007199254740993 não obtido do marketplace: ", false, "Novo"},
        {"answer that cannot be read", Json::object(), Fault::malformed(), "",
         "Pedido 9007199254740993 não importado: ", false, "Novo"},
        {"answer about another order", Json::object(), Fault::withStatus(200, other.dump(), "application/json"),
         "Pedido 9007199254740993 recusado: a resposta do marketplace é do pedido 9007199254740994.", "", false,
         "Novo"},
        {"a bare answer is no order", Json::object(),
         Fault::withStatus(200, Json{{"id", kId}}.dump(), "application/json"),
         "Pedido 9007199254740993 recusado: a resposta do marketplace não traz itens nem comprador.", "", false,
         "Novo"},
        {"an answer without lines",
         Json{{"items", Json::array()}},
         {},
         "Pedido 9007199254740993 recusado: a resposta do marketplace não traz itens.",
         "",
         false,
         "Novo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rerun for each case, so the products and the fixture's starting state are set afresh
        // before the next seed.
        SetUp();
        // Without a patch nothing is seeded, so the simulator has no such order and answers Erro
        // 404.
        if (c.patch) seed(order(kId, *c.patch));
        if (c.fault) sim().armFault("GetOrdersID", *c.fault);
        feedRecord(kId);

        TGetOrderId doc;
        const QString result = doc.sincronizar(kId);

        // For failures with variable detail, the result must start with the prefix and add
        // something after it. The routine log must also hold an entry.
        if (c.result.isEmpty()) {
            EXPECT_TRUE(result.startsWith(QString::fromUtf8(c.prefix))) << result.toStdString();
            EXPECT_GT(result.size(), qsizetype(strlen(c.prefix)));
            EXPECT_FALSE(routineLog("TGetOrderId.sincronizar").isEmpty());
        } else {
            EXPECT_EQ(result, c.result);
        }
        const auto sent = sim().journal("GetOrdersID");
        // Even the dropped case journals the request, so sent[0] is the first attempt.
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent[0].method, "GET");
        EXPECT_EQ(sent[0].path, "/v2/orders/" + n.toStdString());
        // Imported cases write kOrder's one header, two lines and one payment, and make one ERP
        // call. All other cases write none.
        EXPECT_EQ(rows("VTQTBL_FILAPEDIDOC_ANYMARKET", kId), c.imported ? 1 : 0);
        EXPECT_EQ(rows("VTQTBL_FILAPEDIDOI_ANYMARKET", kId), c.imported ? 2 : 0);
        EXPECT_EQ(rows("VTQTBL_FILAPEDIDOP_ANYMARKET", kId), c.imported ? 1 : 0);
        EXPECT_EQ(calls(kId), c.imported ? 1 : 0);
        EXPECT_EQ(row("SELECT STATUS FROM VTQTBL_FEEDORDERS_ANYMARKET WHERE NUMPEDRCA = ?", {kId})["STATUS"].toString(),
                  c.feedStatus);
    }
}

// Seeds kOrder with two extra payments, imports it, and checks column by column what the header,
// the lines, the payments and the ERP call row carry.
TEST_F(OrderImport, RowsCarryTheOrderAsTheHubGaveIt) {
    // Three payments; two lines, the second without a shipping entry.
    Json o = order(kId);
    // A copy of the first payment with only cardOperator changed, so payment rows 2 and 3 differ
    // from row 1 only in CODBANDEIRACARTAO.
    Json pay = o["payments"][0];
    for (int i = 2; i <= 3; ++i) {
        pay["cardOperator"] = "CARTAO " + std::to_string(i);
        o["payments"].push_back(pay);
    }
    seed(o);
    feedRecord(kId);

    TGetOrderId doc;
    ASSERT_EQ(doc.sincronizar(kId), "Ok");

    // kOrder's createdAt, mapped the way the import maps it. It is the expected DTABERTURAPEDPALM
    // for the header and every line.
    const QDateTime criado = localClock("2026-12-10T14:03:22-03:00");
    const QVariantMap h = row("SELECT * FROM VTQTBL_FILAPEDIDOC_ANYMARKET WHERE NUMPEDRCA = ?", {kId});
    // Texts with quotes, %s, braces and % must arrive unchanged. VLATEND takes the order's gross
    // of 330.4 and VLTOTAL its total. ENDERCOB and PONTOREFER come from billingAddress, ENDERCOM
    // and CEPCOM from anymarketAddress, and ENDERENT and CEPENT from shipping.
    const std::pair<const char*, QVariant> header[] = {
        {"NUMPEDRCA", kId}, {"ORIGEMPEDIDO", "Loja Demo"}, {"DTABERTURAPEDPALM", criado},
        {"VLDESCONTO", 10.5}, {"VLFRETE", 25.9}, {"VLATEND", 330.4}, {"VLTOTAL", 347.05},
        {"MARKETPLACEID", "2000012345678"}, {"NUMPEDCLI", "MLB-2000012345678"}, {"STATUSPEDIDO", "paid"},
        {"CODSTATUSPEDIDO", "PAID_WAITING_SHIP"}, {"STATUSTRANSMISSAO", "OK"}, {"ENVIARXML", "S"},
        {"CLIENTE", QString::fromUtf8("Zé \"Maré\" D'Ávila %s S/N")}, {"CGC", "12345678909"}, {"TIPODOCUMENTO", "CPF"},
        {"ENDERENT", "Rua {A} 100%"}, {"ENDERENTFULL", "Rua {A} 100%, 100 - Apto 4"},
        {"MUNICENT", QString::fromUtf8("São Paulo")}, {"CEPENT", "04101-300"}, {"PAISENT", "Brasil"},
        {"ENDERCOB", "Av. Brasil"}, {"PONTOREFER", "esquina"}, {"ENDERCOM", "Rua A"}, {"CEPCOM", "04101300"},
        // The last line with a shipping entry gives it; the document's own delivery status is not written.
        {"TIPOFRETE", "Expressa"},
        // The ERP import took it (it reads only headers flagged 'N').
        {"INTEGRADO", "S"}, {"DTFECHAMENTOPEDPALM", QVariant()}};
    for (const auto& [column, value] : header) {
        SCOPED_TRACE(column);
        expectColumn(h.value(column), value);
    }

    struct Item { int numseq; const char* codprod; const char* descricao; double qt, ptabela, vlitem; QVariant tipoenvio; };
    const Item items[] = {{1, "10452", "Cafeteira Elétrica 110V", 3, 33.33, 300, "Expressa"},
                          {2, "10453", "Filtro", 1, 0.12, 0.125, QVariant()}};
    for (const Item& e : items) {
        SCOPED_TRACE(e.numseq);
        const QVariantMap r = row("SELECT * FROM VTQTBL_FILAPEDIDOI_ANYMARKET WHERE NUMPEDRCA = ? AND NUMSEQ = ?",
                                  {kId, e.numseq});
        ASSERT_FALSE(r.isEmpty());
        EXPECT_EQ(r["CODPROD"].toString(), e.codprod);
        EXPECT_EQ(r["DESCRICAO"].toString(), QString::fromUtf8(e.descricao));
        EXPECT_EQ(r["QT"].toDouble(), e.qt);
        EXPECT_EQ(r["PTABELA"].toDouble(), e.ptabela);
        EXPECT_EQ(r["VLITEM"].toDouble(), e.vlitem);
        expectColumn(r["TIPOENVIO"], e.tipoenvio);
        EXPECT_EQ(r["CGCCLI"].toString(), "12345678909");
        // Every line also carries the buyer's tax number and the header's opening time.
        EXPECT_EQ(r["DTABERTURAPEDPALM"].toDateTime(), criado);
    }
    EXPECT_EQ(rows("VTQTBL_FILAPEDIDOI_ANYMARKET", kId), 2);
    EXPECT_EQ(routineLog("TGetOrderId.sincronizar"),
              QStringList{"TGetOrderId.sincronizar: Pedido 9007199254740993: item(ns) 2 sem entrega informada; TIPOENVIO "
                          "fica vazio."});

    // Payments keep the answer's order in NUMSEQ 1 to 3. Each has the installments, method, status
    // and value copied from the first.
    for (int i = 1; i <= 3; ++i) {
        const QVariantMap p = row("SELECT * FROM VTQTBL_FILAPEDIDOP_ANYMARKET WHERE NUMPEDRCA = ? AND NUMSEQ = ?", {kId, i});
        EXPECT_EQ(p["CODBANDEIRACARTAO"].toString(), i == 1 ? "VISA" : "CARTAO " + QString::number(i));
        EXPECT_EQ(p["NUMPARCELAS"].toInt(), 3);
        EXPECT_EQ(p["METODO"].toString(), "credit_card");
        EXPECT_EQ(p["TIPOPAGAMENTO"].toString(), "CREDIT_CARD");
        EXPECT_EQ(p["STATUSPAGAMENTO"].toString(), "approved");
        EXPECT_EQ(p["VLPAGO"].toDouble(), 347.05);
    }
    EXPECT_EQ(rows("VTQTBL_FILAPEDIDOP_ANYMARKET", kId), 3);

    // The import block, with the configured branch and representative and the order number bound.
    const QVariantMap call = row("SELECT C.*, pg_catalog.date(C.DATAINICIAL) = CURRENT_DATE AS HOJE, "
                                 "C.DATAINICIAL = C.DATAFINAL AS IGUAIS FROM dudezudivar.chamadas C");
    EXPECT_EQ(call["TIPOLEITURA"].toInt(), 1);
    EXPECT_EQ(call["CODFILIAL"].toString(), dmPlataforma->codfilialpadrao);
    EXPECT_EQ(call["CODUSUR"].toLongLong(), dmPlataforma->codusurpadrao);
    EXPECT_EQ(call["NUMPEDRCA"].toLongLong(), kId);
    EXPECT_TRUE(call["TIPOREG"].isNull());
    EXPECT_TRUE(call["HOJE"].toBool());
    EXPECT_TRUE(call["IGUAIS"].toBool());
    // RESULTADO pairs the order number with IMPORTADO, and PCPEDC then holds the order on the ERP
    // side.
    EXPECT_EQ(call["RESULTADO"].toString(), "9007199254740993:IMPORTADO");
    EXPECT_EQ(rows("PCPEDC", kId), 1);
}

// All lines come from one order. Line i's PTABELA is read at NUMSEQ i + 1 and must equal gross /
// amount, rounded to cents on the decimal quotient with halves going to the even cent.
TEST_F(OrderImport, UnitTablePriceIsRoundedToTheEvenCent) {
    // On the decimal values as written, halves to the even cent; the double nearest a decimal half
    // may lie either side of it.
    struct Line { double gross, amount, ptabela; };
    // Worked through: 10.05 / 2 = 5.025 is a decimal half and 2 is even, so the result is 5.02,
    // though the double quotient lies above the half. 2.675 / 1 is a half after the odd 7, so it
    // becomes 2.68, though its double lies below. 0.03 / 0.5 = 0.06.
    const Line lines[] = {
        {100, 3, 33.33},                       // 33.333...
        {0.125, 1, 0.12},                      // exactly halfway: down to the even cent
        {0.375, 1, 0.38},                      // exactly halfway: up to the even cent
        {2.5, 2, 1.25},    {1.005, 1, 1.0},    // halfway: down to the even cent (the double is below it, too)
        {0.135, 1, 0.14},                      // halfway: up to the even cent (the double is above it, too)
        {-7, 2, -3.5},     {10.05, 2, 5.02},   // 5.025: the double of 10.05 divided by 2 is above the half
        {2.675, 1, 2.68},                      // the double of 2.675 is below the half
        {1.005, 3, 0.34},                      // 0.335: the double quotient is below the half
        {0.1, 3, 0.03},    {1234567.89, 1, 1234567.89},
        {0.03, 0.5, 0.06},   // a fractional quantity
    };
    Json items = Json::array();
    for (const Line& l : lines)
        items.push_back({{"amount", l.amount},
                         {"gross", l.gross},
                         {"unit", l.gross},
                         {"total", l.gross},
                         {"sku", {{"partnerId", "10452"}}}});
    // No feed record is written here, and sincronizar still imports and returns Ok.
    seed(order(kId, {{"items", items}}));

    TGetOrderId doc;
    ASSERT_EQ(doc.sincronizar(kId), "Ok");
    for (std::size_t i = 0; i < std::size(lines); ++i) {
        SCOPED_TRACE(i);
        const QVariantMap r = row("SELECT PTABELA FROM VTQTBL_FILAPEDIDOI_ANYMARKET WHERE NUMPEDRCA = ? AND NUMSEQ = ?",
                                  {kId, int(i + 1)});
        EXPECT_EQ(r["PTABELA"].toDouble(), lines[i].ptabela);
    }
}

// From the cases: a non-empty B2WshippingType gives S only when it is exactly b2wentregadirect,
// whatever needInvoiceXML says. When it is absent, needInvoiceXML true gives S. Empty metadata
// gives N.
TEST_F(OrderImport, EnviarXmlFromTheInvoiceFlagAndTheShippingType) {
    struct Case { Json metadata; const char* enviar; };
    const Case cases[] = {
        {{{"needInvoiceXML", true}, {"B2WshippingType", "b2wentregadirect"}}, "S"},
        {{{"needInvoiceXML", true}, {"B2WshippingType", "B2W_ENTREGA"}}, "N"},
        {{{"needInvoiceXML", false}, {"B2WshippingType", "b2wentregadirect"}}, "S"},
        {{{"needInvoiceXML", false}, {"B2WshippingType", ""}}, "N"},
        {{{"needInvoiceXML", true}}, "S"},
        {Json::object(), "N"},
        {{{"needInvoiceXML", false}, {"B2WshippingType", "B2WENTREGADIRECT"}}, "N"},
    };
    // Each case takes its own id from 7001 up, so no SetUp is needed between cases and rows from
    // earlier cases never match.
    qint64 id = 7000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.metadata.dump());
        Json o = order(++id);
        // The whole metadata object is replaced rather than merged, so a member a case leaves out
        // is absent.
        o["metadata"] = c.metadata;
        seed(o);
        TGetOrderId doc;
        ASSERT_EQ(doc.sincronizar(id), "Ok");
        EXPECT_EQ(row("SELECT ENVIARXML FROM VTQTBL_FILAPEDIDOC_ANYMARKET WHERE NUMPEDRCA = ?", {id})["ENVIARXML"].toString(),
                  c.enviar);
    }
}

// The first import has one line of unknown product 999 and two payments; the ERP rejects it, but
// sincronizar still returns Ok. Re-importing kOrder must leave one header, kOrder's two lines and
// one payment, so earlier rows are replaced, not added to.
TEST_F(OrderImport, ImportingAgainReplacesTheRowsAndFlagsTheHeaderAgain) {
    Json o = order(kId, {{"items", {line(2, 10, "999")}}});
    // The payment is doubled, so that a second import which only added rows would leave more than
    // one payment row.
    o["payments"].push_back(o["payments"][0]);
    seed(o);
    ASSERT_EQ(TGetOrderId().sincronizar(kId), "Ok");
    ASSERT_EQ(rows("VTQTBL_FILAPEDIDOP_ANYMARKET", kId), 2);

    seed(order(kId));   // two lines, one payment, products known
    ASSERT_EQ(TGetOrderId().sincronizar(kId), "Ok");
    EXPECT_EQ(rows("VTQTBL_FILAPEDIDOC_ANYMARKET", kId), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM VTQTBL_FILAPEDIDOI_ANYMARKET WHERE NUMPEDRCA = ? AND CODPROD IN ('10452', '10453')",
                    {kId}),
              2);
    EXPECT_EQ(rows("VTQTBL_FILAPEDIDOI_ANYMARKET", kId), 2);
    EXPECT_EQ(rows("VTQTBL_FILAPEDIDOP_ANYMARKET", kId), 1);
    // The second call found the header flagged 'N' again: rejected first (unknown product), taken now.
    const QVariantMap second = row("SELECT RESULTADO FROM dudezudivar.chamadas ORDER BY SEQ DESC");
    EXPECT_EQ(second["RESULTADO"].toString(), "9007199254740993:IMPORTADO");
    EXPECT_EQ(calls(kId), 2);
}

// Each failing part runs twice: on a fresh database, and over an earlier import of kOrder that the
// ERP rejected for want of products. Either way, the result names the failing part and the routine
// log repeats it. The import tables, the call table, PCPEDCFV and PCPEDC stay as they were before
// the failing call.
TEST_F(OrderImport, AFailedPartLeavesNothingOfTheImport) {
    struct Case {
        const char* name;
        Json patch;
        const char* branch;   // the configured branch for the ERP import; nullptr: as configured
        const char* prefix;
    };
    // Quantity 0 is refused with its own text. 1000 installments, a quantity of 1e13, a 41-digit
    // product code and a total of 1e13 each exceed their column. A branch of ABC makes the ERP
    // import itself fail.
    const Case cases[] = {
        {"a line of quantity 0",
         {{"items", {line(0, 10)}}},
         nullptr,
         "Json Itens do pedido: o item 1 (10452) tem quantidade 0"},
        {"a payment the table cannot hold",
         {{"payments", {{{"value", 1}, {"installments", 1000}}}}},
         nullptr,
         "Pagto do pedido: "},
        {"a line the table cannot hold", {{"items", {line(1e13, 1)}}}, nullptr, "Item do pedido: "},
        {"a product code too long for its column is not cut",
         {{"items", {line(1, 1, std::string(41, '7'))}}},
         nullptr,
         "Item do pedido: "},
        {"a header the table cannot hold", {{"total", 1e13}}, nullptr, "Cabeçalho do pedido: "},
        {"the ERP import fails", Json::object(), "ABC", "Integra do pedido: "},
    };
    // Kept so the branch can be restored after each case, and a case with ABC does not reach the
    // next one.
    const QString configured = dmPlataforma->codfilialpadrao;
    for (const Case& c : cases) {
        for (const bool again : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (again ? ", over an earlier import" : ""));
            SetUp();
            feedRecord(kId);
            if (again) {   // imported before, rejected by the ERP (unknown products), so imported once more
                // With the products gone, the ERP rejects the earlier import, so its header stays
                // in the import table for the failing call to meet.
                vtq::test::exec("DELETE FROM PCPRODUT");
                seed(order(kId));
                ASSERT_EQ(TGetOrderId().sincronizar(kId), "Ok");
            }
            seed(order(kId, c.patch));
            if (c.branch) dmPlataforma->codfilialpadrao = QString::fromLatin1(c.branch);
            const QString result = TGetOrderId().sincronizar(kId);
            // Restored right after the call, before any assertion can end the case.
            dmPlataforma->codfilialpadrao = configured;

            EXPECT_TRUE(result.startsWith(QString::fromUtf8(c.prefix))) << result.toStdString();
            EXPECT_GT(result.size(), qsizetype(strlen(c.prefix)));
            const QStringList log = routineLog("TGetOrderId.sincronizar");
            EXPECT_TRUE(log.contains("TGetOrderId.sincronizar: Pedido 9007199254740993: " + result))
                << log.join('\n').toStdString();
            // The earlier import's rows as they were, or none; the ERP import not run (or undone).
            EXPECT_EQ(rows("VTQTBL_FILAPEDIDOC_ANYMARKET", kId), again ? 1 : 0);
            EXPECT_EQ(rows("VTQTBL_FILAPEDIDOI_ANYMARKET", kId), again ? 2 : 0);
            EXPECT_EQ(rows("VTQTBL_FILAPEDIDOP_ANYMARKET", kId), again ? 1 : 0);
            if (again) {
                const QVariantMap h = row("SELECT CEPENT, INTEGRADO FROM VTQTBL_FILAPEDIDOC_ANYMARKET WHERE NUMPEDRCA = ?", {kId});
                EXPECT_EQ(h["CEPENT"].toString(), "04101-300");
                EXPECT_EQ(h["INTEGRADO"].toString(), "S");
                EXPECT_EQ(row("SELECT METODO FROM VTQTBL_FILAPEDIDOP_ANYMARKET WHERE NUMPEDRCA = ?", {kId})["METODO"], "credit_card");
            }
            // Only the earlier import's call can be present. The failing call adds no call row.
            EXPECT_EQ(calls(kId), again ? 1 : 0);
            EXPECT_EQ(rows("PCPEDCFV", kId), again ? 1 : 0);
            EXPECT_EQ(rows("PCPEDC", kId), 0);
            EXPECT_EQ(row("SELECT STATUS FROM VTQTBL_FEEDORDERS_ANYMARKET WHERE NUMPEDRCA = ?", {kId})["STATUS"], "Novo");
        }
    }
}

// Money, quantities and ids are read exactly or the order is not imported: a member missing or in
// a form the hub does not use fails the fetch, logged, with nothing written; the update of the
// feed record refuses it too.
TEST_F(OrderImport, MoneyThatCannotBeReadIsNoOrder) {
    // Three copies of a line of amount 2 at gross 200: one without unit, one with a comma in unit,
    // and one with its amount in words.
    const Json linha = line(2, 200);
    Json semUnit = linha, unitComVirgula = linha, qtdTexto = linha;
    semUnit.erase("unit");
    unitComVirgula["unit"] = "100,00";
    qtdTexto["amount"] = "dois";
    struct Case {
        const char* name;
        Json patch;
        const char* problem;
    };
    // Each problem names the member, with its index for lines and payments. A member patched to
    // null is absent and reads ausente. When neither gross nor productGross can be read, both are
    // reported, joined by a semicolon.
    const Case cases[] = {
        {"a total with a decimal comma", {{"total", "123,45"}}, "total = \"123,45\" não é um número"},
        {"no total", {{"total", nullptr}}, "total ausente"},
        {"neither gross nor productGross", {{"gross", nullptr}}, "gross ausente; productGross ausente"},
        // The simulator answers productGross as the seeded gross.
        {"a gross that cannot be read",
         {{"gross", "330,40"}},
         "gross = \"330,40\" não é um número; productGross = \"330,40\" não é um número"},
        {"a line without its unit price", {{"items", {semUnit}}}, "items[0].unit ausente"},
        {"a line's unit price with a decimal comma",
         {{"items", {unitComVirgula}}},
         "items[0].unit = \"100,00\" não é um número"},
        {"a quantity in words", {{"items", {qtdTexto}}}, "items[0].amount = \"dois\" não é um número"},
        {"a payment's value with a decimal comma",
         {{"payments", {{{"value", "100,00"}, {"method", "pix"}}}}},
         "payments[0].value = \"100,00\" não é um número"},
        {"a discount that is an object", {{"discount", {{"value", 1}}}}, "discount = {\"value\":1} não é um número"},
    };
    // Every refusal shares this text. The problems follow it, and a full stop ends the result.
    const QString prefix = QStringLiteral(
                               "Pedido %1 recusado: valores do pedido ausentes ou ilegíveis na resposta do "
                               "marketplace: ")
                               .arg(kId);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        feedRecord(kId);
        seed(order(kId, c.patch));
        const QString result = TGetOrderId().sincronizar(kId);
        EXPECT_EQ(result, prefix + QString::fromUtf8(c.problem) + '.');
        // Exactly one log entry: the refusal itself.
        EXPECT_EQ(routineLog("TGetOrderId"), QStringList{"TGetOrderId.sincronizar: " + result});
        EXPECT_EQ(importRows(kId), 0);
        EXPECT_EQ(calls(kId), 0);
        // atualizar reads the same answer and refuses too, so the feed record keeps STATUS Novo.
        EXPECT_TRUE(TGetOrderId().atualizar(kId).startsWith("Não foi possível atualizar os dados do pedido"));
        EXPECT_EQ(row("SELECT STATUS FROM VTQTBL_FEEDORDERS_ANYMARKET WHERE NUMPEDRCA = ?", {kId})["STATUS"], "Novo");
    }
    // Numbers written as texts with a decimal point are numbers; discount and freight may be absent.
    SetUp();
    // A total sent as the text 347.05 is read as 347.05. The merge patch removes discount and
    // freight entirely.
    seed(order(kId, {{"total", "347.05"}, {"discount", nullptr}, {"freight", nullptr}}));
    ASSERT_EQ(TGetOrderId().sincronizar(kId), "Ok");
    EXPECT_EQ(row("SELECT VLTOTAL FROM VTQTBL_FILAPEDIDOC_ANYMARKET WHERE NUMPEDRCA = ?", {kId})["VLTOTAL"].toDouble(),
              347.05);
}

// A text longer than its import column is cut to the column, and the order is imported with a
// note on its import log naming what was cut; the feed record's texts are fitted the same way.
TEST_F(OrderImport, ATextLongerThanItsColumnIsFittedAndNoted) {
    // NUMEROENT holds 20 characters; this number has 24.
    const std::string numero = "Quadra 12, Lote 34, Bl C";              // 24 of NUMEROENT's 20
    // 13 characters of name plus 237 x make 250, over CLIENTE's 200.
    const std::string nome = "José D'Ávila " + std::string(237, 'x');   // 250 of CLIENTE's 200
    feedRecord(kId);
    seed(order(kId, {{"shipping", {{"number", numero}}}, {"buyer", {{"name", nome}}}}));
    ASSERT_EQ(TGetOrderId().sincronizar(kId), "Ok");
    const QVariantMap h = row("SELECT NUMEROENT, CLIENTE FROM VTQTBL_FILAPEDIDOC_ANYMARKET WHERE NUMPEDRCA = ?", {kId});
    // The stored texts are the first 20 and the first 200 characters.
    EXPECT_EQ(h["NUMEROENT"].toString(), QString::fromStdString(numero).left(20));
    EXPECT_EQ(h["CLIENTE"].toString(), QString::fromStdString(nome).left(200));
    EXPECT_EQ(rows("PCPEDC", kId), 1) << "imported into the ERP";
    // The note lists each cut column with its length, the room it has and the full text.
    // Meanwhile, the routine log holds no refusal.
    const QVariantMap nota = row("SELECT PROCESSO, ERRO FROM VTQTBL_LOGIMPPED_ANYMARKET WHERE NUMPEDRCA = ?", {kId});
    EXPECT_EQ(nota["PROCESSO"].toString(), QString::fromUtf8("Importação do pedido"));
    const QString erro = nota["ERRO"].toString();
    EXPECT_TRUE(erro.startsWith(QString::fromUtf8("Pedido importado com textos encurtados"))) << erro.toStdString();
    EXPECT_TRUE(erro.contains(QString::fromUtf8("NUMEROENT com 24 caracteres, cabem 20: \"Quadra 12, Lote 34, Bl C\"")))
        << erro.toStdString();
    EXPECT_TRUE(erro.contains(QString::fromUtf8("CLIENTE com 250 caracteres, cabem 200: \"José D'Ávila xxx")))
        << erro.toStdString();
    EXPECT_TRUE(routineLog("TGetOrderId.sincronizar").filter("recusado").isEmpty());

    // atualizar cuts the feed record's CLIENTE to 200 as well and logs one line saying so.
    ASSERT_EQ(TGetOrderId().atualizar(kId), "Ok");
    EXPECT_EQ(row("SELECT CLIENTE FROM VTQTBL_FEEDORDERS_ANYMARKET WHERE NUMPEDRCA = ?", {kId})["CLIENTE"].toString(),
              QString::fromStdString(nome).left(200));
    const QStringList log = routineLog("TGetOrderId.atualizar");
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].contains("textos encurtados no registro do feed: CLIENTE com 250 caracteres"))
        << log[0].toStdString();
}

// Runs each status through one of three documents. Invoiced reports CANCELED as Cancelado and
// marks the feed record, and reports INVOICED as Faturado. Pagto answers Cancelar for a cancelled
// order without touching the feed record, and imports INVOICED and CONCLUDED orders.
TEST_F(OrderImport, TheInvoicedAndPaymentDocumentsDiffer) {
    enum Doc { Plain, Invoiced, Pagto };
    struct Case {
        const char* name;
        Doc doc;
        const char* status;
        const char* result;
        QVariant tipoFrete;   // header TIPOFRETE when imported
        const char* feedStatus;
    };
    const Case cases[] = {
        // The lines' shipping type as the hub names it, the last line's, on every document: the
        // delivery state is no freight type.
        {"plain", Plain, "PENDING", "Ok", "Expressa", "Novo"},
        {"invoiced", Invoiced, "PENDING", "Ok", "Expressa", "Novo"},
        {"invoiced, cancelled", Invoiced, "CANCELED", "Cancelado", QVariant(), "CANCELED"},
        {"invoiced, invoiced", Invoiced, "INVOICED", "Faturado", QVariant(), "Novo"},
        {"payment check, cancelled: nothing written", Pagto, "CANCELED", "Cancelar", QVariant(), "Novo"},
        {"payment check, invoiced: imported", Pagto, "INVOICED", "Ok", "Expressa", "Novo"},
        {"payment check, concluded: imported", Pagto, "CONCLUDED", "Ok", "Expressa", "Novo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        seed(order(kId, {{"status", c.status}}));
        feedRecord(kId);
        QString result;
        if (c.doc == Plain) result = TGetOrderId().sincronizar(kId);
        else if (c.doc == Invoiced) result = TGetOrderIdInvoiced().sincronizar(kId);
        else result = TGetOrderIdPagto().sincronizar(kId);

        EXPECT_EQ(result, c.result);
        // A case counts as imported exactly when it sets tipoFrete. Then all 4 rows of kOrder and
        // one ERP call must exist.
        const bool imported = c.tipoFrete.isValid();
        EXPECT_EQ(importRows(kId), imported ? 4 : 0);
        EXPECT_EQ(calls(kId), imported ? 1 : 0);
        if (imported) {
            EXPECT_EQ(row("SELECT TIPOFRETE FROM VTQTBL_FILAPEDIDOC_ANYMARKET WHERE NUMPEDRCA = ?", {kId})["TIPOFRETE"],
                      c.tipoFrete);
            EXPECT_EQ(row("SELECT TIPOENVIO FROM VTQTBL_FILAPEDIDOI_ANYMARKET WHERE NUMPEDRCA = ? AND NUMSEQ = 1", {kId})["TIPOENVIO"],
                      "Expressa");
        }
        EXPECT_EQ(row("SELECT STATUS FROM VTQTBL_FEEDORDERS_ANYMARKET WHERE NUMPEDRCA = ?", {kId})["STATUS"], c.feedStatus);
    }
}

// Answers in the hub's real shape, through the feed as it runs: the document the answer calls
// for, the import and the feed record from the one answer.
TEST_F(OrderImport, RealShapedAnswersAreImportedAsTheHubMeantThem) {
    // Each case patches kRealOrder and arms it as the GetOrdersID body. It then runs
    // TQueueOrdersFeed over a feed holding just that id: validar finds 1 record, and sincronizar
    // imports the order and updates its feed record.
    struct Case {
        const char* name;
        Json patch;
        bool imported;
        const char* cgc;   // CGC, CGCCLI and CGCCLIENTE
    };
    // "@null" puts a JSON null into the answer's text, while nullptr removes the member through
    // the merge patch; both forms are checked. The order is refused only when productGross is gone
    // too.
    const Case cases[] = {
        // Not yet invoiced: the invoice's access key is null, the delivery state is no freight type.
        {"as the hub sends it", Json::object(), true, "12345678909"},
        {"without the deprecated gross", {{"gross", nullptr}}, true, "12345678909"},
        {"gross null", {{"gross", "@null"}}, true, "12345678909"},
        {"the tax number not normalised", {{"buyer", {{"documentNumberNormalized", "@null"}}}}, true, "12345678909"},
        {"no normalised tax number at all", {{"buyer", {{"documentNumberNormalized", nullptr}}}}, true, "12345678909"},
        {"neither gross nor productGross", {{"gross", "@null"}, {"productGross", nullptr}}, false, nullptr},
    };
    // createdAt is 23:30 at -03:00. On a machine set to America/Sao_Paulo, that is 23:30 on the
    // local clock the same day.
    const QDateTime criado = localClock("2024-01-15T23:30:00-03:00");
    if (qgetenv("TZ") == "America/Sao_Paulo") {
        EXPECT_EQ(criado, vtq::vcl::wallClock(QDate(2024, 1, 15), QTime(23, 30)));   // the ERP machine's wall clock
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Json o = Json::parse(kRealOrder);
        o.merge_patch(c.patch);
        o["id"] = kId;
        // The seeded order has only an id; the full answer comes from the armed body.
        sim().seed(Json{{"feed", true}, {"orders", Json::array({Json{{"id", kId}}})}});
        sim().armFault("GetOrdersID", Fault::withStatus(200, withRawNumbers(o), "application/json").times(5));

        TQueueOrdersFeed feed;
        ASSERT_EQ(feed.validar(), 1);
        feed.sincronizar();

        // PutFeedOrders is sent only for an imported order; the refused case sends none.
        EXPECT_EQ(sim().journal("PutFeedOrders").size(), c.imported ? 1u : 0u);
        const QVariantMap h = row("SELECT * FROM VTQTBL_FILAPEDIDOC_ANYMARKET WHERE NUMPEDRCA = ?", {kId});
        if (!c.imported) {
            EXPECT_TRUE(h.isEmpty());
            EXPECT_EQ(calls(kId), 0);
            EXPECT_FALSE(routineLog().filter("gross ausente; productGross ausente").isEmpty())
                << routineLog().join('\n').toStdString();
            continue;
        }
        ASSERT_FALSE(h.isEmpty()) << routineLog().join('\n').toStdString();
        // VLATEND 159.8 comes from productGross when gross is null or absent. VLTOTAL and VLPAGO
        // 179.6 come from 1.796E+2, QT 2 from 2.000, and PTABELA from 159.80 / 2 = 79.9.
        EXPECT_EQ(h["VLATEND"].toDouble(), 159.8);
        EXPECT_EQ(h["VLTOTAL"].toDouble(), 179.6);
        EXPECT_EQ(h["VLFRETE"].toDouble(), 19.8);
        EXPECT_EQ(h["TIPOFRETE"].toString(), "Expressa");
        // CGC is 12345678909 in every imported case, even with documentNumberNormalized null or
        // absent. buyer.document 123.456.789-09 carries those digits.
        EXPECT_EQ(h["CGC"].toString(), c.cgc);
        EXPECT_EQ(h["ENVIARXML"].toString(), "S");
        EXPECT_EQ(h["DTABERTURAPEDPALM"].toDateTime(), criado);
        const QVariantMap i = row("SELECT * FROM VTQTBL_FILAPEDIDOI_ANYMARKET WHERE NUMPEDRCA = ?", {kId});
        EXPECT_EQ(i["QT"].toDouble(), 2);
        EXPECT_EQ(i["PTABELA"].toDouble(), 79.9);
        EXPECT_EQ(i["TIPOENVIO"].toString(), "Expressa");
        EXPECT_EQ(i["CGCCLI"].toString(), c.cgc);
        EXPECT_EQ(i["DTABERTURAPEDPALM"].toDateTime(), criado);
        EXPECT_EQ(
            row("SELECT VLPAGO FROM VTQTBL_FILAPEDIDOP_ANYMARKET WHERE NUMPEDRCA = ?", {kId})["VLPAGO"].toDouble(),
            179.6);
        const QVariantMap f = row("SELECT * FROM VTQTBL_FEEDORDERS_ANYMARKET WHERE NUMPEDRCA = ?", {kId});
        EXPECT_EQ(f["CGCCLIENTE"].toString(), c.cgc);
        EXPECT_EQ(f["DTPEDIDO"].toDateTime(), criado);
        EXPECT_EQ(f["STATUS"].toString(), "PAID_WAITING_SHIP");
        // The invoice object is present but its accessKey is null, so CHAVENFE stays NULL.
        EXPECT_TRUE(f["CHAVENFE"].isNull());
        EXPECT_EQ(f["PROCESSADO"].toString(), "S");
    }
}

// Runs atualizar, plain or invoiced, and checks the feed record. It is either updated with the
// order's data and PROCESSADO S, deleted when the hub does not know the order, or left as written
// when the fetch or the write fails.
TEST_F(OrderImport, AtualizarCopiesTheOrderIntoItsFeedRecord) {
    // Day, month and year come out in that order whatever the locale says.
    const QLocale saved;
    // Under en_US, a locale-formatted date would put the month first; DTPEDIDO must still match.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const char* const key = "35261212345678000199550010000123451000123456";
    const Json invoice = {{"accessKey", key}, {"number", "12345"}, {"series", "1"}};
    // A full order for kId + 1, served for kId.
    const Json other = order(kId + 1);
    struct Case {
        const char* name;
        bool invoiced;
        Json patch;                  // null: the hub does not know the order
        std::optional<Fault> fault;
        const char* createdAt;       // the DTPEDIDO expected ("" none: the record is not updated)
        QVariant chave;
        bool deleted;
        bool ok;
    };
    // Only the invoiced document writes CHAVENFE, from the invoice's accessKey; no invoice leaves
    // it NULL. A UTC time and a time without a zone are both expected through localClock.
    const Case cases[] = {
        {"plain", false, Json::object(), {}, "2026-12-10T14:03:22-03:00", QVariant(), false, true},
        {"plain, the first second of a year",
         false,
         {{"createdAt", "2027-01-01T00:00:01Z"}},
         {},
         "2027-01-01T00:00:01Z",
         QVariant(),
         false,
         true},
        {"plain, a wall-clock time",
         false,
         {{"createdAt", "2049-07-31T23:59:59"}},
         {},
         "2049-07-31T23:59:59",
         QVariant(),
         false,
         true},
        {"invoiced: the invoice's access key",
         true,
         {{"invoice", invoice}},
         {},
         "2026-12-10T14:03:22-03:00",
         key,
         false,
         true},
        {"invoiced without an invoice", true, Json::object(), {}, "2026-12-10T14:03:22-03:00", QVariant(), false, true},
        {"unknown to the hub: the record goes", false, nullptr, {}, "", QVariant(), true, true},
        {"refused 500: nothing changes", false, Json::object(),
         Fault::withStatus(500, R"({"message":"indisponível"})", "application/json"), "", QVariant(), false, false},
        {"answer about another order", true, Json::object(), Fault::withStatus(200, other.dump(), "application/json"),
         "", QVariant(), false, false},
        {"a value the record cannot hold", true, {{"total", 1e13}}, {}, "", QVariant(), false, false},
        {"a bare answer is no order", true, Json::object(),
         Fault::withStatus(200, Json{{"id", kId}}.dump(), "application/json"), "", QVariant(), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        feedRecord(kId);
        if (!c.patch.is_null()) seed(order(kId, c.patch));
        if (c.fault) sim().armFault("GetOrdersID", *c.fault);

        const QString result = c.invoiced ? TGetOrderIdInvoiced().atualizar(kId) : TGetOrderId().atualizar(kId);

        if (c.ok) {
            EXPECT_EQ(result, "Ok");
        } else {
            // The answer's body follows; the log has why.
            const QString prefix = "Não foi possível atualizar os dados do pedido: 9007199254740993\rErro: {";
            // The prefix ends in the body's first character, so mid(prefix.size() - 1) starts at
            // that { and compares the whole body.
            EXPECT_TRUE(result.startsWith(prefix)) << result.toStdString();
            if (c.fault) {
                EXPECT_EQ(result.mid(prefix.size() - 1), QString::fromStdString(c.fault->body));
            }
            const QStringList log = routineLog(c.invoiced ? "TGetOrderIdInvoiced.atualizar" : "TGetOrderId.atualizar");
            ASSERT_EQ(log.size(), 1);
            // The expected log text follows the case. With no fault, the database refused the 1e13
            // total. A 500 adds the body's message. A body containing items is the other order;
            // otherwise it is the bare answer.
            EXPECT_TRUE(log[0].contains(!c.fault                 ? "ORA-01438"
                                        : c.fault->status == 500 ? "não obtido do marketplace: 500 indisponível"
                                        : c.fault->body.find("items") != std::string::npos
                                            ? "é do pedido 9007199254740994"
                                            : "não traz itens nem comprador"))
                << log[0].toStdString();
        }
        const QVariantMap r = row("SELECT * FROM VTQTBL_FEEDORDERS_ANYMARKET WHERE NUMPEDRCA = ?", {kId});
        // Only the order unknown to the hub removes the record.
        EXPECT_EQ(r.isEmpty(), c.deleted);
        if (c.deleted) continue;
        // An empty createdAt marks a failed update: STATUS stays Novo, and PROCESSADO and DTPEDIDO
        // stay NULL.
        if (!*c.createdAt) {
            EXPECT_EQ(r["STATUS"].toString(), "Novo");
            EXPECT_TRUE(r["PROCESSADO"].isNull());
            EXPECT_TRUE(r["DTPEDIDO"].isNull());
            continue;
        }
        const QDateTime criado = localClock(c.createdAt);
        // TOKEN t0k is kept from feedRecord; every other value comes from kOrder.
        const std::pair<const char*, QVariant> columns[] = {
            {"STATUS", "PAID_WAITING_SHIP"}, {"MARKETPLACEID", "2000012345678"}, {"MARKETPLACENUMBER", "MLB-2000012345678"},
            {"MARKETPLACE", "MERCADO_LIVRE"}, {"MARKETPLACESTATUS", "paid"}, {"DTPEDIDO", criado},
            {"CGCCLIENTE", "12345678909"}, {"CLIENTE", QString::fromUtf8("Zé \"Maré\" D'Ávila %s S/N")},
            {"VLTOTAL", 347.05}, {"CHAVENFE", c.chave}, {"PROCESSADO", "S"}, {"TOKEN", "t0k"}};
        for (const auto& [column, value] : columns) {
            SCOPED_TRACE(column);
            expectColumn(r.value(column), value);
        }
    }
    // Puts back the default locale saved before the cases.
    QLocale::setDefault(saved);

    // A record whose import is still pending (a screen's refresh beside the feed) gets the data
    // and stays pending: the update does not make its order known to the feed.
    SetUp();
    // PROCESSADO N marks an import in progress. atualizar writes the order's status but leaves N
    // in place.
    feedRecord(kId, "N");
    seed(order(kId));
    ASSERT_EQ(TGetOrderId().atualizar(kId), "Ok");
    const QVariantMap r = row("SELECT STATUS, PROCESSADO FROM VTQTBL_FEEDORDERS_ANYMARKET WHERE NUMPEDRCA = ?", {kId});
    EXPECT_EQ(r["STATUS"].toString(), "PAID_WAITING_SHIP");
    EXPECT_EQ(r["PROCESSADO"].toString(), "N");
}

}  // namespace
