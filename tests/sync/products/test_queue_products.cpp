// The products queue against the database and the simulator: per METODO, grade level and answer,
// what was sent, the outcome stored in the log row and what was written back into the ERP; a pass
// filled by the queue's procedure; rows queued while a pass runs.
#include <QDateTime>

#include "platform/vcl/WallClock.h"
#include "support/ScopedTimeZone.h"
#include "sync/products/uQueueProducts.h"
#include "sync/products/udmProducts.h"
#include "sync/support/QueueScenario.h"

namespace {

using vtq::sim::Fault;
using vtq::sim::Json;

// Read back from the log row in EachMethodLevelAndAnswer, so a queued time the local clock skipped
// must reach the log unchanged.
const QDateTime kQueued = vtq::vcl::wallClock(QDate(2026, 3, 29), QTime(2, 30));   // Berlin skips 02:00-03:00
// An apostrophe, an en dash, a cedilla, "%s" and "S/N". The title goes into PCPRODUT, the queue's
// DESCRICAO and the default JSON bodies, and each of these must come back as this same text.
const QString kTitle = QString::fromUtf8("Camiseta d'Água – ção %s S/N");

// Each test starts with the product queue, its log and the ERP product, packaging and stock tables
// empty.
class Products : public vtq::test::QueueScenario {
protected:
    static void SetUpTestSuite() {
        tablesToClear = {"VTQTBL_FILAPRODUTO_ANYMARKET", "VTQTBL_LOGFILAPRODUTO_ANYMARKET", "PCEST", "PCEMBALAGEM",
                         "PCPRODUT"};
        QueueScenario::SetUpTestSuite();
    }
    // A product with its packaging in the default branch ("1") and in branch "2", both with the
    // given marketplace ids, and its stock row in the default branch.
    static void erp(qint64 codprod, const QVariant& codprodprinc, qint64 barcode, qint64 id, qint64 sku,
                    const char* enviar = "N") {
        // IDANYMARKET on the product row is read back by productId to see whether a pass wrote an
        // id into the ERP.
        insert("PCPRODUT", {{"CODPROD", codprod}, {"CODPRODPRINC", codprodprinc}, {"DESCRICAO", kTitle},
                            {"IDANYMARKET", id}});
        // Packaging in a second branch is written with the same ids. The tests check that only the
        // default branch's row takes what the pass writes back.
        for (const char* filial : {"1", "2"})
            insert("PCEMBALAGEM", {{"CODFILIAL", filial}, {"CODAUXILIAR", barcode}, {"CODPROD", codprod},
                                   {"IDANYMARKET", id}, {"IDSKUANYMARKET", sku},
                                   {"ENVIARANYMARKET", QString::fromLatin1(enviar)}});
        // Stock exists only in the default branch, so homologation reads GERARFILAHOMOLOGACAO from
        // that one row. The tests expect "N" there unless the pass writes back.
        insert("PCEST", {{"CODFILIAL", "1"}, {"CODPROD", codprod}, {"QTESTGER", 5}});
    }
    static void queue(const QVariantMap& values) {
        // By default the row is product 200 with barcode 7890000002001, its own parent, as an
        // INCLUSAO.
        QVariantMap r{{"CODAUXILIAR", 7890000002001LL}, {"CODPROD", 200},  {"CODPRODPRINC", 200},
                      {"DESCRICAO", kTitle},            {"DTINCLUSAO", kQueued}, {"OPERACAO", "INCLUSAO"}};
        // Given values replace the defaults key by key, so a test names only the columns it
        // varies.
        for (auto it = values.begin(); it != values.end(); ++it) r[it.key()] = it.value();
        insert("VTQTBL_FILAPRODUTO_ANYMARKET", r);
    }
    // A product can be logged once per barcode, so the log row is found by both CODPROD and
    // CODAUXILIAR. The map is empty when no row exists.
    static QVariantMap logRow(qint64 codprod, qint64 barcode) {
        return row("SELECT * FROM VTQTBL_LOGFILAPRODUTO_ANYMARKET WHERE CODPROD = ? AND CODAUXILIAR = ?",
                   {codprod, barcode});
    }
    static QVariantMap packaging(const char* filial, qint64 barcode) {
        // CODPRODANYMARKET is null until a pass writes it, so a null value shows that nothing was
        // written back to this packaging.
        return row("SELECT IDANYMARKET, IDSKUANYMARKET, CODPRODANYMARKET FROM PCEMBALAGEM WHERE CODFILIAL = ? AND "
                   "CODAUXILIAR = ?",
                   {filial, barcode});
    }
    static qint64 productId(qint64 codprod) {
        return vtq::test::scalar("SELECT IDANYMARKET FROM PCPRODUT WHERE CODPROD = ?", {codprod}).toLongLong();
    }
    static QString homologation(qint64 codprod) {
        return vtq::test::scalar("SELECT GERARFILAHOMOLOGACAO FROM PCEST WHERE CODFILIAL = '1' AND CODPROD = ?",
                                 {codprod})
            .toString();
    }
};

// Rows of product 200 (barcode 7890000002001); a child's parent is product 100, whose packaging in
// the default branch holds the parent's marketplace id when the marketplace has it.
TEST_F(Products, EachMethodLevelAndAnswer) {
    const qint64 barcode = 7890000002001LL;
    struct Case {
        const char* name;
        const char* metodo;
        const char* nivel;
        const char* operacao;
        bool seeded;        // the marketplace has product 100 with one SKU (partnerId "100")
        bool carries;       // the row (and the ERP) hold that product's and SKU's ids
        std::optional<Fault> fault;
        const char* body;   // JSONPOST; nullptr: a product (or a SKU for a child) with partnerId "200"
        const char* key;    // the call sent ("" none)
        const char* path;   // its path; {P} the seeded product id, {S} its SKU id
        const char* type;   // its content type
        const char* retorno;   // RETORNOAPI; "*" any non-empty text
        qint64 logId;       // IDANYMARKET of the log row; -1 the new product, -2 the seeded one
        qint64 logSku;      // IDSKUANYMARKET; -1 the new SKU, -2 the seeded one
        bool writeBack;     // ids, CODPRODANYMARKET and the homologation flag went back to the ERP
        const char* routine;   // a routine-log process expected ("" none)
    };
    const char* json = "application/json";
    // METODO and NIVELGRADE together pick the call. POST without grade or of a parent goes to
    // PostProducts. PATCH of a parent goes to PatchProducts as merge-patch. PATCH of a child goes
    // to PutSkus, and POST of a child goes to PostSkus under the parent's id. PUT and MOVERLOG
    // send nothing. A 422 naming id_product 77 still writes 77 back with SKU 0, while a 422 naming
    // no product keeps the ids the ERP already had.
    const Case cases[] = {
        {"POST of a product without grade", "POST", "", "INCLUSAO", false, false, {}, nullptr, "PostProducts",
         "/v2/products", json, "Ok.", -1, -1, true, ""},
        {"POST of a parent", "POST", "PAI", "INCLUSAO", false, false, {}, nullptr, "PostProducts", "/v2/products", json,
         "Ok.", -1, -1, true, ""},
        {"PATCH of a parent", "PATCH", "PAI", "ALTERACAO", true, true, {}, nullptr, "PatchProducts", "/v2/products/{P}",
         "application/merge-patch+json", "Ok.", -2, -2, true, ""},
        {"PATCH of a child", "PATCH", "FILHO", "ALTERACAO", true, true, {}, nullptr, "PutSkus",
         "/v2/products/{P}/skus/{S}", json, "Ok.", -2, -2, true, ""},
        {"POST of a child under its parent's id", "POST", "FILHO", "INCLUSAO", true, false, {}, nullptr, "PostSkus",
         "/v2/products/{P}/skus", json, "Ok.", -2, -1, true, ""},
        {"POST of a child whose parent has no id is not sent, and says why", "POST", "FILHO", "INCLUSAO", false, false,
         {}, nullptr, "", "", "",
         "Produto pai 100 sem id do marketplace na filial 1; o SKU do produto 200 não foi enviado.", 0, 0, false,
         "TQueueProducts.salvar"},
        {"422 naming id_product 77", "POST", "", "INCLUSAO", false, false,
         Fault::withStatus(422, R"({"code":"422","message":"Produto já existe","resources":{"id_product":77}})",
                           "application/json"),
         nullptr, "PostProducts", "/v2/products", json, "Produto já existe", 77, 0, true, ""},
        {"422 from the marketplace naming the SKU's owner", "POST", "PAI", "INCLUSAO", true, false, {},
         R"({"title":"Outro","skus":[{"partnerId":"100","title":"P"}]})", "PostProducts", "/v2/products", json, "*",
         -2, 0, true, ""},
        {"422 naming no product keeps the ids", "PATCH", "PAI", "ALTERACAO", true, true,
         Fault::withStatus(422, R"({"code":"422","message":"Título inválido"})", "application/json"), nullptr,
         "PatchProducts", "/v2/products/{P}", "application/merge-patch+json", "Título inválido", -2, -2, false, ""},
        {"500 writes nothing back", "POST", "", "INCLUSAO", false, false,
         Fault::withStatus(500, R"({"code":"500","message":"Erro interno"})", "application/json"), nullptr,
         "PostProducts", "/v2/products", json, "Erro interno", 0, 0, false, ""},
        {"no answer: the reason is the outcome", "POST", "", "INCLUSAO", false, false, Fault::drop().times(3), nullptr,
         "PostProducts", "/v2/products", json, "*", 0, 0, false, ""},
        {"refusal of a SKU without a message", "PATCH", "FILHO", "ALTERACAO", true, true,
         Fault::withStatus(422, "", "application/json"), nullptr, "PutSkus", "/v2/products/{P}/skus/{S}", json,
         "Recusado pelo marketplace (status 422 Unprocessable Entity).", -2, -2, false, ""},
        {"product accepted without SKUs", "POST", "", "INCLUSAO", false, false,
         Fault::withStatus(201, R"({"id":91,"title":"Camiseta","skus":[]})", "application/json"), nullptr,
         "PostProducts", "/v2/products", json, "Produto aceito pelo marketplace sem SKU na resposta.", 91, 0, true,
         "TQueueProducts.validar.salvar.retorno.200"},
        {"success without an id takes nothing", "POST", "", "INCLUSAO", false, false,
         Fault::withStatus(200, "{}", "application/json"), nullptr, "PostProducts", "/v2/products", json,
         "Resposta 200 do marketplace sem o id do produto.", 0, 0, false, "TQueueProducts.validar.salvar.retorno.200"},
        {"PUT sends nothing, writes nothing back and says why", "PUT", "", "ALTERACAO", false, false, {}, nullptr, "",
         "", "", "Não enviado ao marketplace: o METODO \"PUT\" não é POST nem PATCH.", 0, 0, false, ""},
        {"MOVERLOG only moves to the log", "POST", "", "MOVERLOG", false, false, {}, nullptr, "", "", "",
         "Movido para o log sem envio ao marketplace (OPERACAO MOVERLOG).", 0, 0, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        qint64 seededId = 0, seededSku = 0;
        // The simulator assigns the seeded ids itself, so they are read from what seed returns and
        // not fixed in the case.
        if (c.seeded) {
            const Json s = sim().seed(Json::parse(
                R"({"products": [{"title": "Camiseta", "skus": [{"partnerId": "100", "title": "Camiseta"}]}]})"));
            seededId = s["products"][0]["id"].get<qint64>();
            seededSku = s["products"][0]["skus"][0]["id"].get<qint64>();
        }
        const bool child = std::string(c.nivel) == "FILHO";
        // Product 100, the parent, always gets the seeded ids, or 0 when nothing was seeded. That
        // 0 is what makes the "parent has no id" case refuse to send the child.
        erp(100, QVariant(), 7890000001001LL, seededId, seededSku);
        // Only cases marked carries put the seeded ids on product 200's ERP rows and queue row.
        // The other cases start from 0.
        const qint64 id = c.carries ? seededId : 0, sku = c.carries ? seededSku : 0;
        // A child names 100 as its parent. Any other row is its own parent.
        erp(200, child ? 100 : 200, barcode, id, sku);
        if (c.fault) sim().armFault(c.key, *c.fault);
        // Unless a case gives its own body, a child sends a single SKU object and anything else
        // sends a product with one SKU. Both use partnerId "200".
        const QString body = c.body ? QString::fromUtf8(c.body)
                             : child ? QStringLiteral(R"({"partnerId":"200","title":"%1"})").arg(kTitle)
                                     : QStringLiteral(R"({"title":"%1","skus":[{"partnerId":"200","title":"P"}]})").arg(kTitle);
        queue({{"METODO", c.metodo}, {"NIVELGRADE", c.nivel}, {"OPERACAO", c.operacao},
               {"CODPRODPRINC", child ? 100 : 200}, {"IDANYMARKET", id}, {"IDSKUANYMARKET", sku}, {"JSONPOST", body}});

        // Every case, including a refused, dropped or unsent row, ends the pass with "Ok.". The
        // outcome is read from the log and the ERP.
        EXPECT_EQ(pass<TQueueProducts>(), "Ok.");

        const auto calls = sim().journal();
        // An empty key means the row must reach no endpoint at all.
        if (*c.key) {
            ASSERT_FALSE(calls.empty());
            EXPECT_EQ(calls.front().key, c.key);
            QString path = QString::fromUtf8(c.path);
            // The path is known only after seeding, so the placeholders are filled with this
            // case's seeded ids.
            path.replace("{P}", QString::number(seededId)).replace("{S}", QString::number(seededSku));
            EXPECT_EQ(QString::fromStdString(calls.front().path), path);
            EXPECT_EQ(calls.front().header("Content-Type"), c.type);
            EXPECT_EQ(QString::fromStdString(calls.front().body), body);
        } else {
            EXPECT_TRUE(calls.empty());
        }
        qint64 newProduct = 0, newSku = 0;
        const Json state = sim().state();
        // Any product or SKU whose id is not the seeded one was created by this pass. At most one
        // of each is made per case. In the 422 naming the SKU's owner, none is made, and the log
        // carries the seeded product.
        for (const auto& p : state["products"]) {
            if (p["id"].get<qint64>() != seededId) newProduct = p["id"].get<qint64>();
            for (const auto& s : p["skus"])
                if (s["id"].get<qint64>() != seededSku) newSku = s["id"].get<qint64>();
        }
        // Turns the case's markers into real ids. -1 gives the id this pass created, -2 the seeded
        // one, and any other value is taken as it stands, for example 77 or 0.
        const auto expectId = [&](qint64 v) { return v == -1 ? newProduct : v == -2 ? seededId : v; };
        const auto expectSku = [&](qint64 v) { return v == -1 ? newSku : v == -2 ? seededSku : v; };

        EXPECT_EQ(count("SELECT COUNT(*) FROM VTQTBL_FILAPRODUTO_ANYMARKET"), 0) << "the row left its queue";
        const QVariantMap log = logRow(200, barcode);
        ASSERT_FALSE(log.isEmpty()) << "the row is in its log";
        const QString retorno = log["RETORNOAPI"].toString();
        if (QString(c.retorno) == "*") EXPECT_FALSE(retorno.isEmpty());
        else EXPECT_EQ(retorno, QString::fromUtf8(c.retorno));
        EXPECT_EQ(log["IDANYMARKET"].toLongLong(), expectId(c.logId));
        EXPECT_EQ(log["IDSKUANYMARKET"].toLongLong(), expectSku(c.logSku));
        EXPECT_EQ(log["JSONPOST"].toString(), body);
        EXPECT_EQ(log["DESCRICAO"].toString(), kTitle);
        EXPECT_EQ(log["DTINCLUSAO"].toDateTime(), kQueued);
        EXPECT_TRUE(log["DTPROCESSAMENTO"].toDateTime().isValid());
        // Whenever ids went back to the ERP, the hub's answer is stored with them.
        if (c.writeBack) {
            EXPECT_FALSE(log["JSONRESPONSE"].toString().isEmpty());
        }

        const QVariantMap emb = packaging("1", barcode);
        // A write-back sets the product's id, the default packaging's ids, CODPRODANYMARKET set to
        // the product's own code 200, and the homologation flag "S". Without one, all of these
        // stay exactly as the case set them up.
        if (c.writeBack) {
            EXPECT_EQ(productId(200), expectId(c.logId));
            EXPECT_EQ(emb["IDANYMARKET"].toLongLong(), expectId(c.logId));
            EXPECT_EQ(emb["IDSKUANYMARKET"].toLongLong(), expectSku(c.logSku));
            EXPECT_EQ(emb["CODPRODANYMARKET"].toLongLong(), 200);
            EXPECT_EQ(homologation(200), "S");
        } else {
            EXPECT_EQ(productId(200), id);
            EXPECT_EQ(emb["IDANYMARKET"].toLongLong(), id);
            EXPECT_EQ(emb["IDSKUANYMARKET"].toLongLong(), sku);
            EXPECT_TRUE(emb["CODPRODANYMARKET"].isNull());
            EXPECT_EQ(homologation(200), "N");
        }
        const QVariantMap other = packaging("2", barcode);
        // The second branch keeps the ids it was created with in every case.
        EXPECT_EQ(other["IDANYMARKET"].toLongLong(), id) << "only the default branch's packaging changes";
        EXPECT_TRUE(other["CODPRODANYMARKET"].isNull());
        // Writing product 200's ids must never touch its parent's row, even when 200 is a child.
        EXPECT_EQ(productId(100), seededId) << "the parent's row is not the child's";
        if (*c.routine) {
            // The named routine-log process holds exactly one entry, so the outcome is reported
            // once and not on every step.
            EXPECT_EQ(routineLog(c.routine).size(), 1);
        }
    }
}

// The hub's decimals stay decimals in the stored answer: a price factor of 1.5 and a SKU amount of
// 12.5 are what the hub said, not 2 and 13.
TEST_F(Products, TheStoredAnswerKeepsTheHubsDecimals) {
    erp(200, 200, 7890000002001LL, 0, 0);
    // The answer carries a fractional price factor and amount. This checks that storing the answer
    // does not round or truncate either one.
    sim().armFault("PostProducts",
                   Fault::withStatus(201,
                                     R"({"id":91,"title":"Camiseta","priceFactor":1.5,)"
                                     R"("skus":[{"id":92,"partnerId":"200","amount":12.5,"price":59.9}]})",
                                     "application/json"));
    queue({{"METODO", "POST"}, {"JSONPOST", R"({"title":"Camiseta","skus":[{"partnerId":"200","title":"P"}]})"}});
    EXPECT_EQ(pass<TQueueProducts>(), "Ok.");
    const Json stored = Json::parse(logRow(200, 7890000002001LL)["JSONRESPONSE"].toString().toStdString());
    // The comparison is against a floating 1.5, so a stored 2 or a 1 would fail it.
    EXPECT_EQ(stored["priceFactor"], 1.5);
    EXPECT_EQ(stored["skus"][0]["amount"], 12.5);
    EXPECT_EQ(stored["skus"][0]["id"], 92);
}

// The procedure queues a product without grade, a parent and its two children; a MOVERLOG row
// waits too. One pass moves the MOVERLOG row to the log, sends the parent, writes its ids into its
// packaging, sends both children under that id, and then the product without grade (queued first).
TEST_F(Products, AParentAndItsChildrenInOnePass) {
    // ENVIARANYMARKET "S" marks these four products for the queue's procedure, which validar runs
    // before counting.
    erp(50, QVariant(), 7890000000501LL, 0, 0, "S");
    erp(100, QVariant(), 7890000001001LL, 0, 0, "S");
    erp(101, 100, 7890000001011LL, 0, 0, "S");
    erp(102, 100, 7890000001021LL, 0, 0, "S");
    // Product 300 has no ERP rows. A MOVERLOG row needs none, because it is only moved to the log.
    queue({{"CODPROD", 300}, {"CODPRODPRINC", 300}, {"CODAUXILIAR", 7890000003001LL}, {"OPERACAO", "MOVERLOG"},
           {"METODO", "POST"}, {"JSONPOST", R"({"title":"Antigo"})"}});

    TQueueProducts doc;
    // Five rows: four queued by the procedure and the MOVERLOG row queued by hand.
    EXPECT_EQ(doc.validar(), 5) << "validar fills the queue first";
    EXPECT_EQ(doc.sincronizar(), "Ok.");

    const auto calls = sim().journal();
    // Four calls, because the MOVERLOG row sends nothing. The parent comes first and product 50
    // comes last, even though it was queued before the parent.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].key, "PostProducts");
    EXPECT_NE(calls[0].body.find(R"("partnerId":"100")"), std::string::npos) << calls[0].body;
    EXPECT_EQ(calls[3].key, "PostProducts");
    EXPECT_NE(calls[3].body.find(R"("partnerId":"50")"), std::string::npos) << calls[3].body;
    const QVariantMap parent = packaging("1", 7890000001001LL);
    const qint64 pid = parent["IDANYMARKET"].toLongLong();
    ASSERT_NE(pid, 0);
    // The children go under the id the parent's POST wrote into its packaging, so that id must
    // exist before the first child is sent.
    const std::string skus = "/v2/products/" + std::to_string(pid) + "/skus";
    for (int i : {1, 2}) {
        EXPECT_EQ(calls[i].key, "PostSkus");
        EXPECT_EQ(calls[i].path, skus);
    }
    EXPECT_NE(calls[1].body.find(R"("partnerId":"101")"), std::string::npos) << calls[1].body;
    EXPECT_NE(calls[2].body.find(R"("partnerId":"102")"), std::string::npos) << calls[2].body;

    const Json state = sim().state();
    // Two products at the hub: product 50 and the parent. The children are SKUs of the parent, not
    // products of their own.
    ASSERT_EQ(state["products"].size(), 2u);
    Json product;
    for (const auto& p : state["products"])
        if (p["id"].get<qint64>() == pid) product = p;
    // The parent's own SKU comes first, then the children in the order they were sent. The
    // barcodes array below follows the same order.
    ASSERT_EQ(product["skus"].size(), 3u);
    EXPECT_EQ(product["id"].get<qint64>(), pid);
    EXPECT_EQ(parent["IDSKUANYMARKET"].toLongLong(), product["skus"][0]["id"].get<qint64>());
    const qint64 barcodes[] = {7890000001001LL, 7890000001011LL, 7890000001021LL};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const QVariantMap emb = packaging("1", barcodes[i]);
        EXPECT_EQ(emb["IDANYMARKET"].toLongLong(), pid);
        EXPECT_EQ(emb["IDSKUANYMARKET"].toLongLong(), product["skus"][i]["id"].get<qint64>());
        EXPECT_EQ(productId(100 + i), pid);
        EXPECT_EQ(homologation(100 + i), "S");
        EXPECT_EQ(logRow(100 + i, barcodes[i])["RETORNOAPI"].toString(), "Ok.");
    }
    const QVariantMap moved = logRow(300, 7890000003001LL);
    ASSERT_FALSE(moved.isEmpty());
    EXPECT_EQ(moved["RETORNOAPI"].toString(), "Movido para o log sem envio ao marketplace (OPERACAO MOVERLOG).");
    EXPECT_EQ(moved["JSONPOST"].toString(), R"({"title":"Antigo"})");
    EXPECT_EQ(count("SELECT COUNT(*) FROM VTQTBL_FILAPRODUTO_ANYMARKET"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM VTQTBL_LOGFILAPRODUTO_ANYMARKET"), 5);

    // A pass that finds nothing to send answers "-", not "Ok.". The products already logged are
    // not queued again by the procedure.
    EXPECT_EQ(pass<TQueueProducts>(), "-") << "logged products are not queued again until they change";
}

// A row queued in an hour the local clock skipped: removed on the first pass (its key holds
// DTINCLUSAO), sent, and logged with DTINCLUSAO as queued.
TEST_F(Products, ARowQueuedInAClockChangeGapIsRemovedSentAndLogged) {
    // Each zone has a wall time that did not exist locally on that date. The queued value lies
    // inside that missing hour.
    const std::pair<const char*, QDateTime> cases[] = {
        {"America/Sao_Paulo", vtq::vcl::wallClock(QDate(2018, 11, 4), QTime(0, 30))},   // 00:00 became 01:00
        {"Europe/Berlin", vtq::vcl::wallClock(QDate(2026, 3, 29), QTime(2, 30, 15))},   // 02:00 became 03:00
    };
    for (const auto& [zone, queued] : cases) {
        SCOPED_TRACE(zone);
        const vtq::test::ScopedTimeZone z(zone);
        // Runs after the zone is set, so the row is queued and read under that zone.
        SetUp();
        erp(200, 200, 7890000002001LL, 0, 0);
        queue({{"METODO", "POST"}, {"DTINCLUSAO", queued},
               {"JSONPOST", R"({"title":"Camiseta","skus":[{"partnerId":"7890000002001"}]})"}});
        EXPECT_EQ(pass<TQueueProducts>(), "Ok.");
        // The removal is keyed on DTINCLUSAO, so the stored time must still match the row inside
        // the missing hour. If it did not, the row would stay queued.
        EXPECT_EQ(count("SELECT COUNT(*) FROM VTQTBL_FILAPRODUTO_ANYMARKET"), 0) << "removed";
        EXPECT_EQ(sim().journal("PostProducts").size(), 1u) << "sent";
        const QVariantMap log = logRow(200, 7890000002001LL);
        ASSERT_FALSE(log.isEmpty()) << "logged";
        // The logged DTINCLUSAO equals the queued value, not a time shifted out of the gap.
        EXPECT_EQ(log["DTINCLUSAO"].toDateTime(), queued);
        EXPECT_EQ(log["RETORNOAPI"].toString(), "Ok.");
    }
}

// Removes like the queue, after another runner queued product 200 once more (it changed again)
// just after this pass read the queue.
class QueuedDuringThePass : public TQueueProducts {
public:
    // Stays -1 until salvar is first called. After that it holds the number of rows still queued
    // at that moment.
    int waitingAfterFirstRemoval = -1;

protected:
    // Before the first removal, another row for the same product and barcode is queued one minute
    // later. The removal then runs against a queue that holds a row this pass never read.
    bool retirarDaFila(uQueueProducts::TItems& pLinha) override {
        if (!queued_)
            vtq::test::exec("INSERT INTO VTQTBL_FILAPRODUTO_ANYMARKET (CODPROD, CODPRODPRINC, CODAUXILIAR, DTINCLUSAO, "
                            "METODO, OPERACAO, JSONPOST) VALUES (200, 200, 7890000002001, ?, 'PUT', 'ALTERACAO', "
                            "'{\"title\":\"Depois\"}')",
                            {kQueued.addSecs(60)});
        // Set after the insert, so only the first removal adds a row.
        queued_ = true;
        return TQueueProducts::retirarDaFila(pLinha);
    }
    // The first call comes once the first removal committed.
    void salvar(uQueueProducts::TItems& pLinha, vtq::sync::TEstadoLinha& pEstado) override {
        // Counted once, on the first call, after the first removal has run.
        if (waitingAfterFirstRemoval < 0)
            waitingAfterFirstRemoval = vtq::test::scalar("SELECT COUNT(*) FROM VTQTBL_FILAPRODUTO_ANYMARKET").toInt();
        TQueueProducts::salvar(pLinha, pEstado);
    }

private:
    bool queued_ = false;
};

TEST_F(Products, RowsQueuedAfterThePassReadTheQueueStayForTheNext) {
    // Two rows of product 200 (two barcodes) read by the pass.
    for (qint64 barcode : {7890000002001LL, 7890000002002LL})
        queue({{"CODAUXILIAR", barcode}, {"METODO", "POST"},
               {"JSONPOST", QStringLiteral(R"({"title":"Camiseta","skus":[{"partnerId":"%1"}]})").arg(barcode)}});

    QueuedDuringThePass doc;
    // Two rows, because the row added during the pass is not there yet when the queue is counted.
    ASSERT_EQ(doc.validar(), 2);
    EXPECT_EQ(doc.sincronizar(), "Ok.");

    // One row left means the removal took both rows it had read and left the late row. That row
    // has the same product and barcode and differs only in DTINCLUSAO.
    EXPECT_EQ(doc.waitingAfterFirstRemoval, 1) << "the first removal took both rows read, and only those";
    EXPECT_EQ(sim().journal("PostProducts").size(), 2u) << "both rows read are sent";
    EXPECT_EQ(count("SELECT COUNT(*) FROM VTQTBL_LOGFILAPRODUTO_ANYMARKET"), 2);
    const QVariantMap late = row("SELECT * FROM VTQTBL_FILAPRODUTO_ANYMARKET");
    ASSERT_FALSE(late.isEmpty()) << "the row queued during the pass waits";
    // The late row's DTINCLUSAO, one minute after kQueued, shows it is the row added during the
    // pass.
    EXPECT_EQ(late["DTINCLUSAO"].toDateTime(), kQueued.addSecs(60));

    // The next pass takes the late row. It is a PUT, which sends nothing but is still logged, so
    // the log reaches three rows.
    EXPECT_EQ(pass<TQueueProducts>(), "Ok.");
    EXPECT_EQ(count("SELECT COUNT(*) FROM VTQTBL_FILAPRODUTO_ANYMARKET"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM VTQTBL_LOGFILAPRODUTO_ANYMARKET"), 3);
}

}  // namespace

namespace {

// A procedure that fails: the count gives 0 (logged), so the pass ends without reading.
TEST_F(Products, AFailingProcedureEndsThePassBeforeReading) {
    queue({{"METODO", "POST"}, {"JSONPOST", R"({"title":"Camiseta","skus":[{"partnerId":"200"}]})"}});
    // The data module's procedure query is shared, so it is replaced in place and put back before
    // the checks run.
    vtq::db::OraQuery& proc = dmProducts->qryProcFilaProduto;
    const vtq::db::OraQuery saved = proc;
    // The block calls a procedure the database does not have, so running it fails.
    proc = vtq::db::OraQuery(proc.session(), proc.name(), QStringLiteral("BEGIN\n    VTQPRC_SEM_ESSE_NOME;\nEND;"));
    TQueueProducts doc;
    // A failed procedure makes validar count 0, and obter then returns no rows. Both failures are
    // logged once under their own routine names.
    EXPECT_EQ(doc.validar(), 0);
    EXPECT_TRUE(doc.obter().isEmpty());
    // Put back as soon as the pass is done, so the shared query calls the real procedure again
    // before any later test.
    proc = saved;
    EXPECT_EQ(routineLog("TQueueProducts.validar").size(), 1);
    EXPECT_EQ(routineLog("TQueueProducts.obter").size(), 1);
    EXPECT_TRUE(sim().journal().empty());
    // Because nothing was read, the hand-queued row is neither sent nor removed.
    EXPECT_EQ(count("SELECT COUNT(*) FROM VTQTBL_FILAPRODUTO_ANYMARKET"), 1) << "the row waits for the next pass";
}

}  // namespace
