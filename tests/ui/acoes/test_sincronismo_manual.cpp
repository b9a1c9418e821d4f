// The manual synchronisation buttons on the database and the simulator: a queue button sends its
// rows and informs the answer, an empty queue sends nothing, the delete-all buttons ask first and
// only for operators who may, failures close the processing window with the row's message or
// none, and a running button cannot be started again; the page's buttons run their rows.
#include <QDateTime>
#include <QDir>
#include <QPushButton>
#include <stdexcept>

#include "sync/support/CategoryTree.h"
#include "ui/acoes/AcaoScenario.h"
#include "ui/acoes/uAcoesPedido.h"
#include "ui/acoes/uSincronismoManual.h"
#include "ui/principal/uPaginaSincronismoManual.h"


namespace {

using vtq::sim::Json;
using vtq::ui::TBotaoSincronismo;

class Sincronismo : public vtq::test::AcaoScenario<vtq::test::CategoryTree> {
protected:
    static void SetUpTestSuite() {
        tablesToClear = treeTables();
        QueueScenario::SetUpTestSuite();
    }
    static const TBotaoSincronismo& botao(const char* texto) {
        const TBotaoSincronismo* b = vtq::ui::botaoSincronismo(QString::fromUtf8(texto));
        if (!b) throw std::logic_error(texto);
        return *b;
    }
    static void filaCategoria(int codfila) {
        insert("VTQTBL_FILACATEGORIA_ANYMARKET",
               {{"CODFILA", codfila}, {"METODO", "POST"}, {"NIVEL", 1}, {"IDANYMARKET", 0}, {"CODEPTO", 1},
                {"CODSEC", 10}, {"CODCATEGORIA", 100}, {"CODSUBCATEGORIA", 1000},
                {"JSONPOST", R"({"name":"Padaria","partnerId":"1"})"}, {"DEPARTAMENTO", "Padaria"},
                {"DTINCLUSAO", QDateTime(QDate(2026, 3, 29), QTime(2, 30))}});
    }
};

TEST(SincronismoBotoes, OsDozeBotoesNaOrdemDaPagina) {
    QStringList textos;
    for (const TBotaoSincronismo& b : vtq::ui::botoesSincronismo()) textos << QString::fromUtf8(b.texto);
    EXPECT_EQ(textos, QStringList({"Sincronizar Categorias", " Sincronizar Marcas", "Sincronizar Variações",
                                   "Sincronizar Preços", "Sincronizar Pedidos", "Sincronizar Pagamentos",
                                   "Excluir Categorias", "Excluir Marcas", "Sincronizar Produtos",
                                   "Sincronizar Estoques", "Sincronizar Status", "Sync Products"}));
    // Only the two bulk deletes are guarded.
    for (const TBotaoSincronismo& b : vtq::ui::botoesSincronismo()) {
        const bool exclusao = QString::fromUtf8(b.texto).startsWith(QLatin1String("Excluir"));
        EXPECT_EQ(b.controle != 0, exclusao) << b.texto;
        EXPECT_EQ(b.pergunta != nullptr, exclusao) << b.texto;
    }
}

TEST_F(Sincronismo, CategoriasEsvaziaAFilaEInformaAResposta) {
    seedTree(0);
    filaCategoria(1);
    filaCategoria(2);
    ASSERT_TRUE(vtq::ui::executarSincronismo(botao("Sincronizar Categorias"), nullptr));
    EXPECT_EQ(count("SELECT COUNT(*) FROM VTQTBL_FILACATEGORIA_ANYMARKET"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM VTQTBL_LOGFILACATEGORIA_ANYMARKET"), 2);
    EXPECT_EQ(sim().journal("PostCategories").size(), 2u);
    // Both rows carry partnerId 1: the hub refuses the second, and the answer says so.
    EXPECT_EQ(falas(), QStringList({"informar:Fila de categorias: 1 registro enviado, 1 recusado.\rO motivo de cada "
                                    "recusa está no log da fila (\"Log Processamentos\")."}))
        << falas().join('|').toStdString();
    EXPECT_TRUE(janelas.contains("Sincronizando fila de categorias...")) << janelas.join('|').toStdString();
    EXPECT_TRUE(semJanela());
}

// One row accepted and one refused: the answer counts both, whatever the pass's own result says.
TEST_F(Sincronismo, RespostaContaEnviadosERecusados) {
    seedTree(0);
    filaCategoria(11);
    filaCategoria(12);
    sim().armFault("PostCategories", vtq::sim::Fault::withStatus(422));
    ASSERT_TRUE(vtq::ui::executarSincronismo(botao("Sincronizar Categorias"), nullptr));
    ASSERT_EQ(count("SELECT COUNT(*) FROM VTQTBL_LOGFILACATEGORIA_ANYMARKET WHERE CODFILA IN (11, 12) AND RETORNOAPI = 'Ok.'"),
              1);
    EXPECT_EQ(falas(), QStringList({"informar:Fila de categorias: 1 registro enviado, 1 recusado.\rO motivo de cada "
                                    "recusa está no log da fila (\"Log Processamentos\")."}));
    EXPECT_TRUE(semJanela());
}

TEST_F(Sincronismo, FilaVaziaNaoChamaOHubESegueComODaLinha) {
    struct Caso {
        const char* botao;
        const char* fala;   // "" none
        bool listas;        // the web-order lists reloaded
        bool semChamadas;   // nothing asked of the hub (the order feed is read from it)
    };
    const Caso casos[] = {
        {"Sincronizar Categorias", "informar:Fila de categorias vazia: nada foi enviado.", false, true},
        {" Sincronizar Marcas", "informar:Fila de marcas vazia: nada foi enviado.", false, true},
        {"Sincronizar Status", "informar:Fila de status de pedidos vazia: nada foi enviado.", false, true},
        {"Sincronizar Pagamentos", "informar:Nenhum pedido aguardando a confirmação de pagamento.", false, true},
        // The lists reloaded are on a page the operator does not see: only the pass speaks.
        {"Sincronizar Pedidos", "informar:Nenhum pedido novo no feed da plataforma.", true, false},
        {"Sync Products", "", false, true},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.botao);
        mensagens.clear();
        const size_t chamadas = sim().journal().size();
        int listas = 0;
        ASSERT_TRUE(vtq::ui::executarSincronismo(botao(k.botao), nullptr, [&] {
            EXPECT_TRUE(semJanela()) << "after the window closed";
            ++listas;
            vtq::ui::carregarPedidosRejeitados({}, nullptr);   // empty here
        }));
        EXPECT_EQ(falas(), *k.fala ? QStringList({k.fala}) : QStringList());
        EXPECT_EQ(listas, k.listas ? 1 : 0);
        if (k.semChamadas) {
            EXPECT_EQ(sim().journal().size(), chamadas);
        }
        EXPECT_TRUE(semJanela());
    }
}

TEST_F(Sincronismo, ExclusoesPerguntamEExigemOControle) {
    sim().seed(Json::parse(R"({"categories": [{"name": "Padaria", "partnerId": "1"}],
                               "brands": [{"name": "Marca X", "partnerId": "7"}]})"));
    struct Caso {
        const char* botao;
        bool supervisor;
        bool sim;               // the operator's answer
        bool perguntou;
        const char* chamada;    // the delete call expected; nullptr: nothing sent
        const char* objeto;     // named in the question
    };
    const Caso casos[] = {
        {"Excluir Categorias", true, false, true, nullptr, "categorias"},
        {"Excluir Marcas", true, false, true, nullptr, "marcas"},
        {"Excluir Categorias", false, true, false, nullptr, "categorias"},
        {"Excluir Marcas", false, true, false, nullptr, "marcas"},
        {"Excluir Categorias", true, true, true, "DelCategories", "categorias"},
        {"Excluir Marcas", true, true, true, "DelBrands", "marcas"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(std::string(k.botao) + (k.supervisor ? " supervisor" : " atendente") + (k.sim ? " sim" : " não"));
        logar(k.supervisor ? vtq::test::kSupervisor : vtq::test::kAtendente);
        const size_t antes = sim().journal().size();
        mensagens.clear();
        mensagens.answer = k.sim;
        EXPECT_EQ(vtq::ui::executarSincronismo(botao(k.botao), nullptr), k.supervisor && k.sim);
        const auto e = mensagens.entries();
        ASSERT_FALSE(e.empty());
        if (k.perguntou) {
            EXPECT_EQ(e[0].kind, Kind::Question);
            EXPECT_EQ(e[0].text,
                      QStringLiteral("Todas as %1 cadastradas serão excluídas do AnyMarket.\rEsse processo é "
                                     "irreversível!\rDeseja realmente prosseguir?")
                          .arg(QLatin1String(k.objeto)));
        } else {
            ASSERT_EQ(e.size(), 1u);
            EXPECT_EQ(e[0].kind, Kind::Warn);
            EXPECT_TRUE(e[0].text.contains(QLatin1String(k.botao))) << e[0].text.toStdString();
        }
        if (k.chamada) {
            EXPECT_EQ(sim().journal(k.chamada).size(), 1u);
            ASSERT_EQ(e.size(), 2u);
            EXPECT_EQ(e[1].kind, Kind::Inform);
            EXPECT_EQ(e[1].text, QStringLiteral("Ok.")) << "the answer of the deletion is informed";
        } else {
            EXPECT_EQ(sim().journal().size(), antes) << "nothing sent";
        }
        EXPECT_TRUE(semJanela());
    }
}

// Rows as the table declares them, with a document that fails.
QString falhar() { throw std::runtime_error("ORA-03113: end-of-file on communication channel"); }

TEST_F(Sincronismo, FalhaFechaAJanelaComOTextoDaLinhaOuSemMensagem) {
    struct Caso {
        const char* botao;
        const char* fala;   // "" none
    };
    const Caso casos[] = {
        {"Sincronizar Status", ""},
        {"Sincronizar Pagamentos", ""},
        {"Sync Products", ""},
        {"Sincronizar Categorias", "erro:Erro ao processar fila de categorias!\rORA-03113: end-of-file on communication channel"},
        {"Sincronizar Pedidos", "erro:Erro ao processar fila de pedidos!\rORA-03113: end-of-file on communication channel"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.botao);
        mensagens.clear();
        TBotaoSincronismo linha = botao(k.botao);
        linha.executar = falhar;
        bool listas = false;
        vtq::ui::executarSincronismo(linha, nullptr, [&] { listas = true; });
        EXPECT_EQ(falas(), *k.fala ? QStringList({k.fala}) : QStringList());
        EXPECT_FALSE(listas);
        EXPECT_TRUE(semJanela());
    }
}

// A row that, while it runs, is started again (as an event processed by its window could).
int gExecucoes = 0;
bool gReentrou = true;
const TBotaoSincronismo* gLinha = nullptr;
QString reentrar() {
    ++gExecucoes;
    if (!dmDados->FormProcessamento() || !dmDados->FormProcessamento()->isVisible())
        throw std::runtime_error("no processing window");
    if (gExecucoes == 1) gReentrou = vtq::ui::executarSincronismo(*gLinha, nullptr);
    return QStringLiteral("feito");
}

TEST_F(Sincronismo, UmBotaoEmExecucaoNaoRodaDeNovo) {
    TBotaoSincronismo linha = botao("Sincronizar Categorias");
    linha.executar = reentrar;
    gLinha = &linha;
    ASSERT_TRUE(vtq::ui::executarSincronismo(linha, nullptr));
    EXPECT_EQ(gExecucoes, 1);
    EXPECT_FALSE(gReentrou);
    EXPECT_EQ(falas(), QStringList({"informar:feito"})) << "the window was published while it ran";
    // Once it ended it runs again.
    ASSERT_TRUE(vtq::ui::executarSincronismo(linha, nullptr));
    EXPECT_EQ(gExecucoes, 2);
    EXPECT_TRUE(semJanela());
}

// The page's button runs its row once, disabled while it runs.
TEST_F(Sincronismo, BotaoDaPaginaRodaALinha) {
    seedTree(0);
    filaCategoria(3);
    TPaginaSincronismoManual pagina;
    pagina.resize(1135, 240);
    pagina.show();
    QPushButton* b = pagina.btnSincronizarCategorias;
    bool desabilitadoDurante = false;
    QTimer espia;
    QObject::connect(&espia, &QTimer::timeout, [&] {
        if (!semJanela()) desabilitadoDurante |= !b->isEnabled();
    });
    espia.start(0);
    b->click();
    espia.stop();
    EXPECT_EQ(count("SELECT COUNT(*) FROM VTQTBL_FILACATEGORIA_ANYMARKET"), 0);
    EXPECT_EQ(sim().journal("PostCategories").size(), 1u);
    EXPECT_EQ(falas(), QStringList({"informar:Fila de categorias: 1 registro enviado, 0 recusados."}));
    EXPECT_TRUE(desabilitadoDurante);
    EXPECT_TRUE(b->isEnabled());
    EXPECT_TRUE(semJanela());

    const QString pasta = qEnvironmentVariable("VTQ_SCREENSHOT_DIR");
    if (!pasta.isEmpty()) {
        QDir().mkpath(pasta);
        pagina.grab().save(pasta + "/pagina_sincronismo_manual.png");
    }
}

}  // namespace
