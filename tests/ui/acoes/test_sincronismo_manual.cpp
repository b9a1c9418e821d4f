// The manual synchronisation buttons on the database and the simulator: a queue button sends its
// rows and informs the answer, an empty queue sends nothing, the order feed's answer tells what
// its pass did with each order, the delete-all buttons ask first and only for operators who may,
// failures close the processing window with the row's message or none, and a running button
// cannot be started again; the page's buttons run their rows.
#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <stdexcept>

#include "sync/support/CategoryTree.h"
#include "sync/support/OrderScenario.h"
#include "ui/DialogMessageService.h"
#include "ui/acoes/AcaoScenario.h"
#include "ui/acoes/uAcoesPedido.h"
#include "ui/acoes/uSincronismoManual.h"
#include "ui/principal/uPaginaSincronismoManual.h"

namespace {

using vtq::sim::Json;
using vtq::ui::TBotaoSincronismo;

// Looks a row up by its exact button text, leading space included (as in " Sincronizar Marcas"). A
// text that matches no row throws logic_error with that text, so a mistyped label fails the test
// at once instead of dereferencing null.
const TBotaoSincronismo& botao(const char* texto) {
    const TBotaoSincronismo* b = vtq::ui::botaoSincronismo(QString::fromUtf8(texto));
    if (!b) throw std::logic_error(texto);
    return *b;
}

// Runs pAcao with the message boxes on screen, answering Yes to a question: the icon and text of
// the last other box, grabbed to pArquivo in the screenshot folder; then pVolta takes the
// messages again.
std::pair<QMessageBox::Icon, QString> naTela(const std::function<void()>& pAcao, const char* pArquivo,
                                             vtq::erp::MessageService& pVolta) {
    // Real dialogs replace the recording service for the length of pAcao, so the messages become
    // modal QMessageBox windows that the timer below can find and answer.
    vtq::ui::DialogMessageService caixas;
    vtq::erp::setMessageService(&caixas);
    // Stays NoIcon with an empty text when pAcao shows no box other than questions.
    std::pair<QMessageBox::Icon, QString> vista{QMessageBox::NoIcon, QString()};
    QTimer espia;
    // The timer still fires while a box is open, because each modal box runs its own event loop;
    // that is how a box shown deep inside pAcao gets answered.
    QObject::connect(&espia, &QTimer::timeout, [&] {
        // activeModalWidget can be another modal widget, such as the processing window;
        // qobject_cast then gives null and this tick does nothing.
        auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!caixa || !caixa->isVisible()) return;
        // Questions get "Sim" clicked and are never recorded, so a bulk delete's confirmation goes
        // through and the box recorded is the answer that follows it.
        if (caixa->icon() == QMessageBox::Question) {
            for (QAbstractButton* b : caixa->buttons())
                if (b->text() == QStringLiteral("Sim")) b->click();
            return;
        }
        // Each non-question box overwrites the pair, so when pAcao shows several, the last one is
        // returned.
        vista = {caixa->icon(), caixa->text()};
        // The screenshot is taken only when VTQ_SCREENSHOT_DIR is set; otherwise the box is just
        // read and closed.
        const QString pasta = qEnvironmentVariable("VTQ_SCREENSHOT_DIR");
        if (!pasta.isEmpty()) {
            QDir().mkpath(pasta);
            caixa->grab().save(pasta + QLatin1Char('/') + QLatin1String(pArquivo));
        }
        // Accepting the box ends its event loop, so the code that showed it goes on and pAcao can
        // return.
        caixa->accept();
    });
    // Polls every 10 ms; the timer is stopped right after pAcao so it cannot answer boxes of later
    // steps.
    espia.start(10);
    pAcao();
    espia.stop();
    // Hands the messages back to pVolta, so later falas() and entries() read the recording service
    // again.
    vtq::erp::setMessageService(&pVolta);
    return vista;
}

// Category queue scenario with the button helpers: the rows run through executarSincronismo, and
// messages are recorded in mensagens unless naTela puts real boxes on screen.
class Sincronismo : public vtq::test::AcaoScenario<vtq::test::CategoryTree> {
protected:
    // tablesToClear is assigned before QueueScenario::SetUpTestSuite runs, so that call already
    // sees the category tree's tables.
    static void SetUpTestSuite() {
        tablesToClear = treeTables();
        QueueScenario::SetUpTestSuite();
    }
    // Passes the fixture's own mensagens as the service to restore, so tests of this fixture need
    // not name it.
    std::pair<QMessageBox::Icon, QString> naTela(const std::function<void()>& pAcao, const char* pArquivo) {
        return ::naTela(pAcao, pArquivo, mensagens);
    }
    // Every row made here has the same department, section, category, subcategory and JSONPOST
    // with partnerId "1". That is why two POST rows lead the hub to refuse one. A DELETE row names
    // the hub id in IDANYMARKET.
    static void filaCategoria(int codfila, const char* metodo = "POST", qint64 id = 0) {
        insert("VTQTBL_FILACATEGORIA_ANYMARKET", {{"CODFILA", codfila},
                                                  {"METODO", metodo},
                                                  {"NIVEL", 1},
                                                  {"IDANYMARKET", id},
                                                  {"CODEPTO", 1},
                                                  {"CODSEC", 10},
                                                  {"CODCATEGORIA", 100},
                                                  {"CODSUBCATEGORIA", 1000},
                                                  {"JSONPOST", R"({"name":"Padaria","partnerId":"1"})"},
                                                  {"DEPARTAMENTO", "Padaria"},
                                                  {"DTINCLUSAO", QDateTime(QDate(2026, 3, 29), QTime(2, 30))}});
    }
};

// The twelve rows must come in the page's order with these exact texts, including the leading
// space of " Sincronizar Marcas".
TEST(SincronismoBotoes, OsDozeBotoesNaOrdemDaPagina) {
    QStringList textos;
    for (const TBotaoSincronismo& b : vtq::ui::botoesSincronismo()) textos << QString::fromUtf8(b.texto);
    EXPECT_EQ(textos, QStringList({"Sincronizar Categorias", " Sincronizar Marcas", "Sincronizar Variações",
                                   "Sincronizar Preços", "Sincronizar Pedidos", "Sincronizar Pagamentos",
                                   "Excluir Categorias", "Excluir Marcas", "Sincronizar Produtos",
                                   "Sincronizar Estoques", "Sincronizar Status", "Sync Products"}));
    // Only the two bulk deletes are guarded.
    for (const TBotaoSincronismo& b : vtq::ui::botoesSincronismo()) {
        // A row whose text starts with "Excluir" must carry both a nonzero controle and a
        // question; every other row must carry neither.
        const bool exclusao = QString::fromUtf8(b.texto).startsWith(QLatin1String("Excluir"));
        EXPECT_EQ(b.controle != 0, exclusao) << b.texto;
        EXPECT_EQ(b.pergunta != nullptr, exclusao) << b.texto;
    }
}

// Two POST rows over an empty tree: both leave the queue, both get a log row and both reach the
// hub as calls.
TEST_F(Sincronismo, CategoriasEsvaziaAFilaEInformaAResposta) {
    seedTree(0);
    filaCategoria(1);
    filaCategoria(2);
    ASSERT_TRUE(vtq::ui::executarSincronismo(botao("Sincronizar Categorias"), nullptr));
    EXPECT_EQ(count("SELECT COUNT(*) FROM VTQTBL_FILACATEGORIA_ANYMARKET"), 0);
    // Refused rows are logged too: two log rows for one accepted and one refused.
    EXPECT_EQ(count("SELECT COUNT(*) FROM VTQTBL_LOGFILACATEGORIA_ANYMARKET"), 2);
    EXPECT_EQ(sim().journal("PostCategories").size(), 2u);
    // Both rows carry partnerId 1: the hub refuses the second, and the answer warns so.
    EXPECT_EQ(falas(), QStringList({"alertar:Fila de categorias: 1 registro enviado, 1 recusado.\rO motivo de cada "
                                    "recusa está no log da fila (\"Log Processamentos\")."}))
        << falas().join('|').toStdString();
    // janelas keeps each caption the processing window showed; semJanela checks that the window is
    // gone by the end.
    EXPECT_TRUE(janelas.contains("Sincronizando fila de categorias...")) << janelas.join('|').toStdString();
    EXPECT_TRUE(semJanela());
}

// One row accepted and one refused: the answer counts both, whatever the pass's own result says.
TEST_F(Sincronismo, RespostaContaEnviadosERecusados) {
    // The 422 fault refuses one of the two POSTs: exactly one log row reads 'Ok.', and the message
    // counts one sent and one refused.
    seedTree(0);
    filaCategoria(11);
    filaCategoria(12);
    sim().armFault("PostCategories", vtq::sim::Fault::withStatus(422));
    ASSERT_TRUE(vtq::ui::executarSincronismo(botao("Sincronizar Categorias"), nullptr));
    ASSERT_EQ(count("SELECT COUNT(*) FROM VTQTBL_LOGFILACATEGORIA_ANYMARKET WHERE CODFILA IN (11, 12) AND RETORNOAPI = 'Ok.'"),
              1);
    EXPECT_EQ(falas(), QStringList({"alertar:Fila de categorias: 1 registro enviado, 1 recusado.\rO motivo de cada "
                                    "recusa está no log da fila (\"Log Processamentos\")."}));
    EXPECT_TRUE(semJanela());
}

// A call that got no answer is neither sent nor refused: its outcome is unknown, and the answer
// counts it apart and warns.
TEST_F(Sincronismo, SemRespostaContaAParte) {
    // Middle part of the expected warning, placed between the counts line and the line that points
    // to the log.
    const QString semResposta = QStringLiteral(
        "\rSem resposta, não se sabe se o AnyMarket recebeu o registro: confira "
        "no AnyMarket antes de enviá-lo de novo.");
    struct Caso {
        const char* nome;
        bool recusarPost;   // the hub refuses the POST row
        QString fala;
    };
    // Expected counts per case: with the POST accepted, "1 registro enviado, 0 recusados"; with it
    // refused, "0 registros enviados, 1 recusado". The dropped DELETE makes "1 sem resposta" in
    // both.
    const Caso casos[] = {
        {"accepted and unanswered", false,
         "alertar:Fila de categorias: 1 registro enviado, 0 recusados, 1 sem resposta." + semResposta +
             "\rO motivo de cada falta de resposta está no log da fila (\"Log Processamentos\")."},
        {"refused and unanswered", true,
         "alertar:Fila de categorias: 0 registros enviados, 1 recusado, 1 sem resposta." + semResposta +
             "\rO motivo de cada recusa e de cada falta de resposta está no log da fila (\"Log Processamentos\")."},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        vtq::test::CategoryTree::SetUp();   // the tables and the hub, the operator kept
        seedTree(0);
        filaCategoria(21);                  // POST
        // The row is a DELETE of hub id 555, so the drop fault armed below for that id touches
        // only this row.
        filaCategoria(22, "DELETE", 555);   // its DELETE gets no answer
        if (k.recusarPost) sim().armFault("PostCategories", vtq::sim::Fault::withStatus(422));
        // The drop fault is armed for two calls on id 555, and the row still ends counted as
        // unanswered.
        sim().armFault("DelCategories", vtq::sim::Fault::drop().forId(555).times(2));
        // Clears the messages so falas() holds only this case's answer.
        mensagens.clear();
        ASSERT_TRUE(vtq::ui::executarSincronismo(botao("Sincronizar Categorias"), nullptr));
        EXPECT_EQ(falas(), QStringList({k.fala})) << falas().join('|').toStdString();
        // Both rows leave a log row, the unanswered one as well as the other.
        EXPECT_EQ(count("SELECT COUNT(*) FROM VTQTBL_LOGFILACATEGORIA_ANYMARKET WHERE CODFILA IN (21, 22)"), 2);
        EXPECT_TRUE(semJanela());
    }

    // On screen: the warning's box.
    vtq::test::CategoryTree::SetUp();
    seedTree(0);
    filaCategoria(23, "DELETE", 556);
    sim().armFault("DelCategories", vtq::sim::Fault::drop().forId(556).times(2));
    const auto [icone, texto] = naTela([] { vtq::ui::executarSincronismo(botao("Sincronizar Categorias"), nullptr); },
                                       "sincronismo_sem_resposta.png");
    EXPECT_EQ(icone, QMessageBox::Warning);
    EXPECT_TRUE(
        texto.startsWith(QStringLiteral("Fila de categorias: 0 registros enviados, 0 recusados, 1 sem resposta.")))
        << texto.toStdString();
}

// Every row accepted: told as information.
TEST_F(Sincronismo, TudoEnviadoInforma) {
    // A single accepted POST: one message, of kind Inform, with no warning or log pointer.
    seedTree(0);
    filaCategoria(31);
    ASSERT_TRUE(vtq::ui::executarSincronismo(botao("Sincronizar Categorias"), nullptr));
    ASSERT_EQ(mensagens.entries().size(), 1u);
    EXPECT_EQ(mensagens.entries()[0].kind, Kind::Inform);
    EXPECT_EQ(mensagens.entries()[0].text, QStringLiteral("Fila de categorias: 1 registro enviado, 0 recusados."));
}

// Each queue button run over an empty queue (and an empty feed) with a callback that reloads the
// web-order lists.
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
        // Journal size before the run; a button that asks nothing of the hub leaves it unchanged.
        const size_t chamadas = sim().journal().size();
        int listas = 0;
        // The third argument is the list reload. It must run only after the processing window
        // closed, and only for "Sincronizar Pedidos".
        ASSERT_TRUE(vtq::ui::executarSincronismo(botao(k.botao), nullptr, [&] {
            EXPECT_TRUE(semJanela()) << "after the window closed";
            ++listas;
            vtq::ui::carregarPedidosRejeitados({}, nullptr);   // empty here
        }));
        // An empty fala means the button shows no message at all, as "Sync Products" does here.
        EXPECT_EQ(falas(), *k.fala ? QStringList({k.fala}) : QStringList());
        EXPECT_EQ(listas, k.listas ? 1 : 0);
        // Skipped for "Sincronizar Pedidos", whose pass reads the feed from the hub even when it
        // is empty.
        if (k.semChamadas) {
            EXPECT_EQ(sim().journal().size(), chamadas);
        }
        EXPECT_TRUE(semJanela());
    }
}

// The hub holds one category and one brand. Supervisor and "não": asked, nothing sent. Atendente:
// not asked, a single warning naming the button, nothing sent. Supervisor and "sim": asked, one
// delete call, then an Inform with the count.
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
        const char* resposta;   // what the deletion tells
    };
    const Caso casos[] = {
        {"Excluir Categorias", true, false, true, nullptr, "categorias", nullptr},
        {"Excluir Marcas", true, false, true, nullptr, "marcas", nullptr},
        {"Excluir Categorias", false, true, false, nullptr, "categorias", nullptr},
        {"Excluir Marcas", false, true, false, nullptr, "marcas", nullptr},
        {"Excluir Categorias", true, true, true, "DelCategories", "categorias",
         "Categorias do AnyMarket: 1 excluída, 0 recusadas."},
        {"Excluir Marcas", true, true, true, "DelBrands", "marcas", "Marcas do AnyMarket: 1 excluída, 0 recusadas."},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(std::string(k.botao) + (k.supervisor ? " supervisor" : " atendente") + (k.sim ? " sim" : " não"));
        // The operator decides the control check: kSupervisor passes it, kAtendente does not.
        logar(k.supervisor ? vtq::test::kSupervisor : vtq::test::kAtendente);
        const size_t antes = sim().journal().size();
        mensagens.clear();
        // The recording service's reply to the question; it matters only when the question is
        // asked.
        mensagens.answer = k.sim;
        // executarSincronismo returns true only when the control passed and the question was
        // answered yes.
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
            // A refused control is the only message: a warning whose text contains the button's
            // text.
            ASSERT_EQ(e.size(), 1u);
            EXPECT_EQ(e[0].kind, Kind::Warn);
            EXPECT_TRUE(e[0].text.contains(QLatin1String(k.botao))) << e[0].text.toStdString();
        }
        // After a yes, the delete's own answer follows the question as a second entry.
        if (k.chamada) {
            EXPECT_EQ(sim().journal(k.chamada).size(), 1u);
            ASSERT_EQ(e.size(), 2u);
            EXPECT_EQ(e[1].kind, Kind::Inform);
            EXPECT_EQ(e[1].text, QString::fromUtf8(k.resposta)) << "the answer of the deletion is informed";
        } else {
            EXPECT_EQ(sim().journal().size(), antes) << "nothing sent";
        }
        EXPECT_TRUE(semJanela());
    }
}

// A bulk delete that left records on the hub warns, and says how many went and why the others
// did not.
TEST_F(Sincronismo, ExclusaoIncompletaAvisa) {
    // seed returns the stored state, with the ids the hub gave, so the fault can name Marca Y's
    // id.
    const Json guardado = sim().seed(Json::parse(R"({"brands": [{"name": "Marca X", "partnerId": "7"},
                                                                {"name": "Marca Y", "partnerId": "8"}]})"));
    const qint64 y = guardado["brands"][1]["id"].get<qint64>();
    // Only the delete of Marca Y is refused, with 422: Marca X goes and Marca Y stays, giving "1
    // excluída, 1 recusada".
    sim().armFault("DelBrands", vtq::sim::Fault::withStatus(422).forId(y));
    mensagens.answer = true;
    ASSERT_TRUE(vtq::ui::executarSincronismo(botao("Excluir Marcas"), nullptr));
    const auto e = mensagens.entries();
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[1].kind, Kind::Warn);
    // After the counts, a line separated by '\n' names the refused brand with its id and status.
    EXPECT_TRUE(e[1].text.startsWith(
        QStringLiteral("Marcas do AnyMarket: 1 excluída, 1 recusada.\nMarca Y (id %1): 422").arg(y)))
        << e[1].text.toStdString();
    EXPECT_EQ(sim().state()["brands"].size(), 1u);
    EXPECT_TRUE(semJanela());

    // On screen: every brand left went, told as information.
    const auto [icone, texto] =
        naTela([] { vtq::ui::executarSincronismo(botao("Excluir Marcas"), nullptr); }, "excluir_marcas.png");
    // The second run finds only Marca Y and deletes it, so the box is Information with "1
    // excluída, 0 recusadas" and the hub is left without brands.
    EXPECT_EQ(icone, QMessageBox::Information);
    EXPECT_EQ(texto, QStringLiteral("Marcas do AnyMarket: 1 excluída, 0 recusadas."));
    EXPECT_TRUE(sim().state()["brands"].empty());
}

// Rows as the table declares them, with a document that fails.
vtq::ui::TRespostaSincronismo falhar() {
    // Fails every run with a database-style error; the tests put this in place of a row's
    // executar.
    throw std::runtime_error("ORA-03113: end-of-file on communication channel");
}

// Three rows close the window in silence. The category queue and the order feed show an error
// heading, then '\r', then the exception's text. In no case does the list reload run.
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
        // A copy of the table's row: only its executar is replaced, so the table itself keeps its
        // rows.
        TBotaoSincronismo linha = botao(k.botao);
        linha.executar = falhar;
        bool listas = false;
        // The return value is not checked here; only the messages, the callback and the window
        // are.
        vtq::ui::executarSincronismo(linha, nullptr, [&] { listas = true; });
        EXPECT_EQ(falas(), *k.fala ? QStringList({k.fala}) : QStringList());
        EXPECT_FALSE(listas);
        EXPECT_TRUE(semJanela());
    }
}

// A row that, while it runs, is started again (as an event processed by its window could).
int gExecucoes = 0;
// Starts true, so a false after the test proves the nested call returned false.
bool gReentrou = true;
const TBotaoSincronismo* gLinha = nullptr;
vtq::ui::TRespostaSincronismo reentrar() {
    ++gExecucoes;
    // Checks that the row runs under a visible processing window; otherwise the run throws and the
    // test fails on its messages.
    if (!dmDados->FormProcessamento() || !dmDados->FormProcessamento()->isVisible())
        throw std::runtime_error("no processing window");
    // Only the first run starts the same row again, from inside itself, and keeps what that nested
    // call returned.
    if (gExecucoes == 1) gReentrou = vtq::ui::executarSincronismo(*gLinha, nullptr);
    // A row's answer with texto "feito" is told as information once the run ends.
    return {QStringLiteral("feito")};
}

TEST_F(Sincronismo, UmBotaoEmExecucaoNaoRodaDeNovo) {
    TBotaoSincronismo linha = botao("Sincronizar Categorias");
    linha.executar = reentrar;
    gLinha = &linha;
    // gExecucoes at 1 shows the nested call returned without running the row.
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
    // A fixed size so the optional screenshot below always has the same layout.
    pagina.resize(1135, 240);
    pagina.show();
    QPushButton* b = pagina.btnSincronizarCategorias;
    bool desabilitadoDurante = false;
    QTimer espia;
    // An interval of 0 fires on each pass of the event loop. While the processing window is up,
    // any tick that sees the button disabled sets the flag, and |= keeps it set.
    QObject::connect(&espia, &QTimer::timeout, [&] {
        if (!semJanela()) desabilitadoDurante |= !b->isEnabled();
    });
    espia.start(0);
    // The row runs inside click(); the timer can tick only while the run processes events.
    b->click();
    espia.stop();
    EXPECT_EQ(count("SELECT COUNT(*) FROM VTQTBL_FILACATEGORIA_ANYMARKET"), 0);
    EXPECT_EQ(sim().journal("PostCategories").size(), 1u);
    EXPECT_EQ(falas(), QStringList({"informar:Fila de categorias: 1 registro enviado, 0 recusados."}));
    EXPECT_TRUE(desabilitadoDurante);
    // The button is enabled again once the run ends.
    EXPECT_TRUE(b->isEnabled());
    EXPECT_TRUE(semJanela());

    // Grabs the page only when VTQ_SCREENSHOT_DIR is set, as naTela does for boxes.
    const QString pasta = qEnvironmentVariable("VTQ_SCREENSHOT_DIR");
    if (!pasta.isEmpty()) {
        QDir().mkpath(pasta);
        pagina.grab().save(pasta + "/pagina_sincronismo_manual.png");
    }
}

// The order feed's button over the ERP's import.
class SincronismoPedidos : public vtq::test::AcaoScenario<vtq::test::OrderScenario> {};

// Five orders in the feed: one the ERP accepts, one it refuses for a product it does not have,
// three the hub has cancelled, invoiced and concluded (recorded, not imported). The answer counts
// what the pass did with each, not the feed records it made, and warns of the refusal.
TEST_F(SincronismoPedidos, ContaOQueAPassagemFezComCadaPedido) {
    // Points the first item's SKU at partnerId "2001", a product the ERP refuses as not
    // registered.
    Json semCadastro = order(4102);
    semCadastro["items"][0]["sku"]["partnerId"] = "2001";
    Json faturado = order(4104, "INVOICED");
    // The invoiced order carries its invoice with access key and number, as the hub gives one.
    faturado["invoice"] = {{"accessKey", "35240512345678000190550010000001231000001234"}, {"number", "123"}};
    seedFeed(Json::array({order(4101), semCadastro, order(4103, "CANCELED"), faturado, order(4105, "CONCLUDED")}));

    // This fixture is not Sincronismo, so the three-argument naTela is called and handed mensagens
    // itself.
    const auto [icone, texto] = naTela([] { vtq::ui::executarSincronismo(botao("Sincronizar Pedidos"), nullptr); },
                                       "sincronismo_pedidos.png", mensagens);
    EXPECT_EQ(icone, QMessageBox::Warning);
    // Lines are joined with '\r'. Each kind gets its count, then one "   - " line per reason with
    // its order number. Recorded orders come in feed order: 4103, 4104, 4105.
    EXPECT_EQ(texto.toStdString(), QStringLiteral("Fila de pedidos: 5 pedidos no feed.\r"
                                                  "Importados no ERP: 1.\r"
                                                  "Rejeitados pelo ERP: 1.\r"
                                                  "   - Item 1: Produto 2001 nao cadastrado (pedido 4102).\r"
                                                  "Registrados sem importação: 3.\r"
                                                  "   - Cancelado no marketplace (pedido 4103).\r"
                                                  "   - Faturado no marketplace (pedido 4104).\r"
                                                  "   - Concluído no marketplace (pedido 4105).\r"
                                                  "Não importados: 0.")
                                       .toStdString());
    // Only 4101 reaches the ERP; the refused 4102 is not imported.
    EXPECT_EQ(imported(4101), 1);
    EXPECT_EQ(imported(4102), 0);
    // feedIds() is empty once the pass has run over all five orders.
    EXPECT_TRUE(feedIds().empty());
    EXPECT_TRUE(semJanela());
}

// A feed the hub refuses to give is no empty feed.
TEST_F(SincronismoPedidos, UmFeedQueNaoPodeSerLidoDizQueNaoFoiLido) {
    // A 500 on the feed read must give the "could not read" warning, not the empty-feed
    // information seen in FilaVaziaNaoChamaOHubESegueComODaLinha.
    sim().armFault("GetFeedOrders", vtq::sim::Fault::withStatus(500));
    const auto [icone, texto] = naTela([] { vtq::ui::executarSincronismo(botao("Sincronizar Pedidos"), nullptr); },
                                       "sincronismo_feed_ilegivel.png", mensagens);
    EXPECT_EQ(icone, QMessageBox::Warning);
    EXPECT_EQ(texto,
              QStringLiteral("Não foi possível ler o feed de pedidos da plataforma; o motivo está no log da rotina."));
    EXPECT_TRUE(semJanela());
}

// The answer as the pass's outcomes make it: the orders of one reason on one line, the first five
// numbers of a reason and the first ten reasons of a kind told; a warning only when the ERP
// refused an order or one was not imported.
TEST(SincronismoResumoPedidos, AgrupaPorMotivoEAvisaSoDoQueNaoEntrou) {
    using uQueueOrdersFeed::TDestinoPedido;
    // Builds pQuantos outcomes with consecutive order numbers from pPrimeiro, all with the same
    // destination and reason.
    const auto pedidos = [](TDestinoPedido pDestino, qint64 pPrimeiro, int pQuantos, const char* pMotivo) {
        uQueueOrdersFeed::TDesfechosFeed d;
        for (int i = 0; i < pQuantos; ++i) d.push_back({pPrimeiro + i, pDestino, QString::fromUtf8(pMotivo)});
        return d;
    };
    // Concatenates outcome lists in the order given, so one reason can appear again after another.
    const auto juntos = [](std::initializer_list<uQueueOrdersFeed::TDesfechosFeed> pPartes) {
        uQueueOrdersFeed::TDesfechosFeed d;
        for (const auto& p : pPartes) d.insert(d.end(), p.begin(), p.end());
        return d;
    };
    // Orders 100 to 110 carry "falha 0." to "falha 10.", and order 200 carries "falha 10". Orders
    // 100 to 109 fill the ten reasons told, and orders 110 and 200 make the "2 pedidos por outros
    // motivos" line.
    uQueueOrdersFeed::TDesfechosFeed onzeMotivos;
    for (int i = 0; i < 11; ++i)
        onzeMotivos.push_back({100 + i, TDestinoPedido::NaoImportado, QStringLiteral("falha %1.").arg(i)});
    onzeMotivos.push_back({200, TDestinoPedido::NaoImportado, QStringLiteral("falha 10")});
    // The three count lines shared by the cases where only "Não importados" is nonzero.
    const QString zeros =
        QStringLiteral("Importados no ERP: 0.\rRejeitados pelo ERP: 0.\rRegistrados sem importação: 0.");
    struct Caso {
        const char* nome;
        uQueueOrdersFeed::TDesfechosFeed pedidos;
        QString texto;
        bool aviso;
    };
    // Each reason is printed with its first letter capitalised and its trailing period dropped.
    // "sem conexão." with orders 11 to 17 gives "(pedidos 11, 12, 13, 14, 15 e mais 2)"; orders 1
    // and 4 under one reason give "(pedidos 1 e 4)".
    const Caso casos[] = {
        {"every order accepted", pedidos(TDestinoPedido::Importado, 1, 2, ""),
         "Fila de pedidos: 2 pedidos no feed.\rImportados no ERP: 2.\rRejeitados pelo ERP: 0.\r"
         "Registrados sem importação: 0.\rNão importados: 0.",
         false},
        {"only recorded: one line a reason, in the order they came",
         juntos({pedidos(TDestinoPedido::Registrado, 1, 1, "já recebido antes"),
                 pedidos(TDestinoPedido::Registrado, 2, 2, "cancelado no marketplace"),
                 pedidos(TDestinoPedido::Registrado, 4, 1, "já recebido antes")}),
         "Fila de pedidos: 4 pedidos no feed.\rImportados no ERP: 0.\rRejeitados pelo ERP: 0.\r"
         "Registrados sem importação: 4.\r   - Já recebido antes (pedidos 1 e 4).\r"
         "   - Cancelado no marketplace (pedidos 2 e 3).\rNão importados: 0.",
         false},
        {"one not imported", pedidos(TDestinoPedido::NaoImportado, 9, 1, "não encontrado no marketplace (404)"),
         "Fila de pedidos: 1 pedido no feed.\r" + zeros +
             "\rNão importados: 1.\r   - Não encontrado no marketplace (404) (pedido 9).",
         true},
        {"seven of one reason: five numbers told",
         pedidos(TDestinoPedido::NaoImportado, 11, 7, "não obtido do marketplace: sem conexão."),
         "Fila de pedidos: 7 pedidos no feed.\r" + zeros +
             "\rNão importados: 7.\r   - Não obtido do marketplace: sem conexão (pedidos 11, 12, 13, 14, 15 e "
             "mais 2).",
         true},
        {"eleven reasons: ten told", onzeMotivos,
         [] {
             // Builds the expected text for onzeMotivos: the counts, then lines "Falha 0" to
             // "Falha 9" with orders 100 to 109, then the remainder line.
             QString t = QStringLiteral(
                 "Fila de pedidos: 12 pedidos no feed.\rImportados no ERP: 0.\r"
                 "Rejeitados pelo ERP: 0.\rRegistrados sem importação: 0.\rNão importados: 12.");
             for (int i = 0; i < 10; ++i) t += QStringLiteral("\r   - Falha %1 (pedido %2).").arg(i).arg(100 + i);
             return t + QStringLiteral("\r   - 2 pedidos por outros motivos (veja o log da rotina).");
         }(),
         true},
        {"one refused by the ERP", pedidos(TDestinoPedido::Rejeitado, 5, 1, "Item 1: Produto 2001 nao cadastrado"),
         "Fila de pedidos: 1 pedido no feed.\rImportados no ERP: 0.\rRejeitados pelo ERP: 1.\r"
         "   - Item 1: Produto 2001 nao cadastrado (pedido 5).\rRegistrados sem importação: 0.\rNão importados: 0.",
         true},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        // resumoPedidos works only on the outcome list, so this test needs no database or hub.
        // aviso is expected true exactly when some order was refused by the ERP or not imported.
        const vtq::ui::TRespostaSincronismo r = vtq::ui::resumoPedidos(k.pedidos);
        EXPECT_EQ(r.texto.toStdString(), k.texto.toStdString());
        EXPECT_EQ(r.aviso, k.aviso);
    }
}

}  // namespace
