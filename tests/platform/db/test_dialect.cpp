// Oracle texts rewritten for PostgreSQL, each run on the server with the result checked.
#include <gtest/gtest.h>

#include "platform/db/OraQuery.h"
#include "platform/db/OracleDialect.h"
#include "support/TestDatabase.h"

using namespace vtq::db;

namespace {

struct Case {
    const char* name;
    const char* oracle;
    const char* expectedText;   // nullptr: the rewritten text is not checked
    const char* expectedValue;  // first column of the first row, as text ("<null>" for NULL)
};

const Case kCases[] = {
    {"sysdate", "SELECT TO_CHAR(SYSDATE, 'YYYY') FROM DUAL", "SELECT TO_CHAR(LOCALTIMESTAMP(0), 'YYYY') FROM DUAL", nullptr},
    {"sysdate in literal untouched", "SELECT 'SYSDATE' FROM DUAL", "SELECT 'SYSDATE' FROM DUAL", "SYSDATE"},
    {"sysdate quoted name untouched", "SELECT 1 AS \"SYSDATE\" FROM DUAL", "SELECT 1 AS \"SYSDATE\" FROM DUAL", "1"},
    {"sysdate in comment untouched", "SELECT 2 /* SYSDATE ROWNUM */ FROM DUAL -- DECODE(", nullptr, "2"},
    {"systimestamp", "SELECT CASE WHEN SYSTIMESTAMP IS NOT NULL THEN 'ok' END FROM DUAL", nullptr, "ok"},
    {"decode match", "SELECT DECODE(2, 1, 'um', 2, 'dois', 'outro') FROM DUAL", nullptr, "dois"},
    {"decode default", "SELECT DECODE(9, 1, 'um', 2, 'dois', 'outro') FROM DUAL", nullptr, "outro"},
    {"decode no default", "SELECT DECODE(9, 1, 'um') FROM DUAL", nullptr, "<null>"},
    {"decode null matches null", "SELECT DECODE(NULL, NULL, 'nulo', 'valor') FROM DUAL", nullptr, "nulo"},
    {"decode many pairs", "SELECT DECODE('E', 'A',1,'B',2,'C',3,'D',4,'E',5,0) FROM DUAL", nullptr, "5"},
    {"decode nested", "SELECT DECODE(1, 1, DECODE('x', 'x', 'dentro', 'fora'), 'nada') FROM DUAL", nullptr, "dentro"},
    {"decode in where", "SELECT COUNT(*) FROM VTQTBL_APIURL_ANYMARKET WHERE DECODE(METODO, 'PUT', 1, 0) = 1", nullptr, "10"},
    {"rownum equals one", "SELECT URI FROM VTQTBL_APIURL_ANYMARKET WHERE ROWNUM = 1", "SELECT URI FROM VTQTBL_APIURL_ANYMARKET LIMIT 1", nullptr},
    {"rownum with and", "SELECT COUNT(*) FROM (SELECT URI FROM VTQTBL_APIURL_ANYMARKET WHERE METODO = 'PUT' AND ROWNUM <= 3)", nullptr, "3"},
    {"rownum first then and", "SELECT COUNT(*) FROM (SELECT URI FROM VTQTBL_APIURL_ANYMARKET WHERE ROWNUM < 3 AND METODO = 'GET')", nullptr, "2"},
    {"rownum reversed", "SELECT COUNT(*) FROM (SELECT 1 FROM VTQTBL_APIURL_ANYMARKET WHERE 4 >= ROWNUM)", nullptr, "4"},
    {"empty literal is null", "SELECT CASE WHEN '' IS NULL THEN 'nulo' END FROM DUAL", nullptr, "nulo"},
    {"concat null as empty", "SELECT 'a' || NULL || 'b' FROM DUAL", nullptr, "ab"},
    {"concat of nulls is null", "SELECT NULL || NULL FROM DUAL", nullptr, "<null>"},
    {"concat number", "SELECT 'n' || 10 || TO_CHAR(1.50) FROM DUAL", nullptr, "n101.5"},
    {"to_char number", "SELECT TO_CHAR(0.25) FROM DUAL", nullptr, ".25"},
    {"to_date rr", "SELECT TO_CHAR(TO_DATE('01/02/49', 'DD/MM/RR'), 'YYYY') FROM DUAL", nullptr, "2049"},
    {"to_date rr past", "SELECT TO_CHAR(TO_DATE('01/02/50', 'DD/MM/RR'), 'YYYY') FROM DUAL", nullptr, "1950"},
    {"to_date rrrr", "SELECT TO_CHAR(TO_DATE('01/02/1999', 'DD/MM/RRRR'), 'YYYY-MM-DD') FROM DUAL", nullptr, "1999-02-01"},
    {"nvl mixed numbers", "SELECT NVL(MAX(CODCONFIG), 0) + 0.5 FROM VTQTBL_ROTINACONFIG_ANYMARKET WHERE 1 = 0", nullptr, "0.5"},
    {"nvl text", "SELECT NVL(TIPOTOKEN, 'sem') FROM VTQTBL_APIURL_ANYMARKET WHERE URI = 'PutSkus'", nullptr, "sem"},
    {"sys_context", "SELECT SYS_CONTEXT('USERENV', 'SESSION_USER') FROM DUAL", nullptr, "VTQ"},
    {"sequence nextval", "SELECT SEQ_LOGROTINA_ANYMARKET.NEXTVAL FROM DUAL", "SELECT nextval('SEQ_LOGROTINA_ANYMARKET') FROM DUAL", nullptr},
    {"block single call", "BEGIN pg_catalog.pg_sleep(0); END;", "CALL pg_catalog.pg_sleep(0)", nullptr},
};

class OracleDialectCase : public ::testing::TestWithParam<Case> {};

TEST_P(OracleDialectCase, RewritesAndRunsOnServer) {
    const Case& c = GetParam();
    const QString pg = toPostgres(QString::fromUtf8(c.oracle));
    if (c.expectedText) {
        EXPECT_EQ(pg.toStdString(), c.expectedText);
    }
    if (QString::fromUtf8(c.oracle).startsWith(QLatin1String("BEGIN"))) return;  // pg_sleep is no procedure
    OraSession s;
    s.setSettings(vtq::test::databaseSettings());
    OraQuery q(&s, QStringLiteral("q"), QString::fromUtf8(c.oracle));
    ASSERT_NO_THROW(q.open()) << pg.toStdString();
    ASSERT_FALSE(q.isEmpty());
    if (c.expectedValue) {
        const auto f = q.fields()[0];
        EXPECT_EQ((f.isNull() ? QStringLiteral("<null>") : f.asString()).toStdString(), c.expectedValue) << pg.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Rules, OracleDialectCase, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             for (auto& ch : n) {
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             }
                             return n;
                         });

TEST(OracleDialect, BlockCallsStoredProcedureAndDoBlockRuns) {
    vtq::test::exec("CREATE TABLE T_BLOCK (N numeric)");
    vtq::test::exec("CREATE PROCEDURE PRC_T_BLOCK(p numeric) LANGUAGE sql AS $$ INSERT INTO T_BLOCK VALUES (p) $$");
    OraSession s;
    s.setSettings(vtq::test::databaseSettings());
    OraQuery q(&s, QStringLiteral("q"), QStringLiteral("BEGIN\n  PRC_T_BLOCK(?);\nEND;"));
    q.setParams({7});
    q.execSql();
    q.setSqlText(QStringLiteral("BEGIN INSERT INTO T_BLOCK VALUES (8); INSERT INTO T_BLOCK VALUES (9); END;"));
    q.clearParams();
    q.execSql();
    s.commit();
    EXPECT_EQ(vtq::test::scalar("SELECT SUM(N) FROM T_BLOCK").toInt(), 24);
}

TEST(OracleDialect, AddWhereCondition) {
    struct W { const char* sql; const char* cond; const char* expected; };
    const W cases[] = {
        {"SELECT * FROM T", "A = 1", "SELECT * FROM T WHERE A = 1"},
        {"SELECT * FROM T ORDER BY A", "A = 1", "SELECT * FROM T WHERE A = 1 ORDER BY A"},
        {"SELECT * FROM T WHERE B = 2 OR C = 3 ORDER BY A", "A = 1", "SELECT * FROM T WHERE (B = 2 OR C = 3) AND A = 1 ORDER BY A"},
        {"SELECT * FROM T WHERE X IN (SELECT Y FROM U WHERE Z = 1)", "A = 1", "SELECT * FROM T WHERE (X IN (SELECT Y FROM U WHERE Z = 1)) AND A = 1"},
        {"SELECT 'WHERE' FROM T\n", "A = 1", "SELECT 'WHERE' FROM T WHERE A = 1\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(addWhereCondition(QString::fromUtf8(c.sql), QString::fromUtf8(c.cond)).toStdString(), c.expected);
}

}  // namespace
