// Cost of the query helper against plain Qt SQL on the same server, and of the dialect adapter.
// Prints figures; asserts nothing.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "core/uhelOraQuery.h"
#include "platform/db/OracleDialect.h"

using namespace vtq::db;

// Port comes from VTQ_PG_PORT and is 0 when that variable is unset or not a number; user and
// password fall back to "vtq".
static ConnectionSettings settings(const QString& db) {
    ConnectionSettings s;
    s.host = "127.0.0.1";
    s.port = qEnvironmentVariableIntValue("VTQ_PG_PORT");
    s.user = qEnvironmentVariable("VTQ_PG_USER", "vtq");
    s.password = qEnvironmentVariable("VTQ_PG_PASSWORD", "vtq");
    s.database = db;
    return s;
}

// Registers a QPSQL connection under `name` and ends the process with status 1 when it cannot
// open, so callers never get a closed handle. Each name must be given to removeDatabase once every
// copy is gone, which is why main opens these inside their own blocks.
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

namespace {

// One side of the comparison: a name and a block of cycles.
struct Side {
    const char* name;
    std::function<void(int from, int count)> run;
    qint64 ns = 0;
    int cycles = 0;
    // Average microseconds per cycle: 5,000,000 ns over 500 cycles is 5,000,000 / 1000 / 500 = 10
    // us. It is 0 before any cycle has run, so there is no division by zero.
    double us() const { return cycles ? double(ns) / 1000.0 / cycles : 0; }
};

// Runs the sides in turns of `block` cycles, so that load on the machine falls on all of them.
void interleaved(std::vector<Side*> sides, int cycles, int block) {
    // The last block is cut short. With 1200 cycles and blocks of 500, each side runs 500, 500 and
    // then 200 cycles with the same `from` values, so all sides end with equal counts.
    for (int done = 0; done < cycles; done += block) {
        for (Side* side : sides) {
            QElapsedTimer t;
            t.start();
            // Only the side's own work is timed. The bookkeeping between sides falls outside the
            // timer.
            side->run(done, std::min(block, cycles - done));
            side->ns += t.nsecsElapsed();
            side->cycles += std::min(block, cycles - done);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    setvbuf(stdout, nullptr, _IOLBF, 0);
    QCoreApplication app(argc, argv);
    const int cycles = argc > 1 ? atoi(argv[1]) : 10000;
    // Id128 gives the UUID as hex without braces or hyphens. Its first 8 characters make the name
    // differ between runs that share the server.
    const QString dbName = "vtq_bench_" + QUuid::createUuid().toString(QUuid::Id128).left(8);
    {
        QSqlDatabase admin = plain("admin", "postgres");
        QSqlQuery(admin).exec("CREATE DATABASE " + dbName + " TEMPLATE vtq_template");
    }
    // Called after the block has closed, so no QSqlDatabase copy named "admin" is still alive.
    QSqlDatabase::removeDatabase("admin");
    printf("cycles: %d one-row DELETE + INSERT, sides interleaved in blocks of 500\n", cycles);
    {
        QSqlDatabase d = plain("plain", dbName);
        // The plain sides work on T_BENCH and the helper and session sides on T_BENCH2. Each cycle
        // deletes and re-inserts ID 1, so a table holds at most one row and the primary key is
        // never hit twice.
        QSqlQuery(d).exec("CREATE TABLE T_BENCH (ID numeric(10) PRIMARY KEY, TXT varchar(100), DT timestamp(0))");
        QSqlQuery(d).exec("CREATE TABLE T_BENCH2 (ID numeric(10) PRIMARY KEY, TXT varchar(100), DT timestamp(0))");
        QSqlQuery del(d), ins(d);
        del.prepare("DELETE FROM T_BENCH WHERE ID = ?");
        ins.prepare("INSERT INTO T_BENCH (ID, TXT, DT) VALUES (?, ?, LOCALTIMESTAMP(0))");
        // Only the text changes with `i`. The delete that comes first keeps ID 1 free for the
        // insert.
        auto plainCycle = [&](int i) {
            del.bindValue(0, 1);
            del.exec();
            ins.bindValue(0, 1);
            ins.bindValue(1, QString("ciclo %1 ção").arg(i));
            ins.exec();
        };
        // Plain Qt SQL, prepared once, values bound: each statement committed on its own
        // (autocommit), and the two statements of a cycle in one transaction.
        Side plainAuto{"plain Qt SQL, each statement autocommitted", [&](int from, int n) {
                           for (int i = from; i < from + n; ++i) plainCycle(i);
                       }};
        Side plainTx{"plain Qt SQL, one transaction a cycle", [&](int from, int n) {
                         for (int i = from; i < from + n; ++i) {
                             d.transaction();
                             plainCycle(i);
                             d.commit();
                         }
                     }};
        // The helper as the routine calls it: each statement committed (ExecutarSQL).
        OraSession s;
        s.setSettings(settings(dbName));
        OraQuery q(&s, "qryExec");
        Side helper{"query helper, each statement committed", [&](int from, int n) {
                        for (int i = from; i < from + n; ++i) {
                            // Each cycle builds both statements from their values again, while the
                            // plain sides bind values to statements prepared once.
                            hel(q).Executar(preencherSQL("DELETE FROM T_BENCH2 WHERE ID = %s", {1}), false);
                            hel(q).Executar(preencherSQL("INSERT INTO T_BENCH2 (ID, TXT, DT) VALUES (%s, %s, SYSDATE)",
                                                         {1, QString("ciclo %1 ção").arg(i)}),
                                            false);
                        }
                    }};
        // The session inside a transaction: bound statements, the cycle committed at its end.
        OraQuery sdel(&s, "sdel", "DELETE FROM T_BENCH2 WHERE ID = ?");
        // Written with SYSDATE, as the routine's statements are, while the plain side uses
        // LOCALTIMESTAMP(0).
        OraQuery sins(&s, "sins", "INSERT INTO T_BENCH2 (ID, TXT, DT) VALUES (?, ?, SYSDATE)");
        Side session{"session, one transaction a cycle", [&](int from, int n) {
                         for (int i = from; i < from + n; ++i) {
                             sdel.setParams({1});
                             sdel.execSql();
                             sins.setParams({1, QString("ciclo %1 ção").arg(i)});
                             sins.execSql();
                             s.commit();
                         }
                     }};
        // Sides that share a table follow one another: plainAuto, then helper, then plainTx, then
        // session. Each side's delete removes whatever row the previous side on that table left.
        interleaved({&plainAuto, &helper, &plainTx, &session}, cycles, 500);
        for (const Side* side : {&plainAuto, &helper, &plainTx, &session})
            printf("%-44s: %8.1f us per cycle\n", side->name, side->us());
        printf("helper / plain autocommit : %6.2f x (goal: at most 1.15)\n", helper.us() / plainAuto.us());
        printf("session / plain in a transaction: %6.2f x (goal: at most 1.05)\n", session.us() / plainTx.us());
    }
    QSqlDatabase::removeDatabase("plain");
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
    // Each depth doubles the previous one. If the rewrite is linear, the per-level figure printed
    // at 661 stays flat; if it is quadratic, that figure doubles at each step, since going from
    // 100 to 200 levels multiplies the cost by 4 rather than 2.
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
        // WITH (FORCE) drops the database even if a connection to it is still open. By this point
        // the session and the "plain" connection have gone out of scope.
        QSqlQuery(admin).exec("DROP DATABASE " + dbName + " WITH (FORCE)");
    }
    QSqlDatabase::removeDatabase("admin2");

    printf("dialect adapter: %8.2f us per statement rewrite, uncached (%d)\n", adapterUs, sink % 10);
    for (const auto& [depth, us] : nestedUs)
        printf("  nested %4d levels: %8.1f us per rewrite (%.3f us per level)\n", depth, us, us / depth);
    return 0;
}
