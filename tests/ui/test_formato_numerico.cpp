// Display and edit pictures by decimal places and origin letter, values shown with them, and the
// currency editor a formatted spin box becomes.
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "platform/dataset/ClientDataSet.h"
#include "ui/kit/DataSetGrid.h"
#include "ui/uFormatoNumerico.h"

namespace {

// Checks how TFormatoNumerico turns a count of decimal places into display and edit pictures, and
// how it picks that count from an origin letter after being filled from a FonteCasasDecimais. It
// also checks how it renders numbers with grouped thousands, how it shows money in read-only grid
// columns, and how it reconfigures spin boxes and grid model columns. Fonte gives each origin a
// different count, so a letter mapped to the wrong getter shows up in the expected picture. Tests
// that read grid or money text first set the process default locale, because some of that text
// follows it.
struct Fonte : FonteCasasDecimais {
    // The four counts (3, 4, 1, 0) differ on purpose, so each letter's expected picture can only
    // come from its own getter.
    int NumCasasDecPrVenda() const override { return 3; }
    int NumCasasDecEstoque() const override { return 4; }
    int NumCasasDecCusto() const override { return 1; }
    int NumCasasDecInventario() const override { return 0; }
};

// Each picture is ',' followed by one digit, then '.' and one digit per place: 0 in the display
// picture and # in the edit picture. For example, 'V' gives 3 places, so the pictures are ",0.000"
// and ",#.###".
TEST(FormatoNumerico, PicturesByOrigin) {
    TFormatoNumerico f;
    f.NumCasasDecimais().Preencher(Fonte());
    struct Caso { char origem; const char* exibicao; const char* edicao; };
    const Caso casos[] = {
        {'V', ",0.000", ",#.###"}, {'E', ",0.0000", ",#.####"}, {'C', ",0.0", ",#.#"},
        {'I', ",0.", ",#."},       // zero places: no digit after the separator
        {'P', ",0.", ",#."},       // production is never filled
        {'X', ",0.00", ",#.##"},   // any other letter
        {'v', ",0.00", ",#.##"},   // letters are not folded
    };
    for (const Caso& c : casos) {
        // The lower-case 'v' case shows that DaOrigem compares letters exactly, so 'v' falls to
        // the default of 2 places like 'X'.
        const int n = f.NumCasasDecimais().DaOrigem(QLatin1Char(c.origem));
        EXPECT_EQ(TFormatoNumerico::FormatoExibicao(n), QString::fromLatin1(c.exibicao)) << c.origem;
        EXPECT_EQ(TFormatoNumerico::FormatoEdicao(n), QString::fromLatin1(c.edicao)) << c.origem;
        // FormatarStrings overwrites every entry, the null one included, with the display picture
        // for the letter, so the list ends as three copies of it.
        QStringList textos{QStringLiteral("a"), QString(), QStringLiteral("c")};
        f.FormatarStrings(textos, QLatin1Char(c.origem));
        EXPECT_EQ(textos, QStringList(3, QString::fromLatin1(c.exibicao))) << c.origem;
    }
}

// Before Preencher, the five known letters all report 0 places, while an unknown letter still
// reports the default of 2.
TEST(FormatoNumerico, PlacesBeforeFillingAreZero) {
    TFormatoNumerico f;
    for (char o : {'V', 'E', 'C', 'I', 'P'}) EXPECT_EQ(f.NumCasasDecimais().DaOrigem(QLatin1Char(o)), 0) << o;
    EXPECT_EQ(f.NumCasasDecimais().DaOrigem(QLatin1Char('Z')), 2);
}

// Exibir rounds to the given places and applies the locale's group and decimal separators. For
// example, 999.995 with 0 places rounds to 1000 and is grouped as "1,000", and Brazilian
// Portuguese swaps the two separators.
TEST(FormatoNumerico, ValuesShownWithGroupedThousands) {
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    struct Caso { double valor; int casas; const QLocale& loc; const char* texto; };
    const QLocale c = QLocale::c();
    const Caso casos[] = {
        {1234567.891, 0, c, "1,234,568"}, {1234567.891, 2, c, "1,234,567.89"}, {0, 2, c, "0.00"},
        {-1234.5, 2, c, "-1,234.50"},     {999.995, 0, c, "1,000"},
        {1234567.891, 2, br, "1.234.567,89"}, {12, 3, br, "12,000"},
        {5, -1, c, "5"},  // a negative count counts as none
    };
    for (const Caso& k : casos)
        EXPECT_EQ(TFormatoNumerico::Exibir(k.valor, k.casas, k.loc), QString::fromUtf8(k.texto)) << k.valor << " " << k.casas;
}

// Read-only grids show money with two places in Brazilian Portuguese, whatever the process
// locale, rounded on the decimal value half to even as the spreadsheet exports write it; other
// values as they come.
TEST(FormatoNumerico, MoneyColumnsShowTwoPlaces) {
    // The current default is saved so it can be restored at the end, because setDefault changes
    // the locale for every later test in the process.
    const QLocale antes;
    // With the C locale as default, the comma decimals expected below can only come from a locale
    // that TextoDaColuna picks itself.
    QLocale::setDefault(QLocale::c());
    struct Caso { const char* campo; QVariant valor; const char* texto; };
    // Worked rounding cases: 2.675 gives "2,68", 0.125 gives "0,12" and 10.005 gives "10,00", each
    // rounded half to even on the decimal digits. Non-money fields keep their own digits, so 2.5
    // shows "2,5" and 4711 shows "4711" with no grouping. A null value shows as empty text.
    const Caso casos[] = {
        {"Vlr. Total", 119.8, "119,80"},    {"Prç. Venda", 1119.8, "1.119,80"}, {"PVENDA", 19.99, "19,99"},
        {"VLFRETE", qint64(330), "330,00"}, {"Vlr. Frete", QVariant(), ""},     {"Qtde", 2.5, "2,5"},
        {"CODPROD", qint64(4711), "4711"},  {"VLTOTAL", 2.675, "2,68"},         {"VLTOTAL", 0.125, "0,12"},
        {"VLTOTAL", 10.005, "10,00"},
    };
    // TextoDaColuna returns a callable chosen from the field name, which is then applied to the
    // value.
    for (const Caso& c : casos)
        EXPECT_EQ(TFormatoNumerico::TextoDaColuna(QString::fromUtf8(c.campo))(c.valor), QString::fromUtf8(c.texto)) << c.campo;
    QLocale::setDefault(antes);
}

// 'V' gives 3 places, so the spin box takes 3 decimals, right alignment and group separators. The
// QLineEdit is not a spin box, so it keeps its left alignment. The null entry in the list is
// accepted.
TEST(FormatoNumerico, SpinBoxBecomesCurrencyEditor) {
    TFormatoNumerico f;
    f.NumCasasDecimais().Preencher(Fonte());
    QDoubleSpinBox box;
    box.setRange(-1e9, 1e9);
    QLineEdit outro;
    outro.setAlignment(Qt::AlignLeft);
    f.FormatarComponentes({&box, &outro, nullptr}, QLatin1Char('V'));
    EXPECT_EQ(box.decimals(), 3);
    EXPECT_TRUE(box.alignment() & Qt::AlignRight);
    EXPECT_TRUE(box.isGroupSeparatorShown());
    EXPECT_TRUE(outro.alignment() & Qt::AlignLeft) << "other kinds are left unchanged";

    // formatting again does not stack a second key watcher
    const auto filhos = box.findChildren<QObject*>().size();
    // FormatarComponentesEx sets the decimals straight from the count instead of from an origin
    // letter. The child count is compared before and after to prove that a second call adds no
    // second key-watching object.
    f.FormatarComponentesEx({&box}, 2);
    EXPECT_EQ(box.decimals(), 2);
    EXPECT_EQ(box.findChildren<QObject*>().size(), filhos);
}

// When the whole text is deleted, the editor holds 0 and shows zero in the locale with its two
// decimals, rather than staying blank.
TEST(FormatoNumerico, ClearedEditorHoldsZeroAfterKey) {
    QDoubleSpinBox box;
    box.setRange(-1e9, 1e9);
    TFormatoNumerico::FormatarComponentesEx({&box}, 2);
    box.setValue(1234.5);
    // The box must be shown and focused so the simulated key events reach it.
    box.show();
    box.setFocus();
    box.selectAll();
    QTest::keyClick(&box, Qt::Key_Delete);
    EXPECT_DOUBLE_EQ(box.value(), 0.0);
    EXPECT_EQ(box.cleanText(), box.locale().toString(0.0, 'f', 2));

    // a key that leaves text keeps the value typed
    box.selectAll();
    // Typing over the selection replaces the value with the typed 7, so the clearing rule applies
    // only when the text ends up empty.
    QTest::keyClicks(&box, QStringLiteral("7"));
    EXPECT_DOUBLE_EQ(box.value(), 7.0);
}

TEST(FormatoNumerico, GridColumnsShowGroupedNumbers) {
    // The C locale makes the expected grid text use ',' to group thousands and '.' for decimals.
    QLocale::setDefault(QLocale::c());
    vtq::dataset::ClientDataSet ds;
    using vtq::dataset::FieldType;
    ds.fieldDefs = {{"PRECO", FieldType::Float}, {"NOME", FieldType::String}, {"QT", FieldType::Float}};
    ds.createDataSet();
    ds.appendRecord({1234567.125, "a", 3});
    ds.appendRecord({QVariant(), "b", -1234.6});
    vtq::ui::DataSetTableModel m(&ds);
    for (const char* f : {"PRECO", "NOME", "QT"}) {
        vtq::ui::GridColumn c;
        c.fieldName = QString::fromLatin1(f);
        m.addColumn(c);
    }
    TFormatoNumerico f;
    // Indexes 7 and -1 name no column and are skipped. Columns 0 and 2 get 2 places from the
    // letter 'X', and the next line sets column 2 to 0 places.
    f.FormatarColunas(m, {0, 7, -1}, QLatin1Char('X'));
    TFormatoNumerico::FormatarColunasEx(m, {2}, 0);
    auto cel = [&](int r, int c, int role = Qt::DisplayRole) { return m.data(m.index(r, c), role); };
    // 1234567.125 shows as "1,234,567.13", while the edit role still returns the stored value.
    // Column 2 shows -1234.6 with 0 places as "-1,235".
    EXPECT_EQ(cel(0, 0).toString(), QStringLiteral("1,234,567.13"));
    EXPECT_DOUBLE_EQ(cel(0, 0, Qt::EditRole).toDouble(), 1234567.125) << "the editor sees the value";
    EXPECT_TRUE(cel(1, 0).isNull()) << "a null stays blank";
    EXPECT_EQ(cel(0, 2).toString(), QStringLiteral("3"));
    EXPECT_EQ(cel(1, 2).toString(), QStringLiteral("-1,235"));
    EXPECT_EQ(cel(0, 1).toString(), QStringLiteral("a")) << "columns not named are left alone";
    // Only the formatted columns answer the alignment role, with right and vertically centred
    // alignment. The untouched text column returns an invalid variant.
    EXPECT_EQ(cel(0, 0, Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_FALSE(cel(0, 1, Qt::TextAlignmentRole).isValid());
}

}  // namespace
