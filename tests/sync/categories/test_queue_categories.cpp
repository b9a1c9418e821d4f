// The categories queue against the database and the simulator: per METODO and answer, what was
// sent, the outcome stored in the log row and what was written back into the ERP.
#include <QDateTime>

#include <algorithm>

#include "platform/vcl/WallClock.h"
#include "support/ScopedTimeZone.h"
#include "sync/categories/uQueueCategories.h"
#include "sync/support/CategoryTree.h"

namespace {

using vtq::sim::Fault;
using vtq::sim::Json;

const QDateTime kQueued = vtq::vcl::wallClock(QDate(2026, 3, 29), QTime(2, 30));   // Berlin skips 02:00-03:00

class Categories : public vtq::test::CategoryTree {
protected:
    static void SetUpTestSuite() {
        tablesToClear = treeTables();
        QueueScenario::SetUpTestSuite();
    }
    static void erp(qint64 id) { seedTree(id); }
    static void queue(int codfila, const QString& metodo, int nivel, qint64 id, const QString& body,
                      const QDateTime& queued = kQueued) {
        insert("VTQTBL_FILACATEGORIA_ANYMARKET",
               {{"CODFILA", codfila}, {"METODO", metodo}, {"NIVEL", nivel}, {"IDANYMARKET", id}, {"CODEPTO", 1},
                {"CODSEC", 10}, {"CODCATEGORIA", 100}, {"CODSUBCATEGORIA", 1000}, {"JSONPOST", body},
                {"DEPARTAMENTO", "Padaria"}, {"DTINCLUSAO", queued}});
    }
    static QVariantMap logRow(int codfila) {
        return row("SELECT * FROM VTQTBL_LOGFILACATEGORIA_ANYMARKET WHERE CODFILA = ?", {codfila});
    }
    // A category of the simulator's account; its id.
    static qint64 seeded() {
        const Json s = sim().seed(Json::parse(R"({"categories": [{"name": "Padaria", "partnerId": "1"}]})"));
        return s["categories"][0]["id"].get<qint64>();
    }
};

TEST_F(Categories, EachMethodAndAnswer) {
    const QString body = R"({"name":"Padaria","partnerId":"1"})";
    struct Case {
        const char* name;
        const char* metodo;
        int nivel;
        bool existing;          // the category exists at the marketplace; the row carries its id
        std::optional<Fault> fault;
        const char* key;        // the call sent ("" none)
        const char* retorno;    // RETORNOAPI; "*" any non-empty text
        qint64 logId;           // IDANYMARKET of the log row; -1: the marketplace's new id
        qint64 erp;             // the ERP row's id after the pass (the row starts with 77); -1: the new id
    };
    const Case cases[] = {
        {"POST accepted", "POST", 1, false, {}, "PostCategories", "Ok.", -1, -1},
        {"PUT accepted", "PUT", 2, true, {}, "PutCategories", "Ok.", -2, -2},
        {"DELETE answered 204 clears the id", "DELETE", 3, true, {}, "DelCategories", "Ok.", 0, 0},
        {"DELETE of a category already gone (404) clears the id", "DELETE", 4, false, {}, "DelCategories", "*", 0, 0},
        {"POST refused 400 naming id_category 123", "POST", 1, false,
         Fault::withStatus(400, R"({"code":"400","message":"Categoria já existe","resources":{"id_category":123}})",
                           "application/json"),
         "PostCategories", "Categoria já existe", 123, 123},
        {"POST refused 500 writes nothing back", "POST", 2, false,
         Fault::withStatus(500, R"({"code":"500","message":"Erro interno"})", "application/json"), "PostCategories",
         "Erro interno", 0, 77},
        {"DELETE refused 500 keeps the ERP id", "DELETE", 1, true,
         Fault::withStatus(500, R"({"code":"500","message":"Erro interno"})", "application/json"), "DelCategories",
         "Erro interno", 0, 77},
        {"no answer: the reason is the outcome", "POST", 1, false, Fault::drop().times(3), "PostCategories", "*", 0, 77},
        {"refusal without a message", "PUT", 1, true, Fault::withStatus(422, "", "application/json"), "PutCategories",
         "Recusado pelo marketplace (status 422 Unprocessable Entity).", 0, 77},
        {"lower-case method sends nothing and says why", "post", 1, false, {}, "",
         "Não enviado ao marketplace: o METODO \"post\" não é POST, PUT nem DELETE.", 0, 77},
        {"level 5 is written back nowhere", "POST", 5, false, {}, "PostCategories", "Ok.", -1, 77},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        erp(77);
        const qint64 existing = c.existing ? seeded() : 0;
        if (c.fault) sim().armFault(c.key, *c.fault);
        queue(5, c.metodo, c.nivel, existing, body);

        EXPECT_EQ(pass<TQueueCategories>(), "Ok.");

        const auto calls = sim().journal();
        if (*c.key) {
            ASSERT_FALSE(calls.empty());
            EXPECT_EQ(calls.front().key, c.key);
            if (existing) {
                EXPECT_EQ(calls.front().path, "/v2/categories/" + std::to_string(existing));
            }
            if (std::string(c.metodo) != "DELETE") {
                EXPECT_EQ(calls.front().body, body.toStdString());
            }
        } else {
            EXPECT_TRUE(calls.empty());
        }
        EXPECT_EQ(count("SELECT COUNT(*) FROM VTQTBL_FILACATEGORIA_ANYMARKET"), 0) << "the row left its queue";
        const QVariantMap log = logRow(5);
        ASSERT_FALSE(log.isEmpty()) << "the row is in its log";
        const QString retorno = log["RETORNOAPI"].toString();
        if (QString(c.retorno) == "*") EXPECT_FALSE(retorno.isEmpty());
        else EXPECT_EQ(retorno, QString::fromUtf8(c.retorno));
        qint64 novo = 0;
        const Json state = sim().state();
        for (const auto& cat : state["categories"])
            if (cat["id"].get<qint64>() != existing) novo = cat["id"].get<qint64>();
        const auto expect = [&](qint64 v) { return v == -1 ? novo : v == -2 ? existing : v; };
        EXPECT_EQ(log["IDANYMARKET"].toLongLong(), expect(c.logId));
        if (c.nivel <= 4) {
            EXPECT_EQ(erpId(c.nivel), expect(c.erp));
        }
        for (int n = 1; n <= 4; ++n) {
            if (n != c.nivel) {
                EXPECT_EQ(erpId(n), 77) << "level " << n << " untouched";
            }
        }
        EXPECT_EQ(log["DTINCLUSAO"].toDateTime(), kQueued);
        if (*c.key) {
            EXPECT_TRUE(log["DTPROCESSAMENTO"].toDateTime().isValid());
        }
    }
}

// A call that got no answer stores its reason in Portuguese, which the log page shows; what the
// HTTP library said of it (in English) goes to the routine log only.
TEST_F(Categories, ACallWithoutAnswerStoresItsReasonInPortuguese) {
    erp(77);
    const int antes = int(routineLog(QStringLiteral("TdmApiNetHTTP.requesitar")).size());
    sim().armFault("PostCategories", Fault::drop().times(3));
    queue(5, "POST", 1, 0, R"({"name":"Padaria","partnerId":"1"})");
    EXPECT_EQ(pass<TQueueCategories>(), "Ok.");
    EXPECT_EQ(logRow(5)["RETORNOAPI"].toString(),
              QString::fromUtf8("Conexão interrompida pelo servidor sem resposta (resposta vazia) ao chamar "
                                "\"PostCategories\"."));
    const QStringList detalhes = routineLog(QStringLiteral("TdmApiNetHTTP.requesitar"));
    ASSERT_EQ(detalhes.size(), antes + 1);
    EXPECT_TRUE(std::any_of(detalhes.begin(), detalhes.end(), [](const QString& d) {
        return d.contains("Empty reply from server") && d.contains("POST http://127.0.0.1:");
    })) << detalhes.join("\n").toStdString();
}

// Three rows, the second of which cannot be logged (its log row exists already): all three are
// sent, the second leaves its queue anyway and its whole row is in the routine log.
TEST_F(Categories, ALogRowThatCannotBeWrittenKeepsTheRowInTheRoutineLog) {
    erp(0);
    for (int f : {1, 2, 3}) queue(f, "POST", 1, 0, QStringLiteral(R"({"name":"Cat %1 – ção %s S/N","partnerId":"%1"})").arg(f));
    insert("VTQTBL_LOGFILACATEGORIA_ANYMARKET", {{"CODFILA", 2}, {"METODO", "POST"}});
    EXPECT_EQ(pass<TQueueCategories>(), "Ok.");
    EXPECT_EQ(sim().journal("PostCategories").size(), 3u);
    EXPECT_EQ(count("SELECT COUNT(*) FROM VTQTBL_FILACATEGORIA_ANYMARKET"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM VTQTBL_LOGFILACATEGORIA_ANYMARKET"), 3);
    EXPECT_EQ(logRow(3)["JSONPOST"].toString(), QString::fromUtf8(R"({"name":"Cat 3 – ção %s S/N","partnerId":"3"})"));
    const QStringList log = routineLog("TQueueCategories.gerarLog");
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].contains("PK_LOGFILACATEGORIA")) << log[0].toStdString();
    EXPECT_TRUE(log[0].contains(R"("CODFILA":2)")) << log[0].toStdString();
}

// Rows queued in an hour the local clock skipped: each reaches its log row with DTINCLUSAO as
// queued, and DTPROCESSAMENTO holds the local clock's reading of the pass; a row whose log row
// cannot be written keeps its DTINCLUSAO as queued in the routine log.
TEST_F(Categories, QueuedInAClockChangeGapTheDatesReachTheLogUnchanged) {
    struct Case {
        const char* zone;
        QDateTime queued;
        const char* text;
    };
    const Case cases[] = {
        {"America/Sao_Paulo", vtq::vcl::wallClock(QDate(2018, 11, 4), QTime(0, 30)), "2018-11-04T00:30:00.000"},
        {"Europe/Berlin", vtq::vcl::wallClock(QDate(2026, 3, 29), QTime(2, 30, 15)), "2026-03-29T02:30:15.000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        const vtq::test::ScopedTimeZone zone(c.zone);
        SetUp();
        erp(0);
        for (int f : {1, 2})
            queue(f, "POST", 1, 0, QStringLiteral(R"({"name":"Cat %1","partnerId":"%1"})").arg(f), c.queued);
        insert("VTQTBL_LOGFILACATEGORIA_ANYMARKET", {{"CODFILA", 2}, {"METODO", "POST"}});
        const QDateTime before = vtq::vcl::wallClockNow().addMSecs(-999);
        EXPECT_EQ(pass<TQueueCategories>(), "Ok.");
        const QDateTime after = vtq::vcl::wallClockNow();

        EXPECT_EQ(sim().journal("PostCategories").size(), 2u);
        EXPECT_EQ(count("SELECT COUNT(*) FROM VTQTBL_FILACATEGORIA_ANYMARKET"), 0);
        const QVariantMap log = logRow(1);
        ASSERT_FALSE(log.isEmpty());
        EXPECT_EQ(log["DTINCLUSAO"].toDateTime(), c.queued);
        const QDateTime processed = log["DTPROCESSAMENTO"].toDateTime();
        EXPECT_TRUE(processed >= before && processed <= after)
            << processed.toString(Qt::ISODate).toStdString() << " is the local clock of the pass, between "
            << before.toString(Qt::ISODate).toStdString() << " and " << after.toString(Qt::ISODate).toStdString();
        const QStringList routine = routineLog("TQueueCategories.gerarLog");
        ASSERT_EQ(routine.size(), 1);
        EXPECT_TRUE(routine[0].contains(QStringLiteral(R"("DTINCLUSAO":"%1")").arg(QLatin1String(c.text))))
            << routine[0].toStdString();
    }
}

TEST_F(Categories, EmptyQueueAndRowsInOrder) {
    TQueueCategories vazio;
    EXPECT_EQ(vazio.validar(), 0);
    EXPECT_EQ(vazio.sincronizar(), "Ok.");
    EXPECT_TRUE(sim().journal().empty());

    // Two rows of one node: sent in CODFILA order, the second's write-back wins.
    erp(0);
    const qint64 id = seeded();
    queue(8, "PUT", 1, id, R"({"name":"Segundo"})");
    queue(7, "PUT", 1, id, R"({"name":"Primeiro"})");
    EXPECT_EQ(pass<TQueueCategories>(), "Ok.");
    const auto calls = sim().journal("PutCategories");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].body, R"({"name":"Primeiro"})");
    EXPECT_EQ(erpId(1), id);
}

}  // namespace
