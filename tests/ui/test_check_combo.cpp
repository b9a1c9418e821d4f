// The check combo (checked items, counts, texts, clearing, clicks in the open list), its loaders
// against the database, its set-ups, the bound IN conditions and the weekday condition.
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QPainter>
#include <QVBoxLayout>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "support/TestDatabase.h"
#include "ui/uFiltrosCheckCombo.h"

using namespace vtq::db;

namespace {

// Adds one item per code, with the description "code - X" and the code as both short description
// and value, so Texto shows the codes.
void codigos(TCheckComboBox& c, const QStringList& cods) {
    for (const QString& k : cods) c.AdicionarItem(k + QStringLiteral(" - X"), k, k);
}

TEST(CheckCombo, CheckedItemsCountsAndText) {
    TCheckComboBox c;
    // The set-up fixes the empty text; without it the combo would not show "Nenhuma Seleção".
    ConfigurarcxCheckComboBox(c, QStringLiteral("filiais"));
    codigos(c, {"1", "2", "3", "4"});
    struct Caso { QList<int> marcados; int conta; const char* texto; };
    const Caso casos[] = {
        {{}, 0, "Nenhuma Seleção"}, {{1}, 1, "2"}, {{0, 2}, 2, "1;3"}, {{3, 0, 1}, 3, "1;2;4"}, {{0, 1, 2, 3}, 4, "1;2;3;4"},
    };
    // Texto lists short descriptions in item order, not in the order they were checked: checking
    // 3, 0, 1 gives "1;2;4".
    for (const Caso& k : casos) {
        c.DesmarcarTodos();
        for (int i : k.marcados) c.Marcar(i, true);
        EXPECT_EQ(cxCheckCombBox_ContaSelecionado(c), k.conta) << k.texto;
        EXPECT_EQ(c.Texto(), QString::fromUtf8(k.texto));
        // With nothing checked, Texto shows the empty text, but the list of checked short
        // descriptions is empty.
        EXPECT_EQ(c.DescricoesCurtasMarcadas().join(';'), k.conta ? QString::fromUtf8(k.texto) : QString());
    }
    c.DesmarcarTodos();
    c.Marcar(2, true);
    EXPECT_EQ(c.ValoresMarcados(), QVariantList{QStringLiteral("3")});
    EXPECT_EQ(c.Descricao(2), QStringLiteral("3 - X"));
}

TEST(CheckCombo, ShortDescriptionWithSemicolonCountsOnce) {
    TCheckComboBox c;
    // The semicolon is Texto's separator, yet the count and the IN values read the checked items
    // themselves, so this item stays a single value.
    c.AdicionarItem(QStringLiteral("a;b"), QStringLiteral("a;b"), QStringLiteral("a;b"));
    c.AdicionarItem(QStringLiteral("c"), QStringLiteral("c"), QStringLiteral("c"));
    c.Marcar(0, true);
    EXPECT_EQ(cxCheckCombBox_ContaSelecionado(c), 1);
    const BoundSql in = MontarClausulaIN(QStringLiteral("CODIGO"), c, true);
    // Quoted values taken from a combo come back upper-cased.
    EXPECT_EQ(in.params, (QVariantList{QStringLiteral("A;B")})) << "one value, not two";
}

TEST(CheckCombo, DeleteClearsAndClickTogglesInOpenList) {
    QWidget form;
    auto* c = new TCheckComboBox(&form);
    ConfigurarcxCheckComboBox2(*c, QStringLiteral("rotas"));
    codigos(*c, {"10", "20", "30"});
    form.resize(260, 40);
    c->setGeometry(5, 5, 250, 28);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    int sinais = 0;
    // Counts each change of the checked set, one per click.
    QObject::connect(c, &TCheckComboBox::marcadosAlterados, [&] { ++sinais; });

    c->showPopup();
    QAbstractItemView* v = c->view();
    ASSERT_TRUE(v->isVisible());
    // Row 1 is clicked twice and ends unchecked, leaving rows 0 and 2 checked; four toggles give
    // four signals.
    for (int row : {0, 2, 1, 1}) QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->model()->index(row, 0)).center());
    EXPECT_TRUE(v->isVisible()) << "clicks keep the list open";
    EXPECT_EQ(c->Texto(), QStringLiteral("10;30"));
    EXPECT_EQ(sinais, 4);

    c->hidePopup();
    c->setFocus();
    // With the combo focused, the clear key, Delete after the set-up, unchecks every item.
    QTest::keyClick(c, Qt::Key_Delete);
    EXPECT_EQ(cxCheckCombBox_ContaSelecionado(*c), 0);
    EXPECT_EQ(c->Texto(), QStringLiteral("Nenhum(a) selecionado(a) "));
}

TEST(CheckCombo, SetUps) {
    // Each set-up function fixes the empty text and the last word of the hint.
    struct Caso { void (*config)(TCheckComboBox&, const QString&); const char* vazio; const char* fim; };
    const Caso casos[] = {
        {ConfigurarcxCheckComboBox, "Nenhuma Seleção", "selecionadas."},
        {ConfigurarcxCheckComboBox3, "Todas Filiais", "selecionadas."},
        {ConfigurarcxCheckComboBox2, "Nenhum(a) selecionado(a) ", "selcionadas."},
    };
    for (const Caso& k : casos) {
        TCheckComboBox c;
        // Escape is set first, to show that the set-up puts the clear key back to Delete.
        c.setTeclaLimpar(Qt::Key_Escape);
        k.config(c, QStringLiteral("filiais"));
        EXPECT_EQ(c.TextoVazio(), QString::fromUtf8(k.vazio));
        EXPECT_EQ(c.TeclaLimpar(), int(Qt::Key_Delete));
        // The hint names the items three times.
        EXPECT_EQ(c.toolTip().count(QStringLiteral("filiais")), 3) << c.toolTip().toStdString();
        EXPECT_TRUE(c.toolTip().endsWith(QStringLiteral("os(as) filiais ") + QString::fromUtf8(k.fim)));
        TCheckComboBox semNome;
        k.config(semNome, QStringLiteral("   "));
        EXPECT_TRUE(semNome.toolTip().isEmpty()) << "a blank name gives no hint";
        EXPECT_EQ(semNome.TextoVazio(), QString::fromUtf8(k.vazio));
    }
}

TEST(MontarClausulaIN, FromText) {
    struct Caso { const char* texto; bool aspas; const char* sql; QVariantList valores; };
    // Values are split on semicolons, trimmed, and blank entries dropped. Quoted values bind as
    // strings and unquoted ones as 64-bit integers. An empty list gives an empty condition, and
    // any non-number in unquoted mode gives (1 = 0), which matches no row. Each value becomes a
    // placeholder, so quotes and SQL text reach the query only as bound values.
    const Caso casos[] = {
        {"A;B;C", true, "(CAMPO IN ( ?,?,? ))", {"A", "B", "C"}},
        {"1;2;3", false, "(CAMPO IN ( ?,?,? ))", {1LL, 2LL, 3LL}},
        {"X", true, "(CAMPO IN ( ? ))", {"X"}},
        {"", true, "", {}},
        {"   ", true, "", {}},
        {"O'Brien;Ação", true, "(CAMPO IN ( ?,? ))", {"O'Brien", QString::fromUtf8("Ação")}},
        {"'); DROP TABLE PCFILIAL; --", true, "(CAMPO IN ( ?,?,? ))", {"')", "DROP TABLE PCFILIAL", "--"}},
        {" A ; B", true, "(CAMPO IN ( ?,? ))", {"A", "B"}},
        {"A;B", false, "(1 = 0)", {}},         // unquoted values must be numbers
        {"1;;2", false, "(CAMPO IN ( ?,? ))", {1LL, 2LL}},
    };
    for (const Caso& k : casos) {
        const BoundSql b = MontarClausulaIN(QStringLiteral("CAMPO"), QString::fromUtf8(k.texto), k.aspas);
        EXPECT_EQ(b.sql, QString::fromLatin1(k.sql)) << k.texto;
        EXPECT_EQ(b.params, k.valores) << k.texto;
    }
    // The field name goes into the SQL text unbound, so anything not shaped like a column name
    // yields the match-nothing condition.
    EXPECT_EQ(MontarClausulaIN(QStringLiteral("X; DELETE"), QStringLiteral("1"), true).sql, QStringLiteral("(1 = 0)"))
        << "a field that is no column name matches nothing";
}

TEST(MontarClausulaIN, FromCombo) {
    TCheckComboBox semAspas;
    codigos(semAspas, {"1", "2", "3"});
    // With nothing checked, every item's value goes in, so the condition covers all items.
    EXPECT_EQ(MontarClausulaIN("C", semAspas, true).params, (QVariantList{"1", "2", "3"})) << "nothing checked: all";
    semAspas.Marcar(0, true);
    semAspas.Marcar(2, true);
    EXPECT_EQ(MontarClausulaIN("C", semAspas, true).params, (QVariantList{"1", "3"}));
    // Unquoted mode converts each value to a 64-bit integer.
    EXPECT_EQ(MontarClausulaIN("C", semAspas, false).params, (QVariantList{1LL, 3LL}));
    EXPECT_EQ(MontarClausulaIN("C", semAspas, false).sql, QStringLiteral("(C IN ( ?,? ))"));

    // loaded with quotes: the values are bound, never their quoted short descriptions
    TCheckComboBox comAspas;
    // The short description is the quoted literal with its apostrophe doubled; the value is the
    // plain text.
    for (const char* k : {"ab", "o'k"}) comAspas.AdicionarItem(k, QStringLiteral("'%1'").arg(QString(k).replace("'", "''")), QString(k));
    // Either mode binds the upper-cased values, never the quoted literals.
    for (bool aspas : {false, true})
        EXPECT_EQ(MontarClausulaIN("C", comAspas, aspas).params, (QVariantList{"AB", "O'K"})) << aspas;

    TCheckComboBox vazio;
    // A combo with no items gives no condition at all, unlike a combo whose items are all
    // unchecked.
    EXPECT_TRUE(MontarClausulaIN("C", vazio, true).sql.isEmpty()) << "no items, no condition";
}

TEST(CarregarDiasMontagem, Conditions) {
    const QString seg = QStringLiteral("(PCROTAEXP.DIASEG = 'X')");
    const QString qua = QStringLiteral("(PCROTAEXP.DIAQUA = 'X')");
    const QString dom = QStringLiteral("(PCROTAEXP.DIADOM = 'X')");
    struct Caso { std::array<bool, 7> dias; bool e; QStringList linhas; };
    // Index 0 is Monday (DIASEG) through 6, Sunday (DIADOM). No day gives 0 = 0, true for every
    // row, and e adds "AND " in front. Chosen days are ORed inside parentheses, one part per line,
    // and the text ends with a newline, hence the empty last line.
    const Caso casos[] = {
        {{}, false, {"0 = 0"}},
        {{}, true, {"AND 0 = 0"}},
        {{true, false, true}, false, {"(", seg, " OR ", qua, ")", ""}},
        {{false, false, false, false, false, false, true}, true, {"AND (", dom, ")", ""}},
        {{true, true, true, true, true, true, true}, false,
         {"(", seg, " OR ", "(PCROTAEXP.DIATER = 'X')", " OR ", qua, " OR ", "(PCROTAEXP.DIAQUI = 'X')", " OR ",
          "(PCROTAEXP.DIASEX = 'X')", " OR ", "(PCROTAEXP.DIASAB = 'X')", " OR ", dom, ")", ""}},
    };
    for (const Caso& k : casos) EXPECT_EQ(CarregarDiasMontagem(k.dias, k.e).split('\n'), k.linhas);

    // The button-list overload reads the boxes in the same Monday-first order as the array.
    QCheckBox dias[7];
    QList<QAbstractButton*> grupo;
    for (QCheckBox& d : dias) grupo << &d;
    dias[0].setChecked(true);
    dias[2].setChecked(true);
    EXPECT_EQ(CarregarDiasMontagem(grupo, false), CarregarDiasMontagem({true, false, true}, false));
}

class CheckComboBanco : public ::testing::Test {
protected:
    // The codes include an apostrophe and accents, and two rows share the name Matriz, so loaders
    // and IN conditions are checked on awkward text.
    void SetUp() override {
        vtq::test::exec("DELETE FROM PCFILIAL");
        vtq::test::exec("INSERT INTO PCFILIAL (CODIGO, FANTASIA) VALUES (?, ?), (?, ?), (?, ?), (?, ?)",
                        {"O'", "Filial d'Oeste", QString::fromUtf8("Ç1"), QString::fromUtf8("Ação São João"),
                         "01", "Matriz", "02", "Matriz"});
        s.setSettings(vtq::test::databaseSettings());
    }
    // Runs the built condition with its bound values against the table, so a test sees how many
    // rows it selects.
    int contar(const BoundSql& in) {
        return vtq::test::scalar("SELECT COUNT(*) FROM PCFILIAL WHERE " + in.sql, in.params).toInt();
    }
    OraSession s;
};

TEST_F(CheckComboBanco, TableLoaderKeepsQuotesAndAccents) {
    OraQuery q(&s, "qryPesquisar");
    TCheckComboBox c;
    // The filter binds "Matriz" through a placeholder, leaving only the two awkward rows.
    ASSERT_TRUE(CarregarCxCheckComboBox(q, TabelasFiltro::Filiais, {"FANTASIA <> ?", {"Matriz"}},
                                        QStringLiteral("filiais"), c, true, true));
    EXPECT_FALSE(q.isOpen()) << "the scratch query is closed after loading";
    ASSERT_EQ(c.Quantidade(), 2);
    // ordered by code: 'O' sorts before 'Ç' byte-wise or by collation; compare as a set of pairs
    QStringList itens;
    for (int i = 0; i < c.Quantidade(); ++i) itens << c.Descricao(i) + QStringLiteral(" | ") + c.DescricaoCurta(i);
    itens.sort();
    // In a quoted load the description is "code - name" and the short description is the SQL
    // literal with the apostrophe doubled.
    EXPECT_EQ(itens, (QStringList{QString::fromUtf8("O' - Filial d'Oeste | 'O'''"),
                                  QString::fromUtf8("Ç1 - Ação São João | 'Ç1'")}));
    EXPECT_EQ(c.TextoVazio(), QString::fromUtf8("Nenhuma Seleção"));

    // the IN condition of the quoted load finds exactly the rows checked
    EXPECT_EQ(contar(MontarClausulaIN("CODIGO", c, false)), 2) << "nothing checked: every item";
    // Item order depends on collation, so the test finds the row by its text.
    const int oeste = c.Descricao(0).startsWith("O'") ? 0 : 1;
    c.Marcar(oeste, true);
    EXPECT_EQ(contar(MontarClausulaIN("CODIGO", c, false)), 1);
    EXPECT_EQ(MontarClausulaIN("CODIGO", c, false).params, QVariantList{"O'"});
    c.Marcar(1 - oeste, true);
    EXPECT_EQ(contar(MontarClausulaIN("CODIGO", c, true)), 2);

    // a filter that finds nothing keeps the old items
    EXPECT_FALSE(CarregarCxCheckComboBox2(q, TabelasFiltro::Filiais, {"CODIGO = ?", {"ZZ"}}, "x", c, false, false));
    EXPECT_EQ(c.Quantidade(), 2);
    EXPECT_EQ(cxCheckCombBox_ContaSelecionado(c), 2);

    // the second table form: description alone, no quotes, its own empty text
    ASSERT_TRUE(CarregarCxCheckComboBox2(q, TabelasFiltro::Filiais, {"CODIGO IN (?, ?)", {"01", "02"}},
                                         "filiais", c, false, false));
    // The second form shows the name alone as description and keeps the code, unquoted, as the
    // short description.
    EXPECT_EQ(c.Quantidade(), 2);
    EXPECT_EQ(c.Descricao(0), "Matriz");
    EXPECT_EQ(c.DescricaoCurta(0), "01");
    EXPECT_EQ(c.DescricaoCurta(1), "02");
    EXPECT_EQ(c.TextoVazio(), "Nenhum(a) selecionado(a) ");
}

TEST_F(CheckComboBanco, QueryLoaders) {
    // The query is opened here, so a loader that does not reload must read its rows as they stand.
    OraQuery q(&s, "qry", "SELECT CODIGO, FANTASIA FROM PCFILIAL WHERE CODIGO IN (?, ?) ORDER BY CODIGO");
    q.setParams({"01", "02"});
    q.open();
    TCheckComboBox c;
    c.AdicionarItem("velho", "velho");
    c.Marcar(0, true);

    // the first form without reloading walks the open query and leaves it open
    CarregarCxCheckComboBox3(q, "CODIGO", "FANTASIA", c, false, "filiais", false, false);
    EXPECT_TRUE(q.isOpen());
    ASSERT_EQ(c.Quantidade(), 2);
    EXPECT_EQ(c.Descricao(0), "01") << "the third form shows the code";
    EXPECT_EQ(c.Texto(), "Todas Filiais") << "old items and their checks are gone";

    // Reload true reopens and then closes the query, and the field names match whatever their
    // case. An empty description skips the set-up, so the empty text stays "Todas Filiais".
    CarregarCxCheckComboBox(q, "codigo", "fantasia", c, true, QString(), false, true);
    EXPECT_FALSE(q.isOpen()) << "reopened here, so closed again";
    EXPECT_EQ(c.Descricao(1), "02 - Matriz");
    EXPECT_EQ(c.TextoVazio(), "Todas Filiais") << "no description, no set-up";

    // In the quoted second form the short description is the literal and the value is the raw
    // code.
    CarregarCxCheckComboBox2(q, "CODIGO", "FANTASIA", c, false, "filiais", true);
    EXPECT_FALSE(q.isOpen());
    EXPECT_EQ(c.Descricao(0), "Matriz");
    EXPECT_EQ(c.DescricaoCurta(0), "'01'");
    EXPECT_EQ(c.Valor(0).toString(), "01");
}

TEST(CheckComboFoto, OpenList) {
    QWidget form;
    form.setWindowTitle(QStringLiteral("Filtro"));
    auto* l = new QVBoxLayout(&form);
    auto* c = new TCheckComboBox(&form);
    l->addWidget(c);
    l->addStretch();
    ConfigurarcxCheckComboBox3(*c, QStringLiteral("filiais"));
    for (const char* k : {"01 - Matriz", "02 - Filial d'Oeste", "03 - Ação São João", "04 - Centro"})
        c->AdicionarItem(QString::fromUtf8(k), QString::fromUtf8(k).left(2), QString::fromUtf8(k).left(2));
    c->Marcar(0, true);
    c->Marcar(2, true);
    form.resize(300, 220);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Screenshots go to the directory set at build time, which is created here if missing.
    QDir().mkpath(QStringLiteral(VTQ_SCREENSHOT_DIR));
    EXPECT_TRUE(form.grab().save(QStringLiteral(VTQ_SCREENSHOT_DIR "/check_combo_fechado.png")));
    c->showPopup();
    // The open list is its own top-level window, so form.grab() does not show it.
    QWidget* lista = c->view()->window();
    ASSERT_TRUE(lista->isVisible());
    QCoreApplication::processEvents();

    QPixmap foto = form.grab();
    {
        QPainter p(&foto);
        // Paints the list's own grab onto the form picture, at the list's position mapped into
        // form coordinates.
        p.drawPixmap(form.mapFromGlobal(lista->mapToGlobal(QPoint(0, 0))), lista->grab());
    }
    ASSERT_FALSE(foto.isNull());
    EXPECT_TRUE(foto.save(QStringLiteral(VTQ_SCREENSHOT_DIR "/check_combo_aberto.png")));
    EXPECT_EQ(c->Texto(), "01;03");
}

}  // namespace
