#pragma once
// The order tests' scenario: the queue scenario with the order tables emptied before each test,
// no wait after the ERP import, product 1001 in the ERP, and helpers to build hub orders, seed them into the simulator's feed
// and read back the feed, the calls about one order and what the ERP side holds.
#include <string>
#include <vector>

#include "sync/orders/uGetOrderId.h"
#include "sync/support/QueueScenario.h"

namespace vtq::test {

class OrderScenario : public QueueScenario {
protected:
    static void SetUpTestSuite() {
        tablesToClear = {"VTQTBL_FEEDORDERS_ANYMARKET", "VTQTBL_FILAPEDIDOC_ANYMARKET", "VTQTBL_FILAPEDIDOI_ANYMARKET",
                         "VTQTBL_FILAPEDIDOP_ANYMARKET", "VTQTBL_LOGIMPPED_ANYMARKET", "PCPEDC", "PCPEDCFV", "PCPEDIFV",
                         "PCCLIENT", "PCPRODUT", "dudezudivar.chamadas"};
        QueueScenario::SetUpTestSuite();
        uGetOrderId::definirEsperaIntegracao(0);   // the ERP's import is done when its call returns
    }
    void SetUp() override {
        QueueScenario::SetUp();
        insert("PCPRODUT", {{"CODPROD", 1001}, {"DESCRICAO", "Cafeteira"}});
    }

    // One order of the hub with one line of product 1001 (gross 200) and one payment.
    static vtq::sim::Json order(qint64 id, const char* status = "PAID_WAITING_SHIP", double amount = 2) {
        vtq::sim::Json o = vtq::sim::Json::parse(R"({"marketPlace": "PRACA_CENTRAL", "marketPlaceNumber": "PC-1",
            "gross": 200, "total": 200, "createdAt": "2026-12-15T13:45:10.000Z",
            "buyer": {"name": "José D'Ávila", "documentNumberNormalized": "12345678909"},
            "shipping": {"street": "Rua {A} 100%", "number": "S/N", "city": "São Paulo", "state": "SP"},
            "items": [{"sku": {"id": 501, "title": "Cafeteira \"Expresso\"", "partnerId": "1001"},
                       "unit": 100, "gross": 200, "total": 200,
                       "shippings": [{"id": 1, "shippingtype": "Normal"}]}],
            "payments": [{"method": "Pix", "status": "Aprovado", "value": 200, "installments": 1}]})");
        o["id"] = id;
        o["status"] = status;
        o["items"][0]["amount"] = amount;
        return o;
    }
    // The orders, each also as an item of the feed, in this order.
    static void seedFeed(const vtq::sim::Json& orders) { sim().seed(vtq::sim::Json{{"orders", orders}}); }
    static std::vector<qint64> feedIds() {
        std::vector<qint64> ids;
        const vtq::sim::Json state = sim().state();
        for (const auto& f : state["feed"]) ids.push_back(f["id"].get<qint64>());
        return ids;
    }
    // Calls of the key about order `id` (its number ends the path).
    static int calls(const char* key, qint64 id) {
        const std::string fim = "/" + std::to_string(id);
        int n = 0;
        for (const auto& e : sim().journal(key))
            if (e.path.ends_with(fim)) ++n;
        return n;
    }
    // ERP orders made from the hub's order `id`.
    static int imported(qint64 id) { return count("SELECT COUNT(*) FROM PCPEDC WHERE NUMPEDRCA = ?", {id}); }
    static QVariantMap record(qint64 id) {
        return row("SELECT * FROM VTQTBL_FEEDORDERS_ANYMARKET WHERE NUMPEDRCA = ?", {id});
    }
    // The order at the hub only (no feed item).
    static void noHub(const vtq::sim::Json& pedido) {
        sim().seed(vtq::sim::Json{{"feed", false}, {"orders", vtq::sim::Json::array({pedido})}});
    }
    // Imports order `id` as the feed would; with an unknown product the ERP rejects it.
    static void importado(qint64 id, bool produtoConhecido = true, const char* status = "PAID_WAITING_SHIP") {
        vtq::sim::Json o = order(id, status);
        if (!produtoConhecido) o["items"][0]["sku"]["partnerId"] = "9999";
        noHub(o);
        uGetOrderId::TGetOrderId().sincronizar(id);
    }
    // Rows of order `id`: PCPEDIFV|PCPEDCFV|import header|items|payments.
    static std::string restos(qint64 id) {
        QStringList r;
        for (const char* t : {"PCPEDIFV", "PCPEDCFV", "VTQTBL_FILAPEDIDOC_ANYMARKET", "VTQTBL_FILAPEDIDOI_ANYMARKET",
                              "VTQTBL_FILAPEDIDOP_ANYMARKET"})
            r << QString::number(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE NUMPEDRCA = ?").arg(t), {id}));
        return r.join('|').toStdString();
    }
    // The web-order header of order `id`: IMPORTADO|RETORNO|POSICAO_ATUAL ("null" for none).
    static std::string cabecalho(qint64 id) {
        const QVariantMap r = row("SELECT IMPORTADO, RETORNO, POSICAO_ATUAL FROM PCPEDCFV WHERE NUMPEDRCA = ?", {id});
        auto t = [](const QVariant& v) { return v.isNull() ? QStringLiteral("null") : v.toString(); };
        return (t(r["IMPORTADO"]) + '|' + t(r["RETORNO"]) + '|' + t(r["POSICAO_ATUAL"])).toStdString();
    }
    // Runs of the ERP's import procedure for order `id`.
    static int erpChamadas(qint64 id) {
        return count("SELECT COUNT(*) FROM dudezudivar.chamadas WHERE NUMPEDRCA = ?", {id});
    }
};

}  // namespace vtq::test
