// Figures of the marketplace client against the simulator on loopback: calls per second over HTTP
// and HTTPS with the kept handle and with a fresh one per call, nine threads under the hub's
// rate limit, and large or broken answer bodies with the memory a call takes.
//
// Needs the private PostgreSQL cluster (started here when it is not running) for the endpoint
// table, and the simulator (VTQ_SIM_BIN, set by the build).

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <httplib.h>
#include <malloc.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../BenchCluster.h"
#include "api/http/udmApiNetHTTP.h"
#include "app/ModulosGlobais.h"
#include "core/udmPlataforma.h"
#include "core/udmRotina.h"
#include "sim/Simulator.h"

namespace {

using vtq::bench::picoMemoriaKb;
using vtq::bench::ritmoSustentado;
using Clock = std::chrono::steady_clock;
const std::string kToken = "token-sandbox-demo";

// A line of /proc/self/status ("VmRSS", "VmHWM") in kB; -1 when unreadable.
long statusKb(const char* campo) {
    std::ifstream f("/proc/self/status");
    const std::string prefixo = std::string(campo) + ":";
    for (std::string linha; std::getline(f, linha);)
        if (linha.rfind(prefixo, 0) == 0) return std::atol(linha.c_str() + prefixo.size());
    return -1;
}

// The peak (VmHWM) starts again from the memory in use now.
bool reiniciarPico() {
    std::ofstream f("/proc/self/clear_refs");
    f << "5";
    f.flush();
    return static_cast<bool>(f);
}

double segundos(Clock::time_point desde) { return std::chrono::duration<double>(Clock::now() - desde).count(); }

void executar(const QString& sql)
{
    dmRotina->dbLogin.run(sql, {}, false);
    dmRotina->dbLogin.commit();
}

struct Medida {
    int chamadas = 0, ok = 0;
    double segundos = 0;
    double porSegundo() const { return segundos > 0 ? chamadas / segundos : 0; }
};

Medida putSkus(int n, bool manterHandle, const QStringList& params, const QString& corpo)
{
    TdmApiNetHTTP::liberarConexao();
    Medida m;
    const auto t0 = Clock::now();
    for (int i = 0; i < n; ++i) {
        if (!manterHandle) TdmApiNetHTTP::liberarConexao();
        const TRetornoApi r = dmApiNetHTTP->requesitar("PutSkus", params, {""}, corpo);
        ++m.chamadas;
        if (r.codretorno == 200) ++m.ok;
        else if (i == 0) std::printf("    first answer: %d %s\n", r.codretorno, qPrintable(r.erroretorno.isEmpty() ? r.jsonretorno.left(200) : r.erroretorno));
    }
    m.segundos = segundos(t0);
    return m;
}

}  // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);   // what was printed survives a crash
    QCoreApplication app(argc, argv);
    const int kChamadas = argc > 1 ? std::atoi(argv[1]) : 5000;

    // The database that holds the endpoint table.
    const vtq::bench::BancoBench banco(QStringLiteral("vtq_bench_api"));
    if (!banco.ok()) return 1;
    {
        QTemporaryDir dir;
        const auto cert = vtq::sim::generateCertificate(dir.path().toStdString());
        vtq::sim::Options o;
        if (qEnvironmentVariableIsEmpty("VTQ_SIM_BIN")) o.executable = VTQ_BENCH_SIM_BIN;
        o.tokens = {kToken};
        o.seedDemo = true;
        vtq::sim::Simulator sim(o);
        o.https = true;
        o.certFile = cert.certFile;
        o.keyFile = cert.keyFile;
        vtq::sim::Simulator simTls(o);

        // A loopback responder for a body that is not UTF-8, which the simulator cannot send.
        httplib::Server bruto;
        bruto.Get(".*", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string("{\"name\":\"Marca \xC3\x28\xFF\xFE inv\xE1lida\"}"), "application/json");
        });
        const int portaBruta = bruto.bind_to_any_port("127.0.0.1");
        std::thread tBruto([&] { bruto.listen_after_bind(); });

        const QString http = QString::fromStdString(sim.baseUrl());
        const QString https = QString::fromStdString(simTls.httpsBaseUrl());
        TModulosGlobais modulos;
        TOpcoesModulos opcoes(banco.settings(), TAlcanceModulos::Http);
        opcoes.antesDaConfiguracao = [&] {
            executar(QStringLiteral(
                         "UPDATE VTQTBL_APIURL_ANYMARKET SET URL = REPLACE(URL, 'http://127.0.0.1:18080/v2', '%1')")
                         .arg(http));
            executar(QStringLiteral("INSERT INTO VTQTBL_APIURL_ANYMARKET (CODAPIURL, URI, URL, METODO, TIPOAUTH, "
                                    "TIPOTOKEN, TOKEN, ATIVO) "
                                    "VALUES (901, 'BenchUtf8Invalido', 'http://127.0.0.1:%1/x', 'GET', 'gumgaToken', "
                                    "NULL, 'token-sandbox-demo', 'S')")
                         .arg(portaBruta));
        };
        modulos.criarModulos(opcoes);
        TdmPlataforma* const plataformaHttp = dmPlataforma;
        executar(QStringLiteral("UPDATE VTQTBL_APIURL_ANYMARKET SET URL = REPLACE(URL, '%1', '%2')").arg(http, https));
        auto plataformaHttps = std::make_unique<TdmPlataforma>();

        // A product and SKU of the demo account.
        const auto estado = sim.state();
        const auto& produto = estado["products"].at(0);
        const auto& sku = produto["skus"].at(0);
        const QStringList params = {QString::number(produto["id"].get<long long>()), QString::number(sku["id"].get<long long>())};
        const QString corpo = QStringLiteral(R"({"price":259.9,"sellPrice":239.9})");

        vtq::api::HttpSettings cfg;
        cfg.requestsPerSecond = 0;   // throughput runs: no pacing, no limit on the simulator
        QFile ca(QString::fromStdString(cert.certFile));
        if (ca.open(QIODevice::ReadOnly)) cfg.caBundle = ca.readAll();
        vtq::api::setHttpSettings(cfg);

        std::printf("PutSkus, %d calls each, one thread, loopback\n", kChamadas);
        for (const auto& [nome, plataforma] :
             {std::pair{"HTTP ", plataformaHttp}, std::pair{"HTTPS", plataformaHttps.get()}}) {
            dmPlataforma = plataforma;
            const Medida mantido = putSkus(kChamadas, true, params, corpo);
            const Medida novo = putSkus(kChamadas, false, params, corpo);
            std::printf("  %s kept handle : %8.1f calls/s (%d of %d answered 200)\n", nome, mantido.porSegundo(), mantido.ok, mantido.chamadas);
            std::printf("  %s fresh handle: %8.1f calls/s (%d of %d answered 200)\n", nome, novo.porSegundo(), novo.ok, novo.chamadas);
            std::printf("  %s ratio kept/fresh: %.2f%s\n", nome, novo.porSegundo() > 0 ? mantido.porSegundo() / novo.porSegundo() : 0.0,
                        std::string(nome) == "HTTPS" ? " (goal >= 3)" : "");
        }
        dmPlataforma = plataformaHttp;

        // Nine threads under the hub's limit of 10 requests per second for the token.
        sim.reset();
        sim.setRateLimit(kToken, 10);
        cfg = vtq::api::HttpSettings{};
        vtq::api::setHttpSettings(cfg);
        constexpr int kThreads = 9, kPorThread = 12;
        std::atomic<int> ok{0}, terminouEm429{0}, outras{0};
        std::vector<double> maisLenta(kThreads, 0);   // per thread, its wait for the turn included
        std::vector<std::vector<double>> fins(kThreads);   // per thread, when its answered calls ended
        const auto t0 = Clock::now();
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                for (int i = 0; i < kPorThread; ++i) {
                    const auto inicio = Clock::now();
                    const int st = dmApiNetHTTP->requesitar("GetBrands", {""}, {""}, {}).codretorno;
                    maisLenta[t] = std::max(maisLenta[t], segundos(inicio));
                    (st == 200 ? ok : st == 429 ? terminouEm429 : outras)++;
                    if (st != 429) fins[t].push_back(segundos(t0));
                }
            });
        for (auto& th : threads) th.join();
        const double dt = segundos(t0);
        // A call refused with 429 is no call: only the answered ones count.
        int recusadas = 0;
        for (const auto& e : sim.journal()) recusadas += e.status == 429;
        const int chamadas = ok + outras;
        std::vector<double> todos;
        for (const auto& f : fins) todos.insert(todos.end(), f.begin(), f.end());
        // The first window's calls leave at once; the rate kept is counted from the call after it.
        const std::size_t janela = std::size_t(std::max(1.0, std::floor(cfg.requestsPerSecond)));
        std::printf("\nNine threads, %d each, simulator limited to 10 req/s per token, requests_per_second=%g\n",
                    kPorThread, cfg.requestsPerSecond);
        std::printf(
            "  overall: %.2f calls/s (%d answered in %.2f s: %d with 200, %d other), refused: %d "
            "(%d of them the call's last answer)\n",
            chamadas / dt, chamadas, dt, ok.load(), outras.load(), recusadas, terminouEm429.load());
        std::printf(
            "  sustained: %.2f calls/s (the %zu calls after the first %zu, from the end of call %zu to the "
            "end of the last)\n",
            ritmoSustentado(todos, janela), todos.size() > janela ? todos.size() - janela : 0, janela, janela);
        std::printf("  slowest call, its wait for the turn included: %.3f s\n",
                    *std::max_element(maisLenta.begin(), maisLenta.end()));
        std::printf(
            "  goal: sustained >= 9.5/s for nine threads (10 calls a window of 1.03 s at most: 9.71/s), 0 refused\n");
        sim.setRateLimit(kToken, 0);

        // Large and broken bodies.
        cfg.requestsPerSecond = 0;
        vtq::api::setHttpSettings(cfg);
        std::printf("\nPeak memory before the large body: %ld kB\n", picoMemoriaKb());
        {
            std::string grande = "{\"content\":[";
            for (int i = 0; grande.size() < 20u * 1024 * 1024; ++i) {
                if (i) grande += ',';
                grande += "{\"id\":" + std::to_string(i) + ",\"name\":\"Marca número " + std::to_string(i) + " com acentuação\"}";
            }
            grande += "]}";
            sim.armFault("GetBrands", vtq::sim::Fault::withStatus(200, grande));
            const std::size_t bytes = grande.size();
            grande.clear();
            grande.shrink_to_fit();
            // The fixture's memory goes back to the system, so the call cannot reuse it unseen.
            malloc_trim(0);
            const bool reiniciado = reiniciarPico();
            const long antesKb = statusKb("VmRSS");
            const auto t1 = Clock::now();
            const TRetornoApi r = dmApiNetHTTP->requesitar("GetBrands", {""}, {""}, {});
            const double dt1 = segundos(t1);
            const long picoKb = statusKb("VmHWM");
            const long daChamadaKb = picoKb - antesKb;
            std::printf("  20 MB body: status %d, %lld characters from %zu bytes in %.3f s\n", r.codretorno,
                        static_cast<long long>(r.jsonretorno.size()), bytes, dt1);
            std::printf("  the call's own peak: %ld kB (VmHWM %ld kB after, VmRSS %ld kB before%s) = %.2fx the body\n",
                        daChamadaKb, picoKb, antesKb, reiniciado ? "" : "; the peak could not be reset",
                        daChamadaKb * 1024.0 / static_cast<double>(bytes));
            std::printf("  goal: 20 MB call <= 2.5x body\n");
        }
        {
            const TRetornoApi r = dmApiNetHTTP->requesitar("BenchUtf8Invalido", {""}, {""}, {});
            std::printf("  body with invalid UTF-8: status %d, body %lld characters, reason \"%s\"\n", r.codretorno,
                        static_cast<long long>(r.jsonretorno.size()), qPrintable(r.erroretorno));
        }
        std::printf("Peak memory at the end: %ld kB\n", picoMemoriaKb());

        bruto.stop();
        tBruto.join();
    }
    return 0;
}
