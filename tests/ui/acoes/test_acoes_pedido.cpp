// The order follow-up actions on the stand-in ERP and the simulator: the menu's enabling rules,
// and what each operation leaves in the feed record, the routine's import tables and the ERP's
// web-order and order tables; the manual page's order buttons and the two web-order lists.
#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

#include "core/udmPlataforma.h"
#include "sync/orders/uGetOrderId.h"
#include "sync/orders/uQueueOrdersFeed.h"
#include "sync/orders/udmOrders.h"
#include "sync/support/OrderScenario.h"
#include "ui/DialogMessageService.h"
#include "ui/acoes/AcaoScenario.h"
#include "ui/acoes/uAcoesPedido.h"
#include "ui/acoes/uSincronismoManual.h"
#include "ui/principal/uPaginaLogProcessamentos.h"
#include "ui/principal/uPaginaPedidos.h"
#include "ui/principal/uPaginaSincronismoManual.h"

namespace {

using vtq::sim::Fault;
using vtq::sim::Json;
using vtq::test::exec;
using vtq::test::scalar;
using vtq::ui::TEntradaPedido;
using vtq::ui::TLinhaPedido;

// Table-driven: each case turns an optional grid row into the menu's rules, then every entry from
// 0 up to Quantidade is checked, so an entry that is enabled when it should not be fails as surely
// as one that is missing.
TEST(MenuPedido, RegrasDeCadaLinha) {
    using E = TEntradaPedido;
    // One row of the table: a name for the trace, the current row (std::nullopt when the grid has
    // none) and the entries expected to be enabled, every other entry expected disabled.
    struct Caso {
        const char* nome;
        // By the case names, the third field is the import state: 1 not processed, 2 imported, 3
        // rejected.
        std::optional<TLinhaPedido> linha;   // numpedRca, numPed, importado, status, posição, codCli
        std::vector<E> habilitadas;
    };
    // These two entries are expected in every case, even with no current row.
    const std::vector<E> sempre = {E::AtualizarDados, E::AtualizarCliente};
    // Builds a case's list from a copy of sempre, so the shared base list is never changed from
    // one case to the next.
    auto mais = [&](std::initializer_list<E> e) {
        std::vector<E> r = sempre;
        r.insert(r.end(), e);
        return r;
    };
    // Neighbouring cases differ in one field. For a rejected row, an ERP order number (55) swaps
    // Reprocessar for Excluir. For an imported, blocked row, status "Pendente" adds
    // AtualizarPagamento and Desbloquear, while "PAGO" adds nothing.
    const Caso casos[] = {
        {"no current row", std::nullopt, sempre},
        {"no status", TLinhaPedido{1, 0, 3, "", "R", 0}, sempre},
        {"not processed, cancelled", TLinhaPedido{1, 0, 1, "Cancelado", "R", 0}, sempre},
        {"not processed, pending, no ERP order", TLinhaPedido{1, 0, 1, "Pendente", "R", 0},
         mais({E::Reimportar, E::Reprocessar})},
        {"not processed, paid, with an ERP order", TLinhaPedido{1, 55, 1, "Pago", "L", 0}, mais({E::Reimportar})},
        {"rejected with an ERP order", TLinhaPedido{1, 55, 3, "Pago", "L", 0}, mais({E::Excluir})},
        {"rejected without one", TLinhaPedido{1, 0, 3, "Pago", "R", 0}, mais({E::Reprocessar})},
        {"imported, pending, blocked", TLinhaPedido{1, 55, 2, "Pendente", "B", 0},
         mais({E::AtualizarPagamento, E::Desbloquear})},
        {"imported, paid, released", TLinhaPedido{1, 55, 2, "Pago", "L", 0}, mais({E::Bloquear})},
        {"imported, paid, blocked", TLinhaPedido{1, 55, 2, "PAGO", "B", 0}, sempre},
        {"imported, invoiced, released", TLinhaPedido{1, 55, 2, "Faturado", "F", 0}, sempre},
    };
    // SCOPED_TRACE puts the case name on any failure inside the loop, and the streamed entry index
    // shows which entry disagreed.
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        const vtq::ui::TMenuPedido menu = vtq::ui::regrasMenuPedido(k.linha);
        // Casting the index back to E assumes the entries run without gaps from 0 to Quantidade -
        // 1.
        for (int e = 0; e < int(E::Quantidade); ++e) {
            // An entry is expected enabled exactly when it appears in the case's list, so
            // duplicates in a list change nothing.
            const bool esperada = std::find(k.habilitadas.begin(), k.habilitadas.end(), E(e)) != k.habilitadas.end();
            EXPECT_EQ(vtq::ui::habilitada(menu, E(e)), esperada) << "entry " << e;
        }
    }
}

// Fixture for the order actions: the operator-action scenario (supervisor logged on, messages
// recorded, processing-window texts collected) over the order scenario's database and simulator.
class AcoesPedido : public vtq::test::AcaoScenario<vtq::test::OrderScenario> {
protected:
    // The base SetUp logs on and installs the recording message service. Then the search counter
    // restarts, so each test counts only its own searches.
    void SetUp() override {
        AcaoScenario::SetUp();
        pesquisas = 0;
    }
    // A grid row with status "Pago" and position "L". The import state, the ERP order number and
    // the client code come from the caller.
    static TLinhaPedido linha(qint64 id, int importado, qint64 numPed = 0, qint64 codCli = 0) {
        return TLinhaPedido{id, numPed, importado, "Pago", "L", codCli};
    }
    // Counts import-log rows for the number whose error mentions "nao encontrado". Tests compare
    // it before and after, to show that an action logged no such error.
    static int naoEncontradoNoLog(qint64 id) {
        return count("SELECT COUNT(*) FROM VTQTBL_LOGIMPPED_ANYMARKET WHERE NUMPEDRCA = ? AND ERRO LIKE '%nao encontrado%'",
                     {id});
    }
    // The search callback handed to the actions. Each call bumps pesquisas, so a test can check
    // whether an action searched again, and how many times.
    vtq::ui::TPesquisarPedidos pesquisar() {
        return [this] { ++pesquisas; };
    }
    int pesquisas = 0;
};

// The reprocess runs behind its window, says nothing and searches again (what it does to the web
// order and the ERP: test_sync_order_operations).
TEST_F(AcoesPedido, ReprocessarRodaAImportacaoDoErpEPesquisaDeNovo) {
    // importado(id, false) leaves a rejected web order. The row below is passed with import state
    // 3 to match.
    const qint64 id = 987654321012;
    importado(id, false);
    // Taken as a baseline, so the check below is relative: exactly one more ERP import call.
    const int chamadas = erpChamadas(id);
    vtq::ui::reprocessarPedido(linha(id, 3), nullptr, pesquisar());
    EXPECT_EQ(erpChamadas(id), chamadas + 1);
    // janelas holds each distinct text the processing window showed, as the scenario's
    // zero-interval timer sampled it.
    EXPECT_TRUE(janelas.contains("Reprocessando pedido 987654321012...")) << janelas.join('|').toStdString();
    EXPECT_EQ(pesquisas, 1);
    // The reprocess reports nothing through the message service. Its only visible effects are the
    // window, the ERP call and the new search.
    EXPECT_TRUE(falas().isEmpty());
    EXPECT_TRUE(semJanela());
}

TEST_F(AcoesPedido, ReimportarBuscaDeNovoNaPlataformaEImporta) {
    // Order 5001 starts rejected; the reimport must turn it into an imported one.
    const qint64 id = 5001;
    importado(id, false);
    ASSERT_EQ(imported(id), 0);
    insert("PCPRODUT", {{"CODPROD", 9999}, {"DESCRICAO", "Filtro"}});   // the operator fixed the product
    // Baselines for the hub fetch, the ERP calls and the "not found" log rows, each checked as a
    // difference afterwards.
    const int antes = calls("GetOrdersID", id);
    const int chamadas = erpChamadas(id);
    const int naoEncontrado = naoEncontradoNoLog(id);
    // The recording service answers Yes to the confirmation question the reimport asks first.
    mensagens.answer = true;

    vtq::ui::reimportarPedidoPlataforma(linha(id, 3), nullptr, pesquisar());
    // Exactly one fetch: the order fetched before the question is the one imported, with no second
    // fetch after Yes.
    EXPECT_EQ(calls("GetOrdersID", id), antes + 1) << "the answer the operator confirmed is the one imported";
    EXPECT_EQ(imported(id), 1);
    // By the header summary, the order's import state is now 2, the value the menu cases use for
    // imported.
    EXPECT_EQ(cabecalho(id).substr(0, 2), "2|");
    EXPECT_EQ(erpChamadas(id), chamadas + 1) << "the ERP import runs once";
    EXPECT_EQ(naoEncontradoNoLog(id), naoEncontrado);
    EXPECT_TRUE(janelas.contains("Importando pedido 5001...")) << janelas.join('|').toStdString();
    EXPECT_EQ(pesquisas, 1);
    // Exactly two messages: the question, then the information naming the ERP order.
    ASSERT_EQ(mensagens.entries().size(), 2u);
    EXPECT_EQ(mensagens.entries()[0].kind, Kind::Question);
    // The ERP order number is read back from PCPEDC, so the expected text carries the number that
    // was actually generated.
    const qint64 numped = scalar("SELECT NUMPED FROM PCPEDC WHERE NUMPEDRCA = ?", {id}).toLongLong();
    EXPECT_EQ(falas()[1],
              QStringLiteral("informar:Pedido 5001 importado da plataforma: pedido %1 gerado no ERP.").arg(numped));
    EXPECT_EQ(record(id)["PROCESSADO"].toString(), "S") << "the feed record made and brought up to date";
    EXPECT_TRUE(semJanela());

    // Already imported: a warning, nothing fetched, nothing searched.
    mensagens.clear();
    vtq::ui::reimportarPedidoPlataforma(linha(id, 2), nullptr, pesquisar());
    EXPECT_EQ(falas(), QStringList({"alertar:Pedido já importado com sucesso pela integradora."}));
    EXPECT_EQ(calls("GetOrdersID", id), antes + 1);
    EXPECT_EQ(pesquisas, 1);
}

// Zero and a negative number are both refused by both manual buttons. Each button warns once, so
// every round records two identical warnings.
TEST_F(AcoesPedido, BotoesManuaisSemNumeroAvisamENaoChamamNada) {
    for (qint64 n : {qint64(0), qint64(-5)}) {
        SCOPED_TRACE(n);
        mensagens.clear();
        EXPECT_FALSE(vtq::ui::importarPlataformaManual(n, nullptr));
        EXPECT_FALSE(vtq::ui::atualizarDadosPedidoManual(n, nullptr));
        EXPECT_EQ(falas(), QStringList({"alertar:Informar um numero de pedido!", "alertar:Informar um numero de pedido!"}));
    }
    // Nothing reached the simulator or the dudezudivar.chamadas table for either number.
    EXPECT_TRUE(sim().journal().empty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM dudezudivar.chamadas"), 0);
    EXPECT_TRUE(semJanela());
}

TEST_F(AcoesPedido, ImportarPlataformaImportaONumeroDigitado) {
    // Precondition: the log page's query was never opened, so the import cannot depend on a search
    // having run first.
    ASSERT_FALSE(dmDados->qryLogView.isOpen());   // the log page was never searched
    noHub(order(6001));
    mensagens.answer = true;
    EXPECT_TRUE(vtq::ui::importarPlataformaManual(6001, nullptr));
    EXPECT_EQ(imported(6001), 1);
    // restos gives five counts joined by '|'. After the import each is 1, and the Excluir test
    // below sees them drop to 0.
    EXPECT_EQ(restos(6001), "1|1|1|1|1");
    EXPECT_EQ(erpChamadas(6001), 1);
    EXPECT_TRUE(janelas.contains("Importando pedido 6001...")) << janelas.join('|').toStdString();
    // Two messages again: the confirmation question, then the information with the ERP order
    // number.
    ASSERT_EQ(mensagens.entries().size(), 2u);
    EXPECT_EQ(mensagens.entries()[0].kind, Kind::Question);
    EXPECT_TRUE(falas()[1].startsWith("informar:Pedido 6001 importado da plataforma: pedido "))
        << falas()[1].toStdString();
    EXPECT_TRUE(semJanela());

    // Now in the ERP: refused before anything is asked or fetched, the ERP order named.
    mensagens.clear();
    const int buscas = calls("GetOrdersID", 6001);
    const qint64 numped = scalar("SELECT NUMPED FROM PCPEDC WHERE NUMPEDRCA = 6001").toLongLong();
    EXPECT_FALSE(vtq::ui::importarPlataformaManual(6001, nullptr));
    EXPECT_EQ(falas(),
              QStringList{QStringLiteral("alertar:Pedido 6001 já importado com sucesso pela integradora: pedido "
                                         "%1 no ERP. Nada foi alterado.")
                              .arg(numped)});
    // No new fetch, no new ERP call and the same five counts: the refusal touched nothing.
    EXPECT_EQ(calls("GetOrdersID", 6001), buscas);
    EXPECT_EQ(erpChamadas(6001), 1);
    EXPECT_EQ(restos(6001), "1|1|1|1|1");
}

// A reimport that does not import says why after the question, from either entry, and searches
// nothing (each refusal and what it leaves: test_sync_order_operations).
TEST_F(AcoesPedido, UmaReimportacaoQueNaoImportaDizPorque) {
    const qint64 id = 6401;
    // The same refusal is checked from the menu and from the manual button. Each round first
    // rebuilds the rejected order and puts it at the hub as CANCELED.
    for (const bool manual : {false, true}) {
        SCOPED_TRACE(manual ? "Importar Plataforma" : "menu");
        importado(id, false);
        noHub(order(id, "CANCELED"));
        mensagens.clear();
        mensagens.answer = true;
        pesquisas = 0;
        // The manual entry still returns true here, after the question. In the earlier test, the
        // refusal that came before any question returned false.
        if (manual)
            EXPECT_TRUE(vtq::ui::importarPlataformaManual(id, nullptr));
        else
            vtq::ui::reimportarPedidoPlataforma(linha(id, 3), nullptr, pesquisar());
        // The question, then the warning that quotes the hub's status under its caption
        // "Cancelado".
        ASSERT_EQ(falas().size(), 2) << falas().join('|').toStdString();
        EXPECT_EQ(mensagens.entries()[0].kind, Kind::Question);
        EXPECT_EQ(falas()[1],
                  "alertar:O pedido 6401 está com status \"Cancelado\" na plataforma e não é importado. "
                  "Nada foi alterado.");
        EXPECT_EQ(restos(id), "1|1|1|1|1");
        // Even from the menu entry, which can search, a refused reimport searches nothing.
        EXPECT_EQ(pesquisas, 0);
        EXPECT_TRUE(semJanela());
    }
}

// The console's import claims the order as the feed does: the feed meeting the order afterwards
// knows it (its record is complete) and only brings it up to date, so it is imported once.
TEST_F(AcoesPedido, UmaReimportacaoAoLadoDoFeedImportaUmaVez) {
    const qint64 id = 6501;
    // The same order sits in the simulator's feed, so the feed pass below meets it.
    sim().seed(Json{{"orders", Json::array({order(id)})}});   // in the feed, too
    // An unprocessed feed record with a token, as the feed itself would have stored it before
    // importing.
    insert("VTQTBL_FEEDORDERS_ANYMARKET",
           {{"NUMPEDRCA", id}, {"TOKEN", "t"}, {"PROCESSADO", "N"}});   // the feed's record
    mensagens.answer = true;
    EXPECT_TRUE(vtq::ui::importarPlataformaManual(id, nullptr));
    EXPECT_EQ(imported(id), 1);
    // The manual import marked the feed record processed. This is what lets the feed pass below
    // leave the order alone.
    EXPECT_EQ(record(id)["PROCESSADO"].toString(), "S");
    TQueueOrdersFeed feed;
    // validar() must find work before sincronizar() runs the pass.
    ASSERT_GT(feed.validar(), 0);
    feed.sincronizar();
    // Still one ERP import call and one import: the feed only brought the record up to date and
    // acknowledged the order.
    EXPECT_EQ(erpChamadas(id), 1) << "imported once";
    EXPECT_EQ(imported(id), 1);
    EXPECT_TRUE(feedIds().empty()) << "acknowledged";
}

// Both reimports replace the operator's corrections: only for the order-purge control code, after
// a question that names what is replaced (No keeps everything), and never for a number the hub
// does not know.
TEST_F(AcoesPedido, ReimportacoesPerguntamExigemOControleERecusamNumeroDesconhecido) {
    const qint64 id = 6101, desconhecido = 6199;
    // One case: which entry is used, who is logged on, the answer to the question, the order
    // number, the kind of the first message, and whether an import happened.
    struct Caso {
        const char* nome;
        bool manual;        // "Importar Plataforma" (else the menu's reimport)
        bool supervisor;
        bool sim;
        qint64 pedido;
        const char* fala;   // the kind of the only message
        bool importou;
    };
    // Only "manual, Yes" imports. Each refusal leaves a single message: a warning for a missing
    // control code or an unknown number, or just the question when the answer is No.
    const Caso casos[] = {
        {"menu, operator without the control code", false, false, true, id, "alertar", false},
        {"manual, operator without the control code", true, false, true, id, "alertar", false},
        {"menu, No", false, true, false, id, "perguntar", false},
        {"manual, No", true, true, false, id, "perguntar", false},
        {"menu, unknown number", false, true, true, desconhecido, "alertar", false},
        {"manual, unknown number", true, true, true, desconhecido, "alertar", false},
        {"manual, Yes", true, true, true, id, "perguntar", true},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        // Each case rebuilds the rejected order and the operator's correction (CODCLI 77), so a
        // purge by an earlier case cannot hide a later one.
        importado(id, false);
        exec("UPDATE PCPEDCFV SET CODCLI = 77 WHERE NUMPEDRCA = ?", {id});   // the operator's correction
        // Logging on again rebuilds the screen modules on that operator's session.
        logar(k.supervisor ? vtq::test::kSupervisor : vtq::test::kAtendente);
        mensagens.clear();
        mensagens.answer = k.sim;
        const int chamadas = erpChamadas(k.pedido);
        const std::string antes = restos(k.pedido);
        if (k.manual)
            vtq::ui::importarPlataformaManual(k.pedido, nullptr);
        else
            vtq::ui::reimportarPedidoPlataforma(linha(k.pedido, 3), nullptr, pesquisar());
        const auto e = mensagens.entries();
        // Two messages only when the order was imported (question, then information). Every
        // refusal has exactly one.
        ASSERT_EQ(e.size(), k.importou ? 2u : 1u);
        // value(0) gives an empty string when there are no messages, so a missing message fails as
        // a mismatch rather than an out-of-range access.
        EXPECT_EQ(falas().value(0).section(':', 0, 0), QString::fromLatin1(k.fala)) << falas().join('|').toStdString();
        // Whenever a question is asked, it names the order and what would be replaced: the client
        // and the barcodes.
        if (e[0].kind == Kind::Question) {
            EXPECT_TRUE(e[0].text.contains(QString::number(k.pedido)) && e[0].text.contains(QStringLiteral("cliente")) &&
                        e[0].text.contains(QStringLiteral("códigos de barras")))
                << e[0].text.toStdString();
        }
        // For a number the hub does not know, the one message says it was not found on the
        // platform.
        if (k.pedido == desconhecido) {
            EXPECT_TRUE(e[0].text.contains(QStringLiteral("não encontrado na plataforma"))) << e[0].text.toStdString();
        }
        EXPECT_EQ(erpChamadas(k.pedido), chamadas + (k.importou ? 1 : 0));
        // The unknown number is only reported to the operator; no "nao encontrado" row is written
        // to the import log.
        EXPECT_EQ(naoEncontradoNoLog(desconhecido), 0);
        // When nothing was imported, the five counts are unchanged and the operator's CODCLI 77
        // correction survives.
        if (!k.importou) {
            EXPECT_EQ(restos(k.pedido), antes) << "nothing purged";
            if (k.pedido == id) {
                EXPECT_EQ(count("SELECT COUNT(*) FROM PCPEDCFV WHERE NUMPEDRCA = ? AND CODCLI = 77", {id}), 1);
            }
        }
        EXPECT_TRUE(semJanela());
    }
}

// "Sincronizar Pedidos" says what the feed pass did, not that a list it reloaded was empty.
TEST_F(AcoesPedido, SincronizarPedidosDizOQueAPassagemFez) {
    // One order in the simulator's feed for the pass.
    sim().seed(Json{{"orders", Json::array({order(6301)})}});
    // The button is looked up by its caption; a missing caption ends the test here.
    const vtq::ui::TBotaoSincronismo* b = vtq::ui::botaoSincronismo(QStringLiteral("Sincronizar Pedidos"));
    ASSERT_NE(b, nullptr);
    int listas = 0;
    // The callback stands for the screen's list reload. It reloads the imported list into an empty
    // grid description, and must run once.
    ASSERT_TRUE(vtq::ui::executarSincronismo(*b, nullptr, [&] {
        ++listas;
        vtq::ui::carregarPedidosImportados({}, nullptr);
    }));
    EXPECT_EQ(imported(6301), 1);
    EXPECT_EQ(listas, 1);
    // Exactly one message, the pass's summary, its lines split by '\r'. In this worked case: one
    // order in the feed, one imported, zero rejected, zero recorded without import, zero not
    // imported.
    EXPECT_EQ(falas(), QStringList({"informar:Fila de pedidos: 1 pedido no feed.\rImportados no ERP: 1.\r"
                                    "Rejeitados pelo ERP: 0.\rRegistrados sem importação: 0.\rNão importados: 0."}))
        << falas().join('|').toStdString();
    EXPECT_TRUE(semJanela());
}

// The question as the operator sees it: "Sim" and "Não", "Não" the default.
TEST_F(AcoesPedido, PerguntaDaReimportacaoNaTela) {
    const qint64 id = 6201;
    importado(id, false);
    // The real dialog service, so the question appears as an actual QMessageBox instead of a
    // recorded entry.
    vtq::ui::DialogMessageService caixas;
    vtq::erp::setMessageService(&caixas);
    QString padrao;
    QStringList botoes;
    QTimer espia;
    // The reimport blocks inside the modal box's own event loop, so a polling timer is what sees
    // the box.
    QObject::connect(&espia, &QTimer::timeout, [&] {
        auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Ticks before the box is visible do nothing.
        if (!caixa || !caixa->isVisible()) return;
        // Stops at the first sight of the box, so the buttons are read and clicked only once.
        espia.stop();
        for (QAbstractButton* b : caixa->buttons()) botoes << b->text();
        if (caixa->defaultButton()) padrao = caixa->defaultButton()->text();
        const QString pasta = qEnvironmentVariable("VTQ_SCREENSHOT_DIR");
        if (!pasta.isEmpty()) {
            QDir().mkpath(pasta);
            caixa->grab().save(pasta + "/pergunta_reimportacao.png");
        }
        // Clicking the default button answers "Não"; a box without a default is rejected instead.
        if (caixa->defaultButton()) caixa->defaultButton()->click();   // "Não"
        else caixa->reject();
    });
    espia.start(10);
    const int chamadas = erpChamadas(id);
    vtq::ui::reimportarPedidoPlataforma(linha(id, 3), nullptr, pesquisar());
    // Goes back to the recording service once the action has returned.
    vtq::erp::setMessageService(&mensagens);
    EXPECT_TRUE(botoes.contains(QStringLiteral("Sim")) && botoes.contains(QStringLiteral("Não")))
        << botoes.join('|').toStdString();
    EXPECT_EQ(padrao, QStringLiteral("Não"));
    // Answering "Não" left the ERP untouched and started no search.
    EXPECT_EQ(erpChamadas(id), chamadas);
    EXPECT_EQ(pesquisas, 0);
}

// A cancelled order keeps its status on the order page whichever path stored it: the import of an
// order the hub has cancelled (as the feed runs it) and a record an earlier version stored with
// the caption. "Importar Plataforma" on it is refused with a warning that names the order; the
// page's "Cancelado" filter then lists both, each "Cancelado" (screenshots of both).
TEST_F(AcoesPedido, PedidoCanceladoMantemOStatusDepoisDeImportarPlataforma) {
    const qint64 novo = 7101, antigo = 7102;
    // Both orders are CANCELED at the hub. "feed" false keeps them out of the simulator's feed, so
    // only the calls below touch them.
    sim().seed(Json{{"feed", false}, {"orders", Json::array({order(novo, "CANCELED"), order(antigo, "CANCELED")})}});
    insert("VTQTBL_FEEDORDERS_ANYMARKET", {{"NUMPEDRCA", novo}, {"TOKEN", "t"}});
    // The older record, stored already processed with the caption "Cancelado" instead of the hub's
    // code.
    insert("VTQTBL_FEEDORDERS_ANYMARKET",
           {{"NUMPEDRCA", antigo}, {"TOKEN", "t"}, {"STATUS", "Cancelado"}, {"PROCESSADO", "S"}});
    // The import reports the caption, while the record keeps the hub's code CANCELED.
    ASSERT_EQ(TGetOrderId().sincronizar(novo), "Cancelado");
    EXPECT_EQ(record(novo)["STATUS"].toString(), "CANCELED") << "the hub's code, as the record's update writes it";

    // Rebuilt with the third option on; per the comment, the page needs the toolkit module.
    tela.reset();   // the page needs the toolkit module
    tela = std::make_unique<vtq::test::ModulosTela>(vtq::test::OpcoesTela{vtq::test::kSupervisor, false, true, std::nullopt});
    ASSERT_TRUE(tela->conectado()) << tela->erro.toStdString();
    const QString pasta = qEnvironmentVariable("VTQ_SCREENSHOT_DIR");
    if (!pasta.isEmpty()) QDir().mkpath(pasta);

    // The operator types the number and answers Yes; the warning is looked at and closed.
    vtq::ui::DialogMessageService caixas;
    vtq::erp::setMessageService(&caixas);
    std::vector<std::pair<QMessageBox::Icon, QString>> vistas;
    QTimer espia;
    // Every visible box is recorded. A question is answered by clicking "Sim", and the timer keeps
    // running so that the warning after it is seen too. Any other box is saved as a screenshot
    // when a folder is set, then accepted.
    QObject::connect(&espia, &QTimer::timeout, [&] {
        auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!caixa || !caixa->isVisible()) return;
        vistas.emplace_back(caixa->icon(), caixa->text());
        if (caixa->icon() == QMessageBox::Question) {
            for (QAbstractButton* b : caixa->buttons())
                if (b->text() == QStringLiteral("Sim")) b->click();
            return;
        }
        if (!pasta.isEmpty()) caixa->grab().save(pasta + "/importar_plataforma_cancelado.png");
        caixa->accept();
    });
    espia.start(10);
    TPaginaSincronismoManual manual;
    manual.resize(1135, 240);
    manual.show();
    manual.edtNumpedRca->setText(QString::number(novo));
    // The click runs the whole action, modal boxes included, before returning, which is why the
    // timer can be stopped right after.
    manual.btnImportarPlataforma->click();
    espia.stop();
    vtq::erp::setMessageService(&mensagens);
    // Two boxes: the question, then the warning quoting the hub's status.
    ASSERT_EQ(vistas.size(), 2u);
    EXPECT_EQ(vistas[1].first, QMessageBox::Warning);
    EXPECT_EQ(vistas[1].second, QStringLiteral("O pedido 7101 está com status \"Cancelado\" na plataforma e não é "
                                               "importado. Nada foi alterado."));
    // The refusal left the record's CANCELED status and imported nothing.
    EXPECT_EQ(record(novo)["STATUS"].toString(), "CANCELED");
    EXPECT_EQ(imported(novo), 0);

    TPaginaLogProcessamentos pagina;
    pagina.resize(1280, 720);
    pagina.show();
    // Failures-only mode is switched off so the search lists every order, not just errors.
    pagina.chkSomenteErroPed->setChecked(false);
    pagina.chkUpDadosPedPlataforma->setChecked(false);   // the hub's refresh would mend a record
    // Index 0 of the status group must be the "Cancelado" filter, asserted before searching.
    pagina.rdgStatusPedPlataforma.setIndice(0);
    ASSERT_EQ(pagina.rdgStatusPedPlataforma.grupo->checkedButton()->text(), QStringLiteral("Cancelado"));
    pagina.btnPesquisarLogPed->click();
    const vtq::dataset::ClientDataSet& grade = pagina.cdsLogPed;
    // The filter finds both the record with the hub's code and the one stored with the caption.
    ASSERT_EQ(grade.recordCount(), 2) << "both found by the \"Cancelado\" filter";
    for (int i = 0; i < grade.recordCount(); ++i) {
        SCOPED_TRACE(grade.value(i, grade.indexOf(QStringLiteral("NUMPEDRCA"))).toString().toStdString());
        EXPECT_EQ(grade.value(i, grade.indexOf(QStringLiteral("Status Pedido"))).toString(),
                  QStringLiteral("Cancelado"));
        EXPECT_EQ(grade.value(i, grade.indexOf(QStringLiteral("Status integração"))).toString(),
                  QStringLiteral("Cancelado na plataforma"));
        // Neither is offered for reprocessing or reimport.
        pagina.grdLogPed->setCurrentIndex(pagina.grdLogPed->model()->index(i, 1));
        // The current row was set just before, so the page's context-menu handler enables its
        // entries for this row. The signal is emitted directly, without a mouse event.
        emit pagina.grdLogPed->customContextMenuRequested(QPoint(5, 5));
        for (QAction* a : pagina.pmnPedidos->actions()) {
            if (a->text() == QStringLiteral("Importar novamente da plataforma") ||
                a->text() == QStringLiteral("Reprocessar pedido não importado")) {
                EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
            }
        }
        // Hidden so the next row's menu starts from a closed state.
        pagina.pmnPedidos->hide();
    }
    if (!pasta.isEmpty()) {
        EXPECT_TRUE(pagina.grab().save(pasta + "/log_pedidos_cancelados.png"));
    }
    EXPECT_TRUE(semJanela());
}

TEST_F(AcoesPedido, ExcluirApagaSoEstePedidoDestaIntegracaoDepoisDoSim) {
    // Three rejected orders. The third one's web order is then marked with another origin's OBS2,
    // so only the routine's rows for it count as this integration's.
    const qint64 alvo = 7001, outro = 7002, deOutraOrigem = 7003;
    importado(alvo, false);
    importado(outro, false);
    importado(deOutraOrigem, false);
    // The web order of this number came from another origin; only the routine's rows are ours.
    exec("UPDATE PCPEDCFV SET OBS2 = 'OUTRA INTEGRACAO' WHERE NUMPEDRCA = ?", {deOutraOrigem});
    // Precondition: the target starts with all five counts at 1.
    ASSERT_EQ(restos(alvo), "1|1|1|1|1");

    struct Caso {
        const char* nome;
        bool supervisor;
        bool sim;
        qint64 pedido;
        bool perguntou;
        const char* alvoDepois;
        const char* outraOrigemDepois;
        int pesquisas;
    };
    // The cases run in order without resetting, so state carries forward. After "Yes" the target
    // stays at 0|0|0|0|0. On the number another origin also has, only the last three counts drop
    // to 0; the first two stay at 1.
    const Caso casos[] = {
        {"operator without the control code", false, true, alvo, false, "1|1|1|1|1", "1|1|1|1|1", 0},
        {"No", true, false, alvo, true, "1|1|1|1|1", "1|1|1|1|1", 0},
        {"Yes", true, true, alvo, true, "0|0|0|0|0", "1|1|1|1|1", 1},
        {"Yes on a number another origin also has", true, true, deOutraOrigem, true, "0|0|0|0|0", "1|1|0|0|0", 1},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        logar(k.supervisor ? vtq::test::kSupervisor : vtq::test::kAtendente);
        mensagens.clear();
        mensagens.answer = k.sim;
        pesquisas = 0;
        // A rejected row with ERP order 55: the row for which the menu offers Excluir.
        vtq::ui::excluirPedidoImportado(linha(k.pedido, 3, 55), nullptr, pesquisar());
        const auto e = mensagens.entries();
        // Exactly one message in every case: the question, or a warning when the operator lacks
        // the control code. No confirmation follows a deletion.
        ASSERT_EQ(e.size(), 1u);
        if (k.perguntou) {
            EXPECT_EQ(e[0].kind, Kind::Question);
            // The first two '\r'-separated lines of the question are fixed text; the order number
            // appears later in it.
            EXPECT_EQ(e[0].text.section('\r', 0, 1),
                      "Esse processo é irreversível!\rAo excluir o pedido, o mesmo não poderá ser mais importado.");
            EXPECT_TRUE(e[0].text.contains(QString::number(k.pedido))) << e[0].text.toStdString();
        } else {
            EXPECT_EQ(e[0].kind, Kind::Warn);
        }
        EXPECT_EQ(restos(alvo), k.alvoDepois);
        EXPECT_EQ(restos(deOutraOrigem), k.outraOrigemDepois);
        // The other order of this integration is never touched by any case.
        EXPECT_EQ(restos(outro), "1|1|1|1|1") << "another order of this integration";
        // Only a confirmed deletion searches again, once.
        EXPECT_EQ(pesquisas, k.pesquisas);
        EXPECT_TRUE(semJanela());
    }
}

TEST_F(AcoesPedido, AtualizarDadosRelêOPedidoNoRegistroDoFeed) {
    struct Caso {
        const char* nome;
        Json pedido;
        std::optional<Fault> falha;
        const char* status;    // the feed record's after the refresh
        const char* chave;     // its CHAVENFE
    };
    // Same order, INVOICED, with an invoice access key that the refresh must copy into CHAVENFE.
    Json faturado = order(8001, "INVOICED");
    faturado["invoice"] = Json{{"accessKey", "35261212345678000195550010000012341000012345"}};
    // On a 500 or a 404 from the hub, the record keeps PENDING and an empty key.
    const Caso casos[] = {
        {"paid", order(8001, "PAID_WAITING_SHIP"), {}, "PAID_WAITING_SHIP", ""},
        {"invoiced: its invoice's key", faturado, {}, "INVOICED", "35261212345678000195550010000012341000012345"},
        {"the hub fails: nothing changes", order(8001, "CANCELED"), Fault::withStatus(500), "PENDING", ""},
        {"the hub does not know it: the record stays", order(8001, "CANCELED"), Fault::withStatus(404), "PENDING", ""},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        for (bool manual : {false, true}) {
            // Every round restarts from a single PENDING record for 8001 and a freshly reset
            // simulator, with the fault armed only for the failure cases.
            exec("DELETE FROM VTQTBL_FEEDORDERS_ANYMARKET");
            exec("INSERT INTO VTQTBL_FEEDORDERS_ANYMARKET (NUMPEDRCA, STATUS) VALUES (8001, 'PENDING')");
            sim().reset();
            noHub(k.pedido);
            if (k.falha) sim().armFault("GetOrdersID", *k.falha);
            janelas.clear();
            pesquisas = 0;
            if (manual) {
                EXPECT_TRUE(vtq::ui::atualizarDadosPedidoManual(8001, nullptr));
            } else {
                vtq::ui::atualizarDadosPedido(linha(8001, 1), nullptr, pesquisar());
            }
            const QVariantMap r = record(8001);
            EXPECT_EQ(r["STATUS"].toString(), k.status);
            EXPECT_EQ(r["CHAVENFE"].toString(), k.chave);
            // Exactly one fetch even when it fails: the action does not retry.
            EXPECT_EQ(calls("GetOrdersID", 8001), 1) << "one answer chooses the document and updates the record";
            EXPECT_TRUE(janelas.contains("Atualizando pedido 8001...")) << janelas.join('|').toStdString();
            // Only the menu entry searches again; the manual button does not.
            EXPECT_EQ(pesquisas, manual ? 0 : 1);
            // No message either way, hub failure included.
            EXPECT_TRUE(falas().isEmpty());
            EXPECT_TRUE(semJanela());
        }
    }
}

TEST_F(AcoesPedido, AtualizarTodosRelêOsPedidosEmAberto) {
    // With them a record whose update never happened and one the hub did not know when the feed
    // fetched it; beside them final ones, a legacy cancelled record among them.
    exec(
        "INSERT INTO VTQTBL_FEEDORDERS_ANYMARKET (NUMPEDRCA, STATUS, DTPEDIDO) VALUES "
        "(8101, 'PENDING', DATE '2026-12-01'), (8102, 'CONCLUDED', DATE '2026-12-02'), "
        "(8103, 'PAID_WAITING_SHIP', DATE '2026-12-03'), (8104, NULL, NULL), (8105, ?, NULL), "
        "(8106, 'Cancelado', DATE '2026-12-04'), (8107, 'CANCELED', NULL), (8108, 'INVOICED', NULL)",
        {QString::fromUtf8(kStatusNaoEncontrado)});
    // 8103 comes back INVOICED with an invoice key. The final orders are at the hub as well, so if
    // they were fetched, the call counts below would show it.
    Json orders = Json::array({order(8101), order(8102), order(8103, "INVOICED"), order(8104), order(8105)});
    for (const qint64 n : {8106, 8107, 8108}) orders.push_back(order(n));
    orders[2]["invoice"] = Json{{"accessKey", "35261212345678000195550010000012341000012345"}};
    sim().seed(Json{{"feed", false}, {"orders", orders}});
    vtq::ui::atualizarTodosPedidosManual(nullptr);
    // One answer chooses the document and updates the record.
    for (const qint64 n : {8101, 8103, 8104, 8105}) EXPECT_EQ(calls("GetOrdersID", n), 1) << n;
    for (const qint64 n : {8102, 8106, 8107, 8108}) EXPECT_EQ(calls("GetOrdersID", n), 0) << n << " is final";
    // The refresh copies 8103's invoice key into CHAVENFE, next to its new status.
    EXPECT_EQ(record(8103)["CHAVENFE"].toString(), "35261212345678000195550010000012341000012345");
    EXPECT_EQ(record(8101)["STATUS"].toString(), "PAID_WAITING_SHIP");
    EXPECT_EQ(record(8103)["STATUS"].toString(), "INVOICED");
    // The two records that lacked a hub answer now have the hub's status and are marked processed.
    for (const qint64 n : {8104, 8105}) {
        EXPECT_EQ(record(n)["STATUS"].toString(), "PAID_WAITING_SHIP") << n;
        EXPECT_EQ(record(n)["PROCESSADO"].toString(), "S") << n;
    }
    // The window counted through the four open records, from "1 de 4" to "4 de 4".
    EXPECT_TRUE(janelas.contains("Atualizando pedido 1 de 4") && janelas.contains("Atualizando pedido 4 de 4"))
        << janelas.join('|').toStdString();
    // The query that read the feed records is closed once the pass ends.
    EXPECT_FALSE(dmDados->qryGetFeedOrdersWint.isOpen());
    EXPECT_TRUE(semJanela());
}

// The payment action says what it did: the ERP order blocked or released, or why nothing changed
// (an order the ERP cancelled, a status that is not about payment, a hub that did not answer);
// the feed record takes the hub's status.
TEST_F(AcoesPedido, StatusDePagamentoDizOQueFez) {
    struct Caso {
        // One case: the ERP order's position, the hub's status, the expected POSICAO|OBS1
        // afterwards, the expected feed status, and the start of the one message.
        const char* nome;
        const char* posicao;    // of the ERP order
        const char* hub;        // status at the hub; "" the hub answers 503
        const char* depois;     // POSICAO|OBS1
        const char* registro;   // the feed record's STATUS
        const char* fala;
    };
    // Worked case "pago: liberado": an ERP order blocked ("B") and a paid hub status give
    // "L|Pagamento Aprovado", and the record takes PAID_WAITING_SHIP. A 503 leaves both the order
    // and the record's PENDING untouched.
    const Caso casos[] = {
        {"pago: liberado", "B", "PAID_WAITING_SHIP", "L|Pagamento Aprovado", "PAID_WAITING_SHIP",
         "informar:Status de pagamento do pedido atualizado com sucesso!\rPagamento do pedido 9001 aprovado na "
         "plataforma: pedido liberado no ERP."},
        {"cancelado no ERP: nada", "C", "PAID_WAITING_SHIP", "C|Aguardando Pagamento", "PAID_WAITING_SHIP",
         "informar:Pedido 9001 com status \"Pago\" na plataforma, mas no ERP ele não aguarda pagamento (cancelado, "
         "faturado ou já liberado); nada foi alterado no ERP."},
        {"cancelado na plataforma: o registro diz", "B", "CANCELED", "B|Aguardando Pagamento", "CANCELED",
         "informar:Pedido 9001 com status \"Cancelado\" na plataforma; nada foi alterado no ERP."},
        {"sem resposta: nada", "B", "", "B|Aguardando Pagamento", "PENDING",
         "alertar:Status de pagamento do pedido 9001 não atualizado:\rPedido 9001: status de pagamento não obtido "
         "do marketplace: "},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Only the order scenario is set up again, resetting tables and hub. The logged-on
        // operator and the recording service stay.
        vtq::test::OrderScenario::SetUp();   // the tables and the hub, the operator kept
        // Messages are not cleared between cases, so the check below counts from this baseline.
        const qsizetype antes = falas().size();
        insert("PCCLIENT", {{"CODCLI", 1}, {"CLIENTE", "JOSÉ D'ÁVILA"}});
        insert("VTQTBL_FILAPEDIDOC_ANYMARKET", {{"NUMPEDRCA", 9001}, {"NUMPEDCLI", "MLB-1"}, {"CLIENTE", "José"}});
        insert("VTQTBL_FEEDORDERS_ANYMARKET", {{"NUMPEDRCA", 9001}, {"STATUS", "PENDING"}, {"PROCESSADO", "S"}});
        // ERP order 4001 for 9001, its position taken from the case and OBS1 set to the
        // awaiting-payment text.
        exec(
            "INSERT INTO PCPEDC (NUMPED, NUMPEDRCA, CODCLI, DATA, VLATEND, POSICAO, OBS1, OBS2) VALUES "
            "(4001, 9001, 1, LOCALTIMESTAMP(0), 10, ?, 'Aguardando Pagamento', 'INTEGRACAO ANYMARKET')",
            {QString::fromUtf8(c.posicao)});
        // An empty hub status still places a PENDING order at the hub, but the fetch answers 503.
        noHub(order(9001, *c.hub ? c.hub : "PENDING"));
        if (!*c.hub) sim().armFault("GetOrdersID", vtq::sim::Fault::withStatus(503));
        pesquisas = 0;
        // An imported row (state 2) pointing at ERP order 4001. This action takes no search
        // callback.
        vtq::ui::atualizarPagamentoPedido(linha(9001, 2, 4001), nullptr);
        EXPECT_EQ(row("SELECT POSICAO || '|' || OBS1 AS R FROM PCPEDC WHERE NUMPED = 4001")["R"].toString(), c.depois);
        EXPECT_EQ(row("SELECT STATUS FROM VTQTBL_FEEDORDERS_ANYMARKET WHERE NUMPEDRCA = 9001")["STATUS"].toString(),
                  c.registro);
        ASSERT_EQ(falas().size(), antes + 1) << falas().join('|').toStdString();
        // A prefix match, because the 503 case's message continues with the error text.
        EXPECT_TRUE(falas().last().startsWith(QString::fromUtf8(c.fala))) << falas().last().toStdString();
        EXPECT_TRUE(janelas.contains("Atualizando dados do pedido 9001...")) << janelas.join('|').toStdString();
        EXPECT_EQ(pesquisas, 0);
        EXPECT_TRUE(semJanela());
    }
}

TEST_F(AcoesPedido, GravarClienteNoPedidoWeb) {
    importado(9101, false);
    importado(9102, false);
    // The CNPJ is stored with punctuation, but the web order must receive only its fourteen
    // digits.
    insert("PCCLIENT", {{"CODCLI", 77}, {"CLIENTE", "EMPRESA X"}, {"CGCENT", "12.345.678/0001-95"}});
    vtq::ui::atualizarClientePedido(linha(9101, 3, 0, 77), nullptr, pesquisar());
    // On the operator's session (what it writes: test_sync_order_operations).
    EXPECT_EQ(row("SELECT CODCLI || '|' || CGCCLI AS R FROM PCPEDCFV WHERE NUMPEDRCA = 9101")["R"].toString(),
              "77|12345678000195");
    // The other web order keeps its own client.
    EXPECT_NE(row("SELECT CODCLI FROM PCPEDCFV WHERE NUMPEDRCA = 9102")["CODCLI"].toInt(), 77);
    EXPECT_TRUE(janelas.contains("Atualizando dados do cliente...")) << janelas.join('|').toStdString();
    EXPECT_EQ(pesquisas, 1);
    EXPECT_TRUE(falas().isEmpty());
    EXPECT_TRUE(semJanela());
}

TEST_F(AcoesPedido, ListasDePedidosWeb) {
    struct Caso {
        const char* nome;
        // Both list loaders share this signature: grid callbacks plus a parent; true when rows
        // were loaded.
        bool (*carregar)(const vtq::ui::TGradeLista&, QWidget*);
        const char* consultando;
        const char* carregando;
        const char* formatando;
        // Order of the grid callbacks when rows exist: switch off, switch back on, then format.
        const char* passosComLinhas;
    };
    const Caso casos[] = {
        {"rejected", vtq::ui::carregarPedidosRejeitados, "Consultando pedidos rejeitados...",
         "Carregando dados na grid...", "Formatando a grid...", "desligar|ligar|formatar"},
        {"imported", vtq::ui::carregarPedidosImportados, "Consultando pedidos importados...",
         "Carregando dados no grid...", "Formatando o grid...", "desligar|ligar|formatar"},
    };
    // First round on empty tables. The second adds one rejected and one imported order, which stay
    // for the rest of the test.
    for (bool comLinhas : {false, true}) {
        if (comLinhas) {
            importado(9201, false);   // rejected
            importado(9202, true);    // imported
        }
        for (const Caso& k : casos) {
            SCOPED_TRACE(std::string(k.nome) + (comLinhas ? " with rows" : " empty"));
            mensagens.clear();
            janelas.clear();
            QStringList passos;
            // Each callback records its step, so the order in which the loader drives the grid can
            // be compared as one string.
            const vtq::ui::TGradeLista grade{[&] { passos << "desligar"; }, [&] { passos << "ligar"; },
                                             [&] { passos << "formatar"; }};
            EXPECT_EQ(k.carregar(grade, nullptr), comLinhas);
            if (comLinhas) {
                EXPECT_EQ(passos.join('|'), k.passosComLinhas);
                EXPECT_TRUE(falas().isEmpty());
                EXPECT_TRUE(janelas.contains(k.carregando) && janelas.contains(k.formatando))
                    << janelas.join('|').toStdString();
            } else {
                // An empty list only switches the grid off and reports that no record was found.
                EXPECT_EQ(passos.join('|'), "desligar");
                EXPECT_EQ(falas(), QStringList({"informar:Nenhum registro encontrado"}));
            }
            // Every run shows the querying text in the processing window, with or without rows.
            EXPECT_TRUE(janelas.contains(k.consultando)) << janelas.join('|').toStdString();
            EXPECT_TRUE(semJanela());
        }
    }
}

// A list the database refuses (ORA-01031) says that the search failed, and why, not that it is empty.
TEST_F(AcoesPedido, ListasDePedidosWebQueFalhamDizemPorque) {
    importado(9211, false);
    importado(9212, true);
    // SELECT on PCPEDCFV is revoked from both roles, so the query fails on whichever session runs
    // it.
    const char* const papeis[] = {"vtq_operador", "vtq"};   // the operator's session, the routine's
    for (const char* papel : papeis)
        vtq::test::exec(QStringLiteral("REVOKE SELECT ON PCPEDCFV FROM %1").arg(QString::fromLatin1(papel)));
    // The database error is followed, after '\r', by a sentence explaining the missing permission.
    const QString falha = QStringLiteral(
        "erro:Não foi possível consultar: ORA-01031: insufficient privileges\rO usuário não tem permissão para "
        "esta operação no banco de dados.");
    // Both loaders are run through the same refusal.
    for (auto* carregar : {vtq::ui::carregarPedidosRejeitados, vtq::ui::carregarPedidosImportados}) {
        mensagens.clear();
        QStringList passos;
        const vtq::ui::TGradeLista grade{[&] { passos << "desligar"; }, [&] { passos << "ligar"; },
                                         [&] { passos << "formatar"; }};
        EXPECT_FALSE(carregar(grade, nullptr));
        // A failed query only switches the grid off, as an empty list does, but reports an error
        // instead of "no records".
        EXPECT_EQ(passos.join('|'), "desligar");
        EXPECT_EQ(falas(), QStringList({falha}));
        EXPECT_TRUE(semJanela());
    }
    // The checks above are non-fatal, so these grants always run and restore the permissions for
    // the tests that follow.
    for (const char* papel : papeis)
        vtq::test::exec(QStringLiteral("GRANT SELECT ON PCPEDCFV TO %1").arg(QString::fromLatin1(papel)));
}

// The page's two list buttons: each list brought forward, read-only, its footer counting it.
TEST_F(AcoesPedido, PaginaPedidosCarregaAsListas) {
    importado(9301, false);   // rejected
    importado(9302, true);    // imported
    TPaginaPedidos pagina;
    pagina.resize(1135, 500);
    pagina.show();
    struct Caso {
        const char* nome;
        QPushButton* botao;
        vtq::ui::DataSetGridView* grade;
        QLabel* rodape;
        QWidget* subPagina;
        const char* tabela;   // counts its rows
    };
    // The SQL defines the two lists. Rejected: web orders of this integration not imported
    // (IMPORTADO other than 2) and with no ERP order. Imported: IMPORTADO = 2.
    const Caso casos[] = {
        {"rejected", pagina.btnPedidoRejeitado, pagina.grdPedidosRejeitados, pagina.lblTotalRejeitados,
         pagina.tbsPedidosRejeitados,
         "SELECT COUNT(*) FROM PCPEDCFV F WHERE F.ORIGEMPED = 'W' AND F.OBS2 = 'INTEGRACAO ANYMARKET' AND "
         "F.IMPORTADO <> 2 AND NOT EXISTS (SELECT 1 FROM PCPEDC C WHERE C.NUMPED = F.NUMPED)"},
        {"imported", pagina.btnPedidosImportados, pagina.grdPedidosImportados, pagina.lblTotalImportados,
         pagina.tbsPedidosImportados,
         "SELECT COUNT(*) FROM PCPEDCFV F WHERE F.ORIGEMPED = 'W' AND F.OBS2 = 'INTEGRACAO ANYMARKET' AND "
         "F.IMPORTADO = 2"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        mensagens.clear();
        // The button loads its list and brings that list's sub-page forward.
        c.botao->click();
        const int linhas = count(c.tabela);
        ASSERT_GT(linhas, 0);
        EXPECT_EQ(pagina.pgcProcessados->currentWidget(), c.subPagina);
        EXPECT_EQ(c.grade->model()->rowCount(), linhas);
        EXPECT_GT(c.grade->model()->columnCount(), 5);
        // The footer shows the same count as the SQL.
        EXPECT_EQ(c.rodape->text(), QStringLiteral("Registros: %1").arg(linhas));
        const QModelIndex celula = c.grade->model()->index(0, 0);
        // Read-only twice over: the cell has no editable flag, and setData refuses a change.
        EXPECT_FALSE(c.grade->model()->flags(celula) & Qt::ItemIsEditable);
        EXPECT_FALSE(c.grade->model()->setData(celula, QStringLiteral("x"), Qt::EditRole));
        EXPECT_TRUE(falas().isEmpty());
        EXPECT_TRUE(semJanela());
        const QString pasta = qEnvironmentVariable("VTQ_SCREENSHOT_DIR");
        if (!pasta.isEmpty()) {
            QDir().mkpath(pasta);
            pagina.grab().save(pasta + "/pagina_pedidos_" + c.nome + ".png");
        }
    }
}

}  // namespace
