// The nine workers on the real queue documents, together, over the demo's catalogue, queues and
// orders on this binary's database and the simulator's demo account: a few passes each, then
// closing; every thread ends, no row goes out twice, no pass fails.
#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <map>
#include <memory>

#include "sync/Filas.h"
#include "sync/support/OrderScenario.h"
#include "sync/workers/RelogioVirtual.h"

namespace {

using vtq::sim::Json;
using vtq::sync::TProgressoLinha;
using vtq::sync::TSyncWorker;

// The catalogue queues: queue table, log table, the key of a queue row in its log.
struct Fila {
    const char* fila;
    const char* log;
    const char* chave;
};
const Fila kFilas[] = {
    {"VTQTBL_FILACATEGORIA_ANYMARKET", "VTQTBL_LOGFILACATEGORIA_ANYMARKET", "CODFILA"},
    {"VTQTBL_FILAMARCA_ANYMARKET", "VTQTBL_LOGFILAMARCA_ANYMARKET", "CODFILA"},
    {"VTQTBL_FILAVARIACAO_ANYMARKET", "VTQTBL_LOGFILAVARIACAO_ANYMARKET", "CODFILA"},
    {"VTQTBL_FILAPRODUTO_ANYMARKET", "VTQTBL_LOGFILAPRODUTO_ANYMARKET", "(CODPROD, CODAUXILIAR, DTINCLUSAO)"},
    {"VTQTBL_FILAPRECO_ANYMARKET", "VTQTBL_LOGFILAPRECO_ANYMARKET", "CODFILA"},
    {"VTQTBL_FILAESTOQUE_ANYMARKET", "VTQTBL_LOGFILAESTOQUE_ANYMARKET", "CODFILA"},
};

QString fonte(const char* pCaminho) {
    QFile f(qEnvironmentVariable("VTQ_SOURCE_DIR") + QLatin1Char('/') + QLatin1String(pCaminho));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
    return QString::fromUtf8(f.readAll());
}

// The simulator's demo account as its source writes it (the one document between R"json( and
// )json"), so this test and the demo run over the same data.
Json contaDemo() {
    const QString texto = fonte("tools/marketplace-sim/src/DemoSeed.cpp");
    const qsizetype inicio = texto.indexOf(QLatin1String("R\"json(")) + 7;
    const qsizetype fim = texto.indexOf(QLatin1String(")json\""));
    EXPECT_TRUE(inicio > 7 && fim > inicio);
    return Json::parse(texto.mid(inicio, fim - inicio).toStdString());
}

class NineWorkers : public vtq::test::OrderScenario {
protected:
    static void SetUpTestSuite() {
        OrderScenario::SetUpTestSuite();
        tablesToClear << "VTQTBL_STATUSPEDIDO_ANYMARKET" << "VTQTBL_LOGSTATUSPEDIDO_ANYMARKET" << "PCDEPTO" << "PCSECAO"
                      << "PCCATEGORIA" << "PCSUBCATEGORIA" << "PCMARCA" << "PCGRADE" << "PCCOR" << "PCEMBALAGEM" << "PCEST";
        for (const Fila& f : kFilas) tablesToClear << f.fila << f.log;
    }
    void SetUp() override {
        QueueScenario::SetUp();   // the demo brings its own products
        vtq::test::exec(fonte("db/demo/catalogo.sql"));
        vtq::test::exec(fonte("db/demo/pedidos.sql"));
        sim().seed(contaDemo());
    }
    // The changes the simulator received, per method, path and body (the calls that only read
    // left out; a feed acknowledgement without its token, which the feed makes anew per seed).
    static std::map<std::string, int> enviadas() {
        std::map<std::string, int> r;
        for (const auto& e : sim().journal())
            if (e.method != "GET") ++r[e.method + " " + e.path + " " + (e.key == "PutFeedOrders" ? std::string() : e.body)];
        return r;
    }
};

// What the rows showed, as the user-interface thread received it.
struct Linhas {
    std::map<int, std::vector<TProgressoLinha>> porLinha;
    std::map<int, int> passagens;   // passes ended per row
};

TEST_F(NineWorkers, RunTogetherAndCloseWithoutLosingOrRepeatingARow) {
    std::map<std::string, int> filaAntes;
    for (const Fila& f : kFilas) filaAntes[f.fila] = count(QStringLiteral("SELECT COUNT(*) FROM ") + f.fila);
    for (const auto& [t, n] : filaAntes) ASSERT_GT(n, 0) << t;
    const std::vector<qint64> pedidos = feedIds();
    ASSERT_FALSE(pedidos.empty());

    vtq::test::RelogioVirtual relogio;
    const vtq::test::RelogioInstalado instalado(relogio);
    Linhas linhas;
    QObject contexto;
    std::vector<std::unique_ptr<TSyncWorker>> workers;
    for (int n = 1; n <= 9; ++n) {
        workers.emplace_back(vtq::sync::criarWorker(n));
        ASSERT_NE(workers.back(), nullptr);
        QObject::connect(workers.back().get(), &TSyncWorker::progresso, &contexto, [&](const TProgressoLinha& l) {
            linhas.porLinha[l.linha].push_back(l);
            if (l.sStatus != QLatin1String("Consultando, aguarde...") && l.sStatus != QLatin1String("Sincronizando, aguarde..."))
                ++linhas.passagens[l.linha];
        });
    }
    for (auto& w : workers) w->start();
    const auto todasTres = [&] {
        for (int n = 1; n <= 9; ++n)
            if (linhas.passagens[n] < 3) return false;
        return true;
    };
    while (!todasTres()) {   // a worker that never gets there holds the test until its time-out
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    for (auto& w : workers) w->encerrar();
    for (auto& w : workers) {
        SCOPED_TRACE(w->linha());
        EXPECT_TRUE(w->wait());
        EXPECT_TRUE(w->isFinished());
    }
    QCoreApplication::processEvents();

    for (int n = 1; n <= 9; ++n) {
        SCOPED_TRACE(n);
        for (const TProgressoLinha& l : linhas.porLinha[n]) EXPECT_FALSE(l.sStatus.startsWith("Erro")) << l.sStatus.toStdString();
        EXPECT_EQ(linhas.porLinha[n].front().sItem, QString::fromUtf8(vtq::sync::definicaoWorker(n)->item));
    }
    // Each catalogue row was taken once, sent and logged once.
    for (const Fila& f : kFilas) {
        SCOPED_TRACE(f.fila);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ") + f.fila), 0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ") + f.log), filaAntes[f.fila]);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT %1) FROM %2").arg(f.chave, f.log)), filaAntes[f.fila]);
    }
    // Every order of the feed recorded once, acknowledged once, never imported twice; the feed
    // and the status queue are empty.
    for (qint64 id : pedidos) {
        SCOPED_TRACE(id);
        EXPECT_EQ(count("SELECT COUNT(*) FROM VTQTBL_FEEDORDERS_ANYMARKET WHERE NUMPEDRCA = ?", {id}), 1);
        EXPECT_LE(imported(id), 1);
        EXPECT_EQ(calls("PutFeedOrders", id), 1);
    }
    EXPECT_TRUE(feedIds().empty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM VTQTBL_STATUSPEDIDO_ANYMARKET"), 0);
    for (const QString& m : routineLog()) ADD_FAILURE() << m.toStdString();

    // The changes sent are those that passes of the nine queues one after the other send over
    // the same data (queue rows may carry the same document: the demo's three sizes each create
    // their type): none went out twice, none was left out.
    const std::map<std::string, int> juntos = enviadas();
    SetUp();
    for (int rodada = 0; rodada < 3; ++rodada)
        for (const vtq::sync::TFilaRegistrada& f : vtq::sync::filas()) f.passar();
    EXPECT_EQ(juntos, enviadas());
}

}  // namespace
