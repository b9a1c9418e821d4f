#pragma once
// A loopback relay to the database server for tests: cut, the server seems to go away mid-session;
// refusing, it seems to be down; silent, it takes a connection and never answers; refusing the
// start-up, it answers a connection attempt with an error of its own. Given a statement and its
// replacement, it reads the PostgreSQL protocol the client sends and puts the replacement in place
// of exactly that statement text, in simple queries and in parsed statements alike (the Oracle
// session set-up, for PostgreSQL). Recording, it keeps the client's round trips: per simple query
// or sync, the statement texts the server was asked to run.

#include <arpa/inet.h>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace vtq::test {

class Relay {
public:
    struct Recording {};
    using RoundTrip = std::vector<std::string>;

    explicit Relay(int target, std::string pStatement = {}, std::string pReplacement = {})
        : target_(target), statement_(std::move(pStatement)), replacement_(std::move(pReplacement)) {
        start();
    }
    Relay(int target, Recording) : target_(target), recording_(true) { start(); }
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
    // While refusing, a new connection is closed as soon as it is made: the server is down.
    void setRefusing(bool pRefusing) { refusing_ = pRefusing; }
    // While silent, a new connection is taken and never answered: the attempt waits for its time-out.
    void setSilent(bool pSilent) { silent_ = pSilent; }
    // While set, a new connection's start-up is answered with this FATAL error (SQLSTATE and
    // message) and closed, the server never asked: what a driver reports is then this text.
    void refuseStartUp(std::string pSqlState, std::string pMessage) {
        std::lock_guard l(m_);
        startUpError_ = {std::move(pSqlState), std::move(pMessage)};
    }
    // How many times the statement was replaced.
    int replaced() const { return replaced_; }
    // How many connections have ended on the server's side, their end passed on to the client.
    int serverEnded() const { return serverEnded_; }
    // Recording: the round trips so far, in the order the client sent them (of every connection).
    std::vector<RoundTrip> roundTrips() const {
        std::lock_guard l(m_);
        return trips_;
    }
    void clearRoundTrips() {
        std::lock_guard l(m_);
        trips_.clear();
    }

private:
    void start() {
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
    void loop() {
        for (;;) {
            const int c = accept(listen_, nullptr, nullptr);
            if (c < 0) return;
            if (refusing_) {
                ::close(c);
                continue;
            }
            if (silent_) {
                std::lock_guard l(m_);
                fds_.push_back(c);
                continue;
            }
            {
                std::lock_guard l(m_);
                if (!startUpError_.second.empty()) {
                    fds_.push_back(c);
                    pumps_.emplace_back([c, e = startUpError_] { answerStartUp(c, e.first, e.second); });
                    continue;
                }
            }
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
            const int one = 1;   // no delay of small writes: the session's round trips stay as direct
            setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            std::lock_guard l(m_);
            fds_.push_back(c);
            fds_.push_back(s);
            if (statement_.empty() && !recording_)
                pumps_.emplace_back([c, s] { pump(c, s); });
            else
                pumps_.emplace_back([this, c, s] { rewritingPump(c, s); });
            pumps_.emplace_back([this, c, s] {
                pump(s, c);
                ++serverEnded_;
            });
        }
    }
    static void pump(int from, int to) {
        char buf[8192];
        for (;;) {
            const ssize_t n = ::read(from, buf, sizeof buf);
            if (n <= 0 || ::send(to, buf, size_t(n), MSG_NOSIGNAL) != n) break;
        }
        ::shutdown(to, SHUT_RDWR);
    }
    // Declines encryption (SSL, GSS) and answers the start-up message with the error.
    static void answerStartUp(int c, const std::string& sqlState, const std::string& message) {
        for (;;) {
            char head[8];
            if (!readFully(c, head, sizeof head)) break;
            const std::uint32_t len = be32(head);
            if (len < 8 || len > 10000) break;
            std::string rest(len - 8, '\0');
            if (!readFully(c, rest.data(), rest.size())) break;
            const std::uint32_t code = be32(head + 4);
            if (code == 80877103 || code == 80877104) {   // SSL or GSS encryption request
                if (::send(c, "N", 1, MSG_NOSIGNAL) != 1) break;
                continue;
            }
            std::string fields = "SFATAL";
            fields += '\0';
            fields += "VFATAL";
            fields += '\0';
            fields += 'C' + sqlState + '\0' + 'M' + message + '\0' + '\0';
            const std::uint32_t n = htonl(std::uint32_t(fields.size() + 4));
            std::string out = "E";
            out.append(reinterpret_cast<const char*>(&n), 4);
            out += fields;
            ::send(c, out.data(), out.size(), MSG_NOSIGNAL);
            break;
        }
        ::shutdown(c, SHUT_RDWR);
    }
    static bool readFully(int fd, char* p, size_t n) {
        while (n > 0) {
            const ssize_t r = ::read(fd, p, n);
            if (r <= 0) return false;
            p += r;
            n -= size_t(r);
        }
        return true;
    }
    static std::uint32_t be32(const char* p) {
        std::uint32_t v;
        std::memcpy(&v, p, 4);
        return ntohl(v);
    }
    // The client's messages one by one: the untyped start-up ones (an SSL request, the start-up
    // message), then typed ones; a query ('Q') or a parse ('P') of the statement gets the
    // replacement, its length fixed.
    void rewritingPump(int from, int to) {
        Statements statements;
        std::string in;
        bool started = false;
        char buf[8192];
        for (;;) {
            const ssize_t n = ::read(from, buf, sizeof buf);
            if (n <= 0) break;
            in.append(buf, size_t(n));
            std::string out;
            for (;;) {
                const size_t head = started ? 5 : 4;
                if (in.size() < head) break;
                const std::uint32_t len = be32(in.data() + head - 4);
                const size_t whole = head - 4 + len;
                if (len < 4 || in.size() < whole) break;
                std::string m = in.substr(0, whole);
                in.erase(0, whole);
                if (!started) {
                    if (len >= 8 && be32(m.data() + 4) == 196608) started = true;   // protocol 3.0
                } else {
                    if (recording_) record(m, statements);
                    if (!statement_.empty() && (m[0] == 'Q' || m[0] == 'P')) m = rewritten(m);
                }
                out += m;
            }
            if (!out.empty() && ::send(to, out.data(), out.size(), MSG_NOSIGNAL) != ssize_t(out.size())) break;
        }
        ::shutdown(to, SHUT_RDWR);
    }
    // One connection's statements (by name) and portals (the statement each runs), and the texts
    // run since its last sync.
    struct Statements {
        std::map<std::string, std::string> parsed, portals;
        RoundTrip pending;
    };
    void record(const std::string& m, Statements& st) {
        const auto text = [&m](size_t at) { return at < m.size() ? std::string(m.c_str() + at) : std::string(); };
        const auto after = [&m](size_t at) { return m.find('\0', at) + 1; };
        switch (m[0]) {
            case 'Q': {
                std::lock_guard l(m_);
                trips_.push_back({text(5)});
                break;
            }
            case 'P':
                st.parsed[text(5)] = text(after(5));
                break;
            case 'B':
                st.portals[text(5)] = st.parsed[text(after(5))];
                break;
            case 'E':
                st.pending.push_back(st.portals[text(5)]);
                break;
            case 'S': {
                std::lock_guard l(m_);
                trips_.push_back(std::move(st.pending));
                st.pending.clear();
                break;
            }
            default:
                break;
        }
    }
    std::string rewritten(const std::string& m) {
        const size_t at = m[0] == 'Q' ? 5 : m.find('\0', 5) + 1;   // a parse names its statement first
        if (at == 0 || m.compare(at, statement_.size() + 1, statement_.c_str(), statement_.size() + 1) != 0) return m;
        std::string r = m.substr(0, at) + replacement_ + m.substr(at + statement_.size());
        const std::uint32_t len = htonl(std::uint32_t(r.size() - 1));
        std::memcpy(&r[1], &len, 4);
        ++replaced_;
        return r;
    }

    int target_, listen_ = -1, port_ = 0;
    std::string statement_, replacement_;
    std::atomic<int> replaced_{0};
    std::atomic<int> serverEnded_{0};
    std::atomic<bool> refusing_{false};
    std::atomic<bool> silent_{false};
    std::pair<std::string, std::string> startUpError_;   // SQLSTATE and message
    const bool recording_ = false;
    std::thread thread_;
    mutable std::mutex m_;
    std::vector<int> fds_;
    std::vector<RoundTrip> trips_;
    std::vector<std::thread> pumps_;
};

}   // namespace vtq::test
