// The search component: its script blocks, the named parameters it binds, and its searches against
// the database (a small table of the test's own), with errors reported and the after-find event.
#include <gtest/gtest.h>

#include "platform/erp/MessageService.h"
#include "platform/erp/TPesquisar.h"
#include "support/TestDatabase.h"

using vtq::erp::TPesquisar;

namespace {

TEST(Pesquisar, BlocksOfTheScript) {
    struct Caso {
        const char* nome;
        const char* script;
        const char* base;
        const char* i0;
        const char* i1;
        const char* i2;
        int quantidade;
    };
    // A block opens on a line "BEGIN SELECT" (the base) or "BEGIN" with a two-digit index, and
    // closes on "END;". Markers match regardless of case and surrounding blanks. The text between
    // the marker lines is kept, blank lines included, so "\n\nSELECT A FROM T\n\n" between markers
    // gives "\nSELECT A FROM T\n".
    const Caso casos[] = {
        {"as written",
         "BEGIN SELECT\nSELECT A FROM T\nWHERE 0 = 0\nEND;\nBEGIN 00\nAND A = :PARAM1\nEND;\nBEGIN 01\nAND B LIKE :PARAM1\nORDER BY B\nEND;",
         "SELECT A FROM T\nWHERE 0 = 0", "AND A = :PARAM1", "AND B LIKE :PARAM1\nORDER BY B", "", 2},
        {"markers in lower case with blanks around",
         "  begin select \nSELECT A FROM T WHERE 1 = 1\n\tEnd; \n Begin 00\t\nAND A = :PARAM1\n end;",
         "SELECT A FROM T WHERE 1 = 1", "AND A = :PARAM1", "", "", 1},
        {"blank lines inside and between blocks",
         "\nBEGIN SELECT\n\nSELECT A FROM T\n\nEND;\n\n\nBEGIN 00\n\nAND A = :PARAM1\nEND;\n",
         "\nSELECT A FROM T\n", "\nAND A = :PARAM1", "", "", 1},
        {"an index without a block",
         "BEGIN SELECT\nSELECT A FROM T\nEND;\nBEGIN 00\nAND A = :PARAM1\nEND;\nBEGIN 02\nAND C = :PARAM1\nEND;",
         "SELECT A FROM T", "AND A = :PARAM1", "", "AND C = :PARAM1", 3},
        {"index blocks before the base, CRLF line ends",
         "BEGIN 01\r\nAND B = :PARAM1\r\nEND;\r\nBEGIN SELECT\r\nSELECT A FROM T\r\nEND;\r\n",
         "SELECT A FROM T", "", "AND B = :PARAM1", "", 2},
        {"text outside the blocks is ignored; a one-digit index is no marker",
         "-- comentario\nBEGIN SELECT\nSELECT A FROM T\nEND;\nBEGIN 1\nAND X = 1\nEND;\nlixo",
         "SELECT A FROM T", "", "", "", 0},
        {"the last block left open runs to the end",
         "BEGIN SELECT\nSELECT A FROM T\nEND;\nBEGIN 00\nAND A = :PARAM1", "SELECT A FROM T", "AND A = :PARAM1", "", "", 1},
        {"no script", "", "", "", "", "", 0},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        TPesquisar p;
        p.ScriptSQL = QString::fromUtf8(k.script);
        EXPECT_EQ(p.BlocoBase(), QString::fromUtf8(k.base));
        EXPECT_EQ(p.BlocoIndice(0), QString::fromUtf8(k.i0));
        EXPECT_EQ(p.BlocoIndice(1), QString::fromUtf8(k.i1));
        EXPECT_EQ(p.BlocoIndice(2), QString::fromUtf8(k.i2));
        // A negative index gives a null QString.
        EXPECT_EQ(p.BlocoIndice(-1), QString());
        EXPECT_EQ(p.QuantidadeIndices(), k.quantidade);
        const QString i1 = QString::fromUtf8(k.i1);
        // MontarSQL(i) joins the base and block i with one newline, or gives the base alone when
        // that block is empty.
        EXPECT_EQ(p.MontarSQL(1), i1.isEmpty() ? QString::fromUtf8(k.base) : QString::fromUtf8(k.base) + "\n" + i1);
    }
}

TEST(Pesquisar, NamedParametersBecomeBoundValues) {
    TPesquisar p;
    // Names are stored with or without the colon and in any case; Vincular finds them either way,
    // so :CodFunc reads "codfunc".
    p.Parametros[QStringLiteral(":CodFilial")] = 7;
    p.Parametros[QStringLiteral("codfunc")] = 9001;
    struct Caso {
        const char* nome;
        const char* sql;
        const char* texto;
        QVariantList valores;
    };
    const QVariant v = QStringLiteral("abc");
    // Each parameter becomes a positional '?', and its value is appended in order of appearance,
    // so a name used twice binds twice. :PARAM1 takes the search value, and unknown names bind a
    // null QVariant. Quoted text, double-quoted names, comments and :: casts are not scanned. A
    // name is read whole, so :PARAM10 is not :PARAM1.
    const Caso casos[] = {
        {"PARAM1 in any case, twice", "A = :PARAM1 OR B = :param1", "A = ? OR B = ?", {v, v}},
        {"further parameters by name without regard to case", "F = :CODFILIAL AND U = :CodFunc AND A = :PARAM1",
         "F = ? AND U = ? AND A = ?", {7, 9001, v}},
        {"unknown name: NULL", "X = :NINGUEM", "X = ?", {QVariant()}},
        {"literals, quoted names, comments and casts are left alone",
         "A = ':PARAM1' AND \":PARAM1\" = 1 -- :PARAM1\nAND B::text = :PARAM1 /* :X */", "A = ':PARAM1' AND \":PARAM1\" = 1 -- :PARAM1\nAND B::text = ? /* :X */", {v}},
        {"PARAM10 is another name", "A = :PARAM10", "A = ?", {QVariant()}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        const auto [texto, valores] = p.Vincular(QString::fromUtf8(k.sql), v);
        EXPECT_EQ(texto, QString::fromUtf8(k.texto));
        EXPECT_EQ(valores, k.valores);
    }
}

TEST(Pesquisar, CaptionsFromIndiceElseIndiceCompleto) {
    TPesquisar p;
    p.Indice = {QStringLiteral("Código"), QStringLiteral("Razão Social")};
    p.IndiceCompleto = {{QStringLiteral("Código")}, {QStringLiteral("Razão")}, {QStringLiteral("CGC")}};
    // Indice captions come first, and IndiceCompleto fills the positions beyond them. Position 1
    // keeps "Razão Social" over "Razão"; position 2, with no Indice entry, takes "CGC".
    EXPECT_EQ(p.Legendas(), (QStringList{QStringLiteral("Código"), QStringLiteral("Razão Social"), QStringLiteral("CGC")}));
}

// A few people on a table of the test, a session and a query, and a recorder of messages.
class PesquisarDb : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        vtq::test::exec(QStringLiteral(
            "CREATE TABLE VTQ_TESTE_PESSOA (CODIGO numeric(6) PRIMARY KEY, NOME varchar(60), CODFILIAL varchar(2))"));
        // The doubled quote is SQL's escape for one quote inside a literal.
        vtq::test::exec(QStringLiteral("INSERT INTO VTQ_TESTE_PESSOA VALUES "
                                       "(1, 'ANA', '1'), (2, 'JOÃO D''ÁVILA', '1'), (3, 'ANTÔNIO', '2'), (4, 'BRUNO', '2')"));
    }

    void SetUp() override {
        session.setSettings(vtq::test::databaseSettings());
        // Errors from the searches land in this recorder. TearDown uninstalls it because it dies
        // with the fixture.
        vtq::erp::setMessageService(&mensagens);
        // Block 02 uses :PARAM1 twice plus :CODFILIAL from Parametros. Block 03 holds a quoted
        // ':PARAM1' that must stay literal. Block 04 names a column the table lacks, to provoke an
        // error. Block 05 compares without UPPER and sorts by CODIGO descending.
        p.ScriptSQL = QStringLiteral(
            "BEGIN SELECT\n"
            "SELECT CODIGO, NOME, CODFILIAL FROM VTQ_TESTE_PESSOA\n"
            "WHERE 0 = 0\n"
            "END;\n"
            "BEGIN 00\n"
            "AND TO_CHAR(CODIGO) = :PARAM1\n"
            "END;\n"
            "BEGIN 01\n"
            "AND UPPER(NOME) LIKE UPPER(:PARAM1) || '%'\n"
            "ORDER BY NOME\n"
            "END;\n"
            "BEGIN 02\n"
            "AND CODFILIAL = :CODFILIAL AND (NOME = :PARAM1 OR TO_CHAR(CODIGO) = :PARAM1)\n"
            "END;\n"
            "BEGIN 03\n"
            "AND NOME = ':PARAM1' OR NOME = :PARAM1\n"
            "END;\n"
            "BEGIN 04\n"
            "AND NAO_EXISTE = :PARAM1\n"
            "END;\n"
            "BEGIN 05\n"
            "AND NOME LIKE :PARAM1 || '%'\n"
            "ORDER BY CODIGO DESC\n"
            "END;\n");
        // The statement AbrirVazio opens: 1 = 2 returns no rows but still gives the columns.
        p.SQLNull = QStringLiteral("SELECT CODIGO, NOME, CODFILIAL FROM VTQ_TESTE_PESSOA WHERE CODFILIAL = :CODFILIAL AND 1 = 2");
        p.DataSet = &query;
        // Checks that the event is raised with this component and this query, and records the row
        // count each time.
        p.AfterFindExec = [this](TPesquisar& s, vtq::db::OraQuery& ds) {
            EXPECT_EQ(&s, &p);
            EXPECT_EQ(&ds, &query);
            eventos.push_back(ds.isOpen() ? ds.recordCount() : -1);
        };
    }
    void TearDown() override { vtq::erp::setMessageService(nullptr); }

    QStringList nomes() {
        QStringList out;
        if (!query.isOpen()) return out;
        // Returns to the first row afterwards, so later checks of recNo or of fields see the
        // position the search left.
        for (query.first(); !query.eof(); query.next()) out << query.fieldByName(QStringLiteral("NOME")).asString();
        query.first();
        return out;
    }

    // query takes the session's address, so session is declared first and is therefore constructed
    // before it.
    vtq::db::OraSession session{QStringLiteral("pesquisa")};
    vtq::db::OraQuery query{&session, QStringLiteral("qryPesquisar")};
    vtq::erp::RecordingMessageService mensagens;
    TPesquisar p{QStringLiteral("psqPessoa")};
    std::vector<int> eventos;   // per AfterFindExec: the dataset's row count (-1: closed)
};

TEST_F(PesquisarDb, SearchesBindTheValue) {
    // Restricts block 02 to filial '1', the rows of ANA and JOÃO D'ÁVILA.
    p.Parametros[QStringLiteral(":CODFILIAL")] = QStringLiteral("1");
    struct Caso {
        const char* nome;
        int indice;
        QVariant valor;
        QStringList esperado;
    };
    // The value is bound, never spliced into the text, so a quote in it matches only literally. In
    // block 02, code 2 (filial '1') is found while code 3 (filial '2') is excluded. The number 4
    // matches through TO_CHAR(CODIGO).
    const Caso casos[] = {
        {"code as text", 0, QStringLiteral("3"), {QStringLiteral("ANTÔNIO")}},
        {"unknown code", 0, QStringLiteral("99"), {}},
        {"prefix, any case", 1, QStringLiteral("an"), {QStringLiteral("ANA"), QStringLiteral("ANTÔNIO")}},
        {"quote and accents", 1, QStringLiteral("joão d'á"), {QStringLiteral("JOÃO D'ÁVILA")}},
        {"a quote cannot widen the condition", 1, QStringLiteral("x' OR '1'='1"), {}},
        {"PARAM1 twice with a further parameter", 2, QStringLiteral("2"), {QStringLiteral("JOÃO D'ÁVILA")}},
        {"the further parameter restricts", 2, QStringLiteral("3"), {}},
        {"a literal that looks like a parameter stays a literal", 3, QStringLiteral("BRUNO"), {QStringLiteral("BRUNO")}},
        {"the bare value as a prefix", 5, QStringLiteral("AN"), {QStringLiteral("ANTÔNIO"), QStringLiteral("ANA")}},
        {"a number as the value", 0, 4, {QStringLiteral("BRUNO")}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        // Pesquisar answers whether any row was found.
        EXPECT_EQ(p.Pesquisar(k.indice, k.valor), !k.esperado.isEmpty());
        EXPECT_EQ(nomes(), k.esperado);
        // A search leaves the cursor on the first row, or at -1 when nothing was found.
        EXPECT_EQ(query.recNo(), k.esperado.isEmpty() ? -1 : 0);
    }
    // No case produced a message: finding nothing is not an error.
    EXPECT_TRUE(mensagens.entries().empty());
    // The event fires once per Pesquisar, found or not.
    EXPECT_EQ(eventos.size(), std::size(casos));
}

TEST_F(PesquisarDb, FindUsesIndiceDefaultAndRaisesAfterFindExec) {
    p.IndiceDefault = 0;
    // Find searches with IndiceDefault. 4 through block 00 finds BRUNO; "Z" through block 01 finds
    // nobody, so the counts recorded are 1 and 0.
    EXPECT_TRUE(p.Find(4));
    EXPECT_EQ(query.fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("BRUNO"));
    p.IndiceDefault = 1;
    EXPECT_FALSE(p.Find(QStringLiteral("Z")));
    EXPECT_EQ(eventos, (std::vector<int>{1, 0}));
    // Its own searches leave the event alone.
    EXPECT_TRUE(p.Consultar(1, QStringLiteral("B")));
    EXPECT_EQ(eventos.size(), 2u);
}

TEST_F(PesquisarDb, StatementErrorIsReportedAndAnswersFalse) {
    EXPECT_TRUE(p.Pesquisar(0, QStringLiteral("1")));
    // Block 04 fails on its unknown column. Pesquisar answers false, and the service gets one
    // Error whose text starts with the database's error code.
    EXPECT_FALSE(p.Pesquisar(4, QStringLiteral("1")));
    const auto m = mensagens.entries();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].kind, vtq::erp::MessageService::Kind::Error);
    EXPECT_TRUE(m[0].text.startsWith(QLatin1String("ORA-00904"))) << m[0].text.toStdString();
    EXPECT_FALSE(query.isOpen()) << "the previous row is not taken for a found one";
    // The failed search still raised the event, with the query closed.
    EXPECT_EQ(eventos, (std::vector<int>{1, -1}));
    // The session goes on after the failure.
    EXPECT_TRUE(p.Pesquisar(0, QStringLiteral("2")));
}

TEST_F(PesquisarDb, AbrirVazioOpensTheEmptyStatement) {
    ASSERT_TRUE(p.Pesquisar(0, QStringLiteral("1")));
    p.AbrirVazio();   // :CODFILIAL not given: bound NULL
    EXPECT_TRUE(query.isOpen());
    EXPECT_TRUE(query.isEmpty());
    // The columns come from SQLNull even though it returns no rows.
    EXPECT_EQ(query.columnNames(), (QStringList{"CODIGO", "NOME", "CODFILIAL"}));
    EXPECT_TRUE(eventos.size() == 1u) << "not a search";
    // With SQLNull empty, AbrirVazio leaves the query closed and reports nothing.
    p.SQLNull.clear();
    p.AbrirVazio();
    EXPECT_FALSE(query.isOpen());
    EXPECT_TRUE(mensagens.entries().empty());
}

// Confirms the row whose NOME it was told, or cancels; records how it was called.
struct DialogoRoteiro : vtq::erp::DialogoPesquisa {
    QString escolher;   // empty: cancel
    // Starts at -2, an index no call passes, so the test can tell that executar ran.
    int indice = -2;
    QString inicial;
    bool multipla = false;
    bool executar(TPesquisar& ps, int pIndice, const QString& pValorInicial, bool pMultipla,
                  std::vector<std::map<QString, QVariant>>* pSelecionados) override {
        indice = pIndice;
        inicial = pValorInicial;
        multipla = pMultipla;
        // Searches through block 01 by name prefix; finding nothing is answered like a cancel.
        if (escolher.isEmpty() || !ps.Consultar(1, escolher)) return false;
        // Appends the chosen row's CODIGO when a list is given.
        if (pSelecionados)
            pSelecionados->push_back({{QStringLiteral("CODIGO"), ps.DataSet->fieldByName(QStringLiteral("CODIGO")).value()}});
        return true;
    }
};

TEST_F(PesquisarDb, ExecAsksTheInstalledDialog) {
    // Without an installed dialog Exec answers false.
    EXPECT_FALSE(p.Exec()) << "no dialog installed";
    DialogoRoteiro d;
    vtq::erp::setDialogoPesquisa(&d);
    p.IndiceDefault = 1;
    d.escolher = QStringLiteral("BRU");
    // Exec hands IndiceDefault, the start value and multiple off to the dialog. On confirmation
    // the query stays on the chosen row.
    EXPECT_TRUE(p.Exec(QStringLiteral("B")));
    EXPECT_EQ(d.indice, 1);
    EXPECT_EQ(d.inicial, QStringLiteral("B"));
    EXPECT_FALSE(d.multipla);
    EXPECT_EQ(query.fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("BRUNO"));

    // The stale entry is gone after ExecMultiplo, so the list is emptied before the dialog fills
    // it.
    std::vector<std::map<QString, QVariant>> sel{{{QStringLiteral("velho"), 1}}};
    EXPECT_TRUE(p.ExecMultiplo(sel));
    EXPECT_TRUE(d.multipla);
    ASSERT_EQ(sel.size(), 1u);
    EXPECT_EQ(sel[0].at(QStringLiteral("CODIGO")).toInt(), 4);

    d.escolher.clear();
    EXPECT_FALSE(p.Exec());
    EXPECT_FALSE(p.ExecMultiplo(sel));
    // A cancelled ExecMultiplo also leaves the list empty.
    EXPECT_TRUE(sel.empty());
    vtq::erp::setDialogoPesquisa(nullptr);
    // Five calls, including the one without a dialog and both cancels. The Consultar inside the
    // dialog adds none.
    EXPECT_EQ(eventos.size(), 5u) << "raised after every Exec";
}

// Without a DataSet, Find and Exec answer false, and no call, AbrirVazio included, raises the
// event.
TEST(Pesquisar, WithoutDataSetSearchesAnswerFalse) {
    TPesquisar p;
    p.ScriptSQL = QStringLiteral("BEGIN SELECT\nSELECT 1\nEND;");
    int eventos = 0;
    p.AfterFindExec = [&](TPesquisar&, vtq::db::OraQuery&) { ++eventos; };
    EXPECT_FALSE(p.Find(1));
    EXPECT_FALSE(p.Exec());
    p.AbrirVazio();
    EXPECT_EQ(eventos, 0);
}

}  // namespace
