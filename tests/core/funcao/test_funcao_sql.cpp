/*
 * Tests of TFuncao helpers that need a real database session: opening queries, reading a table's
 * columns, and the working-day calendars. SetUpTestSuite creates a product table and the two
 * calendar tables once for the whole suite, and adds a catalogue view with upper-case names if it
 * is absent. Each test's SetUp points the session at the test database and installs, through
 * DefinirAmbiente, that session and a parameter callback. TearDown clears both, so no test sees
 * another's callbacks.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/funcao/uFuncao.h"
#include "platform/erp/MessageService.h"
#include "support/TestDatabase.h"

// Readable texts in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Local date-time from its parts, hour and minute defaulting to midnight.
QDateTime dt(int y, int m, int d, int h = 0, int mi = 0) { return QDateTime(QDate(y, m, d), QTime(h, mi)); }

class FuncaoSql : public ::testing::Test {
protected:
    // Runs once before the suite, and the rows are shared by every test, so a test that changed
    // them would change the others' expectations.
    static void SetUpTestSuite() {
        using vtq::test::exec;
        exec("CREATE TABLE VTQTST_PRODUTO (CODPROD numeric(10), DESCRICAO varchar(40), SEL varchar(1), "
             "QTESTOQUE numeric(12,4))");
        exec("INSERT INTO VTQTST_PRODUTO VALUES (1, 'Açúcar', 'S', 1), (2, 'Café ''Premium''', 'N', 2), "
             "(3, 'Pão', 'S', 3)");
        // Calendars of the ERP (kept when the stand-in schema already has them).
        exec("CREATE TABLE IF NOT EXISTS PCDATAS (DATA timestamp(0) NOT NULL, DIAUTIL varchar(1))");
        exec("CREATE TABLE IF NOT EXISTS PCDIASUTEIS (CODFILIAL varchar(2) NOT NULL, DATA timestamp(0) NOT NULL, "
             "DIAFINANCEIRO varchar(1))");
        exec("INSERT INTO PCDATAS (DATA, DIAUTIL) VALUES ('2024-06-01', 'N'), ('2024-06-02', 'N'), "
             "('2024-06-03', 'S'), ('2024-06-04', 'S'), ('2024-06-07', 'N')");
        exec("INSERT INTO PCDIASUTEIS (CODFILIAL, DATA, DIAFINANCEIRO) VALUES ('1', '2024-06-03', 'N'), "
             "('1', '2024-06-04', 'N'), ('1', '2024-06-05', 'S'), ('2', '2024-06-03', 'S')");
        // The Oracle catalogue view, with Oracle's upper-case names, when the stand-in lacks it.
        if (vtq::test::scalar("SELECT COUNT(*) FROM pg_views WHERE schemaname = 'oracompat' "
                              "AND viewname = 'user_tab_columns'").toInt() == 0)
            exec("CREATE VIEW oracompat.user_tab_columns AS SELECT upper(table_name::text) AS table_name, "
                 "upper(column_name::text) AS column_name, ordinal_position AS column_id "
                 "FROM information_schema.columns WHERE table_schema = current_schema() "
                 "ORDER BY table_name, ordinal_position");
    }

    void SetUp() override {
        session.setSettings(vtq::test::databaseSettings());
        TFuncao::DefinirAmbiente({&session,
                                  [this](const QString& nome, const QString& filial) {
                                      return nome == "FIL_USADIAUTILFILIAL" && filiaisComDiaUtil.contains(filial)
                                                 ? QStringLiteral("S")
                                                 : QStringLiteral("N");
                                  },
                                  {}});
        vtq::erp::setMessageService(&msgs);
    }
    void TearDown() override {
        TFuncao::DefinirAmbiente({});
        vtq::erp::setMessageService(nullptr);
    }

    vtq::db::OraSession session{QStringLiteral("dbERP")};
    QStringList filiaisComDiaUtil;
    vtq::erp::RecordingMessageService msgs;
    TFuncao f;
};

}  // namespace

// On success AbrirQuery leaves the query open, and the quotes doubled in the insert come back
// single. On failure it writes the SQL to "<routine> ErroAbriQuery.SQL" in VTQ_SPOOL_DIR and
// throws EFuncao. The message starts with that path and the server error. Accents survive in both
// the file name and its UTF-8 content.
TEST_F(FuncaoSql, AbrirQuerySalvaOScriptQuandoFalha) {
    QTemporaryDir spool;
    qputenv("VTQ_SPOOL_DIR", spool.path().toLocal8Bit());

    vtq::db::OraQuery ok(&session);
    ok.setSqlText("SELECT DESCRICAO FROM VTQTST_PRODUTO WHERE CODPROD = 2");
    f.AbrirQuery(ok, "Rotina");
    EXPECT_EQ(ok.fieldByName("DESCRICAO").asString(), "Café 'Premium'");

    vtq::db::OraQuery q(&session);
    const QString sql = "SELECT * FROM VTQTBL_NAOEXISTE WHERE NOME = 'Ação'";
    q.setSqlText(sql);
    const QString arquivo = QDir(spool.path()).filePath("Exportação ErroAbriQuery.SQL");
    try {
        f.AbrirQuery(q, "Exportação");
        FAIL() << "no error";
    } catch (const EFuncao& e) {
        const QString inicio = "Erro ao abrir a consulta\rScript gerado em " + arquivo + "\rErro: ORA-00942";
        EXPECT_TRUE(e.message().startsWith(inicio)) << e.message().toStdString();
    }
    QFile script(arquivo);
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(script.readAll()), sql);
    // Unset so later tests do not write into a directory that no longer exists.
    qunsetenv("VTQ_SPOOL_DIR");
}

TEST_F(FuncaoSql, PegarColunasTabela) {
    EXPECT_EQ(TFuncao::PegarColunasTabela("vtqtst_produto", {}), "CODPROD, DESCRICAO, SEL, QTESTOQUE");
    EXPECT_EQ(TFuncao::PegarColunasTabela("VTQTST_PRODUTO", {"SEL", "qtestoque"}), "CODPROD, DESCRICAO, QTESTOQUE");
    // The quoted text is passed as a value, so it matches no table and the result is empty.
    EXPECT_EQ(TFuncao::PegarColunasTabela("VTQTST_PRODUTO' OR '1'='1", {}), "");   // the name is a bound value
    EXPECT_EQ(TFuncao::PegarColunasTabela("NAOEXISTE", {}), "");
}

TEST_F(FuncaoSql, ProximoDiaUtilPeloCalendario) {
    const struct {
        const char* filial;
        QDateTime in, out;
    } casos[] = {
        {"", dt(2024, 6, 1, 14, 30), dt(2024, 6, 3)},   // PCDATAS
        {"", dt(2024, 6, 3, 10, 0), dt(2024, 6, 3)},    // the day itself, whatever its time
        {"", dt(2024, 6, 5), dt(2024, 6, 5)},           // no working day left: unchanged
        {"1", dt(2024, 6, 1), dt(2024, 6, 5)},          // the branch's financial days
        {"2", dt(2024, 6, 1), dt(2024, 6, 3)},
        {"2", dt(2024, 6, 4, 8, 0), dt(2024, 6, 4, 8, 0)},
        {"1'", dt(2024, 6, 1), dt(2024, 6, 1)},         // quote in the branch code: bound, no row
    };
    // "1'" is listed so a branch code containing a quote reaches the branch-calendar query. Branch
    // 1's first financial day from 06-01 is 06-05.
    filiaisComDiaUtil = {"1", "2", "1'"};
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.filial) + " " + c.in.toString().toStdString());
        const QString filial = QString::fromUtf8(c.filial);
        EXPECT_EQ(f.ProximoDiaUtil(filial.isEmpty() ? QStringLiteral("3") : filial, c.in), c.out);
    }
}

// The same field and selection helpers work on a live query. The cursor goes back to row 2,
// controls end enabled, and no message of any kind is recorded.
TEST_F(FuncaoSql, OperacoesSobreAConsulta) {
    vtq::db::OraQuery q(&session);
    q.setSqlText("SELECT CODPROD, DESCRICAO, SEL FROM VTQTST_PRODUTO ORDER BY CODPROD");
    f.AbrirQuery(q, "Rotina");
    EXPECT_TRUE(f.CampoExiste("DESCRICAO", q));
    EXPECT_FALSE(f.CampoExiste("QTESTOQUE", q));

    q.next();
    EXPECT_TRUE(TFuncao::HasRegSelecionado(&q, "SEL", true));
    EXPECT_EQ(TFuncao::RetornaRegSelecionado(&q, "CODPROD", "SEL"), "1,3");
    EXPECT_EQ(q.fieldByName("CODPROD").asString(), "2");
    EXPECT_FALSE(q.controlsDisabled());
    EXPECT_TRUE(msgs.entries().empty());
}
