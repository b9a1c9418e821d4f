// The session on the QODBC path through a real ODBC driver stack (Qt's QODBC, unixODBC, the
// PostgreSQL ODBC driver) against the stand-in, the session's own code unchanged: a relay of the
// PostgreSQL protocol puts the PostgreSQL equivalent in place of the Oracle session set-up, which
// PostgreSQL refuses. Numbers exact past 2^53, texts, dates in daylight-saving gaps, transactions
// and a failed statement inside one.
//
// What this cannot prove: the texts and codes of Oracle's errors (the ODBC PostgreSQL driver gives
// its own, without ORA codes), how an Oracle server reports a lost connection through its ODBC
// driver, and Oracle's NUMBER as its driver describes it (here PostgreSQL's numeric).
#include <QStringList>

#include <gtest/gtest.h>
#include <limits>
#include <vector>

#include "platform/db/OraBinding.h"
#include "platform/db/OraQuery.h"
#include "platform/vcl/WallClock.h"
#include "support/DatabaseRelay.h"
#include "support/OdbcStack.h"
#include "support/ScopedTimeZone.h"
#include "support/TestDatabase.h"

using namespace vtq::db;
using vtq::vcl::wallClock;

namespace {

class Odbc : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        vtq::test::exec(
            "CREATE TABLE T_ODBC (ID numeric(10) CONSTRAINT \"PK_T_ODBC\" PRIMARY KEY, N numeric(20), "
            "F numeric(18,6), T varchar(4000), DT timestamp(0))");
    }
    void SetUp() override {
        QString falta;
        if (!vtq::test::odbcAvailable(falta)) {
            if (qEnvironmentVariableIsSet("CI")) FAIL() << "missing: " << falta.toStdString();
            GTEST_SKIP() << "missing: " << falta.toStdString();
        }
        vtq::test::exec("DELETE FROM T_ODBC");
        s.setSettings(vtq::test::odbcSettings(relay.port()));
    }
    void TearDown() override {
        try {
            s.rollback();
        } catch (const std::exception&) {
        }
    }
    QVariant ler(const char* pColuna, int pId) {
        OraQuery q(&s, "ler", QStringLiteral("SELECT %1 FROM T_ODBC WHERE ID = ?").arg(QLatin1String(pColuna)));
        q.setParams({pId});
        q.open();
        return q.recordCount() == 1 ? q.fields()[0].value() : QVariant();
    }
    void gravar(int pId, const char* pColuna, const QVariant& pValor) {
        OraQuery q(&s, "gravar",
                   QStringLiteral("INSERT INTO T_ODBC (ID, %1) VALUES (?, ?)").arg(QLatin1String(pColuna)));
        q.setParams({pId, pValor});
        q.execSql();
    }

    vtq::test::Relay relay{vtq::test::databaseSettings().port,
                           sessionSetup(QStringLiteral("QODBC")).value(0).toStdString(), "SET DateStyle = 'ISO, DMY'"};
    OraSession s{QStringLiteral("odbc")};
};

// A whole number that fits 64 bits arrives as one, exactly; a fraction as a double; each bound
// back finds its row, and each is written as plain digits.
TEST_F(Odbc, NumbersAreExact) {
    struct Case {
        const char* name;
        const char* column;
        const char* stored;   // as the server holds it
        QVariant expected;    // type and value as read
        const char* digits;
    };
    const qint64 maior = std::numeric_limits<qint64>::max(), menor = std::numeric_limits<qint64>::min();
    const Case cases[] = {
        {"zero", "N", "0", qint64(0), "0"},
        {"minus one", "N", "-1", qint64(-1), "-1"},
        {"past 2^31", "N", "3000000000", qint64(3000000000LL), "3000000000"},
        {"2^53 + 1", "N", "9007199254740993", qint64(9007199254740993LL), "9007199254740993"},
        {"eighteen nines", "N", "999999999999999999", qint64(999999999999999999LL), "999999999999999999"},
        {"largest 64-bit", "N", "9223372036854775807", maior, "9223372036854775807"},
        {"smallest 64-bit", "N", "-9223372036854775808", menor, "-9223372036854775808"},
        {"whole with decimals", "F", "5.000000", qint64(5), "5"},
        {"a tenth", "F", "0.1", 0.1, "0.1"},
        {"a price", "F", "19.99", 19.99, "19.99"},
        {"null", "N", nullptr, QVariant(), ""},
    };
    int id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++id;
        vtq::test::exec(
            QStringLiteral("INSERT INTO T_ODBC (ID, %1) VALUES (?, CAST(? AS numeric))").arg(c.column),
            {id, c.stored ? QVariant(QString::fromLatin1(c.stored)) : QVariant(QMetaType::fromType<QString>())});
        const QVariant v = ler(c.column, id);
        if (!c.expected.isValid()) {
            EXPECT_TRUE(v.isNull()) << v.toString().toStdString();
            continue;
        }
        EXPECT_EQ(v.typeId(), c.expected.typeId()) << v.typeName() << " " << v.toString().toStdString();
        EXPECT_EQ(v, c.expected) << v.toString().toStdString();
        OraQuery q(&s, "digitos", QStringLiteral("SELECT %1 FROM T_ODBC WHERE ID = ?").arg(c.column));
        q.setParams({id});
        q.open();
        EXPECT_EQ(q.fields()[0].asString(), c.digits) << "as a statement or a URL gets it";

        // Bound back: a whole number finds its row; stored again, any number is the same. (The ODBC
        // PostgreSQL driver sends a double as 17-digit text, which a numeric column does not equal;
        // Oracle compares a bound double as a double, which only an Oracle server can show.)
        if (v.typeId() == QMetaType::LongLong) {
            OraQuery achar(&s, "achar", QStringLiteral("SELECT COUNT(*) FROM T_ODBC WHERE %1 = ?").arg(c.column));
            achar.setParams({v});
            achar.open();
            EXPECT_EQ(achar.fields()[0].asLargeInt(), 1);
        }
        gravar(1000 + id, c.column, v);
        s.commit();
        EXPECT_EQ(
            vtq::test::scalar(QStringLiteral("SELECT CAST(%1 AS text) FROM T_ODBC WHERE ID = ?").arg(c.column),
                              {1000 + id})
                .toString(),
            vtq::test::scalar(QStringLiteral("SELECT CAST(%1 AS text) FROM T_ODBC WHERE ID = ?").arg(c.column), {id})
                .toString());
    }
}

// Empty text is NULL, as Oracle holds it; NULL, long and non-ASCII texts come back as they went.
TEST_F(Odbc, TextsTravelUnchanged) {
    const QString longo = QString::fromUtf8("Ação ").repeated(800);   // 4000 characters
    const QString variado = QString::fromUtf8("José D'Ávila \"Maré\" – 1,5 l · 😀");
    const QVariant nulo(QMetaType::fromType<QString>());
    gravar(1, "T", QString(""));
    gravar(2, "T", nulo);
    gravar(3, "T", longo);
    gravar(4, "T", variado);
    s.commit();
    EXPECT_TRUE(ler("T", 1).isNull());
    EXPECT_TRUE(ler("T", 2).isNull());
    EXPECT_EQ(ler("T", 3).toString(), longo);
    EXPECT_EQ(ler("T", 4).toString(), variado);
    EXPECT_EQ(vtq::test::scalar("SELECT T FROM T_ODBC WHERE ID = 4").toString(), variado) << "as the server holds it";
}

// A reading in a daylight-saving gap (the session binds the wall clock as text in the form the
// session set-up fixed) is stored as written, read back the same and found by the value read.
TEST_F(Odbc, DatesInTheGapsTravelUnchanged) {
    struct Case {
        const char* zone;
        QDateTime reading;
        const char* text;
    };
    const Case cases[] = {
        {"America/Sao_Paulo", wallClock(QDate(2018, 11, 4), QTime(0, 30, 5)), "2018-11-04 00:30:05"},
        {"Europe/Berlin", wallClock(QDate(2026, 3, 29), QTime(2, 30, 15)), "2026-03-29 02:30:15"},
    };
    int id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        const vtq::test::ScopedTimeZone zone(c.zone);
        gravar(++id, "DT", c.reading);
        s.commit();
        EXPECT_EQ(vtq::test::scalar("SELECT CAST(DT AS text) FROM T_ODBC WHERE ID = ?", {id}).toString(), c.text);
        const QVariant v = ler("DT", id);
        EXPECT_EQ(v.toDateTime(), c.reading);
        OraQuery achar(&s, "achar", "SELECT COUNT(*) FROM T_ODBC WHERE DT = ?");
        achar.setParams({v});
        achar.open();
        EXPECT_EQ(achar.fields()[0].asLargeInt(), 1);
        s.rollback();
    }
}

// The Oracle session set-up runs once on each new connection (here rewritten by the relay); a
// transaction commits or rolls back whole; a statement that fails inside one leaves the earlier
// work of the transaction pending, as Oracle does, and is no lost connection.
TEST_F(Odbc, SetUpTransactionsAndAFailedStatement) {
    gravar(1, "T", QStringLiteral("um"));
    EXPECT_EQ(relay.replaced(), 1) << "the session set-up ran on the new connection";
    s.rollback();
    EXPECT_EQ(vtq::test::scalar("SELECT COUNT(*) FROM T_ODBC").toInt(), 0);

    gravar(1, "T", QStringLiteral("um"));
    try {
        gravar(1, "T", QStringLiteral("de novo"));
        ADD_FAILURE() << "a duplicate key was accepted";
    } catch (const OraError& e) {
        EXPECT_FALSE(e.connectionLost()) << e.what();
        // The ODBC PostgreSQL driver's text, not Oracle's ORA-00001: only that it names the key.
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QLatin1String("PK_T_ODBC"))) << e.what();
    }
    gravar(2, "T", QStringLiteral("dois"));
    s.commit();
    EXPECT_EQ(vtq::test::scalar("SELECT string_agg(T, '|' ORDER BY ID) FROM T_ODBC").toString(), "um|dois");
    EXPECT_EQ(relay.replaced(), 1) << "one connection all along";
}

// A connection that dies under an open transaction: the commit fails, and nothing of the
// transaction is committed. (That the failure counts as a lost connection rests on Oracle's
// ORA-03113/03114, which the ODBC PostgreSQL driver does not give: only an Oracle server shows it.)
TEST_F(Odbc, ACommitOnADeadConnectionFails) {
    gravar(1, "T", QStringLiteral("um"));
    vtq::test::exec(
        "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = current_database() "
        "AND pid <> pg_backend_pid()");
    bool falhou = false;
    try {
        gravar(2, "T", QStringLiteral("dois"));
        s.commit();
    } catch (const OraError&) {
        falhou = true;
    }
    EXPECT_TRUE(falhou) << "work on a dead connection reported as committed";
    EXPECT_EQ(vtq::test::scalar("SELECT COUNT(*) FROM T_ODBC").toInt(), 0);
}

// A connection attempt the driver reports with a lost-connection code counts as lost by that
// code, as on the stand-in's driver; another code is an ordinary connect error. (The server's
// answer stands in for the Oracle driver's own report, which only an Oracle client gives.)
TEST_F(Odbc, AConnectionAttemptIsLostByItsCode) {
    struct Case {
        const char* sqlState;
        const char* message;
        int code;
        bool lost;
    };
    const Case cases[] = {
        {"08001", "ORA-12170: TNS:Connect timeout occurred", 12170, true},
        {"28000", "ORA-01017: invalid username/password; logon denied", 1017, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        relay.refuseStartUp(c.sqlState, c.message);
        std::vector<OraError> seen;
        s.setErrorHook([&](const OraError& e) { seen.push_back(e); });
        OraQuery q(&s, "q", "SELECT 1 FROM DUAL");
        try {
            q.open();
            ADD_FAILURE() << "connected";
        } catch (const OraError& e) {
            EXPECT_EQ(e.code(), c.code) << e.what();
            EXPECT_EQ(e.connectionLost(), c.lost) << e.what();
        }
        ASSERT_EQ(seen.size(), 1) << "the session's hook, which decides the ending, sees it once";
        EXPECT_EQ(seen[0].connectionLost(), c.lost);
        EXPECT_FALSE(s.connectedOnThisThread());
    }
}

}   // namespace
