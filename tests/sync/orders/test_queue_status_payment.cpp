// The payment-status check against the database and the simulator: per hub status, what the ERP
// order becomes and which cancellations the ERP was asked for; the five-day window, a refused
// cancellation, an answer about another order, another integration's order, an order locked
// elsewhere, a mark that fails, and two threads checking one order at once.
#include <chrono>
#include <thread>

#include "support/TestDatabase.h"
#include "sync/orders/uQueueStatusOrderPayment.h"
#include "sync/support/QueueScenario.h"

namespace {

using vtq::sim::Fault;
using vtq::sim::Json;
using vtq::test::exec;
using vtq::test::scalar;

const char* const kOurs = "INTEGRACAO ANYMARKET";

class Payment : public vtq::test::QueueScenario {
protected:
    static void SetUpTestSuite() {
        tablesToClear = {"PCPEDC", "PCCLIENT", "VTQTBL_FILAPEDIDOC_ANYMARKET", "VTQTBL_LOGSTATUSPAY_ANYMARKET",
                         "pkg_cancela_pedido.chamadas", "pkg_cancela_pedido.recusar"};
        QueueScenario::SetUpTestSuite();
    }
    void SetUp() override {
        QueueScenario::SetUp();
        insert("PCCLIENT", {{"CODCLI", 1}, {"CLIENTE", "JOSÉ D'ÁVILA"}});
    }
    // An ERP order dated `age` before the start of today (the database's day), with its import
    // header; OBS2 marks the integration.
    static void order(qint64 numpedrca, qint64 numped, const QString& age = "0 days",
                      const QString& obs1 = "Aguardando Pagamento", const QString& obs2 = kOurs,
                      const QString& posicao = "P") {
        exec("INSERT INTO PCPEDC (NUMPED, NUMPEDRCA, CODCLI, DATA, VLATEND, POSICAO, OBS1, OBS2) "
             "VALUES (?, ?, 1, date_trunc('day', LOCALTIMESTAMP(0)) - ?::interval, 99.9, ?, ?, ?)",
             {numped, numpedrca, age, posicao, obs1, obs2});
        if (!scalar("SELECT COUNT(*) FROM VTQTBL_FILAPEDIDOC_ANYMARKET WHERE NUMPEDRCA = ?", {numpedrca}).toInt())
            insert("VTQTBL_FILAPEDIDOC_ANYMARKET", {{"NUMPEDRCA", numpedrca}, {"NUMPEDCLI", "MLB-1"}, {"CLIENTE", "José"}});
    }
    static void hub(std::initializer_list<std::pair<qint64, const char*>> orders) {
        Json list = Json::array();
        for (const auto& [id, status] : orders) list.push_back(Json{{"id", id}, {"status", status}});
        sim().seed(Json{{"feed", false}, {"orders", list}});
    }
    // POSICAO|OBS1 of an ERP order.
    static QString erp(qint64 numped) {
        return scalar("SELECT POSICAO || '|' || OBS1 FROM PCPEDC WHERE NUMPED = ?", {numped}).toString();
    }
    // The cancellations the ERP was asked for: P_NUMPED|P_CODFUNC|P_MOTIVO|P_CODMOTIVO|P_CANCELADO.
    static QStringList cancellations() {
        const QString all = scalar("SELECT string_agg(concat_ws('|', P_NUMPED, P_CODFUNC, P_MOTIVO, P_CODMOTIVO, "
                                   "P_CANCELADO), ';' ORDER BY SEQ) FROM pkg_cancela_pedido.chamadas")
                                .toString();
        return all.isEmpty() ? QStringList() : all.split(';');
    }
    static QString cancelled(qint64 numped, const char* answer) {
        return QStringLiteral("%1|1|CANCELAMENTO AUTOMATICO POR FALTA DE PAGAMENTO|0|%2").arg(numped).arg(answer);
    }
    // A session of the test's own that holds what `sql` locks until release().
    struct Holder {
        explicit Holder(const QString& sql) {
            s.setSettings(vtq::test::databaseSettings());
            s.run(sql, {}, false);
        }
        void release() { s.rollback(); }
        vtq::db::OraSession s{QStringLiteral("holder")};
    };
};

TEST_F(Payment, EachHubStatus) {
    const qint64 rca = 987654321012;   // beyond 32 bits
    struct Case {
        const char* name;
        const char* status;             // at the hub
        qint64 numped;                  // the ERP order's number
        std::optional<Fault> fault;     // on GetOrdersID
        bool refuse;                    // the ERP refuses to cancel
        const char* after;              // POSICAO|OBS1
        const char* cancellation;       // the ERP's answer to the one cancellation asked; "" none
        const char* routineLog;         // "" none
    };
    const Case cases[] = {
        {"pending blocks", "PENDING", 4001, {}, false, "B|Aguardando Pagamento", "", ""},
        {"paid releases", "PAID_WAITING_SHIP", 4001, {}, false, "L|Pagamento Aprovado", "", ""},
        {"paid, waiting delivery, changes nothing", "PAID_WAITING_DELIVERY", 4001, {}, false,
         "P|AGUARDANDO PAGAMENTO", "", ""},
        {"cancelled: the ERP cancels, then the order is marked", "CANCELED", 4001, {}, false,
         "C|Pagamento Recusado", "S", ""},
        {"cancelled, ERP order number 0: nothing", "CANCELED", 0, {}, false, "P|AGUARDANDO PAGAMENTO", "", ""},
        {"cancelled, the ERP refuses: the order stays, the refusal is logged", "CANCELED", 4001, {}, true,
         "P|AGUARDANDO PAGAMENTO", "N", "TQueueStatusOrderPayment.cancelarPedido: O ERP não cancelou o pedido 4001 "
                                        "(pedido do marketplace 987654321012); a posição e a observação do pedido "
                                        "ficam como estão."},
        {"hub answers an error: nothing", "CANCELED", 4001, Fault::withStatus(503).forId(rca), false,
         "P|AGUARDANDO PAGAMENTO", "", ""},
        {"hub does not answer: nothing", "CANCELED", 4001, Fault::drop().forId(rca).times(3), false,
         "P|AGUARDANDO PAGAMENTO", "", ""},
        {"an answer about another order is refused: nothing", "CANCELED", 4001,
         Fault::withStatus(200, Json{{"id", rca + 1}, {"status", "CANCELED"}}.dump(), "application/json").forId(rca),
         false, "P|AGUARDANDO PAGAMENTO", "",
         "TQueueStatusOrderPayment.sincronizar: Pedido 987654321012 recusado: a resposta do marketplace é do "
         "pedido 987654321013."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        order(rca, c.numped, "0 days", "AGUARDANDO PAGAMENTO");
        hub({{rca, c.status}});
        if (c.fault) sim().armFault("GetOrdersID", *c.fault);
        if (c.refuse) exec("INSERT INTO pkg_cancela_pedido.recusar (NUMPED) VALUES (?)", {c.numped});

        EXPECT_EQ(pass<TQueueStatusOrderPayment>(), "Ok");

        const auto asked = sim().journal("GetOrdersID");
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(asked.front().path, "/v2/orders/987654321012");
        EXPECT_EQ(erp(c.numped), c.after);
        if (*c.cancellation) {
            EXPECT_EQ(cancellations(), QStringList{cancelled(c.numped, c.cancellation)});
        } else {
            EXPECT_TRUE(cancellations().isEmpty()) << cancellations().join(';').toStdString();
        }
        const QStringList log = routineLog("TQueueStatusOrderPayment");
        if (*c.routineLog) {
            EXPECT_EQ(log, QStringList{QString::fromUtf8(c.routineLog)});
        } else {
            EXPECT_TRUE(log.isEmpty()) << log.join('\n').toStdString();
        }
        EXPECT_EQ(count("SELECT COUNT(*) FROM VTQTBL_LOGSTATUSPAY_ANYMARKET"), 0) << "the check writes no log rows";
    }
}

// What the ERP decided wins: an order it cancelled (an operator's reason kept) or invoiced while
// OBS1 still says it waits is neither blocked, released nor cancelled again, whatever the hub
// says; by the pass, and by the one-order update that reads no candidates first (the row may
// change between the candidates and the update).
TEST_F(Payment, AnOrderTheErpCancelledOrInvoicedIsLeftAlone) {
    struct Case {
        const char* posicao;
        const char* status;
    };
    const Case cases[] = {{"C", "PENDING"}, {"C", "PAID_WAITING_SHIP"}, {"C", "CANCELED"},
                          {"F", "PENDING"}, {"F", "PAID_WAITING_SHIP"}, {"F", "CANCELED"}};
    for (const Case& c : cases) {
        for (const bool oneOrder : {false, true}) {
            SCOPED_TRACE(std::string(c.posicao) + " " + c.status + (oneOrder ? " atualizar" : " sincronizar"));
            SetUp();
            order(610, 61, "0 days", "Aguardando Pagamento", kOurs, c.posicao);
            exec("UPDATE PCPEDC SET CODFUNCCANC = 77, MOTIVOCANC = 'SEM ESTOQUE' WHERE NUMPED = 61");
            hub({{610, c.status}});
            TQueueStatusOrderPayment doc;
            if (oneOrder) {
                EXPECT_EQ(doc.atualizar(610), "Ok");
            } else {
                EXPECT_EQ(doc.validar(), 0);
                EXPECT_EQ(doc.sincronizar(), "Ok");
                EXPECT_TRUE(sim().journal("GetOrdersID").empty()) << "not a candidate";
            }
            EXPECT_EQ(erp(61), QString(c.posicao) + "|Aguardando Pagamento");
            EXPECT_EQ(scalar("SELECT CODFUNCCANC || '|' || MOTIVOCANC FROM PCPEDC WHERE NUMPED = 61").toString(),
                      "77|SEM ESTOQUE");
            EXPECT_TRUE(cancellations().isEmpty()) << cancellations().join(';').toStdString();
        }
    }
}

// A cancellation the ERP refuses is asked for again on every pass but logged once until the order
// changes; a cancellation that goes through brings the order's feed record to the hub's status,
// as a release does.
TEST_F(Payment, ARefusalIsLoggedOnceAndTheFeedRecordFollows) {
    order(620, 62);
    order(621, 63);
    for (qint64 n : {620, 621})
        insert("VTQTBL_FEEDORDERS_ANYMARKET", {{"NUMPEDRCA", n}, {"STATUS", "PENDING"}, {"PROCESSADO", "S"}});
    hub({{620, "CANCELED"}, {621, "PAID_WAITING_SHIP"}});
    exec("INSERT INTO pkg_cancela_pedido.recusar (NUMPED) VALUES (62)");
    for (int i = 0; i < 3; ++i) pass<TQueueStatusOrderPayment>();
    EXPECT_EQ(cancellations().size(), 3);
    EXPECT_EQ(routineLog("TQueueStatusOrderPayment").size(), 1) << routineLog().join('\n').toStdString();
    exec("UPDATE PCPEDC SET POSICAO = 'B' WHERE NUMPED = 62");
    pass<TQueueStatusOrderPayment>();
    EXPECT_EQ(routineLog("TQueueStatusOrderPayment").size(), 2) << "the order changed";
    exec("DELETE FROM pkg_cancela_pedido.recusar");
    pass<TQueueStatusOrderPayment>();
    EXPECT_EQ(erp(62), "C|Pagamento Recusado");
    EXPECT_EQ(erp(63), "L|Pagamento Aprovado");
    EXPECT_EQ(scalar("SELECT string_agg(STATUS, '|' ORDER BY NUMPEDRCA) FROM VTQTBL_FEEDORDERS_ANYMARKET").toString(),
              "CANCELED|PAID_WAITING_SHIP");
    EXPECT_EQ(sim().journal("GetOrdersID").size(), 6u) << "five checks of 620, one of 621: no fetch after a cancel";
}

// Candidates: this integration's orders waiting for payment (any letter case) dated from the
// start of the day five days ago on.
TEST_F(Payment, TheFiveDayWindowAndThisIntegrationOnly) {
    order(101, 1, "5 days");                                // in: the window's first second
    order(102, 2, "6 days - 1 second");                    // out: the last second before it
    order(103, 3, "0 days", "aguardando pagamento");       // in: letter case does not matter
    order(104, 4, "0 days", "Pagamento Aprovado");         // out: not waiting
    order(105, 5, "0 days", "Aguardando Pagamento", "INTEGRACAO OUTRA");   // out: another integration's
    hub({{101, "PAID_WAITING_SHIP"}, {102, "PAID_WAITING_SHIP"}, {103, "PAID_WAITING_SHIP"},
         {104, "PAID_WAITING_SHIP"}, {105, "PAID_WAITING_SHIP"}});

    TQueueStatusOrderPayment doc;
    EXPECT_EQ(doc.validar(), 2);
    EXPECT_EQ(doc.sincronizar(), "Ok");
    ASSERT_EQ(doc.Items().Count(), 2);
    EXPECT_EQ(doc.Items()[0].FNumpedrca, 101) << "oldest first";
    EXPECT_EQ(doc.Items()[1].FNumpedrca, 103);
    EXPECT_EQ(doc.Items()[1].FCliente, "José");

    std::vector<std::string> asked;
    for (const auto& e : sim().journal("GetOrdersID")) asked.push_back(e.path);
    EXPECT_EQ(asked, (std::vector<std::string>{"/v2/orders/101", "/v2/orders/103"}));
    EXPECT_EQ(erp(1), "L|Pagamento Aprovado");
    EXPECT_EQ(erp(2), "P|Aguardando Pagamento");
    EXPECT_EQ(erp(3), "L|Pagamento Aprovado");
    EXPECT_EQ(erp(4), "P|Pagamento Aprovado");
    EXPECT_EQ(erp(5), "P|Aguardando Pagamento");
}

// The log insert nothing calls today: a row goes in as given; one that does not fit goes to the
// routine log whole.
TEST_F(Payment, GerarLogInsertsTheRowOrLogsIt) {
    TQueueStatusOrderPayment doc;
    doc.gerarLog(R"({"CLIENTE":"José D'Ávila %s","NUMPEDRCA":987654321012,"OBS1":"Aguardando Pagamento","POSICAO":"B"})");
    const QVariantMap logged = row("SELECT * FROM VTQTBL_LOGSTATUSPAY_ANYMARKET");
    EXPECT_EQ(logged["CLIENTE"].toString(), QString::fromUtf8("José D'Ávila %s"));
    EXPECT_EQ(logged["NUMPEDRCA"].toLongLong(), 987654321012);
    doc.gerarLog(R"({"NUMPEDRCA":1,"POSICAO":"BB"})");
    EXPECT_EQ(count("SELECT COUNT(*) FROM VTQTBL_LOGSTATUSPAY_ANYMARKET"), 1);
    const QStringList log = routineLog("TQueueStatusOrderPayment.gerarLog");
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].contains(R"({"NUMPEDRCA":1,"POSICAO":"BB"})")) << log[0].toStdString();
}

// Another integration's ERP order with the same marketplace number: looked up, updated and
// cancelled never in place of ours.
TEST_F(Payment, AnotherIntegrationsOrderWithTheSameNumberIsUntouched) {
    for (const char* status : {"CANCELED", "PAID_WAITING_SHIP", "PENDING"}) {
        SCOPED_TRACE(status);
        SetUp();
        order(300, 1, "0 days", "Aguardando Pagamento", "INTEGRACAO OUTRA");
        order(300, 2);
        hub({{300, status}});
        EXPECT_EQ(pass<TQueueStatusOrderPayment>(), "Ok");
        EXPECT_EQ(erp(1), "P|Aguardando Pagamento");
        if (std::string(status) == "CANCELED") {
            EXPECT_EQ(cancellations(), QStringList{cancelled(2, "S")});
            EXPECT_EQ(erp(2), "C|Pagamento Recusado");
        } else {
            EXPECT_TRUE(cancellations().isEmpty());
        }
    }
}

// The operator's payment action on one order: an answer about another order changes nothing
// and is what the action is told.
TEST_F(Payment, AtualizarRefusesAnAnswerAboutAnotherOrder) {
    order(500, 8, "0 days", "Aguardando Pagamento", kOurs, "B");
    hub({{500, "PAID_WAITING_SHIP"}});
    sim().armFault("GetOrdersID", Fault::withStatus(200, Json{{"id", 501}, {"status", "PAID_WAITING_SHIP"}}.dump(),
                                                    "application/json"));
    const QString refusal = "Pedido 500 recusado: a resposta do marketplace é do pedido 501.";
    EXPECT_EQ(TQueueStatusOrderPayment().atualizar(500), refusal);
    EXPECT_EQ(erp(8), "B|Aguardando Pagamento");
    EXPECT_EQ(routineLog("TQueueStatusOrderPayment"), QStringList{"TQueueStatusOrderPayment.atualizar: " + refusal});
    EXPECT_EQ(TQueueStatusOrderPayment().atualizar(500), "Ok") << "the next answer is about the order";
    EXPECT_EQ(erp(8), "L|Pagamento Aprovado");
}

// An ERP order another session holds locked (another process checking it, an operator editing
// it) is skipped without a word; the next check after its release cancels it.
TEST_F(Payment, ALockedOrderIsSkippedUntilItsHolderLetsGo) {
    order(410, 9);
    hub({{410, "CANCELED"}});
    Holder holder("SELECT NUMPED FROM PCPEDC WHERE NUMPED = 9 FOR UPDATE");
    EXPECT_EQ(pass<TQueueStatusOrderPayment>(), "Ok");
    EXPECT_TRUE(cancellations().isEmpty());
    EXPECT_EQ(erp(9), "P|Aguardando Pagamento");
    EXPECT_TRUE(routineLog().isEmpty()) << routineLog().join('\n').toStdString();
    holder.release();
    EXPECT_EQ(pass<TQueueStatusOrderPayment>(), "Ok");
    EXPECT_EQ(cancellations(), QStringList{cancelled(9, "S")});
    EXPECT_EQ(erp(9), "C|Pagamento Recusado");
}

// The cancellation and the mark commit together: a mark that fails takes the cancellation back,
// and the order waits for the next check as it was.
TEST_F(Payment, AMarkThatFailsUndoesTheCancellation) {
    order(420, 10);
    hub({{420, "CANCELED"}});
    exec("CREATE FUNCTION test_refuse_mark() RETURNS trigger LANGUAGE plpgsql AS $$ "
         "BEGIN RAISE EXCEPTION 'mark refused by the test'; END $$");
    exec("CREATE TRIGGER test_refuse_mark BEFORE UPDATE ON PCPEDC FOR EACH ROW "
         "WHEN (NEW.OBS1 = 'Pagamento Recusado') EXECUTE FUNCTION test_refuse_mark()");
    EXPECT_EQ(pass<TQueueStatusOrderPayment>(), "Ok");
    exec("DROP TRIGGER test_refuse_mark ON PCPEDC");
    exec("DROP FUNCTION test_refuse_mark()");
    EXPECT_TRUE(cancellations().isEmpty()) << cancellations().join(';').toStdString();
    EXPECT_EQ(erp(10), "P|Aguardando Pagamento");
    const QStringList log = routineLog("TQueueStatusOrderPayment");
    ASSERT_EQ(log.size(), 1) << log.join('\n').toStdString();
    EXPECT_TRUE(log[0].startsWith("TQueueStatusOrderPayment.sincronizar: O pedido 10 (pedido do marketplace 420) "
                                  "não foi marcado 'Pagamento Recusado' ("))
        << log[0].toStdString();
    EXPECT_TRUE(log[0].contains("mark refused by the test")) << log[0].toStdString();
    EXPECT_TRUE(log[0].endsWith("o cancelamento foi desfeito e o pedido será verificado de novo."))
        << log[0].toStdString();
}

// The payment worker and the order feed check at once: the order is cancelled once. The ERP's
// record of cancellations is held, so the first check waits inside the cancellation while the
// second comes.
TEST_F(Payment, TwoThreadsCheckingOneCancelledOrderCancelItOnce) {
    order(400, 7);
    hub({{400, "CANCELED"}});
    Holder holder("LOCK TABLE pkg_cancela_pedido.chamadas IN EXCLUSIVE MODE");
    const auto waitingForALock = [] {
        return scalar("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() "
                      "AND wait_event_type = 'Lock'")
            .toInt();
    };
    const auto waitFor = [&](int backends, std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (waitingForALock() < backends && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    };
    auto check = [] {
        TQueueStatusOrderPayment doc;
        if (doc.validar() > 0) doc.sincronizar();
    };
    std::thread a(check), b(check);
    waitFor(1, std::chrono::seconds(30));
    waitFor(2, std::chrono::seconds(1));   // a second check, had it come this far
    holder.release();
    a.join();
    b.join();
    EXPECT_EQ(cancellations(), QStringList{cancelled(7, "S")});
    EXPECT_EQ(erp(7), "C|Pagamento Recusado");
    EXPECT_TRUE(routineLog().isEmpty()) << routineLog().join('\n').toStdString();
}

}  // namespace
