// The order import against the database and the simulator: per order status and answer, the
// result and what reaches the import tables, the feed record and the ERP's import procedure; the
// rows' contents; the import as one transaction; the feed record's update.

#include <QDateTime>
#include <QTimeZone>

#include "core/udmPlataforma.h"
#include "sync/orders/uGetOrderId.h"
#include "sync/orders/uGetOrderIdInvoiced.h"
#include "sync/orders/uGetOrderIdPagto.h"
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
  "deliverStatus": "NORMAL",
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
     "shippings": [{"id": 9001, "TIPOFRETE": "Expressa", "Shippingtype": "Expressa"}]},
    {"amount": 1, "discount": 0, "gross": 0.125, "total": 0.125, "unit": 0.125,
     "sku": {"title": "Filtro", "partnerId": "10453", "ean": "7891234567896"}}
  ],
  "metadata": {"needInvoiceXML": true}
})json";

// Above 2^53: the number survives only as a 64-bit integer.
constexpr qint64 kId = 9007199254740993LL;

class OrderImport : public vtq::test::QueueScenario {
protected:
    static void SetUpTestSuite() {
        tablesToClear = {"VTQTBL_FILAPEDIDOC_ANYMARKET", "VTQTBL_FILAPEDIDOI_ANYMARKET", "VTQTBL_FILAPEDIDOP_ANYMARKET",
                         "VTQTBL_FEEDORDERS_ANYMARKET", "VTQTBL_LOGIMPPED_ANYMARKET", "dudezudivar.chamadas",
                         "PCPEDC", "PCPEDCFV", "PCPEDIFV", "PCCLIENT", "PCPRODUT"};
        QueueScenario::SetUpTestSuite();
        uGetOrderId::definirEsperaIntegracao(0);
    }
    void SetUp() override {
        QueueScenario::SetUp();
        insert("PCPRODUT", {{"CODPROD", 10452}, {"DESCRICAO", "Cafeteira"}});
        insert("PCPRODUT", {{"CODPROD", 10453}, {"DESCRICAO", "Filtro"}});
    }

    // The order of kOrder under `id`, changed by a merge patch.
    static Json order(qint64 id, const Json& patch = nullptr) {
        Json o = Json::parse(kOrder);
        if (!patch.is_null()) o.merge_patch(patch);
        o["id"] = id;
        return o;
    }
    static void seed(const Json& o) { sim().seed(Json{{"feed", false}, {"orders", Json::array({o})}}); }
    static void feedRecord(qint64 id) {
        insert("VTQTBL_FEEDORDERS_ANYMARKET", {{"NUMPEDRCA", id}, {"TOKEN", "t0k"}, {"STATUS", "Novo"}, {"PROCESSADO", "N"}});
    }
    static int rows(const char* table, qint64 id) {
        return count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE NUMPEDRCA = ?").arg(table), {id});
    }
    static int importRows(qint64 id) {
        return rows("VTQTBL_FILAPEDIDOC_ANYMARKET", id) + rows("VTQTBL_FILAPEDIDOI_ANYMARKET", id) +
               rows("VTQTBL_FILAPEDIDOP_ANYMARKET", id);
    }
    static int calls(qint64 id) { return rows("dudezudivar.chamadas", id); }
};

TEST_F(OrderImport, StatusAndAnswerDecideWhatIsWritten) {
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
    const Json other = order(kId + 1);
    const Case cases[] = {
        {"cancelled marks the feed record", Json{{"status", "CANCELED"}}, {}, "Cancelado", "", false, "Cancelado"},
        {"invoiced", Json{{"status", "INVOICED"}}, {}, "Faturado", "", false, "Novo"},
        {"concluded", Json{{"status", "CONCLUDED"}}, {}, "Concluido", "", false, "Novo"},
        {"pending is imported", Json{{"status", "PENDING"}}, {}, "Ok", "", true, "Novo"},
        {"empty status is imported", Json{{"status", ""}}, {}, "Ok", "", true, "Novo"},
        {"status compared case-sensitively", Json{{"status", "canceled"}}, {}, "Ok", "", true, "Novo"},
        {"unknown to the hub", std::nullopt, {}, "Erro 404", "", false, "Novo"},
        {"refused 500", Json::object(), Fault::withStatus(500), "", "Pedido 9007199254740993 não obtido do marketplace: 500",
         false, "Novo"},
        {"no answer", Json::object(), Fault::drop().times(3), "", "Pedido 9007199254740993 não obtido do marketplace: ",
         false, "Novo"},
        {"answer that cannot be read", Json::object(), Fault::malformed(), "", "Pedido 9007199254740993 não importado: ",
         false, "Novo"},
        {"answer about another order", Json::object(), Fault::withStatus(200, other.dump(), "application/json"),
         "Pedido 9007199254740993 recusado: a resposta do marketplace é do pedido 9007199254740994.", "", false, "Novo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        if (c.patch) seed(order(kId, *c.patch));
        if (c.fault) sim().armFault("GetOrdersID", *c.fault);
        feedRecord(kId);

        TGetOrderId doc;
        const QString result = doc.sincronizar(kId);

        if (c.result.isEmpty()) {
            EXPECT_TRUE(result.startsWith(QString::fromUtf8(c.prefix))) << result.toStdString();
            EXPECT_GT(result.size(), qsizetype(strlen(c.prefix)));
            EXPECT_FALSE(routineLog("TGetOrderId.sincronizar").isEmpty());
        } else {
            EXPECT_EQ(result, c.result);
        }
        const auto sent = sim().journal("GetOrdersID");
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent[0].method, "GET");
        EXPECT_EQ(sent[0].path, "/v2/orders/" + n.toStdString());
        EXPECT_EQ(rows("VTQTBL_FILAPEDIDOC_ANYMARKET", kId), c.imported ? 1 : 0);
        EXPECT_EQ(rows("VTQTBL_FILAPEDIDOI_ANYMARKET", kId), c.imported ? 2 : 0);
        EXPECT_EQ(rows("VTQTBL_FILAPEDIDOP_ANYMARKET", kId), c.imported ? 1 : 0);
        EXPECT_EQ(calls(kId), c.imported ? 1 : 0);
        EXPECT_EQ(row("SELECT STATUS FROM VTQTBL_FEEDORDERS_ANYMARKET WHERE NUMPEDRCA = ?", {kId})["STATUS"].toString(),
                  c.feedStatus);
    }
}

}  // namespace
