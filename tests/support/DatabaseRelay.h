#pragma once
// A loopback relay to the database server for tests: cut, the server seems to go away mid-session;
// refusing, it seems to be down.

#include <arpa/inet.h>
#include <atomic>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace vtq::test {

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
    // While refusing, a new connection is closed as soon as it is made: the server is down.
    void setRefusing(bool pRefusing) { refusing_ = pRefusing; }

private:
    void loop() {
        for (;;) {
            const int c = accept(listen_, nullptr, nullptr);
            if (c < 0) return;
            if (refusing_) {
                ::close(c);
                continue;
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
            pumps_.emplace_back([c, s] { pump(c, s); });
            pumps_.emplace_back([c, s] { pump(s, c); });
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
    int target_, listen_ = -1, port_ = 0;
    std::atomic<bool> refusing_{false};
    std::thread thread_;
    std::mutex m_;
    std::vector<int> fds_;
    std::vector<std::thread> pumps_;
};

}   // namespace vtq::test
