#include <QDateTime>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/db/OraQuery.h"
#include "platform/db/OraStoredProc.h"
#include "support/TestDatabase.h"

using namespace vtq::db;

namespace {

struct Hooked {
    OraSession s;
    std::mutex m;
    QStringList errors;
    Hooked() {
        s.setSettings(vtq::test::databaseSettings());
        s.setErrorHook([this](const QString& t) {
            std::lock_guard l(m);
            errors << t;
        });
    }
};

class SessionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        vtq::test::exec("CREATE TABLE T_SESS (ID numeric(10) CONSTRAINT \"PK_T_SESS\" PRIMARY KEY, TXT varchar(200), "
                        "VAL numeric(12,2), DT timestamp(0))");
    }
    void SetUp() override { vtq::test::exec("DELETE FROM T_SESS"); }
};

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

TEST_F(SessionTest, TextsNumbersAndDatesRoundTrip) {
    Hooked h;
    const QString texts[] = {"O'Brien \"aspas\" %s %d \\ ção ÁÉÍÓÚ ü €", "'", "%s", "linha1\nlinha2"};
    const QDateTime when(QDate(2026, 3, 8), QTime(2, 30, 15));  // wall clock, whatever the zone
    int id = 10;
    for (const QString& t : texts) {
        OraQuery ins(&h.s, "ins", "INSERT INTO T_SESS (ID, TXT, VAL, DT) VALUES (?, ?, ?, ?)");
        ins.setParams({id++, t, 1234567.25, when});
        ins.execSql();
    }
    OraQuery ins(&h.s, "ins", "INSERT INTO T_SESS (ID, TXT) VALUES (?, ?)");
    ins.setParams({99, QString("")});
    ins.execSql();
    h.s.commit();

    OraQuery q(&h.s, "q", "SELECT * FROM T_SESS ORDER BY ID");
    q.open();
    ASSERT_EQ(q.recordCount(), 5);
    EXPECT_EQ(q.columnNames(), QStringList({"ID", "TXT", "VAL", "DT"}));
    for (const QString& t : texts) {
        EXPECT_EQ(q.fieldByName("txt").asString(), t);
        EXPECT_EQ(q.fieldByName("VAL").value().typeId(), QMetaType::Double);
        EXPECT_EQ(q.fieldByName("VAL").asString(), "1234567.25");
        EXPECT_EQ(q.fieldByName("DT").asDateTime().toString("yyyy-MM-dd HH:mm:ss"), "2026-03-08 02:30:15");
        q.next();
    }
    EXPECT_TRUE(q.fieldByName("TXT").isNull()) << "empty text must be stored as NULL";
    EXPECT_EQ(vtq::test::scalar("SELECT COUNT(*) FROM T_SESS WHERE TXT IS NULL").toInt(), 1);
}

TEST_F(SessionTest, LostConnectionReportsOracleCodeAndReconnects) {
    Hooked h;
    OraQuery q(&h.s, "q", "SELECT 1 FROM DUAL");
    q.open();
    ASSERT_EQ(vtq::test::terminateRoutineConnections(), 1);
    try {
        q.open();
        FAIL() << "statement on a killed session succeeded";
    } catch (const OraError& e) {
        EXPECT_TRUE(e.connectionLost());
        EXPECT_TRUE(isLostConnectionText(e.message())) << e.message().toStdString();
    }
    ASSERT_EQ(h.errors.size(), 1);
    EXPECT_TRUE(isLostConnectionText(h.errors[0]));
    q.open();   // connects again
    EXPECT_EQ(q.fields()[0].asInteger(), 1);
}

// A loopback relay to the server that can be cut: the server seems to go away mid-session.
class Relay {
public:
    explicit Relay(int target) : target_(target) {
        listen_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        ::listen(listen_, 4);
        thread_ = std::thread([this] { loop(); });
    }
    ~Relay() {
        cut();
        ::shutdown(listen_, SHUT_RDWR);
        ::close(listen_);
        thread_.join();
        for (auto& t : pumps_) t.join();
    }
    int port() const { return port_; }
    void cut() {
        std::lock_guard l(m_);
        for (int fd : fds_) ::shutdown(fd, SHUT_RDWR);
    }

private:
    void loop() {
        for (;;) {
            const int c = accept(listen_, nullptr, nullptr);
            if (c < 0) return;
            const int s = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            a.sin_port = htons(uint16_t(target_));
            if (connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
                ::close(c);
                ::close(s);
                continue;
            }
            std::lock_guard l(m_);
            fds_.push_back(c);
            fds_.push_back(s);
            pumps_.emplace_back([c, s] { pump(c, s); });
            pumps_.emplace_back([c, s] { pump(s, c); });
        }
    }
    static void pump(int from, int to) {
        char buf[8192];
        for (;;) {
            const ssize_t n = ::read(from, buf, sizeof buf);
            if (n <= 0 || ::write(to, buf, size_t(n)) != n) break;
        }
        ::shutdown(to, SHUT_RDWR);
    }
    int target_, listen_ = -1, port_ = 0;
    std::thread thread_;
    std::mutex m_;
    std::vector<int> fds_;
    std::vector<std::thread> pumps_;
};

TEST_F(SessionTest, ServerGoneMidSessionIsALostConnection) {
    Relay relay(vtq::test::databaseSettings().port);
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
    s.setErrorHook([&](const QString& t) { seen << t; });
    OraQuery q(&s, "q", "SELECT 1 FROM DUAL");
    EXPECT_THROW(q.open(), OraError);
    ASSERT_EQ(seen.size(), 1);
    EXPECT_TRUE(seen[0].startsWith("ORA-12541")) << seen[0].toStdString();
    EXPECT_FALSE(isLostConnectionText(seen[0]));

    cfg = vtq::test::databaseSettings();
    cfg.password = "errada";
    s.setSettings(cfg);
    EXPECT_THROW(q.open(), OraError);
    ASSERT_EQ(seen.size(), 2);
    EXPECT_TRUE(seen[1].startsWith("ORA-01017")) << seen[1].toStdString();
    EXPECT_FALSE(seen[1].contains("errada"));
}

TEST_F(SessionTest, NineThreadsOnTheirOwnConnections) {
    Hooked h;
    constexpr int kThreads = 9, kRows = 150;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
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
                    h.s.commit();
                }
            } catch (const std::exception& e) {
                ++failures;
                ADD_FAILURE() << e.what();
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(vtq::test::scalar("SELECT COUNT(*) FROM T_SESS WHERE VAL = 1").toInt(), kThreads * kRows);
    EXPECT_EQ(vtq::test::scalar("SELECT COUNT(*) FROM T_SESS WHERE TXT = 'thread 8 row 149 ção'").toInt(), 1);
}

TEST_F(SessionTest, StoredProcedureInAndOut) {
    vtq::test::exec("CREATE SCHEMA IF NOT EXISTS PKG_T");
    vtq::test::exec("CREATE OR REPLACE PROCEDURE PKG_T.PRC_SOMA(pA numeric, pB numeric, pRes OUT numeric) "
                    "LANGUAGE plpgsql AS $$ BEGIN pRes := pA + pB; INSERT INTO T_SESS (ID, VAL) VALUES (500, pRes); END $$");
    Hooked h;
    OraStoredProc p(&h.s, "stdProcExec");
    p.storedProcName = "PKG_T.PRC_SOMA";
    p.describeParams();
    ASSERT_EQ(p.params.size(), 3u);
    EXPECT_EQ(p.params[2].direction, ProcParam::Out);
    p.params[0].value = 2.5;
    p.params[1].value = 4;
    p.execProc();
    h.s.commit();
    EXPECT_DOUBLE_EQ(p.paramByName("PRES").value.toDouble(), 6.5);
    EXPECT_EQ(vtq::test::scalar("SELECT VAL FROM T_SESS WHERE ID = 500").toDouble(), 6.5);

    p.storedProcName = "PKG_T.NAO_EXISTE";
    EXPECT_THROW(p.describeParams(), OraError);
    p.storedProcName = "X; DROP TABLE T_SESS";
    EXPECT_THROW(p.describeParams(), OraError);
}

}  // namespace
