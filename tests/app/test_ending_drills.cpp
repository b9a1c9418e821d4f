// Ending drills: the program in automatic mode, as a process, over a few thousand queued catalogue
// rows and a feed of new orders, ended mid-pass by a lost connection, a database server that goes
// away and comes back, SIGTERM, another copy's ending and SIGKILL. Afterwards every row is in its
// queue or in its log (once), none went out twice, and every order was imported at most once and
// acknowledged only when imported.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QUuid>

#include <arpa/inet.h>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <netinet/in.h>
#include <set>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "sync/engine/TMotorFila.h"
#include "sync/support/OrderScenario.h"
#include "sync/support/RegisteredQueue.h"

namespace {

using Clock = std::chrono::steady_clock;
using vtq::sim::Fault;
using vtq::sim::Json;
using namespace std::chrono_literals;

// What a row's log row says from its removal until its outcome replaces it.
const QString kInFlight = QString::fromUtf8(vtq::sync::kDesfechoEmVoo);
const QByteArray kLostConnection = QByteArrayLiteral("A comunicação com o servidor foi perdida");
const char* const kTemplateBase = "http://127.0.0.1:18080/v2";   // the endpoint table as a new database has it

constexpr int kOrders = 40;
constexpr qint64 kFirstOrder = 8000000001;   // past 32 bits

// A catalogue queue of the drills: its rows are 1..rows, each naming itself in the body it sends.
struct Queue {
    const char* name;   // as the registry names it (the prefix of its routine-log rows is the registry's)
    const char* table;
    const char* log;
    const char* endpoint;   // the simulator's key of its calls
    const char* field;      // the member of a call's body that holds the row's number
    int rows;
    const char* seed;   // inserts rows 1..? (the count bound)
    // The ERP rows the queue's write-back updates (rows 1..?), and the rows logged as accepted
    // whose hub id did not reach them; none for a queue without write-back.
    const char* erpSeed = nullptr;
    const char* idsNotWrittenBack = nullptr;
};

const Queue kQueues[] = {
    {"categories", "VTQTBL_FILACATEGORIA_ANYMARKET", "VTQTBL_LOGFILACATEGORIA_ANYMARKET", "PostCategories", "partnerId",
     700,
     R"(INSERT INTO VTQTBL_FILACATEGORIA_ANYMARKET
            (CODFILA, METODO, NIVEL, IDANYMARKET, CODEPTO, DEPARTAMENTO, JSONPOST)
        SELECT n, 'POST', 1, 0, n, 'Depto', '{"name":"Depto ' || n || '","partnerId":"' || n || '"}'
        FROM generate_series(1, CAST(? AS integer)) AS n)"},
    // Its answers are held back: a brand row is nearly always in flight.
    {"brands", "VTQTBL_FILAMARCA_ANYMARKET", "VTQTBL_LOGFILAMARCA_ANYMARKET", "PostBrands", "partnerId", 500,
     R"(INSERT INTO VTQTBL_FILAMARCA_ANYMARKET
            (CODFILA, METODO, CODMARCA, IDANYMARKET, MARCA, OPERACAO, TABELA, JSONPOST)
        SELECT n, 'POST', n, 0, 'Marca', 'ALTERACAO', 'PCMARCA',
               '{"name":"Marca ' || n || '","partnerId":"' || n || '"}'
        FROM generate_series(1, CAST(? AS integer)) AS n)",
     "INSERT INTO PCMARCA (CODMARCA, MARCA) SELECT n, 'Marca ' || n FROM generate_series(1, CAST(? AS integer)) AS n",
     R"(SELECT L.CODFILA FROM VTQTBL_LOGFILAMARCA_ANYMARKET L LEFT JOIN PCMARCA M ON M.CODMARCA = L.CODMARCA
        WHERE L.RETORNOAPI = 'Ok.' AND L.IDANYMARKET > 0 AND M.IDANYMARKET IS DISTINCT FROM L.IDANYMARKET)"},
    {"prices", "VTQTBL_FILAPRECO_ANYMARKET", "VTQTBL_LOGFILAPRECO_ANYMARKET", "PutSkus", "price", 1000,
     R"(INSERT INTO VTQTBL_FILAPRECO_ANYMARKET
            (CODFILA, METODO, IDANYMARKET, IDSKUANYMARKET, CODPROD, DESCRICAO, PVENDA, JSONPOST)
        SELECT n, 'PUT', 3000000001, 5000000001, 42, 'Caneca', n, '{"price":' || n || '}'
        FROM generate_series(1, CAST(? AS integer)) AS n)"},
    {"stocks", "VTQTBL_FILAESTOQUE_ANYMARKET", "VTQTBL_LOGFILAESTOQUE_ANYMARKET", "PutStocks", "quantity", 1000,
     R"(INSERT INTO VTQTBL_FILAESTOQUE_ANYMARKET
            (CODFILA, METODO, IDANYMARKET, IDSKUANYMARKET, CODPRODANYMARKET, CODPROD, DESCRICAO, QTDISPONIVEL,
             JSONPOSTAVOID)
        SELECT n, 'PUT', 1, 4711, 900, 42, 'Caneca', CAST(n AS text), '{"id":%s,"quantity":%s}'
        FROM generate_series(1, CAST(? AS integer)) AS n)"},
};

// The row a call was for: the number its body carries in the queue's field; 0 when none.
qint64 rowOf(const vtq::sim::JournalEntry& e, const char* field) {
    const Json body = Json::parse(e.body, nullptr, false);
    if (!body.is_object() || !body.contains(field)) return 0;
    const Json& v = body[field];
    if (v.is_string()) return QString::fromStdString(v.get<std::string>()).toLongLong();
    if (v.is_number()) return std::llround(v.get<double>());
    return 0;
}

template <class C>
std::string sample(const C& keys) {
    std::string s;
    int n = 0;
    for (const auto k : keys) {
        if (n++ == 10) return s + " ...";
        s += (s.empty() ? "" : " ") + std::to_string(k);
    }
    return s;
}

// A database of the drills, on a connection of its own; a connection the server dropped is opened
// again once.
class Database {
public:
    explicit Database(vtq::db::ConnectionSettings settings)
        : settings_(std::move(settings)),
          name_(QStringLiteral("drill_") + QUuid::createUuid().toString(QUuid::Id128).left(12)) {}
    ~Database() {
        QSqlDatabase::database(name_, false).close();
        QSqlDatabase::removeDatabase(name_);
    }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const vtq::db::ConnectionSettings& settings() const { return settings_; }
    QString label() const { return QStringLiteral("%1:%2").arg(settings_.port).arg(settings_.database); }

    // Runs one statement, committed at once; the rows it gives. Fails the test on an error.
    std::vector<QVariantList> query(const QString& sql, const QVariantList& params = {}) {
        QString error;
        for (int attempt = 0; attempt < 2; ++attempt) {
            QSqlDatabase db = connection(error);
            if (!db.isOpen()) continue;
            QSqlQuery q(db);
            bool ok = q.prepare(sql);
            for (int i = 0; ok && i < params.size(); ++i) q.bindValue(i, params[i]);
            if (ok && q.exec()) {
                std::vector<QVariantList> rows;
                while (q.next()) {
                    QVariantList r;
                    for (int c = 0; c < q.record().count(); ++c) r << q.value(c);
                    rows.push_back(std::move(r));
                }
                return rows;
            }
            error = q.lastError().text();
            db.close();
        }
        ADD_FAILURE() << label().toStdString() << ": " << sql.toStdString() << "\n" << error.toStdString();
        return {};
    }
    qint64 number(const QString& sql, const QVariantList& params = {}) {
        const auto rows = query(sql, params);
        return rows.empty() || rows[0].isEmpty() ? 0 : rows[0][0].toLongLong();
    }
    int count(const char* table) { return int(number(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table))); }
    // The program's sessions on this database.
    int routineSessions() {
        return int(
            number(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() "
                                  "AND application_name = 'VTQKR7052'")));
    }

private:
    QSqlDatabase connection(QString& error) {
        QSqlDatabase db = QSqlDatabase::contains(name_) ? QSqlDatabase::database(name_, false)
                                                        : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name_);
        if (db.isOpen()) return db;
        db.setHostName(settings_.host);
        db.setPort(settings_.port);
        db.setDatabaseName(settings_.database);
        db.setUserName(settings_.user);
        db.setPassword(settings_.password);
        db.setConnectOptions(QStringLiteral("connect_timeout=5"));
        if (!db.open()) error = db.lastError().text();
        return db;
    }

    vtq::db::ConnectionSettings settings_;
    QString name_;
};

// The project's cluster script with this environment; false (its output on stderr) when it fails.
bool clusterScript(const QProcessEnvironment& env, const QStringList& args) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("bash"),
            QStringList{qEnvironmentVariable("VTQ_SOURCE_DIR") + "/scripts/pgcluster.sh"} + args);
    const bool ended = p.waitForFinished(180000);
    const QString out = QString::fromUtf8(p.readAll());
    const bool ok = ended && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!ok) std::fprintf(stderr, "pgcluster.sh %s failed:\n%s\n", qPrintable(args.join(' ')), qPrintable(out));
    return ok;
}

QString newDatabaseName() {
    return QStringLiteral("vtq_drill_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
}

// A database of its own in a cluster (made from the template), dropped at the end.
class ClusterDatabase {
public:
    ClusterDatabase(QProcessEnvironment env, vtq::db::ConnectionSettings settings)
        : env_(std::move(env)), settings_(std::move(settings)) {
        settings_.database = newDatabaseName();
        made_ = clusterScript(env_, {QStringLiteral("createdb"), settings_.database});
    }
    ~ClusterDatabase() {
        if (made_)
            clusterScript(
                env_, {QStringLiteral("psql"), QStringLiteral("-d"), QStringLiteral("postgres"), QStringLiteral("-c"),
                       QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(settings_.database)});
    }
    bool made() const { return made_; }
    const vtq::db::ConnectionSettings& settings() const { return settings_; }

private:
    QProcessEnvironment env_;
    vtq::db::ConnectionSettings settings_;
    bool made_ = false;
};

int freeLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    int port = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n) == 0)
        port = ntohs(a.sin_port);
    if (fd >= 0) ::close(fd);
    return port;
}

// A cluster of the drill's own, so that the shared one stays up: its folder under /tmp (where the
// server's user reaches it when the script runs it as postgres) and a free loopback port; stopped
// and removed at the end.
class OwnCluster {
public:
    OwnCluster() : dir_(QStringLiteral("/tmp/vtq-drill-pg-XXXXXX")), env_(QProcessEnvironment::systemEnvironment()) {
        const vtq::db::ConnectionSettings shared = vtq::test::databaseSettings();
        settings_ = shared;
        settings_.port = freeLoopbackPort();
        settings_.database.clear();
        env_.insert(QStringLiteral("VTQ_PG_DIR"), dir_.path());
        env_.insert(QStringLiteral("VTQ_PG_PORT"), QString::number(settings_.port));
        env_.insert(QStringLiteral("VTQ_PG_USER"), shared.user);
        env_.insert(QStringLiteral("VTQ_PG_PASSWORD"), shared.password);
    }
    ~OwnCluster() { stop(); }
    bool start() {
        return dir_.isValid() && settings_.port > 0 && (started_ = clusterScript(env_, {QStringLiteral("start")}));
    }
    bool stop() {
        if (!started_) return true;
        started_ = !clusterScript(env_, {QStringLiteral("stop"), QStringLiteral("--force")});
        return !started_;
    }
    const QProcessEnvironment& environment() const { return env_; }
    const vtq::db::ConnectionSettings& settings() const { return settings_; }

private:
    QTemporaryDir dir_;
    QProcessEnvironment env_;
    vtq::db::ConnectionSettings settings_;
    bool started_ = false;
};

// One installation under a drill: its database, the simulator its endpoint table points at, and
// the program's folder (settings, runtime directory for the single-instance lock, logs, spool).
struct Site {
    Site(const vtq::db::ConnectionSettings& settings, vtq::sim::Simulator& simulator) : db(settings), sim(simulator) {}
    ~Site() {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(10000);
        }
    }
    QString file(const char* name) const { return dir.path() + QLatin1Char('/') + QLatin1String(name); }
    QByteArray stderrText() const {
        QFile f(file("stderr.txt"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QString localLog() const {
        QFile f(file("local.log"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    Database db;
    vtq::sim::Simulator& sim;
    QTemporaryDir dir;
    QProcess program;
};

struct QueueCounts {
    int seeded = 0, queued = 0, logged = 0, inFlight = 0, sent = 0, lost = 0;
};
struct OrderCounts {
    int seeded = 0, imported = 0, acknowledged = 0, pending = 0;
};

class EndingDrills : public vtq::test::OrderScenario {
protected:
    static void SetUpTestSuite() {
        OrderScenario::SetUpTestSuite();
        for (const Queue& q : kQueues) tablesToClear << q.table << q.log;
        tablesToClear << "PCMARCA";
    }
    void SetUp() override {
        OrderScenario::SetUp();
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("VTQ_APP_BIN"));
    }

    // The site's queues, the simulator's catalogue and feed, the endpoint table (for a database
    // other than this binary's, which the scenario points at its simulator) and the settings file.
    static void prepare(Site& s, bool ownDatabase) {
        if (ownDatabase) {
            const QString base = QString::fromStdString(s.sim.baseUrl());
            s.db.query(QStringLiteral("UPDATE VTQTBL_APIURL_ANYMARKET SET URL = REPLACE(URL, ?, ?)"),
                       {QString::fromLatin1(kTemplateBase), base});
            s.db.query(QStringLiteral("UPDATE VTQTBL_APICONFIG_ANYMARKET SET BASEURL = ?"), {base});
            s.db.query(QStringLiteral("INSERT INTO PCPRODUT (CODPROD, DESCRICAO) VALUES (1001, 'Cafeteira')"));
        }
        for (const Queue& q : kQueues) {
            s.db.query(QString::fromUtf8(q.seed), {q.rows});
            if (q.erpSeed) s.db.query(QString::fromUtf8(q.erpSeed), {q.rows});
        }

        Json orders = Json::array();
        for (int n = 0; n < kOrders; ++n) orders.push_back(order(kFirstOrder + n));
        Json catalogue = Json::parse(R"({"products": [
            {"id": 3000000001, "title": "Caneca", "skus": [{"id": 5000000001, "partnerId": "A", "price": 10}]},
            {"id": 1, "title": "Xícara", "skus": [{"id": 4711, "partnerId": "B", "amount": 2}]}]})");
        catalogue["orders"] = orders;
        s.sim.seed(catalogue);
        Fault slow = Fault::delay(100);
        slow.count = 100000;
        s.sim.armFault("PostBrands", slow);

        ASSERT_TRUE(s.dir.isValid());
        ASSERT_TRUE(QDir(s.dir.path()).mkdir(QStringLiteral("run")));
        ASSERT_TRUE(QFile::setPermissions(s.file("run"),
                                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        const vtq::db::ConnectionSettings& db = s.db.settings();
        QFile ini(s.file("VTQKR7052.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[database]\ndriver=QPSQL\nhost=%1\nport=%2\ndatabase=%3\nuser=%4\npassword=%5\n"
                                 "connect_timeout=5\n"
                                 "[http]\nrequests_per_second=200\n"
                                 "[pedidos]\nespera_integracao_ms=250\n")
                      .arg(db.host)
                      .arg(db.port)
                      .arg(db.database, db.user, db.password)
                      .toUtf8());
        ini.close();
        ASSERT_TRUE(ini.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    }

    // `VTQKR7052 -i` on the site's settings, messages to stderr, its output into files.
    static void start(Site& s) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_RUNTIME_DIR", s.file("run"));
        env.insert("VTQ_MESSAGES_TO_STDERR", "1");
        env.insert("VTQ_SETTINGS", s.file("VTQKR7052.ini"));
        env.insert("VTQ_SPOOL_DIR", s.dir.path());
        env.insert("VTQ_LOG_LOCAL", s.file("local.log"));
        env.remove("VTQ_DB_PASSWORD");
        env.remove("VTQ_TRACE_STARTUP");
        s.program.setProcessEnvironment(env);
        s.program.setStandardOutputFile(s.file("stdout.txt"));
        s.program.setStandardErrorFile(s.file("stderr.txt"));
        s.program.start(qEnvironmentVariable("VTQ_APP_BIN"), {QStringLiteral("-i")});
        ASSERT_TRUE(s.program.waitForStarted(10000));
    }

    // Under way on every queue and on the feed: rows have reached each log and rows still wait,
    // and some orders, not all, are imported.
    static bool midPass(Site& s, std::string& where) {
        bool under = true;
        where += s.db.label().toStdString() + ":";
        for (const Queue& q : kQueues) {
            const int logged = s.db.count(q.log), queued = s.db.count(q.table);
            under = under && logged >= 10 && queued > 0;
            where += " " + std::string(q.name) + " " + std::to_string(logged) + "/" + std::to_string(queued);
        }
        const int imported = s.db.count("PCPEDC");
        where += " orders " + std::to_string(imported) + "; ";
        return under && imported >= 2 && imported < kOrders;
    }
    static void waitMidPass(std::initializer_list<Site*> sites) {
        const auto limit = Clock::now() + 40s;
        for (;;) {
            bool all = true;
            std::string where;
            for (Site* s : sites) {
                s->program.waitForFinished(50);
                ASSERT_EQ(s->program.state(), QProcess::Running)
                    << "the program ended before the drill: " << s->stderrText().toStdString();
                all = midPass(*s, where) && all;
            }
            if (all) return;
            ASSERT_LT(Clock::now(), limit) << "the passes did not get under way (logged/queued): " << where;
        }
    }
    static bool waitEnd(Site& s, std::chrono::seconds limit) {
        return s.program.state() == QProcess::NotRunning ||
               s.program.waitForFinished(int(std::chrono::milliseconds(limit).count()));
    }
    // Once the program ended, its sessions go too (a killed one's are rolled back by then).
    static void waitSessionsGone(Site& s) {
        const auto limit = Clock::now() + 20s;
        while (s.db.routineSessions() > 0 && Clock::now() < limit) std::this_thread::sleep_for(100ms);
        EXPECT_EQ(s.db.routineSessions(), 0) << "the program's sessions outlived it";
    }

    // The rows of one queue after the drill: each in its queue or its log, once; none sent twice;
    // every row sent is in its log; every log row has its outcome, the mark in flight only where
    // the drill may leave it.
    static QueueCounts checkQueue(Site& s, const Queue& q, bool inFlightAllowed,
                                  const std::vector<vtq::sim::JournalEntry>& journal, const QString& local) {
        SCOPED_TRACE(q.name);
        QueueCounts c;
        c.seeded = q.rows;
        std::set<qint64> queued, marked, outside;
        std::map<qint64, int> logged, sent;
        int withoutOutcome = 0, unnamed = 0;
        for (const auto& r : s.db.query(QStringLiteral("SELECT CODFILA FROM ") + QLatin1String(q.table)))
            queued.insert(r[0].toLongLong());
        for (const auto& r : s.db.query(QStringLiteral("SELECT CODFILA, RETORNOAPI FROM ") + QLatin1String(q.log))) {
            const qint64 k = r[0].toLongLong();
            ++logged[k];
            if (r[1].toString() == kInFlight) marked.insert(k);
            if (r[1].toString().isEmpty()) ++withoutOutcome;
        }
        for (const auto& e : journal) {
            if (e.key != q.endpoint) continue;
            const qint64 k = rowOf(e, q.field);
            if (k > 0)
                ++sent[k];
            else
                ++unnamed;
        }
        std::vector<qint64> missing, inBoth, loggedTwice, sentTwice, sentNotLogged, missingInLocalLog;
        for (qint64 k = 1; k <= q.rows; ++k) {
            const bool inQueue = queued.count(k) > 0;
            const int nLog = logged.count(k) ? logged[k] : 0, nSent = sent.count(k) ? sent[k] : 0;
            if (!inQueue && nLog == 0) {
                missing.push_back(k);
                const QRegularExpression row(
                    QStringLiteral("\t%1[^\t]*\t.*\"CODFILA\":\\s*%2[,}]").arg(vtq::test::queueProcess(q.name)).arg(k));
                if (local.contains(row)) missingInLocalLog.push_back(k);
            }
            if (inQueue && nLog > 0) inBoth.push_back(k);
            if (nLog > 1) loggedTwice.push_back(k);
            if (nSent > 1) sentTwice.push_back(k);
            if (nSent > 0 && nLog == 0) sentNotLogged.push_back(k);
        }
        for (const qint64 k : queued)
            if (k < 1 || k > q.rows) outside.insert(k);
        for (const auto& [k, n] : logged)
            if (k < 1 || k > q.rows) outside.insert(k);

        c.queued = int(queued.size());
        c.logged = int(logged.size());
        c.inFlight = int(marked.size());
        c.sent = int(sent.size());
        c.lost = int(missing.size());
        EXPECT_TRUE(missing.empty()) << missing.size()
                                     << " row(s) neither in the queue nor in its log: " << sample(missing)
                                     << "; of them in the local log file only: " << sample(missingInLocalLog);
        EXPECT_TRUE(inBoth.empty()) << "rows both queued and logged: " << sample(inBoth);
        EXPECT_TRUE(loggedTwice.empty()) << "rows logged twice: " << sample(loggedTwice);
        EXPECT_TRUE(sentTwice.empty()) << "rows sent twice: " << sample(sentTwice);
        EXPECT_TRUE(sentNotLogged.empty()) << "rows sent that are not in their log: " << sample(sentNotLogged);
        EXPECT_TRUE(outside.empty()) << "rows that were never seeded: " << sample(outside);
        if (q.idsNotWrittenBack) {
            std::vector<qint64> notWritten;
            for (const auto& r : s.db.query(QString::fromUtf8(q.idsNotWrittenBack)))
                notWritten.push_back(r[0].toLongLong());
            EXPECT_TRUE(notWritten.empty())
                << "rows logged as accepted whose hub id is not in the ERP: " << sample(notWritten);
        }
        EXPECT_EQ(unnamed, 0) << "calls whose body names no row";
        EXPECT_EQ(withoutOutcome, 0) << "log rows without an outcome";
        if (!inFlightAllowed && !marked.empty()) {
            std::string routineLog;
            for (const auto& r :
                 s.db.query(QStringLiteral("SELECT PROCESSO || ': ' || MENSAGEM FROM VTQTBL_LOGROTINA_ANYMARKET "
                                           "WHERE PROCESSO LIKE ? ORDER BY 1"),
                            {vtq::test::queueProcess(q.name) + QLatin1Char('%')}))
                routineLog += "\n  " + r[0].toString().left(400).toStdString();
            ADD_FAILURE() << "rows left in flight: " << sample(marked) << "; the queue's routine log:" << routineLog;
        }
        return c;
    }

    // The orders of the feed after the drill: each imported at most once (one run of the ERP's
    // import, one ERP order), acknowledged only once imported, and pending when not imported.
    static OrderCounts checkOrders(Site& s, const std::vector<vtq::sim::JournalEntry>& journal) {
        OrderCounts c;
        c.seeded = kOrders;
        const auto perOrder = [&](const char* sql) {
            std::map<qint64, int> n;
            for (const auto& r : s.db.query(QString::fromLatin1(sql))) n[r[0].toLongLong()] = r[1].toInt();
            return n;
        };
        const std::map<qint64, int> erp = perOrder("SELECT NUMPEDRCA, COUNT(*) FROM PCPEDC GROUP BY NUMPEDRCA");
        const std::map<qint64, int> runs =
            perOrder("SELECT NUMPEDRCA, COUNT(*) FROM dudezudivar.chamadas GROUP BY NUMPEDRCA");
        std::map<qint64, QVariant> records;
        for (const auto& r :
             s.db.query(QStringLiteral("SELECT NUMPEDRCA, PROCESSADO FROM VTQTBL_FEEDORDERS_ANYMARKET")))
            records[r[0].toLongLong()] = r[1];
        std::set<qint64> acknowledged, inFeed;
        for (const auto& e : journal)
            if (e.key == "PutFeedOrders" && e.status >= 200 && e.status < 300)
                acknowledged.insert(std::stoll(e.path.substr(e.path.rfind('/') + 1)));
        const Json state = s.sim.state();
        for (const auto& f : state["feed"]) inFeed.insert(f["id"].get<qint64>());

        for (qint64 id = kFirstOrder; id < kFirstOrder + kOrders; ++id) {
            SCOPED_TRACE(id);
            const int nErp = erp.count(id) ? erp.at(id) : 0, nRuns = runs.count(id) ? runs.at(id) : 0;
            const bool acked = acknowledged.count(id) > 0;
            EXPECT_LE(nErp, 1) << "imported once at most";
            EXPECT_EQ(nRuns, nErp) << "the ERP's import ran once for each order it made";
            EXPECT_EQ(acked, inFeed.count(id) == 0) << "acknowledged on the feed exactly when the hub took it off";
            if (acked) {
                EXPECT_EQ(nErp, 1) << "acknowledged only once imported";
            }
            const auto rec = records.find(id);
            if (nErp == 0) {
                EXPECT_TRUE(rec == records.end() || rec->second.toString() == QLatin1String("N"))
                    << "an order not imported stays pending";
                ++c.pending;
            } else {
                EXPECT_TRUE(rec != records.end() && rec->second.toString() != QLatin1String("N"))
                    << "an imported order is no longer pending";
                ++c.imported;
            }
            if (acked) ++c.acknowledged;
        }
        return c;
    }

    // Every check of a site after its program ended, with the counts printed; the rows left in
    // flight over every queue.
    int check(Site& s, const char* drill, bool inFlightAllowed) {
        waitSessionsGone(s);
        const std::vector<vtq::sim::JournalEntry> journal = s.sim.journal();
        const QString local = s.localLog();
        const std::string where = s.db.label().toStdString();
        std::string key = drill + ("_" + s.db.settings().database.toStdString());   // a property name
        for (char& ch : key)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        QueueCounts total;
        for (const Queue& q : kQueues) {
            const QueueCounts c = checkQueue(s, q, inFlightAllowed, journal, local);
            std::printf("[%s] %s %-10s seeded %5d queued %5d logged %5d in flight %3d sent %5d lost %d\n", drill,
                        where.c_str(), q.name, c.seeded, c.queued, c.logged, c.inFlight, c.sent, c.lost);
            RecordProperty(key + "_" + q.name, "seeded " + std::to_string(c.seeded) + " queued " +
                                                   std::to_string(c.queued) + " logged " + std::to_string(c.logged) +
                                                   " in flight " + std::to_string(c.inFlight) + " sent " +
                                                   std::to_string(c.sent) + " lost " + std::to_string(c.lost));
            total.queued += c.queued;
            total.logged += c.logged;
            total.inFlight += c.inFlight;
        }
        EXPECT_GT(total.queued, 0) << "the drill struck mid-pass: rows were still waiting";
        EXPECT_GT(total.logged, 0);
        const OrderCounts o = checkOrders(s, journal);
        std::printf("[%s] %s %-10s seeded %5d imported %3d acknowledged %3d pending %3d\n", drill, where.c_str(),
                    "orders", o.seeded, o.imported, o.acknowledged, o.pending);
        std::string routineLog;
        for (const auto& r : s.db.query(QStringLiteral("SELECT PROCESSO, COUNT(*) FROM VTQTBL_LOGROTINA_ANYMARKET "
                                                       "GROUP BY PROCESSO ORDER BY PROCESSO")))
            routineLog += " " + r[0].toString().toStdString() + " " + r[1].toString().toStdString() + ";";
        std::printf("[%s] %s routine log:%s local log file: %lld line(s)\n", drill, where.c_str(), routineLog.c_str(),
                    qlonglong(local.count('\n')));
        std::fflush(stdout);
        RecordProperty(key + "_orders", "seeded " + std::to_string(o.seeded) + " imported " +
                                            std::to_string(o.imported) + " acknowledged " +
                                            std::to_string(o.acknowledged) + " pending " + std::to_string(o.pending));
        return total.inFlight;
    }

    static void expectClosedByItself(Site& s, bool lostConnection) {
        const QByteArray err = s.stderrText();
        EXPECT_EQ(s.program.exitStatus(), QProcess::NormalExit) << err.toStdString();
        EXPECT_EQ(s.program.exitCode(), 0) << err.toStdString();
        EXPECT_EQ(err.contains(kLostConnection), lostConnection) << err.toStdString();
    }
};

// All of the program's sessions terminated by the administrator: the message, then the rows in
// progress reach their log with their outcome (on new sessions) and the program ends itself.
TEST_F(EndingDrills, LostConnection) {
    Site s(vtq::test::databaseSettings(), sim());
    ASSERT_NO_FATAL_FAILURE(prepare(s, false));
    ASSERT_NO_FATAL_FAILURE(start(s));
    ASSERT_NO_FATAL_FAILURE(waitMidPass({&s}));
    EXPECT_GT(vtq::test::terminateRoutineConnections(), 0);
    ASSERT_TRUE(waitEnd(s, 60s)) << "the program did not end after losing its connection";
    expectClosedByItself(s, true);
    check(s, "lost connection", false);
}

// The database server stopped mid-pass and started again 8 s later, on a cluster of the drill's
// own: the program loses its connection and ends itself; a row whose outcome could not be
// written meanwhile stays in its log marked in flight.
TEST_F(EndingDrills, ServerStoppedAndRestarted) {
    OwnCluster cluster;
    ASSERT_TRUE(cluster.start());
    ClusterDatabase database(cluster.environment(), cluster.settings());
    ASSERT_TRUE(database.made());
    Site s(database.settings(), sim());
    ASSERT_NO_FATAL_FAILURE(prepare(s, true));
    ASSERT_NO_FATAL_FAILURE(start(s));
    ASSERT_NO_FATAL_FAILURE(waitMidPass({&s}));

    ASSERT_TRUE(cluster.stop());
    const auto away = Clock::now() + 8s;
    while (Clock::now() < away) s.program.waitForFinished(100);
    ASSERT_TRUE(cluster.start());
    ASSERT_TRUE(waitEnd(s, 60s)) << "the program did not end after losing its server";
    expectClosedByItself(s, true);
    check(s, "server restart", true);
}

// SIGTERM takes the closing path: every worker stops after the row it is on, and the process ends
// with code 0.
TEST_F(EndingDrills, TerminationSignal) {
    Site s(vtq::test::databaseSettings(), sim());
    ASSERT_NO_FATAL_FAILURE(prepare(s, false));
    ASSERT_NO_FATAL_FAILURE(start(s));
    ASSERT_NO_FATAL_FAILURE(waitMidPass({&s}));
    s.program.terminate();
    ASSERT_TRUE(waitEnd(s, 60s)) << "the program did not end on SIGTERM";
    expectClosedByItself(s, false);
    check(s, "SIGTERM", false);
}

// A second copy on a database of its own (its own runtime directory, so the single-instance lock
// lets it run) while the first loses its connection: the first's ending asks the second to close,
// which it does after its rows in progress, within the grace period before it would be forced.
TEST_F(EndingDrills, AnotherCopyIsAskedToClose) {
    ClusterDatabase database(QProcessEnvironment::systemEnvironment(), vtq::test::databaseSettings());
    ASSERT_TRUE(database.made());
    vtq::sim::Simulator otherSim(vtq::test::RoutineOptions::demoToken());
    Site first(vtq::test::databaseSettings(), sim());
    Site second(database.settings(), otherSim);
    ASSERT_NO_FATAL_FAILURE(prepare(first, false));
    ASSERT_NO_FATAL_FAILURE(prepare(second, true));
    ASSERT_NO_FATAL_FAILURE(start(first));
    ASSERT_NO_FATAL_FAILURE(start(second));
    ASSERT_NO_FATAL_FAILURE(waitMidPass({&first, &second}));

    EXPECT_GT(vtq::test::terminateRoutineConnections(), 0);
    ASSERT_TRUE(waitEnd(first, 60s)) << "the first copy did not end after losing its connection";
    ASSERT_TRUE(waitEnd(second, 30s)) << "the second copy outlived the first one's ending";
    expectClosedByItself(first, true);
    expectClosedByItself(second, false);   // asked, not forced
    check(first, "other copy: first", false);
    check(second, "other copy: second", false);
}

// SIGKILL mid-pass: every row is still in its queue or in its log, a row in flight with the mark
// that says its outcome is unknown; an order whose import was under way rolled back and is pending.
TEST_F(EndingDrills, Crash) {
    Site s(vtq::test::databaseSettings(), sim());
    ASSERT_NO_FATAL_FAILURE(prepare(s, false));
    ASSERT_NO_FATAL_FAILURE(start(s));
    ASSERT_NO_FATAL_FAILURE(waitMidPass({&s}));
    s.program.kill();
    ASSERT_TRUE(waitEnd(s, 30s));
    EXPECT_EQ(s.program.exitStatus(), QProcess::CrashExit);
    EXPECT_GT(check(s, "SIGKILL", true), 0) << "the crash caught rows in flight (brand answers are held back)";
}

}   // namespace
