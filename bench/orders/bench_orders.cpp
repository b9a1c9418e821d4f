// Figures of one pass of the order feed against the simulator (no rate limit, no wait after the
// ERP import): orders imported per second and the cost per order, beside the raw cost of the same
// work written directly with libcurl (a kept handle) and libpq: the statements the engine sends
// (its savepoints aside) within the same transactions, and the same calls. The feed is read once;
// per order: the known-order count and the record insert, committed; the claim, the three
// deletes and inserts, the flag and the ERP import procedure, committed; the record update,
// committed; the acknowledgement; the payment check's count, in the transaction the next order's
// record commits. The order is fetched three times, as the engine fetches it. The raw pass runs
// twice: a statement a round trip, then in libpq's pipeline mode (the repeated statements
// prepared), where only an answer the next statement depends on (the known-order count, the
// claim) or a hub call ends a round trip: four per order, the least the work needs. Then one pass under the hub's limit
// of 10 calls a second, 30% of its orders awaiting payment: the hub calls per order and the orders imported a minute.
// Last, one feed under that limit worked by one vtq-sync-once process, then by two at once (the pause after the ERP
// import 0): the orders an hour, the hub calls an order, the orders fetched more than once and the acknowledgements
// the hub refused.
//
// Needs the private PostgreSQL cluster (started here when it is not running) and the simulator.

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <curl/curl.h>
#include <libpq-fe.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../BenchCluster.h"
#include "../BenchPg.h"
#include "api/http/HttpSettings.h"
#include "app/ModulosGlobais.h"
#include "core/udmPlataforma.h"
#include "core/udmRotina.h"
#include "sim/Simulator.h"
#include "sync/orders/uQueueOrdersFeed.h"

namespace {

using vtq::bench::Clock;
using vtq::bench::Comando;
using vtq::bench::guardar;
using vtq::bench::Pg;
using vtq::bench::segundos;
using vtq::sim::Json;
const std::string kToken = "token-sandbox-demo";
constexpr long long kPrimeiro = 7000000001;


Json pedido(long long id) {
    Json o = Json::parse(R"({"marketPlace": "PRACA_CENTRAL", "marketPlaceNumber": "PC-1", "status": "PAID_WAITING_SHIP",
        "gross": 200, "total": 200, "createdAt": "2026-12-15T13:45:10.000Z",
        "buyer": {"name": "José D'Ávila", "documentNumberNormalized": "12345678909"},
        "shipping": {"street": "Rua das Acácias", "number": "S/N", "city": "São Paulo", "state": "SP"},
        "items": [{"sku": {"id": 501, "title": "Cafeteira \"Expresso\"", "partnerId": "1001", "ean": "7891000100103"},
                   "amount": 2, "unit": 100, "gross": 200, "total": 200, "shippings": [{"id": 1, "shippingtype": "Normal"}]}],
        "payments": [{"method": "Pix", "status": "Aprovado", "value": 200, "installments": 1}]})");
    o["id"] = id;
    return o;
}

void limpar(const Pg& pg) {
    pg.run("TRUNCATE VTQTBL_FEEDORDERS_ANYMARKET, VTQTBL_FILAPEDIDOC_ANYMARKET, VTQTBL_FILAPEDIDOI_ANYMARKET, "
           "VTQTBL_FILAPEDIDOP_ANYMARKET, VTQTBL_LOGIMPPED_ANYMARKET, PCPEDC, PCPEDCFV, PCPEDIFV, PCCLIENT, "
           "dudezudivar.chamadas");
}

// n new orders; pendentesPorDez of every ten still await payment.
void semear(vtq::sim::Simulator& sim, int n, int pendentesPorDez = 0) {
    sim.reset();
    Json pedidos = Json::array();
    for (int i = 0; i < n; ++i) {
        Json o = pedido(kPrimeiro + i);
        if (i % 10 < pendentesPorDez) o["status"] = "PENDING";
        pedidos.push_back(std::move(o));
    }
    sim.seed(Json{{"orders", pedidos}});
}

class Curl {
public:
    explicit Curl(std::string base) : base_(std::move(base)), h_(curl_easy_init()) {
        cab_ = curl_slist_append(cab_, ("gumgaToken: " + kToken).c_str());
        cab_ = curl_slist_append(cab_, "Content-Type: application/json");
        curl_easy_setopt(h_, CURLOPT_HTTPHEADER, cab_);
        curl_easy_setopt(h_, CURLOPT_WRITEFUNCTION, guardar);
        curl_easy_setopt(h_, CURLOPT_WRITEDATA, &corpo_);
    }
    ~Curl() {
        curl_slist_free_all(cab_);
        curl_easy_cleanup(h_);
    }
    long chamar(const char* metodo, const std::string& caminho, const std::string& corpo = {}) {
        corpo_.clear();
        curl_easy_setopt(h_, CURLOPT_URL, (base_ + caminho).c_str());
        curl_easy_setopt(h_, CURLOPT_CUSTOMREQUEST, metodo);
        if (corpo.empty()) {
            curl_easy_setopt(h_, CURLOPT_HTTPGET, 1L);
            curl_easy_setopt(h_, CURLOPT_CUSTOMREQUEST, metodo);
        } else {
            curl_easy_setopt(h_, CURLOPT_POSTFIELDS, corpo.c_str());
            curl_easy_setopt(h_, CURLOPT_POSTFIELDSIZE, long(corpo.size()));
        }
        long status = 0;
        if (curl_easy_perform(h_) == CURLE_OK) curl_easy_getinfo(h_, CURLINFO_RESPONSE_CODE, &status);
        return status;
    }
    const std::string& corpo() const { return corpo_; }

private:
    std::string base_;
    CURL* h_;
    curl_slist* cab_ = nullptr;
    std::string corpo_;
};

// "2026-12-15T13:45:10.000Z" as the wall-clock text the engine binds.
std::string leitura(const Json& pData) {
    std::string t = pData.get<std::string>().substr(0, 19);
    t[10] = ' ';
    return t;
}

std::string texto(const Json& o, const char* pNome) {
    const auto it = o.find(pNome);
    if (it == o.end() || it->is_null()) return {};
    return it->is_string() ? it->get<std::string>() : it->dump();
}

// The raw pass's statements: each sent at once in its own round trip, or in pipeline mode gathered
// until ida() sends them in one.
class Envio {
public:
    Envio(const Pg& pg, bool emLote) : pg_(pg), emLote_(emLote) {}
    void operator()(std::string sql, std::vector<std::string> valores = {}) {
        if (emLote_)
            lote_.push_back({std::move(sql), std::move(valores)});
        else
            pg_.run(sql, valores);
    }
    void ida() {
        if (lote_.empty()) return;
        pg_.emLote(lote_);
        lote_.clear();
    }

private:
    const Pg& pg_;
    bool emLote_;
    std::vector<Comando> lote_;
};

// The pass done directly; the orders imported.
int cru(const Pg& pg, const std::string& base, const std::string& filial, const std::string& rca, bool emLote) {
    Envio enviar(pg, emLote);
    Curl http(base);
    http.chamar("GET", "/orders/feeds");
    const Json feed = Json::parse(http.corpo());
    enviar("BEGIN");
    enviar("SELECT COUNT (*) AS QTREGS FROM VTQTBL_FEEDORDERS_ANYMARKET WHERE PROCESSADO IS NULL AND STATUS IS NULL");
    enviar(
        "SELECT NUMPEDRCA FROM VTQTBL_FEEDORDERS_ANYMARKET WHERE PROCESSADO IS NULL AND STATUS IS NULL ORDER BY "
        "NUMPEDRCA");
    int importados = 0;
    for (const auto& item : feed) {
        const std::string id = std::to_string(item["id"].get<long long>());
        const std::string token = item["token"];
        enviar(
            "SELECT COUNT (*), MAX (TOKEN), MAX (STATUS) FROM VTQTBL_FEEDORDERS_ANYMARKET WHERE UPPER (NVL (STATUS, "
            "' ')) <> 'CANCELADO' AND NVL (PROCESSADO, ' ') <> 'N' AND NUMPEDRCA = $1",
            {id});
        enviar.ida();   // the count tells whether the order is known
        enviar("INSERT INTO VTQTBL_FEEDORDERS_ANYMARKET (NUMPEDRCA, TOKEN, PROCESSADO) VALUES ($1, $2, $3)",
               {id, token, "N"});
        enviar("COMMIT");

        enviar("BEGIN");
        enviar(
            "SELECT NUMPEDRCA FROM VTQTBL_FEEDORDERS_ANYMARKET WHERE NUMPEDRCA = $1 AND (PROCESSADO = 'N' OR UPPER "
            "(NVL (STATUS, ' ')) = 'CANCELADO') FOR UPDATE SKIP LOCKED",
            {id});
        enviar.ida();   // the claim tells whether this runner imports the order
        enviar("UPDATE VTQTBL_FEEDORDERS_ANYMARKET SET PROCESSADO = NULL, STATUS = NULL WHERE NUMPEDRCA = $1", {id});
        http.chamar("GET", "/orders/" + id);
        http.chamar("GET", "/orders/" + id);
        const Json o = Json::parse(http.corpo());
        const Json& comprador = o["buyer"];
        const Json& entrega = o["shipping"];
        const Json& linha = o["items"][0];
        const Json& pagamento = o["payments"][0];
        const std::string criado = leitura(o["createdAt"]);
        const std::string tipoEnvio = linha["shippings"][0]["shippingtype"];
        enviar("DELETE FROM VTQTBL_FILAPEDIDOP_ANYMARKET WHERE NUMPEDRCA = $1", {id});
        enviar(
            "INSERT INTO VTQTBL_FILAPEDIDOP_ANYMARKET (NUMPEDRCA, NUMSEQ, CODBANDEIRACARTAO, NUMPARCELAS, METODO, "
            "TIPOPAGAMENTO, STATUSPAGAMENTO, VLPAGO) VALUES ($1, $2, $3, $4, $5, $6, $7, $8)",
            {id, "1", "", texto(pagamento, "installments"), texto(pagamento, "method"), "", texto(pagamento, "status"),
             texto(pagamento, "value")});
        enviar("DELETE FROM VTQTBL_FILAPEDIDOI_ANYMARKET WHERE NUMPEDRCA = $1", {id});
        enviar(
            "INSERT INTO VTQTBL_FILAPEDIDOI_ANYMARKET (CODAUXILIAR, CODPROD, DESCRICAO, TIPOENVIO, DTABERTURAPEDPALM, "
            "CGCCLI, NUMPEDRCA, NUMSEQ, QT, VLDESCONTOITEM, PTABELA, VLITEM, PVENDA) VALUES ($1, $2, $3, $4, $5, $6, "
            "$7, "
            "$8, $9, $10, $11, $12, $13)",
            {texto(linha["sku"], "ean"), texto(linha["sku"], "partnerId"), texto(linha["sku"], "title"), tipoEnvio,
             criado, texto(comprador, "documentNumberNormalized"), id, "1", texto(linha, "amount"), "0",
             Json(linha["gross"].get<double>() / linha["amount"].get<double>()).dump(), texto(linha, "total"),
             texto(linha, "unit")});
        enviar("DELETE FROM VTQTBL_FILAPEDIDOC_ANYMARKET WHERE NUMPEDRCA = $1", {id});
        // The header's columns as the engine's insert names them, those the answer leaves empty NULL.
        std::vector<std::string> cabecalho(45);
        cabecalho[1] = criado;
        cabecalho[2] = cabecalho[3] = cabecalho[4] = "0";
        cabecalho[5] = id;
        cabecalho[7] = texto(o, "marketPlaceNumber");
        cabecalho[9] = texto(o, "status");
        cabecalho[10] = texto(o, "total");
        cabecalho[12] = "N";
        cabecalho[14] = texto(comprador, "documentNumberNormalized");
        cabecalho[17] = texto(comprador, "name");
        cabecalho[20] = texto(entrega, "city");
        cabecalho[24] = texto(entrega, "number");
        cabecalho[25] = texto(entrega, "state");
        cabecalho[26] = texto(entrega, "street");
        cabecalho[44] = tipoEnvio;
        enviar(
            "INSERT INTO VTQTBL_FILAPEDIDOC_ANYMARKET (ORIGEMPEDIDO, DTABERTURAPEDPALM, VLDESCONTO, VLFRETE, VLATEND, "
            "NUMPEDRCA, MARKETPLACEID, NUMPEDCLI, STATUSPEDIDO, CODSTATUSPEDIDO, VLTOTAL, STATUSTRANSMISSAO, "
            "ENVIARXML, "
            "TELCELENT, CGC, TIPODOCUMENTO, EMAIL, CLIENTE, TELENT, ENDERENTFULL, MUNICENT, COMPLEMENTOENT, PAISENT, "
            "BAIRROENT, NUMEROENT, ESTENT, ENDERENT, CEPENT, MUNICCOB, COMPLEMENTOCOB, BAIRROCOB, NUMEROCOB, "
            "PONTOREFER, ESTCOB, ENDERCOB, CEPCOB, ENDERCOMFULL, MUNICCOM, COMPLEMENTOCOM, BAIRROCOM, NUMEROCOM, "
            "ESTCOM, ENDERCOM, CEPCOM, TIPOFRETE) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, "
            "$14, $15, $16, $17, $18, $19, $20, $21, $22, $23, $24, $25, $26, $27, $28, $29, $30, $31, $32, $33, $34, "
            "$35, $36, $37, $38, $39, $40, $41, $42, $43, $44, $45)",
            cabecalho);
        enviar("UPDATE VTQTBL_FILAPEDIDOC_ANYMARKET SET INTEGRADO = 'N' WHERE NUMPEDRCA = $1", {id});
        enviar(
            "CALL DUDEZUDIVAR.IMPORTARPEDIDO(1, TRUNC (LOCALTIMESTAMP(0)), TRUNC (LOCALTIMESTAMP(0)), $1, NULL, $2, "
            "$3)",
            {filial, rca, id});
        enviar("COMMIT");
        enviar.ida();

        http.chamar("GET", "/orders/" + id);
        const Json a = Json::parse(http.corpo());
        const std::string data = leitura(a["createdAt"]);
        enviar("BEGIN");
        enviar(
            "UPDATE VTQTBL_FEEDORDERS_ANYMARKET SET STATUS = $1, MARKETPLACEID = $2, MARKETPLACENUMBER = $3, "
            "MARKETPLACE = $4, MARKETPLACESTATUS = $5, DTPEDIDO = TO_DATE($6, 'DD/MM/RRRR HH24:MI:SS'), CGCCLIENTE = "
            "$7, "
            "CLIENTE = $8, VLTOTAL = $9, CHAVENFE = $10, PROCESSADO = CASE WHEN PROCESSADO = 'N' THEN 'N' ELSE 'S' END "
            "WHERE NUMPEDRCA = $11",
            {texto(a, "status"), texto(a, "marketPlaceId"), texto(a, "marketPlaceNumber"), texto(a, "marketPlace"),
             texto(a, "marketPlaceStatus"),
             data.substr(8, 2) + "/" + data.substr(5, 2) + "/" + data.substr(0, 4) + data.substr(10),
             texto(a["buyer"], "documentNumberNormalized"), texto(a["buyer"], "name"), texto(a, "total"), "", id});
        enviar("COMMIT");
        enviar.ida();
        importados += http.chamar("PUT", "/orders/feeds/" + id, R"({"token": ")" + token + "\"}") == 200;

        enviar("BEGIN");
        enviar(
            "SELECT COUNT (*) AS QTREGS FROM PCPEDC, PCCLIENT, VTQTBL_FILAPEDIDOC_ANYMARKET F WHERE PCPEDC.CODCLI = "
            "PCCLIENT.CODCLI AND PCPEDC.NUMPEDRCA = F.NUMPEDRCA AND PCPEDC.DATA >= TRUNC (LOCALTIMESTAMP(0)) - 5 AND "
            "PCPEDC.OBS2 = 'INTEGRACAO ANYMARKET' AND UPPER (PCPEDC.OBS1) = 'AGUARDANDO PAGAMENTO'");
    }
    enviar("COMMIT");
    enviar.ida();
    return importados;
}

struct Passagem {
    long long pedidos = 0;
    double segundos = 0;
    void imprimir(const char* nome) const {
        std::printf("  %-34s %6lld orders in %7.2f s: %7.1f orders/s, %7.0f us/order\n", nome, pedidos, segundos,
                    segundos > 0 ? pedidos / segundos : 0.0, pedidos ? segundos * 1e6 / pedidos : 0.0);
    }
};

// Runs `runners` vtq-sync-once processes of the order feed at once on the bench's database, the
// pause after the ERP import 0 and the hub's limit of 10 calls a second; what they did.
struct Corredores {
    Passagem passagem;
    std::size_t chamadas = 0;
    long long buscasRepetidas = 0, retiradasRecusadas = 0;
};

Corredores correr(vtq::sim::Simulator& sim, const Pg& pg, const vtq::db::ConnectionSettings& s, int pPedidos,
                  int pCorredores) {
    Corredores c;
    QTemporaryDir dir;
    QFile ini(dir.path() + "/VTQKR7052.ini");
    if (!ini.open(QIODevice::WriteOnly)) return c;
    ini.write(QStringLiteral("[database]\ndriver=%1\nhost=%2\nport=%3\ndatabase=%4\nuser=%5\npassword=%6\n"
                             "[http]\nrequests_per_second=10\n[pedidos]\nespera_integracao_ms=0\n")
                  .arg(s.driver, s.host)
                  .arg(s.port)
                  .arg(s.database, s.user, s.password)
                  .toUtf8());
    ini.close();
    ini.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    limpar(pg);
    semear(sim, pPedidos);
    pg.run("INSERT INTO PCCLIENT (CODCLI, CLIENTE, CGCENT) VALUES (1, 'JOSÉ D''ÁVILA', '123.456.789-09')");
    sim.setRateLimit(kToken, 10);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VTQ_SETTINGS", ini.fileName());
    env.insert("VTQ_LOG_LOCAL", dir.path() + "/local.log");
    env.remove("VTQ_DB_PASSWORD");
    std::vector<std::unique_ptr<QProcess>> processos;
    const auto t0 = Clock::now();
    for (int i = 0; i < pCorredores; ++i) {
        processos.push_back(std::make_unique<QProcess>());
        processos.back()->setProcessEnvironment(env);
        processos.back()->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        processos.back()->start(QStringLiteral(VTQ_BENCH_SYNC_ONCE_BIN), {QStringLiteral("orders")});
    }
    for (auto& p : processos) p->waitForFinished(-1);
    c.passagem.segundos = segundos(t0);
    sim.setRateLimit(kToken, 0);
    c.passagem.pedidos = pg.contar("SELECT COUNT(*) FROM PCPEDC");
    const auto diario = sim.journal();
    c.chamadas = diario.size();
    std::map<std::string, int> buscas;
    for (const auto& e : diario) {
        if (e.key == "GetOrdersID") ++buscas[e.path];
        c.retiradasRecusadas += e.key == "PutFeedOrders" && (e.status < 200 || e.status > 299);
    }
    for (const auto& [caminho, n] : buscas) c.buscasRepetidas += n > 1;
    return c;
}

void imprimirCorredores(const char* nome, const Corredores& c) {
    const Passagem& p = c.passagem;
    std::printf(
        "  %-34s %6lld orders in %7.2f s: %7.0f orders/h, %.2f calls per order, %lld fetched more than once, "
        "%lld acknowledgements refused\n",
        nome, p.pedidos, p.segundos, p.segundos > 0 ? p.pedidos * 3600.0 / p.segundos : 0.0,
        p.pedidos ? double(c.chamadas) / double(p.pedidos) : 0.0, c.buscasRepetidas, c.retiradasRecusadas);
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QCoreApplication app(argc, argv);
    const int kPedidos = argc > 1 ? std::atoi(argv[1]) : 1000;

    const vtq::bench::BancoBench banco(QStringLiteral("vtq_bench_orders"));
    if (!banco.ok()) return 1;
    curl_global_init(CURL_GLOBAL_DEFAULT);
    {
        vtq::sim::Options o;
        if (qEnvironmentVariableIsEmpty("VTQ_SIM_BIN")) o.executable = VTQ_BENCH_SIM_BIN;
        o.tokens = {kToken};
        vtq::sim::Simulator sim(o);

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
        pg.run("DELETE FROM PCPRODUT");
        pg.run("INSERT INTO PCPRODUT (CODPROD, DESCRICAO) VALUES (1001, 'Cafeteira')");

        TModulosGlobais modulos;
        TOpcoesModulos opcoes(s);
        opcoes.esperaIntegracaoMs = 0;
        modulos.criarModulos(opcoes);
        vtq::api::HttpSettings cfg;
        cfg.requestsPerSecond = 0;   // no pacing; the simulator has no limit either
        vtq::api::setHttpSettings(cfg);
        const std::string filial = dmPlataforma->codfilialpadrao.toStdString();
        const std::string rca = std::to_string(dmPlataforma->codusurpadrao);

        std::printf("Order feed, one pass over %d new orders, hub simulator on loopback, no rate limit, no wait\n",
                    kPedidos);
        limpar(pg);
        semear(sim, kPedidos);
        Passagem m;
        auto t0 = Clock::now();
        {
            TQueueOrdersFeed feed;
            if (feed.validar() > 0) feed.sincronizar();
        }
        m.segundos = segundos(t0);
        dmRotina->dbLogin.rollback();   // the last count's transaction, which would hold back the TRUNCATE
        m.pedidos = pg.contar("SELECT COUNT(*) FROM PCPEDC");
        const long long restantes = static_cast<long long>(sim.state()["feed"].size());

        const auto medirCru = [&](bool emLote) {
            limpar(pg);
            semear(sim, kPedidos);
            Passagem c;
            const auto t1 = Clock::now();
            cru(emLote ? pgLote : pg, sim.baseUrl(), filial, rca, emLote);
            c.segundos = segundos(t1);
            c.pedidos = pg.contar("SELECT COUNT(*) FROM PCPEDC");
            return c;
        };
        const Passagem c = medirCru(false);
        const Passagem p = medirCru(true);
        const auto razao = [&m](const Passagem& cru) {
            return m.pedidos && cru.pedidos && cru.segundos > 0
                       ? (m.segundos / m.pedidos) / (cru.segundos / cru.pedidos)
                       : 0.0;
        };

        // Under the hub's limit: the calls a pass costs per order and what it imports a minute.
        const int kLimitados = argc > 2 ? std::atoi(argv[2]) : 100;
        limpar(pg);
        semear(sim, kLimitados, 3);
        const long long pendentes = kLimitados / 10 * 3 + std::min(kLimitados % 10, 3);
        sim.setRateLimit(kToken, 10);
        cfg.requestsPerSecond = 10;
        vtq::api::setHttpSettings(cfg);
        Passagem l;
        t0 = Clock::now();
        {
            TQueueOrdersFeed feed;
            if (feed.validar() > 0) feed.sincronizar();
        }
        l.segundos = segundos(t0);
        dmRotina->dbLogin.rollback();
        l.pedidos = pg.contar("SELECT COUNT(*) FROM PCPEDC");
        const auto diario = sim.journal();
        long long buscas = 0, recusadas = 0;
        for (const auto& e : diario) {
            buscas += e.key == "GetOrdersID";
            recusadas += e.status == 429;
        }
        sim.setRateLimit(kToken, 0);

        m.imprimir("engine (TQueueOrdersFeed):");
        c.imprimir("raw (libcurl kept + libpq):");
        p.imprimir("raw, pipelined (4 round trips):");
        std::printf("  items left in the feed after the engine's pass: %lld\n", restantes);
        std::printf("  engine / raw cost per order: %.2f (goal: order <= 1.3x raw)\n", razao(c));
        std::printf("  engine / pipelined raw cost per order: %.2f\n", razao(p));
        std::printf("Order feed, one pass over %d new orders, %lld of them awaiting payment, hub limit 10 calls/s\n",
                    kLimitados, pendentes);
        l.imprimir("engine (TQueueOrdersFeed):");
        std::printf("  hub calls: %zu (%lld order fetches, %lld refused), %.2f calls per order, %.1f orders/min\n",
                    diario.size(), buscas, recusadas, l.pedidos ? double(diario.size()) / double(l.pedidos) : 0.0,
                    l.segundos > 0 ? l.pedidos * 60.0 / l.segundos : 0.0);

        const int kCorrida = argc > 3 ? std::atoi(argv[3]) : 200;
        std::printf("Order feed, %d new orders, vtq-sync-once processes at once, pause 0, hub limit 10 calls/s\n",
                    kCorrida);
        imprimirCorredores("one runner:", correr(sim, pg, s, kCorrida, 1));
        imprimirCorredores("two runners:", correr(sim, pg, s, kCorrida, 2));
        std::printf("Peak memory (VmHWM): %ld kB\n", vtq::bench::picoMemoriaKb());
    }
    curl_global_cleanup();
    return 0;
}
