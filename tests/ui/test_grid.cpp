// Our grid over a client dataset, the tooltip of a cut cell, the walk's progress window and cursor,
// and AplicarColuna.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHelpEvent>
#include <QProgressBar>
#include <QStandardItemModel>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>
#include <QToolTip>

#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

#include "platform/dataset/uhelDataSet.h"
#include "ui/kit/DataSetGrid.h"
#include "ui/kit/TNavegadorGrade.h"
#include "ui/kit/uhelDataSetProgresso.h"
#include "ui/kit/uhelxGridDBTableView.h"

using namespace vtq::dataset;
using namespace vtq::ui;

// Exercises DataSetGridView bound to a ClientDataSet, and the helpers around it. It covers columns
// built from GridColumn settings, edits written through DataSetTableModel with a validation
// handler per column, and sorting and filtering that map view rows to record numbers. It also
// covers the tooltip of a cut cell, the progress window and wait cursor shown while helDataSet
// walks the records, THelxGridDBTableView::AplicarColuna, and TNavegadorGrade's row counter.
// GridTest builds five records and three columns before each test and installs the walk feedback,
// then removes it afterwards. PrintTo lets gtest print QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// The caption is read as UTF-8 because captions carry accented letters.
GridColumn coluna(const char* field, const char* caption) {
    GridColumn c;
    c.fieldName = field;
    c.caption = QString::fromUtf8(caption);
    return c;
}

class GridTest : public ::testing::Test {
protected:
    // The walk feedback is installed first, so any walk inside a test gets a progress window. The
    // records have IDs 1 to 5 with situations A, B, A, C, B, and ATIVO is true for records at even
    // indexes: 0, 2 and 4.
    void SetUp() override {
        installWalkFeedback();
        ds.fieldDefs = {{"ID", FieldType::Integer}, {"SITUACAO", FieldType::String}, {"ATIVO", FieldType::Boolean}};
        ds.createDataSet();
        const char* situacoes[] = {"A", "B", "A", "C", "B"};
        for (int i = 0; i < 5; ++i) ds.appendRecord({i + 1, situacoes[i], i % 2 == 0});
        ds.first();
        grid.setDataSet(&ds);
        GridColumn id = coluna("ID", "Código");
        // ID is hidden and read-only, and the model refuses writes to it later.
        id.visible = false;
        id.readOnly = true;
        grid.addColumn(id);
        GridColumn situacao = coluna("SITUACAO", "Situação");
        situacao.width = 80;
        situacao.editor = GridColumn::Editor::Combo;
        situacao.items = {"A", "B", "C"};
        // Every write to SITUACAO logs field=value@ID of the current record, so a test can tell
        // which records were posted and in what order. The value "X" is refused through the error
        // flag, and "boom" throws.
        situacao.onValidate = [this](GridColumn& sender, QVariant& value, QString& text, bool& error) {
            validated << QStringLiteral("%1=%2@%3").arg(sender.fieldName, value.toString()).arg(ds.fieldByName("ID").value().toInt());
            if (value == "X") {
                text = "inválido";
                error = true;
            }
            if (value == "boom") throw std::runtime_error("recusado");
        };
        colSituacao = grid.addColumn(situacao);
        GridColumn ativo = coluna("ATIVO", "Ativo");
        ativo.editor = GridColumn::Editor::Check;
        colAtivo = grid.addColumn(ativo);
        grid.resize(400, 200);
        grid.show();
    }
    void TearDown() override { setWalkFeedback(nullptr); }
    // Reads SITUACAO straight from the dataset in record order, so view sorting and filtering have
    // no effect on the list.
    QStringList situacoes() {
        QStringList s;
        for (int r = 0; r < ds.recordCount(); ++r) s << ds.value(r, 1).toString();
        return s;
    }

    ClientDataSet ds{"cds"};
    DataSetGridView grid;
    QStringList validated;
    int colSituacao = -1, colAtivo = -1;
};

TEST_F(GridTest, ProgressWindowAndCursorDuringAWalk) {
    QWidget parent;
    // The parent is 401 by 100, so centring the 384 by 23 window falls on half pixels: (401 − 384)
    // / 2 = 8.5 and (100 − 23) / 2 = 38.5. These end up at 9 and 39.
    parent.resize(401, 100);
    parent.show();
    bool checked = false;
    helDataSet(ds).Percorrer(
        [&] {
            // The window, the disabled parent and the wait cursor are checked once, on the first
            // record, because they stay in place for the whole walk.
            if (checked) return;
            checked = true;
            JanelaProgresso* w = WidgetWalkFeedback::janela();
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(w->windowTitle(), "Progresso");
            EXPECT_EQ(w->size(), QSize(384, 23));
            EXPECT_EQ(w->parentWidget(), &parent);
            EXPECT_EQ(w->pos(), QPoint(9, 39));   // centred in the parent, rounded
            EXPECT_TRUE(w->isVisible());
            EXPECT_EQ(w->barra()->geometry(), w->rect());
            EXPECT_EQ(w->barra()->palette().color(QPalette::Highlight), QColor(0, 0, 128));
            EXPECT_EQ(w->barra()->maximum(), 5);
            EXPECT_FALSE(parent.isEnabled());
            ASSERT_NE(QApplication::overrideCursor(), nullptr);
            EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        },
        true, DoPrimeiro, {}, &parent, true);
    EXPECT_TRUE(checked);
    // After the walk, the window is gone, the parent is enabled again and no override cursor is
    // left.
    EXPECT_EQ(WidgetWalkFeedback::janela(), nullptr) << "freed at the end of a walk that shows it";
    EXPECT_TRUE(parent.isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // Without a parent: a stay-on-top window of its own.
    helDataSet(ds).Percorrer([] {
        JanelaProgresso* w = WidgetWalkFeedback::janela();
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->isWindow());
        EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
    }, true, DoPrimeiro, {}, nullptr, true);
}

// With no records, the callback never runs and nothing is shown or disabled.
TEST_F(GridTest, EmptyDataSetShowsNoWindowAndNoCursor) {
    ds.emptyDataSet();
    QWidget parent;
    int calls = 0;
    helDataSet(ds).Percorrer([&] { ++calls; }, true, DoPrimeiro, {}, &parent, true);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(WidgetWalkFeedback::janela(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(parent.isEnabled());
}

TEST_F(GridTest, ColumnsAndEditingThroughTheModel) {
    DataSetTableModel* m = grid.gridModel();
    EXPECT_TRUE(grid.isColumnHidden(0));
    EXPECT_EQ(grid.columnWidth(colSituacao), 80);
    EXPECT_EQ(m->headerData(colSituacao, Qt::Horizontal, Qt::DisplayRole), "Situação");
    // The record at index 1 has ATIVO false, so the check role reports Unchecked.
    EXPECT_EQ(m->data(m->index(1, colAtivo), Qt::CheckStateRole), Qt::Unchecked);
    QStyleOptionViewItem option;
    std::unique_ptr<QWidget> editor(grid.itemDelegate()->createEditor(&grid, option, m->index(1, colSituacao)));
    auto* combo = qobject_cast<QComboBox*>(editor.get());
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 3);

    // setData writes into the dataset and posts at once, which is why the state is Browse right
    // afterwards.
    EXPECT_TRUE(m->setData(m->index(1, colSituacao), "C", Qt::EditRole));
    EXPECT_TRUE(m->setData(m->index(1, colAtivo), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(ds.value(1, 1), "C");
    EXPECT_EQ(ds.value(1, 2), true);
    EXPECT_EQ(ds.state(), DataSetState::Browse) << "posted";

    struct Refused {
        int col;
        QVariant value;
    };
    // Three writes are refused: the read-only ID column, the "X" the handler flags, and the "boom"
    // the handler throws on. writeValue returns false for all three, including the throw, and each
    // leaves the dataset in Browse with record 3 unchanged.
    for (const Refused& r : {Refused{0, 9}, Refused{colSituacao, "X"}, Refused{colSituacao, "boom"}}) {
        EXPECT_FALSE(m->writeValue(2, r.col, r.value)) << r.value.toString().toStdString();
        EXPECT_EQ(ds.state(), DataSetState::Browse);
    }
    EXPECT_EQ(ds.value(2, 0), 3);
    EXPECT_EQ(ds.value(2, 1), "A");

    // Binding the same dataset again keeps the reread on thaw.
    grid.setDataSet(&ds);
    for (const char* f : {"ID", "SITUACAO", "ATIVO"}) grid.addColumn(coluna(f, ""));
    m = grid.gridModel();
    ds.disableControls();
    ds.appendRecord({6, "B", false});
    EXPECT_EQ(m->rowCount(), 5) << "frozen";
    ds.enableControls();
    EXPECT_EQ(m->rowCount(), 6);

    // After the earlier edit, SITUACAO holds A, C, A, C, B, B, so only the records at indexes 4
    // and 5 pass the filter.
    m->setFilter("SITUACAO = 'B'");
    EXPECT_EQ(m->rowCount(), 2);
    EXPECT_EQ(m->recordAt(0), 4);
    EXPECT_EQ(m->recordAt(1), 5);
    // focusRecord takes a record index, not a view row, and makes that record current in the
    // dataset.
    ASSERT_TRUE(grid.focusRecord(4));
    EXPECT_EQ(ds.recNo(), 4) << "the focused record is the current record";
}

TEST_F(GridTest, SortingByAColumnKeepsTheCurrentRecordAndEditsTheRightOne) {
    auto ids = [&] {
        QStringList r;
        for (int row = 0; row < grid.gridModel()->rowCount(); ++row)
            r << QString::number(ds.value(grid.gridModel()->recordAt(row), 0).toInt());
        return r.join(',');
    };
    // Before any sort, view row 3 is record index 3, whose ID is 4.
    grid.setCurrentIndex(grid.gridModel()->index(3, colSituacao));   // record 4, "C"
    grid.gridModel()->sort(colSituacao, Qt::DescendingOrder);
    // Descending puts C (4) first, then B (2, 5), then A (1, 3), with equal values kept in record
    // order.
    EXPECT_EQ(ids(), QStringLiteral("4,2,5,1,3")) << "stable within equal values";
    EXPECT_EQ(grid.currentIndex().row(), 0) << "the current row follows its record";
    grid.gridModel()->sort(colSituacao, Qt::AscendingOrder);
    EXPECT_EQ(ids(), QStringLiteral("1,3,2,5,4"));
    // Row 0 of the ascending view is ID 1, so its A becomes C. The reread then orders A (3), B (2,
    // 5), C (1, 4).
    ASSERT_TRUE(grid.gridModel()->writeValue(0, colSituacao, QStringLiteral("C")));
    EXPECT_EQ(ds.value(0, 1).toString(), QStringLiteral("C")) << "the edit reached record 1";
    grid.gridModel()->refresh();
    EXPECT_EQ(ids(), QStringLiteral("3,2,5,1,4")) << "the order is kept after a reread";
    // A column of -1 drops the sort and returns rows to record order.
    grid.gridModel()->sort(-1);
    EXPECT_EQ(ids(), QStringLiteral("1,2,3,4,5"));
}

// The filter hides ID 5. Record 0's A in the focused column is copied to the other shown records,
// but only IDs 2 and 4 differ, so only they are validated and posted. Afterwards the current
// record, the controls, the cursor, the window and the passed progress bar are all as they were.
TEST_F(GridTest, AplicarColunaChangesOnlyShownRecordsThatDiffer) {
    grid.gridModel()->setFilter("ID <> 5");
    ASSERT_TRUE(grid.focusRecord(0));
    grid.setFocusedColumn(colSituacao);
    QProgressBar unused;
    const int untouched = unused.value();
    THelxGridDBTableView(grid).AplicarColuna(&unused);
    EXPECT_EQ(situacoes(), (QStringList{"A", "A", "A", "A", "B"}));
    EXPECT_EQ(validated, (QStringList{"SITUACAO=A@2", "SITUACAO=A@4"})) << "records already holding A are not posted";
    EXPECT_EQ(ds.recNo(), 0);
    EXPECT_FALSE(ds.controlsDisabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(WidgetWalkFeedback::janela(), nullptr);
    EXPECT_EQ(unused.value(), untouched);
}

// Setting "boom" through the dataset bypasses the column handler. When AplicarColuna copies it,
// the first differing record is index 0, whose A triggers the throw. The exception leaves
// AplicarColuna with that edit cancelled, record 2 current again and the controls enabled.
TEST_F(GridTest, AplicarColunaStopsAtAFailingHandler) {
    ASSERT_TRUE(grid.focusRecord(2));
    ds.edit();
    ds.fieldByName("SITUACAO").setValue("boom");
    ds.post();
    ASSERT_TRUE(grid.focusRecord(2));
    grid.setFocusedColumn(colSituacao);
    EXPECT_THROW(THelxGridDBTableView(grid).AplicarColuna(nullptr), std::runtime_error);
    EXPECT_EQ(situacoes(), (QStringList{"A", "B", "boom", "C", "B"})) << "the failing record's edit is cancelled";
    EXPECT_EQ(ds.recNo(), 2);
    EXPECT_EQ(ds.state(), DataSetState::Browse);
    EXPECT_FALSE(ds.controlsDisabled());
}

TEST_F(GridTest, AplicarColunaDoesNothingOnAReadOnlyViewOrAnEmptyDataSet) {
    // The first pass turns editing off. The second pass empties the dataset, while editing stays
    // off from the first pass.
    for (bool emptyDataSet : {false, true}) {
        if (emptyDataSet) ds.emptyDataSet();
        else grid.setEditing(false);
        grid.setFocusedColumn(colSituacao);
        const QStringList before = situacoes();
        THelxGridDBTableView(grid).AplicarColuna(nullptr);
        EXPECT_EQ(situacoes(), before);
        EXPECT_TRUE(validated.isEmpty());
        EXPECT_EQ(WidgetWalkFeedback::janela(), nullptr);
    }
}

}  // namespace

// A cell its column or row cuts shows its whole text in the tooltip, as plain text however it reads;
// a cell that fits, an empty one and a hidden column show none.
TEST(GridTooltip, ACutCellShowsItsWholeText) {
    // The long text is far wider than the 400-pixel column. The markup text carries tags and '&'
    // and '"', which the tooltip must show literally.
    const QString longo = QStringLiteral("Erro ao gravar o pedido: ").repeated(20);
    const QString marcacao = QStringLiteral("<b>Produto & \"Cia\"</b> sem preço na região; ").repeated(10);
    ClientDataSet ds{"cds"};
    ds.fieldDefs = {{"ID", FieldType::Integer}, {"RESULTADO", FieldType::String}};
    ds.createDataSet();
    struct Caso {
        const char* nome;
        QString texto;
        bool cortado;
    };
    const Caso casos[] = {
        {"cabe", QStringLiteral("Ok."), false},
        {"vazio", QString(), false},
        {"mais largo que a coluna", longo, true},
        {"curto em quatro linhas", QStringLiteral("Linha 1\nLinha 2\nLinha 3\nLinha 4"), true},
        {"com marcação", marcacao, true},
    };
    for (int i = 0; i < int(std::size(casos)); ++i)
        ds.appendRecord({i + 1, casos[i].texto.isNull() ? QVariant() : QVariant(casos[i].texto)});
    DataSetGridView grid;
    grid.setDataSet(&ds);
    GridColumn id = coluna("ID", "Código");
    id.visible = false;
    grid.addColumn(id);
    grid.addColumn(coluna("RESULTADO", "Resultado"));
    grid.setColumnWidth(1, 400);   // the widest the log pages let a column be
    grid.resize(500, 300);
    grid.show();

    // Sends a tooltip help event at the cell centre to the viewport, then reads the tip back
    // through QTextDocument as plain text. This lets the markup case match only if the tip escaped
    // it.
    auto dica = [&](const QModelIndex& celula) {
        QHelpEvent ajuda(QEvent::ToolTip, grid.visualRect(celula).center(),
                         grid.viewport()->mapToGlobal(grid.visualRect(celula).center()));
        QApplication::sendEvent(grid.viewport(), &ajuda);
        if (!QToolTip::isVisible()) return QString();
        QTextDocument doc;
        doc.setHtml(QToolTip::text());
        return doc.toPlainText();
    };
    for (int i = 0; i < int(std::size(casos)); ++i) {
        const Caso& k = casos[i];
        SCOPED_TRACE(k.nome);
        const QModelIndex celula = grid.model()->index(i, 1);
        // cutText returns the whole text of a cut cell and an empty string for a cell that fits or
        // is empty. The four short lines count as cut because the row shows only part of them.
        EXPECT_EQ(grid.cutText(celula), k.cortado ? k.texto : QString());
        if (!k.cortado) QTRY_VERIFY(!QToolTip::isVisible());   // an earlier tip has gone
        EXPECT_EQ(dica(celula), k.cortado ? k.texto : QString());
        if (k.cortado && k.texto == marcacao) {
            // A screenshot of the visible tip is saved only when VTQ_SCREENSHOT_DIR is set and not
            // empty.
            if (const QString pasta = qEnvironmentVariable("VTQ_SCREENSHOT_DIR"); !pasta.isEmpty())
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (w->inherits("QTipLabel") && w->isVisible()) {
                        QDir().mkpath(pasta);
                        w->grab().save(pasta + "/grade_dica_texto_cortado.png");
                    }
        }
    }
    EXPECT_EQ(grid.cutText(grid.model()->index(2, 0)), QString()) << "a hidden column";
    QToolTip::hideText();
}

TEST(NavegadorGrade, MostraALinhaAtualDasLinhasDaGradeESegueOModelo) {
    QTableView grade;
    grade.setObjectName(QStringLiteral("grdTeste"));
    // Anexar attaches a navigator to the grid and returns the same one on a second call. Its text
    // reads "current de total" with a 1-based current row, or "0 de 0" without rows.
    auto* nav = vtq::ui::TNavegadorGrade::Anexar(&grade);
    ASSERT_NE(nav, nullptr);
    EXPECT_EQ(vtq::ui::TNavegadorGrade::Anexar(&grade), nav) << "one navigator per grid";
    EXPECT_EQ(nav->Texto(), QStringLiteral("0 de 0"));

    QStandardItemModel tres(3, 2);
    grade.setModel(&tres);
    // The navigator is refreshed by hand after each model or current-index change made outside its
    // own buttons.
    nav->Atualizar();
    EXPECT_EQ(nav->Texto(), QStringLiteral("0 de 3"));
    grade.setCurrentIndex(tres.index(1, 1));
    nav->Atualizar();
    // Current row 1 out of three rows reads as "2 de 3".
    EXPECT_EQ(nav->Texto(), QStringLiteral("2 de 3"));

    auto botao = [&](const char* texto) {
        for (auto* b : nav->findChildren<QToolButton*>())
            if (b->text() == QLatin1String(texto)) return b;
        return static_cast<QToolButton*>(nullptr);
    };
    // Jumping to the last row disables the next button and keeps the current column.
    botao(">|")->click();
    EXPECT_EQ(nav->Texto(), QStringLiteral("3 de 3"));
    EXPECT_FALSE(botao(">")->isEnabled());
    EXPECT_EQ(grade.currentIndex().column(), 1) << "the column stays";
    botao("<")->click();
    EXPECT_EQ(nav->Texto(), QStringLiteral("2 de 3"));
    botao("|<")->click();
    EXPECT_EQ(nav->Texto(), QStringLiteral("1 de 3"));
    EXPECT_FALSE(botao("<")->isEnabled());

    QStandardItemModel vazio(0, 2);
    grade.setModel(&vazio);
    nav->Atualizar();
    EXPECT_EQ(nav->Texto(), QStringLiteral("0 de 0"));
    // On an empty model, jumping to the last row leaves the text at "0 de 0".
    botao(">|")->click();
    EXPECT_EQ(nav->Texto(), QStringLiteral("0 de 0"));
}
