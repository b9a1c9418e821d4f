#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/uhelOraQuery.h"
#include "platform/erp/MessageService.h"
#include "support/TestDatabase.h"

using namespace vtq::db;
using Kind = vtq::erp::MessageService::Kind;

namespace {

class HelperTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        vtq::test::exec("CREATE TABLE T_HEL (ID numeric(10) PRIMARY KEY, TXT varchar(100))");
    }
    void SetUp() override {
        vtq::test::exec("DELETE FROM T_HEL");
        vtq::test::exec("INSERT INTO T_HEL VALUES (1, 'um'), (2, 'dois'), (3, 'três')");
        s.setSettings(vtq::test::databaseSettings());
        s.setErrorHook([this](const QString& t) { hookErrors << t; });
    }
    OraSession s;
    QStringList hookErrors;
};

TEST_F(HelperTest, AbrirExecutarConsultar) {
    OraQuery q(&s, "qry");
    EXPECT_FALSE(hel(q).Abrir()) << "empty text opens nothing";
    EXPECT_FALSE(q.isOpen());

    q.setSqlText("SELECT * FROM T_HEL ORDER BY ID");
    EXPECT_TRUE(hel(q).Abrir());
    EXPECT_EQ(q.recordCount(), 3);
    EXPECT_FALSE(q.controlsDisabled());

    EXPECT_FALSE(hel(q).Executar("UPDATE T_HEL SET TXT = 'x' WHERE ID = 99", false)) << "no row affected";
    EXPECT_TRUE(hel(q).Executar("UPDATE T_HEL SET TXT = ? WHERE ID = ?", false, false, {"um'", 1}));
    EXPECT_EQ(vtq::test::scalar("SELECT TXT FROM T_HEL WHERE ID = 1").toString(), "um'") << "committed at once";

    auto none = hel(q).Consultar("SELECT * FROM T_HEL WHERE ID = 99");
    EXPECT_FALSE(none.has_value());
    EXPECT_TRUE(q.isOpen()) << "stays open and empty";
    EXPECT_TRUE(q.isEmpty());

    auto row = hel(q).Consultar("SELECT TXT, ID FROM T_HEL WHERE ID = ?", {3});
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->fieldByName("txt").asString(), "três");
    EXPECT_EQ((*row)[1].asInteger(), 3);
}

TEST_F(HelperTest, FailedSelectThenInsertOnSameConnectionIsCommitted) {
    OraQuery q(&s, "qry");
    EXPECT_FALSE(hel(q).Executar("SELECT * FROM TABELA_INEXISTENTE", true));
    EXPECT_FALSE(q.isOpen());
    EXPECT_TRUE(hel(q).Executar(preencherSQL("INSERT INTO %s (ID, TXT) VALUES (%s, %s)",
                                             {SqlIdent{"T_HEL"}, 10, QString("dez")}),
                                false));
    EXPECT_FALSE(hel(q).Executar("INSERT INTO T_HEL (ID, TXT) VALUES (10, 'repetido')", false));
    EXPECT_EQ(vtq::test::scalar("SELECT TXT FROM T_HEL WHERE ID = 10").toString(), "dez");
    ASSERT_EQ(hookErrors.size(), 2) << "each failure passes through the session's error hook";
    EXPECT_TRUE(hookErrors[0].startsWith("ORA-00942"));
    EXPECT_TRUE(hookErrors[1].startsWith("ORA-00001"));
}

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

TEST_F(HelperTest, TextsWithQuotesAccentsAndPlaceholdersRoundTrip) {
    OraQuery q(&s, "qry");
    const QString texto = "D'Ávila \"%s\" 100% ção";
    ASSERT_TRUE(hel(q).Executar(preencherSQL("INSERT INTO T_HEL (ID, TXT) VALUES (%s, '%s')", {20, texto}), false));
    auto row = hel(q).Consultar("SELECT TXT FROM T_HEL WHERE ID = 20");
    ASSERT_TRUE(row);
    EXPECT_EQ((*row)[0].asString(), texto);
}

TEST_F(HelperTest, AdicionarFiltroINAndRestaurar) {
    OraQuery q(&s, "qry", "SELECT ID FROM T_HEL ORDER BY ID");
    hel(q).AdicionarFiltroIN("ID", QString("3;1, 2,2"), false);
    EXPECT_EQ(q.sqlText().toStdString(), "SELECT ID FROM T_HEL WHERE (ID IN ( 1,2,3 )) ORDER BY ID");
    EXPECT_TRUE(hel(q).Abrir());
    EXPECT_EQ(q.recordCount(), 3);

    hel(q).Restaurar();
    EXPECT_EQ(q.sqlText(), q.designSql());

    // Unquoted values must be numbers: anything else is dropped, so no text reaches the SQL.
    hel(q).AdicionarFiltroIN("ID", QString("1,2) OR (1=1"), false);
    EXPECT_EQ(q.sqlText().toStdString(), "SELECT ID FROM T_HEL WHERE (ID IN ( 1 )) ORDER BY ID");
    hel(q).Restaurar();
    hel(q).AdicionarFiltroIN("TXT", QStringList{"um", "O'Neil"}, true);
    EXPECT_TRUE(q.sqlText().contains("TXT IN ( 'um','O''Neil' )"));
    EXPECT_TRUE(hel(q).Abrir());
    EXPECT_EQ(q.recordCount(), 1);

    hel(q).Restaurar();
    QStringList codes;
    for (int i = 0; i < 400; ++i) codes << QString::number(10000 + i);
    hel(q).AdicionarFiltroIN("ID", codes, false);
    const QString where = q.sqlText().section("WHERE ", 1).section(" ORDER BY", 0, 0);
    const QStringList chunks = where.mid(1, where.size() - 2).split("\r    OR ");
    EXPECT_GT(chunks.size(), 1);
    int total = 0;
    for (const QString& c : chunks) {
        const QString list = c.section("ID IN ( ", 1).section(" )", 0, 0);
        EXPECT_LE(list.size(), 999);
        total += int(list.split(',').size());
    }
    EXPECT_EQ(total, 400);
    EXPECT_TRUE(hel(q).Abrir() || q.isOpen()) << "the long filter is valid SQL";
}

TEST(ListaDeValores, CleanSortedDistinct) {
    EXPECT_EQ(THelOraQuery::ListaDeValores("3;1, 2,2"), QStringList({"1", "2", "3"}));
    EXPECT_EQ(THelOraQuery::ListaDeValores("9 10 'a' \"A\""), QStringList({"10", "9", "a"}));
    EXPECT_TRUE(THelOraQuery::ListaDeValores("").isEmpty());
}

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

TEST(CodigoErroOracle, Numbers) {
    EXPECT_EQ(THelOraQuery::CodigoErroOracle("ORA-00054: resource busy"), 54);
    EXPECT_EQ(THelOraQuery::CodigoErroOracle("falhou ao gravar ORA-01400"), 1400);
    EXPECT_EQ(THelOraQuery::CodigoErroOracle("ora-00942: x"), 942);
    EXPECT_EQ(THelOraQuery::CodigoErroOracle("sem codigo"), 0);
    EXPECT_EQ(THelOraQuery::CodigoErroOracle("ORA-: nada"), 0);
}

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

TEST_F(HelperTest, ExibirErroBancoSavesScriptAndWarns) {
    QTemporaryDir spool;
    qputenv("VTQ_SPOOL_DIR", spool.path().toUtf8());
    vtq::erp::RecordingMessageService rec;
    vtq::erp::setMessageService(&rec);
    THelOraQuery::emDepurador = [] { return false; };

    OraQuery q(&s, "qry");
    EXPECT_FALSE(hel(q).Executar("SELECT NADA FROM T_HEL", true, true));
    EXPECT_FALSE(hel(q).Executar("SELECT NADA FROM T_HEL", false, true)) << "pMostrarErro reports only errors that escape";
    EXPECT_TRUE(rec.entries().empty());

    q.setSqlText("SELECT NADA FROM T_HEL");
    hel(q).ExibirErroBanco("ORA-00904: \"NADA\": invalid identifier");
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

    vtq::erp::setMessageService(nullptr);
    qunsetenv("VTQ_SPOOL_DIR");
}

}  // namespace
