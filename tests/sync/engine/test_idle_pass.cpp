// An idle pass of each queue, as a worker runs it (the count, then the end of the pass's reads):
// every count goes to the server as a statement alone in a round trip of its own, with no
// transaction to open or end (no BEGIN, COMMIT, ROLLBACK nor the read-transaction check).
#include <QString>

#include <gmock/gmock.h>

#include "core/udmRotina.h"
#include "support/DatabaseRelay.h"
#include "sync/support/QueueScenario.h"
#include "sync/support/RegisteredQueue.h"

namespace {

using vtq::test::passQueue;
using vtq::test::Relay;

class IdlePass : public vtq::test::QueueScenario {};

std::string trips(const std::vector<Relay::RoundTrip>& viagens) {
    std::string t;
    for (const Relay::RoundTrip& v : viagens) {
        t += "[";
        for (const std::string& s : v) t += " " + s + ";";
        t += " ]\n";
    }
    return t;
}

TEST_F(IdlePass, SendsEachCountAloneInOneRoundTrip) {
    struct Case {
        const char* fila;
        int statements;   // the count, and the products' filling block before it
    };
    const Case cases[] = {
        {"categories", 1}, {"brands", 1},       {"variations", 1}, {"products", 2},       {"prices", 1},
        {"stocks", 1},     {"order-status", 1}, {"orders", 1},     {"order-payments", 1},
    };
    Relay relay(vtq::test::databaseSettings().port, Relay::Recording{});
    vtq::db::OraSession& sessao = dmRotina->dbLogin;
    const vtq::db::ConnectionSettings antes = sessao.settings();
    vtq::db::ConnectionSettings cfg = antes;
    cfg.port = relay.port();
    sessao.rollback();
    sessao.disconnectThisThread();
    sessao.setSettings(cfg);
    sessao.connection();   // its set-up statements are no pass's
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fila);
        relay.clearRoundTrips();
        EXPECT_EQ(passQueue(c.fila), "-") << "the queue is empty";
        sessao.endReadTransaction();   // as the worker ends its pass
        const std::vector<Relay::RoundTrip> viagens = relay.roundTrips();
        EXPECT_EQ(int(viagens.size()), c.statements) << trips(viagens);
        for (const Relay::RoundTrip& v : viagens) {
            ASSERT_EQ(v.size(), 1u) << trips(viagens);
            const QString sql = QString::fromStdString(v.front()).trimmed().toUpper();
            EXPECT_FALSE(sql.startsWith("BEGIN") || sql.startsWith("COMMIT") || sql.startsWith("ROLLBACK") ||
                         sql.contains("TXID_CURRENT"))
                << v.front();
        }
    }
    sessao.disconnectThisThread();
    sessao.setSettings(antes);
}

}   // namespace
