// The order feed end to end against the database and the simulator: which items are imported,
// which only acknowledged, which stay in the feed for a later pass, and what the ERP side holds
// afterwards.
#include <atomic>
#include <chrono>
#include <map>
#include <thread>

#include "sync/engine/Encerramento.h"
#include "sync/orders/uMemoriaFeed.h"
#include "sync/orders/uQueueOrdersFeed.h"
#include "sync/orders/udmOrders.h"
#include "sync/support/OrderScenario.h"

namespace {

using vtq::sim::Fault;
using vtq::sim::Json;
using vtq::test::scalar;

const char* const kAccessKey = "35240512345678000190550010000001231000001234";

class OrderFeed : public vtq::test::OrderScenario {
protected:
    // The token the hub's feed holds for order `id`.
    static std::string feedToken(qint64 id) {
        const Json state = sim().state();
        for (const auto& f : state["feed"])
            if (f["id"] == id) return f["token"];
        return {};
    }
};

TEST_F(OrderFeed, AnEmptyFeedCallsNothingMore) {
    TQueueOrdersFeed feed;
    EXPECT_EQ(feed.validar(), 0);
    EXPECT_EQ(sim().journal("GetFeedOrders").size(), 1u);
    EXPECT_TRUE(sim().journal("GetOrdersID").empty());
    EXPECT_EQ(pass<TQueueOrdersFeed>(), "-");
}

// One known order, one new, one whose fetch fails once, one invoiced, one the hub does not know.
TEST_F(OrderFeed, ImportsNewOrdersAndKeepsFailedOnesForTheNextPass) {
    Json invoiced = order(704, "INVOICED");
    invoiced["invoice"] = {{"accessKey", kAccessKey}, {"number", "123"}, {"series", "1"}};
    seedFeed(Json::array({order(701), order(702), order(703), invoiced, order(705)}));
    insert("VTQTBL_FEEDORDERS_ANYMARKET", {{"NUMPEDRCA", 701}, {"TOKEN", "antigo"}, {"STATUS", "PAID_WAITING_SHIP"}});
    sim().armFault("GetOrdersID", Fault::withStatus(500).forId(703).times(1));
    sim().armFault("GetOrdersID", Fault::withStatus(404).forId(705).times(3));
    const Json feedBefore = sim().state()["feed"];

    EXPECT_EQ(pass<TQueueOrdersFeed>(), "Faturado") << "the last import's result";

    EXPECT_EQ(feedIds(), (std::vector<qint64>{703, 705}));
    EXPECT_EQ(calls("GetOrdersID", 701), 1) << "a known order's record is brought up to date, not imported";
    EXPECT_EQ(imported(701), 0);
    EXPECT_EQ(record(701)["CLIENTE"].toString(), QString::fromUtf8("José D'Ávila"));
    EXPECT_EQ(imported(702), 1);
    EXPECT_EQ(record(702)["PROCESSADO"].toString(), "S");
    EXPECT_EQ(record(702)["TOKEN"].toString().size(), 32);
    // The hub's shipping type reaches the line and the header.
    EXPECT_EQ(row("SELECT TIPOENVIO FROM VTQTBL_FILAPEDIDOI_ANYMARKET WHERE NUMPEDRCA = 702")["TIPOENVIO"], "Normal");
    EXPECT_EQ(row("SELECT TIPOFRETE FROM VTQTBL_FILAPEDIDOC_ANYMARKET WHERE NUMPEDRCA = 702")["TIPOFRETE"], "Normal");
    EXPECT_EQ(imported(703), 0);
    EXPECT_EQ(record(703)["PROCESSADO"].toString(), "N") << "a failed fetch leaves the record pending";
    EXPECT_EQ(imported(704), 0) << "an invoiced order is not imported";
    EXPECT_EQ(record(704)["CHAVENFE"].toString(), kAccessKey);
    EXPECT_EQ(record(705)["PROCESSADO"].toString(), "") << "404: the record stays";
    EXPECT_EQ(record(705)["STATUS"].toString(), QString::fromUtf8(kStatusNaoEncontrado)) << "and says why";
    EXPECT_EQ(count("SELECT COUNT(*) FROM VTQTBL_FILAPEDIDOI_ANYMARKET"), 1);
    EXPECT_FALSE(routineLog("TQueueOrdersFeed.sincronizar").isEmpty());

    // The acknowledgement carries the item's token as a JSON string.
    for (const auto& f : feedBefore)
        if (f["id"] == 702)
            for (const auto& e : sim().journal("PutFeedOrders"))
                if (e.path.ends_with("/702")) {
                    EXPECT_EQ(e.body, R"({"token": ")" + f["token"].get<std::string>() + R"("})");
                }

    EXPECT_EQ(pass<TQueueOrdersFeed>(), "Ok");
    EXPECT_TRUE(feedIds().empty());
    EXPECT_EQ(imported(703), 1) << "imported by the next pass";
    EXPECT_EQ(imported(705), 0) << "acknowledged only";
    EXPECT_EQ(imported(702), 1) << "imported once";
    EXPECT_EQ(count("SELECT COUNT(*) FROM VTQTBL_FILAPEDIDOC_ANYMARKET"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM dudezudivar.chamadas"), 2);
}

// An order that cannot be imported as the hub gives it: not imported, not acknowledged, logged;
// imported by the pass after the hub gives it whole.
TEST_F(OrderFeed, AFailedImportLeavesTheItemForALaterPass) {
    struct Case {
        const char* name;
        Json order;
        std::optional<Fault> fault;   // on every fetch of the first pass
        const char* result;           // the start of the first pass's result
    };
    const Case cases[] = {
        {"a line of quantity 0", order(801, "PAID_WAITING_SHIP", 0), {}, "Json Itens do pedido: "},
        {"a bare answer", order(801), Fault::withStatus(200, R"({"id": 801})", "application/json").forId(801).times(1),
         "Pedido 801 recusado: a resposta do marketplace não traz itens nem comprador."},
        {"a total the program cannot read",
         [] {
             Json o = order(801);
             o["total"] = "123,45";
             return o;
         }(),
         {},
         "Pedido 801 recusado: valores do pedido ausentes ou ilegíveis na resposta do marketplace: total"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        seedFeed(Json::array({c.order}));
        if (c.fault) sim().armFault("GetOrdersID", *c.fault);
        EXPECT_TRUE(pass<TQueueOrdersFeed>().startsWith(QString::fromUtf8(c.result)));
        EXPECT_EQ(feedIds(), (std::vector<qint64>{801}));
        EXPECT_EQ(calls("PutFeedOrders", 801), 0);
        EXPECT_EQ(record(801)["PROCESSADO"].toString(), "N");
        EXPECT_EQ(count("SELECT COUNT(*) FROM VTQTBL_FILAPEDIDOC_ANYMARKET"), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM dudezudivar.chamadas"), 0);
        EXPECT_FALSE(routineLog("TQueueOrdersFeed.sincronizar").isEmpty());

        seedFeed(Json::array({order(801)}));
        EXPECT_EQ(pass<TQueueOrdersFeed>(), "Ok");
        EXPECT_TRUE(feedIds().empty());
        EXPECT_EQ(imported(801), 1);
        EXPECT_EQ(record(801)["PROCESSADO"].toString(), "S");
    }
}

// An order whose rows a table cannot hold fails alone: the orders after it in the same pass are
// imported whole, on the table shapes the pass read.
TEST_F(OrderFeed, AnOrderThatDoesNotFitLeavesTheRestOfThePassWhole) {
    struct Case {
        const char* name;
        const char* member;   // a JSON pointer into the order
        Json value;
        const char* part;   // where the import failed
    };
    const Case cases[] = {
        {"a payment", "/payments/0/installments", 1000, "Pagto do pedido: "},
        {"a line", "/items/0/amount", 1e13, "Item do pedido: "},
        {"a product code", "/items/0/sku/partnerId", std::string(41, '7'), "Item do pedido: "},
        {"a header", "/total", 1e13, "Cabeçalho do pedido: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Json grande = order(1301);
        grande[Json::json_pointer(c.member)] = c.value;
        seedFeed(Json::array({order(1300), grande, order(1302)}));

        EXPECT_EQ(pass<TQueueOrdersFeed>(), "Ok");

        EXPECT_EQ(feedIds(), (std::vector<qint64>{1301}));
        EXPECT_EQ(record(1301)["PROCESSADO"].toString(), "N");
        // A value the tables refuse is the answer's content: one line, with the next try.
        const QStringList log = routineLog();
        ASSERT_EQ(log.size(), 1) << log.join('\n').toStdString();
        EXPECT_TRUE(log[0].startsWith(QStringLiteral("TQueueOrdersFeed.sincronizar: Pedido 1301 recusado: ") +
                                      QString::fromUtf8(c.part)))
            << log[0].toStdString();
        EXPECT_TRUE(log[0].endsWith("; nova tentativa daqui a 2 passagens do feed.")) << log[0].toStdString();
        for (const qint64 id : {1300, 1302}) {
            EXPECT_EQ(imported(id), 1) << id;
            for (const char* tabela :
                 {"VTQTBL_FILAPEDIDOC_ANYMARKET", "VTQTBL_FILAPEDIDOI_ANYMARKET", "VTQTBL_FILAPEDIDOP_ANYMARKET"})
                EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE NUMPEDRCA = ?").arg(tabela), {id}), 1)
                    << tabela << " " << id;
            const QVariantMap h =
                row("SELECT CLIENTE, TIPOFRETE FROM VTQTBL_FILAPEDIDOC_ANYMARKET WHERE NUMPEDRCA = ?", {id});
            EXPECT_EQ(h["CLIENTE"].toString(), QString::fromUtf8("José D'Ávila"));
            EXPECT_EQ(h["TIPOFRETE"].toString(), "Normal");
            EXPECT_EQ(record(id)["PROCESSADO"].toString(), "S");
        }
    }
}

// A record whose update did not happen (the program ended between the import's commit and the
// update) is completed by a later pass, even with nothing in the feed; a record the hub does not
// know says so and is left alone.
TEST_F(OrderFeed, ALaterPassCompletesARecordWhoseUpdateFailed) {
    sim().seed(Json{{"feed", false}, {"orders", Json::array({order(1101)})}});
    insert("VTQTBL_FEEDORDERS_ANYMARKET", {{"NUMPEDRCA", 1101}, {"TOKEN", "antigo"}});   // imported, not updated
    insert("VTQTBL_FEEDORDERS_ANYMARKET", {{"NUMPEDRCA", 1102}, {"TOKEN", "antigo"}});   // one the hub does not know
    EXPECT_EQ(pass<TQueueOrdersFeed>(), "") << "no order imported";
    EXPECT_EQ(record(1102)["STATUS"].toString(), QString::fromUtf8(kStatusNaoEncontrado));
    const QVariantMap r = record(1101);
    EXPECT_EQ(r["STATUS"].toString(), "PAID_WAITING_SHIP");
    EXPECT_EQ(r["CLIENTE"].toString(), QString::fromUtf8("José D'Ávila"));
    EXPECT_EQ(r["VLTOTAL"].toDouble(), 200);
    EXPECT_EQ(r["PROCESSADO"].toString(), "S");
    EXPECT_EQ(count("SELECT COUNT(*) FROM dudezudivar.chamadas"), 0) << "completed, not imported";
    EXPECT_EQ(calls("GetOrdersID", 1101), 1);
    EXPECT_EQ(calls("GetOrdersID", 1102), 1) << "the lost order is not asked for again";

    TQueueOrdersFeed feed;
    EXPECT_EQ(feed.validar(), 0);
}

// A pending record another runner holds is its order: left alone, item and all, without waiting.
// Once that runner is gone (its lock with it), the next pass imports the order.
TEST_F(OrderFeed, AnOrderAnotherRunnerClaimedIsLeftToIt) {
    seedFeed(Json::array({order(1201), order(1202)}));
    insert("VTQTBL_FEEDORDERS_ANYMARKET", {{"NUMPEDRCA", 1201}, {"TOKEN", "outro"}, {"PROCESSADO", "N"}});
    // Held as a runner's claim holds it through its import: locked and marked, not committed.
    vtq::db::OraSession outro(QStringLiteral("outro"));
    outro.setSettings(vtq::test::databaseSettings());
    outro.run(QStringLiteral("SELECT NUMPEDRCA FROM VTQTBL_FEEDORDERS_ANYMARKET WHERE NUMPEDRCA = 1201 FOR UPDATE"), {},
              true);
    outro.run(QStringLiteral("UPDATE VTQTBL_FEEDORDERS_ANYMARKET SET PROCESSADO = NULL, STATUS = NULL "
                             "WHERE NUMPEDRCA = 1201"),
              {}, false);

    // A statement of the pass that waits for the other runner is cancelled, and the test says so.
    const char* const espera =
        "FROM pg_stat_activity WHERE datname = current_database() AND application_name = "
        "'VTQKR7052' AND wait_event_type = 'Lock'";
    std::atomic<bool> fim{false}, esperou{false};
    std::thread vigia([&] {
        vtq::db::OraSession vigilante(QStringLiteral("vigilante"));
        vigilante.setSettings(vtq::test::databaseSettings());
        const auto contar = [&](const char* pSelect) {
            const vtq::db::ResultSet r = vigilante.run(QLatin1String(pSelect) + QLatin1String(espera), {}, true);
            vigilante.rollback();
            return r.rows.at(0).at(0).toInt();
        };
        while (!fim) {
            if (contar("SELECT COUNT(*) ") > 0) {
                esperou = true;
                contar("SELECT COUNT(pg_cancel_backend(pid)) ");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    const QString resultado = pass<TQueueOrdersFeed>();
    fim = true;
    vigia.join();
    EXPECT_FALSE(esperou) << "the pass waited for the other runner's claim";
    EXPECT_EQ(resultado, "Ok");
    EXPECT_EQ(feedIds(), (std::vector<qint64>{1201}));
    EXPECT_EQ(calls("GetOrdersID", 1201), 0);
    EXPECT_EQ(calls("PutFeedOrders", 1201), 0);
    EXPECT_EQ(imported(1201), 0);
    EXPECT_EQ(imported(1202), 1);

    outro.rollback();
    EXPECT_EQ(pass<TQueueOrdersFeed>(), "Ok");
    EXPECT_TRUE(feedIds().empty());
    EXPECT_EQ(imported(1201), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM dudezudivar.chamadas WHERE NUMPEDRCA = 1201"), 1);
    EXPECT_EQ(record(1201)["PROCESSADO"].toString(), "S");
}

// A record read as cancelled makes the order new: its insert meets the existing record, and the
// item is acknowledged once, after the import.
TEST_F(OrderFeed, ARecordReadAsCancelledIsImportedAgain) {
    seedFeed(Json::array({order(901)}));
    insert("VTQTBL_FEEDORDERS_ANYMARKET", {{"NUMPEDRCA", 901}, {"TOKEN", "antigo"}, {"STATUS", "Cancelado"}});
    EXPECT_EQ(pass<TQueueOrdersFeed>(), "Ok");
    EXPECT_EQ(imported(901), 1);
    EXPECT_EQ(calls("PutFeedOrders", 901), 1);
    EXPECT_EQ(record(901)["STATUS"].toString(), "PAID_WAITING_SHIP");
    EXPECT_TRUE(feedIds().empty());
}

// An order imported and paid that the hub then cancels comes again as a known order: it is not
// imported again nor cancelled in the ERP, but its record takes the hub's status before the item
// goes, and the routine log says the ERP still has it open. A known order the hub cannot be asked
// about keeps its item for the next pass.
TEST_F(OrderFeed, ACancellationAfterPaymentReachesTheRecordAndTheLog) {
    seedFeed(Json::array({order(1401)}));
    ASSERT_EQ(pass<TQueueOrdersFeed>(), "Ok");
    ASSERT_EQ(scalar("SELECT POSICAO FROM PCPEDC WHERE NUMPEDRCA = 1401").toString(), "L");
    const qint64 numped = scalar("SELECT NUMPED FROM PCPEDC WHERE NUMPEDRCA = 1401").toLongLong();

    seedFeed(Json::array({order(1401, "CANCELED")}));
    sim().armFault("GetOrdersID", Fault::withStatus(503).forId(1401).times(1));
    EXPECT_EQ(pass<TQueueOrdersFeed>(), "");
    EXPECT_EQ(feedIds(), (std::vector<qint64>{1401})) << "the hub could not be asked: the item waits";
    EXPECT_EQ(record(1401)["STATUS"].toString(), "PAID_WAITING_SHIP");

    EXPECT_EQ(pass<TQueueOrdersFeed>(), "");
    EXPECT_TRUE(feedIds().empty());
    EXPECT_EQ(record(1401)["STATUS"].toString(), "CANCELED");
    EXPECT_EQ(scalar("SELECT POSICAO FROM PCPEDC WHERE NUMPEDRCA = 1401").toString(), "L") << "not cancelled here";
    EXPECT_EQ(count("SELECT COUNT(*) FROM dudezudivar.chamadas WHERE NUMPEDRCA = 1401"), 1) << "not imported again";
    EXPECT_EQ(routineLog("TQueueOrdersFeed.sincronizar"),
              QStringList{QStringLiteral("TQueueOrdersFeed.sincronizar: Pedido 1401 cancelado no marketplace, mas o "
                                         "pedido %1 do ERP continua em aberto (posição L): confira o pedido e "
                                         "cancele-o no ERP se for o caso.")
                              .arg(numped)});
}

// A new order costs one fetch and its acknowledgement: the import (or the decision not to
// import) and the record's update read the same answer.
TEST_F(OrderFeed, ANewOrderIsFetchedOnceAndAcknowledged) {
    Json invoiced = order(1602, "INVOICED");
    invoiced["invoice"] = {{"accessKey", kAccessKey}, {"number", "123"}, {"series", "1"}};
    seedFeed(Json::array({order(1601), invoiced, order(1603, "CANCELED")}));

    EXPECT_EQ(pass<TQueueOrdersFeed>(), "Cancelado");

    EXPECT_TRUE(feedIds().empty());
    std::map<std::string, int> porChave;
    for (const auto& e : sim().journal()) ++porChave[e.key];
    EXPECT_EQ(porChave, (std::map<std::string, int>{{"GetFeedOrders", 1}, {"GetOrdersID", 3}, {"PutFeedOrders", 3}}));
    for (const qint64 id : {1601, 1602, 1603}) {
        EXPECT_EQ(calls("GetOrdersID", id), 1) << id;
        EXPECT_EQ(calls("PutFeedOrders", id), 1) << id;
        EXPECT_EQ(record(id)["PROCESSADO"].toString(), "S") << id;
        EXPECT_EQ(record(id)["CLIENTE"].toString(), QString::fromUtf8("José D'Ávila")) << id;
    }
    EXPECT_EQ(imported(1601), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM VTQTBL_FILAPEDIDOI_ANYMARKET WHERE NUMPEDRCA = 1601"), 1);
    EXPECT_EQ(record(1601)["STATUS"].toString(), "PAID_WAITING_SHIP");
    EXPECT_EQ(imported(1602), 0);
    EXPECT_EQ(record(1602)["CHAVENFE"].toString(), kAccessKey);
    EXPECT_EQ(imported(1603), 0);
    EXPECT_EQ(record(1603)["STATUS"].toString(), "CANCELED");
    EXPECT_EQ(count("SELECT COUNT(*) FROM dudezudivar.chamadas"), 1);
    EXPECT_EQ(routineLog(), QStringList());
}

// The payment check runs once a pass, after the items: each order awaiting payment costs one call
// a pass, however many items the pass has.
TEST_F(OrderFeed, ThePaymentCheckRunsOnceAPass) {
    seedFeed(Json::array({order(1501, "PENDING"), order(1502, "PENDING")}));
    ASSERT_EQ(pass<TQueueOrdersFeed>(), "Ok");
    ASSERT_EQ(count("SELECT COUNT(*) FROM PCPEDC WHERE UPPER (OBS1) = 'AGUARDANDO PAGAMENTO'"), 2);
    const auto antes = [](qint64 id) { return calls("GetOrdersID", id); };
    const int a = antes(1501), b = antes(1502);
    seedFeed(Json::array({order(1503), order(1504), order(1505)}));
    ASSERT_EQ(pass<TQueueOrdersFeed>(), "Ok");
    EXPECT_EQ(calls("GetOrdersID", 1501) - a, 1);
    EXPECT_EQ(calls("GetOrdersID", 1502) - b, 1);
}

// An order refused for what the hub sent is fetched again after 1, 2, 4 ... passes left out,
// while the new orders of those passes are imported; each refusal is one line that says when the
// next try comes. A new notification of it is fetched at once, and imported once whole.
TEST_F(OrderFeed, ARefusedOrderWaitsItsTurnWhileNewOrdersAreImported) {
    constexpr qint64 kRecusado = 1801;
    seedFeed(Json::array({order(kRecusado, "PAID_WAITING_SHIP", 0)}));
    std::vector<int> buscas;
    for (int n = 0; n < 11; ++n) {
        const qint64 novo = 1900 + n;
        seedFeed(Json::array({order(novo)}));
        const int antes = calls("GetOrdersID", kRecusado);
        pass<TQueueOrdersFeed>();
        buscas.push_back(calls("GetOrdersID", kRecusado) - antes);
        EXPECT_EQ(imported(novo), 1) << novo;
        EXPECT_EQ(calls("GetOrdersID", novo), 1) << novo;
    }
    EXPECT_EQ(buscas, (std::vector<int>{1, 0, 1, 0, 0, 1, 0, 0, 0, 0, 1}));
    EXPECT_EQ(feedIds(), (std::vector<qint64>{kRecusado}));
    EXPECT_EQ(calls("PutFeedOrders", kRecusado), 0);
    EXPECT_EQ(record(kRecusado)["PROCESSADO"].toString(), "N");
    QStringList esperado;
    for (const int proxima : {2, 3, 5, 9})
        esperado << QStringLiteral(
                        "TQueueOrdersFeed.sincronizar: Pedido 1801 recusado: Json Itens do pedido: o item 1 "
                        "(1001) tem quantidade 0; o preço de tabela não pode ser calculado; nova tentativa "
                        "daqui a %1 passagens do feed.")
                        .arg(proxima);
    esperado.sort();
    EXPECT_EQ(routineLog().join('\n').toStdString(), esperado.join('\n').toStdString());

    // A new notification, still refused: fetched at once, and the spacing starts over.
    seedFeed(Json::array({order(kRecusado, "PAID_WAITING_SHIP", 0)}));
    pass<TQueueOrdersFeed>();
    EXPECT_EQ(calls("GetOrdersID", kRecusado), 5);
    EXPECT_EQ(routineLog().count(esperado.first()), 2) << "daqui a 2 passagens";
    seedFeed(Json::array({order(kRecusado)}));
    EXPECT_EQ(pass<TQueueOrdersFeed>(), "Ok");
    EXPECT_EQ(calls("GetOrdersID", kRecusado), 6);
    EXPECT_EQ(imported(kRecusado), 1);
    EXPECT_TRUE(feedIds().empty());
}

// Each notification is worked once. A known order whose record was processed from the item's very
// notification costs no call, and is acknowledged (only) if a later pass finds it still there:
// nobody acknowledged it. So is one imported whose update did not happen (the program ended after
// the import): its record is completed once its item has left the feed. A record the hub did not
// know is acknowledged by the next pass, with no call either. A known order with a new
// notification is updated from the hub, takes its token, and is acknowledged.
TEST_F(OrderFeed, AKnownOrderCostsACallOnlyForANewNotification) {
    seedFeed(Json::array({order(2001), order(2002), order(2003), order(2004)}));
    insert("VTQTBL_FEEDORDERS_ANYMARKET", {{"NUMPEDRCA", 2001},
                                           {"TOKEN", QString::fromStdString(feedToken(2001))},
                                           {"STATUS", "PAID_WAITING_SHIP"},
                                           {"PROCESSADO", "S"}});
    insert("VTQTBL_FEEDORDERS_ANYMARKET", {{"NUMPEDRCA", 2002},
                                           {"TOKEN", QString::fromStdString(feedToken(2002))},
                                           {"STATUS", QString::fromUtf8(kStatusNaoEncontrado)}});
    insert("VTQTBL_FEEDORDERS_ANYMARKET",
           {{"NUMPEDRCA", 2003}, {"TOKEN", "anterior"}, {"STATUS", "PENDING"}, {"PROCESSADO", "S"}});
    insert("VTQTBL_FEEDORDERS_ANYMARKET", {{"NUMPEDRCA", 2004}, {"TOKEN", QString::fromStdString(feedToken(2004))}});
    const std::string novo = feedToken(2003);

    EXPECT_EQ(pass<TQueueOrdersFeed>(), "");
    for (const qint64 id : {2001, 2004}) {
        EXPECT_EQ(calls("GetOrdersID", id), 0) << id;
        EXPECT_EQ(calls("PutFeedOrders", id), 0) << id;
    }
    EXPECT_EQ(calls("GetOrdersID", 2002), 0);
    EXPECT_EQ(calls("PutFeedOrders", 2002), 1);
    EXPECT_EQ(calls("GetOrdersID", 2003), 1);
    EXPECT_EQ(calls("PutFeedOrders", 2003), 1);
    const QVariantMap atualizado = record(2003);
    EXPECT_EQ(atualizado["STATUS"].toString(), "PAID_WAITING_SHIP");
    EXPECT_EQ(atualizado["TOKEN"].toString().toStdString(), novo);
    EXPECT_EQ(feedIds(), (std::vector<qint64>{2001, 2004}));

    EXPECT_EQ(pass<TQueueOrdersFeed>(), "");
    for (const qint64 id : {2001, 2004}) {
        EXPECT_EQ(calls("GetOrdersID", id), 0) << id;
        EXPECT_EQ(calls("PutFeedOrders", id), 1) << id;
    }
    EXPECT_TRUE(feedIds().empty());
    EXPECT_EQ(record(2004)["STATUS"].toString(), "");

    EXPECT_EQ(pass<TQueueOrdersFeed>(), "");
    EXPECT_EQ(calls("GetOrdersID", 2004), 1);
    EXPECT_EQ(record(2004)["STATUS"].toString(), "PAID_WAITING_SHIP");
    EXPECT_EQ(record(2004)["PROCESSADO"].toString(), "S");
    EXPECT_EQ(count("SELECT COUNT(*) FROM dudezudivar.chamadas"), 0);
    EXPECT_EQ(routineLog(), QStringList());
}

// The pass tells what it did with each order of its feed, in the feed's order: whether the ERP
// accepted or refused an order imported (with the ERP's reason), and why an order was recorded
// without an import or not imported. Its second pass imports what failed, and tells of an order
// still waiting its turn; a pass told to close tells of the orders it did not reach.
TEST_F(OrderFeed, ThePassTellsWhatItDidWithEachOrder) {
    using uQueueOrdersFeed::TDestinoPedido;
    struct Esperado {
        qint64 pedido;
        TDestinoPedido destino;
        const char* motivo;   // the start of the reason
    };
    const auto conferir = [](const TQueueOrdersFeed& pFeed, const std::vector<Esperado>& pEsperados) {
        const uQueueOrdersFeed::TDesfechosFeed& d = pFeed.desfechos();
        ASSERT_EQ(d.size(), pEsperados.size());
        for (size_t i = 0; i < d.size(); ++i) {
            SCOPED_TRACE(pEsperados[i].pedido);
            EXPECT_EQ(d[i].pedido, pEsperados[i].pedido);
            EXPECT_EQ(d[i].destino, pEsperados[i].destino);
            const QString motivo = QString::fromUtf8(pEsperados[i].motivo);
            if (motivo.isEmpty()) {
                EXPECT_TRUE(d[i].motivo.isEmpty()) << d[i].motivo.toStdString();
            } else {
                EXPECT_TRUE(d[i].motivo.startsWith(motivo)) << d[i].motivo.toStdString();
            }
        }
    };
    Json invoiced = order(3004, "INVOICED");
    invoiced["invoice"] = {{"accessKey", kAccessKey}, {"number", "123"}, {"series", "1"}};
    Json semCadastro = order(3002);
    semCadastro["items"][0]["sku"]["partnerId"] = "2001";   // no product of the ERP
    seedFeed(Json::array({order(3001), semCadastro, order(3003, "CANCELED"), invoiced, order(3005, "CONCLUDED"),
                          order(3006), order(3007), order(3008), order(3009, "PAID_WAITING_SHIP", 0), order(3010)}));
    insert("VTQTBL_FEEDORDERS_ANYMARKET", {{"NUMPEDRCA", 3006}, {"TOKEN", "antigo"}, {"PROCESSADO", "S"}});
    insert("VTQTBL_FEEDORDERS_ANYMARKET", {{"NUMPEDRCA", 3010},
                                           {"TOKEN", QString::fromStdString(feedToken(3010))},
                                           {"STATUS", "PAID_WAITING_SHIP"},
                                           {"PROCESSADO", "S"}});
    sim().armFault("GetOrdersID", Fault::withStatus(500).forId(3007).times(1));
    sim().armFault("GetOrdersID", Fault::withStatus(404).forId(3008).times(3));

    TQueueOrdersFeed primeira;
    ASSERT_EQ(primeira.validar(), 10);
    primeira.sincronizar();
    conferir(primeira, {
                           {3001, TDestinoPedido::Importado, ""},
                           {3002, TDestinoPedido::Rejeitado, "Item 1: Produto 2001 nao cadastrado"},
                           {3003, TDestinoPedido::Registrado, "cancelado no marketplace"},
                           {3004, TDestinoPedido::Registrado, "faturado no marketplace"},
                           {3005, TDestinoPedido::Registrado, "concluído no marketplace"},
                           {3006, TDestinoPedido::Registrado, "já recebido antes; registro atualizado"},
                           {3007, TDestinoPedido::NaoImportado, "não obtido do marketplace: "},
                           {3008, TDestinoPedido::NaoImportado, "não encontrado no marketplace (404)"},
                           {3009, TDestinoPedido::NaoImportado,
                            "recusado: Json Itens do pedido: o item 1 (1001) tem quantidade 0; o preço de tabela "
                            "não pode ser calculado; nova tentativa daqui a 2 passagens do feed"},
                           {3010, TDestinoPedido::Registrado, "já recebido antes"},
                       });
    EXPECT_EQ(imported(3002), 0) << "refused by the ERP";
    EXPECT_EQ(scalar("SELECT IMPORTADO FROM PCPEDCFV WHERE NUMPEDRCA = 3002").toInt(), 3);

    TQueueOrdersFeed segunda;
    ASSERT_EQ(segunda.validar(), 4);
    segunda.sincronizar();
    conferir(segunda, {
                          {3007, TDestinoPedido::Importado, ""},
                          {3008, TDestinoPedido::NaoImportado, "não encontrado no marketplace (404)"},
                          {3009, TDestinoPedido::NaoImportado, "recusado numa passagem anterior"},
                          {3010, TDestinoPedido::Registrado, "já recebido antes"},
                      });

    seedFeed(Json::array({order(3011), order(3012)}));
    TQueueOrdersFeed terceira;
    ASSERT_GT(terceira.validar(), 0);
    const std::atomic<bool> fechando{true};
    vtq::sync::instalarEncerramento(&fechando);
    terceira.sincronizar();
    vtq::sync::instalarEncerramento(nullptr);
    conferir(terceira, {
                           {3009, TDestinoPedido::NaoImportado, "recusado: Json Itens do pedido: "},
                           {3011, TDestinoPedido::NaoImportado, "não tratado: a rotina está sendo encerrada"},
                           {3012, TDestinoPedido::NaoImportado, "não tratado: a rotina está sendo encerrada"},
                       });
    EXPECT_EQ(feedIds(), (std::vector<qint64>{3009, 3011, 3012}));
}

// The feed's memory on its own clock: the hour caps a refusal's wait, and once the passes left
// out would take the hour (at the pace of the last two), the hour alone counts.
TEST(MemoriaFeed, ARefusedOrderWaitsAnHourAtMost) {
    using namespace std::chrono_literals;
    uMemoriaFeed::TMemoriaFeed m;
    const QString token = QStringLiteral("t");
    const auto t0 = uMemoriaFeed::Relogio::time_point{} + 1000h;
    m.novaPassagem({7}, t0);
    EXPECT_FALSE(m.aguarda(7, token, t0));
    m.novaPassagem({7}, t0 + 20min);   // passes 20 minutes apart
    const uMemoriaFeed::TProximaTentativa primeira = m.recusado(7, token, t0 + 20min);
    EXPECT_EQ(primeira.passagens, 2);
    EXPECT_FALSE(primeira.peloRelogio) << "two passes: 40 minutes";
    m.novaPassagem({7}, t0 + 40min);
    EXPECT_TRUE(m.aguarda(7, token, t0 + 40min));
    m.novaPassagem({7}, t0 + 60min);
    EXPECT_FALSE(m.aguarda(7, token, t0 + 60min));
    const uMemoriaFeed::TProximaTentativa segunda = m.recusado(7, token, t0 + 60min);
    EXPECT_EQ(segunda.passagens, 3);
    EXPECT_TRUE(segunda.peloRelogio) << "three passes: an hour";
    // Faster passes do not bring it forward, and the hour ends the wait.
    for (const auto t : {61min, 62min, 63min, 119min}) {
        m.novaPassagem({7}, t0 + t);
        EXPECT_TRUE(m.aguarda(7, token, t0 + t)) << t.count();
    }
    m.novaPassagem({7}, t0 + 120min);
    EXPECT_FALSE(m.aguarda(7, token, t0 + 120min));

    // A wait of many passes ends with the hour too.
    for (int n = 0; n < 6; ++n) m.recusado(8, token, t0 + 121min);
    m.novaPassagem({8}, t0 + 122min);
    EXPECT_TRUE(m.aguarda(8, token, t0 + 122min));
    m.novaPassagem({8}, t0 + 182min);
    EXPECT_FALSE(m.aguarda(8, token, t0 + 182min));
}

// The feed's memory: an item left alone comes back to be acknowledged only in a later pass, and
// not once the feed no longer held it in between or after another notification.
TEST(MemoriaFeed, AnItemLeftAloneIsAcknowledgedByALaterPass) {
    uMemoriaFeed::TMemoriaFeed m;
    const auto t = uMemoriaFeed::Relogio::now();
    const QString a = QStringLiteral("a"), b = QStringLiteral("b");
    m.novaPassagem({1, 2}, t);
    EXPECT_FALSE(m.deixado(1, a));
    EXPECT_FALSE(m.deixado(1, a)) << "the same pass";
    EXPECT_FALSE(m.deixado(2, a));
    m.novaPassagem({1, 2}, t);
    EXPECT_TRUE(m.deixado(1, a));
    EXPECT_FALSE(m.deixado(2, b)) << "another notification";
    m.novaPassagem({}, t);
    m.novaPassagem({1}, t);
    EXPECT_FALSE(m.deixado(1, a)) << "gone from the feed in between";
}

// A refusal is forgotten with a new notification, an import, or the order gone from the feed:
// the next refusal waits as a first one.
TEST(MemoriaFeed, ARefusalIsForgottenWithANewNotificationOrTheOrderGone) {
    uMemoriaFeed::TMemoriaFeed m;
    const auto t = uMemoriaFeed::Relogio::now();
    const QString a = QStringLiteral("a"), b = QStringLiteral("b");
    m.novaPassagem({2, 3, 4}, t);
    for (const qint64 id : {2, 3, 4}) {
        m.recusado(id, a, t);
        ASSERT_EQ(m.recusado(id, a, t).passagens, 3) << "a second refusal";
    }
    m.novaPassagem({2, 3, 4}, t);
    EXPECT_FALSE(m.aguarda(2, b, t)) << "another notification";
    EXPECT_EQ(m.recusado(2, b, t).passagens, 2);
    m.esquecer(3);
    EXPECT_FALSE(m.aguarda(3, a, t));
    EXPECT_EQ(m.recusado(3, a, t).passagens, 2);
    m.novaPassagem({2, 3}, t);
    m.novaPassagem({2, 3, 4}, t);
    EXPECT_FALSE(m.aguarda(4, a, t)) << "gone from the feed in between";
    EXPECT_EQ(m.recusado(4, a, t).passagens, 2);
}

}  // namespace
