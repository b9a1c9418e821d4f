// The operator console's main window on the stand-in, logged on as the demo supervisor: the keys
// the window takes first, the close question, the default codes of the active configuration row,
// the user line and the pages after start-up, page focus, the grid conventions and resizing.
// Saves a picture of each visible page for the build's artefacts.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <map>
#include <memory>

#include "core/udmRotina.h"
#include "platform/erp/MessageService.h"
#include "platform/erp/udmLogin.h"
#include "support/RoutineModules.h"
#include "support/TestDatabase.h"
#include "ui/kit/uWallpaperIntegrador.h"
#include "ui/principal/uPaginaConfiguracao.h"
#include "ui/principal/uPaginaEmbalagem.h"
#include "ui/principal/uPaginaLogProcessamentos.h"
#include "ui/principal/uPaginaSincronismoManual.h"
#include "ui/udmDados.h"
#include "ui/udmInterfaces.h"
#include "ui/ufrmPrincipal.h"
#include "ui/UControleObj.h"

namespace {

using P = TfrmPrincipal;
using vtq::erp::RecordingMessageService;

const vtq::erp::Credenciais kSupervisor{QStringLiteral("vtq_supervisor"), QStringLiteral("supervisor")};
const QString kPergunta = QStringLiteral("Deseja realmente sair?");

template <class T>
T* filho(QObject& pJanela, const char* pNome) {
    T* w = pJanela.findChild<T*>(QString::fromLatin1(pNome));
    EXPECT_NE(w, nullptr) << pNome;
    return w;
}

class Principal : public ::testing::Test {
protected:
    void SetUp() override {
        vtq::test::RoutineOptions o;
        o.plataforma = false;
        o.http = false;
        modulos = std::make_unique<vtq::test::RoutineModules>(o);
        vtq::erp::setMessageService(&mensagens);
        login = std::make_unique<TdmLogin>(QStringList{}, vtq::test::databaseSettings());
        dmLogin = login.get();
        QString erro;
        ASSERT_TRUE(login->Conectar(kSupervisor, &erro)) << erro.toStdString();
        dados = std::make_unique<TdmDados>(&login->dbLogin);
        dmDados = dados.get();
        interfaces = std::make_unique<TdmInterfaces>();
        dmInterfaces = interfaces.get();
        encerrarAplicacaoDoPrograma = P::encerrarAplicacao;
        P::encerrarCopias = [this] { ++copiasEncerradas; };   // a test never ends other processes
        P::encerrarAplicacao = [this] { ++aplicacaoEncerrada; };
    }
    void TearDown() override {
        janela.reset();
        dmInterfaces = nullptr;
        interfaces.reset();
        dmDados = nullptr;
        dados.reset();
        dmLogin = nullptr;
        if (login) login->dbLogin.disconnectThisThread();
        login.reset();
        modulos.reset();
        vtq::erp::setMessageService(nullptr);
        P::encerrarAplicacao = encerrarAplicacaoDoPrograma;
    }

    // Created, shown and active, both parts of the start-up done.
    P& abrir() {
        janela = std::make_unique<P>(QStringLiteral("Comercial Teste Ltda"));
        janela->show();
        janela->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(janela.get()));
        for (int i = 0; i < 200 && !janela->iniciada(); ++i) QTest::qWait(5);
        EXPECT_TRUE(janela->iniciada());
        return *janela;
    }

public:
    // The key goes where the operator's keys go: the focused control.
    void tecla(Qt::Key pTecla, Qt::KeyboardModifiers pMods) {
        QWidget* alvo = QApplication::focusWidget();
        QTest::keyClick(alvo ? alvo : janela.get(), pTecla, pMods);
    }

protected:
    int perguntas() const {
        int n = 0;
        for (const auto& e : mensagens.entries())
            if (e.kind == vtq::erp::MessageService::Kind::Question && e.text == kPergunta) ++n;
        return n;
    }

    std::unique_ptr<vtq::test::RoutineModules> modulos;
    RecordingMessageService mensagens;
    std::unique_ptr<TdmLogin> login;
    std::unique_ptr<TdmDados> dados;
    std::unique_ptr<TdmInterfaces> interfaces;
    std::unique_ptr<P> janela;
    int copiasEncerradas = 0;
    int aplicacaoEncerrada = 0;
    std::function<void()> encerrarAplicacaoDoPrograma;
};

const Qt::KeyboardModifiers kCSA = Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier;

TEST_F(Principal, KeyTable) {
    struct Tecla {
        Qt::Key tecla;
        Qt::KeyboardModifiers mods;
        int paginaDepois;   // the active page after the key
    };
    struct Caso {
        const char* nome;
        std::function<void(P&)> preparar;   // page, sub-page and focus before the keys
        std::vector<Tecla> teclas;
        std::vector<const char*> clicados;  // buttons pressed, in order
        bool adminVisivel = false;
        bool sincronismoVisivel = true;
        bool focoMudou = false;
        int copias = 0;
        int perguntas = 0;
        bool aberta = true;
    };
    auto noLog = [](int pSub, bool pHabilitar = true) {
        return [pSub, pHabilitar](P& j) {
            j.pgcPrincipal()->setCurrentIndex(P::pgLogProcessamentos);
            j.paginaLog()->pgcLogProcessamentos->setCurrentIndex(pSub);
            j.paginaLog()->btnPesquisarLogCat->setEnabled(pHabilitar);
            j.paginaLog()->btnLimparLogCat->setEnabled(pHabilitar);
            j.paginaLog()->primeiroFiltro()->setFocus();
        };
    };
    auto naPagina = [](int pPagina, QWidget* (*pFoco)(P&)) {
        return [pPagina, pFoco](P& j) {
            j.pgcPrincipal()->setCurrentIndex(pPagina);
            pFoco(j)->setFocus();
        };
    };
    auto focoEmbalagem = [](P& j) -> QWidget* { return j.paginaEmbalagem()->edtCodAuxiliar; };
    auto focoConfiguracao = [](P& j) -> QWidget* { return j.paginaConfiguracao()->psqRCAPadrao->edtCodigo(); };
    const int log = P::pgLogProcessamentos, sinc = P::pgSincronismoManual, cfg = P::pgConfiguracao;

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
         {"btnEmbPesquisar", "btnEmbLimpar"}},
        {"F3 and F6 on Configuração do nothing", naPagina(cfg, focoConfiguracao),
         {{Qt::Key_F3, Qt::NoModifier, cfg}, {Qt::Key_F6, Qt::NoModifier, cfg}}, {}},
        {"F8 does nothing", noLog(0), {{Qt::Key_F8, Qt::NoModifier, log}}, {}},
        {"Enter moves the focus", noLog(0), {{Qt::Key_Return, Qt::NoModifier, log}}, {}, false, true, true},
        {"Shift+Enter moves the focus", noLog(0), {{Qt::Key_Return, Qt::ShiftModifier, log}}, {}, false, true, true},
        {"keypad Enter moves the focus", noLog(0), {{Qt::Key_Enter, Qt::KeypadModifier, log}}, {}, false, true, true},
        {"Ctrl+Enter does nothing", noLog(0), {{Qt::Key_Return, Qt::ControlModifier, log}}, {}},
        {"F4 asks", noLog(0), {{Qt::Key_F4, Qt::NoModifier, log}}, {"btnFechar"}, false, true, false, 0, 1},
        {"Ctrl+F4 ends every copy, this one unasked", noLog(0), {{Qt::Key_F4, Qt::ControlModifier, log}}, {}, false, true,
         false, 1, 0, false},
    };
    const char* const observados[] = {"btnPesquisarLogPed", "btnLimparLogPed", "btnPesquisarLogCat",
                                      "btnLimparLogCat",    "btnEmbPesquisar", "btnEmbLimpar", "btnFechar"};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        mensagens.clear();
        mensagens.answer = false;
        copiasEncerradas = 0;
        aplicacaoEncerrada = 0;
        P& j = abrir();
        std::vector<std::string> clicados;
        for (const char* nome : observados) {
            auto* b = filho<QPushButton>(j, nome);
            QObject::connect(b, &QPushButton::clicked, [&clicados, nome] { clicados.push_back(nome); });
        }
        c.preparar(j);
        QWidget* focoAntes = QApplication::focusWidget();
        ASSERT_NE(focoAntes, nullptr);
        bool paginaMudou = false;   // a page change moves the focus by itself
        for (const Tecla& t : c.teclas) {
            paginaMudou |= j.pgcPrincipal()->currentIndex() != t.paginaDepois;
            tecla(t.tecla, t.mods);
            EXPECT_EQ(j.pgcPrincipal()->currentIndex(), t.paginaDepois) << "after key " << t.tecla;
        }
        EXPECT_EQ(clicados, std::vector<std::string>(c.clicados.begin(), c.clicados.end()));
        EXPECT_EQ(j.paginaVisivel(P::pgAdmin), c.adminVisivel);
        EXPECT_EQ(j.paginaVisivel(P::pgSincronismoManual), c.sincronismoVisivel);
        EXPECT_FALSE(j.paginaVisivel(P::pgFilas));
        if (c.aberta && !paginaMudou) {
            EXPECT_EQ(QApplication::focusWidget() != focoAntes, c.focoMudou);
        }
        EXPECT_EQ(copiasEncerradas, c.copias);
        EXPECT_EQ(perguntas(), c.perguntas);
        EXPECT_EQ(j.isVisible(), c.aberta);
        EXPECT_EQ(aplicacaoEncerrada, c.aberta ? 0 : 1);
        janela.reset();
    }
}

// Every way of closing asks once; No keeps the window, Yes closes it and ends the program.
TEST_F(Principal, CloseAsksFirst) {
    struct Via {
        const char* nome;
        std::function<void(Principal&, P&)> fechar;
    };
    const Via vias[] = {
        {"frame close button", [](Principal&, P& j) { QTest::mouseClick(j.wallpaper()->BotaoFechar(), Qt::LeftButton); }},
        {"F4", [](Principal& t, P&) { t.tecla(Qt::Key_F4, Qt::NoModifier); }},
        {"F4 - Fechar", [](Principal&, P& j) { j.btnFechar()->click(); }},
        {"the window system", [](Principal&, P& j) { j.close(); }},
    };
    for (const Via& v : vias)
        for (const bool sim : {false, true}) {
            SCOPED_TRACE(std::string(v.nome) + (sim ? ", Yes" : ", No"));
            mensagens.clear();
            mensagens.answer = sim;
            aplicacaoEncerrada = 0;
            P& j = abrir();
            j.paginaLog()->edtLogNumpedRca->setFocus();
            v.fechar(*this, j);
            EXPECT_EQ(perguntas(), 1);
            EXPECT_EQ(j.isVisible(), !sim);
            EXPECT_EQ(aplicacaoEncerrada, sim ? 1 : 0);
            if (!sim) {   // and the next try asks again
                j.close();
                EXPECT_EQ(perguntas(), 2);
            }
            janela.reset();
        }
}

// As the program runs it: the window shown, the event loop running; Yes ends the loop.
TEST_F(Principal, YesEndsTheProgramsEventLoop) {
    P::encerrarAplicacao = encerrarAplicacaoDoPrograma;
    mensagens.answer = true;
    P& j = abrir();
    QTimer::singleShot(0, &j, [&j] { j.btnFechar()->click(); });
    QTimer limite;   // a loop that does not end fails the test instead of hanging it
    limite.setSingleShot(true);
    QObject::connect(&limite, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    limite.start(10000);
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_EQ(perguntas(), 1);
    EXPECT_FALSE(j.isVisible());
}

// The configuration table rebuilt with its columns in another order, before any session of the
// test reads it and back in place after they are gone.
class PrincipalConfiguracaoReordenada : public Principal {
protected:
    void SetUp() override {
        vtq::test::exec("ALTER TABLE VTQTBL_ROTINACONFIG_ANYMARKET RENAME TO VTQTBL_ROTINACONFIG_ORIGINAL");
        vtq::test::exec("CREATE TABLE VTQTBL_ROTINACONFIG_ANYMARKET AS SELECT CODPRACA, DTCADASTRO, CODATIV1, CODCOB, "
                        "CODCONFIG, CODPLPAG, CODUSUR, ATIVO, NUMREGIAO, CODFILIAL FROM VTQTBL_ROTINACONFIG_ORIGINAL WHERE FALSE");
        vtq::test::exec("GRANT SELECT ON VTQTBL_ROTINACONFIG_ANYMARKET TO vtq_operador");
        Principal::SetUp();
    }
    void TearDown() override {
        Principal::TearDown();
        vtq::test::exec("DROP TABLE VTQTBL_ROTINACONFIG_ANYMARKET");
        vtq::test::exec("ALTER TABLE VTQTBL_ROTINACONFIG_ORIGINAL RENAME TO VTQTBL_ROTINACONFIG_ANYMARKET");
    }
};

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
    for (auto* e : c.edits()) EXPECT_EQ(e->Codigo(), esperado.at(e->objectName().toStdString())) << qPrintable(e->objectName());
}

// The stand-in's active row, each code resolved by its search component to the lookup table's name.
TEST_F(Principal, DefaultCodesWithTheirDescriptions) {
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
        EXPECT_FALSE(descricao.isEmpty());
        EXPECT_EQ(e->Descricao(), descricao);
    }
}

TEST_F(Principal, NoActiveRowLeavesTheEditsEmpty) {
    vtq::test::exec("UPDATE VTQTBL_ROTINACONFIG_ANYMARKET SET ATIVO = 'N'");
    P& j = abrir();
    vtq::test::exec("UPDATE VTQTBL_ROTINACONFIG_ANYMARKET SET ATIVO = 'S' WHERE CODCONFIG = 1");
    for (auto* e : j.paginaConfiguracao()->edits()) {
        EXPECT_EQ(e->Codigo(), QString()) << qPrintable(e->objectName());
        EXPECT_EQ(e->Descricao(), QString()) << qPrintable(e->objectName());
    }
    EXPECT_TRUE(mensagens.entries().empty()) << "nothing to tell the operator";
    EXPECT_EQ(j.paginaConfiguracao()->psqFilialPadrao->edtCodigo()->placeholderText(), "Código");
}

TEST_F(Principal, StartUp) {
    P& j = abrir();
    const QString nome = vtq::test::scalar("SELECT NOME FROM PCEMPR WHERE MATRICULA = 9001").toString();
    ASSERT_FALSE(login->EsquemaOwner.isEmpty());
    ASSERT_FALSE(login->Banco.isEmpty());
    const QString linha = "Usuário Logado: 9001 - " + nome + " | Usuário BD: " + login->EsquemaOwner + " | BD: " + login->Banco;
    EXPECT_EQ(j.wallpaper()->UsuarioBD(), linha);
    EXPECT_EQ(j.wallpaper()->LabelUsuario()->text(), linha);
    EXPECT_EQ(j.wallpaper()->Titulo(), "7052 - Integração AnyMarket");
    EXPECT_EQ(j.wallpaper()->SubTitulo(), "Comercial Teste Ltda");
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), "7052 - Integração AnyMarket");
    EXPECT_EQ(j.HelpContext(), 7052);
    EXPECT_EQ(login->PCLinguas1.PropriedadePCNac("AutoTraduzCaptionWallpaper"), "T");
    EXPECT_EQ(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 500);

    // Pages: names, captions, shown after start-up.
    struct Pagina { const char* nome; const char* titulo; bool visivel; };
    const Pagina paginas[] = {
        {"tbsLogProcessamentos", "Log Processamentos", true}, {"tbsEmbalagem", "Manutenção de Embalagens", true},
        {"tbsConfiguracao", "Configuração", true},            {"tbsFilas", "Gestão de Filas", false},
        {"tbsAdmin", "Administração", false},                 {"tbsSincronismoManual", "Sincronismo Manual", true},
        {"tbsPedidos", "Pedidos", false},
    };
    QTabWidget* pgc = j.pgcPrincipal();
    ASSERT_EQ(pgc->count(), 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(pgc->widget(i)->objectName(), paginas[i].nome);
        EXPECT_EQ(pgc->tabText(i), QString::fromUtf8(paginas[i].titulo));
        EXPECT_EQ(pgc->isTabVisible(i), paginas[i].visivel) << paginas[i].nome;
    }
    EXPECT_EQ(pgc->currentIndex(), P::pgLogProcessamentos);
    EXPECT_EQ(j.paginaLog()->pgcLogProcessamentos->currentWidget()->objectName(), "tbsPedido");
    EXPECT_EQ(j.paginaLog()->pgcLogProcessamentos->tabText(1), "Catálogo");
    EXPECT_FALSE(j.pgbProgresso()->isVisible());
    EXPECT_EQ(j.pgbProgresso()->format(), "Aguarde o processamento");

    // The session record.
    EXPECT_EQ(j.FversaoApp, login->Versao);
    EXPECT_EQ(j.FrotinaLanc, QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUpper() + " " + login->Versao);
    EXPECT_EQ(j.FusuarioSO, "VTQ_SUPERVISOR");
    EXPECT_FALSE(j.FequipamentoSO.isEmpty());

    TControleObj* controle = j.ControlaForm();   // made on first use, owned by the window
    EXPECT_EQ(j.ControlaForm(), controle);
    EXPECT_EQ(controle->parent(), &j);
}

// A click on a tab focuses the first filter of the page it brings forward.
TEST_F(Principal, PageClickFocusesTheFirstFilter) {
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
    P& j = abrir();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        if (!c.subPagina) j.pgcPrincipal()->setCurrentIndex(P::pgSincronismoManual);
        j.paginaSincronismo()->setFocus();
        QTabBar* abas = c.subPagina ? j.paginaLog()->pgcLogProcessamentos->tabBar() : j.pgcPrincipal()->tabBar();
        if (c.nome == std::string("Log with Catálogo in front")) j.paginaLog()->pgcLogProcessamentos->setCurrentIndex(1);
        QTest::mouseClick(abas, Qt::LeftButton, {}, abas->tabRect(c.indice).center());
        QTest::qWait(10);
        EXPECT_EQ(QApplication::focusWidget(), c.esperado(j));
    }
}

TEST_F(Principal, GridsTakeTheMenuAndCopyTheFocusedCell) {
    P& j = abrir();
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
    QGuiApplication::clipboard()->setText("antes");
    tecla(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "LAPIS PRETO");
    grade->setCurrentIndex(grade->model()->index(0, 0));
    tecla(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "101");
    janela.reset();   // before the dataset it shows
}

TEST_F(Principal, MaximisedFillsTheAvailableAreaRestoredIsCentred) {
    P& j = abrir();
    const QRect area = j.screen()->availableGeometry();
    j.showMaximized();
    QTest::qWait(20);
    EXPECT_EQ(j.geometry(), area);
    j.showNormal();
    j.resize(700, 400);
    QTest::qWait(20);
    EXPECT_EQ(j.geometry(), QRect(area.x() + (area.width() - 700) / 2, area.y() + (area.height() - 400) / 2, 700, 400));
}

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

}  // namespace
