// The lookup dialog and the lookup editor over a search component on a small table of the test:
// searching, confirming by keyboard and mouse, cancelling, multiple selection, the note and the
// background colour (with a picture in VTQ_SCREENSHOT_DIR), and the editor's typed codes, its
// button with a dialog of the test, its messages and its validator.
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest/QTest>

#include <gtest/gtest.h>
#include <utility>

#include "platform/erp/MessageService.h"
#include "platform/erp/udmLogin.h"
#include "support/TestDatabase.h"
#include "ui/kit/TPesquisarEditButton.h"
#include "ui/kit/uWallpaperIntegrador.h"
#include "ui/kit/ufrmPesquisar.h"

using vtq::erp::TPesquisar;
using vtq::ui::TfrmPesquisar;
using vtq::ui::TPesquisarEditButton;

namespace {

using Linhas = std::vector<std::map<QString, QVariant>>;

class PesquisaUi : public ::testing::Test {
protected:
    // EditorUi derives from this fixture, so gtest calls this for both suites. std::exchange sets
    // the flag and returns its old value, so the second call returns before creating and filling
    // the table again.
    static void SetUpTestSuite() {
        static bool criada = false;   // once for this suite and the editor's
        if (std::exchange(criada, true)) return;
        vtq::test::exec(QStringLiteral(
            "CREATE TABLE VTQ_TESTE_FILIAL (CODIGO numeric(4) PRIMARY KEY, RAZAOSOCIAL varchar(60), CIDADE varchar(40))"));
        // 'FILIAL D''OESTE' uses SQL's doubled quote for one apostrophe and reads back as "FILIAL
        // D'OESTE". The accented names exercise non-ASCII text on the way in and out.
        vtq::test::exec(QStringLiteral(
            "INSERT INTO VTQ_TESTE_FILIAL VALUES (1, 'MATRIZ COMÉRCIO LTDA', 'RECIFE'), (2, 'FILIAL NORTE LTDA', 'BELÉM'), "
            "(3, 'FILIAL SUL LTDA', 'PORTO ALEGRE'), (4, 'DEPÓSITO CENTRAL', 'GOIÂNIA'), (5, 'FILIAL D''OESTE', 'CUIABÁ')"));
    }

    void SetUp() override {
        session.setSettings(vtq::test::databaseSettings());
        // Messages are recorded instead of shown, so tests can assert on warnings. TearDown
        // uninstalls the service again.
        vtq::erp::setMessageService(&mensagens);
        p.Titulo = QStringLiteral("Pesquisar Filial");
        p.Indice = {QStringLiteral("Código"), QStringLiteral("Razão Social")};
        // The script is made of BEGIN … END; blocks. The SELECT block holds the base query, ending
        // in WHERE 0 = 0 so each condition can start with AND. Block 00 matches the code as text,
        // and block 01 matches a case-insensitive name prefix ordered by name; both bind :PARAM1.
        // The tests bear this out: "4" on index 0 gives one row, and "f" on index 1 gives three
        // rows in name order.
        p.ScriptSQL = QStringLiteral(
            "BEGIN SELECT\n"
            "SELECT CODIGO, RAZAOSOCIAL, CIDADE FROM VTQ_TESTE_FILIAL\n"
            "WHERE 0 = 0\n"
            "END;\n"
            "BEGIN 00\n"
            "AND TO_CHAR(CODIGO) = :PARAM1\n"
            "END;\n"
            "BEGIN 01\n"
            "AND UPPER(RAZAOSOCIAL) LIKE UPPER(:PARAM1) || '%'\n"
            "ORDER BY RAZAOSOCIAL\n"
            "END;\n");
        // Each column is field, caption and width. CIDADE has no caption, so the dialog's header
        // shows the field name instead (checked below).
        p.Colunas = {{QStringLiteral("CODIGO"), QStringLiteral("Código"), 50},
                     {QStringLiteral("RAZAOSOCIAL"), QStringLiteral("Razão Social"), 250},
                     {QStringLiteral("CIDADE"), {}, 120}};
        // Index 1, the name, is the component's default. The editor tests check that this value is
        // left unchanged.
        p.IndiceDefault = 1;
        // The component works on this query, and the query is left on the confirmed row, which
        // atual reads.
        p.DataSet = &query;
    }
    // Both global service pointers are cleared so neither keeps pointing at this test's objects
    // after it ends.
    void TearDown() override {
        vtq::erp::setMessageService(nullptr);
        vtq::erp::setDialogoPesquisa(nullptr);
    }

    QString atual(const char* campo) { return query.fieldByName(QString::fromLatin1(campo)).asString(); }

    // session is declared before query because the query is built with &session, and members are
    // constructed in declaration order.
    vtq::db::OraSession session{QStringLiteral("pesquisa")};
    vtq::db::OraQuery query{&session, QStringLiteral("qryPesquisar")};
    vtq::erp::RecordingMessageService mensagens;
    TPesquisar p{QStringLiteral("psqFilialTeste")};
};

// Collects the display text of one column, row by row from the top, for comparison with an
// expected list.
QStringList coluna(const QAbstractItemModel& m, int col) {
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r) out << m.index(r, col).data().toString();
    return out;
}

// ---- dialog --------------------------------------------------------------------------------

TEST_F(PesquisaUi, DialogSearchesAndConfirmsByKeyboard) {
    // The arguments are the component, index 1, the initial value "filial" and single selection.
    // The value is searched as a name prefix as soon as the dialog is built.
    TfrmPesquisar d(p, 1, QStringLiteral("filial"), false);
    d.show();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Pesquisar Filial"));
    EXPECT_EQ(d.cbxIndice()->currentText(), QStringLiteral("Razão Social"));
    // There is one entry per caption in Indice.
    EXPECT_EQ(d.cbxIndice()->count(), 2);
    // The initial value was searched at once.
    EXPECT_EQ(coluna(*d.modelo(), 1),
              (QStringList{"FILIAL D'OESTE", "FILIAL NORTE LTDA", "FILIAL SUL LTDA"}));
    EXPECT_EQ(d.modelo()->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("CIDADE"));
    // Section 1 takes the width of 250 given for RAZAOSOCIAL in Colunas.
    EXPECT_EQ(d.grdPesquisa()->horizontalHeader()->sectionSize(1), 250);

    // Another index and value, Enter in the value.
    d.cbxIndice()->setCurrentIndex(0);
    // Index 0 compares the code as text, so "4" finds code 4 alone.
    d.edtValor()->setText(QStringLiteral("4"));
    QTest::keyClick(d.edtValor(), Qt::Key_Return);
    EXPECT_EQ(coluna(*d.modelo(), 1), QStringList{"DEPÓSITO CENTRAL"});
    EXPECT_TRUE(d.isVisible()) << "Enter in the value searches, it does not confirm";

    d.cbxIndice()->setCurrentIndex(1);
    d.edtValor()->setText(QStringLiteral("f"));
    // "f" as a name prefix gives D'OESTE, NORTE and SUL, in that order.
    QTest::mouseClick(d.btnPesquisar(), Qt::LeftButton);
    ASSERT_EQ(d.modelo()->rowCount(), 3);
    // Down moves from row 0 to row 1, FILIAL NORTE LTDA. Return on the grid confirms, unlike
    // Return in the value field.
    QTest::keyClick(d.grdPesquisa(), Qt::Key_Down);
    QTest::keyClick(d.grdPesquisa(), Qt::Key_Return);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(atual("RAZAOSOCIAL"), QStringLiteral("FILIAL NORTE LTDA"));
    EXPECT_EQ(atual("CODIGO"), QStringLiteral("2"));
    // The confirmed row comes back as a map by field name and holds every column, CIDADE included.
    const Linhas sel = d.selecionados();
    ASSERT_EQ(sel.size(), 1u);
    EXPECT_EQ(sel[0].at(QStringLiteral("CIDADE")).toString(), QStringLiteral("BELÉM"));

    // A component without captions: the index asked for still applies.
    p.Indice.clear();
    // With Indice empty there are no captions, yet index 0 still filters by code: "5" yields
    // FILIAL D'OESTE.
    TfrmPesquisar semLegendas(p, 0, QStringLiteral("5"), false);
    EXPECT_EQ(coluna(*semLegendas.modelo(), 1), QStringList{"FILIAL D'OESTE"});
}

TEST_F(PesquisaUi, DialogDoubleClickConfirmsNothingFoundCannotConfirmCancelRejects) {
    {
        TfrmPesquisar d(p, 1, QStringLiteral("MATRIZ"), false);
        d.show();
        // The cell's rectangle is only meaningful once the window is exposed and laid out.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        ASSERT_EQ(d.modelo()->rowCount(), 1);
        QWidget* vp = d.grdPesquisa()->viewport();
        const QRect r = d.grdPesquisa()->visualRect(d.modelo()->index(0, 1));
        // As the window system delivers one: a click, then the second press as a double click.
        QTest::mouseClick(vp, Qt::LeftButton, {}, r.center());
        EXPECT_TRUE(d.isVisible()) << "a single click only focuses the row";
        QTest::mouseDClick(vp, Qt::LeftButton, {}, r.center());
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(atual("CODIGO"), QStringLiteral("1"));
    }
    {
        TfrmPesquisar d(p, 1, QStringLiteral("NINGUEM"), false);
        d.show();
        EXPECT_EQ(d.modelo()->rowCount(), 0);
        EXPECT_FALSE(d.btnConfirmar()->isEnabled());
        // With no rows, confirmar refuses and the dialog stays open.
        EXPECT_FALSE(d.confirmar());
        EXPECT_TRUE(d.isVisible());
        QTest::mouseClick(d.btnCancelar(), Qt::LeftButton);
        EXPECT_EQ(d.result(), QDialog::Rejected);
        EXPECT_FALSE(d.isVisible());
    }
    // None of these paths (confirming, an empty search, cancelling) raised a message.
    EXPECT_TRUE(mensagens.entries().empty());
}

TEST_F(PesquisaUi, DialogMultipleSelectionReturnsEveryCheckedRow) {
    // The last argument asks for multiple selection.
    TfrmPesquisar d(p, 1, QStringLiteral("F"), true);
    d.show();
    ASSERT_EQ(d.modelo()->rowCount(), 3);
    EXPECT_EQ(d.modelo()->columnCount(), 4) << "a check column before the component's columns";
    EXPECT_TRUE(d.modelo()->flags(d.modelo()->index(0, 0)) & Qt::ItemIsUserCheckable);
    // Space on the check column ticks a row; a click on the check another; the third stays out.
    d.grdPesquisa()->setCurrentIndex(d.modelo()->index(2, 0));
    QTest::keyClick(d.grdPesquisa(), Qt::Key_Space);
    d.modelo()->setData(d.modelo()->index(0, 0), Qt::Checked, Qt::CheckStateRole);
    EXPECT_EQ(d.modelo()->marcados(), (std::vector<int>{0, 2}));
    // Focus moves to the unchecked row 1, which is not chosen while any row is checked.
    d.grdPesquisa()->setCurrentIndex(d.modelo()->index(1, 1));
    QTest::mouseClick(d.btnConfirmar(), Qt::LeftButton);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    const Linhas sel = d.selecionados();
    ASSERT_EQ(sel.size(), 2u);
    // Checked rows come back in row order: row 0 (code 5), then row 2 (code 3).
    EXPECT_EQ(sel[0].at(QStringLiteral("CODIGO")).toInt(), 5);
    EXPECT_EQ(sel[1].at(QStringLiteral("CODIGO")).toInt(), 3);
    EXPECT_EQ(atual("CODIGO"), QStringLiteral("5")) << "the DataSet on the first chosen row";

    // Nothing checked: the focused row.
    TfrmPesquisar d2(p, 1, QStringLiteral("F"), true);
    d2.show();
    d2.grdPesquisa()->setCurrentIndex(d2.modelo()->index(1, 1));
    ASSERT_TRUE(d2.confirmar());
    ASSERT_EQ(d2.selecionados().size(), 1u);
    EXPECT_EQ(d2.selecionados()[0].at(QStringLiteral("CODIGO")).toInt(), 2);
}

// Drives the modal dialog the service opens: `passos` runs on it, once it is shown.
void noDialogo(std::function<void(TfrmPesquisar&)> passos) {
    // The parentless zero-delay timer fires once the modal dialog's loop runs, when
    // activeModalWidget is the dialog the service opened. If no lookup dialog is modal, a failure
    // is recorded and the steps are skipped.
    QTimer::singleShot(0, [passos] {
        auto* d = qobject_cast<TfrmPesquisar*>(QApplication::activeModalWidget());
        if (!d) {
            ADD_FAILURE() << "no lookup dialog open";
            return;
        }
        passos(*d);
    });
}

// The window service is installed, so Exec and ExecMultiplo open a modal TfrmPesquisar and return
// once the steps close it.
TEST_F(PesquisaUi, ServiceRunsTheDialogForExec) {
    vtq::ui::DialogoPesquisaJanela servico;
    vtq::erp::setDialogoPesquisa(&servico);
    int eventos = 0;
    // Three Execs are run (two confirmed, one cancelled by Escape), so the count should be 3
    // whatever searches run inside the dialog.
    p.AfterFindExec = [&](TPesquisar&, vtq::db::OraQuery&) { ++eventos; };

    noDialogo([](TfrmPesquisar& d) {
        // Exec with no value opens on the component's default index, 1.
        EXPECT_EQ(d.cbxIndice()->currentIndex(), 1);
        d.edtValor()->setText(QStringLiteral("dep"));
        // "dep" finds DEPÓSITO CENTRAL alone, and Return on the grid confirms it.
        QTest::keyClick(d.edtValor(), Qt::Key_Return);
        QTest::keyClick(d.grdPesquisa(), Qt::Key_Return);
    });
    EXPECT_TRUE(p.Exec());
    EXPECT_EQ(atual("CODIGO"), QStringLiteral("4"));

    noDialogo([](TfrmPesquisar& d) {
        // The "FILIAL" prefix lists D'OESTE, NORTE, SUL in name order. Ticking rows 0 and 1
        // returns D'OESTE then NORTE.
        d.modelo()->marcar(0, true);
        d.modelo()->marcar(1, true);
        d.confirmar();
    });
    Linhas sel;
    EXPECT_TRUE(p.ExecMultiplo(sel, QStringLiteral("FILIAL")));
    ASSERT_EQ(sel.size(), 2u);
    EXPECT_EQ(sel[1].at(QStringLiteral("RAZAOSOCIAL")).toString(), QStringLiteral("FILIAL NORTE LTDA"));

    // Escape rejects the dialog, so Exec returns false.
    noDialogo([](TfrmPesquisar& d) { QTest::keyClick(&d, Qt::Key_Escape); });
    EXPECT_FALSE(p.Exec(QStringLiteral("FILIAL")));
    EXPECT_EQ(eventos, 3) << "after each Exec, not after the dialog's own searches";
}

TEST(PesquisaCor, WindowsColourValues) {
    struct Caso {
        unsigned valor;
        std::optional<QColor> cor;
    };
    // Zero gives no colour. The low byte is red, the next green and the third blue, so 0x0000FF is
    // red and 0xFF0000 is blue. 0x80000018 follows the application's tool-tip base colour, and
    // 0x80000013 and 0x1FFFFFFF give no colour.
    const Caso casos[] = {
        {0, std::nullopt},
        {14286847, QColor(255, 255, 217)},   // 0xD9FFFF: blue D9, green FF, red FF
        {0x0000FF, QColor(255, 0, 0)},
        {0xFF0000, QColor(0, 0, 255)},
        {0x80000018, QApplication::palette().color(QPalette::ToolTipBase)},
        {0x80000013, std::nullopt},
        {0x1FFFFFFF, std::nullopt},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.valor);
        EXPECT_EQ(vtq::ui::corWindows(k.valor), k.cor);
    }
}

TEST_F(PesquisaUi, NoteAndBackgroundWithAPicture) {
    {
        // With no note and no colour, the label stays hidden and the client area does not fill its
        // background.
        TfrmPesquisar d(p, 1, {}, false);
        d.show();
        EXPECT_FALSE(d.lblAviso()->isVisible());
        EXPECT_FALSE(d.areaCliente()->autoFillBackground());
    }
    p.Aviso = QStringLiteral("Esta pesquisa esta apresentando todas as filiais");
    // This is the same value as in PesquisaCor, expected to paint (255, 255, 217).
    p.CorFundo = 14286847;
    // "%" as a name prefix matches all five rows.
    TfrmPesquisar d(p, 1, QStringLiteral("%"), false);
    d.show();
    EXPECT_TRUE(d.lblAviso()->isVisible());
    EXPECT_EQ(d.lblAviso()->text(), p.Aviso);
    EXPECT_EQ(d.modelo()->rowCount(), 5);
    const QImage img = d.grab().toImage();
    // The client area's geometry is relative to the wallpaper, so it is shifted by the wallpaper's
    // position to reach dialog coordinates. A pixel 3 px in from the bottom-left corner then shows
    // the fill.
    const QRect area = d.areaCliente()->geometry().translated(d.wallpaper()->pos());
    EXPECT_EQ(img.pixelColor(area.left() + 3, area.bottom() - 3), QColor(255, 255, 217));

    // VTQ_SCREENSHOT_DIR is a string macro here, joined to the literal at compile time, so these
    // pictures are always written.
    QDir().mkpath(QStringLiteral(VTQ_SCREENSHOT_DIR));
    const QString caminho = QStringLiteral(VTQ_SCREENSHOT_DIR "/pesquisar_dialogo.png");
    EXPECT_TRUE(d.grab().save(caminho)) << caminho.toStdString();

    // A multiple-selection dialog with rows 0 and 2 ticked, kept for its picture.
    TfrmPesquisar m(p, 1, QStringLiteral("F"), true);
    m.show();
    m.modelo()->marcar(0, true);
    m.modelo()->marcar(2, true);
    EXPECT_TRUE(m.grab().save(QStringLiteral(VTQ_SCREENSHOT_DIR "/pesquisar_dialogo_multiplo.png")));
}

// The program's frame panel: the component's title, the subtitle "Integrador", the controls inside
// its client area.
TEST_F(PesquisaUi, DialogWearsTheFramePanel) {
    TfrmPesquisar d(p, 1, QStringLiteral("%"), false);
    d.show();
    ASSERT_NE(d.wallpaper(), nullptr);
    // The dialog has no system frame, and the wallpaper spans the whole dialog and draws the title
    // band.
    EXPECT_TRUE(d.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(d.wallpaper()->Titulo(), QStringLiteral("Pesquisar Filial"));
    EXPECT_EQ(d.wallpaper()->SubTitulo(), QStringLiteral("Integrador"));
    EXPECT_EQ(d.wallpaper()->geometry(), d.rect());
    const QRect area = d.wallpaper()->RetanguloAreaCliente();
    EXPECT_EQ(d.areaCliente()->geometry(), area);
    for (QWidget* w : std::initializer_list<QWidget*>{d.edtValor(), d.grdPesquisa(), d.btnConfirmar(), d.btnCancelar()}) {
        EXPECT_TRUE(w->isVisible());
        // Each control's rectangle, mapped into wallpaper coordinates, must lie inside the client
        // area.
        const QRect r(w->mapTo(d.wallpaper(), QPoint(0, 0)), w->size());
        EXPECT_TRUE(area.contains(r)) << w->objectName().toStdString();
    }
    EXPECT_GE(d.grdPesquisa()->height(), 200) << "the grid keeps its room under the title band";
}

// The frame's user line is the logged-on operator's, as on the console's other windows.
TEST_F(PesquisaUi, DialogShowsTheLoggedOnOperator) {
    // A real logon fills the fields the user line is built from. On failure the reason lands in
    // erro and is printed.
    TdmLogin login(QStringList{}, vtq::test::databaseSettings());
    QString erro;
    ASSERT_TRUE(login.Conectar({QStringLiteral("vtq_supervisor"), QStringLiteral("supervisor")}, &erro))
        << erro.toStdString();
    // The global dmLogin points at this logon only while the dialog is built and shown, then is
    // restored. The label is read afterwards, so its text must have been set by then.
    TdmLogin* anterior = std::exchange(dmLogin, &login);
    TfrmPesquisar d(p, 1, QString(), false);
    d.show();
    dmLogin = anterior;
    EXPECT_EQ(d.wallpaper()->LabelUsuario()->text(), QStringLiteral("Usuário Logado: %1 - %2 | Usuário BD: %3 | BD: %4")
                                                         .arg(login.MMatricula)
                                                         .arg(login.Nome, login.EsquemaOwner, login.Banco));
    // Non-empty name and database keep the comparison above from passing on blank fields.
    EXPECT_FALSE(login.Nome.isEmpty());
    EXPECT_FALSE(login.Banco.isEmpty());
    QDir().mkpath(QStringLiteral(VTQ_SCREENSHOT_DIR));
    EXPECT_TRUE(d.grab().save(QStringLiteral(VTQ_SCREENSHOT_DIR "/pesquisar_dialogo_operador.png")));
}

// ---- editor --------------------------------------------------------------------------------

// Confirms the rows whose codes it was told (none: cancel); records how it was called.
struct DialogoRoteiro : vtq::erp::DialogoPesquisa {
    // These are the codes to confirm, each looked up through index 0. An empty list acts as a
    // cancel.
    QStringList codigos;
    std::vector<int> indices;
    std::vector<bool> multiplas;
    // For each code this calls Consultar on index 0 and returns false at the first failure. When a
    // list is passed, row 0 of the DataSet is copied in with lowercased column names as keys.
    bool executar(TPesquisar& ps, int pIndice, const QString&, bool pMultipla, Linhas* pSelecionados) override {
        indices.push_back(pIndice);
        multiplas.push_back(pMultipla);
        if (codigos.isEmpty()) return false;
        for (const QString& c : codigos) {
            if (!ps.Consultar(0, c)) return false;
            if (pSelecionados) {
                std::map<QString, QVariant> linha;
                const QStringList& nomes = ps.DataSet->columnNames();
                for (int i = 0; i < nomes.size(); ++i) linha[nomes[i].toLower()] = ps.DataSet->value(0, i);
                pSelecionados->push_back(linha);
            }
        }
        return true;
    }
};

// The editor sits beside a plain line edit in an active form, so focus can leave the editor. The
// scripted dialog replaces the window service.
class EditorUi : public PesquisaUi {
protected:
    void SetUp() override {
        PesquisaUi::SetUp();
        auto* l = new QVBoxLayout(&form);
        editor = new TPesquisarEditButton(&form);
        outro = new QLineEdit(&form);
        l->addWidget(editor);
        l->addWidget(outro);
        editor->Pesquisar = &p;
        // The code field, the description field, and a third entry left empty.
        editor->Propriedades = {QStringLiteral("CODIGO"), QStringLiteral("RAZAOSOCIAL"), {}};
        form.show();
        // Key clicks and focus changes reach widgets only in the active window.
        QApplication::setActiveWindow(&form);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
        vtq::erp::setDialogoPesquisa(&dialogo);
    }

    QWidget form;
    TPesquisarEditButton* editor = nullptr;
    QLineEdit* outro = nullptr;
    DialogoRoteiro dialogo;
};

TEST_F(EditorUi, TypedCodeResolvesThroughIndexZero) {
    QSignalSpy alterado(editor, &TPesquisarEditButton::alterado);
    // The typed code resolves through index 0, even though the component's default is 1.
    editor->setCodigo(QStringLiteral("3"));
    EXPECT_TRUE(editor->Atualizar());
    EXPECT_EQ(editor->Descricao(), QStringLiteral("FILIAL SUL LTDA"));
    EXPECT_EQ(alterado.count(), 1);
    // A second Atualizar with the same code emits no alterado.
    EXPECT_TRUE(editor->Atualizar());
    EXPECT_EQ(alterado.count(), 1) << "nothing changed";
    EXPECT_EQ(p.IndiceDefault, 1) << "the component's default is left alone";

    // Typed and left.
    editor->edtCodigo()->setFocus();
    editor->edtCodigo()->clear();
    // The code is typed, and moving focus to outro resolves it on focus loss.
    QTest::keyClicks(editor->edtCodigo(), QStringLiteral("4"));
    outro->setFocus();
    EXPECT_EQ(editor->Descricao(), QStringLiteral("DEPÓSITO CENTRAL"));
    EXPECT_EQ(alterado.count(), 2);
    EXPECT_TRUE(mensagens.entries().empty());
}

TEST_F(EditorUi, UnknownOrEmptyCodeClearsTheDescription) {
    struct Caso {
        const char* nome;
        const char* codigo;
        bool mensagem;
        bool avisa;
    };
    // An unknown code warns only with MensagemNaoEncontrado set. An empty code never warns.
    const Caso casos[] = {
        {"unknown, silent", "99", false, false},
        {"unknown, with message", "99", true, true},
        {"empty, with message", "", true, false},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        mensagens.clear();
        editor->MensagemNaoEncontrado = k.mensagem;
        // Each case starts from a resolved code 1, so clearing the description can be seen.
        editor->setCodigo(QStringLiteral("1"));
        ASSERT_TRUE(editor->Atualizar());
        ASSERT_FALSE(editor->Descricao().isEmpty());
        // The inner edit's text is set, as if typed, rather than going through setCodigo.
        editor->edtCodigo()->setText(QString::fromLatin1(k.codigo));
        EXPECT_FALSE(editor->Atualizar());
        EXPECT_TRUE(editor->Descricao().isEmpty());
        EXPECT_EQ(editor->Codigo(), QString::fromLatin1(k.codigo)) << "the typed code stays";
        const auto m = mensagens.entries();
        ASSERT_EQ(m.size(), k.avisa ? 1u : 0u);
        if (k.avisa) {
            EXPECT_EQ(m[0].kind, vtq::erp::MessageService::Kind::Warn);
            EXPECT_EQ(m[0].text, QStringLiteral("Valor informado não encontrado!"));
        }
    }
}

TEST_F(EditorUi, ButtonCtrlEnterAndCtrlFOpenTheDialog) {
    QSignalSpy alterado(editor, &TPesquisarEditButton::alterado);
    // The scripted dialog will confirm code 2 when the button opens it.
    dialogo.codigos = {QStringLiteral("2")};
    QTest::mouseClick(editor->btnPesquisar(), Qt::LeftButton);
    EXPECT_EQ(editor->Codigo(), QStringLiteral("2"));
    EXPECT_EQ(editor->Descricao(), QStringLiteral("FILIAL NORTE LTDA"));
    EXPECT_EQ(alterado.count(), 1);

    // Ctrl+Enter, on the component's default index; cancelled: the editor keeps its values.
    editor->IndicePesquisa = -1;
    p.IndiceDefault = 0;
    dialogo.codigos.clear();
    // Ctrl+Enter with an empty code list is cancelled, so the editor keeps code 2 and its name.
    QTest::keyClick(editor->edtCodigo(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(editor->Codigo(), QStringLiteral("2"));
    EXPECT_EQ(editor->Descricao(), QStringLiteral("FILIAL NORTE LTDA"));
    // Ctrl+F, as the editors' hint says; Enter alone and F alone do not open it.
    QTest::keyClick(editor->edtCodigo(), Qt::Key_F, Qt::ControlModifier);
    QTest::keyClick(editor->edtCodigo(), Qt::Key_Return);

    // Three calls were made: the button on index 1, then Ctrl+Enter and Ctrl+F on 0, since
    // IndicePesquisa is -1 and the default is 0. Plain Return added none.
    EXPECT_EQ(dialogo.indices, (std::vector<int>{1, 0, 0}));
    EXPECT_EQ(dialogo.multiplas, (std::vector<bool>{false, false, false}));
    EXPECT_EQ(p.IndiceDefault, 0);
    // Only the button's confirmation changed the values, so alterado fired once.
    EXPECT_EQ(alterado.count(), 1);
}

TEST_F(EditorUi, MultipleSelectionJoinsTheCodes) {
    editor->MultiplaSelecao = true;
    struct Caso {
        QStringList escolhidos;
        const char* codigo;
        const char* descricao;
    };
    // Three codes are joined by commas with a count as description, while a single code shows its
    // name.
    const Caso casos[] = {
        {{"1", "3", "5"}, "1,3,5", "3 itens selecionados"},
        {{"4"}, "4", "DEPÓSITO CENTRAL"},
    };
    for (const Caso& k : casos) {
        dialogo.codigos = k.escolhidos;
        EXPECT_TRUE(editor->AbrirPesquisa());
        EXPECT_EQ(editor->Codigo(), QString::fromLatin1(k.codigo));
        EXPECT_EQ(editor->Descricao(), QString::fromUtf8(k.descricao));
        EXPECT_EQ(editor->Codigos(), k.escolhidos);
    }
    EXPECT_EQ(dialogo.multiplas, (std::vector<bool>{true, true}));

    // Typed codes resolve each; one unknown clears the description.
    editor->setCodigo(QStringLiteral("2, 3"));
    EXPECT_TRUE(editor->Atualizar());
    EXPECT_EQ(editor->Descricao(), QStringLiteral("2 itens selecionados"));
    // One unknown code among several fails the whole update.
    editor->setCodigo(QStringLiteral("2,99"));
    EXPECT_FALSE(editor->Atualizar());
    EXPECT_TRUE(editor->Descricao().isEmpty());
}

TEST_F(EditorUi, IntegerEntry) {
    struct Caso {
        bool somenteInteiro;
        bool multipla;
        const char* esperado;
    };
    // Typing "1a2,3": integer-only drops the letter and, in single selection, the comma ("123").
    // Multiple selection keeps the comma as separator ("12,3"), and without the restriction
    // everything stays.
    const Caso casos[] = {
        {true, false, "123"},
        {true, true, "12,3"},
        {false, false, "1a2,3"},
    };
    for (const Caso& k : casos) {
        editor->SomenteInteiro = k.somenteInteiro;
        editor->MultiplaSelecao = k.multipla;
        editor->setCodigo({});
        QTest::keyClicks(editor->edtCodigo(), QStringLiteral("1a2,3"));
        EXPECT_EQ(editor->Codigo(), QString::fromLatin1(k.esperado));
    }
}

}  // namespace
