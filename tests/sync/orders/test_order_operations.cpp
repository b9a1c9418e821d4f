// The operator's order operations without a screen, on the stand-in ERP and the simulator: what
// each leaves in the feed record, the routine's import tables and the ERP's web-order and order
// tables, and the outcome it answers (the text the screens show, whether order data changed).
#include <optional>

#include "core/udmPlataforma.h"
#include "core/udmRotina.h"
#include "sync/orders/uGetOrderId.h"
#include "sync/orders/uOperacoesPedido.h"
#include "sync/orders/uQueueOrdersFeed.h"
#include "sync/support/OrderScenario.h"

namespace {

using vtq::sim::Fault;
using vtq::sim::Json;
using vtq::sync::TDesfechoPedido;
using vtq::test::exec;
using vtq::test::scalar;
using A = TDesfechoPedido::Aviso;

class OperacoesPedido : public vtq::test::OrderScenario {
protected:
    // Builds the text the screens show from an outcome. The notice kind is cast to int and used to
    // index the prefix table, so the table follows the enum's order: 0 adds no prefix, 1 adds
    // "informar:" and 2 adds "alertar:". For example, kind 2 with text "X" gives "alertar:X". An
    // empty result therefore means no prefix and empty text.
    static std::string fala(const TDesfechoPedido& d) {
        static const char* const kAvisos[] = {"", "informar:", "alertar:"};
        return kAvisos[int(d.aviso)] + d.texto.toStdString();
    }
};

TEST_F(OperacoesPedido, ReprocessarReabreOCabecalhoERodaAImportacaoDoErp) {
    // Larger than a 32-bit int holds, so the order number has to pass through the operation and
    // the SQL as 64 bits.
    const qint64 id = 987654321012;
    importado(id, false);
    // This has no WHERE, so every web-order header is marked as answered with position B. The
    // reprocess has to reopen the header before the ERP import can run again.
    exec("UPDATE PCPEDCFV SET RETORNO = 1, POSICAO_ATUAL = 'B'");
    TDesfechoPedido d = vtq::sync::reprocessarPedido(id);
    EXPECT_TRUE(d.alterou);
    EXPECT_EQ(fala(d), "");
    EXPECT_EQ(cabecalho(id), "3|null|null") << "reopened, then rejected again: still an unknown product";
    EXPECT_EQ(erpChamadas(id), 2);
    // Takes the newest ERP call for this order (SEQ DESC), which is the one the reprocess made.
    // That call must carry the platform's default branch and salesperson.
    const QVariantMap c =
        row("SELECT CODFILIAL, CODUSUR FROM dudezudivar.chamadas WHERE NUMPEDRCA = ? ORDER BY SEQ DESC", {id});
    EXPECT_EQ(c["CODFILIAL"].toString(), dmPlataforma->codfilialpadrao);
    EXPECT_EQ(c["CODUSUR"].toInt(), dmPlataforma->codusurpadrao);

    // The operator corrects the item's barcode and the customer: the reprocess makes the ERP order.
    exec("INSERT INTO PCPRODUT (CODPROD, DESCRICAO) VALUES (990301, 'Filtro')");
    // The barcode is registered on the default branch, so the item's CODAUXILIAR now resolves to
    // product 990301.
    exec("INSERT INTO PCEMBALAGEM (CODFILIAL, CODAUXILIAR, CODPROD) VALUES (?, 7890000990301, 990301)",
         {dmPlataforma->codfilialpadrao});
    exec("INSERT INTO PCCLIENT (CODCLI, CLIENTE, CGCENT) VALUES (990302, 'CLIENTE CORRIGIDO', '11122233344')");
    exec("UPDATE PCPEDIFV SET CODAUXILIAR = 7890000990301 WHERE NUMPEDRCA = ?", {id});
    exec("UPDATE PCPEDCFV SET CODCLI = 990302 WHERE NUMPEDRCA = ?", {id});
    EXPECT_TRUE(vtq::sync::reprocessarPedido(id).alterou);
    // Only the status field is checked; the two fields after it depend on the ERP order that was
    // made.
    EXPECT_EQ(cabecalho(id).substr(0, 2), "2|");
    EXPECT_EQ(count("SELECT COUNT(*) FROM PCPEDC WHERE NUMPEDRCA = ? AND CODCLI = 990302", {id}), 1);
    // After the successful run, the log holds no "not found" error for this order, so the earlier
    // rejection does not linger.
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM VTQTBL_LOGIMPPED_ANYMARKET WHERE NUMPEDRCA = ? AND ERRO LIKE '%nao encontrado%'",
              {id}),
        0);
}

// The customer the operator chose lands on that order's web order and items only, its document
// as digits.
TEST_F(OperacoesPedido, ClienteGravadoNoPedidoWeb) {
    // A second order is imported so the test can show that the customer change stays scoped to the
    // order asked for.
    importado(9101, false);
    importado(9102, false);
    // The document is stored with punctuation; the web order must get it as digits only, so
    // "12.345.678/0001-95" becomes "12345678000195".
    insert("PCCLIENT", {{"CODCLI", 77}, {"CLIENTE", "EMPRESA X"}, {"CGCENT", "12.345.678/0001-95"}});
    const TDesfechoPedido d = vtq::sync::atualizarClientePedido(9101, 77, &dmRotina->dbLogin);
    EXPECT_TRUE(d.alterou);
    EXPECT_EQ(fala(d), "");
    EXPECT_EQ(row("SELECT CODCLI || '|' || CGCCLI AS R FROM PCPEDCFV WHERE NUMPEDRCA = 9101")["R"].toString(),
              "77|12345678000195");
    EXPECT_EQ(count("SELECT COUNT(*) FROM PCPEDIFV WHERE NUMPEDRCA = 9101 AND CGCCLI = '12345678000195'"), 1);
    // Counting across all items proves the item of order 9102 kept its own document.
    EXPECT_EQ(count("SELECT COUNT(*) FROM PCPEDIFV WHERE CGCCLI = '12345678000195'"), 1) << "the other order keeps its";
    EXPECT_NE(row("SELECT CODCLI FROM PCPEDCFV WHERE NUMPEDRCA = 9102")["CODCLI"].toInt(), 77);
}

// The purge removes this order's import rows of this integration only, each statement on its own.
TEST_F(OperacoesPedido, PurgaApagaSoEstePedidoDestaIntegracao) {
    const qint64 alvo = 7001, outro = 7002, deOutraOrigem = 7003;
    for (const qint64 n : {alvo, outro, deOutraOrigem}) importado(n, false);
    // Marks this order's web order as coming from another integration, so the purge must spare it.
    exec("UPDATE PCPEDCFV SET OBS2 = 'OUTRA INTEGRACAO' WHERE NUMPEDRCA = ?", {deOutraOrigem});
    vtq::sync::purgarImportacaoPedido(alvo);
    vtq::sync::purgarImportacaoPedido(deOutraOrigem);
    // restos gives five counts for the order. The target order loses all five.
    EXPECT_EQ(restos(alvo), "0|0|0|0|0");
    // For the order of another origin, the first two counts stay and the last three go.
    EXPECT_EQ(restos(deOutraOrigem), "1|1|0|0|0") << "another origin's web order stays";
    EXPECT_EQ(restos(outro), "1|1|1|1|1");
    vtq::sync::purgarImportacaoPedido(424242);   // nothing to delete: no failure
    EXPECT_EQ(restos(outro), "1|1|1|1|1");
}

// Before a reimport: refused for an order the ERP has (nothing fetched), a number the hub does not
// know or a hub that does not answer; otherwise the hub's answer.
TEST_F(OperacoesPedido, PreparoDaReimportacao) {
    importado(6001);
    // The ERP order number made by the import; the refusal text must quote it.
    const qint64 numped = scalar("SELECT NUMPED FROM PCPEDC WHERE NUMPEDRCA = 6001").toLongLong();
    struct Caso {
        const char* nome;
        qint64 pedido;
        std::optional<Fault> falha;
        std::string fala;   // "" ready to import
        int buscas;         // GetOrdersID calls
    };
    // Each case names the order asked for, the fault armed on the hub's fetch, the expected
    // refusal prefix and how many fetches the hub sees.
    const Caso casos[] = {
        {"in the ERP",
         6001,
         {},
         "alertar:Pedido 6001 já importado com sucesso pela integradora: pedido " + std::to_string(numped) +
             " no ERP. Nada foi alterado.",
         0},
        {"unknown at the hub", 6002, Fault::withStatus(404),
         "alertar:Pedido 6002 não encontrado na plataforma. Nada foi alterado.", 1},
        {"the hub fails", 6002, Fault::withStatus(503),
         "alertar:Não foi possível consultar o pedido 6002 na plataforma: ", 1},
        {"ready", 6002, {}, "", 1},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        // Resets the simulator for each case, so call counts and armed faults do not carry over
        // between cases.
        sim().reset();
        // Only 6002 is known at the hub. A 6001 case that reached the hub would show up as a
        // fetch.
        noHub(order(6002));
        if (k.falha) sim().armFault("GetOrdersID", *k.falha);
        const vtq::sync::TPreparoReimportacao p = vtq::sync::prepararReimportacao(k.pedido);
        // Zero fetches for the order already in the ERP shows that this refusal is decided before
        // the hub is asked.
        EXPECT_EQ(calls("GetOrdersID", k.pedido), k.buscas);
        if (k.fala.empty()) {
            ASSERT_TRUE(p.resposta.has_value());
            EXPECT_EQ(p.resposta->codretorno, 200);
            EXPECT_EQ(p.recusa.aviso, A::Nenhum);
        } else {
            EXPECT_FALSE(p.resposta.has_value());
            // Only the prefix is compared, because the 503 refusal continues with the hub's error
            // text after the colon.
            EXPECT_EQ(fala(p.recusa).substr(0, k.fala.size()), k.fala);
            EXPECT_TRUE(p.recusa.texto.endsWith("Nada foi alterado.")) << fala(p.recusa);
            EXPECT_FALSE(p.recusa.alterou);
        }
    }
    // Even the "ready" case leaves no import rows for 6002: preparing fetches but writes nothing.
    EXPECT_EQ(restos(6002), "0|0|0|0|0");
}

// The reimport replaces the import rows with the hub's answer and imports it once; one that
// cannot import leaves everything as it was (the operator's correction included) and says why.
TEST_F(OperacoesPedido, ReimportacaoImportaOuDeixaTudoComoEstava) {
    const qint64 id = 6401;
    struct Caso {
        const char* nome;
        Json pedido;
        bool ocupado;   // another runner holds the order's feed record
        const char* fala;
    };
    // A total sent as the string "123,45" (decimal comma) is not a number. The hub's answer is
    // fetched, but the reimport cannot use it.
    Json ilegivel = order(id);
    ilegivel["total"] = "123,45";
    const Caso casos[] = {
        {"an answer that cannot be imported", ilegivel, false,
         "alertar:Pedido 6401 não importado: Pedido 6401 recusado: valores do pedido ausentes ou ilegíveis na resposta "
         "do marketplace: total = \"123,45\" não é um número.\rNada foi alterado."},
        {"cancelled at the hub", order(id, "CANCELED"), false,
         "alertar:O pedido 6401 está com status \"Cancelado\" na plataforma e não é importado. Nada foi alterado."},
        {"being imported elsewhere", order(id), true,
         "alertar:O pedido 6401 está sendo importado neste momento por outra rotina (sincronizador ou outra estação). "
         "Nada foi alterado; tente de novo em instantes."},
        {"imported", order(id), false, nullptr},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        // Empties the feed table so each case starts with exactly the one record inserted below.
        exec("DELETE FROM VTQTBL_FEEDORDERS_ANYMARKET");
        importado(id, false);
        insert("VTQTBL_FEEDORDERS_ANYMARKET", {{"NUMPEDRCA", id}, {"STATUS", "PENDING"}, {"PROCESSADO", "S"}});
        exec("UPDATE PCPEDCFV SET CODCLI = 77 WHERE NUMPEDRCA = ?", {id});   // the operator's correction
        noHub(k.pedido);
        // Preparation succeeds in every case. The cancellation, the parse failure and the lock are
        // all found by the reimport itself.
        const vtq::sync::TPreparoReimportacao p = vtq::sync::prepararReimportacao(id);
        ASSERT_TRUE(p.resposta.has_value());
        // A second session takes a FOR UPDATE lock on the order's feed row and holds it for the
        // whole reimport call. The lock is released by the rollback only after the call returns.
        std::optional<vtq::db::OraSession> outro;
        if (k.ocupado) {
            outro.emplace(QStringLiteral("outro"));
            outro->setSettings(vtq::test::databaseSettings());
            outro->run(QStringLiteral("SELECT NUMPEDRCA FROM VTQTBL_FEEDORDERS_ANYMARKET WHERE NUMPEDRCA = 6401 "
                                      "FOR UPDATE"),
                       {}, true);
        }
        // Snapshots of the import rows and the ERP call count, so a refused reimport can be shown
        // to have changed nothing.
        const std::string antes = restos(id);
        const int chamadas = erpChamadas(id);
        const TDesfechoPedido d = vtq::sync::reimportarPedido(id, *p.resposta);
        if (outro) outro->rollback();
        if (k.fala) {
            EXPECT_EQ(fala(d), k.fala);
            EXPECT_FALSE(d.alterou);
            EXPECT_EQ(restos(id), antes);
            EXPECT_EQ(count("SELECT COUNT(*) FROM PCPEDCFV WHERE NUMPEDRCA = ? AND CODCLI = 77", {id}), 1);
            EXPECT_EQ(erpChamadas(id), chamadas);
            // The feed record keeps its status too, not only the import rows and the ERP tables.
            EXPECT_EQ(record(id)["STATUS"].toString(), "PENDING");
        } else {
            const qint64 numped = scalar("SELECT NUMPED FROM PCPEDC WHERE NUMPEDRCA = ?", {id}).toLongLong();
            EXPECT_EQ(fala(d), "informar:Pedido 6401 importado da plataforma: pedido " + std::to_string(numped) +
                                   " gerado no ERP.");
            EXPECT_TRUE(d.alterou);
            EXPECT_EQ(imported(id), 1);
            // Compared with the snapshot, the successful reimport adds exactly one ERP import
            // call.
            EXPECT_EQ(erpChamadas(id), chamadas + 1) << "the ERP import runs once";
            EXPECT_EQ(count("SELECT COUNT(*) FROM PCPEDCFV WHERE NUMPEDRCA = ? AND CODCLI = 77", {id}), 0)
                << "the correction replaced by the hub's data";
            EXPECT_EQ(record(id)["PROCESSADO"].toString(), "S");
        }
    }
}

// The payment status says what it did, or why nothing changed; never order data for the search.
TEST_F(OperacoesPedido, StatusDePagamentoDizOQueFez) {
    struct Caso {
        const char* nome;
        const char* hub;   // "" the hub answers 503
        const char* depois;
        const char* fala;
    };
    const Caso casos[] = {
        {"paid: released", "PAID_WAITING_SHIP", "L|Pagamento Aprovado",
         "informar:Status de pagamento do pedido atualizado com sucesso!\rPagamento do pedido 9001 aprovado na "
         "plataforma: pedido liberado no ERP."},
        {"no answer: nothing", "", "B|Aguardando Pagamento",
         "alertar:Status de pagamento do pedido 9001 não atualizado:\rPedido 9001: status de pagamento não obtido "
         "do marketplace: "},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Runs the fixture setup again so each case starts from the same empty data and a fresh
        // simulator.
        OrderScenario::SetUp();
        insert("PCCLIENT", {{"CODCLI", 1}, {"CLIENTE", "JOSÉ D'ÁVILA"}});
        insert("VTQTBL_FILAPEDIDOC_ANYMARKET", {{"NUMPEDRCA", 9001}, {"NUMPEDCLI", "MLB-1"}, {"CLIENTE", "José"}});
        insert("VTQTBL_FEEDORDERS_ANYMARKET", {{"NUMPEDRCA", 9001}, {"STATUS", "PENDING"}, {"PROCESSADO", "S"}});
        exec(
            "INSERT INTO PCPEDC (NUMPED, NUMPEDRCA, CODCLI, DATA, VLATEND, POSICAO, OBS1, OBS2) VALUES "
            "(4001, 9001, 1, LOCALTIMESTAMP(0), 10, 'B', 'Aguardando Pagamento', 'INTEGRACAO ANYMARKET')");
        // The "no answer" case still seeds the order as PENDING, but then arms a 503, so the fetch
        // fails.
        noHub(order(9001, *c.hub ? c.hub : "PENDING"));
        if (!*c.hub) sim().armFault("GetOrdersID", Fault::withStatus(503));
        const TDesfechoPedido d = vtq::sync::atualizarPagamentoPedido(9001);
        // A paid order is released: "B|Aguardando Pagamento" becomes "L|Pagamento Aprovado". A
        // failed fetch leaves the blocked values in place.
        EXPECT_EQ(row("SELECT POSICAO || '|' || OBS1 AS R FROM PCPEDC WHERE NUMPED = 4001")["R"].toString(), c.depois);
        EXPECT_EQ(fala(d).substr(0, std::string(c.fala).size()), c.fala);
        // Releasing the ERP order is not reported as changed order data, so the screen does not
        // search again.
        EXPECT_FALSE(d.alterou);
    }
}

// A list refreshed in its order, one fetch an order, the position told before each; an order the
// hub fails on does not stop the others.
TEST_F(OperacoesPedido, ListaAtualizadaDaPlataforma) {
    exec(
        "INSERT INTO VTQTBL_FEEDORDERS_ANYMARKET (NUMPEDRCA, STATUS) VALUES (8101, 'PENDING'), (8102, 'PENDING'), "
        "(8103, 'PENDING')");
    // The hub knows 8101 in its default status and 8103 as invoiced. The invoice key is added
    // below.
    Json orders = Json::array({order(8101), order(8103, "INVOICED")});
    orders[1]["invoice"] = Json{{"accessKey", "35261212345678000195550010000012341000012345"}};
    sim().seed(Json{{"feed", false}, {"orders", orders}});   // 8102 unknown at the hub
    QStringList avanco;
    vtq::sync::atualizarPedidosDaPlataforma({8101, 8102, 8103},
                                            [&](int p, int t) { avanco << QStringLiteral("%1/%2").arg(p).arg(t); });
    EXPECT_EQ(avanco, QStringList({"1/3", "2/3", "3/3"}));
    // Every order is fetched exactly once, including 8102, whose 404 does not stop 8103 from being
    // fetched.
    for (const qint64 n : {8101, 8102, 8103}) EXPECT_EQ(calls("GetOrdersID", n), 1) << n;
    EXPECT_EQ(record(8101)["STATUS"].toString(), "PAID_WAITING_SHIP");
    EXPECT_EQ(record(8102)["STATUS"].toString(), "PENDING") << "a 404 leaves the record";
    // The invoice's accessKey from the hub lands in the record's CHAVENFE.
    EXPECT_EQ(record(8103)["CHAVENFE"].toString(), "35261212345678000195550010000012341000012345");

    // With an empty list, the callback is never called, so the progress list keeps its three
    // entries.
    vtq::sync::atualizarPedidosDaPlataforma({}, [&](int, int) { avanco << "x"; });
    EXPECT_EQ(avanco.size(), 3);
}

}   // namespace
