#pragma once
// The HTTP side of the simulator: authentication, rate limits, armed faults, the journal and
// the control interface around the endpoint handlers of Store.

#include "Control.h"
#include "Store.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace vtq::sim {

struct RouteMatch;

struct ServerOptions {
    std::string bind = "127.0.0.1";
    int port = 0;  // 0: any free port
    std::vector<std::string> tokens;
    bool https = false;
    std::string certFile, keyFile;
    bool seedDemo = false;
    bool ordersWithoutGross = false;   // order answers leave `gross` out, after resets too
};

class SimServer {
public:
    explicit SimServer(ServerOptions options);
    ~SimServer();

    // Binds the listening socket; returns the port, or throws std::runtime_error.
    int bind();
    void run();  // serves until stop()
    void stop();

private:
    void api(const httplib::Request& req, httplib::Response& res);
    // The answer to a call whose token is missing or unknown; nullopt for a known token.
    std::optional<Reply> refusal(const std::string& token) const;
    Reply invoke(const RouteMatch& m, const httplib::Request& req);
    Reply faultReply(const Fault& f, const httplib::Request& req) const;
    void control(const httplib::Request& req, httplib::Response& res);
    void wait(int ms);
    std::string baseUrl(const httplib::Request& req) const;

    ServerOptions options_;
    std::unique_ptr<httplib::Server> server_;
    int port_ = 0;
    Store store_;
    Faults faults_;
    RateLimiter limiter_;
    Journal journal_;
    std::mutex stopMutex_;
    std::condition_variable stopCv_;
    bool stopping_ = false;
};

// The demo account: a small catalogue and a few orders.
Json demoSeed();

}  // namespace vtq::sim
