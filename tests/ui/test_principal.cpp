// The operator console's main window on the stand-in, logged on as the demo supervisor: the keys
// the window takes first, the close question, the default codes of the active configuration row,
// the user line and the pages after start-up, page focus, the grid conventions and resizing.
// Saves a picture of each visible page for the build's artefacts. The packaging page's search,
// barcode lookup, grid edits and replication on rows of its own.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <gtest/gtest.h>
#include <map>
#include <memory>

#include "core/udmRotina.h"
#include "platform/erp/MessageService.h"
#include "platform/erp/udmLogin.h"
#include "platform/vcl/WallClock.h"
#include "support/RoutineModules.h"
#include "support/TestDatabase.h"
#include "ui/UControleObj.h"
#include "ui/kit/DataSetGrid.h"
#include "ui/kit/TNavegadorGrade.h"
#include "ui/kit/uWallpaperIntegrador.h"
#include "ui/principal/uPaginaConfiguracao.h"
#include "ui/principal/uPaginaEmbalagem.h"
#include "ui/principal/uPaginaLogProcessamentos.h"
#include "ui/principal/uPaginaPedidos.h"
#include "ui/principal/uPaginaSincronismoManual.h"
#include "ui/support/ModulosTela.h"
#include "ui/udmDados.h"
#include "ui/udmInterfaces.h"
#include "ui/ufrmPrincipal.h"

namespace {

using P = TfrmPrincipal;
using vtq::erp::RecordingMessageService;

using vtq::test::kSupervisor;
// The exact text of the close question; perguntas() counts only Question entries with this text,
// so other questions, such as the replicate question F11 asks, never add to it.
const QString kPergunta = QStringLiteral("Deseja realmente sair?");

// Finds a descendant of pJanela by object name. A missing one records a non-fatal failure naming
// it, and the null pointer is still returned, so a caller that dereferences the result must check
// it first, as DefaultCodesWithTheirDescriptions does with ASSERT_NE.
template <class T>
T* filho(QObject& pJanela, const char* pNome) {
    T* w = pJanela.findChild<T*>(QString::fromLatin1(pNome));
    EXPECT_NE(w, nullptr) << pNome;
    return w;
}

// Each test gets fresh screen modules and, through abrir(), a fresh window. The window's static
// hooks for ending other copies and for ending the application are pointed at counters, so closing
// paths can be checked without any process ending.
class Principal : public ::testing::Test {
protected:
    void SetUp() override {
        // Installed before the modules connect, so any message raised while connecting or opening
        // is already recorded.
        vtq::erp::setMessageService(&mensagens);
        tela = std::make_unique<vtq::test::ModulosTela>();
        // A failed connection stops the test here, showing the modules' own error text.
        ASSERT_TRUE(tela->conectado()) << tela->erro.toStdString();
        login = tela->login;
        dados = tela->dados;
        // Kept so TearDown can put the program's hook back, and so YesEndsTheProgramsEventLoop can
        // run with the real one.
        encerrarAplicacaoDoPrograma = P::encerrarAplicacao;
        P::encerrarCopias = [this] { ++copiasEncerradas; };   // a test never ends other processes
        // With this hook a Yes to the close question only raises the counter; the tests read the
        // counter to see that the program would have ended.
        P::encerrarAplicacao = [this] { ++aplicacaoEncerrada; };
    }
    void TearDown() override {
        // The window goes first, while the modules and the message service it uses still exist;
        // the service is cleared only after both are gone.
        janela.reset();
        tela.reset();
        vtq::erp::setMessageService(nullptr);
        P::encerrarAplicacao = encerrarAplicacaoDoPrograma;
    }

    // Created, shown and active, both parts of the start-up done.
    P& abrir() {
        // The text given here is the company line that the wallpaper shows as its subtitle, which
        // StartUp checks.
        janela = std::make_unique<P>(QStringLiteral("Comercial Teste Ltda"));
        janela->show();
        janela->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(janela.get()));
        // Polls for the second part of start-up for up to 200 rounds of 5 ms, about one second,
        // and stops early once iniciada() is true; the expectation below records a start-up that
        // never finished.
        for (int i = 0; i < 200 && !janela->iniciada(); ++i) QTest::qWait(5);
        EXPECT_TRUE(janela->iniciada());
        return *janela;
    }

public:
    // The key goes where the operator's keys go: the focused control.
    void tecla(Qt::Key pTecla, Qt::KeyboardModifiers pMods) {
        // With no focused widget the key goes to the window itself, so it is still delivered.
        QWidget* alvo = QApplication::focusWidget();
        QTest::keyClick(alvo ? alvo : janela.get(), pTecla, pMods);
    }

protected:
    // Counts only the close question, by kind and text, among everything recorded since the last
    // clear.
    int perguntas() const {
        int n = 0;
        for (const auto& e : mensagens.entries())
            if (e.kind == vtq::erp::MessageService::Kind::Question && e.text == kPergunta) ++n;
        return n;
    }

    // Records every message and question the window raises; its answer field decides what each
    // question returns.
    RecordingMessageService mensagens;
    std::unique_ptr<vtq::test::ModulosTela> tela;
    TdmLogin* login = nullptr;
    TdmDados* dados = nullptr;
    // Owned here so a test can destroy the window at a chosen moment, such as before a dataset
    // that its grid still shows.
    std::unique_ptr<P> janela;
    // Set by the replaced hooks; tests that open several windows in one run reset them for each.
    int copiasEncerradas = 0;
    int aplicacaoEncerrada = 0;
    std::function<void()> encerrarAplicacaoDoPrograma;
};

// Ctrl, Shift and Alt together, the modifiers of the page toggles.
const Qt::KeyboardModifiers kCSA = Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier;

// Each case opens a new window, records the clicks of the observed buttons, prepares the page,
// sub-page and focus, and presses its keys, checking the active page after each one. It then
// compares the clicks, page visibility, focus change and counters, and checks whether the window
// stayed open.
TEST_F(Principal, KeyTable) {
    struct Tecla {
        Qt::Key tecla;
        Qt::KeyboardModifiers mods;
        int paginaDepois;   // the active page after the key
    };
    // The fields after the key list follow this order in the table, so {..., {"btnFechar"}, false,
    // true, false, 0, 1} means Administração hidden, Sincronismo shown, focus unchanged, no copy
    // ended and one question.
    struct Caso {
        const char* nome;
        std::function<void(P&)> preparar;   // page, sub-page and focus before the keys
        std::vector<Tecla> teclas;
        std::vector<const char*> clicados;  // buttons pressed, in order
        // The defaults describe the window after start-up with nothing closed: Administração
        // hidden and Sincronismo Manual shown.
        bool adminVisivel = false;
        bool sincronismoVisivel = true;
        bool focoMudou = false;
        int copias = 0;
        int perguntas = 0;
        bool aberta = true;
    };
    // Brings the log page forward with sub-page pSub (0 for Pedidos, 1 for Catálogo, as the case
    // names use them), sets the enabled state of both Catálogo buttons and focuses the first
    // filter. pHabilitar false is the case where F3 and F6 must press nothing.
    auto noLog = [](int pSub, bool pHabilitar = true) {
        return [pSub, pHabilitar](P& j) {
            j.pgcPrincipal()->setCurrentIndex(P::pgLogProcessamentos);
            j.paginaLog()->pgcLogProcessamentos->setCurrentIndex(pSub);
            j.paginaLog()->btnPesquisarLogCat->setEnabled(pHabilitar);
            j.paginaLog()->btnLimparLogCat->setEnabled(pHabilitar);
            j.paginaLog()->primeiroFiltro()->setFocus();
        };
    };
    // Takes a plain function pointer, which is why the focus getters below are captureless
    // lambdas: they convert to it.
    auto naPagina = [](int pPagina, QWidget* (*pFoco)(P&)) {
        return [pPagina, pFoco](P& j) {
            j.pgcPrincipal()->setCurrentIndex(pPagina);
            pFoco(j)->setFocus();
        };
    };
    auto focoEmbalagem = [](P& j) -> QWidget* { return j.paginaEmbalagem()->edtCodAuxiliar; };
    auto focoConfiguracao = [](P& j) -> QWidget* { return j.paginaConfiguracao()->psqRCAPadrao->edtCodigo(); };
    // Short names so the table rows fit; each is a page index of the main tab widget.
    const int log = P::pgLogProcessamentos, sinc = P::pgSincronismoManual, cfg = P::pgConfiguracao;

    // Both Sincronismo rows start on Configuração and expect the first key to land on the log page
    // and the second on Sincronismo, whichever key comes first, so Ctrl+F2 and Ctrl+Shift+Alt+S
    // act on the same toggle.
    const Caso casos[] = {
        {"Ctrl+Shift+Alt+A shows then hides Administração", noLog(0),
         {{Qt::Key_A, kCSA, P::pgAdmin}, {Qt::Key_A, kCSA, log}}, {}},
        {"Ctrl+F2 hides Sincronismo Manual, Ctrl+Shift+Alt+S shows it", naPagina(cfg, focoConfiguracao),
         {{Qt::Key_F2, Qt::ControlModifier, log}, {Qt::Key_S, kCSA, sinc}}, {}},
        {"Ctrl+Shift+Alt+S then Ctrl+F2", naPagina(cfg, focoConfiguracao),
         {{Qt::Key_S, kCSA, log}, {Qt::Key_F2, Qt::ControlModifier, sinc}}, {}},
        {"Ctrl+A and Ctrl+Shift+A are no toggles", noLog(0),
         {{Qt::Key_A, Qt::ControlModifier, log}, {Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier, log}}, {}},
        // A search that finds nothing puts the focus on its start date.
        {"F3 on Pedidos", noLog(0), {{Qt::Key_F3, Qt::NoModifier, log}}, {"btnPesquisarLogPed"}, false, true, true},
        {"F6 on Pedidos", noLog(0), {{Qt::Key_F6, Qt::NoModifier, log}}, {"btnLimparLogPed"}},
        {"F3 and F6 on Catálogo, buttons enabled", noLog(1),
         {{Qt::Key_F3, Qt::NoModifier, log}, {Qt::Key_F6, Qt::NoModifier, log}}, {"btnPesquisarLogCat", "btnLimparLogCat"},
         false, true, true},
        {"F3 and F6 on Catálogo, buttons disabled", noLog(1, false),
         {{Qt::Key_F3, Qt::NoModifier, log}, {Qt::Key_F6, Qt::NoModifier, log}}, {}},
        {"Ctrl+Shift+Alt with another key falls through to F3", noLog(0), {{Qt::Key_F3, kCSA, log}}, {"btnPesquisarLogPed"},
         false, true, true},
        {"Shift+F6 on Pedidos", noLog(0), {{Qt::Key_F6, Qt::ShiftModifier, log}}, {"btnLimparLogPed"}},
        {"Ctrl+F3 does nothing", noLog(0), {{Qt::Key_F3, Qt::ControlModifier, log}}, {}},
        {"F3 and F6 on the packaging page", naPagina(P::pgEmbalagem, focoEmbalagem),
         {{Qt::Key_F3, Qt::NoModifier, P::pgEmbalagem}, {Qt::Key_F6, Qt::NoModifier, P::pgEmbalagem}},
         {"btnEmbPesquisar", "btnEmbLimpar"}, false, true, true},
        {"F3 and F6 on Configuração do nothing", naPagina(cfg, focoConfiguracao),
         {{Qt::Key_F3, Qt::NoModifier, cfg}, {Qt::Key_F6, Qt::NoModifier, cfg}}, {}},
        {"F8 presses F8 - Exportar Excel", noLog(0), {{Qt::Key_F8, Qt::NoModifier, log}}, {"btnExportarExcel"}},
        {"Ctrl+E presses F8 - Exportar Excel", noLog(0), {{Qt::Key_E, Qt::ControlModifier, log}}, {"btnExportarExcel"}},
        {"Enter moves the focus", noLog(0), {{Qt::Key_Return, Qt::NoModifier, log}}, {}, false, true, true},
        {"Shift+Enter moves the focus", noLog(0), {{Qt::Key_Return, Qt::ShiftModifier, log}}, {}, false, true, true},
        {"keypad Enter moves the focus", noLog(0), {{Qt::Key_Enter, Qt::KeypadModifier, log}}, {}, false, true, true},
        {"Ctrl+Enter does nothing", noLog(0), {{Qt::Key_Return, Qt::ControlModifier, log}}, {}},
        {"F4 asks", noLog(0), {{Qt::Key_F4, Qt::NoModifier, log}}, {"btnFechar"}, false, true, false, 0, 1},
        {"Ctrl+F4 ends every copy, this one unasked", noLog(0), {{Qt::Key_F4, Qt::ControlModifier, log}}, {}, false, true,
         false, 1, 0, false},
    };
    // Every button whose clicked signal is recorded. Each case's clicados must list these names in
    // the order they fired, and a name the window lacks fails through filho.
    const char* const observados[] = {"btnPesquisarLogPed", "btnLimparLogPed", "btnPesquisarLogCat",
                                      "btnLimparLogCat",    "btnEmbPesquisar", "btnEmbLimpar", "btnFechar",
                                      "btnExportarExcel"};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Fixture state is shared by all cases of this test, so the messages, counters and answer
        // are reset for each. Answer false makes the question F4 asks keep the window open.
        mensagens.clear();
        mensagens.answer = false;
        copiasEncerradas = 0;
        aplicacaoEncerrada = 0;
        P& j = abrir();
        std::vector<std::string> clicados;
        for (const char* nome : observados) {
            auto* b = filho<QPushButton>(j, nome);
            // The lambda holds a reference to this iteration's list. The connections end with the
            // buttons when the window is destroyed at the end of the iteration, before the list
            // itself goes.
            QObject::connect(b, &QPushButton::clicked, [&clicados, nome] { clicados.push_back(nome); });
        }
        c.preparar(j);
        // The focused widget after preparing, compared with the one after the keys to decide
        // focoMudou.
        QWidget* focoAntes = QApplication::focusWidget();
        ASSERT_NE(focoAntes, nullptr);
        bool paginaMudou = false;   // a page change moves the focus by itself
        for (const Tecla& t : c.teclas) {
            // Compares the page before the key with the page expected after it. For instance,
            // Ctrl+Shift+Alt+A from the log page expects Administração, so the flag is set and the
            // focus comparison is skipped.
            paginaMudou |= j.pgcPrincipal()->currentIndex() != t.paginaDepois;
            tecla(t.tecla, t.mods);
            EXPECT_EQ(j.pgcPrincipal()->currentIndex(), t.paginaDepois) << "after key " << t.tecla;
        }
        // The click order counts: F3 then F6 on Catálogo must give the search before the clear.
        EXPECT_EQ(clicados, std::vector<std::string>(c.clicados.begin(), c.clicados.end()));
        EXPECT_EQ(j.paginaVisivel(P::pgAdmin), c.adminVisivel);
        EXPECT_EQ(j.paginaVisivel(P::pgSincronismoManual), c.sincronismoVisivel);
        // Gestão de Filas is expected hidden after every case of the table.
        EXPECT_FALSE(j.paginaVisivel(P::pgFilas));
        // The focus comparison means nothing once the window has closed or a page change has moved
        // the focus on its own.
        if (c.aberta && !paginaMudou) {
            EXPECT_EQ(QApplication::focusWidget() != focoAntes, c.focoMudou);
        }
        EXPECT_EQ(copiasEncerradas, c.copias);
        EXPECT_EQ(perguntas(), c.perguntas);
        EXPECT_EQ(j.isVisible(), c.aberta);
        // The application hook fires exactly when the window closed. In the table that is only
        // Ctrl+F4, which also ends the other copies once and asks nothing.
        EXPECT_EQ(aplicacaoEncerrada, c.aberta ? 0 : 1);
        // A fresh window for each case; destroying it also drops the signal connections made
        // above.
        janela.reset();
    }
}

// Every way of closing asks once; No keeps the window, Yes closes it and ends the program.
TEST_F(Principal, CloseAsksFirst) {
    // A way of closing the window; the fixture is passed in so the key path can use tecla.
    struct Via {
        const char* nome;
        std::function<void(Principal&, P&)> fechar;
    };
    // The wallpaper's frame button, the F4 key, the F4 - Fechar button and a plain close(); each
    // must reach the same question.
    const Via vias[] = {
        {"frame close button", [](Principal&, P& j) { QTest::mouseClick(j.wallpaper()->BotaoFechar(), Qt::LeftButton); }},
        {"F4", [](Principal& t, P&) { t.tecla(Qt::Key_F4, Qt::NoModifier); }},
        {"F4 - Fechar", [](Principal&, P& j) { j.btnFechar()->click(); }},
        {"the window system", [](Principal&, P& j) { j.close(); }},
    };
    // Every way runs twice, first answered No and then Yes, on a new window each time: eight runs
    // in all.
    for (const Via& v : vias)
        for (const bool sim : {false, true}) {
            SCOPED_TRACE(std::string(v.nome) + (sim ? ", Yes" : ", No"));
            mensagens.clear();
            mensagens.answer = sim;
            aplicacaoEncerrada = 0;
            P& j = abrir();
            // Puts the focus on a log filter, so the F4 key reaches a focused control as an
            // operator's key would.
            j.paginaLog()->edtLogNumpedRca->setFocus();
            v.fechar(*this, j);
            EXPECT_EQ(perguntas(), 1);
            // No leaves the window shown; Yes hides it and calls the application hook exactly
            // once.
            EXPECT_EQ(j.isVisible(), !sim);
            EXPECT_EQ(aplicacaoEncerrada, sim ? 1 : 0);
            if (!sim) {   // and the next try asks again
                j.close();
                // The messages were not cleared, so the second question brings the count from 1 to
                // 2; the answer is still No, so the window stays.
                EXPECT_EQ(perguntas(), 2);
            }
            janela.reset();
        }
}

// As the program runs it: the window shown, the event loop running; Yes ends the loop.
TEST_F(Principal, YesEndsTheProgramsEventLoop) {
    // Here the program's own ending runs instead of the counter, so a Yes has to stop the event
    // loop started below.
    P::encerrarAplicacao = encerrarAplicacaoDoPrograma;
    mensagens.answer = true;
    P& j = abrir();
    // Queued with zero delay, the click runs only once exec() below has started the loop.
    QTimer::singleShot(0, &j, [&j] { j.btnFechar()->click(); });
    QTimer limite;   // a loop that does not end fails the test instead of hanging it
    limite.setSingleShot(true);
    // A limit that fires makes exec() return 1, which the expectation below reports.
    QObject::connect(&limite, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    limite.start(10000);
    // A result of 0 rather than the limit's 1 means the loop ended after the Yes, within ten
    // seconds.
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_EQ(perguntas(), 1);
    EXPECT_FALSE(j.isVisible());
}

// The configuration table rebuilt with its columns in another order, before any session of the
// test reads it and back in place after they are gone.
class PrincipalConfiguracaoReordenada : public Principal {
protected:
    // The table is renamed aside and an empty copy takes its name, with the same columns in
    // another order (WHERE FALSE copies no rows), and the operator role gets SELECT on it. Only
    // then does the base SetUp open the sessions, so they read the rebuilt table.
    void SetUp() override {
        vtq::test::exec("ALTER TABLE VTQTBL_ROTINACONFIG_ANYMARKET RENAME TO VTQTBL_ROTINACONFIG_ORIGINAL");
        vtq::test::exec("CREATE TABLE VTQTBL_ROTINACONFIG_ANYMARKET AS SELECT CODPRACA, DTCADASTRO, CODATIV1, CODCOB, "
                        "CODCONFIG, CODPLPAG, CODUSUR, ATIVO, NUMREGIAO, CODFILIAL FROM VTQTBL_ROTINACONFIG_ORIGINAL WHERE FALSE");
        vtq::test::exec("GRANT SELECT ON VTQTBL_ROTINACONFIG_ANYMARKET TO vtq_operador");
        Principal::SetUp();
    }
    void TearDown() override {
        // The sessions close first; then the copy is dropped and the kept table gets its name
        // back.
        Principal::TearDown();
        vtq::test::exec("DROP TABLE VTQTBL_ROTINACONFIG_ANYMARKET");
        vtq::test::exec("ALTER TABLE VTQTBL_ROTINACONFIG_ORIGINAL RENAME TO VTQTBL_ROTINACONFIG_ANYMARKET");
    }
};

// Two rows: CODCONFIG 4 inactive with all nines, and CODCONFIG 5 active. Every code of the active
// row differs from the inactive one, so reading the wrong row, or a column by its position, shows
// as a wrong value; for example, psqFilialPadrao must read 3 from CODFILIAL.
TEST_F(PrincipalConfiguracaoReordenada, DefaultCodesOfTheActiveRowByColumnName) {
    vtq::test::exec("INSERT INTO VTQTBL_ROTINACONFIG_ANYMARKET (CODCONFIG, ATIVO, CODFILIAL, NUMREGIAO, CODUSUR, CODPLPAG, "
                    "CODCOB, CODATIV1, CODPRACA) VALUES (4, 'N', '9', 99, 999, 9999, 'XX', 99999, 999999), "
                    "(5, 'S', '3', 7, 15, 24, 'BK', 31, 46)");
    P& j = abrir();
    const TPaginaConfiguracao& c = *j.paginaConfiguracao();
    const std::map<std::string, QString> esperado = {
        {"psqFilialPadrao", "3"}, {"psqRegiaoPadrao", "7"}, {"psqRCAPadrao", "15"}, {"psqPLPagPadrao", "24"},
        {"psqCobrancaPadrao", "BK"}, {"psqRamo", "31"}, {"psqPracaPadrao", "46"},
    };
    // map::at throws for a name outside the seven, so an edit the page returns without an expected
    // value also fails the test.
    for (auto* e : c.edits()) EXPECT_EQ(e->Codigo(), esperado.at(e->objectName().toStdString())) << qPrintable(e->objectName());
}

// The stand-in's active row, each code resolved by its search component to the lookup table's name.
TEST_F(Principal, DefaultCodesWithTheirDescriptions) {
    // The codes of the configuration row that is active when the test starts; each description is
    // read straight from its lookup table and compared with what the search component shows.
    P& j = abrir();
    struct Caso { const char* edit; const char* codigo; const char* descricao; };
    const Caso casos[] = {
        {"psqFilialPadrao", "1", "SELECT RAZAOSOCIAL FROM PCFILIAL WHERE CODIGO = '1'"},
        {"psqRegiaoPadrao", "1", "SELECT REGIAO FROM PCREGIAO WHERE NUMREGIAO = 1"},
        {"psqRCAPadrao", "1", "SELECT NOME FROM PCUSUARI WHERE CODUSUR = 1"},
        {"psqPLPagPadrao", "1", "SELECT DESCRICAO FROM PCPLPAG WHERE CODPLPAG = 1"},
        {"psqCobrancaPadrao", "D", "SELECT COBRANCA FROM PCCOB WHERE CODCOB = 'D'"},
        {"psqRamo", "1", "SELECT RAMO FROM PCATIVI WHERE CODATIV = 1"},
        {"psqPracaPadrao", "1", "SELECT PRACA FROM PCPRACA WHERE CODPRACA = 1"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.edit);
        auto* e = filho<vtq::ui::TPesquisarEditButton>(j, c.edit);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->Codigo(), c.codigo);
        const QString descricao = vtq::test::scalar(QString::fromLatin1(c.descricao)).toString();
        // A non-empty description keeps the comparison from passing on two empty strings.
        EXPECT_FALSE(descricao.isEmpty());
        EXPECT_EQ(e->Descricao(), descricao);
    }
}

TEST_F(Principal, NoActiveRowLeavesTheEditsEmpty) {
    // Every configuration row is made inactive before the window reads them.
    vtq::test::exec("UPDATE VTQTBL_ROTINACONFIG_ANYMARKET SET ATIVO = 'N'");
    P& j = abrir();
    // Row 1 is made active again for the tests that follow. The window read the table while
    // opening, so the edits below still show the state with no active row.
    vtq::test::exec("UPDATE VTQTBL_ROTINACONFIG_ANYMARKET SET ATIVO = 'S' WHERE CODCONFIG = 1");
    for (auto* e : j.paginaConfiguracao()->edits()) {
        EXPECT_EQ(e->Codigo(), QString()) << qPrintable(e->objectName());
        EXPECT_EQ(e->Descricao(), QString()) << qPrintable(e->objectName());
    }
    // An empty configuration is not an error: no message, warning or question at all is recorded.
    EXPECT_TRUE(mensagens.entries().empty()) << "nothing to tell the operator";
    // The empty filial code edit shows its placeholder.
    EXPECT_EQ(j.paginaConfiguracao()->psqFilialPadrao->edtCodigo()->placeholderText(), "Código");
}

// Start-up: the wallpaper's user line, titles and help context, the seven pages with their
// captions and visibility, the progress bar, the session record fields, and the control object
// made on first use.
TEST_F(Principal, StartUp) {
    P& j = abrir();
    // The name of employee 9001, the logged-on supervisor, read from the database to build the
    // expected line.
    const QString nome = vtq::test::scalar("SELECT NOME FROM PCEMPR WHERE MATRICULA = 9001").toString();
    // Both parts must be non-empty, so the line cannot match with blanks.
    ASSERT_FALSE(login->EsquemaOwner.isEmpty());
    ASSERT_FALSE(login->Banco.isEmpty());
    // For example "Usuário Logado: 9001 - <name> | Usuário BD: <owner> | BD: <database>", the same
    // text the wallpaper keeps and its label shows.
    const QString linha = "Usuário Logado: 9001 - " + nome + " | Usuário BD: " + login->EsquemaOwner + " | BD: " + login->Banco;
    EXPECT_EQ(j.wallpaper()->UsuarioBD(), linha);
    EXPECT_EQ(j.wallpaper()->LabelUsuario()->text(), linha);
    EXPECT_EQ(j.wallpaper()->Titulo(), "7052 - Integração AnyMarket");
    EXPECT_EQ(j.wallpaper()->SubTitulo(), "Comercial Teste Ltda");
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), "7052 - Integração AnyMarket");
    // The help context is the routine number that leads the title.
    EXPECT_EQ(j.HelpContext(), 7052);
    EXPECT_EQ(login->PCLinguas1.PropriedadePCNac("AutoTraduzCaptionWallpaper"), "T");
    // The application style's tooltip delay, in milliseconds.
    EXPECT_EQ(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 500);

    // Pages: names, captions, shown after start-up.
    struct Pagina { const char* nome; const char* titulo; bool visivel; };
    // In tab index order: the seven tabs, their captions, and which of them are shown after
    // start-up.
    const Pagina paginas[] = {
        {"tbsLogProcessamentos", "Log Processamentos", true}, {"tbsEmbalagem", "Manutenção de Embalagens", true},
        {"tbsConfiguracao", "Configuração", true},            {"tbsFilas", "Gestão de Filas", false},
        {"tbsAdmin", "Administração", false},                 {"tbsSincronismoManual", "Sincronismo Manual", true},
        {"tbsPedidos", "Pedidos", false},
    };
    QTabWidget* pgc = j.pgcPrincipal();
    // The count is asserted first because the loop indexes the table by position.
    ASSERT_EQ(pgc->count(), 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(pgc->widget(i)->objectName(), paginas[i].nome);
        EXPECT_EQ(pgc->tabText(i), QString::fromUtf8(paginas[i].titulo));
        EXPECT_EQ(pgc->isTabVisible(i), paginas[i].visivel) << paginas[i].nome;
    }
    EXPECT_EQ(pgc->currentIndex(), P::pgLogProcessamentos);
    // Sub-page 0 of the log is the orders one, in front after start-up; index 1 is Catálogo.
    EXPECT_EQ(j.paginaLog()->pgcLogProcessamentos->currentWidget()->objectName(), "tbsPedido");
    EXPECT_EQ(j.paginaLog()->pgcLogProcessamentos->tabText(1), "Catálogo");
    // Hidden after start-up; its format is the text it shows while shown.
    EXPECT_FALSE(j.pgbProgresso()->isVisible());
    EXPECT_EQ(j.pgbProgresso()->format(), "Aguarde o processamento");

    // The session record.
    EXPECT_EQ(j.FversaoApp, login->Versao);
    // The executable's file name in upper case, a space, then the version from the login module.
    EXPECT_EQ(j.FrotinaLanc, QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUpper() + " " + login->Versao);
    EXPECT_EQ(j.FusuarioSO, "VTQ_SUPERVISOR");
    EXPECT_FALSE(j.FequipamentoSO.isEmpty());

    TControleObj* controle = j.ControlaForm();   // made on first use, owned by the window
    // A second call gives the same object, and that object is parented to the window.
    EXPECT_EQ(j.ControlaForm(), controle);
    EXPECT_EQ(controle->parent(), &j);
}

// A click on a tab focuses the first filter of the page it brings forward.
TEST_F(Principal, PageClickFocusesTheFirstFilter) {
    // A tab to click, on the main bar or on the log page's own bar, and the widget that must have
    // the focus afterwards.
    struct Caso {
        const char* nome;
        bool subPagina;   // the click is on the log page's own tabs
        int indice;
        QWidget* (*esperado)(P&);
    };
    const Caso casos[] = {
        {"Configuração", false, P::pgConfiguracao, [](P& j) -> QWidget* { return j.paginaConfiguracao()->psqFilialPadrao->edtCodigo(); }},
        {"Embalagens", false, P::pgEmbalagem, [](P& j) -> QWidget* { return j.paginaEmbalagem()->psqProduto->edtCodigo(); }},
        {"Catálogo", true, 1, [](P& j) -> QWidget* { return j.paginaLog()->dtaLogCatini; }},
        {"Pedidos", true, 0, [](P& j) -> QWidget* { return j.paginaLog()->edtLogNumpedRca; }},
        {"Log with Catálogo in front", false, P::pgLogProcessamentos, [](P& j) -> QWidget* { return j.paginaLog()->dtaLogCatini; }},
    };
    // One window serves all cases, so each case starts from the page and sub-page that the case
    // before it left.
    P& j = abrir();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // A main-bar case first moves to Sincronismo Manual, so the click really changes the page.
        if (!c.subPagina) j.pgcPrincipal()->setCurrentIndex(P::pgSincronismoManual);
        // The focus starts on a widget that none of the cases expect.
        j.paginaSincronismo()->setFocus();
        QTabBar* abas = c.subPagina ? j.paginaLog()->pgcLogProcessamentos->tabBar() : j.pgcPrincipal()->tabBar();
        // Catálogo is put in front before the log tab is clicked, so the focus must go to
        // Catálogo's first filter, not to Pedidos'.
        if (c.nome == std::string("Log with Catálogo in front")) j.paginaLog()->pgcLogProcessamentos->setCurrentIndex(1);
        QTest::mouseClick(abas, Qt::LeftButton, {}, abas->tabRect(c.indice).center());
        // Gives queued focus changes time to run before the check.
        QTest::qWait(10);
        EXPECT_EQ(QApplication::focusWidget(), c.esperado(j));
    }
}

// Focusing each of three grids makes it the grid of the shared grid menu; Ctrl+C then copies the
// display text of the current cell of the focused grid.
TEST_F(Principal, GridsTakeTheMenuAndCopyTheFocusedCell) {
    P& j = abrir();
    // Two columns and two records are put into the packaging grid so there are known cells to
    // copy.
    vtq::dataset::ClientDataSet ds{"cdsTeste"};
    ds.fieldDefs = {{"CODPROD", vtq::dataset::FieldType::Integer}, {"DESCRICAO", vtq::dataset::FieldType::String}};
    ds.createDataSet();
    ds.appendRecord({101, "CANETA AZUL"});
    ds.appendRecord({102, "LAPIS PRETO"});
    auto* grade = j.paginaEmbalagem()->grdEmbalagem;
    grade->setDataSet(&ds);
    for (const char* f : {"CODPROD", "DESCRICAO"}) {
        vtq::ui::GridColumn c;
        c.fieldName = f;
        c.caption = f;
        grade->addColumn(c);
    }
    struct Foco { int pagina; int subPagina; QTableView* grade; };
    const Foco focos[] = {{P::pgLogProcessamentos, 0, j.paginaLog()->grdLogPed},
                          {P::pgLogProcessamentos, 1, j.paginaLog()->grdLogCat},
                          {P::pgEmbalagem, 0, grade}};
    for (const Foco& f : focos) {
        j.pgcPrincipal()->setCurrentIndex(f.pagina);
        j.paginaLog()->pgcLogProcessamentos->setCurrentIndex(f.subPagina);
        j.btnFechar()->setFocus();   // off every grid
        f.grade->setFocus();
        EXPECT_EQ(dmInterfaces->cxGridMenu.Grid(), f.grade) << qPrintable(f.grade->objectName());
    }
    grade->setCurrentIndex(grade->model()->index(1, 1));
    // A known value goes in first, so a Ctrl+C that leaves the clipboard unchanged fails the
    // check.
    QGuiApplication::clipboard()->setText("antes");
    // The packaging grid still has the focus from the last round of the loop, so the key goes to
    // it: row 1, column 1 holds "LAPIS PRETO".
    tecla(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "LAPIS PRETO");
    grade->setCurrentIndex(grade->model()->index(0, 0));
    tecla(Qt::Key_C, Qt::ControlModifier);
    // Row 0, column 0: the integer 101, copied as text.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "101");
    janela.reset();   // before the dataset it shows
}

// Maximised, the window takes the screen's whole available area. Restored at 700 x 400 it is
// centred: with an area at 0,0 of 1920 x 1040 it lands at x 610, y 320.
TEST_F(Principal, MaximisedFillsTheAvailableAreaRestoredIsCentred) {
    P& j = abrir();
    const QRect area = j.screen()->availableGeometry();
    j.showMaximized();
    // Short waits let the window system apply each geometry change.
    QTest::qWait(20);
    EXPECT_EQ(j.geometry(), area);
    j.showNormal();
    j.resize(700, 400);
    QTest::qWait(20);
    // Integer division, so an odd leftover pixel is dropped.
    EXPECT_EQ(j.geometry(), QRect(area.x() + (area.width() - 700) / 2, area.y() + (area.height() - 400) / 2, 700, 400));
}

// Where an operator sees the thumb of a horizontal scroll bar: the longest run of pixels along its
// middle, between the arrow buttons, darker than the lightest part of the track.
double centroDoPolegar(const QImage& pBarra) {
    // Scans only the middle row. inicio and fim skip a square as tall as the bar at each end,
    // where the arrow buttons are.
    const int y = pBarra.height() / 2;
    const int inicio = pBarra.height(), fim = pBarra.width() - pBarra.height();
    int clara = 0;
    // The lightest pixel of the track sets the reference; a pixel counts as thumb when it is more
    // than 12 grey levels darker than that.
    for (int x = inicio; x < fim; ++x) clara = std::max(clara, qGray(pBarra.pixel(x, y)));
    int melhorInicio = -1, melhorTamanho = 0;
    for (int x = inicio; x < fim;) {
        if (qGray(pBarra.pixel(x, y)) > clara - 12) {
            ++x;
            continue;
        }
        const int comeco = x;
        while (x < fim && qGray(pBarra.pixel(x, y)) <= clara - 12) ++x;
        // Keeps the first of the longest runs; a later run of equal length does not replace it.
        if (x - comeco > melhorTamanho) melhorInicio = comeco, melhorTamanho = x - comeco;
    }
    // A run under 8 pixels is no thumb and gives -1. The centre is a fraction of the track: with
    // height 16 and width 400 the track runs from 16 to 384, and a run of 40 starting at 30 gives
    // (30 + 20 - 16) / 368, about 0.09.
    if (melhorTamanho < 8) return -1;
    return double(melhorInicio + melhorTamanho / 2.0 - inicio) / (fim - inicio);
}

// A grid scrolled to its first columns shows the thumb at the left, scrolled to its last at the right.
TEST_F(Principal, ScrollBarThumbSitsWhereTheViewIs) {
    // Sixteen columns of 150 pixels, 2400 in all, in a window 1135 wide, so the packaging grid
    // needs a horizontal scroll bar.
    P& j = abrir();
    j.resize(1135, 702);
    vtq::dataset::ClientDataSet ds{"cdsLargo"};
    for (int c = 0; c < 16; ++c)
        ds.fieldDefs.push_back({QStringLiteral("COLUNA%1").arg(c), vtq::dataset::FieldType::String});
    ds.createDataSet();
    for (int l = 0; l < 20; ++l) {
        QVariantList linha;
        for (int c = 0; c < 16; ++c) linha << QStringLiteral("L%1 C%2").arg(l).arg(c);
        ds.appendRecord(linha);
    }
    auto* grade = j.paginaEmbalagem()->grdEmbalagem;
    grade->setDataSet(&ds);
    for (int c = 0; c < 16; ++c) {
        vtq::ui::GridColumn k;
        k.fieldName = k.caption = QStringLiteral("COLUNA%1").arg(c);
        k.width = 150;
        grade->addColumn(k);
    }
    j.pgcPrincipal()->setCurrentIndex(P::pgEmbalagem);
    QScrollBar* barra = grade->horizontalScrollBar();
    // Waits until the bar is shown and has a range; without a range, minimum and maximum would be
    // the same position.
    ASSERT_TRUE(QTest::qWaitFor([&] { return barra->isVisible() && barra->maximum() > 0; }));
    const struct {
        const char* nome;
        int valor;
        bool esquerda;
    } casos[] = {{"first columns", barra->minimum(), true}, {"last columns", barra->maximum(), false}};
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nome);
        barra->setValue(k.valor);
        // Renders the bar alone and finds its thumb; a value below 0.5 means the left half of the
        // track.
        const double centro = centroDoPolegar(barra->grab().toImage());
        ASSERT_GE(centro, 0) << "no thumb darker than the track";
        EXPECT_EQ(centro < 0.5, k.esquerda) << "thumb centre at " << centro << " of the track";
    }
    // Set halfway for the picture, which is saved only when the directory variable is set and the
    // directory could be made.
    barra->setValue(barra->maximum() / 2);
    const QString pasta = qEnvironmentVariable("VTQ_SCREENSHOT_DIR");
    if (!pasta.isEmpty() && QDir().mkpath(pasta)) {
        EXPECT_TRUE(j.grab().save(pasta + "/principal_grade_rolada.png"));
    }
    janela.reset();   // before the dataset it shows
}

// Saves a picture of each of the four shown pages, then one of the log page with Catálogo in
// front; without the directory variable the test is skipped.
TEST_F(Principal, Screenshots) {
    const QString pasta = qEnvironmentVariable("VTQ_SCREENSHOT_DIR");
    if (pasta.isEmpty()) GTEST_SKIP() << "no VTQ_SCREENSHOT_DIR";
    QDir().mkpath(pasta);
    P& j = abrir();
    j.resize(1135, 702);
    const std::pair<int, const char*> paginas[] = {
        {P::pgLogProcessamentos, "principal_log_pedidos"}, {P::pgEmbalagem, "principal_embalagens"},
        {P::pgConfiguracao, "principal_configuracao"},      {P::pgSincronismoManual, "principal_sincronismo"},
    };
    for (const auto& [pagina, nome] : paginas) {
        j.pgcPrincipal()->setCurrentIndex(pagina);
        // A short wait lets the page lay out and paint before it is grabbed.
        QTest::qWait(20);
        const QImage img = j.grab().toImage();
        EXPECT_FALSE(img.isNull());
        img.save(pasta + "/" + nome + ".png");
    }
    j.pgcPrincipal()->setCurrentIndex(P::pgLogProcessamentos);
    j.paginaLog()->pgcLogProcessamentos->setCurrentIndex(1);
    QTest::qWait(20);
    j.grab().save(pasta + "/principal_log_catalogo.png");
}

// "Sincronizar Pedidos" reloads the lists of the page "Pedidos": rejected first, then imported.
TEST_F(Principal, SincronismoDePedidosRecarregaAsListas) {
    // listasPedidos is a callable that the sync page holds; start-up must have set it.
    P& j = abrir();
    ASSERT_TRUE(j.paginaSincronismo()->listasPedidos);
    mensagens.clear();
    // Two identical "nothing found" messages are expected, one for each list it reloads, and the
    // imported list is left in front.
    j.paginaSincronismo()->listasPedidos();
    QStringList falas;
    for (const auto& e : mensagens.entries()) falas << e.text;
    EXPECT_EQ(falas, QStringList({"Nenhum registro encontrado", "Nenhum registro encontrado"}));
    EXPECT_EQ(j.paginaPedidos()->pgcProcessados->currentWidget(), j.paginaPedidos()->tbsPedidosImportados);
}

// The lists of the page "Pedidos" after their search: the first row is current on a shown column
// ("1 de N"), as on the other pages.
TEST_F(Principal, ListasDePedidosComAPrimeiraLinhaAtual) {
    using vtq::test::exec;
    // Three web orders of the integration, two with IMPORTADO 3 and one with 2, so that both lists
    // have rows.
    exec(
        "INSERT INTO PCPEDCFV (NUMPEDRCA, CODUSUR, ORIGEMPED, OBS2, IMPORTADO, NUMPEDCLI) VALUES "
        "(9401, 1, 'W', 'INTEGRACAO ANYMARKET', 3, 'CLI-9401'), (9402, 1, 'W', 'INTEGRACAO ANYMARKET', 3, 'CLI-9402'), "
        "(9403, 1, 'W', 'INTEGRACAO ANYMARKET', 2, 'CLI-9403')");
    // Its destructor deletes the three orders when the test leaves, including after a failed
    // assertion returns early.
    struct Remover {   // the other tests of the window expect no web orders
        ~Remover() { exec("DELETE FROM PCPEDCFV WHERE NUMPEDRCA IN (9401, 9402, 9403)"); }
    } remover;
    P& j = abrir();
    TPaginaPedidos* p = j.paginaPedidos();
    // Each grid is paired with the page method that loads it; the method returns whether the load
    // succeeded.
    const std::pair<vtq::ui::DataSetGridView*, bool (TPaginaPedidos::*)()> listas[] = {
        {p->grdPedidosRejeitados, &TPaginaPedidos::btnPedidoRejeitadoClick},
        {p->grdPedidosImportados, &TPaginaPedidos::btnPedidosImportadosClick},
    };
    for (const auto& [grade, carregar] : listas) {
        SCOPED_TRACE(grade->objectName().toStdString());
        EXPECT_TRUE((p->*carregar)());
        ASSERT_GT(grade->model()->rowCount(), 0);
        ASSERT_TRUE(grade->currentIndex().isValid());
        EXPECT_EQ(grade->currentIndex().row(), 0);
        EXPECT_FALSE(grade->isColumnHidden(grade->currentIndex().column()));
        // Anexar gives the grid's navigator; after Atualizar its text counts from the current row,
        // for example "1 de 2" for two rows.
        vtq::ui::TNavegadorGrade* nav = vtq::ui::TNavegadorGrade::Anexar(grade);
        nav->Atualizar();
        EXPECT_EQ(nav->Texto(), QStringLiteral("1 de %1").arg(grade->model()->rowCount()));
    }
}

// Packagings of the active configuration's branch ('1'): three of product 991001, one of 991002,
// and one of another branch. Every UPDATE of PCEMBALAGEM leaves a row in EMB_GRAVACOES.
class Embalagem : public Principal {
protected:
    // Runs once for the suite. It adds two products, a table that records barcodes, and an AFTER
    // UPDATE trigger on PCEMBALAGEM that inserts NEW.CODAUXILIAR for each updated row. SECURITY
    // DEFINER lets the function write that table with its owner's rights when the operator's
    // session updates.
    static void SetUpTestSuite() {
        using vtq::test::exec;
        exec("INSERT INTO PCPRODUT (CODPROD, CODPRODPRINC, DESCRICAO) VALUES (991001, 991001, 'CAFE TORRADO'), "
             "(991002, 991002, 'ACUCAR')");
        exec("CREATE TABLE EMB_GRAVACOES (CODAUXILIAR numeric(20))");
        exec("CREATE FUNCTION emb_gravacao() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER AS "
             "$$BEGIN INSERT INTO EMB_GRAVACOES VALUES (NEW.CODAUXILIAR); RETURN NULL; END$$");
        exec("CREATE TRIGGER t_emb_gravacao AFTER UPDATE ON PCEMBALAGEM FOR EACH ROW EXECUTE FUNCTION emb_gravacao()");
    }
    void SetUp() override {
        using vtq::test::exec;
        // Each test starts from the same five packagings. Branch 1 has three of product 991001
        // (barcodes ending in 011, 028 and 035, with only 035 flagged S) and one of 991002; branch
        // 2 repeats barcode ...011.
        exec("DELETE FROM PCEMBALAGEM");
        exec("INSERT INTO PCEMBALAGEM (CODFILIAL, CODAUXILIAR, CODPROD, QTUNIT, PVENDA, ENVIARANYMARKET) VALUES "
             "('1', 7891000000011, 991001, 1, 10, 'N'), ('1', 7891000000028, 991001, 6, 58, 'N'), "
             "('1', 7891000000035, 991001, 12, 110, 'S'), ('1', 7892000000010, 991002, 1, 4, 'N'), "
             "('2', 7891000000011, 991001, 1, 10, 'N')");
        // Emptied for each test, so gravacoes() counts only that test's updates; the inserts above
        // fire no update trigger.
        exec("DELETE FROM EMB_GRAVACOES");
        // The base SetUp runs after the data is in place, so the sessions and the window see it.
        Principal::SetUp();
    }

    // Opens a new window and brings the packaging page forward.
    TPaginaEmbalagem& pagina() {
        P& j = abrir();
        j.pgcPrincipal()->setCurrentIndex(P::pgEmbalagem);
        return *j.paginaEmbalagem();
    }
    // Searches packagings of product 991001.
    void pesquisar991001(TPaginaEmbalagem& pPagina) {
        // Filters by product 991001 only, which gives the three rows of branch 1. A failed count
        // ends this helper, not the test that called it.
        pPagina.psqProduto->setCodigo(QStringLiteral("991001"));
        pPagina.btnEmbPesquisar->click();
        ASSERT_EQ(pPagina.dados().recordCount(), 3);
    }
    static QString enviar(qint64 pCodAuxiliar, const char* pFilial = "1") {
        // Reads the send flag of one packaging with the barcode and branch bound as values; the
        // branch is 1 unless another is given.
        return vtq::test::scalar("SELECT ENVIARANYMARKET FROM PCEMBALAGEM WHERE CODAUXILIAR = ? AND CODFILIAL = ?",
                                 {pCodAuxiliar, QString::fromLatin1(pFilial)})
            .toString();
    }
    // One per row updated since SetUp, counted through the trigger.
    static int gravacoes() { return vtq::test::scalar("SELECT COUNT(*) FROM EMB_GRAVACOES").toInt(); }
    // The grid row of a barcode; -1 when the grid does not show it.
    static int linha(TPaginaEmbalagem& pPagina, qint64 pCodAuxiliar) {
        // Looks the barcode up among the dataset's records and turns the record's position into
        // the grid's row through the grid model; returns -1 when no record has it.
        vtq::dataset::ClientDataSet& d = pPagina.dados();
        const int col = d.indexOf(QStringLiteral("CODAUXILIAR"));
        for (int r = 0; r < d.recordCount(); ++r)
            if (d.value(r, col).toLongLong() == pCodAuxiliar) return pPagina.grdEmbalagem->gridModel()->rowOfRecord(r);
        return -1;
    }
    static QModelIndex celula(TPaginaEmbalagem& pPagina, qint64 pCodAuxiliar, int pColuna) {
        // The model index for that barcode's row and the given column.
        return pPagina.grdEmbalagem->gridModel()->index(linha(pPagina, pCodAuxiliar), pColuna);
    }
    std::vector<RecordingMessageService::Entry> falas(vtq::erp::MessageService::Kind pTipo) const {
        // The recorded entries of one kind, in order.
        std::vector<RecordingMessageService::Entry> r;
        for (const auto& e : mensagens.entries())
            if (e.kind == pTipo) r.push_back(e);
        return r;
    }
};

using Kind = vtq::erp::MessageService::Kind;

// After a search the grid shows the focused cell, "Enviar AnyMarket (F11)" of the first row, also
// when it stands right of what the window shows.
TEST_F(Embalagem, PesquisaMostraACelulaEmFoco) {
    // 900 x 600 makes the grid narrower than its columns, so the send column lies right of the
    // view.
    TPaginaEmbalagem& p = pagina();
    janela->resize(900, 600);
    auto* g = p.grdEmbalagem;
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez == 0 ? "the first search" : "again, the grid scrolled back to the left");
        pesquisar991001(p);
        const QModelIndex foco = g->currentIndex();
        ASSERT_TRUE(foco.isValid());
        // The focus is on the send column, in the row of record 0.
        EXPECT_EQ(foco.column(), p.colunaEnviar());
        EXPECT_EQ(g->gridModel()->recordAt(foco.row()), 0);
        // Asserted so that the next check really needs the grid to scroll.
        ASSERT_GT(g->horizontalHeader()->length(), g->viewport()->width()) << "the send column lies beyond the view";
        EXPECT_TRUE(g->viewport()->rect().contains(g->visualRect(foco))) << g->visualRect(foco).x();
        // Scrolled back to the left before the second search, which must scroll to the cell again.
        g->horizontalScrollBar()->setValue(0);
    }
}

// An empty product filter makes the search ask first. No leaves the previous results and puts the
// focus back on the product code; Yes searches the whole branch.
TEST_F(Embalagem, PesquisaSemFiltroPerguntaENaoMexeNaGrade) {
    TPaginaEmbalagem& p = pagina();
    pesquisar991001(p);
    // The focus column after the first search, before the filters are emptied.
    EXPECT_EQ(p.grdEmbalagem->focusedColumn(), p.colunaEnviar());
    // The same model object afterwards shows that the refused search did not rebuild the grid.
    const auto* antes = p.grdEmbalagem->gridModel();
    p.psqProduto->Limpar();
    mensagens.clear();
    mensagens.answer = false;
    p.btnEmbPesquisar->click();
    const auto perguntas = falas(Kind::Question);
    ASSERT_EQ(perguntas.size(), 1u);
    // The lines are joined with carriage returns.
    EXPECT_EQ(perguntas[0].text, QStringLiteral("Nenhum filtro para pesquisa dos produtos foi informado.\r"
                                                "A consulta poderá apresentar lentidão.\rDeseja continuar?"));
    EXPECT_EQ(p.grdEmbalagem->gridModel(), antes);
    EXPECT_EQ(p.grdEmbalagem->gridModel()->rowCount(), 3);
    EXPECT_EQ(janela->focusWidget(), p.psqProduto->edtCodigo());

    // Yes: every packaging of the branch; the other branch's stays out.
    mensagens.answer = true;
    p.btnEmbPesquisar->click();
    // Four rows: the branch 1 packagings of both products; branch 2's row is left out.
    EXPECT_EQ(p.dados().recordCount(), 4);
    // The barcode alone filters, bound as a value.
    p.edtCodAuxiliar->setText(QStringLiteral("7892000000010"));
    p.btnEmbPesquisar->click();
    ASSERT_EQ(p.dados().recordCount(), 1);
    // The barcode does not appear in the query text, so it travelled as a bound value.
    EXPECT_FALSE(dmDados->qryEmbalagem.sqlText().contains(QStringLiteral("7892000000010")));
    // Nothing found: the warning, the grid emptied.
    p.edtCodAuxiliar->setText(QStringLiteral("1"));
    mensagens.clear();
    p.btnEmbPesquisar->click();
    ASSERT_EQ(falas(Kind::Warn).size(), 1u);
    EXPECT_EQ(falas(Kind::Warn)[0].text,
              QStringLiteral("Não foi encontrado nenhum registro para o(s) filtro(s) informado(s)!"));
    EXPECT_EQ(p.grdEmbalagem->gridModel()->rowCount(), 0);
}

// The barcode edit and the lookup it runs when left: a packaging's barcode fills in the product
// and its description, an unknown one empties both and warns, and zero empties only the
// description.
TEST_F(Embalagem, CodigoAuxiliar) {
    TPaginaEmbalagem& p = pagina();
    p.edtCodAuxiliar->setFocus();
    QTest::keyClicks(p.edtCodAuxiliar, QStringLiteral("123456789012345"));
    // The edit keeps at most 14 characters, so the fifteenth digit is dropped.
    EXPECT_EQ(p.edtCodAuxiliar->text(), QStringLiteral("12345678901234"));

    struct Caso {
        const char* nome;
        const char* codigo;
        const char* produto;     // the lookup's code afterwards
        const char* descricao;
        bool aviso;
    };
    // Each case starts with product 55 and description "anterior", so every change shows.
    const Caso casos[] = {
        // 0 is no barcode: the lookup keeps what it had, nothing runs.
        {"zero", "0", "55", "", false},
        {"a packaging's barcode", "7891000000028", "991001", "CAFE TORRADO", false},
        {"no packaging has it", "7899999999999", "", "", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        mensagens.clear();
        p.psqProduto->setCodigo(QStringLiteral("55"));
        p.edtDescricaoEmbalagem->setText(QStringLiteral("anterior"));
        // A marker query text: a lookup run through this query replaces it, so an unchanged text
        // means none ran.
        dmLogin->qryPCExec.setSqlText(QStringLiteral("SELECT 'intocada' FROM DUAL"));
        p.edtCodAuxiliar->setFocus();
        p.edtCodAuxiliar->setText(QString::fromLatin1(c.codigo));
        // Moving the focus off the edit is what starts the lookup.
        p.grdEmbalagem->setFocus();   // leaving the edit
        EXPECT_EQ(p.psqProduto->Codigo(), QString::fromUtf8(c.produto));
        EXPECT_EQ(p.edtDescricaoEmbalagem->text(), QString::fromUtf8(c.descricao));
        EXPECT_EQ(falas(Kind::Warn).size(), c.aviso ? 1u : 0u);
        if (QByteArray(c.codigo) == "0") {
            EXPECT_EQ(dmLogin->qryPCExec.sqlText(), QStringLiteral("SELECT 'intocada' FROM DUAL"));
        }
    }
}

// A variant's barcode: the lookup takes its main product and the search then finds the packaging.
TEST_F(Embalagem, CodigoAuxiliarDeVariacao) {
    // Product 991003 has 991001 as its main product; ON CONFLICT keeps the insert from failing
    // when the product already exists. Its packaging, barcode ...042, is in branch 1.
    vtq::test::exec("INSERT INTO PCPRODUT (CODPROD, CODPRODPRINC, DESCRICAO) VALUES (991003, 991001, 'CAFE MOIDO') "
                    "ON CONFLICT DO NOTHING");
    vtq::test::exec("INSERT INTO PCEMBALAGEM (CODFILIAL, CODAUXILIAR, CODPROD, QTUNIT, PVENDA, ENVIARANYMARKET) "
                    "VALUES ('1', 7891000000042, 991003, 1, 12, 'N')");
    TPaginaEmbalagem& p = pagina();
    p.edtCodAuxiliar->setFocus();
    p.edtCodAuxiliar->setText(QStringLiteral("7891000000042"));
    p.grdEmbalagem->setFocus();   // leaving the edit
    // The lookup takes the main product, not the variant's code.
    EXPECT_EQ(p.psqProduto->Codigo(), QStringLiteral("991001"));
    mensagens.clear();
    // With the barcode still in its edit, the search finds exactly that one packaging, whose
    // CODPROD is the variant's.
    p.btnEmbPesquisar->click();
    EXPECT_TRUE(falas(Kind::Warn).empty());
    ASSERT_EQ(p.dados().recordCount(), 1);
    EXPECT_EQ(p.dados().value(0, p.dados().indexOf(QStringLiteral("CODPROD"))).toLongLong(), 991003);
}

// F8 and Ctrl+E export the grid in front through the toolkit's export; without rows the operator
// is told and no file is asked for.
TEST_F(Embalagem, F8ECtrlEExportamAGradeAtiva) {
    // The export's file dialog and file opening are replaced: each request records the proposed
    // name and gets a file in a temporary directory, and nothing is opened. Both hooks are put
    // back at the end.
    TPaginaEmbalagem& p = pagina();
    vtq::ui::TExportacao& exp = dmInterfaces->Exportacao;
    const auto dialogoAntes = exp.dialogoSalvar;
    const auto abrirAntes = exp.abrirArquivo;
    QTemporaryDir pasta;
    QStringList pedidos, propostos;
    // pedidos.size() numbers each file, so two exports give grade0.html and grade1.html.
    exp.dialogoSalvar = [&](const vtq::ui::TExportacao::PedidoArquivo& pPedido) {
        propostos << pPedido.nomeProposto;
        pedidos << pasta.filePath(QStringLiteral("grade%1.html").arg(pedidos.size()));
        return std::optional<vtq::ui::TExportacao::ArquivoEscolhido>({pedidos.last(), 1});
    };
    exp.abrirArquivo = [](const QString&) {};

    p.grdEmbalagem->setFocus();
    mensagens.clear();
    // Before any search the grid has no rows, so there is one warning and no file is asked for.
    tecla(Qt::Key_F8, Qt::NoModifier);
    EXPECT_TRUE(pedidos.isEmpty()) << "an empty grid asks for no file";
    EXPECT_EQ(falas(Kind::Warn).size(), 1u);

    pesquisar991001(p);
    p.grdEmbalagem->setFocus();
    const QDate dia = vtq::vcl::wallClockNow().date();
    // F8 and Ctrl+E each ask for one file, two in all.
    tecla(Qt::Key_F8, Qt::NoModifier);
    tecla(Qt::Key_E, Qt::ControlModifier);
    ASSERT_EQ(pedidos.size(), 2);
    // the page's title and the day, not the dataset's name
    if (vtq::vcl::wallClockNow().date() == dia) {
        // Checked only when the day did not change between the two reads of the clock, such as
        // across midnight.
        EXPECT_EQ(propostos.first(), "Manutenção de Embalagens " + dia.toString("dd-MM-yyyy"));
    }
    for (const QString& f : pedidos) {
        QFile arquivo(f);
        ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly)) << f.toStdString();
        const QString html = QString::fromUtf8(arquivo.readAll());
        // Each file holds the send column's caption and the barcode of the flagged packaging.
        EXPECT_TRUE(html.contains(QStringLiteral("Enviar AnyMarket (F11)")) && html.contains(QStringLiteral("7891000000035")))
            << html.left(300).toStdString();
    }
    exp.dialogoSalvar = dialogoAntes;
    exp.abrirArquivo = abrirAntes;
}

// F8 exports the grid the page in front shows, not the grid that last had the focus: after a
// search the focus stays in the filters and the packaging grid, full and focused before, is on
// another page. A page without a grid, or a sub-page whose grid has no rows, has nothing to export.
// A picture of the log page at the moment of the export.
TEST_F(Embalagem, F8ExportaAGradeDaPaginaEmFrente) {
    using vtq::test::exec;
    // Two orders go into the feed table, so the log's orders search finds rows. ML-3002 marks that
    // grid, and barcode ...035 marks the packaging grid.
    exec("DELETE FROM VTQTBL_FEEDORDERS_ANYMARKET");
    exec(
        "INSERT INTO VTQTBL_FEEDORDERS_ANYMARKET (NUMPEDRCA, STATUS, MARKETPLACENUMBER, MARKETPLACE, CLIENTE, "
        "DTPROCESSAMENTO) VALUES (3001, 'PAID_WAITING_SHIP', 'ML-3001', 'MERCADO_LIVRE', 'ANA', "
        "TIMESTAMP '2026-03-10 10:00:00'), (3002, 'PENDING', 'ML-3002', 'MERCADO_LIVRE', 'BIA', "
        "TIMESTAMP '2026-03-11 11:00:00')");
    TPaginaEmbalagem& emb = pagina();
    pesquisar991001(emb);
    emb.grdEmbalagem->setFocus();   // the grid menu's grid: the packaging one, with rows

    P& j = *janela;
    TPaginaLogProcessamentos* log = j.paginaLog();
    j.pgcPrincipal()->setCurrentIndex(P::pgLogProcessamentos);
    log->pgcLogProcessamentos->setCurrentWidget(log->tbsPedido);
    // Both checkboxes are unchecked before F3; the count asserted below is then 2.
    log->chkSomenteErroPed->setChecked(false);
    log->chkUpDadosPedPlataforma->setChecked(false);
    log->edtLogNumPedMktPlace->setFocus();
    // F3 on the log page runs the orders search, while the focus stays in the filters.
    tecla(Qt::Key_F3, Qt::NoModifier);
    ASSERT_EQ(log->cdsLogPed.recordCount(), 2);

    vtq::ui::TExportacao& exp = dmInterfaces->Exportacao;
    const auto dialogoAntes = exp.dialogoSalvar;
    const auto abrirAntes = exp.abrirArquivo;
    QTemporaryDir pasta;
    QStringList arquivos;
    // Each export gets a new file in the temporary directory; the list is cleared before each
    // case.
    exp.dialogoSalvar = [&](const vtq::ui::TExportacao::PedidoArquivo&) {
        arquivos << pasta.filePath(QStringLiteral("grade%1.html").arg(arquivos.size()));
        return std::optional<vtq::ui::TExportacao::ArquivoEscolhido>({arquivos.last(), 1});
    };
    exp.abrirArquivo = [](const QString&) {};
    const QString telas = qEnvironmentVariable("VTQ_SCREENSHOT_DIR");

    struct Caso {
        const char* nome;
        int pagina;
        QWidget* subPagina;   // of the log page; null: none to bring forward
        QWidget* foco;
        const char* exportado;   // a text of the exported grid; null: nothing to export
        const char* tela;        // the picture's name; null: none
    };
    // The cases are the log orders grid with rows, the catalogue sub-page with an empty grid, the
    // configuration page, and the packaging page; in every case the focus is in a filter, never in
    // a grid.
    const Caso casos[] = {
        {"the log grid, the focus in its filters", P::pgLogProcessamentos, log->tbsPedido, log->edtLogNumPedMktPlace,
         "ML-3002", "principal_f8_log_pedidos"},
        {"the catalogue sub-page, its grid empty", P::pgLogProcessamentos, log->tbsCatalogo, log->dtaLogCatini, nullptr,
         nullptr},
        {"a page without a grid", P::pgConfiguracao, nullptr, j.paginaConfiguracao()->psqFilialPadrao->edtCodigo(),
         nullptr, nullptr},
        {"the packaging page, the focus in its filters", P::pgEmbalagem, nullptr, emb.psqProduto->edtCodigo(),
         "7891000000035", nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        j.pgcPrincipal()->setCurrentIndex(c.pagina);
        // Only the log cases bring a sub-page forward.
        if (c.subPagina) log->pgcLogProcessamentos->setCurrentWidget(c.subPagina);
        j.activateWindow();   // the search's processing window had it
        ASSERT_TRUE(QTest::qWaitForWindowActive(&j));
        c.foco->setFocus();
        // The focus is checked before the key, so F8 arrives from a filter.
        ASSERT_EQ(QApplication::focusWidget(), c.foco);
        if (c.tela && !telas.isEmpty()) {
            QDir().mkpath(telas);
            j.grab().save(telas + "/" + c.tela + ".png");
        }
        arquivos.clear();
        mensagens.clear();
        tecla(Qt::Key_F8, Qt::NoModifier);
        // Nothing to export: no file, and one warning with this text.
        if (!c.exportado) {
            EXPECT_TRUE(arquivos.isEmpty());
            ASSERT_EQ(falas(Kind::Warn).size(), 1u);
            EXPECT_EQ(falas(Kind::Warn)[0].text, QStringLiteral("Nenhum registro na grid ativa para exportar."));
            continue;
        }
        ASSERT_EQ(arquivos.size(), 1);
        EXPECT_TRUE(falas(Kind::Warn).empty());
        QFile arquivo(arquivos.first());
        ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(arquivo.readAll());
        EXPECT_TRUE(html.contains(QString::fromUtf8(c.exportado))) << html.left(300).toStdString();
        // The other grid's marker: the log export must not hold the packaging barcode, and the
        // packaging export must not hold the order number.
        const char* outra = QByteArray(c.exportado) == "ML-3002" ? "7891000000035" : "ML-3002";
        EXPECT_FALSE(html.contains(QString::fromLatin1(outra))) << "the other page's grid";
    }
    // The hooks are put back for the tests that follow.
    exp.dialogoSalvar = dialogoAntes;
    exp.abrirArquivo = abrirAntes;
}

// A change of the send flag writes only that packaging, in the search's branch, and only when the
// value changes; a failed write keeps the grid's value and reports the error.
TEST_F(Embalagem, EnviarGravaSoAMudancaDeUmaLinha) {
    TPaginaEmbalagem& p = pagina();
    pesquisar991001(p);
    auto* m = p.grdEmbalagem->gridModel();
    const int col = p.colunaEnviar();
    // The send column is found through the page, and its caption confirms it.
    EXPECT_EQ(m->headerData(col, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Enviar AnyMarket (F11)"));

    // The value the row holds: nothing written.
    m->setData(celula(p, 7891000000028, col), QStringLiteral("N"), Qt::EditRole);
    EXPECT_EQ(gravacoes(), 0);

    // Another value: that one packaging, committed (read on another connection).
    mensagens.clear();
    // setData returns true when the write succeeded.
    EXPECT_TRUE(m->setData(celula(p, 7891000000028, col), QStringLiteral("S"), Qt::EditRole));
    // Exactly one updated row, counted through the trigger.
    EXPECT_EQ(gravacoes(), 1);
    EXPECT_EQ(enviar(7891000000028), QStringLiteral("S"));
    EXPECT_EQ(enviar(7891000000011), QStringLiteral("N"));
    EXPECT_EQ(enviar(7891000000011, "2"), QStringLiteral("N")) << "the same barcode in another branch";
    EXPECT_EQ(celula(p, 7891000000028, col).data(Qt::EditRole).toString(), QStringLiteral("S"));
    EXPECT_TRUE(mensagens.entries().empty());

    // A packaging gone since the search: nothing written, the grid keeps its value, the error said.
    vtq::test::exec("DELETE FROM PCEMBALAGEM WHERE CODFILIAL = '1' AND CODAUXILIAR = 7891000000011");
    // false: the update found no row, so the grid is left as it was.
    EXPECT_FALSE(m->setData(celula(p, 7891000000011, col), QStringLiteral("S"), Qt::EditRole));
    EXPECT_EQ(celula(p, 7891000000011, col).data(Qt::EditRole).toString(), QStringLiteral("N"));
    ASSERT_EQ(falas(Kind::Error).size(), 1u);
    EXPECT_TRUE(falas(Kind::Error)[0].text.startsWith(QStringLiteral("Erro ao atualizar embalagens. ")));
    EXPECT_EQ(enviar(7891000000011, "2"), QStringLiteral("N"));
    EXPECT_EQ(gravacoes(), 1);
}

// The database refuses the operator (ORA-01031): the search and the barcode lookup say that they
// failed, not that nothing was found, and a refused change says why; each in the Oracle-style line
// and its Portuguese reason, the server's detail in the routine log only.
TEST_F(Embalagem, RecusaDoBancoDizOMotivoSemODetalheDoServidor) {
    using vtq::test::exec;
    using vtq::test::scalar;
    // Revokes one privilege on PCEMBALAGEM from the operator role when made and grants it back
    // when destroyed, so the privilege returns on every path out of its block.
    struct Privilegio {   // taken from the operators for the case, given back on every path
        const char* nome;
        explicit Privilegio(const char* pNome) : nome(pNome) {
            exec(QStringLiteral("REVOKE %1 ON PCEMBALAGEM FROM vtq_operador").arg(QString::fromLatin1(nome)));
        }
        ~Privilegio() {
            exec(QStringLiteral("GRANT %1 ON PCEMBALAGEM TO vtq_operador").arg(QString::fromLatin1(nome)));
        }
    };
    // The Oracle-style line and the Portuguese reason, joined by a carriage return; each expected
    // message adds its own lead before it.
    const QString motivo = QStringLiteral(
        "ORA-01031: insufficient privileges\rO usuário não tem permissão para esta operação no banco de dados.");
    // Counts the routine log rows that hold both the error code and the server's own text for the
    // table; each refused operation must add one.
    const auto detalhes = [] {
        return scalar(
                   "SELECT COUNT(*) FROM VTQTBL_LOGROTINA_ANYMARKET WHERE MENSAGEM LIKE "
                   "'%ORA-01031%permission denied for table pcembalagem%'")
            .toInt();
    };
    TPaginaEmbalagem& p = pagina();
    pesquisar991001(p);
    const int col = p.colunaEnviar();
    struct Caso {
        const char* nome;
        const char* privilegio;
        std::function<void()> fazer;
        QString mensagem;
    };
    // The search and the lookup run while SELECT is revoked, and the flag change while UPDATE is
    // revoked.
    const Caso casos[] = {
        {"search", "SELECT", [&] { p.btnEmbPesquisar->click(); },
         QStringLiteral("Não foi possível consultar: ") + motivo},
        {"barcode lookup", "SELECT",
         [&] {
             janela->activateWindow();   // the search's processing window had it
             ASSERT_TRUE(QTest::qWaitForWindowActive(janela.get()));
             p.edtCodAuxiliar->setFocus();
             p.edtCodAuxiliar->setText(QStringLiteral("7891000000028"));
             p.grdEmbalagem->setFocus();   // leaving the edit
         },
         QStringLiteral("Não foi possível consultar: ") + motivo},
        {"send flag", "UPDATE",
         [&] {
             EXPECT_FALSE(p.grdEmbalagem->gridModel()->setData(celula(p, 7891000000028, col), QStringLiteral("S"),
                                                               Qt::EditRole));
         },
         QStringLiteral("Erro ao atualizar embalagens. ") + motivo},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Before the UPDATE case, the barcode left by the lookup case is cleared and the search
        // rerun with SELECT back, so the grid again has the three packagings of 991001.
        if (QByteArray(c.privilegio) == "UPDATE") {
            p.edtCodAuxiliar->clear();
            pesquisar991001(p);
        }
        const int antes = detalhes();
        mensagens.clear();
        {
            // The privilege is given back when this block ends, before the checks read the
            // database.
            const Privilegio sem(c.privilegio);
            c.fazer();
        }
        // Exactly one message, an error, with the full expected text.
        ASSERT_EQ(mensagens.entries().size(), 1u);
        EXPECT_EQ(mensagens.entries()[0].kind, Kind::Error);
        EXPECT_EQ(mensagens.entries()[0].text, c.mensagem);
        EXPECT_EQ(detalhes(), antes + 1) << "the server's detail went to the routine log";
    }
    // The refused change left the flag of ...028 as it was, and no row was updated in any case.
    EXPECT_EQ(enviar(7891000000028), QStringLiteral("N"));
    EXPECT_EQ(gravacoes(), 0);
}

// The marketplace ids: a number is written to that packaging; the same value, a text, zero or
// below is not.
TEST_F(Embalagem, IdsAnyMarket) {
    // Edits the "ID AnyMarket" cell of packaging ...035; the cases run in order, each starting
    // from what the previous one left.
    TPaginaEmbalagem& p = pagina();
    pesquisar991001(p);
    auto* m = p.grdEmbalagem->gridModel();
    // Two columns left of the send column; the header check confirms it.
    const int col = p.colunaEnviar() - 2;   // "ID AnyMarket"
    ASSERT_EQ(m->headerData(col, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("ID AnyMarket"));
    auto id = [] {
        return vtq::test::scalar("SELECT IDANYMARKET FROM PCEMBALAGEM WHERE CODFILIAL = '1' AND CODAUXILIAR = "
                                 "7891000000035");
    };
    struct Caso {
        const char* nome;
        const char* digitado;
        bool aceito;
        int gravacoes;   // in all, afterwards
        qint64 gravado;  // 0: NULL
        bool erro;
    };
    // A number is written (one update). The same number again is refused with no write and no
    // error. Text, zero and negatives are refused with an error. An emptied cell writes NULL, the
    // second update.
    const Caso casos[] = {
        {"a number", "4455", true, 1, 4455, false},
        {"the same number", "4455", false, 1, 4455, false},
        {"not a number", "44a", false, 1, 4455, true},
        {"zero", "0", false, 1, 4455, true},
        {"below zero", "-5", false, 1, 4455, true},
        {"emptied", "", true, 2, 0, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        mensagens.clear();
        EXPECT_EQ(m->setData(celula(p, 7891000000035, col), QString::fromLatin1(c.digitado), Qt::EditRole), c.aceito);
        EXPECT_EQ(gravacoes(), c.gravacoes);
        if (c.gravado == 0) {
            EXPECT_TRUE(id().isNull());
        } else {
            EXPECT_EQ(id().toLongLong(), c.gravado);
        }
        EXPECT_EQ(falas(Kind::Error).size(), c.erro ? 1u : 0u);
    }
}

// An edited cell: the id editors take digits only, Enter ends the edit and the grid keeps the
// focus, so F11 then replicates the send column.
TEST_F(Embalagem, EnterTerminaAEdicaoNaGradeEIdsSoAceitamDigitos) {
    // Two id editors and the send combo of the packaging grid, edited as an operator would.
    TPaginaEmbalagem& p = pagina();
    pesquisar991001(p);
    janela->activateWindow();   // the search's processing window took it
    ASSERT_TRUE(QTest::qWaitForWindowActive(janela.get()));
    auto* g = p.grdEmbalagem;
    const int col = p.colunaEnviar();
    // Opens the editor of a cell and returns the last widget under the viewport, taken as the
    // editor just made; returns null when there is none.
    auto editar = [&](qint64 pCodAuxiliar, int pColuna) -> QWidget* {
        g->setFocus();
        g->setCurrentIndex(celula(p, pCodAuxiliar, pColuna));
        g->edit(g->currentIndex());
        const auto editores = g->viewport()->findChildren<QWidget*>();
        return editores.isEmpty() ? nullptr : editores.last();
    };
    const QString dica = QStringLiteral("Informe somente números (até 18 dígitos).");
    // ID AnyMarket and ID Sku AnyMarket, two columns and one column left of the send column.
    for (int id : {col - 2, col - 1}) {   // "ID AnyMarket", "ID Sku AnyMarket"
        SCOPED_TRACE(id);
        auto* editor = qobject_cast<QLineEdit*>(editar(7891000000028, id));
        ASSERT_NE(editor, nullptr);
        editor->clear();
        // A refused key says so under the editor; a paste with anything but digits is refused whole.
        QToolTip::hideText();
        // The 4 is kept and the letter refused, which shows the hint.
        QTest::keyClicks(editor, QStringLiteral("4a"));
        EXPECT_TRUE(QToolTip::isVisible());
        EXPECT_EQ(QToolTip::text(), dica);
        QToolTip::hideText();
        QApplication::clipboard()->setText(QStringLiteral("12ab-3.5,7"));
        editor->paste();
        // The pasted text holds letters and signs, so none of it is taken, not even its digits.
        EXPECT_EQ(editor->text(), QStringLiteral("4"));
        EXPECT_TRUE(QToolTip::isVisible());
        EXPECT_EQ(QToolTip::text(), dica);
        QTest::keyClicks(editor, QStringLiteral("5-b6 7"));
        // Only the digits of the typed text are kept: after the 4 come 5, 6 and 7.
        EXPECT_EQ(editor->text(), QStringLiteral("4567"));
        EXPECT_EQ(QApplication::focusWidget(), editor);
        QTest::keyClick(editor, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), g);
        // Enter committed the value to the cell and gave the focus back to the grid.
        EXPECT_EQ(celula(p, 7891000000028, id).data(Qt::EditRole).toLongLong(), 4567);
    }
    auto* combo = qobject_cast<QComboBox*>(editar(7891000000035, col));
    ASSERT_NE(combo, nullptr);
    // The send flag of ...035 is set to S, then Enter.
    combo->setCurrentText(QStringLiteral("S"));
    QTest::keyClick(combo, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), g);
    mensagens.clear();
    mensagens.answer = false;
    // Sent to the focused widget, the grid, and answered No, so nothing is replicated.
    tecla(Qt::Key_F11, Qt::NoModifier);
    EXPECT_EQ(falas(Kind::Question).size(), 1u) << "F11 reached the grid";
}

// F11 on the send column asks first, then copies the current row's value to every row the grid
// shows that holds another value; on other columns it does nothing.
TEST_F(Embalagem, F11ReplicaNasLinhasVisiveis) {
    TPaginaEmbalagem& p = pagina();
    pesquisar991001(p);
    auto* g = p.grdEmbalagem;
    const int col = p.colunaEnviar();
    // Focuses the grid, makes the cell current and presses F11 on it.
    auto f11 = [&](qint64 pCodAuxiliar, int pColuna) {
        g->setFocus();
        g->setCurrentIndex(celula(p, pCodAuxiliar, pColuna));
        QTest::keyClick(g, Qt::Key_F11);
    };

    // Another column: no question, nothing written.
    mensagens.clear();
    mensagens.answer = true;
    // On the ID Sku AnyMarket column F11 asks nothing.
    f11(7891000000035, col - 1);
    EXPECT_TRUE(mensagens.entries().empty());
    EXPECT_EQ(gravacoes(), 0);

    // The grid's filter hides one of the rows holding another value.
    g->gridModel()->setFilter(QStringLiteral("CODAUXILIAR <> 7891000000028"));
    mensagens.answer = false;
    f11(7891000000035, col);
    ASSERT_EQ(falas(Kind::Question).size(), 1u);
    EXPECT_EQ(falas(Kind::Question)[0].text,
              QStringLiteral("Deseja realmente replicar os dados da coluna \"Enviar AnyMarket\"?"));
    EXPECT_EQ(gravacoes(), 0);
    // The question was the only message: No ends without writing or reporting anything.
    EXPECT_EQ(mensagens.entries().size(), 1u) << "No ends without a message";

    mensagens.clear();
    mensagens.answer = true;
    // The value of ...035 is S, so Yes writes S to ...011 only.
    f11(7891000000035, col);
    EXPECT_EQ(gravacoes(), 1) << "only the shown row that held another value";
    EXPECT_EQ(enviar(7891000000011), QStringLiteral("S"));
    EXPECT_EQ(enviar(7891000000028), QStringLiteral("N"));
    // ...010 belongs to product 991002 and was never in the grid.
    EXPECT_EQ(enviar(7892000000010), QStringLiteral("N")) << "not in the search";
    EXPECT_EQ(enviar(7891000000011, "2"), QStringLiteral("N"));
    EXPECT_EQ(celula(p, 7891000000011, col).data(Qt::EditRole).toString(), QStringLiteral("S"));
    EXPECT_EQ(falas(Kind::Error).size(), 0u);

    // Ctrl+C copies the focused cell.
    g->setCurrentIndex(celula(p, 7891000000011, col));
    QTest::keyClick(g, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("S"));

    const QString pasta = qEnvironmentVariable("VTQ_SCREENSHOT_DIR");
    if (!pasta.isEmpty()) {
        QDir().mkpath(pasta);
        janela->resize(1135, 702);
        // For the picture the filter is removed and the lookup refreshed; then the grid is
        // scrolled to its top.
        g->gridModel()->setFilter(QString());
        p.psqProduto->Atualizar();
        g->scrollTo(g->model()->index(0, 0));
        QTest::qWait(20);
        janela->grab().save(pasta + "/principal_embalagens_linhas.png");
    }
}

}  // namespace
