#pragma once
// The marketplace simulator as a test fixture: starts the process on a free loopback port,
// waits until it listens, drives its control interface and stops it on destruction.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace vtq::sim {

using Json = nlohmann::ordered_json;

// A self-signed certificate for 127.0.0.1 (and localhost), made with the openssl command.
struct CertificatePair {
    std::string certFile;  // PEM; also serves as the CA file that trusts it
    std::string keyFile;
};
CertificatePair generateCertificate(const std::string& directory);

// A misbehaviour of the next `count` calls of one endpoint key (of one record id with forId).
struct Fault {
    enum class Kind { Status, Delay, Drop, Malformed, Empty, Redirect };
    Kind kind = Kind::Status;
    int count = 1;
    int status = 0;  // 0: the kind's usual status (500, or 200 for malformed and empty, 302)
    std::string body;
    std::string contentType;
    int delayMs = 0;
    std::string location;
    std::string id;  // empty: every call of the key; else only calls whose first URL parameter is this id

    // Answers `status` with `body` (a JSON error document of the simulator when empty).
    static Fault withStatus(int status, std::string body = {}, std::string contentType = {});
    // Processes the call at once, then holds the answer back for `ms`.
    static Fault delay(int ms);
    // Closes the connection without answering.
    static Fault drop();
    // Answers a body cut off in the middle of a JSON object.
    static Fault malformed(int status = 200);
    // Answers with an empty body.
    static Fault empty(int status = 200);
    // Redirects to `location`.
    static Fault redirect(std::string location, int status = 302);
    Fault& times(int n);
    // Only the calls about one record (an order id, say) hit the fault.
    Fault& forId(std::int64_t recordId);
};

struct JournalEntry {
    std::uint64_t seq = 0;
    std::string method;
    std::string path;  // as sent, query included
    std::string key;   // endpoint key, empty when no endpoint matched
    std::vector<std::pair<std::string, std::string>> headers;  // the token shows as "***"
    std::string body;
    std::string auth;  // "ok", "missing" or "invalid"
    int status = 0;    // 0 when the connection was dropped
    std::string fault;

    std::string header(std::string_view name) const;  // letter case ignored; empty when absent
};

struct Options {
    std::vector<std::string> tokens{"token-teste"};
    bool https = false;
    std::string certFile, keyFile;
    bool seedDemo = false;
    bool ordersWithoutGross = false;   // --orders-without-gross: the default shape leaves `gross` out
    std::string executable;  // empty: $VTQ_SIM_BIN
};

class Simulator {
public:
    Simulator();
    explicit Simulator(Options options);
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    int port() const { return port_; }
    pid_t pid() const { return pid_; }   // the simulator's process
    const std::string& token() const { return options_.tokens.front(); }
    std::string baseUrl() const;       // <scheme>://127.0.0.1:<port>/v2
    std::string httpsBaseUrl() const;  // https://127.0.0.1:<port>/v2; only for an HTTPS simulator

    // Empty account, no faults, no rate limits, empty journal; order answers with `gross` unless
    // started with ordersWithoutGross.
    void reset();
    // Loads {"orderShape", "categories", "brands", "variations", "products", "orders", "feed": bool};
    // returns what was stored, ids included. Orders are stored as given and answered in the hub's
    // shape: every member of its order present, null where the order does not give it.
    // "orderShape": {"gross": false} leaves the deprecated `gross` out of order answers (productGross
    // stays), {"gross": true} puts it back; it holds until a reset or another seed that gives it.
    Json seed(const Json& document);
    void armFault(const std::string& endpointKey, const Fault& fault);
    void clearFaults();
    void setRateLimit(const std::string& token, int requestsPerSecond);  // 0 lifts it
    std::vector<JournalEntry> journal(const std::string& endpointKey = {}) const;
    Json state() const;  // the whole account, invoice XML and feed included

private:
    void start();
    void stop();
    Json call(const std::string& method, const std::string& path, const Json* body,
              int expectedStatus) const;

    Options options_;
    pid_t pid_ = -1;
    int stdinFd_ = -1;
    int port_ = 0;
};

}  // namespace vtq::sim
