// The order-status push against the database and the simulator: per POSICAO and answer, the calls
// the hub received (body and content type), the outcome in the log row and the queue emptied;
// rows of one order, and a row queued while a pass runs.
#include <QDateTime>

#include "platform/vcl/WallClock.h"
#include "support/TestDatabase.h"
#include "sync/orders/uGetQueueStatusOrderVodavuz.h"
#include "sync/support/QueueScenario.h"

namespace {

using vtq::sim::Fault;
using vtq::sim::Json;

const qint64 kOrder = 987654321012;   // beyond 32 bits
const QDateTime kQueued = vtq::vcl::wallClock(QDate(2026, 3, 29), QTime(2, 30));   // Berlin skips 02:00-03:00
const char* const kAccessKey = "35261212345678000190550010000001231000001234";
// The invoice as the ERP wrote it: accents, quotes, "%s", CRLF and "S/N" go to the hub untouched.
const char* const kXml =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<nfeProc versao=\"4.00\"><NFe><infNFe>"
    "<enderDest><xLgr>Rua X, S/N</xLgr><xBairro>São João</xBairro></enderDest>"
    "<xNome>Açúcar &amp; Cia \"Ltda\" 100%s</xNome></infNFe></NFe></nfeProc>";

// Builds the invoice JSON the queue row carries. arg fills both %1 spots with the access key and
// puts the address into extraDescription as given. The test can then build the body it expects
// with "Rua X, SN" in place of "Rua X, S/N".
QString invoiceBody(const char* address) {
    return QStringLiteral(R"({"accessKey":"%1","series":"1","number":"123","date":"2026-12-16T10:00:00-03:00",)"
                          R"("linkNfe":"https://nfe.example.invalid/danfe/%1","extraDescription":"%2"})")
        .arg(QString::fromLatin1(kAccessKey), QString::fromUtf8(address));
}

class StatusOrders : public vtq::test::QueueScenario {
protected:
    static void SetUpTestSuite() {
        // Both the queue table and its log table are emptied between tests.
        tablesToClear = {"VTQTBL_STATUSPEDIDO_ANYMARKET", "VTQTBL_LOGSTATUSPEDIDO_ANYMARKET"};
        QueueScenario::SetUpTestSuite();
    }
    static void seedOrder() {
        // The hub knows the order as PAID_WAITING_SHIP, and feed mode is off.
        sim().seed(Json{{"feed", false}, {"orders", Json::array({Json{{"id", kOrder}, {"status", "PAID_WAITING_SHIP"}}})}});
    }
    // Queues one status row for kOrder. Several fields carry "S/N", quotes, "%s" and a dash. The
    // expectations show that "/" drops out of "S/N" and "\" out of "S\N" in the logged text, while
    // XMLNFE is kept whole.
    static void queue(int codfila, const QString& posicao, const QDateTime& queued = kQueued) {
        insert("VTQTBL_STATUSPEDIDO_ANYMARKET",
               {{"CODFILASTATUS", codfila}, {"DTINCLUSAO", queued}, {"NUMPEDRCA", kOrder}, {"NUMPEDCLI", "MLB-2000 S/N"},
                {"NUMPED", 1001}, {"NUMTRANSVENDA", 55}, {"CODCLI", 7}, {"POSICAO", posicao}, {"STATUS", "FATURADO"},
                {"COMANDO", "Rua X, S/N – D'Ávila \"10%s\""}, {"COMANDOREQUEST", invoiceBody("Rua X, S/N")}, {"NUMNOTA", 123},
                {"SERIE", "1"}, {"CHAVENFE", kAccessKey}, {"VLTOTAL", 330.4}, {"XMLNFE", QString::fromUtf8(kXml)},
                {"LINKXML", "https://nfe.example.invalid/xml/S\\N"}});
    }
    // Returns an empty map when the row never reached the log.
    static QVariantMap logRow(int codfila) {
        return row("SELECT * FROM VTQTBL_LOGSTATUSPEDIDO_ANYMARKET WHERE CODFILASTATUS = ?", {codfila});
    }
    static int waiting() { return count("SELECT COUNT(*) FROM VTQTBL_STATUSPEDIDO_ANYMARKET"); }
};

TEST_F(StatusOrders, EachPositionAndAnswer) {
    // A 400 refusal with a JSON message. That message is what OBSPROCESSAMENTO must record.
    const Fault refused = Fault::withStatus(400, R"({"code":"400","message":"Nota fiscal já informada"})", "application/json");
    struct Case {
        const char* name;
        const char* posicao;
        const char* faultKey;   // "" none
        std::optional<Fault> fault;
        std::vector<const char*> calls;   // keys received, in order
        const char* obs;                  // OBSPROCESSAMENTO; "*" any non-empty text
    };
    // Positions C and F each get an accepted, a refused and an unanswered case. A failed invoice
    // push stops the XML push. A 422 with no message gets a stock text. Lower-case "c" and "L"
    // send nothing.
    const Case cases[] = {
        {"cancelled, accepted", "C", "", {}, {"PutCanceledOrders"}, "Operação realizada com sucesso"},
        {"cancelled, refused", "C", "PutCanceledOrders", refused, {"PutCanceledOrders"}, "Nota fiscal já informada"},
        {"cancelled, no answer", "C", "PutCanceledOrders", Fault::drop().times(3), {"PutCanceledOrders"}, "*"},
        {"invoiced, invoice and XML accepted", "F", "", {}, {"PutInvoicedOrders", "PutInvoicedXMLOrders"},
         "Operação realizada com sucesso"},
        {"invoiced, invoice refused: no XML", "F", "PutInvoicedOrders", refused, {"PutInvoicedOrders"},
         "Nota fiscal já informada"},
        {"invoiced, invoice not answered: no XML", "F", "PutInvoicedOrders", Fault::drop().times(3),
         {"PutInvoicedOrders"}, "*"},
        {"invoiced, XML refused without a message", "F", "PutInvoicedXMLOrders", Fault::withStatus(422, "", "application/json"),
         {"PutInvoicedOrders", "PutInvoicedXMLOrders"}, "Recusado pelo marketplace (status 422 Unprocessable Entity)."},
        {"lower-case c sends nothing", "c", "", {}, {}, "Nada enviado ao marketplace: a posição \"c\" não é C nem F."},
        {"another position sends nothing", "L", "", {}, {}, "Nada enviado ao marketplace: a posição \"L\" não é C nem F."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Setup again for each case: empty tables and a fresh simulator journal.
        SetUp();
        seedOrder();
        if (c.fault) sim().armFault(c.faultKey, *c.fault);
        queue(1, c.posicao);

        // The pass reports "Ok." even when the hub refuses or does not answer. The outcome of each
        // row goes to its log row instead.
        EXPECT_EQ(pass<TGetQueueStatusOrderVodavuz>(), "Ok.");

        std::vector<vtq::sim::JournalEntry> calls;
        // GetOrdersID lookups are left out, so that only the status pushes are checked.
        for (const auto& e : sim().journal())
            if (e.key != "GetOrdersID") calls.push_back(e);
        // A dropped call may be tried again by the client: count distinct keys in order.
        std::vector<std::string> keys;
        for (const auto& e : calls)
            if (keys.empty() || keys.back() != e.key) keys.push_back(e.key);
        // Three dropped attempts still appear as one key here, so "no answer" cases expect a
        // single call.
        ASSERT_EQ(keys, std::vector<std::string>(c.calls.begin(), c.calls.end()));
        const std::string order = std::to_string(kOrder);
        for (const auto& e : calls) {
            if (e.key == "PutCanceledOrders") {
                EXPECT_EQ(e.path, "/v2/orders/" + order);
                EXPECT_EQ(e.body, R"({"status": "CANCELED"})");
                EXPECT_EQ(e.header("Content-Type"), "application/json");
            } else if (e.key == "PutInvoicedOrders") {
                EXPECT_EQ(e.path, "/v2/orders/" + order + "/nfe");
                EXPECT_EQ(e.body, invoiceBody("Rua X, SN").toStdString()) << "the invoice body loses its S/N";
                EXPECT_EQ(e.header("Content-Type"), "application/json");
            } else {
                EXPECT_EQ(e.path, "/v2/orders/" + order + "/nfe/xml");
                EXPECT_EQ(e.body, kXml) << "the XML goes byte for byte";
                EXPECT_EQ(e.header("Content-Type"), "application/xml");
            }
        }
        // Only when the XML push went through unfaulted does the simulator hold the XML for the
        // order, byte for byte.
        if (!c.fault && !c.calls.empty() && c.calls.back() == std::string("PutInvoicedXMLOrders")) {
            const Json state = sim().state();
            EXPECT_EQ(state["invoiceXml"][order], kXml);
        }

        // Every outcome empties the queue: refusals and unanswered calls are logged, not left to
        // retry.
        EXPECT_EQ(waiting(), 0) << "the row left its queue";
        const QVariantMap log = logRow(1);
        ASSERT_FALSE(log.isEmpty()) << "the row is in its log";
        expectOutcome(log["OBSPROCESSAMENTO"].toString(), c.obs);
        // The queued time reaches the log unchanged, even though it falls in an hour Berlin skips.
        EXPECT_EQ(log["DTINCLUSAO"].toDateTime(), kQueued);
        EXPECT_TRUE(log["DTPROCESSAMENTO"].toDateTime().isValid());
        EXPECT_EQ(log["POSICAO"].toString(), c.posicao);
        EXPECT_EQ(log["NUMPEDRCA"].toLongLong(), kOrder);
        // "S/N" loses its slash, but the dash, the apostrophe, the quotes and the "%s" stay as
        // queued.
        EXPECT_EQ(log["COMANDO"].toString(), QString::fromUtf8("Rua X, SN – D'Ávila \"10%s\""));
        EXPECT_EQ(log["NUMPEDCLI"].toString(), "MLB-2000 SN");
        EXPECT_EQ(log["LINKXML"].toString(), "https://nfe.example.invalid/xml/SN");
        EXPECT_EQ(log["COMANDOREQUEST"].toString(), invoiceBody("Rua X, SN"));
        EXPECT_EQ(log["XMLNFE"].toString().toStdString(), kXml);
        // Nothing but what the HTTP library said of a call without answer.
        QStringList outros = routineLog();
        // Messages from the HTTP library about calls that got no answer are expected; anything
        // else logged fails the test.
        outros.removeIf([](const QString& m) { return m.startsWith("TdmApiNetHTTP.requesitar: "); });
        EXPECT_TRUE(outros.isEmpty()) << outros.join('\n').toStdString();
    }
}

// Two rows of one order: the first removes both, both are pushed and logged in their order.
TEST_F(StatusOrders, TwoRowsOfOneOrderAreBothPushedAndLogged) {
    seedOrder();
    // Row 2 is inserted first and queued a minute later, yet row 1's invoice and XML go out before
    // row 2's cancellation.
    queue(2, "C", kQueued.addSecs(60));
    queue(1, "F");
    EXPECT_EQ(pass<TGetQueueStatusOrderVodavuz>(), "Ok.");
    std::vector<std::string> keys;
    for (const auto& e : sim().journal()) keys.push_back(e.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"PutInvoicedOrders", "PutInvoicedXMLOrders", "PutCanceledOrders"}));
    EXPECT_EQ(waiting(), 0);
    EXPECT_EQ(logRow(1)["OBSPROCESSAMENTO"].toString(), "Operação realizada com sucesso");
    EXPECT_EQ(logRow(2)["OBSPROCESSAMENTO"].toString(), "Operação realizada com sucesso");
    EXPECT_EQ(logRow(2)["DTINCLUSAO"].toDateTime(), kQueued.addSecs(60));
}

// A refusal longer than OBSPROCESSAMENTO is cut to the column, so the row is still logged.
TEST_F(StatusOrders, ALongRefusalIsCutToTheColumn) {
    seedOrder();
    // 398 'ç' plus 17 more characters makes 415. The log keeps the first 400 characters, so the
    // cut goes by characters: each 'ç' is two bytes in UTF-8.
    const QString message = QString(398, QChar(u'ç')) + QStringLiteral("–fim que não cabe");
    // The refusal comes as a JSON body with a message, which is what the log row takes.
    sim().armFault("PutCanceledOrders",
                   Fault::withStatus(422, Json{{"code", "422"}, {"message", message.toStdString()}}.dump(), "application/json"));
    queue(1, "C");
    EXPECT_EQ(pass<TGetQueueStatusOrderVodavuz>(), "Ok.");
    EXPECT_EQ(logRow(1)["OBSPROCESSAMENTO"].toString(), message.left(400));
    // The cut raises no error of its own.
    EXPECT_TRUE(routineLog().isEmpty()) << routineLog().join('\n').toStdString();
}

// Removes like the queue, after `meanwhile` ran just after this pass read the queue (the ERP
// queued the order again, or another runner took a row).
class ChangedDuringThePass : public TGetQueueStatusOrderVodavuz {
public:
    explicit ChangedDuringThePass(const char* meanwhile) : meanwhile_(meanwhile) {}
    // Stays -1 until the first salvar call.
    int waitingAfterFirstRemoval = -1;

protected:
    bool retirarDaFila(uGetQueueStatusOrderVodavuz::TItems& pLinha) override {
        // Runs the statement only on the first removal, before the real removal. It binds a time
        // two minutes after kQueued, and then kOrder.
        if (!changed_) vtq::test::exec(QString::fromUtf8(meanwhile_), {kQueued.addSecs(120), kOrder});
        changed_ = true;
        return TGetQueueStatusOrderVodavuz::retirarDaFila(pLinha);
    }
    // The first call comes once the first removal committed.
    void salvar(uGetQueueStatusOrderVodavuz::TItems& pLinha, vtq::sync::TEstadoLinha& pEstado) override {
        if (waitingAfterFirstRemoval < 0)
            waitingAfterFirstRemoval = vtq::test::scalar("SELECT COUNT(*) FROM VTQTBL_STATUSPEDIDO_ANYMARKET").toInt();
        TGetQueueStatusOrderVodavuz::salvar(pLinha, pEstado);
    }

private:
    const char* meanwhile_;
    bool changed_ = false;
};

// One pass that does `meanwhile` just after reading the queue; the rows waiting after its first
// removal.
int passWhile(const char* meanwhile) {
    ChangedDuringThePass doc(meanwhile);
    // The pass must read both rows the test queued.
    EXPECT_EQ(doc.validar(), 2);
    EXPECT_EQ(doc.sincronizar(), "Ok.");
    return doc.waitingAfterFirstRemoval;
}

TEST_F(StatusOrders, ARowQueuedAfterThePassReadTheQueueStaysForTheNext) {
    seedOrder();
    queue(1, "F");
    queue(2, "F", kQueued.addSecs(60));
    // Row 3 is inserted while the pass runs, dated after both rows read. The removal leaves it in
    // place, so one row waits.
    EXPECT_EQ(passWhile("INSERT INTO VTQTBL_STATUSPEDIDO_ANYMARKET (CODFILASTATUS, DTINCLUSAO, NUMPEDRCA, POSICAO) "
                        "VALUES (3, ?, ?, 'C')"),
              1)
        << "the first removal took both rows read, and only those";
    EXPECT_EQ(sim().journal("PutInvoicedOrders").size(), 2u) << "both rows read are pushed";
    // Only the two rows read are logged; row 3 is not.
    EXPECT_EQ(count("SELECT COUNT(*) FROM VTQTBL_LOGSTATUSPEDIDO_ANYMARKET"), 2);
    const QVariantMap late = row("SELECT * FROM VTQTBL_STATUSPEDIDO_ANYMARKET");
    ASSERT_FALSE(late.isEmpty()) << "the row queued during the pass waits";
    EXPECT_EQ(late["CODFILASTATUS"].toInt(), 3);
    EXPECT_TRUE(sim().journal("PutCanceledOrders").empty());

    // The next pass picks up row 3 and sends its cancellation.
    EXPECT_EQ(pass<TGetQueueStatusOrderVodavuz>(), "Ok.");
    EXPECT_EQ(sim().journal("PutCanceledOrders").size(), 1u);
    EXPECT_EQ(waiting(), 0);
    EXPECT_EQ(logRow(3)["OBSPROCESSAMENTO"].toString(), "Operação realizada com sucesso");
}

// Another runner took the order's second row after this pass read it: this pass pushes and logs
// only the row it removed.
TEST_F(StatusOrders, ARowAnotherRunnerTookIsNeitherPushedNorLogged) {
    seedOrder();
    queue(1, "F");
    queue(2, "C", kQueued.addSecs(60));
    // Row 2 is deleted behind the pass, after it was read. The first removal then leaves nothing
    // queued.
    EXPECT_EQ(passWhile("DELETE FROM VTQTBL_STATUSPEDIDO_ANYMARKET WHERE CODFILASTATUS = 2 AND DTINCLUSAO < ? AND "
                        "NUMPEDRCA = ?"),
              0);
    EXPECT_EQ(sim().journal("PutInvoicedOrders").size(), 1u);
    EXPECT_TRUE(sim().journal("PutCanceledOrders").empty());
    EXPECT_FALSE(logRow(1).isEmpty());
    // Row 2 was read but never removed by this pass, so it has no log row and no cancellation was
    // sent.
    EXPECT_TRUE(logRow(2).isEmpty());
}

}  // namespace
