// Oracle texts rewritten for PostgreSQL, each run on the server with the result checked.
#include <gtest/gtest.h>

#include "platform/db/OraQuery.h"
#include "platform/db/OracleDialect.h"
#include "support/TestDatabase.h"

using namespace vtq::db;

namespace {

// One row of the table-driven test: an Oracle text, optionally the exact PostgreSQL text
// toPostgres must produce, and optionally the value the server must return. Cases with both checks
// pin the rewrite and prove that it runs. Cases with only a value leave the rewrite free, as long
// as the server's result matches.
struct Case {
    const char* name;
    const char* oracle;
    const char* expectedText;   // nullptr: the rewritten text is not checked
    const char* expectedValue;  // first column of the first row, as text ("<null>" for NULL);
                                // kRefused: the server refuses the statement as written
};

// The test body compares this by pointer, so only entries that use this constant itself expect a
// refusal; an equal string literal would not count.
constexpr const char* kRefused = "<refused>";

// "decode sequence once" expects "um" because the fresh SEQ_T_DECODE yields 1 on its first
// NEXTVAL. If it were read again for each comparison, it would meet 0 with 1 and then 1 with 2,
// and end on "outro". "rownum order by first row" expects 1, not 10, because ROWNUM cuts the rows
// before ORDER BY sorts them. "rownum fraction" keeps 5 rows for 5.5, and "< 2.5" keeps 2. Cases
// on the VTQTBL tables depend on rows the database already holds, such as the ten PUT rows counted
// by "decode in where".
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
    {"regexp_replace two arguments removes every match", "SELECT REGEXP_REPLACE('12.345.678/0001-95', '[^0-9]') FROM DUAL", nullptr, "12345678000195"},
    {"regexp_replace removing all is null", "SELECT REGEXP_REPLACE('./-', '[^0-9]') FROM DUAL", nullptr, "<null>"},
    {"sequence nextval", "SELECT SEQ_LOGROTINA_ANYMARKET.NEXTVAL FROM DUAL", "SELECT nextval('SEQ_LOGROTINA_ANYMARKET') FROM DUAL", nullptr},
    {"block single call", "BEGIN pg_catalog.pg_sleep(0); END;", "CALL pg_catalog.pg_sleep(0)", nullptr},
    {"block of null", "BEGIN NULL; END;", "DO $vtq$BEGIN NULL; END$vtq$", nullptr},
    {"block with the dollar quote in a literal", "BEGIN PERFORM '$vtq$'; END;", "DO $vtq1$BEGIN PERFORM '$vtq$'; END$vtq1$", nullptr},
    // DECODE: the expression once, NULL matching NULL, results of the first result's type
    {"decode numeric null search", "SELECT DECODE(CAST(NULL AS numeric), NULL, 0, 1) FROM DUAL", nullptr, "0"},
    {"decode text first then number", "SELECT DECODE(2, 1, 'um', 2, 2, 'outro') FROM DUAL", nullptr, "2"},
    {"decode text first then fraction", "SELECT DECODE(3, 1, 'um', 2, 'dois', 3.50) FROM DUAL", nullptr, "3.5"},
    {"decode sequence once", "SELECT DECODE(SEQ_T_DECODE.NEXTVAL, 0, 'zero', 1, 'um', 'outro') FROM DUAL", nullptr, "um"},
    {"decode random once", "SELECT COUNT(*) FROM generate_series(1, 200) WHERE DECODE(TRUNC(RANDOM() * 2), 0, 'a', 1, 'b', 'nunca') = 'nunca'", nullptr, "0"},
    // ROWNUM limits the rows before aggregates, groups, sorting; other forms are refused
    {"rownum count", "SELECT COUNT(*) FROM T_RN WHERE ROWNUM <= 3", nullptr, "3"},
    {"rownum max", "SELECT MAX(N) FROM T_RN WHERE G = 0 AND ROWNUM <= 2", nullptr, "4"},
    {"rownum nvl of max", "SELECT NVL(MAX(N), 0) FROM T_RN X WHERE ROWNUM < 4 AND X.N > 0", nullptr, "3"},
    {"rownum group by", "SELECT SUM(C) FROM (SELECT G, COUNT(*) C FROM T_RN WHERE ROWNUM <= 4 GROUP BY G)", nullptr, "4"},
    {"rownum distinct", "SELECT COUNT(*) FROM (SELECT DISTINCT G FROM T_RN WHERE ROWNUM = 1)", nullptr, "1"},
    {"rownum before order by", "SELECT MAX(N) FROM (SELECT N FROM T_RN WHERE ROWNUM <= 3 ORDER BY N DESC)", nullptr, "3"},
    {"rownum order by first row", "SELECT N FROM T_RN WHERE ROWNUM = 1 ORDER BY N DESC", nullptr, "1"},
    {"rownum fraction", "SELECT COUNT(*) FROM (SELECT N FROM T_RN WHERE ROWNUM <= 5.5)", nullptr, "5"},
    {"rownum fraction below", "SELECT COUNT(*) FROM (SELECT N FROM T_RN WHERE ROWNUM < 2.5)", nullptr, "2"},
    {"rownum exponent", "SELECT COUNT(*) FROM (SELECT N FROM T_RN WHERE ROWNUM <= 1e3)", nullptr, "10"},
    {"rownum huge", "SELECT COUNT(*) FROM (SELECT N FROM T_RN WHERE ROWNUM <= 99999999999999999999)", nullptr, "10"},
    {"rownum top n of a sorted subquery", "SELECT MIN(N) FROM (SELECT N FROM (SELECT N FROM T_RN ORDER BY N DESC) WHERE ROWNUM <= 3)", nullptr, "8"},
    {"rownum count of a sorted subquery", "SELECT COUNT(*) FROM (SELECT N FROM T_RN ORDER BY N DESC) WHERE ROWNUM <= 3", nullptr, "3"},
    {"rownum after with", "WITH W AS (SELECT N FROM T_RN WHERE N > 5) SELECT COUNT(*) FROM W WHERE ROWNUM <= 2", nullptr, "2"},
    {"rownum for update", "SELECT N FROM T_RN WHERE ROWNUM = 1 FOR UPDATE", "SELECT N FROM T_RN LIMIT 1 FOR UPDATE", "1"},
    {"rownum in one union branch", "SELECT COUNT(*) FROM (SELECT N FROM T_RN WHERE ROWNUM <= 2 UNION ALL SELECT N FROM T_RN)", nullptr, kRefused},
    {"rownum under or", "SELECT COUNT(*) FROM (SELECT N FROM T_RN WHERE N = 10 OR N = 9 AND ROWNUM <= 1)", nullptr, kRefused},
    {"rownum equals two", "SELECT COUNT(*) FROM (SELECT N FROM T_RN WHERE ROWNUM = 2)", nullptr, kRefused},
    {"rownum in select list", "SELECT MAX(ROWNUM) FROM T_RN WHERE ROWNUM <= 3", nullptr, kRefused},
    // literals, aliases
    {"national empty text is null", "SELECT CASE WHEN N'' IS NULL THEN 'nulo' END FROM DUAL", nullptr, "nulo"},
    {"national text", "SELECT N'ação' FROM DUAL", "SELECT N'ação' FROM DUAL", "ação"},
    {"sysdate in alternative quote untouched", "SELECT q'[SYSDATE's]' FROM DUAL", "SELECT 'SYSDATE''s' FROM DUAL", "SYSDATE's"},
    {"alternative quote braces", "SELECT Q'{a'b}' || q'#c#' FROM DUAL", nullptr, "a'bc"},
    {"alias named sysdate", "SELECT 1 AS SYSDATE FROM DUAL", "SELECT 1 AS SYSDATE FROM DUAL", "1"},
    {"alias named systimestamp", "SELECT 'x' systimestamp FROM DUAL", "SELECT 'x' systimestamp FROM DUAL", "x"},
};

// The suite setup creates T_RN with N = 1..10 and G = N mod 2, so G is 0 for the even N. With that
// data, "rownum max" takes the first two rows with G = 0, N 2 and 4, and gives 4. "rownum top n of
// a sorted subquery" keeps 10, 9 and 8, so its MIN is 8. SEQ_T_DECODE is created fresh for the
// DECODE-once case.
class OracleDialectCase : public ::testing::TestWithParam<Case> {
protected:
    // Runs once before all parameterised cases, so every case sees the same ten rows and a
    // sequence that no earlier case has advanced.
    static void SetUpTestSuite() {
        vtq::test::exec("CREATE TABLE T_RN (N numeric, G numeric)");
        vtq::test::exec("INSERT INTO T_RN SELECT n, MOD(n, 2) FROM generate_series(1, 10) n");
        vtq::test::exec("CREATE SEQUENCE SEQ_T_DECODE");
    }
};

TEST_P(OracleDialectCase, RewritesAndRunsOnServer) {
    const Case& c = GetParam();
    // The rewrite is checked on its own first. The query below is built from the Oracle text, not
    // from pg, so execution goes through the session's own path.
    const QString pg = toPostgres(QString::fromUtf8(c.oracle));
    if (c.expectedText) {
        EXPECT_EQ(pg.toStdString(), c.expectedText);
    }
    OraSession s;
    s.setSettings(vtq::test::databaseSettings());
    OraQuery q(&s, QStringLiteral("q"), QString::fromUtf8(c.oracle));
    // Anonymous blocks return no rows and are run with execSql. Blocks rewritten into CALL are
    // checked only as text.
    if (QString::fromUtf8(c.oracle).startsWith(QLatin1String("BEGIN"))) {
        if (!pg.startsWith(QLatin1String("CALL"))) {
            EXPECT_NO_THROW(q.execSql()) << pg.toStdString();
        }
        return;  // pg_sleep is no procedure
    }
    // A refused case must fail on open with OraError. The rewritten text goes into the failure
    // message to show what the server got.
    if (c.expectedValue == kRefused) {
        EXPECT_THROW(q.open(), OraError) << pg.toStdString();
        return;
    }
    // ASSERT ends the case here, so fields() is never read from a failed or empty result. Every
    // runnable case must yield at least one row, even one with no expected value.
    ASSERT_NO_THROW(q.open()) << pg.toStdString();
    ASSERT_FALSE(q.isEmpty());
    if (c.expectedValue) {
        // Only the first column of the first row is compared. NULL is rendered as "<null>" so that
        // it can be told apart from an empty text.
        const auto f = q.fields()[0];
        EXPECT_EQ((f.isNull() ? QStringLiteral("<null>") : f.asString()).toStdString(), c.expectedValue) << pg.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Rules, OracleDialectCase, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                             // gtest accepts only letters, digits and underscores in parameter
                             // names, so every other character becomes '_'. For example, "rownum
                             // equals one" becomes "rownum_equals_one". Names must still differ
                             // after this mapping, or instantiation fails.
                             std::string n = info.param.name;
                             for (auto& ch : n) {
                                 // The cast to unsigned char keeps isalnum defined for bytes above
                                 // 127, such as those in UTF-8 text.
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             }
                             return n;
                         });

// A procedure call with one bound value runs first. A two-statement block then runs on the same
// query after the parameters are cleared. The sum 7 + 8 + 9 = 24 shows that each statement ran
// exactly once and that the single commit kept all three rows.
TEST(OracleDialect, BlockCallsStoredProcedureAndDoBlockRuns) {
    vtq::test::exec("CREATE TABLE T_BLOCK (N numeric)");
    vtq::test::exec("CREATE PROCEDURE PRC_T_BLOCK(p numeric) LANGUAGE sql AS $$ INSERT INTO T_BLOCK VALUES (p) $$");
    OraSession s;
    s.setSettings(vtq::test::databaseSettings());
    OraQuery q(&s, QStringLiteral("q"), QStringLiteral("BEGIN\n  PRC_T_BLOCK(?);\nEND;"));
    q.setParams({7});
    q.execSql();
    q.setSqlText(QStringLiteral("BEGIN INSERT INTO T_BLOCK VALUES (8); INSERT INTO T_BLOCK VALUES (9); END;"));
    // The block has no placeholders, so the 7 bound for the call must not carry over to it.
    q.clearParams();
    q.execSql();
    s.commit();
    EXPECT_EQ(vtq::test::scalar("SELECT SUM(N) FROM T_BLOCK").toInt(), 24);
}

// A value bound in DECODE's expression binds once (one placeholder after the rewrite).
TEST(OracleDialect, DecodeBindsItsExpressionOnce) {
    struct D { QVariant value; const char* expected; };
    const D cases[] = {{2, "dois"}, {9, "outro"}, {QVariant(), "nulo"}};
    OraSession s;
    s.setSettings(vtq::test::databaseSettings());
    // The one value given per run must cover every placeholder of the rewritten text. The third
    // case checks that a NULL bind matches the NULL search and returns "nulo" rather than "outro".
    OraQuery q(&s, QStringLiteral("q"), QStringLiteral("SELECT DECODE(?, 1, 'um', 2, 'dois', NULL, 'nulo', 'outro') FROM DUAL"));
    for (const auto& c : cases) {
        q.setParams({c.value});
        ASSERT_NO_THROW(q.open()) << c.expected;
        EXPECT_EQ(q.fields()[0].asString().toStdString(), c.expected);
    }
}

// The rewrite is one pass over the tokens; a statement nested beyond reason is refused with a
// clear error (through the session's error hook) instead of exhausting the stack.
TEST(OracleDialect, DeepNestingIsRewrittenOrRefused) {
    // Wraps one DECODE in depth extra parentheses. For example, depth 2 gives "SELECT ((DECODE(1,
    // 1, SYSDATE))) IS NOT NULL FROM DUAL". DECODE and SYSDATE make the rewriter act at the
    // innermost level.
    auto nested = [](int depth) {
        return QStringLiteral("SELECT ") + QString(depth, QLatin1Char('(')) + QStringLiteral("DECODE(1, 1, SYSDATE)") +
               QString(depth, QLatin1Char(')')) + QStringLiteral(" IS NOT NULL FROM DUAL");
    };
    OraSession s;
    s.setSettings(vtq::test::databaseSettings());
    QStringList seen;
    s.setErrorHook([&](const OraError& e) { seen << e.message(); });
    // 200 levels must still be rewritten and run, so kMaxSqlNesting has to sit above that depth.
    OraQuery q(&s, QStringLiteral("q"), nested(200));
    ASSERT_NO_THROW(q.open());
    EXPECT_EQ(q.fields()[0].asString().toStdString(), "true");
    // One level past the limit, and two far larger depths, must all be refused in the same way.
    for (int depth : {int(kMaxSqlNesting) + 1, 20000, 200000}) {
        q.setSqlText(nested(depth));
        try {
            q.open();
            // ADD_FAILURE does not abort, so the remaining depths are still tried after an
            // unexpected success.
            ADD_FAILURE() << depth << " levels accepted";
        } catch (const OraError& e) {
            EXPECT_TRUE(e.message().contains("nested deeper than")) << e.message().toStdString();
            // A refused text is a statement error; the live connection must not be flagged as
            // lost.
            EXPECT_FALSE(e.connectionLost());
        }
    }
    // The hook fires once for each refused depth and never for the 200-level run, which makes
    // exactly three messages.
    EXPECT_EQ(seen.size(), 3);
}

// The condition goes before any ORDER BY, FOR UPDATE, START WITH or CONNECT BY of the outer query.
// An existing WHERE is wrapped in parentheses first: "B = 2 OR C = 3" plus "A = 1" gives "(B = 2
// OR C = 3) AND A = 1". Without the parentheses, AND would bind tighter, and A = 1 would apply to
// C = 3 alone. A WHERE inside a subquery or a literal is not taken for the clause, nor is a column
// named START. Trailing whitespace stays at the end.
TEST(OracleDialect, AddWhereCondition) {
    struct W { const char* sql; const char* cond; const char* expected; };
    const W cases[] = {
        {"SELECT * FROM T", "A = 1", "SELECT * FROM T WHERE A = 1"},
        {"SELECT * FROM T ORDER BY A", "A = 1", "SELECT * FROM T WHERE A = 1 ORDER BY A"},
        {"SELECT * FROM T WHERE B = 2 OR C = 3 ORDER BY A", "A = 1", "SELECT * FROM T WHERE (B = 2 OR C = 3) AND A = 1 ORDER BY A"},
        {"SELECT * FROM T WHERE X IN (SELECT Y FROM U WHERE Z = 1)", "A = 1", "SELECT * FROM T WHERE (X IN (SELECT Y FROM U WHERE Z = 1)) AND A = 1"},
        {"SELECT 'WHERE' FROM T\n", "A = 1", "SELECT 'WHERE' FROM T WHERE A = 1\n"},
        {"SELECT * FROM T FOR UPDATE", "A = 1", "SELECT * FROM T WHERE A = 1 FOR UPDATE"},
        {"SELECT * FROM T WHERE B = 2 FOR UPDATE NOWAIT", "A = 1", "SELECT * FROM T WHERE (B = 2) AND A = 1 FOR UPDATE NOWAIT"},
        {"SELECT * FROM T START WITH P IS NULL CONNECT BY PRIOR ID = P", "A = 1",
         "SELECT * FROM T WHERE A = 1 START WITH P IS NULL CONNECT BY PRIOR ID = P"},
        {"SELECT * FROM T CONNECT BY PRIOR ID = P", "A = 1", "SELECT * FROM T WHERE A = 1 CONNECT BY PRIOR ID = P"},
        {"SELECT * FROM T WHERE B = 2 CONNECT BY PRIOR ID = P", "A = 1", "SELECT * FROM T WHERE (B = 2) AND A = 1 CONNECT BY PRIOR ID = P"},
        {"SELECT START FROM T", "A = 1", "SELECT START FROM T WHERE A = 1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(addWhereCondition(QString::fromUtf8(c.sql), QString::fromUtf8(c.cond)).toStdString(), c.expected);
    // One branch of a compound query is no place for the condition: refused.
    for (const char* sql : {"SELECT A FROM T UNION SELECT A FROM U", "SELECT A FROM T WHERE B = 1 UNION ALL SELECT A FROM U",
                            "SELECT A FROM T MINUS SELECT A FROM U"})
        EXPECT_THROW(addWhereCondition(QString::fromUtf8(sql), QStringLiteral("A = 1")), OraError) << sql;
}

}  // namespace
