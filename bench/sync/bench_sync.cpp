// Figures of one pass of the prices queue against the simulator (no rate limit): rows per second
// and cost per row of the engine, beside the raw cost of what the engine does for a row, measured
// in the same run and written directly with libpq and libcurl: the row's removal and its log row
// marked in flight in one transaction, one PutSkus call on a kept handle, then the log row's
// outcome, committed; once a statement a round trip, once in libpq's pipeline mode with the
// repeated statements prepared (the transaction in one round trip, the outcome in one: the least
// the work needs). Then the peak
// memory of a pass over a large queue; then the six catalogue queues draining at once, one thread
// each, against a hub limited to 10 requests per second for the token: the calls per second they
// keep together, over the whole run and past the first window, and the calls refused with 429.
//
// Needs the private PostgreSQL cluster (started here when it is not running) and the simulator
// (VTQ_SIM_BIN, set by the build).

#include <QCoreApplication>
#include <QDateTime>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <curl/curl.h>
#include <fstream>
#include <libpq-fe.h>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../BenchCluster.h"
#include "../BenchPg.h"
#include "api/http/HttpSettings.h"
#include "app/ModulosGlobais.h"
#include "sim/Simulator.h"
#include "sync/Filas.h"
#include "sync/prices/uQueuePrices.h"

namespace {

using vtq::bench::Clock;
using vtq::bench::Comando;
using vtq::bench::guardar;
using vtq::bench::Pg;
using vtq::bench::picoMemoriaKb;
using vtq::bench::segundos;
const std::string kToken = "token-sandbox-demo";
const char* kCorpo = R"({"price":259.9,"sellPrice":239.9})";
const std::string kEmVoo = vtq::sync::kDesfechoEmVoo;
constexpr long long kProduto = 3000000001, kSku = 5000000001;
// The catalogue queues, as the registry names them.
const char* const kCatalogo[] = {"categories", "brands", "variations", "products", "prices", "stocks"};

// The price queue of `linhas` rows, on a connection of the bench's own.
void fila(const Pg& pg, int linhas) {
    pg.run("TRUNCATE VTQTBL_FILAPRECO_ANYMARKET, VTQTBL_LOGFILAPRECO_ANYMARKET");
    pg.run("INSERT INTO VTQTBL_FILAPRECO_ANYMARKET (CODFILA, ALTERACOESCADASTRO, CODAUXILIAR, CODPROD, CODPRODPRINC, "
           "DESCRICAO, IDANYMARKET, IDSKUANYMARKET, JSONPOST, METODO, OPERACAO, PTABELA, PVENDA, PVENDAANT, TABELA) "
           "SELECT n, 'PVENDA', 7891234567895, n, n, 'Produto ' || n || ' com acentuação', $1, $2, $3, 'PUT', 'U', "
           "259.9, 239.9, 249.9, 'PCTABPR' FROM generate_series(1, " + std::to_string(linhas) + ") AS n",
           {std::to_string(kProduto), std::to_string(kSku), kCorpo});
    pg.run("ANALYZE VTQTBL_FILAPRECO_ANYMARKET");
}

// What the engine does for a row, written directly: the rows read once, then per row BEGIN, its
// DELETE, its log INSERT marked in flight, COMMIT; one PutSkus call on a kept handle; the log
// row's UPDATE with the outcome, committed. In pipeline mode the four statements of the
// transaction go in one round trip (nothing else takes the bench's rows, so the DELETE's count is
// read after its INSERT was sent). Rows logged "Ok.".
int cru(const Pg& pg, const std::string& baseUrl, bool emLote) {
    PGresult* linhas = PQexec(pg.get(), "SELECT * FROM VTQTBL_FILAPRECO_ANYMARKET WHERE 0 = 0 ORDER BY CODFILA");
    const int n = PQntuples(linhas), colunas = PQnfields(linhas);
    std::string insert = "INSERT INTO VTQTBL_LOGFILAPRECO_ANYMARKET (", marcas;
    int colProcessamento = -1, colRetorno = -1, colFila = -1, colCorpo = -1;
    for (int c = 0; c < colunas; ++c) {
        const std::string nome = PQfname(linhas, c);
        insert += (c ? ", " : "") + nome;
        marcas += (c ? ", $" : "$") + std::to_string(c + 1);
        if (nome == "dtprocessamento") colProcessamento = c;
        if (nome == "retornoapi") colRetorno = c;
        if (nome == "codfila") colFila = c;
        if (nome == "jsonpost") colCorpo = c;
    }
    insert += ") VALUES (" + marcas + ")";
    const std::string desfecho =
        "UPDATE VTQTBL_LOGFILAPRECO_ANYMARKET SET DTPROCESSAMENTO = $1, RETORNOAPI = $2, "
        "JSONRESPONSE = $3 WHERE CODFILA = $4";

    CURL* h = curl_easy_init();
    curl_slist* cabecalhos = nullptr;
    cabecalhos = curl_slist_append(cabecalhos, ("gumgaToken: " + kToken).c_str());
    cabecalhos = curl_slist_append(cabecalhos, "Content-Type: application/json");
    cabecalhos = curl_slist_append(cabecalhos, "Accept: Application/json");
    const std::string url = baseUrl + "/products/" + std::to_string(kProduto) + "/skus/" + std::to_string(kSku);
    std::string resposta;
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, "PUT");
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, cabecalhos);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, guardar);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &resposta);

    const auto agora = [] {
        return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
    };
    int aceitas = 0;
    std::vector<std::string> valores(static_cast<std::size_t>(colunas));
    for (int r = 0; r < n; ++r) {
        const std::string fila = PQgetvalue(linhas, r, colFila);
        for (int c = 0; c < colunas; ++c) valores[std::size_t(c)] = PQgetvalue(linhas, r, c);   // NULL as empty
        valores[std::size_t(colProcessamento)] = agora();
        valores[std::size_t(colRetorno)] = kEmVoo;
        const std::string remover = "DELETE FROM VTQTBL_FILAPRECO_ANYMARKET WHERE CODFILA = $1";
        if (emLote) {
            const auto r = pg.emLote({{"BEGIN", {}}, {remover, {fila}}, {insert, valores}, {"COMMIT", {}}});
            if (r[1] != 1 || r[2] != 1) continue;
        } else {
            pg.run("BEGIN");
            if (pg.executar(remover, {fila}) != 1) {
                pg.run("COMMIT");
                continue;
            }
            pg.run(insert, valores);
            pg.run("COMMIT");
        }

        const std::string corpo = PQgetvalue(linhas, r, colCorpo);
        resposta.clear();
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, corpo.c_str());
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE, long(corpo.size()));
        long status = 0;
        if (curl_easy_perform(h) == CURLE_OK) curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
        aceitas += status == 200;

        std::vector<std::string> desfechoValores = {agora(), status == 200 ? "Ok." : "Recusado",
                                                    status == 200 ? "No Content" : resposta, fila};
        if (emLote)
            pg.emLote({{desfecho, std::move(desfechoValores)}});
        else
            pg.run(desfecho, desfechoValores);
    }
    curl_slist_free_all(cabecalhos);
    curl_easy_cleanup(h);
    PQclear(linhas);
    return aceitas;
}

struct Passagem {
    int linhas = 0;
    double segundos = 0;
    void imprimir(const char* nome) const {
        std::printf("  %-34s %6d rows in %7.2f s: %8.1f rows/s, %7.1f us/row\n", nome, linhas, segundos,
                    segundos > 0 ? linhas / segundos : 0.0, linhas ? segundos * 1e6 / linhas : 0.0);
    }
};

Passagem motor(const Pg& pg) {
    Passagem m;
    const auto t0 = Clock::now();
    {
        TQueuePrices doc;
        if (doc.validar() > 0) doc.sincronizar();
    }
    m.segundos = segundos(t0);
    PGresult* r = PQexec(pg.get(), "SELECT COUNT(*) FROM VTQTBL_LOGFILAPRECO_ANYMARKET WHERE RETORNOAPI = 'Ok.'");
    m.linhas = std::atoi(PQgetvalue(r, 0, 0));
    PQclear(r);
    return m;
}

// The demo catalogue with its queue rows, the price and stock rows repeated `vezes` times.
bool catalogoDemo(const Pg& pg, int vezes) {
    std::ifstream f(std::string(VTQ_BENCH_SOURCE_DIR) + "/db/demo/catalogo.sql");
    std::stringstream texto;
    texto << f.rdbuf();
    for (const char* t : {"VTQTBL_FILACATEGORIA_ANYMARKET", "VTQTBL_FILAMARCA_ANYMARKET", "VTQTBL_FILAVARIACAO_ANYMARKET",
                          "VTQTBL_FILAPRODUTO_ANYMARKET", "VTQTBL_FILAPRECO_ANYMARKET", "VTQTBL_FILAESTOQUE_ANYMARKET"})
        pg.run(std::string("DELETE FROM ") + t);
    PGresult* r = PQexec(pg.get(), texto.str().c_str());
    const bool bom = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    if (!bom) std::fprintf(stderr, "demo catalogue: %s", PQerrorMessage(pg.get()));
    PQclear(r);
    if (!bom) return false;
    // Copies of the rows under new queue numbers.
    for (const auto& [fila, seq] : {std::pair{"VTQTBL_FILAPRECO_ANYMARKET", "SEQ_FILAPRECO_ANYMARKET"},
                                    std::pair{"VTQTBL_FILAESTOQUE_ANYMARKET", "SEQ_FILAESTOQUE_ANYMARKET"}}) {
        const std::string f = fila, sq = seq;
        if (!pg.run("CREATE TEMP TABLE copia AS SELECT * FROM " + f)) return false;
        for (int k = 1; k < vezes; ++k)
            if (!pg.run("UPDATE copia SET CODFILA = nextval('" + sq + "')") || !pg.run("INSERT INTO " + f + " SELECT * FROM copia"))
                return false;
        pg.run("DROP TABLE copia");
    }
    return true;
}

// The six queues at once, one thread each, paced as the program paces them.
void seisFilas(const Pg& pg, const vtq::db::ConnectionSettings& s) {
    vtq::sim::Options o;
    if (qEnvironmentVariableIsEmpty("VTQ_SIM_BIN")) o.executable = VTQ_BENCH_SIM_BIN;
    o.tokens = {kToken};
    o.seedDemo = true;
    vtq::sim::Simulator sim(o);
    sim.setRateLimit(kToken, 10);
    pg.run("UPDATE VTQTBL_APIURL_ANYMARKET SET URL = REGEXP_REPLACE(URL, '^http://127.0.0.1:[0-9]+/v2', $1)", {sim.baseUrl()});
    if (!catalogoDemo(pg, 20)) return;
    // The logs empty: the demo's queue numbers would meet those the price passes logged.
    for (const char* nome : kCatalogo)
        pg.run(std::string("DELETE FROM ") + vtq::sync::fila(QString::fromLatin1(nome))->tabelaLog);

    TModulosGlobais modulos;
    modulos.criarModulos(TOpcoesModulos(s));
    vtq::api::setHttpSettings(vtq::api::HttpSettings{});   // the default pacing, 9.5 per second

    // A 429 is a refusal, not a call the hub took.
    const auto contar = [&sim] {
        std::size_t chamadas = 0, recusadas = 0;
        for (const auto& e : sim.journal()) {
            if (e.key.empty()) continue;
            (e.status == 429 ? recusadas : chamadas)++;
        }
        return std::pair{chamadas, recusadas};
    };
    // The first window's calls leave at once: the rate kept is counted from the end of its last call
    // to the end of the run's last, as the journal shows them (looked at every 2 ms while the window
    // fills, then every 50 ms).
    const auto janela = std::size_t(std::max(1.0, std::floor(vtq::api::httpSettings().requestsPerSecond)));
    std::atomic<bool> fim{false};
    double fimDaJanela = 0, fimDaUltima = 0;
    std::size_t vistas = 0;
    const auto t0 = Clock::now();
    std::thread vigia([&] {
        while (!fim) {
            const std::size_t n = contar().first;
            const double agora = segundos(t0);
            if (n >= janela && vistas < janela) fimDaJanela = agora;
            if (n != vistas) fimDaUltima = agora;
            vistas = n;
            std::this_thread::sleep_for(std::chrono::milliseconds(vistas < janela ? 2 : 50));
        }
    });
    std::vector<std::thread> filas;
    for (const char* nome : kCatalogo)
        filas.emplace_back([f = vtq::sync::fila(QString::fromLatin1(nome))] { f->passar(); });
    for (auto& t : filas) t.join();
    const double tempo = segundos(t0);
    fim = true;
    vigia.join();

    const auto [chamadas, recusadas] = contar();
    if (chamadas != vistas) fimDaUltima = tempo;   // its end came after the watcher's last look
    const double sustentado =
        chamadas > janela && fimDaUltima > fimDaJanela ? double(chamadas - janela) / (fimDaUltima - fimDaJanela) : 0.0;
    std::printf("\nSix catalogue queues at once, one thread each, hub limited to 10 requests/s for the token\n");
    std::printf("  overall: %zu calls in %.2f s: %.2f calls/s together, %zu refused (429)\n", chamadas, tempo,
                tempo > 0 ? double(chamadas) / tempo : 0.0, recusadas);
    std::printf("  sustained: %.2f calls/s (the %zu calls after the first %zu, from %.2f s to %.2f s)\n", sustentado,
                chamadas > janela ? chamadas - janela : 0, janela, fimDaJanela, fimDaUltima);
    std::printf("  goal: six queues sustained >= 9.5/s, 0 refused\n");
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QCoreApplication app(argc, argv);
    const int kLinhas = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int kLinhasMemoria = argc > 2 ? std::atoi(argv[2]) : 100000;

    const vtq::bench::BancoBench banco(QStringLiteral("vtq_bench_sync"));
    if (!banco.ok()) return 1;
    curl_global_init(CURL_GLOBAL_DEFAULT);
    {
        vtq::sim::Options o;
        if (qEnvironmentVariableIsEmpty("VTQ_SIM_BIN")) o.executable = VTQ_BENCH_SIM_BIN;
        o.tokens = {kToken};
        vtq::sim::Simulator sim(o);
        sim.seed(vtq::sim::Json::parse(R"({"products": [{"id": 3000000001, "title": "Caneca",
            "skus": [{"id": 5000000001, "partnerId": "A", "price": 10}]}]})"));

        const vtq::db::ConnectionSettings s = banco.settings();
        const std::string conexao = QStringLiteral("host=127.0.0.1 port=%1 dbname=%2 user=%3 password=%4")
                                        .arg(s.port)
                                        .arg(s.database, s.user, s.password)
                                        .toStdString();
        // The pipelined raw side on a session of its own, so the statement log tells the two apart.
        const Pg pg(conexao), pgLote(conexao);
        if (!pg.ok() || !pgLote.ok()) {
            std::fprintf(stderr, "libpq: %s", PQerrorMessage(pg.ok() ? pgLote.get() : pg.get()));
            return 1;
        }
        pg.run("UPDATE VTQTBL_APIURL_ANYMARKET SET URL = REPLACE(URL, 'http://127.0.0.1:18080/v2', $1)", {sim.baseUrl()});

        auto modulos = std::make_unique<TModulosGlobais>();
        modulos->criarModulos(TOpcoesModulos(s));
        vtq::api::HttpSettings cfg;
        cfg.requestsPerSecond = 0;   // no pacing; the simulator has no limit either
        vtq::api::setHttpSettings(cfg);

        std::printf("Prices queue, one pass, PutSkus to the simulator on loopback, no rate limit\n");
        fila(pg, kLinhas);
        const Passagem m = motor(pg);
        const auto medirCru = [&](bool emLote) {
            fila(pg, kLinhas);
            Passagem c;
            const auto t0 = Clock::now();
            c.linhas = cru(emLote ? pgLote : pg, sim.baseUrl(), emLote);
            c.segundos = segundos(t0);
            return c;
        };
        const Passagem c = medirCru(false);
        const Passagem p = medirCru(true);
        const auto razao = [&m](const Passagem& cru) {
            return m.linhas && cru.linhas && cru.segundos > 0 ? (m.segundos / m.linhas) / (cru.segundos / cru.linhas)
                                                              : 0.0;
        };
        m.imprimir("engine (TQueuePrices):");
        c.imprimir("raw (libcurl kept + libpq):");
        p.imprimir("raw, pipelined (2 round trips):");
        std::printf("  engine / raw cost per row: %.2f (goal: queue row <= 1.2x raw)\n", razao(c));
        std::printf("  engine / pipelined raw cost per row: %.2f\n", razao(p));

        std::printf("\nPeak memory (VmHWM) before the large pass: %ld kB\n", picoMemoriaKb());
        fila(pg, kLinhasMemoria);
        const Passagem grande = motor(pg);
        grande.imprimir("engine, large queue:");
        std::printf("Peak memory (VmHWM) after a pass over %d rows: %ld kB (goal: 100,000 price rows < 120 MB)\n",
                    kLinhasMemoria, picoMemoriaKb());
        modulos.reset();   // the six queues make their own

        seisFilas(pg, s);
    }
    curl_global_cleanup();
    return 0;
}
