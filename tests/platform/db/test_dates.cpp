// Dates through the session as wall-clock readings, in local zones whose clocks skip or repeat
// an hour, on both of its paths: the stand-in's PostgreSQL and the one every other driver takes
// (exercised with the PostgreSQL driver under another name). And what the Oracle drivers are
// given for each value type, with the statement that fixes a new connection's formats.
#include <QTimeZone>

#include <gtest/gtest.h>
#include <limits>

#include "platform/db/OraBinding.h"
#include "platform/db/OraQuery.h"
#include "platform/vcl/WallClock.h"
#include "support/PsqlAsAnotherDriver.h"
#include "support/ScopedTimeZone.h"
#include "support/TestDatabase.h"

using namespace vtq::db;
using vtq::vcl::wallClock;

namespace {

// Readings the local clock skips or shows twice, each in its zone, and a moment that its local
// clock shows right after the jump.
struct ZoneCase {
    const char* zone;
    QDateTime reading;
    const char* text;        // the reading, as the server holds it
    QDateTime moment;        // a timestamptz ...
    const char* momentText;  // ... as the local clock shows it
};
const ZoneCase kZones[] = {
    {"America/Sao_Paulo", wallClock(QDate(2018, 11, 4), QTime(0, 30)), "2018-11-04 00:30:00",   // 00:00 became 01:00
     QDateTime(QDate(2018, 11, 4), QTime(3, 30), QTimeZone(0)), "2018-11-04 01:30:00"},
    {"Europe/Berlin", wallClock(QDate(2026, 3, 29), QTime(2, 30, 15)), "2026-03-29 02:30:15",   // 02:00 became 03:00
     QDateTime(QDate(2026, 3, 29), QTime(1, 30), QTimeZone(0)), "2026-03-29 03:30:00"},
    {"Europe/Berlin", wallClock(QDate(2026, 10, 25), QTime(2, 30)), "2026-10-25 02:30:00",      // 03:00 went back to 02:00
     QDateTime(QDate(2026, 10, 25), QTime(1, 30), QTimeZone(0)), "2026-10-25 02:30:00"},
};

class Dates : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        vtq::test::exec("CREATE TABLE T_DT (ID numeric(10), DT timestamp(0), DIA pg_catalog.date)");
    }
    void SetUp() override { vtq::test::exec("DELETE FROM T_DT"); }

    // Stores the case's reading twice, once as the reading and once as a caller builds it from its
    // parts (a local time, which Qt calls invalid in a gap), reads them back, and looks them up by
    // the value read, as a queue's removal does.
    static void roundTrip(OraSession& s, const ZoneCase& c) {
        const QDateTime asBuilt(c.reading.date(), c.reading.time());
        OraQuery ins(&s, "ins", "INSERT INTO T_DT (ID, DT, DIA) VALUES (?, ?, ?)");
        ins.setParams({1, c.reading, c.reading.date()});
        ins.execSql();
        ins.setParams({2, asBuilt, asBuilt});
        ins.execSql();
        s.commit();
        EXPECT_EQ(vtq::test::scalar("SELECT COUNT(*) FROM T_DT WHERE DT = CAST(? AS timestamp)", {QString(c.text)})
                      .toInt(),
                  2)
            << "the server holds the reading as written";

        OraQuery q(&s, "q", "SELECT DT, DIA FROM T_DT ORDER BY ID");
        q.open();
        ASSERT_EQ(q.recordCount(), 2);
        for (int i = 0; i < 2; ++i, q.next()) {
            EXPECT_EQ(q.fieldByName("DT").asDateTime(), c.reading);
            EXPECT_EQ(q.fieldByName("DT").asString(), c.reading.toString("dd/MM/yyyy HH:mm:ss"));
            EXPECT_EQ(q.fieldByName("DIA").asDateTime(), wallClock(c.reading.date())) << "a day whose midnight may be skipped";
        }
        q.first();
        OraQuery found(&s, "found", "SELECT COUNT(*) AS N FROM T_DT WHERE DT = ?");
        found.setParams({q.fieldByName("DT").value()});
        found.open();
        EXPECT_EQ(found.fieldByName("N").asInteger(), 2) << "found by the value read";
        s.rollback();
    }
};

TEST_F(Dates, ReadingsTravelUnchangedWhateverTheLocalZone) {
    for (const ZoneCase& c : kZones) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.text);
        const vtq::test::ScopedTimeZone zone(c.zone);
        SetUp();
        OraSession s;
        s.setSettings(vtq::test::databaseSettings());
        roundTrip(s, c);

        OraQuery m(&s, "m", "SELECT CAST(? AS timestamptz) AS M FROM DUAL");
        m.setParams({c.moment.toUTC().toString("yyyy-MM-dd HH:mm:ss+00")});
        m.open();
        EXPECT_EQ(vtq::vcl::wallClockText(m.fieldByName("M").asDateTime()), c.momentText)
            << "a moment as the local clock shows it";
        s.rollback();
    }
}

TEST_F(Dates, ReadingsTravelUnchangedOnTheOtherDriversPath) {
    const QString driver = vtq::test::psqlAsAnotherDriver();
    for (const ZoneCase& c : kZones) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.text);
        const vtq::test::ScopedTimeZone zone(c.zone);
        SetUp();
        ConnectionSettings cfg = vtq::test::databaseSettings();
        cfg.driver = driver;
        OraSession s;
        s.setSettings(cfg);
        ASSERT_FALSE(s.isPostgres());
        // What the Oracle session's set-up does there: the server reads dates in the bound form.
        OraQuery set(&s, "set", "SET DateStyle = 'ISO, DMY'");
        set.execSql();
        s.commit();
        roundTrip(s, c);
    }
}

TEST(OracleDrivers, WhatEachValueTypeIsBoundAs) {
    const vtq::test::ScopedTimeZone zone("America/Sao_Paulo");
    struct Case {
        const char* name;
        QVariant value;
        QVariant sent;   // its type and value
    };
    const QVariant nullText(QMetaType::fromType<QString>());
    const Case cases[] = {
        {"reading in a gap", wallClock(QDate(2018, 11, 4), QTime(0, 30, 5)), QString("04/11/2018 00:30:05")},
        {"local time in a gap", QDateTime(QDate(2018, 11, 4), QTime(0, 30, 5)), QString("04/11/2018 00:30:05")},
        {"moment", QDateTime(QDate(2018, 11, 4), QTime(3, 30), QTimeZone(0)), QString("04/11/2018 01:30:00")},
        {"milliseconds dropped", wallClock(QDate(2026, 1, 2), QTime(3, 4, 5, 999)), QString("02/01/2026 03:04:05")},
        {"day", QDate(2018, 11, 4), QString("04/11/2018 00:00:00")},
        {"null date", QVariant(QMetaType::fromType<QDateTime>()), nullText},
        {"invalid date", QDateTime(), nullText},
        {"invalid day", QDate(), nullText},
        {"integer past 2^31", QVariant(qint64(3000000000LL)), QVariant(qint64(3000000000LL))},
        {"largest integer", QVariant(std::numeric_limits<qint64>::max()), QVariant(std::numeric_limits<qint64>::max())},
        {"fraction", 1234.5678, 1234.5678},
        {"empty text", QString(""), nullText},
        {"text", QString("Água 1,5"), QString("Água 1,5")},
        {"null text", nullText, nullText},
        {"flag", true, 1},
        {"null number", QVariant(QMetaType::fromType<double>()), QVariant(QMetaType::fromType<double>())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QVariant sent = driverBindValue(c.value);
        EXPECT_EQ(sent.metaType(), c.sent.metaType());
        EXPECT_EQ(sent.isNull(), c.sent.isNull());
        if (!c.sent.isNull()) {
            EXPECT_EQ(sent, c.sent);
        }
    }
}

TEST(OracleDrivers, EachConnectionFixesTheFormatsOnce) {
    const QString expected = QStringLiteral("ALTER SESSION SET NLS_DATE_FORMAT = 'DD/MM/YYYY HH24:MI:SS' "
                                            "NLS_TIMESTAMP_FORMAT = 'DD/MM/YYYY HH24:MI:SS' NLS_NUMERIC_CHARACTERS = '.,'");
    EXPECT_EQ(sessionSetup("QOCI"), QStringList{expected});
    EXPECT_EQ(sessionSetup("QODBC"), QStringList{expected});
    EXPECT_TRUE(sessionSetup("QPSQL").isEmpty()) << "the stand-in's session has its own set-up";
}

TEST(OracleDrivers, WhatADriverReadsBecomes) {
    const vtq::test::ScopedTimeZone zone("Europe/Berlin");
    struct Case {
        const char* name;
        QVariant read;
        QVariant returned;
    };
    const QDateTime reading = wallClock(QDate(2026, 3, 29), QTime(2, 30));
    const QVariant nullDate(QMetaType::fromType<QDateTime>());
    const Case cases[] = {
        {"local time in a gap", QDateTime(QDate(2026, 3, 29), QTime(2, 30)), reading},
        {"reading", reading, reading},
        {"moment", QDateTime(QDate(2026, 3, 29), QTime(0, 30), QTimeZone(0)), wallClock(QDate(2026, 3, 29), QTime(1, 30))},
        {"day", QDate(2026, 3, 29), wallClock(QDate(2026, 3, 29))},
        {"null date", nullDate, nullDate},
        {"null day", QVariant(QMetaType::fromType<QDate>()), nullDate},
        {"number", QVariant(qint64(3000000000LL)), QVariant(qint64(3000000000LL))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QVariant got = fromDriverValue(c.read);
        EXPECT_EQ(got.metaType(), c.returned.metaType());
        EXPECT_EQ(got.isNull(), c.returned.isNull());
        if (!c.returned.isNull()) {
            EXPECT_EQ(got, c.returned);
        }
        if (got.typeId() == QMetaType::QDateTime && !got.isNull()) {
            EXPECT_EQ(got.toDateTime().timeSpec(), Qt::UTC) << "a reading";
        }
    }
    EXPECT_EQ(fromDriverType(QMetaType::fromType<QDate>()), QMetaType::fromType<QDateTime>());
}

// Numbers a driver reads at high precision arrive as text; in a numeric column they become exact
// numbers. QOCI describes such a NUMBER column as text, so its own type code tells it apart.
TEST(OracleDrivers, NumbersReadAsTextBecomeExact) {
    struct Case {
        const char* text;
        QVariant returned;
    };
    const Case cases[] = {
        {"3000000000", qint64(3000000000LL)},
        {"9007199254740993", qint64(9007199254740993LL)},
        {"-3.00", qint64(-3)},
        {"5.000000", qint64(5)},
        {".1", 0.1},
        {"-.5", -0.5},
        {"19.99", 19.99},
        {"99999999999999999999", 1e20},   // past 64 bits: a double
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QVariant got = fromDriverValue(QString::fromLatin1(c.text), true);
        EXPECT_EQ(got.metaType(), c.returned.metaType());
        EXPECT_EQ(got, c.returned);
    }
    EXPECT_EQ(fromDriverValue(QString("0012"), false), QString("0012")) << "a text column keeps its text";
    EXPECT_TRUE(fromDriverValue(QVariant(QMetaType::fromType<QString>()), true).isNull());

    QSqlField numero(QStringLiteral("N"), QMetaType::fromType<QString>());
    numero.setSqlType(2);   // OCI's NUMBER
    EXPECT_TRUE(numericColumn(numero, QStringLiteral("QOCI")));
    EXPECT_FALSE(numericColumn(numero, QStringLiteral("QODBC"))) << "QODBC describes a number by its type";
    QSqlField texto(QStringLiteral("T"), QMetaType::fromType<QString>());
    texto.setSqlType(1);   // OCI's VARCHAR2
    EXPECT_FALSE(numericColumn(texto, QStringLiteral("QOCI")));
    EXPECT_TRUE(numericColumn(QSqlField(QStringLiteral("D"), QMetaType::fromType<double>()), QStringLiteral("QODBC")));
}

}  // namespace
