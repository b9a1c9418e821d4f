/*
 * Runs OraSession, OraQuery and OraStoredProc against a live PostgreSQL server to pin the
 * Oracle-like behaviour they present. A failed statement undoes only itself, and server and
 * connection errors carry Oracle codes. Texts run again are kept prepared within a bound, rows can
 * be streamed to a receiver, and values convert both ways. Most tests build a Hooked session,
 * whose error hook records every reported message, and compare that record with the failures they
 * provoked, so each failure must reach the hook exactly once. The SessionTest fixture creates
 * T_SESS once per suite and empties it before each test. Connection tests route through a Relay
 * that can cut, silence or refuse the server.
 */
#include <QDateTime>
#include <QThread>

#include <atomic>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/db/OraQuery.h"
#include "platform/db/OraStoredProc.h"
#include "support/DatabaseRelay.h"
#include "support/PsqlAsAnotherDriver.h"
#include "support/TestDatabase.h"

using namespace vtq::db;

namespace {

// Pairs a session on the test database with a hook that collects every error message. The mutex
// guards the list because the hook can run on several threads at once, as in
// NineThreadsOnTheirOwnConnections. The message is copied before the lock is taken, so the lock
// covers only the append.
struct Hooked {
    OraSession s;
    std::mutex m;
    QStringList errors;
    Hooked() {
        s.setSettings(vtq::test::databaseSettings());
        s.setErrorHook([this](const OraError& e) {
            const QString t = e.message();
            std::lock_guard l(m);
            errors << t;
        });
    }
};

class SessionTest : public ::testing::Test {
protected:
    // The table lives for the whole suite. TXT varchar(200) and VAL numeric(12,2), which allows
    // ten digits before the point, are the limits that the RPAD and 14-digit cases in
    // OracleErrorCodesFromServer exceed. DT timestamp(0) stores whole seconds only.
    static void SetUpTestSuite() {
        vtq::test::exec("CREATE TABLE T_SESS (ID numeric(10) CONSTRAINT \"PK_T_SESS\" PRIMARY KEY, TXT varchar(200), "
                        "VAL numeric(12,2), DT timestamp(0))");
    }
    // Rows are removed before each test, but a column one test adds stays for the next unless that
    // test drops it, as KeptStatementIsPreparedAgainWhenTheServerLostIt does at its end.
    void SetUp() override { vtq::test::exec("DELETE FROM T_SESS"); }
};

// A failed statement aborts a whole PostgreSQL transaction. Here the duplicate insert must fail
// with Oracle code 1 and leave the first row in place, so the third insert and the commit end with
// two rows. The hook sees that one failure only.
TEST_F(SessionTest, FailedStatementLeavesTransactionUsable) {
    Hooked h;
    OraQuery q(&h.s, "q", "INSERT INTO T_SESS (ID, TXT) VALUES (?, ?)");
    q.setParams({1, "primeiro"});
    q.execSql();
    q.setParams({1, "repetido"});
    try {
        q.execSql();
        FAIL() << "duplicate key accepted";
    } catch (const OraError& e) {
        EXPECT_EQ(e.code(), 1);
        EXPECT_TRUE(e.message().startsWith("ORA-00001: unique constraint (PK_T_SESS) violated")) << e.message().toStdString();
        EXPECT_FALSE(e.connectionLost());
    }
    q.setParams({2, "segundo"});
    q.execSql();
    h.s.commit();
    EXPECT_EQ(vtq::test::scalar("SELECT COUNT(*) FROM T_SESS").toInt(), 2);
    ASSERT_EQ(h.errors.size(), 1);
    EXPECT_TRUE(h.errors[0].startsWith("ORA-00001"));
}

// Each statement fails at the server for a different reason and must come back with the listed
// Oracle code. Every failure reaches the hook, so the hook's count equals the seven cases.
TEST_F(SessionTest, OracleErrorCodesFromServer) {
    Hooked h;
    struct E { const char* sql; int code; };
    const E cases[] = {
        {"SELECT * FROM NAO_EXISTE", 942},
        {"SELECT COLUNA_NAO_EXISTE FROM T_SESS", 904},
        {"INSERT INTO T_SESS (ID) VALUES (NULL)", 1400},
        {"INSERT INTO T_SESS (ID, TXT) VALUES (5, RPAD('x', 300, 'x'))", 12899},
        {"INSERT INTO T_SESS (ID, VAL) VALUES (6, 12345678901234)", 1438},
        {"SELECT TO_NUMBER('abc') FROM DUAL", 1722},
        {"SELEC 1", 933},
    };
    for (const auto& c : cases) {
        OraQuery q(&h.s, "q", c.sql);
        try {
            q.open();
            ADD_FAILURE() << c.sql << " did not fail";
        } catch (const OraError& e) {
            EXPECT_EQ(e.code(), c.code) << c.sql << " -> " << e.message().toStdString();
        }
    }
    EXPECT_EQ(h.errors.size(), int(std::size(cases)));
}

// A statement the server refuses in the protocol (a bound-value count it does not take) fails
// alone: the connection is alive, so it is no lost connection, and the transaction goes on.
TEST_F(SessionTest, BindCountMismatchIsAStatementErrorAndTheWorkGoesOn) {
    // The cases are one value for two placeholders, two values for one, and a block with one
    // placeholder given one value. Each case must fail with its listed code as a statement error
    // while the connection stays up.
    struct M { const char* sql; QVariantList params; int code; };
    const M cases[] = {
        {"INSERT INTO T_SESS (ID, TXT) VALUES (?, ?)", {7}, 1008},
        {"SELECT ? FROM DUAL", {1, 2}, 1006},
        {"BEGIN INSERT INTO T_SESS (ID) VALUES (?); INSERT INTO T_SESS (ID) VALUES (8); END;", {7}, 1006},
    };
    Hooked h;
    OraQuery ins(&h.s, "ins", "INSERT INTO T_SESS (ID) VALUES (?)");
    ins.setParams({1});
    ins.execSql();
    for (const auto& c : cases) {
        OraQuery q(&h.s, "q", c.sql);
        q.setParams(c.params);
        try {
            q.execSql();
            ADD_FAILURE() << c.sql << " did not fail";
        } catch (const OraError& e) {
            EXPECT_EQ(e.code(), c.code) << c.sql << " -> " << e.message().toStdString();
            EXPECT_FALSE(e.connectionLost()) << c.sql;
            EXPECT_FALSE(isLostConnectionText(e.message())) << e.message().toStdString();
        }
        // connectedOnThisThread confirms that the session kept its connection after the protocol
        // refusal.
        EXPECT_TRUE(h.s.connectedOnThisThread()) << c.sql;
    }
    // ID 1, inserted before the failures, and ID 2, inserted after them, are both committed. This
    // shows that none of the refusals aborted the transaction.
    ins.setParams({2});
    ins.execSql();
    h.s.commit();
    EXPECT_EQ(vtq::test::scalar("SELECT COUNT(*) FROM T_SESS WHERE ID IN (1, 2)").toInt(), 2);
    for (const QString& e : h.errors) EXPECT_FALSE(isLostConnectionText(e)) << e.toStdString();
}

// Counts the lock entries of the backend that answers this session. The query runs through the
// session itself, so pg_backend_pid() names that same connection.
int backendLocks(OraSession& s) {
    OraQuery q(&s, "locks", "SELECT COUNT(*) FROM pg_locks WHERE pid = pg_backend_pid()");
    q.open();
    return q.fields()[0].asInteger();
}

// Each statement's savepoint is released when it succeeds, so a long transaction does not pile
// up subtransactions in the server's lock table.
TEST_F(SessionTest, LongTransactionKeepsTheLockTableFlat) {
    // 100000 inserts run in one transaction. The baseline is taken part way in, at statement 100,
    // and must equal the count after the last insert. A lock left behind by each statement would
    // add thousands of entries between the two counts.
    constexpr int kStatements = 100000;
    Hooked h;
    OraQuery ins(&h.s, "ins", "INSERT INTO T_SESS (ID) VALUES (?)");
    int atStart = -1;
    for (int i = 1; i <= kStatements; ++i) {
        ins.setParams({i});
        // ASSERT ends the loop at the first failure, and the static lastErrorText supplies the
        // reason.
        ASSERT_NO_THROW(ins.execSql()) << "statement " << i << ": " << OraSession::lastErrorText().toStdString();
        if (i == 100) atStart = backendLocks(h.s);
    }
    EXPECT_EQ(backendLocks(h.s), atStart);
    h.s.commit();
    EXPECT_EQ(vtq::test::scalar("SELECT COUNT(*) FROM T_SESS").toInt(), kStatements);
}

// A failed statement undoes itself only, even when nothing was written before it: a row lock
// taken by an earlier SELECT ... FOR UPDATE stays, as in Oracle.
TEST_F(SessionTest, FailedStatementKeepsEarlierRowLocks) {
    vtq::test::exec("INSERT INTO T_SESS (ID) VALUES (1)");
    const char* failing[] = {"SELECT 1 / 0 FROM DUAL", "SELECT * FROM NAO_EXISTE", "UPDATE T_SESS SET ID = NULL"};
    Hooked a;
    OraSession other;
    other.setSettings(vtq::test::databaseSettings());
    // Session a holds row 1 locked. The probe runs from another session with NOWAIT, so while the
    // lock is held it fails at once with code 54 instead of waiting.
    OraQuery lock(&a.s, "lock", "SELECT ID FROM T_SESS WHERE ID = 1 FOR UPDATE");
    OraQuery probe(&other, "probe", "SELECT ID FROM T_SESS WHERE ID = 1 FOR UPDATE NOWAIT");
    lock.open();
    // The three failures differ in kind: a run-time error, an unknown table and a constraint
    // violation. Each runs after the lock, with nothing written yet in a's transaction.
    for (const char* sql : failing) {
        OraQuery q(&a.s, "q", sql);
        EXPECT_THROW(q.open(), OraError) << sql;
        try {
            probe.open();
            ADD_FAILURE() << "row lock lost after: " << sql;
            // If the probe did get the row, its own lock is dropped so that it does not carry into
            // later iterations.
            other.rollback();
        } catch (const OraError& e) {
            EXPECT_EQ(e.code(), 54) << e.message().toStdString();
        }
    }
    // Once a commits, the row is free and the probe must succeed; other then rolls back to release
    // it again.
    a.s.commit();
    EXPECT_NO_THROW(probe.open());
    other.rollback();
}

// A statement kept prepared or committed at once keeps the session's transaction rules: a
// failure undoes the statement only, unless it was to commit, which takes its transaction with it.
TEST_F(SessionTest, PreparedAndCommittedAtOnceKeepTransactionRules) {
    // Covers all sixteen combinations of kept prepared or not, an earlier uncommitted change or
    // not, committing with the statement or not, and failing or not. The failure comes from a NULL
    // ID, which the primary key refuses. With commit and failure, nothing survives, not even the
    // earlier row: earlier open, commit, fails gives 0 after the final commit. Without commit, a
    // failure undoes only itself: earlier open, no commit, fails gives 1.
    struct Case {
        bool prepared, earlierOpen, commit, fails;
    };
    std::vector<Case> cases;
    for (bool p : {false, true})
        for (bool e : {false, true})
            for (bool c : {false, true})
                for (bool f : {false, true}) cases.push_back({p, e, c, f});
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "prepared " << k.prepared << ", earlier change open " << k.earlierOpen
                                        << ", commit " << k.commit << ", fails " << k.fails);
        vtq::test::exec("DELETE FROM T_SESS");
        Hooked h;
        OraQuery ins(&h.s, "ins", "INSERT INTO T_SESS (ID, TXT) VALUES (?, ?)");
        ins.setPrepared(k.prepared);
        ins.setParams({100, "aquecimento"});   // a second run uses the kept statement
        // The warm-up row is committed and then deleted, so every combination starts from an empty
        // table with the statement already run once.
        ins.execSqlAndCommit();
        vtq::test::exec("DELETE FROM T_SESS");
        if (k.earlierOpen) {
            OraQuery earlier(&h.s, "earlier", "INSERT INTO T_SESS (ID, TXT) VALUES (1, 'antes')");
            earlier.execSql();
        }
        ins.setParams({k.fails ? QVariant() : QVariant(2), "d'água"});
        if (k.fails) EXPECT_THROW(k.commit ? ins.execSqlAndCommit() : ins.execSql(), OraError);
        else EXPECT_NO_THROW(k.commit ? ins.execSqlAndCommit() : ins.execSql());
        // mine is the row this run adds, ID 2; before is the earlier row, ID 1.
        const int mine = k.fails ? 0 : 1, before = k.earlierOpen ? 1 : 0;
        // Right after the statement, rows are expected only when the statement both committed and
        // succeeded.
        EXPECT_EQ(vtq::test::scalar("SELECT COUNT(*) FROM T_SESS").toInt(),
                  k.commit && !k.fails ? before + mine : 0) << "committed by the statement";
        h.s.commit();
        EXPECT_EQ(vtq::test::scalar("SELECT COUNT(*) FROM T_SESS").toInt(),
                  k.commit && k.fails ? 0 : before + mine) << "committed in the end";
        // A new Hooked is built in each iteration, so only this combination's failure, if any, is
        // counted.
        EXPECT_EQ(h.errors.size(), k.fails ? 1 : 0) << h.errors.join('\n').toStdString();
        // The session goes on, on the same kept statement.
        ins.setParams({3, "depois"});
        EXPECT_NO_THROW(ins.execSqlAndCommit());
        EXPECT_EQ(vtq::test::scalar("SELECT COUNT(*) FROM T_SESS WHERE ID = 3").toInt(), 1);
    }
}

// Rows handed over as they arrive: a failure after some of them is thrown after them, and what
// the receiver throws comes out once the statement is over; the session goes on either way.
TEST_F(SessionTest, RowsHandedOverAsTheyArrive) {
    // Five rows, IDs 1 to 5, each with a non-ASCII text.
    for (int id = 1; id <= 5; ++id) vtq::test::exec("INSERT INTO T_SESS (ID, TXT) VALUES (?, 'ç')", {id});
    Hooked h;
    QList<int> got;
    bool refuseFourth = false;
    vtq::db::RunOptions each;
    // The receiver gets the column names and each row moved in. It checks that unquoted names
    // arrive in upper case, and on demand it throws at ID 4.
    each.eachRow = [&](const QStringList& columns, QVector<QVariant>&& row) {
        EXPECT_EQ(columns, QStringList({"ID", "Q"}));
        got << row[0].toInt();
        if (refuseFourth && row[0].toInt() == 4) throw std::runtime_error("recebedor");
    };
    // Q is 10 / (ID - ?). With 0, all five rows divide; with 4, the fourth row divides by zero.
    // The sorted subquery delivers IDs in order, so the failing row is always the fourth.
    const QString sql = "SELECT ID, 10 / (ID - ?) AS Q FROM (SELECT ID FROM T_SESS ORDER BY ID OFFSET 0) S";
    // rowsAffected counts the five rows delivered to the receiver.
    EXPECT_EQ(h.s.run(sql, {0}, true, each).rowsAffected, 5);
    EXPECT_EQ(got, QList<int>({1, 2, 3, 4, 5}));
    got.clear();
    // Rows 1 to 3 are handed over before the server reaches ID 4, and they stay delivered; the
    // division error is thrown afterwards as OraError.
    EXPECT_THROW(h.s.run(sql, {4}, true, each), OraError);   // division by zero at the fourth row
    EXPECT_EQ(got, QList<int>({1, 2, 3}));
    got.clear();
    OraQuery later(&h.s, "later", "UPDATE T_SESS SET TXT = 'depois' WHERE ID = 1");
    EXPECT_NO_THROW(later.execSql());   // in a transaction: the receiver's failure comes out of it
    refuseFourth = true;
    // The receiver's own exception comes out as it was thrown, a std::runtime_error and not an
    // OraError, and no row after ID 4 is delivered.
    try {
        h.s.run(sql, {0}, true, each);
        ADD_FAILURE() << "the receiver's failure was lost";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "recebedor");
    }
    EXPECT_EQ(got, QList<int>({1, 2, 3, 4})) << "nothing more handed over after the receiver failed";
    // The update made before the receiver's failure survives to the commit. The hook saw only the
    // division by zero, not the receiver's exception.
    h.s.commit();
    EXPECT_EQ(vtq::test::scalar("SELECT TXT FROM T_SESS WHERE ID = 1").toString(), "depois");
    EXPECT_EQ(h.errors.size(), 1) << h.errors.join('\n').toStdString();
}

// A text run again on a connection is kept prepared there, and the kept ones stay bounded.
TEST_F(SessionTest, TextsRunAgainAreKeptPreparedWithinABound) {
    Hooked h;
    // Counts server-side prepared statements named with the vtq_p prefix whose text matches like.
    // The count runs through the same session, so it sees this connection's statements.
    auto kept = [&](const QString& like) {
        OraQuery q(&h.s, "kept", "SELECT COUNT(*) FROM pg_prepared_statements WHERE name LIKE 'vtq_p%' AND statement LIKE ?");
        q.setParams({like});
        q.open();
        return q.fields()[0].asInteger();
    };
    // The first run goes unprepared, so nothing is kept. From the second run on, exactly one
    // statement is kept and reused, not a new one per run.
    for (int run = 1; run <= 3; ++run) {
        OraQuery q(&h.s, "q", "SELECT ? + 1 AS N FROM DUAL");
        q.setParams({run});
        q.open();
        EXPECT_EQ(q.fields()[0].asInteger(), run + 1);
        EXPECT_EQ(kept("%+ 1 AS N%"), run == 1 ? 0 : 1) << "run " << run;
    }
    // 600 different texts run in two rounds, so each becomes eligible for keeping on its second
    // run. Without a bound that would keep 600; the count must stay at 300 or fewer.
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 600; ++i) {
            OraQuery q(&h.s, "q", QStringLiteral("SELECT %1 AS N FROM DUAL").arg(i));
            q.open();
            ASSERT_EQ(q.fields()[0].asInteger(), i);
        }
    EXPECT_LE(kept("%"), 300);
    h.s.commit();
    EXPECT_TRUE(h.errors.isEmpty()) << h.errors.join('\n').toStdString();
}

// A kept statement the server dropped, or whose plan no longer fits its table, is prepared again
// without a failure reaching the caller, inside a transaction or out of one.
TEST_F(SessionTest, KeptStatementIsPreparedAgainWhenTheServerLostIt) {
    vtq::test::exec("INSERT INTO T_SESS (ID, TXT) VALUES (1, 'um')");
    for (bool inTransaction : {false, true}) {
        SCOPED_TRACE(inTransaction ? "in a transaction" : "alone");
        // Removes EXTRA at the start of each iteration so that the later ADD COLUMN can run again.
        vtq::test::exec("ALTER TABLE T_SESS DROP COLUMN IF EXISTS EXTRA");
        Hooked h;
        OraQuery sel(&h.s, "sel", "SELECT * FROM T_SESS WHERE ID = ?");
        sel.setPrepared(true);
        sel.setParams({1});
        sel.open();
        h.s.commit();
        // DEALLOCATE ALL removes every prepared statement on this connection, including the one
        // sel still expects to find.
        OraQuery drop(&h.s, "drop", "DEALLOCATE ALL");
        drop.execSqlAndCommit();
        OraQuery earlier(&h.s, "earlier", "UPDATE T_SESS SET TXT = 'uno' WHERE ID = 1");
        // In the transaction variant, an uncommitted update is open when sel must be prepared
        // again, so preparing it again must not abort that transaction.
        if (inTransaction) earlier.execSql();
        ASSERT_NO_THROW(sel.open()) << OraSession::lastErrorText().toStdString();
        EXPECT_EQ(sel.recordCount(), 1);
        h.s.commit();
        // The new column changes the result shape of SELECT *, which PostgreSQL refuses to run
        // from a kept plan. sel must prepare again and then list EXTRA.
        vtq::test::exec("ALTER TABLE T_SESS ADD COLUMN EXTRA numeric(3)");
        if (inTransaction) earlier.execSql();
        ASSERT_NO_THROW(sel.open()) << OraSession::lastErrorText().toStdString();
        EXPECT_TRUE(sel.columnNames().contains("EXTRA")) << sel.columnNames().join(',').toStdString();
        h.s.commit();
        EXPECT_TRUE(h.errors.isEmpty()) << h.errors.join('\n').toStdString();
        // Only the transaction variant runs earlier, so 1 there shows that its update outlived
        // both re-preparations.
        EXPECT_EQ(vtq::test::scalar("SELECT COUNT(*) FROM T_SESS WHERE TXT = 'uno'").toInt(), inTransaction ? 1 : 0);
    }
    vtq::test::exec("ALTER TABLE T_SESS DROP COLUMN IF EXISTS EXTRA");
}

// Reads end with endReadTransaction and stop holding their table; a change or a row lock keeps
// its transaction open and uncommitted.
TEST_F(SessionTest, EndReadTransactionEndsOnlyReads) {
    vtq::test::exec("INSERT INTO T_SESS (ID) VALUES (1)");
    struct Case {
        const char* sql;
        bool ended;
    };
    const Case cases[] = {
        {"SELECT COUNT(*) FROM T_SESS", true},
        {"INSERT INTO T_SESS (ID) VALUES (2)", false},
        {"SELECT ID FROM T_SESS WHERE ID = 1 FOR UPDATE", false},
        {"UPDATE T_SESS SET TXT = 'x' WHERE ID = 99", true},   // touched nothing
    };
    // The probe asks for the strongest table lock with NOWAIT, so it fails at once if h's
    // transaction still holds any lock on T_SESS, even the one a plain read takes.
    OraSession other;
    other.setSettings(vtq::test::databaseSettings());
    OraQuery probe(&other, "probe", "LOCK TABLE T_SESS IN ACCESS EXCLUSIVE MODE NOWAIT");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        Hooked h;
        h.s.endReadTransaction();   // nothing open: nothing to do
        OraQuery q(&h.s, "q", c.sql);
        q.execSql();
        // The transaction is ended only when the statement wrote nothing and locked no row. An
        // UPDATE that matches no row counts as a read.
        h.s.endReadTransaction();
        if (c.ended) {
            EXPECT_NO_THROW(probe.execSql());
        } else {
            EXPECT_THROW(probe.execSql(), OraError);
        }
        // other's LOCK TABLE lasts until its transaction ends, so it is released before the next
        // case.
        other.rollback();
        h.s.rollback();
        // The rollback drops the insert of ID 2, leaving only row 1, and no case may leave a TXT
        // set.
        EXPECT_EQ(vtq::test::scalar("SELECT COUNT(*) FROM T_SESS").toInt(), 1) << "nothing committed";
        EXPECT_EQ(vtq::test::scalar("SELECT COUNT(*) FROM T_SESS WHERE TXT IS NOT NULL").toInt(), 0);
        EXPECT_TRUE(h.errors.isEmpty()) << h.errors.join('\n').toStdString();
    }
}

// Whole numbers that fit 64 bits arrive exactly; fractions and larger values as floating point.
TEST_F(SessionTest, WholeNumbersArriveExactly) {
    struct N { const char* sql; const char* text; int type; };
    // 9007199254740993 is 2^53 + 1, the first whole number a double cannot hold, so it reads back
    // exactly only as an integer. 9223372036854775808 is 2^63, one past the qint64 maximum, so it
    // arrives as a double. A numeric(21,2) holding a whole value still arrives as an integer,
    // printed without decimals.
    const N cases[] = {
        {"SELECT 9007199254740993::bigint", "9007199254740993", QMetaType::LongLong},
        {"SELECT 9223372036854775807::bigint", "9223372036854775807", QMetaType::LongLong},
        {"SELECT (-9223372036854775807 - 1)::bigint", "-9223372036854775808", QMetaType::LongLong},
        {"SELECT 9007199254740993::numeric", "9007199254740993", QMetaType::LongLong},
        {"SELECT CAST(9223372036854775807 AS numeric(21,2))", "9223372036854775807", QMetaType::LongLong},
        {"SELECT COUNT(*) FROM DUAL", "1", QMetaType::LongLong},
        {"SELECT 42::integer", "42", QMetaType::LongLong},
        {"SELECT 1.5::numeric", "1.5", QMetaType::Double},
        {"SELECT 9223372036854775808::numeric", "9223372036854775808", QMetaType::Double},
        {"SELECT 0.25::float8", "0.25", QMetaType::Double},
    };
    Hooked h;
    for (const auto& c : cases) {
        OraQuery q(&h.s, "q", c.sql);
        q.open();
        const auto f = q.fields()[0];
        EXPECT_EQ(f.value().typeId(), c.type) << c.sql;
        EXPECT_EQ(f.asString().toStdString(), c.text) << c.sql;
    }
    vtq::test::exec("CREATE TABLE T_NUM (N numeric(20))");
    const qint64 big = 9007199254740993LL;
    OraQuery ins(&h.s, "ins", "INSERT INTO T_NUM (N) VALUES (?)");
    // The same 2^53 + 1 must survive binding and reading back through a numeric(20) column.
    ins.setParams({big});
    ins.execSql();
    OraQuery q(&h.s, "q", "SELECT N FROM T_NUM");
    q.open();
    EXPECT_EQ(q.fields()[0].asLargeInt(), big);
    h.s.rollback();
}

// Values the server would store changed are refused before they reach it; the work goes on.
TEST_F(SessionTest, ValuesThatWouldChangeAreRefused) {
    struct V { const char* name; QVariant value; const char* why; };
    const V cases[] = {
        {"nul", QString::fromUtf8("ab\0cd", 5), "NUL"},
        {"lone high surrogate", QString(QChar(0xD83D)) + "x", "lone surrogate"},
        {"lone low surrogate", QString("x") + QChar(0xDE00), "lone surrogate"},
        {"nan", std::nan(""), "not finite"},
        {"infinity", std::numeric_limits<double>::infinity(), "not finite"},
        {"minus infinity", -std::numeric_limits<double>::infinity(), "not finite"},
    };
    Hooked h;
    OraQuery ins(&h.s, "ins", "INSERT INTO T_SESS (ID, TXT) VALUES (?, ?)");
    // A valid multi-byte text goes in first, to show that the refusals below are about these
    // values and not about text beyond ASCII.
    ins.setParams({1, QString::fromUtf8("par \xF0\x9F\x98\x80 ok")});
    ins.execSql();
    for (const auto& c : cases) {
        // Doubles go to VAL and texts to TXT, so each refused value is sent to a column of its own
        // kind.
        const bool number = c.value.typeId() == QMetaType::Double;
        OraQuery q(&h.s, "q", number ? "INSERT INTO T_SESS (ID, VAL) VALUES (2, ?)" : "INSERT INTO T_SESS (ID, TXT) VALUES (2, ?)");
        q.setParams({c.value});
        try {
            q.execSql();
            ADD_FAILURE() << c.name << " accepted";
        } catch (const OraError& e) {
            // Each value must fail with code 1460 and a message naming the reason. The transaction
            // goes on, and after the commit only the first row exists, with its text unchanged.
            EXPECT_EQ(e.code(), 1460) << c.name;
            EXPECT_TRUE(e.message().contains(c.why)) << c.name << ": " << e.message().toStdString();
        }
    }
    h.s.commit();
    EXPECT_EQ(vtq::test::scalar("SELECT COUNT(*) FROM T_SESS").toInt(), 1);
    EXPECT_EQ(vtq::test::scalar("SELECT TXT FROM T_SESS").toString(), QString::fromUtf8("par \xF0\x9F\x98\x80 ok"));
}

TEST_F(SessionTest, TextsNumbersAndDatesRoundTrip) {
    Hooked h;
    // Quotes, percent signs, a backslash, accented letters and a newline. Each must come back
    // exactly as it went in.
    const QString texts[] = {"O'Brien \"aspas\" %s %d \\ ção ÁÉÍÓÚ ü €", "'", "%s", "linha1\nlinha2"};
    const QDateTime when(QDate(2026, 3, 8), QTime(2, 30, 15));  // wall clock, whatever the zone
    int id = 10;
    for (const QString& t : texts) {
        OraQuery ins(&h.s, "ins", "INSERT INTO T_SESS (ID, TXT, VAL, DT) VALUES (?, ?, ?, ?)");
        // 1234567.25 is exact in a double, so it reads back as the text "1234567.25" and as a
        // Double.
        ins.setParams({id++, t, 1234567.25, when});
        ins.execSql();
    }
    OraQuery ins(&h.s, "ins", "INSERT INTO T_SESS (ID, TXT) VALUES (?, ?)");
    // ID 99 sorts last, so after the four texts the cursor rests on the row whose empty text must
    // have become NULL.
    ins.setParams({99, QString("")});
    ins.execSql();
    h.s.commit();

    OraQuery q(&h.s, "q", "SELECT * FROM T_SESS ORDER BY ID");
    q.open();
    ASSERT_EQ(q.recordCount(), 5);
    EXPECT_EQ(q.columnNames(), QStringList({"ID", "TXT", "VAL", "DT"}));
    for (const QString& t : texts) {
        // The lower-case name works because field lookup ignores case.
        EXPECT_EQ(q.fieldByName("txt").asString(), t);
        EXPECT_EQ(q.fieldByName("VAL").value().typeId(), QMetaType::Double);
        EXPECT_EQ(q.fieldByName("VAL").asString(), "1234567.25");
        EXPECT_EQ(q.fieldByName("DT").asDateTime().toString("yyyy-MM-dd HH:mm:ss"), "2026-03-08 02:30:15");
        q.next();
    }
    EXPECT_TRUE(q.fieldByName("TXT").isNull()) << "empty text must be stored as NULL";
    EXPECT_EQ(vtq::test::scalar("SELECT COUNT(*) FROM T_SESS WHERE TXT IS NULL").toInt(), 1);
}

// Unquoted names read as Oracle gives them (upper case); a quoted alias keeps its own spelling,
// accents included, since screens show it as the column's title.
TEST_F(SessionTest, ColumnNamesKeepQuotedAliasesAsWritten) {
    Hooked h;
    OraQuery q(&h.s, "q",
               "SELECT ID, txt AS valor, VAL AS \"Prç. Venda\", DT AS \"Dt. Inclusão\", ID AS \"CODAUX\" "
               "FROM T_SESS");
    q.open();
    // The unquoted alias valor arrives as VALOR, quoted aliases arrive as written, and "CODAUX"
    // keeps its own upper case.
    EXPECT_EQ(q.columnNames(), QStringList({"ID", "VALOR", "Prç. Venda", "Dt. Inclusão", "CODAUX"}));
    EXPECT_EQ(q.fields().indexOf("dt. inclusão"), 3) << "names still match without regard to case";
}

TEST_F(SessionTest, LostConnectionReportsOracleCodeAndReconnects) {
    Hooked h;
    OraQuery q(&h.s, "q", "SELECT 1 FROM DUAL");
    q.open();
    // Exactly one server backend is ended: this session's, which has already connected.
    ASSERT_EQ(vtq::test::terminateRoutineConnections(), 1);
    try {
        q.open();
        FAIL() << "statement on a killed session succeeded";
    } catch (const OraError& e) {
        // The error is marked as a lost connection. The next open on the same query connects again
        // without any other call.
        EXPECT_TRUE(e.connectionLost());
        EXPECT_TRUE(isLostConnectionText(e.message())) << e.message().toStdString();
    }
    ASSERT_EQ(h.errors.size(), 1);
    EXPECT_TRUE(isLostConnectionText(h.errors[0]));
    q.open();   // connects again
    EXPECT_EQ(q.fields()[0].asInteger(), 1);
}

TEST_F(SessionTest, ServerGoneMidSessionIsALostConnection) {
    // The relay forwards to the real server's port. cut ends it mid-session, after the first query
    // has connected through it.
    vtq::test::Relay relay(vtq::test::databaseSettings().port);
    Hooked h;
    auto cfg = vtq::test::databaseSettings();
    cfg.port = relay.port();
    h.s.setSettings(cfg);
    OraQuery q(&h.s, "q", "SELECT 1 FROM DUAL");
    q.open();
    relay.cut();
    try {
        q.open();
        FAIL() << "statement after the server went away succeeded";
    } catch (const OraError& e) {
        EXPECT_TRUE(e.connectionLost());
        EXPECT_TRUE(e.message().startsWith("ORA-03113")) << e.message().toStdString();
    }
    ASSERT_EQ(h.errors.size(), 1);
}

TEST_F(SessionTest, UnreachableServerIsAnOrdinaryConnectError) {
    OraSession s;
    auto cfg = vtq::test::databaseSettings();
    cfg.port = 1;   // nothing listens there
    s.setSettings(cfg);
    QStringList seen;
    s.setErrorHook([&](const OraError& e) { seen << e.message(); });
    OraQuery q(&s, "q", "SELECT 1 FROM DUAL");
    EXPECT_THROW(q.open(), OraError);
    ASSERT_EQ(seen.size(), 1);
    // Not reaching the server is a connect error with its own code; it is not treated as a lost
    // connection.
    EXPECT_TRUE(seen[0].startsWith("ORA-12541")) << seen[0].toStdString();
    EXPECT_FALSE(isLostConnectionText(seen[0]));

    cfg = vtq::test::databaseSettings();
    cfg.password = "errada";
    s.setSettings(cfg);
    EXPECT_THROW(q.open(), OraError);
    ASSERT_EQ(seen.size(), 2);
    EXPECT_TRUE(seen[1].startsWith("ORA-01017")) << seen[1].toStdString();
    // A wrong password gives ORA-01017, and the message must not repeat the password.
    EXPECT_FALSE(seen[1].contains("errada"));

    cfg.password.clear();   // the server asks for one
    s.setSettings(cfg);
    EXPECT_THROW(q.open(), OraError);
    ASSERT_EQ(seen.size(), 3);
    EXPECT_TRUE(seen[2].startsWith("ORA-01017")) << seen[2].toStdString();
}

// A failed connection attempt counts as lost by its code alone, on the stand-in's driver as on the
// Oracle drivers' path: a server that never answers is a time-out there (ORA-12170), lost. What
// the server's refusal says decides nothing on the stand-in, where libpq's own report is the
// driver's; the Oracle drivers' text is their own report, its first code the error's.
TEST_F(SessionTest, AConnectionAttemptIsLostByItsCodeOnEveryDriver) {
    struct Case {
        const char* name;
        bool oracleDriversPath;
        const char* sqlState;   // the server's refusal of the start-up; none: it never answers
        const char* message;
        int code;
        bool lost;
    };
    // On the default driver, only a silent server counts as lost, with 12170. A refusal whose text
    // quotes ORA-03113 or libpq's time-out wording keeps the code its SQLSTATE gives and is not
    // lost. On the Oracle drivers' path, the first ORA code in the refusal's text becomes the
    // error's code: 12170 is lost and 1017 is not.
    const Case cases[] = {
        {"nothing answers", false, nullptr, nullptr, 12170, true},
        {"a refusal quoting a lost code", false, "08006", "ORA-03113: end-of-file on communication channel", 12541,
         false},
        {"a database named after the time-out", false, "3D000", "database \"timeout expired\" does not exist", 12514,
         false},
        {"a role named after libpq's line", false, "28P01",
         "password authentication failed for user \"x failed: timeout expired\"", 1017, false},
        {"ORA-12170 on the Oracle drivers' path", true, "08001", "ORA-12170: TNS:Connect timeout occurred", 12170,
         true},
        {"ORA-01017 on the Oracle drivers' path", true, "28000", "ORA-01017: invalid username/password; logon denied",
         1017, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vtq::test::Relay relay(vtq::test::databaseSettings().port);
        // refuseStartUp answers the start-up with that SQLSTATE and message. setSilent leaves the
        // start-up unanswered, so the attempt waits out connectTimeoutSeconds.
        if (c.sqlState)
            relay.refuseStartUp(c.sqlState, c.message);
        else
            relay.setSilent(true);
        auto cfg = vtq::test::databaseSettings();
        cfg.port = relay.port();
        cfg.connectTimeoutSeconds = 2;   // libpq's least
        // psqlAsAnotherDriver sends the attempt down the Oracle drivers' path.
        if (c.oracleDriversPath) cfg.driver = vtq::test::psqlAsAnotherDriver();
        OraSession s;
        s.setSettings(cfg);
        std::vector<OraError> seen;
        s.setErrorHook([&](const OraError& e) { seen.push_back(e); });
        OraQuery q(&s, "q", "SELECT 1 FROM DUAL");
        EXPECT_THROW(q.open(), OraError);
        ASSERT_EQ(seen.size(), 1u) << "the hook, which decides the ending, sees the attempt once";
        EXPECT_EQ(seen[0].code(), c.code) << seen[0].what();
        EXPECT_EQ(seen[0].connectionLost(), c.lost) << seen[0].what();
    }
}

TEST_F(SessionTest, NineThreadsOnTheirOwnConnections) {
    Hooked h;
    constexpr int kThreads = 9, kRows = 150;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // Every thread shares h.s but works on its own connection with its own queries. IDs 1000 +
        // t * 150 + i never overlap; thread 8, row 149 is 2349.
        threads.emplace_back([&, t] {
            try {
                OraQuery ins(&h.s, "ins", "INSERT INTO T_SESS (ID, TXT) VALUES (?, ?)");
                OraQuery upd(&h.s, "upd", "UPDATE T_SESS SET VAL = NVL(VAL, 0) + 1 WHERE ID = ?");
                for (int i = 0; i < kRows; ++i) {
                    const int id = 1000 + t * kRows + i;
                    ins.setParams({id, QString("thread %1 row %2 ção").arg(t).arg(i)});
                    ins.execSql();
                    upd.setParams({id});
                    upd.execSql();
                    // Each insert and update pair is committed before the next row.
                    h.s.commit();
                }
            } catch (const std::exception& e) {
                // The exception is counted and reported inside the thread, because an exception
                // leaving a std::thread function would terminate the program.
                ++failures;
                ADD_FAILURE() << e.what();
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(failures.load(), 0);
    // 9 × 150 = 1350 rows, each inserted with a NULL VAL and raised once to 1.
    EXPECT_EQ(vtq::test::scalar("SELECT COUNT(*) FROM T_SESS WHERE VAL = 1").toInt(), kThreads * kRows);
    EXPECT_EQ(vtq::test::scalar("SELECT COUNT(*) FROM T_SESS WHERE TXT = 'thread 8 row 149 ção'").toInt(), 1);
}

TEST_F(SessionTest, StoredProcedureInAndOut) {
    vtq::test::exec("CREATE SCHEMA IF NOT EXISTS PKG_T");
    // The procedure lives in schema PKG_T. It returns the sum through pRes and also inserts it as
    // row 500.
    vtq::test::exec("CREATE OR REPLACE PROCEDURE PKG_T.PRC_SOMA(pA numeric, pB numeric, pRes OUT numeric) "
                    "LANGUAGE plpgsql AS $$ BEGIN pRes := pA + pB; INSERT INTO T_SESS (ID, VAL) VALUES (500, pRes); END $$");
    Hooked h;
    OraStoredProc p(&h.s, "stdProcExec");
    p.storedProcName = "PKG_T.PRC_SOMA";
    // describeParams reads the parameter list from the server: three parameters, the last one OUT.
    p.describeParams();
    ASSERT_EQ(p.params.size(), 3u);
    EXPECT_EQ(p.params[2].direction, ProcParam::Out);
    p.params[0].value = 2.5;
    p.params[1].value = 4;
    p.execProc();
    h.s.commit();
    // 2.5 + 4 = 6.5 comes back through the OUT parameter, found under the upper-case name PRES.
    EXPECT_DOUBLE_EQ(p.paramByName("PRES").value.toDouble(), 6.5);
    EXPECT_EQ(vtq::test::scalar("SELECT VAL FROM T_SESS WHERE ID = 500").toDouble(), 6.5);

    p.storedProcName = "PKG_T.NAO_EXISTE";
    EXPECT_THROW(p.describeParams(), OraError);
    // A name with a statement appended is refused at describe time, like a missing procedure.
    p.storedProcName = "X; DROP TABLE T_SESS";
    EXPECT_THROW(p.describeParams(), OraError);
}

}  // namespace
