// A crash (SIGKILL, power loss) while a row's call is out: the row is neither only in memory nor
// lost. Its removal and its log row marked in flight commit together before the call, so the next
// run finds it in its log, with the processing time and an outcome that says the result is
// unknown; rows the pass had not taken are still queued.
#include <QDateTime>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

#include "core/udmRotina.h"
#include "platform/vcl/WallClock.h"
#include "sync/engine/TMotorFila.h"
#include "sync/support/QueueScenario.h"

namespace {

using vtq::sim::Fault;
using vtq::sim::Json;

const QDateTime kIncluida = vtq::vcl::wallClock(QDate(2026, 3, 29), QTime(2, 30));   // Berlin skips 02:00-03:00
const qint64 kPedido = 987654321012;                                                 // beyond 32 bits

class CrashDrills : public vtq::test::QueueScenario {
protected:
    static void SetUpTestSuite() {
        tablesToClear = {"VTQTBL_FILACATEGORIA_ANYMARKET", "VTQTBL_LOGFILACATEGORIA_ANYMARKET",
                         "VTQTBL_FILAESTOQUE_ANYMARKET",   "VTQTBL_LOGFILAESTOQUE_ANYMARKET",
                         "VTQTBL_FILAPRODUTO_ANYMARKET",   "VTQTBL_LOGFILAPRODUTO_ANYMARKET",
                         "VTQTBL_STATUSPEDIDO_ANYMARKET",  "VTQTBL_LOGSTATUSPEDIDO_ANYMARKET"};
        QueueScenario::SetUpTestSuite();
    }
};

// Runs in the child: one pass of the queue, killed once the hub holds the call `chave`.
[[noreturn]] void passKilledDuringTheCall(vtq::sim::Simulator& s, const vtq::sync::TFilaRegistrada& fila,
                                          const char* chave) {
    std::thread([&s, chave] {
        const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (s.journal(chave).empty() && std::chrono::steady_clock::now() < limite)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::raise(SIGKILL);
    }).detach();
    fila.passar();
    std::fprintf(stderr, "the pass ended before the kill\n");
    std::_Exit(3);
}

TEST_F(CrashDrills, ARowWhoseCallWasOutIsInItsLogMarkedInFlight) {
    GTEST_FLAG_SET(death_test_style, "fast");
    const QString emVoo = QString::fromUtf8(vtq::sync::kDesfechoEmVoo);
    struct Case {
        const char* fila;
        const char* chave;          // the call the crash meets
        std::function<void()> seed;
        const char* tabelaFila;
        int marcadas;               // rows in flight: the row, or the group it was removed with
        int naFila;                 // rows the pass had not taken yet
    };
    const Case cases[] = {
        {"categories", "PostCategories",
         [] {
             for (qint64 f : {3000000001LL, 3000000002LL})   // queue numbers past 2^31
                 insert("VTQTBL_FILACATEGORIA_ANYMARKET",
                        {{"CODFILA", f}, {"METODO", "POST"}, {"NIVEL", 5}, {"DTINCLUSAO", kIncluida},
                         {"JSONPOST", QStringLiteral(R"({"name":"Pão d'Água – %1","partnerId":"%1"})").arg(f)}});
         },
         "VTQTBL_FILACATEGORIA_ANYMARKET", 1, 1},
        // The stock log keeps one row per queue row: the earlier one gives way to the mark.
        {"stocks", "PutStocks",
         [] {
             insert("VTQTBL_LOGFILAESTOQUE_ANYMARKET", {{"CODFILA", 2}, {"METODO", "PUT"}, {"RETORNOAPI", "Erro antigo"}});
             insert("VTQTBL_FILAESTOQUE_ANYMARKET",
                    {{"CODFILA", 2}, {"METODO", "PUT"}, {"IDANYMARKET", 1}, {"IDSKUANYMARKET", 11}, {"CODPROD", 42},
                     {"QTDISPONIVEL", 3}, {"DTINCLUSAO", kIncluida},
                     {"JSONPOSTAVOID", R"([{"id":%s,"quantity":%s}])"}});
         },
         "VTQTBL_FILAESTOQUE_ANYMARKET", 1, 0},
        // A product's rows leave together, each marked by its own key (a date among its columns).
        {"products", "PostProducts",
         [] {
             for (qint64 barcode : {7890000002001LL, 7890000002002LL})
                 insert("VTQTBL_FILAPRODUTO_ANYMARKET",
                        {{"CODPROD", 200}, {"CODPRODPRINC", 200}, {"CODAUXILIAR", barcode}, {"DTINCLUSAO", kIncluida},
                         {"METODO", "POST"}, {"OPERACAO", "INCLUSAO"}, {"DESCRICAO", "Camiseta \"Básica\""},
                         {"JSONPOST", QStringLiteral(R"({"title":"Camiseta","skus":[{"partnerId":"%1"}]})").arg(barcode)}});
         },
         "VTQTBL_FILAPRODUTO_ANYMARKET", 2, 0},
        // The status push: an order's rows leave together; its outcome column is another.
        {"order-status", "PutCanceledOrders",
         [] {
             sim().seed(Json{{"feed", false}, {"orders", Json::array({Json{{"id", kPedido}, {"status", "PAID_WAITING_SHIP"}}})}});
             for (int f : {1, 2})
                 insert("VTQTBL_STATUSPEDIDO_ANYMARKET", {{"CODFILASTATUS", f}, {"DTINCLUSAO", kIncluida.addSecs(f)},
                                                          {"NUMPEDRCA", kPedido}, {"POSICAO", "C"}, {"NUMPED", 1001}});
         },
         "VTQTBL_STATUSPEDIDO_ANYMARKET", 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fila);
        SetUp();
        const vtq::sync::TFilaRegistrada* fila = vtq::sync::fila(QString::fromLatin1(c.fila));
        ASSERT_NE(fila, nullptr);
        c.seed();
        const QString tabelaFila = QString::fromLatin1(c.tabelaFila), log = QString::fromLatin1(fila->tabelaLog);
        const int semeadas = count("SELECT COUNT(*) FROM " + tabelaFila);
        sim().armFault(c.chave, Fault::delay(20000));
        dmRotina->dbLogin.disconnectThisThread();   // the child opens connections of its own

        EXPECT_EXIT(passKilledDuringTheCall(sim(), *fila, c.chave), ::testing::KilledBySignal(SIGKILL), "");

        EXPECT_EQ(sim().journal(c.chave).size(), 1u) << "one call went out";
        const int naFila = count("SELECT COUNT(*) FROM " + tabelaFila);
        EXPECT_EQ(naFila, c.naFila) << "the rows not taken wait";
        EXPECT_EQ(count("SELECT COUNT(*) FROM " + log), c.marcadas) << "one log row per row taken (an earlier one replaced)";
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ? AND DTPROCESSAMENTO IS NOT NULL")
                            .arg(log, QString::fromLatin1(fila->colunaRetorno)),
                        {emVoo}),
                  c.marcadas)
            << "the rows in flight are in their log, marked, with their processing time";
        EXPECT_EQ(naFila + c.marcadas, semeadas) << "every row is in its queue or its log";
        std::printf("[%s] queued %d, in flight in the log %d, still queued %d, lost %d\n", c.fila, semeadas,
                    count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(log, QString::fromLatin1(fila->colunaRetorno)), {emVoo}),
                    naFila, semeadas - naFila - count("SELECT COUNT(*) FROM " + log));
    }
}

}  // namespace
