/*
 * Runs the marketplace simulator as a child process for tests and drives it over its loopback
 * control interface. The constructor spawns the executable on port 0 and reads the first line of
 * its standard output to learn the port. Each control method sends one request through `call`,
 * which opens a new httplib client every time. The destructor shuts the child down by closing its
 * stdin, then sending SIGTERM, then SIGKILL. A self-signed certificate for HTTPS runs comes from a
 * separate openssl child, and Fault builders describe the misbehaviours that `armFault` sends to
 * the simulator.
 */
#include "sim/Simulator.h"

#include <httplib.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <strings.h>
#include <thread>

// Passed to both spawns so each child inherits this process's environment.
extern char** environ;

namespace vtq::sim {

namespace {

// How long, in milliseconds, start waits in total for the "listening on" line.
constexpr int kStartTimeoutMs = 15000;

[[noreturn]] void fail(const std::string& what) { throw std::runtime_error("marketplace-sim: " + what); }

// Gives the string sent as "kind" to the fault endpoint; the trailing return is reached only by a
// value outside the enum.
const char* kindName(Fault::Kind k) {
    switch (k) {
    case Fault::Kind::Status: return "status";
    case Fault::Kind::Delay: return "delay";
    case Fault::Kind::Drop: return "drop";
    case Fault::Kind::Malformed: return "malformed";
    case Fault::Kind::Empty: return "empty";
    case Fault::Kind::Redirect: return "redirect";
    }
    return "";
}

// Polls waitpid every 5 ms. It returns the raw wait status once the child is reaped, -1 on a
// waitpid error other than EINTR, and -2 when the deadline passes, so callers can tell a timeout
// apart.
int waitExit(pid_t pid, int timeoutMs) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int status = 0;
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) return status;
        if (r < 0 && errno != EINTR) return -1;
        if (std::chrono::steady_clock::now() >= until) return -2;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace

// ------------------------------------------------------------------ certificate

CertificatePair generateCertificate(const std::string& directory) {
    namespace fs = std::filesystem;
    // The openssl child cannot create a missing directory, so it is created here first.
    fs::create_directories(directory);
    CertificatePair pair{(fs::path(directory) / "sim-cert.pem").string(),
                         (fs::path(directory) / "sim-key.pem").string()};
    std::vector<std::string> args{"openssl", "req", "-x509", "-newkey", "ec",
                                  "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-days", "7",
                                  "-subj", "/CN=127.0.0.1",
                                  "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost",
                                  "-keyout", pair.keyFile, "-out", pair.certFile};
    // argv points into the strings of args, so args must outlive the spawn call.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // All three standard streams go to /dev/null, so openssl neither clutters test output nor
    // waits on input.
    posix_spawn_file_actions_addopen(&fa, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    // posix_spawnp looks openssl up on PATH; rc is an errno value, not -1.
    const int rc = posix_spawnp(&pid, "openssl", &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) fail(std::string("cannot run openssl: ") + std::strerror(rc));
    const int status = waitExit(pid, 60000);
    // A timeout (-2) or wait error (-1) also lands here because status < 0. Success needs exit
    // code 0 and both files on disk.
    if (status < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || !fs::exists(pair.certFile) ||
        !fs::exists(pair.keyFile))
        fail("openssl could not make a certificate in " + directory);
    return pair;
}

// ------------------------------------------------------------------ faults and journal

Fault Fault::withStatus(int status, std::string body, std::string contentType) {
    Fault f;
    f.kind = Kind::Status;
    f.status = status;
    f.body = std::move(body);
    f.contentType = std::move(contentType);
    return f;
}

Fault Fault::delay(int ms) {
    Fault f;
    f.kind = Kind::Delay;
    f.delayMs = ms;
    return f;
}

Fault Fault::drop() {
    Fault f;
    f.kind = Kind::Drop;
    return f;
}

Fault Fault::malformed(int status) {
    Fault f;
    f.kind = Kind::Malformed;
    f.status = status;
    return f;
}

Fault Fault::empty(int status) {
    Fault f;
    f.kind = Kind::Empty;
    f.status = status;
    return f;
}

Fault Fault::redirect(std::string location, int status) {
    Fault f;
    f.kind = Kind::Redirect;
    f.location = std::move(location);
    f.status = status;
    return f;
}

// Returns *this so it chains after a builder, e.g. Fault::drop().times(3).
Fault& Fault::times(int n) {
    count = n;
    return *this;
}

// Stored as decimal text; armFault sends "id" only when this is non-empty.
Fault& Fault::forId(std::int64_t recordId) {
    id = std::to_string(recordId);
    return *this;
}

// Linear scan that compares names of equal length without regard to case and returns the first
// match. An absent header and an empty value both give an empty string.
std::string JournalEntry::header(std::string_view name) const {
    for (const auto& [n, v] : headers)
        if (n.size() == name.size() && strncasecmp(n.data(), name.data(), n.size()) == 0) return v;
    return {};
}

// ------------------------------------------------------------------ process

Simulator::Simulator() : Simulator(Options{}) {}

Simulator::Simulator(Options options) : options_(std::move(options)) {
    // token() reads tokens.front(), so an empty list is refused before any process starts.
    if (options_.tokens.empty()) fail("at least one token is needed");
    start();
}

Simulator::~Simulator() { stop(); }

void Simulator::start() {
    std::string exe = options_.executable;
    if (exe.empty()) {
        const char* env = std::getenv("VTQ_SIM_BIN");
        if (!env || !*env) fail("VTQ_SIM_BIN is not set");
        exe = env;
    }
    // Port 0 lets the simulator pick a free port and print it. --watch-stdin pairs with the stdin
    // pipe, which stays open until stop.
    std::vector<std::string> args{exe, "--port", "0", "--watch-stdin"};
    for (const auto& t : options_.tokens) {
        args.push_back("--token");
        args.push_back(t);
    }
    if (options_.https) {
        args.insert(args.end(), {"--https", "--cert", options_.certFile, "--key", options_.keyFile});
    }
    if (options_.seedDemo) args.push_back("--seed-demo");
    if (options_.ordersWithoutGross) args.push_back("--orders-without-gross");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    // The child's stdin stays open as long as we live: when this process goes away, however it
    // ends, the simulator sees the end of its input and stops.
    int in[2], out[2];
    // O_CLOEXEC keeps these ends out of other children; the dup2 copies on fds 0 and 1 do not
    // carry the flag, so the simulator keeps them.
    if (pipe2(in, O_CLOEXEC) != 0) fail("pipe failed");
    if (pipe2(out, O_CLOEXEC) != 0) {
        close(in[0]);
        close(in[1]);
        fail("pipe failed");
    }
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&fa, out[1], STDOUT_FILENO);
    // posix_spawn does no PATH search, so exe must be a path.
    const int rc = posix_spawn(&pid_, exe.c_str(), &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    // The parent drops the child's ends so that reading out[0] sees EOF once the child exits.
    close(in[0]);
    close(out[1]);
    if (rc != 0) {
        close(in[1]);
        close(out[0]);
        pid_ = -1;
        fail("cannot start " + exe + ": " + std::strerror(rc));
    }
    stdinFd_ = in[1];

    std::string line;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartTimeoutMs);
    bool done = false;
    // Reads one byte at a time up to the first newline. The remaining time is recomputed on every
    // pass, so EINTR retries never extend the 15 s total.
    while (!done) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until - std::chrono::steady_clock::now()).count();
        if (left <= 0) break;
        pollfd p{out[0], POLLIN, 0};
        const int pr = poll(&p, 1, static_cast<int>(left));
        if (pr < 0 && errno == EINTR) continue;
        if (pr <= 0) break;
        char ch = 0;
        const ssize_t n = read(out[0], &ch, 1);
        if (n <= 0) break;  // the simulator ended before it listened
        if (ch == '\n')
            done = true;
        else
            line += ch;
    }
    close(out[0]);
    const std::string prefix = "listening on ";
    // rfind(prefix, 0) is a starts-with test; for "listening on 43817", port_ becomes 43817.
    if (!done || line.rfind(prefix, 0) != 0) {
        // A throwing constructor never runs the destructor, so the child is stopped here before
        // the throw.
        stop();
        fail("did not start (its standard error tells why)");
    }
    // atoi reads the leading digits after the prefix and gives 0 if there are none.
    port_ = std::atoi(line.c_str() + prefix.size());
}

// Safe to call twice, because both handles are reset. Closing stdin first lets the simulator end
// by itself; SIGKILL follows only if SIGTERM takes longer than 5 s.
void Simulator::stop() {
    if (stdinFd_ >= 0) {
        close(stdinFd_);
        stdinFd_ = -1;
    }
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    // Only a timeout escalates; -1 means the process is already gone or cannot be waited on.
    if (waitExit(pid_, 5000) == -2) {
        kill(pid_, SIGKILL);
        waitExit(pid_, 5000);
    }
    pid_ = -1;
}

std::string Simulator::baseUrl() const {
    // Client-facing URLs carry the /v2 prefix, while control paths used by call are rooted at the
    // server.
    return std::string(options_.https ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + "/v2";
}

std::string Simulator::httpsBaseUrl() const {
    if (!options_.https) fail("this simulator serves plain HTTP");
    return "https://127.0.0.1:" + std::to_string(port_) + "/v2";
}

// ------------------------------------------------------------------ control interface

Json Simulator::call(const std::string& method, const std::string& path, const Json* body,
                     int expectedStatus) const {
    // With HTTPS, the certificate file doubles as the CA that verifies the server.
    httplib::Client client(std::string(options_.https ? "https" : "http") + "://127.0.0.1:" +
                           std::to_string(port_));
    if (options_.https) {
        client.set_ca_cert_path(options_.certFile.c_str());
        client.enable_server_certificate_verification(true);
    }
    client.set_connection_timeout(5);
    client.set_read_timeout(30);
    const std::string text = body ? body->dump() : std::string();
    // Any method other than GET or DELETE goes out as POST with a JSON body, empty when body is
    // null.
    httplib::Result r = method == "GET"      ? client.Get(path.c_str())
                        : method == "DELETE" ? client.Delete(path.c_str())
                                             : client.Post(path.c_str(), text, "application/json");
    // Both a transport error and an unexpected status throw; the message includes the response
    // body.
    if (!r) fail(method + " " + path + ": " + httplib::to_string(r.error()));
    if (r->status != expectedStatus)
        fail(method + " " + path + " answered " + std::to_string(r->status) + ": " + r->body);
    // A 204 answer has no body and yields a null Json.
    if (r->body.empty()) return Json();
    return Json::parse(r->body);
}

void Simulator::reset() { call("POST", "/_control/reset", nullptr, 204); }

Json Simulator::seed(const Json& document) { return call("POST", "/_control/seed", &document, 200); }

void Simulator::armFault(const std::string& endpointKey, const Fault& f) {
    Json body{{"key", endpointKey}, {"kind", kindName(f.kind)}, {"count", f.count}, {"status", f.status},
              {"body", f.body}, {"contentType", f.contentType}, {"delayMs", f.delayMs},
              {"location", f.location}};
    // Without "id" the fault applies to every call of the key.
    if (!f.id.empty()) body["id"] = f.id;
    call("POST", "/_control/faults", &body, 204);
}

void Simulator::clearFaults() { call("DELETE", "/_control/faults", nullptr, 204); }

void Simulator::setRateLimit(const std::string& token, int requestsPerSecond) {
    Json body{{"token", token}, {"perSecond", requestsPerSecond}};
    call("POST", "/_control/rate-limit", &body, 204);
}

std::vector<JournalEntry> Simulator::journal(const std::string& endpointKey) const {
    const Json list = call("GET", "/_control/journal" + (endpointKey.empty() ? "" : "?key=" + endpointKey),
                           nullptr, 200);
    std::vector<JournalEntry> out;
    for (const auto& j : list) {
        JournalEntry e;
        // Missing fields fall back to defaults, but "headers" must be present, since at() throws
        // otherwise.
        e.seq = j.value("seq", std::uint64_t{0});
        e.method = j.value("method", "");
        e.path = j.value("path", "");
        e.key = j.value("key", "");
        for (const auto& [name, value] : j.at("headers").items()) e.headers.emplace_back(name, value.get<std::string>());
        e.body = j.value("body", "");
        e.auth = j.value("auth", "");
        e.status = j.value("status", 0);
        e.fault = j.value("fault", "");
        out.push_back(std::move(e));
    }
    return out;
}

Json Simulator::state() const { return call("GET", "/_control/state", nullptr, 200); }

}  // namespace vtq::sim
