/*
 * Creates this binary's own PostgreSQL database from vtq_template in a gtest global environment's
 * SetUp and drops it in TearDown. databaseSettings and databaseName hand that database out to the
 * code under test. exec and scalar run fixture SQL on a per-thread connection under one mutex,
 * with date parameters turned into wall-clock text first. CREATE and DROP go through a separate
 * admin connection to the "postgres" database, because a database cannot be dropped while
 * connected to it. registerDatabaseEnvironment must run before RUN_ALL_TESTS, and it registers
 * only when VTQ_PG_PORT is set.
 */
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUuid>
#include <gtest/gtest.h>
#include <mutex>

#include "platform/db/OraBinding.h"
#include "platform/vcl/WallClock.h"

namespace vtq::test {

namespace {

// Empty until the environment's SetUp. While it is empty, TearDown does nothing and
// databaseSettings gives an empty database name.
QString g_dbName;
std::mutex g_mutex;

// The port comes from VTQ_PG_PORT (0 when unset). User and password default to "vtq". The
// "postgres" database here is replaced by the callers that need another one.
vtq::db::ConnectionSettings base() {
    vtq::db::ConnectionSettings s;
    s.driver = QStringLiteral("QPSQL");
    s.host = QStringLiteral("127.0.0.1");
    s.port = qEnvironmentVariableIntValue("VTQ_PG_PORT");
    s.user = qEnvironmentVariable("VTQ_PG_USER", QStringLiteral("vtq"));
    s.password = qEnvironmentVariable("VTQ_PG_PASSWORD", QStringLiteral("vtq"));
    s.database = QStringLiteral("postgres");
    return s;
}

// An existing connection of that name is reused as it is. Only one that is not open gets its
// parameters and is opened, which throws on failure. search_path is set on each fresh open, and
// its result is not checked.
QSqlDatabase open(const QString& connName, const QString& dbName) {
    const auto s = base();
    QSqlDatabase db = QSqlDatabase::contains(connName) ? QSqlDatabase::database(connName, false)
                                                       : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connName);
    if (!db.isOpen()) {
        db.setHostName(s.host);
        db.setPort(s.port);
        db.setUserName(s.user);
        db.setPassword(s.password);
        db.setDatabaseName(dbName);
        if (!db.open()) throw std::runtime_error(("test database: " + db.lastError().text()).toStdString());
        QSqlQuery(db).exec(QStringLiteral("SET search_path = public, oracompat, oracle, pg_catalog"));
    }
    return db;
}

void adminExec(const QString& sql) {
    const QString conn = QStringLiteral("vtq_test_admin");
    {
        QSqlDatabase db = open(conn, QStringLiteral("postgres"));
        QSqlQuery q(db);
        if (!q.exec(sql)) throw std::runtime_error(("test database: " + q.lastError().text()).toStdString());
        db.close();
    }
    QSqlDatabase::removeDatabase(conn);
}

// A fixture value as the driver should get it: a date as the text of its reading, which the
// server takes as written (the driver would send a moment, shifted by the local zone).
QVariant fixtureValue(const QVariant& v) {
    // Only non-null QDateTime values are converted. An empty wall-clock text is bound as a null
    // string.
    if (v.typeId() != QMetaType::QDateTime || v.isNull()) return v;
    const QString t = vtq::vcl::wallClockText(v.toDateTime(), QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    return t.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(t);
}

// Connection for fixtures: one per thread.
QSqlDatabase fixtureDb() {
    // Qt connections may only be used from the thread that created them, so the name carries the
    // thread id.
    const QString name = QStringLiteral("vtq_test_fixture_%1").arg(quintptr(QThread::currentThreadId()));
    return open(name, g_dbName);
}

class DatabaseEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // Twelve hex characters of a fresh UUID keep concurrently running binaries on different
        // databases.
        g_dbName = QStringLiteral("vtq_t_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
        adminExec(QStringLiteral("CREATE DATABASE %1 TEMPLATE vtq_template").arg(g_dbName));
    }
    void TearDown() override {
        if (g_dbName.isEmpty()) return;
        // Fixture connections are closed and removed before the drop. A failing drop is only
        // printed, so teardown still completes.
        for (const QString& c : QSqlDatabase::connectionNames()) {
            if (c.startsWith(QLatin1String("vtq_test_fixture_"))) {
                QSqlDatabase::database(c, false).close();
                QSqlDatabase::removeDatabase(c);
            }
        }
        try {
            adminExec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(g_dbName));
        } catch (const std::exception& e) {
            fprintf(stderr, "%s\n", e.what());
        }
    }
};

}  // namespace

void registerDatabaseEnvironment() {
    if (qEnvironmentVariableIsSet("VTQ_PG_PORT")) ::testing::AddGlobalTestEnvironment(new DatabaseEnvironment);
}

vtq::db::ConnectionSettings databaseSettings() {
    auto s = base();
    s.database = g_dbName;
    return s;
}

QString databaseName() { return g_dbName; }

void exec(const QString& sql, const QVariantList& params) {
    std::lock_guard l(g_mutex);
    QSqlQuery q(fixtureDb());
    bool ok;
    if (params.isEmpty()) ok = q.exec(sql);
    else {
        ok = q.prepare(sql);
        for (int i = 0; ok && i < params.size(); ++i) q.bindValue(i, fixtureValue(params[i]));
        ok = ok && q.exec();
    }
    if (!ok) ADD_FAILURE() << "fixture SQL failed: " << sql.toStdString() << "\n" << q.lastError().text().toStdString();
}

QVariant scalar(const QString& sql, const QVariantList& params) {
    std::lock_guard l(g_mutex);
    QSqlQuery q(fixtureDb());
    // Numeric columns come back as doubles rather than as text.
    q.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    bool ok = q.prepare(sql);
    for (int i = 0; ok && i < params.size(); ++i) q.bindValue(i, fixtureValue(params[i]));
    ok = ok && q.exec();
    if (!ok) {
        ADD_FAILURE() << "fixture SQL failed: " << sql.toStdString() << "\n" << q.lastError().text().toStdString();
        return {};
    }
    // No row gives an invalid QVariant.
    return q.next() ? vtq::db::fromDriverValue(q.value(0)) : QVariant();
}

int terminateRoutineConnections() {
    // Counts one row per terminated backend of the current database whose application_name is the
    // routine's.
    return scalar(QStringLiteral("SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity "
                                 "WHERE datname = current_database() AND application_name = 'VTQKR7052'"))
        .toInt();
}

}  // namespace vtq::test
