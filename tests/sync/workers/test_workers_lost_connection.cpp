// Two workers over queued rows when the routine's connections are terminated mid-pass: one box, the
// workers take no row after the connection was lost, and the ending waits for the rows in progress,
// so every row is in its queue, its log or the local log file, and none went out twice.
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <functional>
#include <gmock/gmock.h>
#include <memory>
#include <set>
#include <thread>

#include "core/udmRotina.h"
#include "platform/erp/MessageService.h"
#include "sync/Filas.h"
#include "sync/support/QueueScenario.h"

namespace {

using vtq::sim::Fault;
using vtq::sync::TSyncWorker;

const int kLinhas = 40;

struct Fila {
    const char* fila;
    const char* log;
    const char* envio;     // the simulator's endpoint key
    const char* rotulo;    // the row's name, "<rotulo> <CODFILA>!"
};
const Fila kFilas[] = {
    {"VTQTBL_FILACATEGORIA_ANYMARKET", "VTQTBL_LOGFILACATEGORIA_ANYMARKET", "PostCategories", "Depto"},
    {"VTQTBL_FILAMARCA_ANYMARKET", "VTQTBL_LOGFILAMARCA_ANYMARKET", "PostBrands", "Marca"},
};

// The box of the ending: the sends so far, then a while with the box open, as a user reading it.
class CaixaLenta : public vtq::erp::StderrMessageService {
public:
    std::function<int()> enviadas;
    void erro(const QString& text, const QString& title) override {
        std::fprintf(stderr, "enviadas na caixa: %d\n", enviadas());
        StderrMessageService::erro(text, title);
        QThread::msleep(1500);
    }
};

class LostConnection : public vtq::test::QueueScenario {
protected:
    static void SetUpTestSuite() {
        QueueScenario::SetUpTestSuite();
        for (const Fila& f : kFilas) tablesToClear << f.fila << f.log;
    }
    static int enviadas() {
        std::size_t n = 0;
        for (const Fila& f : kFilas) n += sim().journal(f.envio).size();
        return int(n);
    }
    // Runs in a child process: the ending takes it down with exit code 0.
    static void doisWorkersPerdemAConexao() {
        std::thread([] {
            std::this_thread::sleep_for(std::chrono::seconds(60));
            std::fprintf(stderr, "hang\n");
            std::_Exit(4);
        }).detach();
        static CaixaLenta caixa;
        caixa.enviadas = enviadas;
        vtq::erp::setMessageService(&caixa);
        TdmRotina::notificarMonitor = [](const QString&) {};
        TdmRotina::finalizarProcessos = [] { std::fprintf(stderr, "taskkill\n"); };
        std::unique_ptr<TSyncWorker> workers[] = {std::unique_ptr<TSyncWorker>(vtq::sync::criarWorker(1)),
                                                  std::unique_ptr<TSyncWorker>(vtq::sync::criarWorker(2))};
        for (auto& w : workers) w->start();
        // Both passes under way, each with a row whose answer is still coming.
        while (sim().journal(kFilas[0].envio).size() < 2 ||
               sim().journal(kFilas[1].envio).size() < 2)
            QThread::msleep(10);
        vtq::test::terminateRoutineConnections();
        for (;;) QThread::msleep(100);
    }
};

TEST_F(LostConnection, WorkersStopTakingRowsAndTheEndingWaitsForTheRowsInProgress) {
    GTEST_FLAG_SET(death_test_style, "fast");
    QTemporaryDir dir;
    const QString logLocal = dir.path() + QStringLiteral("/local.log");
    qputenv("VTQ_LOG_LOCAL", logLocal.toUtf8());
    const QDateTime incluida = QDateTime::currentDateTime().addSecs(-60);
    for (int codfila = 1; codfila <= kLinhas; ++codfila) {
        insert(kFilas[0].fila, {{"CODFILA", codfila}, {"METODO", "POST"}, {"NIVEL", 1}, {"IDANYMARKET", 0}, {"CODEPTO", codfila},
                                {"JSONPOST", QStringLiteral(R"({"name":"Depto %1!","partnerId":"%1"})").arg(codfila)},
                                {"DEPARTAMENTO", "Depto"}, {"DTINCLUSAO", incluida}});
        insert(kFilas[1].fila, {{"CODFILA", codfila}, {"METODO", "POST"}, {"CODMARCA", codfila}, {"IDANYMARKET", 0},
                                {"JSONPOST", QStringLiteral(R"({"name":"Marca %1!","partnerId":"%1"})").arg(codfila)},
                                {"MARCA", "Marca"}, {"OPERACAO", "ALTERACAO"}, {"TABELA", "PCMARCA"}, {"DTINCLUSAO", incluida}});
    }
    for (const Fila& f : kFilas) {
        Fault lenta = Fault::delay(100);   // a row stays in progress while its answer comes
        lenta.count = 10 * kLinhas;
        sim().armFault(f.envio, lenta);
    }

    std::string saida;
    EXPECT_EXIT(doisWorkersPerdemAConexao(), ::testing::ExitedWithCode(0),
                ::testing::Truly([&](const std::string& err) { return saida = err, true; }));
    EXPECT_TRUE(saida.ends_with("taskkill\n")) << saida;
    const std::size_t caixa = saida.find("enviadas na caixa: ");
    ASSERT_NE(caixa, std::string::npos) << saida;
    EXPECT_EQ(saida.find("enviadas na caixa: ", caixa + 1), std::string::npos) << "one box";
    const int naCaixa = std::atoi(saida.c_str() + caixa + 19);
    // By the box, one worker's row reached its log; the other finishes at most the row it was on.
    EXPECT_LE(enviadas(), naCaixa + 1) << "no row was taken after the connection was lost";

    QFile f(logLocal);
    const QString local = f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    for (const Fila& fila : kFilas) {
        SCOPED_TRACE(fila.fila);
        EXPECT_LT(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(fila.fila)), kLinhas) << "the passes were under way";
        std::set<std::string> corpos;
        for (const auto& e : sim().journal(fila.envio)) EXPECT_TRUE(corpos.insert(e.body).second) << "sent twice: " << e.body;
        for (int codfila = 1; codfila <= kLinhas; ++codfila) {
            SCOPED_TRACE(codfila);
            const int naFila = count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CODFILA = ?").arg(fila.fila), {codfila});
            const int noLog = count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CODFILA = ?").arg(fila.log), {codfila});
            const bool noArquivo = local.contains(QStringLiteral("%1 %2!").arg(QLatin1String(fila.rotulo)).arg(codfila));
            EXPECT_EQ(naFila + noLog + (noArquivo && noLog == 0 ? 1 : 0), 1)
                << "in its queue, its log or the local log file, once";
        }
    }
}

}  // namespace
