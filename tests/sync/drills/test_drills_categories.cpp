// Fault drills on the categories queue: a pass over several rows while the marketplace misbehaves
// or the routine's connection is terminated. Afterwards every row that left its queue is in its
// log table with its outcome (for a terminated connection: there, or in the routine log with its
// whole content), none was sent twice, and no refusal overwrote an ERP id.
#include <QDateTime>
#include <QTemporaryDir>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

#include "api/http/HttpSettings.h"
#include "core/udmRotina.h"
#include "platform/erp/MessageService.h"
#include "platform/vcl/WallClock.h"
#include "sync/categories/uQueueCategories.h"
#include "sync/support/CategoryTree.h"

namespace {

using vtq::sim::Fault;
using vtq::sim::Json;

const QDateTime kIncluida = vtq::vcl::wallClock(QDate(2026, 3, 29), QTime(2, 30));   // Berlin skips 02:00-03:00

class CategoryDrills : public vtq::test::CategoryTree {
protected:
    static void SetUpTestSuite() {
        tablesToClear = treeTables();
        QueueScenario::SetUpTestSuite();
    }
    void SetUp() override {
        qputenv("VTQ_LOG_LOCAL", (dir.path() + "/local.log").toUtf8());
        QueueScenario::SetUp();
        seedTree(77);   // the queue rows carry other ids
    }
    static QString body(int codfila) {
        return QStringLiteral(R"({"name":"Pão \"%1\" d'Água – ção %s S/N","partnerId":"%1"})").arg(codfila);
    }
    static void queue(int codfila, const char* metodo, int nivel, qint64 id) {
        insert("VTQTBL_FILACATEGORIA_ANYMARKET",
               {{"CODFILA", codfila}, {"METODO", metodo}, {"NIVEL", nivel}, {"IDANYMARKET", id}, {"CODEPTO", 1},
                {"CODSEC", 10}, {"CODCATEGORIA", 100}, {"CODSUBCATEGORIA", 1000}, {"JSONPOST", body(codfila)},
                {"DEPARTAMENTO", "Padaria"}, {"DTINCLUSAO", kIncluida}});
    }
    static QVariantMap logRow(int codfila) {
        return row("SELECT * FROM VTQTBL_LOGFILACATEGORIA_ANYMARKET WHERE CODFILA = ?", {codfila});
    }
    static int queued() { return count("SELECT COUNT(*) FROM VTQTBL_FILACATEGORIA_ANYMARKET"); }
    // Calls the simulator journalled for one row: its partnerId in the body, or its id in the path.
    static int callsOf(int codfila, qint64 id) {
        int n = 0;
        for (const auto& c : sim().journal()) {
            const bool mine = c.body.find("\"partnerId\":\"" + std::to_string(codfila) + "\"") != std::string::npos ||
                              (id != 0 && c.path == "/v2/categories/" + std::to_string(id));
            n += mine ? 1 : 0;
        }
        return n;
    }
    QTemporaryDir dir;
};

// Five rows, one per METODO and level, each met by the fault: all leave the queue, all are sent,
// all are logged with a visible outcome and their texts unchanged, and no refusal moves an ERP id.
TEST_F(CategoryDrills, EveryRowOfAPassMetByAFaultIsLoggedAndWritesNothingBack) {
    struct Row {
        int codfila;
        const char* metodo;
        int nivel;
        qint64 id;
    };
    const Row rows[] = {{1, "POST", 1, 0}, {2, "PUT", 2, 502}, {3, "DELETE", 3, 503}, {4, "PUT", 4, 504}, {5, "POST", 5, 0}};
    struct Case {
        const char* name;
        Fault fault;
        int transferTimeoutMs;   // 0: the default
        const char* retorno;     // RETORNOAPI of every row; "" any non-empty text
        const char* exclusao;    // RETORNOAPI of the DELETE row; nullptr: as the others
        bool once;               // each row's call went out exactly once
        qint64 nivel3;           // the ERP id at level 3 afterwards (the DELETE's node)
    };
    const char* const semId = "Aceito pelo marketplace (status 200), mas a resposta não traz o id da categoria.";
    const Case cases[] = {
        {"500 with an error document", Fault::withStatus(500, R"({"code":"500","message":"Erro interno"})", "application/json"),
         0, "Erro interno", nullptr, true, 77},
        {"500 with a page that is no JSON", Fault::withStatus(500, "<html><body>Erro</body></html>", "text/html"), 0,
         "Recusado pelo marketplace (status 500 Internal Server Error).", nullptr, true, 77},
        {"500 with a bare JSON text", Fault::withStatus(500, R"("Erro interno")", "application/json"), 0,
         "Recusado pelo marketplace (status 500 Internal Server Error).", nullptr, true, 77},
        {"no answer within the transfer time-out", Fault::delay(1500), 400, "", nullptr, true, 77},
        {"connection dropped", Fault::drop(), 0, "", nullptr, false, 77},
        {"body cut off (400)", Fault::malformed(400), 0, "Recusado pelo marketplace (status 400 Bad Request).", nullptr,
         true, 77},
        // A 200 confirms the DELETE by its status alone; the others needed the id the answer lacks.
        {"body cut off (200)", Fault::malformed(), 0, semId, "Ok.", true, 0},
        {"200 with a bare JSON text", Fault::withStatus(200, R"("ok")", "application/json"), 0, semId, "Ok.", true, 0},
    };
    const vtq::api::HttpSettings http = vtq::api::httpSettings();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        for (const Row& r : rows) queue(r.codfila, r.metodo, r.nivel, r.id);
        for (const char* key : {"PostCategories", "PutCategories", "DelCategories"})
            sim().armFault(key, Fault(c.fault).times(50));
        vtq::api::HttpSettings curto = http;
        if (c.transferTimeoutMs) curto.transferTimeoutMs = c.transferTimeoutMs;
        vtq::api::setHttpSettings(curto);

        EXPECT_EQ(pass<TQueueCategories>(), "Ok.");
        vtq::api::setHttpSettings(http);

        EXPECT_EQ(queued(), 0);
        for (const Row& r : rows) {
            SCOPED_TRACE(r.codfila);
            const int calls = callsOf(r.codfila, r.id);
            if (c.once) EXPECT_EQ(calls, 1);
            else EXPECT_GE(calls, 1);
            const QVariantMap log = logRow(r.codfila);
            ASSERT_FALSE(log.isEmpty()) << "in its log";
            const QString retorno = log["RETORNOAPI"].toString();
            const char* esperado = c.exclusao && std::string(r.metodo) == "DELETE" ? c.exclusao : c.retorno;
            if (*esperado) EXPECT_EQ(retorno, QString::fromUtf8(esperado));
            else EXPECT_FALSE(retorno.isEmpty());
            EXPECT_EQ(log["IDANYMARKET"].toLongLong(), 0) << "no id was named";
            EXPECT_EQ(log["JSONPOST"].toString(), body(r.codfila));
            EXPECT_EQ(log["DTINCLUSAO"].toDateTime(), kIncluida);
            EXPECT_TRUE(log["DTPROCESSAMENTO"].toDateTime().isValid());
        }
        for (int n = 1; n <= 4; ++n) EXPECT_EQ(erpId(n), n == 3 ? c.nivel3 : 77) << "level " << n;
    }
}

// ---- the routine's connection terminated in the middle of a pass -----------------------------
//
// In production the lost connection ends the process. The pass runs in a child process that ends
// as the program does (message, process ending, exit code 0; the ending is the test's own so that
// no other process is killed), and "afterwards" is what the next run finds: the rows sent are in
// their log (a statement that met the terminated connection runs once more on a new one), or the
// routine log or the local log file with their whole content; the rows not yet taken are still
// queued and were never sent.

// Runs in the child. Terminates the routine's connections while the marketplace holds back its
// answer to the first PUT, then runs the pass; never returns.
void passWithConnectionTerminatedDuringAPut(vtq::sim::Simulator& s) {
    static vtq::erp::StderrMessageService messages;
    vtq::erp::setMessageService(&messages);
    TdmRotina::notificarMonitor = [](const QString&) {};
    TdmRotina::finalizarProcessos = [] { fprintf(stderr, "taskkill\n"); };
    std::thread([&s] {
        while (s.journal("PutCategories").empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        vtq::test::terminateRoutineConnections();
    }).detach();
    TQueueCategories doc;
    doc.validar();
    doc.sincronizar();
    fprintf(stderr, "the pass went on\n");
    std::exit(3);
}

TEST_F(CategoryDrills, ConnectionTerminatedDuringACallEndsTheRoutineWithTheRowInItsLog) {
    GTEST_FLAG_SET(death_test_style, "fast");
    struct Case {
        const char* name;
        int nivel;          // of the PUT in flight: 2 writes its id back, 5 has no ERP table
    };
    const Case cases[] = {
        {"the write-back meets the terminated connection", 2},
        {"the log insert meets the terminated connection", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const Json seeded = sim().seed(Json::parse(R"({"categories": [{"name": "Pães", "partnerId": "10"}]})"));
        const qint64 id = seeded["categories"][0]["id"].get<qint64>();
        queue(1, "POST", 1, 0);
        queue(2, "PUT", c.nivel, id);
        queue(3, "POST", 5, 0);
        queue(4, "DELETE", 3, 503);
        sim().armFault("PutCategories", Fault::delay(1500));
        // The child opens connections of its own: none of this process's may be terminated.
        dmRotina->dbLogin.disconnectThisThread();

        EXPECT_EXIT(passWithConnectionTerminatedDuringAPut(sim()), ::testing::ExitedWithCode(0),
                    "A rotina será fechada.\ntaskkill\n$");

        // Row 1 went through, row 2 was in flight, rows 3 and 4 were never taken.
        EXPECT_EQ(callsOf(1, 0), 1);
        EXPECT_EQ(callsOf(2, id), 1);
        EXPECT_EQ(callsOf(3, 0), 0);
        EXPECT_EQ(callsOf(4, 503), 0);
        EXPECT_EQ(logRow(1)["RETORNOAPI"].toString(), "Ok.");
        EXPECT_EQ(count("SELECT COUNT(*) FROM VTQTBL_FILACATEGORIA_ANYMARKET WHERE CODFILA IN (3, 4)"), 2);
        EXPECT_EQ(queued(), 2) << "row 2 left its queue before it was sent";

        // The statement that met the terminated connection ran once more on a new one.
        const QVariantMap log = logRow(2);
        ASSERT_FALSE(log.isEmpty()) << "the row in flight is in its log";
        EXPECT_EQ(log["RETORNOAPI"].toString(), "Ok.");
        EXPECT_EQ(log["IDANYMARKET"].toLongLong(), id);
        EXPECT_EQ(log["JSONPOST"].toString(), body(2));
        if (c.nivel == 2) {
            EXPECT_EQ(erpId(2), id) << "the id reached the ERP";
        }
        EXPECT_EQ(routineLog("TQueueCategories.gerarLog"), QStringList());
        EXPECT_EQ(erpId(3), 77) << "the DELETE never ran";
    }
}

}  // namespace
