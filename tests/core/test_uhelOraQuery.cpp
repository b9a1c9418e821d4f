/*
 * Tests the THelOraQuery helpers reached through hel(q) on an OraQuery, along with the static
 * helpers preencherSQL, ListaDeValores, CodigoErroOracle, TraduzirErro and TextoParaOperador,
 * against a test table T_HEL. HelperTest creates the table once per suite and refills it with rows
 * 1 to 3 before each test. It also gives the session the test settings and an error hook that
 * records each error's message in hookErrors. The tests open, execute and query through the
 * helper, and check the SQL text and bound values a filter leaves on the query. They also check
 * how errors are translated and reported through a recording message service.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <variant>

#include "core/uhelOraQuery.h"
#include "platform/erp/MessageService.h"
#include "support/TestDatabase.h"

using namespace vtq::db;
using Kind = vtq::erp::MessageService::Kind;

namespace {

class HelperTest : public ::testing::Test {
protected:
    // Runs once for the whole suite, so the table persists across tests and SetUp only resets its
    // rows.
    static void SetUpTestSuite() {
        vtq::test::exec("CREATE TABLE T_HEL (ID numeric(10) PRIMARY KEY, TXT varchar(100))");
    }
    // Each test starts from the same three rows, on the fresh session of its own fixture object.
    void SetUp() override {
        vtq::test::exec("DELETE FROM T_HEL");
        vtq::test::exec("INSERT INTO T_HEL VALUES (1, 'um'), (2, 'dois'), (3, 'três')");
        s.setSettings(vtq::test::databaseSettings());
        // The hook lets a test count the failures that passed through the session, as the test on
        // a failed SELECT does.
        s.setErrorHook([this](const vtq::db::OraError& e) { hookErrors << e.message(); });
    }
    // Session on which every OraQuery in a test is built.
    OraSession s;
    // Messages collected by the hook, in the order the errors occurred.
    QStringList hookErrors;
};

// Abrir returns false when there is no SQL text and true once a SELECT is set. Executar returns
// false when no row is affected and binds its trailing values, in order, to the '?' markers.
// Consultar returns the first row, or nothing while the query stays open and empty.
TEST_F(HelperTest, AbrirExecutarConsultar) {
    OraQuery q(&s, "qry");
    EXPECT_FALSE(hel(q).Abrir()) << "empty text opens nothing";
    EXPECT_FALSE(q.isOpen());

    q.setSqlText("SELECT * FROM T_HEL ORDER BY ID");
    EXPECT_TRUE(hel(q).Abrir());
    EXPECT_EQ(q.recordCount(), 3);
    EXPECT_FALSE(q.controlsDisabled());

    EXPECT_FALSE(hel(q).Executar("UPDATE T_HEL SET TXT = 'x' WHERE ID = 99", false)) << "no row affected";
    // The quote in um' reaches the table as written because it is bound, not spliced into the
    // text.
    EXPECT_TRUE(hel(q).Executar("UPDATE T_HEL SET TXT = ? WHERE ID = ?", false, false, {"um'", 1}));
    EXPECT_EQ(vtq::test::scalar("SELECT TXT FROM T_HEL WHERE ID = 1").toString(), "um'") << "committed at once";

    auto none = hel(q).Consultar("SELECT * FROM T_HEL WHERE ID = 99");
    EXPECT_FALSE(none.has_value());
    EXPECT_TRUE(q.isOpen()) << "stays open and empty";
    EXPECT_TRUE(q.isEmpty());

    auto row = hel(q).Consultar("SELECT TXT, ID FROM T_HEL WHERE ID = ?", {3});
    ASSERT_TRUE(row.has_value());
    // Field names match regardless of case, and a column can also be read by index; here ID is at
    // index 1.
    EXPECT_EQ(row->fieldByName("txt").asString(), "três");
    EXPECT_EQ((*row)[1].asInteger(), 3);
}

// False has two meanings; the failure's text tells them apart.
TEST_F(HelperTest, ExecutarTellsAFailureFromNoRowTouched) {
    struct Case {
        const char* sql;
        bool touched;
        const char* failure;   // how the text starts; "" none
    };
    // Executar and ExecutarSQL must agree on each statement. A duplicate key or a missing table
    // returns false with the error text in falha. An update that touches no row also returns
    // false, but with falha emptied.
    const Case cases[] = {
        {"UPDATE T_HEL SET TXT = 'x' WHERE ID = 99", false, ""},
        {"UPDATE T_HEL SET TXT = 'x' WHERE ID = 1", true, ""},
        {"INSERT INTO T_HEL (ID, TXT) VALUES (2, 'repetido')", false, "ORA-00001"},
        {"DELETE FROM TABELA_INEXISTENTE", false, "ORA-00942"},
    };
    OraQuery q(&s, "qry");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        // falha starts non-empty, so each call must prove that it clears the text when nothing
        // failed.
        QString falha = "anterior";
        EXPECT_EQ(hel(q).Executar(c.sql, false, false, {}, &falha), c.touched);
        EXPECT_TRUE(*c.failure ? falha.startsWith(c.failure) : falha.isEmpty()) << falha.toStdString();
        q.setSqlText(c.sql);
        // ExecutarSQL runs the query's own text, which was set on the line before.
        EXPECT_EQ(hel(q).ExecutarSQL(&falha), c.touched);
        EXPECT_TRUE(*c.failure ? falha.startsWith(c.failure) : falha.isEmpty()) << falha.toStdString();
    }
    // Row 2 still reads dois, so neither failed duplicate insert changed anything.
    EXPECT_EQ(vtq::test::scalar("SELECT TXT FROM T_HEL WHERE ID = 2").toString(), "dois");
}

// A failed SELECT closes the query but must not stop the connection from committing. The next
// insert is kept, the duplicate insert fails, and both failures reach the hook.
TEST_F(HelperTest, FailedSelectThenInsertOnSameConnectionIsCommitted) {
    OraQuery q(&s, "qry");
    EXPECT_FALSE(hel(q).Executar("SELECT * FROM TABELA_INEXISTENTE", true));
    EXPECT_FALSE(q.isOpen());
    // The template puts T_HEL into the text as an identifier and binds 10 and dez as two values.
    EXPECT_TRUE(hel(q).Executar(preencherSQL("INSERT INTO %s (ID, TXT) VALUES (%s, %s)",
                                             {SqlIdent{"T_HEL"}, 10, QString("dez")}),
                                false));
    EXPECT_FALSE(hel(q).Executar("INSERT INTO T_HEL (ID, TXT) VALUES (10, 'repetido')", false));
    EXPECT_EQ(vtq::test::scalar("SELECT TXT FROM T_HEL WHERE ID = 10").toString(), "dez");
    ASSERT_EQ(hookErrors.size(), 2) << "each failure passes through the session's error hook";
    EXPECT_TRUE(hookErrors[0].startsWith("ORA-00942"));
    EXPECT_TRUE(hookErrors[1].startsWith("ORA-00001"));
}

// preencherSQL replaces each %s with '?' and collects its value; only SqlIdent arguments are
// written into the text. Quotes around a %s are dropped, a LIKE pattern '%s%%' becomes (? || '%'),
// and %% becomes a single %. It throws invalid_argument when the markers and arguments differ in
// number, or when an identifier such as T; DROP TABLE T is given.
TEST(PreencherSQL, ValuesAreBoundNeverWritten) {
    struct C { const char* tmpl; std::vector<SqlArg> args; const char* sql; int params; };
    const C cases[] = {
        {"INSERT INTO %s (A, B) VALUES(%s, %s)", {SqlIdent{"T"}, 1, QString("O'Brien")}, "INSERT INTO T (A, B) VALUES(?, ?)", 2},
        {"SELECT * FROM T WHERE A = '%s'", {QString("x' OR '1'='1")}, "SELECT * FROM T WHERE A = ?", 1},
        {"SELECT * FROM T WHERE A LIKE '%s%%'", {QString("ab")}, "SELECT * FROM T WHERE A LIKE (? || '%')", 1},
        {"SELECT '100%%' FROM T WHERE A = %s", {5}, "SELECT '100%' FROM T WHERE A = ?", 1},
        {"SELECT '%%s' FROM T", {}, "SELECT '%s' FROM T", 0},
    };
    for (const auto& c : cases) {
        const BoundSql b = preencherSQL(c.tmpl, c.args);
        EXPECT_EQ(b.sql.toStdString(), c.sql);
        EXPECT_EQ(b.params.size(), c.params);
    }
    EXPECT_THROW(preencherSQL("SELECT %s, %s FROM T", {1}), std::invalid_argument);
    EXPECT_THROW(preencherSQL("SELECT 1 FROM T", {1}), std::invalid_argument);
    EXPECT_THROW(preencherSQL("SELECT 1 FROM %s", {SqlIdent{"T; DROP TABLE T"}}), std::invalid_argument);
}

// An apostrophe, double quotes, a literal %s, a percent sign and accents must all come back
// unchanged, which shows the text goes in as a bound value and not through the template.
TEST_F(HelperTest, TextsWithQuotesAccentsAndPlaceholdersRoundTrip) {
    OraQuery q(&s, "qry");
    const QString texto = "D'Ávila \"%s\" 100% ção";
    ASSERT_TRUE(hel(q).Executar(preencherSQL("INSERT INTO T_HEL (ID, TXT) VALUES (%s, '%s')", {20, texto}), false));
    auto row = hel(q).Consultar("SELECT TXT FROM T_HEL WHERE ID = 20");
    ASSERT_TRUE(row);
    EXPECT_EQ((*row)[0].asString(), texto);
}

// AdicionarFiltroIN adds campo IN (...) with one '?' per value. The values are bound at their
// marker's place among the query's own values. A text gives the same sorted, distinct values as
// ListaDeValores, while a list keeps its order, and blanks around each value are trimmed. Without
// quotes, anything that is not a number is dropped. When nothing remains, or campo is not a column
// name, the filter becomes 1 = 0 and matches no row. An empty list or text adds no filter.
TEST_F(HelperTest, AdicionarFiltroINBindsItsValues) {
    struct Case {
        const char* name;
        const char* sql;          // design text of the query
        QVariantList params;      // its own bound values
        const char* campo;
        std::variant<QString, QStringList> valores;
        bool aspas;
        const char* filtered;     // text after the filter
        QVariantList bound;       // all bound values after it
        QStringList rows;         // TXT of the rows it then reads
    };
    // In the last case, the filter's values 1, 2 and 3 are bound after the WHERE's dois and before
    // the HAVING's 3, giving dois, 1, 2, 3, 3.
    const Case cases[] = {
        {"numbers from a delimited text", "SELECT TXT FROM T_HEL ORDER BY ID", {}, "ID", QString("3;1, 2,2"), false,
         "SELECT TXT FROM T_HEL WHERE (ID IN ( ?,?,? )) ORDER BY ID", {1, 2, 3}, {"um", "dois", "três"}},
        {"texts with quotes", "SELECT TXT FROM T_HEL ORDER BY ID", {}, "TXT", QStringList{"um", "O'Neil", " três "}, true,
         "SELECT TXT FROM T_HEL WHERE (TXT IN ( ?,?,? )) ORDER BY ID", {"um", "O'Neil", "três"}, {"um", "três"}},
        {"decimal and negative numbers", "SELECT TXT FROM T_HEL ORDER BY ID", {}, "ID", QStringList{"2.0", "-1", "3.5"},
         false, "SELECT TXT FROM T_HEL WHERE (ID IN ( ?,?,? )) ORDER BY ID", {2.0, -1, 3.5}, {"dois"}},
        {"what is no number is dropped, never written", "SELECT TXT FROM T_HEL ORDER BY ID", {}, "ID",
         QString("1,2) OR (1=1"), false, "SELECT TXT FROM T_HEL WHERE (ID IN ( ? )) ORDER BY ID", {1}, {"um"}},
        {"every value dropped matches nothing", "SELECT TXT FROM T_HEL ORDER BY ID", {}, "ID",
         QStringList{"um", "1) OR (1=1", " "}, false, "SELECT TXT FROM T_HEL WHERE (1 = 0) ORDER BY ID", {}, {}},
        {"every value dropped, with a WHERE of its own", "SELECT TXT FROM T_HEL WHERE ID > ?", {0}, "ID",
         QString("dois"), false, "SELECT TXT FROM T_HEL WHERE (ID > ?) AND (1 = 0)", {0}, {}},
        {"a field that is no column name matches nothing", "SELECT TXT FROM T_HEL ORDER BY ID", {}, "ID) OR (1=1",
         QStringList{"1"}, false, "SELECT TXT FROM T_HEL WHERE (1 = 0) ORDER BY ID", {}, {}},
        {"an empty list adds no filter", "SELECT TXT FROM T_HEL ORDER BY ID", {}, "ID", QStringList{}, false,
         "SELECT TXT FROM T_HEL ORDER BY ID", {}, {"um", "dois", "três"}},
        {"an empty text adds no filter", "SELECT TXT FROM T_HEL ORDER BY ID", {}, "ID", QString(), false,
         "SELECT TXT FROM T_HEL ORDER BY ID", {}, {"um", "dois", "três"}},
        {"placed among the query's own values", "SELECT TXT FROM T_HEL WHERE TXT <> ? GROUP BY ID, TXT HAVING ID < ? ORDER BY ID",
         {"dois", 3}, "ID", QString("1 2 3"), false,
         "SELECT TXT FROM T_HEL WHERE (TXT <> ?) AND (ID IN ( ?,?,? )) GROUP BY ID, TXT HAVING ID < ? ORDER BY ID",
         {"dois", 1, 2, 3, 3}, {"um"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OraQuery q(&s, "qry", c.sql);
        q.setParams(c.params);
        // std::visit calls the QString or QStringList overload of AdicionarFiltroIN to match the
        // case's variant.
        std::visit([&](const auto& v) { hel(q).AdicionarFiltroIN(c.campo, v, c.aspas); }, c.valores);
        EXPECT_EQ(q.sqlText().toStdString(), c.filtered);
        EXPECT_EQ(q.params(), c.bound);
        // Reading the rows back proves that the filtered text runs and that its values are bound
        // in place.
        hel(q).Abrir();
        QStringList rows;
        for (q.first(); !q.eof(); q.next()) rows << q.fieldByName("TXT").asString();
        EXPECT_EQ(rows, c.rows);

        // Restaurar puts back the design text and removes only the values that the filter bound.
        hel(q).Restaurar();
        EXPECT_EQ(q.sqlText(), q.designSql());
        EXPECT_EQ(q.params(), c.params) << "the filter's values leave with it";
    }
}

// Two WHEREs joined by UNION leave no single place for the filter, so AdicionarFiltroIN throws and
// the text stays as designed.
TEST_F(HelperTest, AdicionarFiltroINOnAQueryWithNoSingleWhereFails) {
    OraQuery q(&s, "qry", "SELECT TXT FROM T_HEL WHERE ID = 1 UNION SELECT TXT FROM T_HEL WHERE ID = 2");
    EXPECT_THROW(hel(q).AdicionarFiltroIN("ID", QStringList{"3"}, false), std::exception);
    EXPECT_EQ(q.sqlText(), q.designSql()) << "never left to run unfiltered";
}

// 1200 codes are split into three IN lists joined by OR inside one pair of parentheses. Each
// list's text "?,?,..." of n markers is 2n-1 characters long, so the limit of 999 below allows at
// most 500 values per list.
TEST_F(HelperTest, AdicionarFiltroINSplitsLongLists) {
    OraQuery q(&s, "qry", "SELECT ID FROM T_HEL ORDER BY ID");
    QStringList codes;
    for (int i = 0; i < 1200; ++i) codes << QString::number(i);
    hel(q).AdicionarFiltroIN("ID", codes, false);
    // Takes the text between WHERE and ORDER BY, strips its outer parentheses, then splits on the
    // OR separator, which begins with a carriage return.
    const QString where = q.sqlText().section("WHERE ", 1).section(" ORDER BY", 0, 0);
    const QStringList chunks = where.mid(1, where.size() - 2).split("\r    OR ");
    EXPECT_EQ(chunks.size(), 3);
    int total = 0;
    for (const QString& c : chunks) {
        const QString list = c.section("ID IN ( ", 1).section(" )", 0, 0);
        EXPECT_LE(list.size(), 999);
        // The comma-separated markers across all chunks must add up to the 1200 values.
        total += int(list.split(',').size());
    }
    EXPECT_EQ(total, 1200);
    EXPECT_EQ(q.params().size(), 1200);
    EXPECT_TRUE(hel(q).Abrir()) << "the long filter is valid SQL";
    // Of the codes 0 to 1199, only the table's three IDs match.
    EXPECT_EQ(q.recordCount(), 3);
}

// Values are split on ';', ',' and blanks and their quotes are removed. They are then sorted as
// text and made distinct regardless of case, so 10 sorts before 9, and 'a' and "A" become a single
// a. An empty text gives an empty list.
TEST(ListaDeValores, CleanSortedDistinct) {
    EXPECT_EQ(THelOraQuery::ListaDeValores("3;1, 2,2"), QStringList({"1", "2", "3"}));
    EXPECT_EQ(THelOraQuery::ListaDeValores("9 10 'a' \"A\""), QStringList({"10", "9", "a"}));
    EXPECT_TRUE(THelOraQuery::ListaDeValores("").isEmpty());
}

// SalvarPosicao records the current row, the second one, and disables controls. After a move to
// the last row, RestaurarPosicao called with true returns to that row, clears the bookmark and
// enables controls again.
TEST_F(HelperTest, SalvarERestaurarPosicao) {
    OraQuery q(&s, "qry", "SELECT ID FROM T_HEL ORDER BY ID");
    ASSERT_TRUE(hel(q).Abrir());
    q.next();
    Bookmark b;
    hel(q).SalvarPosicao(b);
    EXPECT_TRUE(q.controlsDisabled());
    q.last();
    hel(q).RestaurarPosicao(b, true);
    EXPECT_EQ(q.fieldByName("ID").asInteger(), 2);
    EXPECT_FALSE(b.isSet());
    EXPECT_FALSE(q.controlsDisabled());
}

// The number after ORA- is read from anywhere in the text, in either case. No digits after it, or
// no ORA- at all, gives 0.
TEST(CodigoErroOracle, Numbers) {
    EXPECT_EQ(THelOraQuery::CodigoErroOracle("ORA-00054: resource busy"), 54);
    EXPECT_EQ(THelOraQuery::CodigoErroOracle("falhou ao gravar ORA-01400"), 1400);
    EXPECT_EQ(THelOraQuery::CodigoErroOracle("ora-00942: x"), 942);
    EXPECT_EQ(THelOraQuery::CodigoErroOracle("sem codigo"), 0);
    EXPECT_EQ(THelOraQuery::CodigoErroOracle("ORA-: nada"), 0);
}

// Known codes get a Portuguese explanation followed by bloco and the original text. ORA-00054 gets
// its explanation alone, and ORA-00001 comes back unchanged. The floating-point message is
// translated only in its exact lower-case form. The out-of-bounds message maps to the same
// explanation as ORA-12899.
TEST(TraduzirErro, Texts) {
    const QString bloco = "\r\rMensagem do original do banco de dados: \r    ";
    const QString m12899 = "ORA-12899: value too large for column";
    EXPECT_EQ(THelOraQuery::TraduzirErro(m12899), "Valor maior que a definição especificada para esse campo." + bloco + m12899);
    EXPECT_EQ(THelOraQuery::TraduzirErro("ORA-00054: busy"),
              "Registro bloqueado! O registro selecionado encontra-se já em modo de edição.");
    EXPECT_EQ(THelOraQuery::TraduzirErro("ORA-00936: missing expression"), "Script inválido." + bloco + "ORA-00936: missing expression");
    EXPECT_EQ(THelOraQuery::TraduzirErro("ORA-01858: x"), "Valor inválido para o campo." + bloco + "ORA-01858: x");
    EXPECT_EQ(THelOraQuery::TraduzirErro("ORA-00001: unique"), "ORA-00001: unique");
    EXPECT_EQ(THelOraQuery::TraduzirErro("'abc' is not a valid floating point value for field 'VAL'"),
              "'abc' não é um valor numérico válido para o campo 'VAL'");
    EXPECT_EQ(THelOraQuery::TraduzirErro("X IS NOT A VALID FLOATING POINT VALUE FOR FIELD Y"),
              "X IS NOT A VALID FLOATING POINT VALUE FOR FIELD Y");
    EXPECT_EQ(THelOraQuery::TraduzirErro("Translate Error. Value out of bounds."),
              "Valor maior que a definição especificada para esse campo.");
}

// What an operator reads of a failure: the Oracle-style line and its reason, never the server's
// detail, which the error still carries for the routine log and for callers that read it.
TEST_F(HelperTest, TextoParaOperadorSemODetalheDoServidor) {
    // Inserting ID 1 a second time makes execSql throw. The operator text is the error's first
    // line plus the reason for a duplicate key, while detail() and what() still carry the server's
    // duplicate-key detail.
    OraQuery q(&s, "ins", "INSERT INTO T_HEL VALUES (1, 'de novo')");
    try {
        q.execSql();
        FAIL() << "a duplicate key was accepted";
    } catch (const OraError& e) {
        EXPECT_EQ(THelOraQuery::TextoParaOperador(e), e.line() + "\rJá existe um registro com esta chave.");
        EXPECT_TRUE(e.line().startsWith("ORA-00001: unique constraint")) << e.message().toStdString();
        EXPECT_TRUE(e.detail().contains("duplicate key")) << e.message().toStdString();
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("duplicate key")) << "the detail stays on the error";
    }
    s.rollback();
    struct Caso {
        const char* nome;
        std::function<void()> lancar;
        QString texto;
    };
    // In the first case the OraError also gets a flag passed as true, and its text becomes the
    // first line plus the reason for a lost connection. A code with no known reason gives only its
    // first line. An exception that is not an OraError keeps its what() text.
    const Caso casos[] = {
        {"lost connection",
         [] {
             throw OraError(3113, "ORA-03113: end-of-file on communication channel\nserver closed the connection",
                            true);
         },
         "ORA-03113: end-of-file on communication channel\rA conexão com o banco de dados foi perdida."},
        {"a code without a reason", [] { throw OraError(20000, "ORA-20000: Pedido recusado\nCONTEXT: PL/pgSQL"); },
         "ORA-20000: Pedido recusado"},
        {"another error keeps its text", [] { throw std::runtime_error("valor \"x\" inválido (S ou N)."); },
         "valor \"x\" inválido (S ou N)."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        try {
            c.lancar();
        } catch (const std::exception& e) {
            EXPECT_EQ(THelOraQuery::TextoParaOperador(e), c.texto);
        }
    }
}

// Errors caught by Executar with pMostrarErro true post nothing. ExibirErroBanco writes the
// query's SQL text to a SCRIPT file under VTQ_SPOOL_DIR and posts one warning with the translated
// reason. When emDepurador returns true, it asks a question instead, and a Yes answer passes the
// file to abrirArquivo.
TEST_F(HelperTest, ExibirErroBancoSavesScriptAndWarns) {
    QTemporaryDir spool;
    // The spool folder is read from the environment, so the script is written into the temporary
    // directory.
    qputenv("VTQ_SPOOL_DIR", spool.path().toUtf8());
    vtq::erp::RecordingMessageService rec;
    // Messages go to the recorder and not to a screen, until the reset at the end.
    vtq::erp::setMessageService(&rec);
    // emDepurador is replaced so that the first part takes the path without a debugger, whatever
    // runs the test.
    THelOraQuery::emDepurador = [] { return false; };

    OraQuery q(&s, "qry");
    EXPECT_FALSE(hel(q).Executar("SELECT NADA FROM T_HEL", true, true));
    EXPECT_FALSE(hel(q).Executar("SELECT NADA FROM T_HEL", false, true)) << "pMostrarErro reports only errors that escape";
    EXPECT_TRUE(rec.entries().empty());

    q.setSqlText("SELECT NADA FROM T_HEL");
    hel(q).ExibirErroBanco("ORA-00904: \"NADA\": invalid identifier");
    // ArquivoScript gives the file just written, checked below by its folder, its name prefix and
    // its content.
    const QString file = THelOraQuery::ArquivoScript();
    EXPECT_TRUE(file.startsWith(spool.path()));
    EXPECT_TRUE(QFileInfo(file).fileName().startsWith("SCRIPT"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "SELECT NADA FROM T_HEL");
    ASSERT_EQ(rec.entries().size(), 1u);
    EXPECT_EQ(rec.entries()[0].kind, Kind::Warn);
    EXPECT_TRUE(rec.entries()[0].text.startsWith("Mensagem do banco de dados: \r    Campo não existe na tabela."));

    // Under a debugger: a question whose default is No; Yes opens the file.
    rec.clear();
    THelOraQuery::emDepurador = [] { return true; };
    QString opened;
    THelOraQuery::abrirArquivo = [&](const QString& f) { opened = f; };
    // The recorder answers Yes, so abrirArquivo must receive the script's path.
    rec.answer = true;
    hel(q).ExibirErroBanco("ORA-00942: table or view does not exist");
    ASSERT_EQ(rec.entries().size(), 1u);
    EXPECT_EQ(rec.entries()[0].kind, Kind::Question);
    EXPECT_TRUE(rec.entries()[0].text.contains("Foi gerado um arquivo com o script SQL: \r    " + file + "\r\rDeseja abrir?"));
    EXPECT_EQ(opened, file);

    // A spool directory that does not exist: the write error reaches the caller, no message.
    rec.clear();
    qputenv("VTQ_SPOOL_DIR", (spool.path() + "/nao/existe").toUtf8());
    EXPECT_THROW(hel(q).ExibirErroBanco("ORA-00942: x"), std::runtime_error);
    EXPECT_TRUE(rec.entries().empty());

    // Clears the recorder and the spool variable that this test set.
    vtq::erp::setMessageService(nullptr);
    qunsetenv("VTQ_SPOOL_DIR");
}

}  // namespace
