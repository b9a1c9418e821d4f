// Cost of the query helper against plain Qt SQL on the same server, and of the dialect adapter.
// Prints figures; asserts nothing.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <cstdio>
#include <vector>

#include "core/uhelOraQuery.h"
#include "platform/db/OracleDialect.h"

using namespace vtq::db;

static ConnectionSettings settings(const QString& db) {
    ConnectionSettings s;
    s.host = "127.0.0.1";
    s.port = qEnvironmentVariableIntValue("VTQ_PG_PORT");
    s.user = qEnvironmentVariable("VTQ_PG_USER", "vtq");
    s.password = qEnvironmentVariable("VTQ_PG_PASSWORD", "vtq");
    s.database = db;
    return s;
}

static QSqlDatabase plain(const QString& name, const QString& db) {
    const auto s = settings(db);
    QSqlDatabase d = QSqlDatabase::addDatabase("QPSQL", name);
    d.setHostName(s.host);
    d.setPort(s.port);
    d.setUserName(s.user);
    d.setPassword(s.password);
    d.setDatabaseName(db);
    if (!d.open()) {
        fprintf(stderr, "cannot connect: %s\n", qPrintable(d.lastError().text()));
        exit(1);
    }
    return d;
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int cycles = argc > 1 ? atoi(argv[1]) : 10000;
    const QString dbName = "vtq_bench_" + QUuid::createUuid().toString(QUuid::Id128).left(8);
    {
        QSqlDatabase admin = plain("admin", "postgres");
        QSqlQuery(admin).exec("CREATE DATABASE " + dbName + " TEMPLATE vtq_template");
    }
    QSqlDatabase::removeDatabase("admin");
    double helperUs = 0, plainUs = 0;
    {
        QSqlDatabase d = plain("plain", dbName);
        QSqlQuery(d).exec("CREATE TABLE T_BENCH (ID numeric(10) PRIMARY KEY, TXT varchar(100), DT timestamp(0))");
        QSqlQuery(d).exec("INSERT INTO T_BENCH VALUES (1, 'x', LOCALTIMESTAMP)");

        // Plain Qt SQL: prepared once, bound values, each statement committed (as the helper does).
        QSqlQuery del(d), ins(d);
        del.prepare("DELETE FROM T_BENCH WHERE ID = ?");
        ins.prepare("INSERT INTO T_BENCH (ID, TXT, DT) VALUES (?, ?, LOCALTIMESTAMP(0))");
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < cycles; ++i) {
            d.transaction();
            del.bindValue(0, 1);
            del.exec();
            d.commit();
            d.transaction();
            ins.bindValue(0, 1);
            ins.bindValue(1, QString("ciclo %1 ção").arg(i));
            ins.exec();
            d.commit();
        }
        plainUs = double(t.nsecsElapsed()) / 1000.0 / cycles;
    }
    QSqlDatabase::removeDatabase("plain");
    {
        OraSession s;
        s.setSettings(settings(dbName));
        OraQuery q(&s, "qryExec");
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < cycles; ++i) {
            hel(q).Executar(preencherSQL("DELETE FROM T_BENCH WHERE ID = %s", {1}), false);
            hel(q).Executar(preencherSQL("INSERT INTO T_BENCH (ID, TXT, DT) VALUES (%s, %s, SYSDATE)",
                                         {1, QString("ciclo %1 ção").arg(i)}),
                            false);
        }
        helperUs = double(t.nsecsElapsed()) / 1000.0 / cycles;
    }
    // Adapter: one rewrite of a typical statement (the session caches rewrites; this is a miss).
    const QString stmt = "SELECT DECODE(A, 1, 'um', 2, 'dois', 'outro'), NVL(B, 0), SYSDATE FROM T "
                         "WHERE C = ? AND ROWNUM <= 10 AND D = 'texto com SYSDATE'";
    QElapsedTimer ta;
    ta.start();
    const int rewrites = 20000;
    int sink = 0;
    for (int i = 0; i < rewrites; ++i) sink += int(toPostgres(stmt + QString::number(i % 7)).size());
    const double adapterUs = double(ta.nsecsElapsed()) / 1000.0 / rewrites;
    // Adapter on nested statements: the cost should grow with the length, not its square.
    std::vector<std::pair<int, double>> nestedUs;
    for (int depth : {100, 200, 400, 800}) {
        const QString nested = "SELECT " + QString(depth, '(') + "DECODE(A, 1, SYSDATE)" + QString(depth, ')') +
                               " FROM T WHERE ROWNUM <= 3";
        QElapsedTimer tn;
        tn.start();
        for (int i = 0; i < 200; ++i) sink += int(toPostgres(nested).size());
        nestedUs.emplace_back(depth, double(tn.nsecsElapsed()) / 1000.0 / 200);
    }
    {
        QSqlDatabase admin = plain("admin2", "postgres");
        QSqlQuery(admin).exec("DROP DATABASE " + dbName + " WITH (FORCE)");
    }
    QSqlDatabase::removeDatabase("admin2");

    printf("cycles (one-row DELETE + INSERT, each committed): %d\n", cycles);
    printf("plain Qt SQL   : %8.1f us per cycle\n", plainUs);
    printf("query helper   : %8.1f us per cycle\n", helperUs);
    printf("ratio          : %8.2f x (goal: at most 1.30)\n", helperUs / plainUs);
    printf("dialect adapter: %8.2f us per statement rewrite, uncached (%d)\n", adapterUs, sink % 10);
    for (const auto& [depth, us] : nestedUs)
        printf("  nested %4d levels: %8.1f us per rewrite (%.3f us per level)\n", depth, us, us / depth);
    return 0;
}
