// A transaction belongs to its connection: once the connection dies under an open transaction
// (backend terminated, server gone, server down so that no new connection can be made), the
// later statements and the commit fail as lost until rollback, nothing of it is committed, and
// only after the rollback does a new connection serve; outside a transaction the next statement
// simply connects again. On both of the session's paths (the stand-in's and the Oracle drivers'),
// and the two ways the stand-in's path could lose a transaction's work without a word.
#include <QStringList>

#include <chrono>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <thread>

#include "platform/db/OraQuery.h"
#include "support/DatabaseRelay.h"
#include "support/PsqlAsAnotherDriver.h"
#include "support/TestDatabase.h"

using namespace vtq::db;

namespace {

class SessionTransactions : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        vtq::test::exec("CREATE TABLE T_TX (ID numeric(10) CONSTRAINT \"PK_T_TX\" PRIMARY KEY, TXT varchar(200))");
    }
    void SetUp() override { vtq::test::exec("DELETE FROM T_TX"); }

    static int rows() { return vtq::test::scalar("SELECT COUNT(*) FROM T_TX").toInt(); }
};

// The session under test, through a relay to the server; its errors as the hook saw them.
struct Bench {
    vtq::test::Relay relay{vtq::test::databaseSettings().port};
    OraSession s;
    QStringList errors;
    explicit Bench(const QString& driver, bool replaceEnded = false) {
        s.setReplaceEndedConnections(replaceEnded);
        ConnectionSettings cfg = vtq::test::databaseSettings();
        cfg.port = relay.port();
        if (!driver.isEmpty()) {
            cfg.driver = driver;
            cfg.options = QStringLiteral("application_name=VTQKR7052");   // the stand-in's path sets it itself
        }
        s.setSettings(cfg);
        s.setErrorHook([this](const OraError& e) { errors << e.message(); });
    }
    void insert(int id) {
        OraQuery q(&s, "ins", "INSERT INTO T_TX (ID, TXT) VALUES (?, 'x')");
        q.setParams({id});
        q.execSql();
    }
    int select() {
        OraQuery q(&s, "sel", "SELECT COUNT(*) FROM T_TX");
        q.open();
        return q.fields()[0].asInteger();
    }
};

// Whether `step` fails as a lost connection.
::testing::AssertionResult failsAsLost(const std::function<void()>& step) {
    try {
        step();
    } catch (const OraError& e) {
        if (e.connectionLost() && isLostConnectionText(e.message())) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "failed, but not as lost: " << e.message().toStdString();
    }
    return ::testing::AssertionFailure() << "succeeded";
}

// Waits (up to ten seconds) until `state` holds.
bool reached(const std::function<bool()>& state) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!state()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

int committedRows() {
    return vtq::test::scalar("SELECT COUNT(*) FROM T_TX").toInt();
}

enum class Loss { Terminated, Cut, ServerDown };

struct Case {
    const char* name;
    Loss loss;
    bool statementAfter;   // a statement between the loss and the commit
};

const Case kCases[] = {
    {"backend terminated between two statements", Loss::Terminated, true},
    {"backend terminated between the last statement and the commit", Loss::Terminated, false},
    {"server gone between two statements", Loss::Cut, true},
    {"server down (no new connection) between two statements", Loss::ServerDown, true},
    {"server down (no new connection) before the commit", Loss::ServerDown, false},
};

void lose(Bench& b, Loss loss) {
    switch (loss) {
        case Loss::Terminated:
            ASSERT_EQ(vtq::test::terminateRoutineConnections(), 1);
            break;
        case Loss::Cut:
            b.relay.cut();
            break;
        case Loss::ServerDown:
            b.relay.setRefusing(true);
            b.relay.cut();
            break;
    }
}

void runTable(const QString& driver, bool replaceEnded = false) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        vtq::test::exec("DELETE FROM T_TX");
        Bench b(driver, replaceEnded);
        b.insert(1);
        b.insert(2);
        ASSERT_TRUE(b.s.transactionOpen());
        lose(b, c.loss);
        if (c.statementAfter) {
            EXPECT_TRUE(failsAsLost([&] { b.insert(3); })) << "the statement that meets the loss";
            EXPECT_TRUE(failsAsLost([&] { b.insert(4); })) << "a later statement does not reconnect";
            EXPECT_TRUE(failsAsLost([&] { b.select(); })) << "nor does a query";
        }
        EXPECT_TRUE(failsAsLost([&] { b.s.commit(); })) << "the commit reports what it did not commit";
        EXPECT_TRUE(failsAsLost([&] { b.s.commit(); })) << "and again";
        EXPECT_TRUE(b.s.transactionOpen());
        EXPECT_EQ(committedRows(), 0) << "nothing of the transaction is committed";

        b.relay.setRefusing(false);
        ASSERT_NO_THROW(b.s.rollback());
        EXPECT_FALSE(b.s.transactionOpen());
        ASSERT_NO_THROW(b.insert(5)) << "after the rollback a new connection serves";
        ASSERT_NO_THROW(b.s.commit());
        EXPECT_EQ(committedRows(), 1);
        EXPECT_EQ(vtq::test::scalar("SELECT MAX(ID) FROM T_TX").toInt(), 5);
        for (const QString& e : b.errors) EXPECT_TRUE(isLostConnectionText(e)) << e.toStdString();
    }
}

TEST_F(SessionTransactions, ALostTransactionFailsUntilRolledBack) {
    runTable(QString());
}

TEST_F(SessionTransactions, ALostTransactionFailsUntilRolledBackOnTheOracleDriversPath) {
    runTable(vtq::test::psqlAsAnotherDriver());
}

// A session that replaces ended connections replaces none under a transaction with changes.
TEST_F(SessionTransactions, ALostTransactionFailsUntilRolledBackWhereEndedConnectionsAreReplaced) {
    runTable(QString(), true);
}

// Set to replace ended connections, a session runs the statement after the server ended its idle
// connection (a killed session, a restart, after a commit or after reads alone) on a new one,
// without a failure; with the server down that statement fails as an ordinary connect error, and
// the next one after the server's return works.
TEST_F(SessionTransactions, AnIdleConnectionTheServerEndedIsReplacedWhereTheSessionSaysSo) {
    struct Step {
        const char* name;
        Loss loss;
        bool afterReads;   // the connection's last statements were reads (no commit since)
    };
    const Step steps[] = {
        {"backend terminated after a commit", Loss::Terminated, false},
        {"backend terminated after reads", Loss::Terminated, true},
        {"server restarted (connection cut) after a commit", Loss::Cut, false},
    };
    for (const Step& p : steps) {
        SCOPED_TRACE(p.name);
        vtq::test::exec("DELETE FROM T_TX");
        Bench b(QString(), true);
        b.insert(1);
        b.s.commit();
        if (p.afterReads) {
            ASSERT_EQ(b.select(), 1);
        }
        ASSERT_FALSE(b.s.transactionOpen());
        lose(b, p.loss);
        // The end has reached the client before its next statement, as after a restart.
        ASSERT_TRUE(reached([&] { return b.relay.serverEnded() == 1; }));
        EXPECT_EQ(b.select(), 1) << "the statement after the loss runs on a new connection";
        ASSERT_NO_THROW(b.insert(2));
        ASSERT_NO_THROW(b.s.commit());
        EXPECT_EQ(committedRows(), 2);
        EXPECT_TRUE(b.errors.isEmpty()) << b.errors.join(" | ").toStdString();
    }

    vtq::test::exec("DELETE FROM T_TX");
    Bench b(QString(), true);
    ASSERT_EQ(b.select(), 0);
    lose(b, Loss::ServerDown);
    try {
        b.select();
        ADD_FAILURE() << "a statement with the server down succeeded";
    } catch (const OraError& e) {
        EXPECT_FALSE(e.connectionLost()) << e.message().toStdString();
        EXPECT_TRUE(e.message().startsWith("ORA-12541")) << e.message().toStdString();
    }
    b.relay.setRefusing(false);
    EXPECT_EQ(b.select(), 0) << "the server is back";
}

// Outside a transaction nothing changes: the statement that meets the loss fails as lost, the
// next one connects again, no rollback asked; with the server down it fails as an ordinary
// connect error (nothing was pending), and works once the server is back.
TEST_F(SessionTransactions, OutsideATransactionTheNextStatementConnectsAgain) {
    for (const QString& driver : {QString(), vtq::test::psqlAsAnotherDriver()}) {
        SCOPED_TRACE(driver.isEmpty() ? "stand-in path" : "Oracle drivers' path");
        vtq::test::exec("DELETE FROM T_TX");
        Bench b(driver);
        b.insert(1);
        b.s.commit();
        ASSERT_FALSE(b.s.transactionOpen());
        ASSERT_EQ(vtq::test::terminateRoutineConnections(), 1);
        EXPECT_TRUE(failsAsLost([&] { b.insert(2); }));
        EXPECT_FALSE(b.s.transactionOpen()) << "the failed statement was the transaction's first";
        ASSERT_NO_THROW(b.insert(3));
        ASSERT_NO_THROW(b.s.commit());

        b.relay.setRefusing(true);
        b.relay.cut();
        EXPECT_TRUE(failsAsLost([&] { b.select(); }));
        try {
            b.select();
            ADD_FAILURE() << "a statement with the server down succeeded";
        } catch (const OraError& e) {
            EXPECT_FALSE(e.connectionLost()) << e.message().toStdString();
            if (driver.isEmpty()) {
                EXPECT_TRUE(e.message().startsWith("ORA-12541")) << e.message().toStdString();
            }
        }
        ASSERT_NO_THROW(b.s.commit()) << "nothing was pending";
        b.relay.setRefusing(false);
        EXPECT_EQ(b.select(), 2);
        b.s.commit();
        EXPECT_EQ(rows(), 2);
    }
}

// A read outside a transaction: with none open it goes alone (on the stand-in's path one
// statement in one round trip) and leaves nothing to end; inside an open one it is part of it.
TEST_F(SessionTransactions, AReadOutsideATransactionOpensNoneAndJoinsAnOpenOne) {
    vtq::test::exec("INSERT INTO T_TX (ID, TXT) VALUES (1, 'x')");
    const QString count = QStringLiteral("SELECT COUNT(*) AS N FROM T_TX");
    for (const QString& driver : {QString(), vtq::test::psqlAsAnotherDriver()}) {
        SCOPED_TRACE(driver.isEmpty() ? "stand-in path" : "Oracle drivers' path");
        vtq::test::Relay relay(vtq::test::databaseSettings().port, vtq::test::Relay::Recording{});
        ConnectionSettings cfg = vtq::test::databaseSettings();
        cfg.port = relay.port();
        if (!driver.isEmpty()) cfg.driver = driver;
        OraSession s;
        s.setSettings(cfg);
        s.connection();
        relay.clearRoundTrips();
        auto alone = [&] {
            OraQuery q(&s, "cnt", count);
            q.setOutsideTransaction(true);
            q.open();
            return q.fields()[0].asInteger();
        };
        EXPECT_EQ(alone(), 1);
        s.endReadTransaction();
        s.commit();
        s.rollback();
        std::vector<std::string> sent;
        for (const auto& trip : relay.roundTrips())
            for (const std::string& sql : trip) sent.push_back(sql);
        if (driver.isEmpty()) {
            ASSERT_EQ(relay.roundTrips().size(), 1u);
            EXPECT_THAT(relay.roundTrips().front(), ::testing::ElementsAre(count.toStdString()));
        }
        for (const std::string& sql : sent)
            EXPECT_THAT(sql, ::testing::Not(::testing::ContainsRegex("^(BEGIN|COMMIT|ROLLBACK|START)|txid_current")));

        OraQuery ins(&s, "ins", "INSERT INTO T_TX (ID, TXT) VALUES (2, 'x')");
        ins.execSql();
        EXPECT_EQ(alone(), 2) << "inside the open transaction, it sees the transaction's work";
        EXPECT_TRUE(s.transactionOpen());
        s.rollback();
        EXPECT_EQ(rows(), 1) << "and the rollback undoes all of it";
    }
}

// A statement committed at once (the helper's way) that meets a lost connection inside a
// transaction is no exception: the work before it does not commit on a new connection either.
TEST_F(SessionTransactions, AStatementCommittedAtOnceDoesNotCommitALostTransaction) {
    Bench b{QString()};
    b.insert(1);
    ASSERT_EQ(vtq::test::terminateRoutineConnections(), 1);
    OraQuery q(&b.s, "ins", "INSERT INTO T_TX (ID, TXT) VALUES (2, 'x')");
    EXPECT_TRUE(failsAsLost([&] { q.execSqlAndCommit(); }));
    EXPECT_TRUE(failsAsLost([&] { q.execSqlAndCommit(); })) << "not on a new connection either";
    EXPECT_EQ(rows(), 0);
    b.s.rollback();
    ASSERT_NO_THROW(q.execSqlAndCommit());
    EXPECT_EQ(rows(), 1);
}

// Past the bound of kept statements inside a transaction, nothing is dropped there: a statement
// the server dropped behind the session's back cannot abort the transaction's work.
TEST_F(SessionTransactions, TheBoundOfKeptStatementsNeverAbortsATransaction) {
    Bench b{QString()};
    for (int round = 0; round < 2; ++round)   // each text run twice is kept
        for (int i = 0; i < 256; ++i) {
            OraQuery q(&b.s, "q", QStringLiteral("SELECT %1 AS N FROM DUAL").arg(i));
            q.open();
        }
    b.s.commit();
    OraQuery drop(&b.s, "drop", "DEALLOCATE ALL");   // behind the session's back
    drop.execSqlAndCommit();

    b.insert(1);
    for (int round = 0; round < 2; ++round)
        for (int i = 1000; i < 1010; ++i) {
            OraQuery q(&b.s, "q", QStringLiteral("SELECT %1 AS N FROM DUAL").arg(i));
            ASSERT_NO_THROW(q.open()) << OraSession::lastErrorText().toStdString();
            EXPECT_EQ(q.fields()[0].asInteger(), i);
        }
    b.insert(2);
    ASSERT_NO_THROW(b.s.commit());
    EXPECT_EQ(rows(), 2) << "every statement reported done is committed";
    EXPECT_TRUE(b.errors.isEmpty()) << b.errors.join('\n').toStdString();

    // Between transactions the kept statements go, those already gone included.
    for (int round = 0; round < 2; ++round) {
        OraQuery q(&b.s, "q", "SELECT 2000 AS N FROM DUAL");
        ASSERT_NO_THROW(q.open());
        b.s.commit();
    }
    OraQuery kept(&b.s, "kept", "SELECT COUNT(*) FROM pg_prepared_statements WHERE name LIKE 'vtq_p%'");
    kept.open();
    EXPECT_LE(kept.fields()[0].asInteger(), 2);
    b.s.commit();
}

// More values than a statement takes are refused before anything is sent, with a clear error;
// the transaction and the connection go on in step.
TEST_F(SessionTransactions, TooManyBoundValuesAreRefusedAndTheConnectionStaysInStep) {
    for (const QString& driver : {QString(), vtq::test::psqlAsAnotherDriver()}) {
        SCOPED_TRACE(driver.isEmpty() ? "stand-in path" : "Oracle drivers' path");
        vtq::test::exec("DELETE FROM T_TX");
        Bench b(driver);
        b.insert(1);
        for (const int n : {65536, 70000}) {
            QStringList marks;
            QVariantList values;
            for (int i = 0; i < n; ++i) {
                marks << QStringLiteral("?");
                values << i;
            }
            OraQuery q(&b.s, "in", QStringLiteral("SELECT COUNT(*) FROM T_TX WHERE ID IN (%1)").arg(marks.join(',')));
            q.setParams(values);
            try {
                q.open();
                ADD_FAILURE() << n << " values were taken";
            } catch (const OraError& e) {
                EXPECT_FALSE(e.connectionLost());
                EXPECT_TRUE(e.message().contains("at most 65535")) << e.message().toStdString();
            }
        }
        EXPECT_EQ(b.select(), 1) << "the next statement gets its own result";
        b.insert(2);
        ASSERT_NO_THROW(b.s.commit());
        EXPECT_EQ(rows(), 2);
    }
}

}   // namespace
