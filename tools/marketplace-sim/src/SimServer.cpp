#include "SimServer.h"

#include <algorithm>
#include <arpa/inet.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <cctype>
#include <condition_variable>
#include <cstdlib>
#include <dirent.h>
#include <httplib.h>
#include <mutex>
#include <netinet/in.h>
#include <stdexcept>
#include <strings.h>
#include <sys/socket.h>
#include <thread>

#include "Endpoints.h"

namespace vtq::sim {

namespace {

constexpr const char* kTokenHeader = "gumgaToken";
// Bodies up to this size are read even when the call is refused.
constexpr std::uint64_t kSmallBody = 64u << 10;

bool isLoopback(const std::string& addr) {
    return addr.rfind("127.", 0) == 0 || addr == "::1" || addr.rfind("::ffff:127.", 0) == 0;
}

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// A browser names the page behind a request in Origin: a page served from elsewhere must not
// drive the control interface (it could post to it, though it cannot read the answer).
bool fromLoopbackPage(const httplib::Request& req) {
    if (!req.has_header("Origin")) return true;
    const std::string origin = lower(req.get_header_value("Origin"));
    const auto sep = origin.find("://");
    if (sep == std::string::npos) return false;  // "null" and the like
    const std::string scheme = origin.substr(0, sep);
    if (scheme != "http" && scheme != "https") return false;
    const std::string rest = origin.substr(sep + 3);
    const std::string host = rest.rfind("[", 0) == 0 ? rest.substr(0, rest.find(']') + 1)
                                                      : rest.substr(0, rest.find_first_of(":/"));
    if (host == "localhost" || host == "[::1]") return true;
    in_addr v4{};
    return inet_pton(AF_INET, host.c_str(), &v4) == 1 && (ntohl(v4.s_addr) >> 24) == 127;
}

// What was freed goes back to the system, not only to the allocator: repeated seeds and resets
// would otherwise keep the process at its largest.
void devolverMemoria() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

// The name the call was made to: a page that reached the simulator through a name of its own
// (DNS rebinding) sends that name, not a loopback one.
bool toLoopbackName(const httplib::Request& req) {
    std::string host = lower(req.get_header_value("Host"));
    if (host.rfind("[", 0) == 0) return host.substr(0, host.find(']') + 1) == "[::1]";
    host = host.substr(0, host.find(':'));
    if (host == "localhost") return true;
    in_addr v4{};
    return inet_pton(AF_INET, host.c_str(), &v4) == 1 && (ntohl(v4.s_addr) >> 24) == 127;
}

// A page may post text/plain or a form to any address without asking first; JSON it may not.
bool isJsonBody(const httplib::Request& req) {
    std::string type = lower(req.get_header_value("Content-Type"));
    type = type.substr(0, type.find(';'));
    type.erase(type.find_last_not_of(" \t") + 1);
    return type == "application/json";
}

int portOf(const sockaddr_storage& a) {
    if (a.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in&>(a).sin_port);
    if (a.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(a).sin6_port);
    return -1;
}

// Shuts the connection a request came on, so the caller gets no answer at all. The HTTP layer
// does not hand the socket to handlers; it is found among our descriptors by its two ports.
void dropConnection(int localPort, int remotePort) {
    DIR* dir = opendir("/proc/self/fd");
    if (!dir) return;
    while (const dirent* d = readdir(dir)) {
        const int fd = std::atoi(d->d_name);
        if (fd <= 2) continue;
        sockaddr_storage local{}, peer{};
        socklen_t ll = sizeof local, pl = sizeof peer;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &ll) != 0) continue;
        if (portOf(local) != localPort) continue;
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &pl) != 0) continue;
        if (portOf(peer) != remotePort) continue;
        ::shutdown(fd, SHUT_RDWR);
        break;
    }
    closedir(dir);
}

Json maskedHeaders(const httplib::Headers& headers) {
    Json out = Json::object();
    for (const auto& [name, value] : headers) {
        // the HTTP layer adds the connection's addresses as headers; the caller sent none of them
        if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT")
            continue;
        const bool secret = strcasecmp(name.c_str(), kTokenHeader) == 0;
        const std::string shown = secret ? std::string("***") : value;
        if (out.contains(name))
            out[name] = out[name].get<std::string>() + ", " + shown;
        else
            out[name] = shown;
    }
    return out;
}

void write(Reply& reply, httplib::Response& res) {
    res.status = reply.status;
    for (const auto& [name, value] : reply.headers) res.set_header(name, value);
    if (reply.json)
        res.set_content(dump(*reply.json), reply.contentType.empty() ? kJsonType : reply.contentType);
    else if (!reply.contentType.empty())
        res.set_content(reply.body, reply.contentType);
    else if (!reply.body.empty())
        res.set_content(reply.body, "text/plain;charset=UTF-8");
}

Json parseControlBody(const httplib::Request& req) {
    if (req.body.empty()) return Json::object();
    try {
        return parseBodyText(req.body);
    } catch (const NestingError&) {
        throw std::invalid_argument("o corpo passa de " + std::to_string(kMaxNesting) + " níveis de aninhamento");
    } catch (const std::exception&) {
        throw std::invalid_argument("o corpo não é um JSON válido");
    }
}

// Each connection on a thread of its own: calls a delay fault holds never leave the control
// interface (or other calls) waiting for a free thread, as a fixed pool would.
class ThreadPerConnection : public httplib::TaskQueue {
public:
    void enqueue(std::function<void()> fn) override {
        std::lock_guard l(m_);
        if (stopping_) return;
        ++running_;
        std::thread([this, fn = std::move(fn)] {
            fn();
            std::lock_guard g(m_);   // the last use of this queue
            if (--running_ == 0) cv_.notify_all();
        }).detach();
    }
    void shutdown() override {
        std::unique_lock l(m_);
        stopping_ = true;
        cv_.wait(l, [this] { return running_ == 0; });
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    int running_ = 0;
    bool stopping_ = false;
};

}  // namespace

SimServer::SimServer(ServerOptions options) : options_(std::move(options)), store_(!options_.ordersWithoutGross) {
    if (options_.https) {
        server_ = std::make_unique<httplib::SSLServer>(options_.certFile.c_str(), options_.keyFile.c_str());
        if (!server_->is_valid())
            throw std::runtime_error("could not load the certificate or key for HTTPS");
    } else {
        server_ = std::make_unique<httplib::Server>();
    }
    // A kept connection holds a worker, and so does a delayed answer: room for two routines' nine
    // workers each, a test's own clients and the control calls.
    server_->new_task_queue = [] { return new ThreadPerConnection; };
    server_->set_keep_alive_max_count(1000);
    server_->set_keep_alive_timeout(5);
    // Small answers go out at once: without it, a kept connection waits on delayed acknowledgements.
    server_->set_tcp_nodelay(true);
    server_->set_payload_max_length(32u << 20);

    // A call without a known token and with a large body (or one of unknown length) is answered
    // from its headers, before the body is read, and its connection closed: anyone may send one,
    // of any size, and it must cost nothing. A small body is read and refused as usual, so that its
    // caller surely gets the answer (closing on unread data resets the connection).
    server_->set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        if (req.path.rfind("/_control/", 0) == 0) return httplib::Server::HandlerResponse::Unhandled;
        std::optional<Reply> refused = refusal(req.get_header_value(kTokenHeader));
        const bool small = req.has_header("Content-Length") && !req.has_header("Transfer-Encoding") &&
                           std::strtoull(req.get_header_value("Content-Length").c_str(), nullptr, 10) <= kSmallBody;
        if (!refused || small) return httplib::Server::HandlerResponse::Unhandled;
        write(*refused, res);
        res.set_header("Connection", "close");
        return httplib::Server::HandlerResponse::Handled;
    });
    auto control = [this](const httplib::Request& req, httplib::Response& res) { this->control(req, res); };
    server_->Get("/_control/.*", control);
    server_->Post("/_control/.*", control);
    server_->Delete("/_control/.*", control);
    auto api = [this](const httplib::Request& req, httplib::Response& res) { this->api(req, res); };
    server_->Get(".*", api);
    server_->Post(".*", api);
    server_->Put(".*", api);
    server_->Patch(".*", api);
    server_->Delete(".*", api);
    server_->Options(".*", api);
    server_->set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        Reply r = Reply::error(500, "Erro interno do servidor.");
        write(r, res);
    });

    if (options_.seedDemo) store_.seed(demoSeed());
}

SimServer::~SimServer() = default;

int SimServer::bind() {
    if (options_.port == 0) {
        port_ = server_->bind_to_any_port(options_.bind);
        if (port_ <= 0) throw std::runtime_error("could not bind to " + options_.bind);
    } else {
        if (!server_->bind_to_port(options_.bind, options_.port))
            throw std::runtime_error("could not bind to " + options_.bind + ":" +
                                     std::to_string(options_.port));
        port_ = options_.port;
    }
    return port_;
}

void SimServer::run() {
    {
        std::lock_guard lock(stopMutex_);
        if (stopping_) return;
    }
    server_->listen_after_bind();
}

void SimServer::stop() {
    {
        std::lock_guard lock(stopMutex_);
        stopping_ = true;
    }
    stopCv_.notify_all();
    server_->stop();
}

void SimServer::wait(int ms) {
    std::unique_lock lock(stopMutex_);
    stopCv_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping_; });
}

std::string SimServer::baseUrl(const httplib::Request& req) const {
    std::string host = req.get_header_value("Host");
    if (host.empty()) host = options_.bind + ":" + std::to_string(port_);
    return std::string(options_.https ? "https://" : "http://") + host + "/v2";
}

Reply SimServer::invoke(const RouteMatch& m, const httplib::Request& req) {
    Call call;
    call.params = m.params;
    call.body = req.body;
    call.contentType = req.get_header_value("Content-Type");
    for (const auto& [k, v] : req.params) call.query.emplace(k, v);
    call.baseUrl = baseUrl(req);
    try {
        return (store_.*(m.route->handler))(call);
    } catch (const std::exception&) {
        return Reply::error(500, "Erro interno do servidor.");
    }
}

Reply SimServer::faultReply(const Fault& f, const httplib::Request& req) const {
    Reply r;
    switch (f.kind) {
    case Fault::Kind::Status:
        if (f.body.empty() && f.contentType.empty()) {
            r = Reply::error(f.status ? f.status : 500, "Falha simulada pelo servidor.");
        } else {
            r.status = f.status ? f.status : 500;
            r.body = f.body;
            r.contentType = f.contentType.empty() ? kJsonType : f.contentType;
        }
        break;
    case Fault::Kind::Malformed:
        r.status = f.status ? f.status : 200;
        r.body = f.body.empty() ? std::string("{\"id\": 123, \"name\": \"Resposta interrompida") : f.body;
        break;
    case Fault::Kind::Empty:
        r.status = f.status ? f.status : 200;
        r.contentType = f.contentType.empty() ? kJsonType : f.contentType;
        break;
    case Fault::Kind::Redirect:
        r = Reply::empty(f.status ? f.status : 302);
        r.headers.push_back({"Location", f.location.empty()
                                             ? "http://127.0.0.2:" + std::to_string(port_) + req.target
                                             : f.location});
        break;
    case Fault::Kind::Drop:
    case Fault::Kind::Delay:
        r = Reply::empty(500);  // never written for a drop; a delay answers normally
        break;
    }
    return r;
}

std::optional<Reply> SimServer::refusal(const std::string& token) const {
    if (token.empty()) return Reply::error(401, "Token de acesso não informado no cabeçalho 'gumgaToken'.");
    if (std::find(options_.tokens.begin(), options_.tokens.end(), token) == options_.tokens.end())
        return Reply::error(403, "Token de acesso inválido.");
    return std::nullopt;
}

void SimServer::api(const httplib::Request& req, httplib::Response& res) {
    JournalEntry entry;
    entry.method = req.method;
    entry.path = req.target;
    entry.body = req.body;
    entry.headers = maskedHeaders(req.headers);

    const RouteMatch m = matchRoute(req.method, req.path);
    if (m.route) entry.key = m.route->key;

    const std::string token = req.get_header_value(kTokenHeader);
    std::optional<Fault> fault;
    Reply reply;
    const std::optional<Reply> refused = refusal(token);
    entry.auth = !refused ? "ok" : token.empty() ? "missing" : "invalid";
    if (refused) {
        reply = *refused;
    } else if (const int wait = limiter_.admit(token)) {
        reply = Reply::error(429, "Limite de requisições por segundo excedido. Tente novamente em " +
                                      std::to_string(wait) + " segundo(s).");
        reply.headers.push_back({"Retry-After", std::to_string(wait)});
    } else {
        if (!m.route) {
            reply = m.pathKnown
                        ? Reply::error(405, "Método " + req.method + " não permitido para " + req.path + ".")
                        : Reply::error(404, "Recurso não encontrado: " + req.path + ".");
        } else {
            fault = faults_.take(m.route->key, m.params.empty() ? std::string() : m.params.front());
            reply = !fault || fault->kind == Fault::Kind::Delay ? invoke(m, req) : faultReply(*fault, req);
        }
    }

    if (req.has_header("X-Echo") && reply.json && reply.json->is_object())
        (*reply.json)["echo"] = req.get_header_value("X-Echo");
    write(reply, res);

    const bool drop = fault && fault->kind == Fault::Kind::Drop;
    entry.status = drop ? 0 : reply.status;
    if (fault) entry.fault = Fault::nameOf(fault->kind);
    // Unauthenticated calls are answered and forgotten: anyone may send them, of any size.
    if (entry.auth == "ok") journal_.add(std::move(entry));

    // A delayed call is processed at once and answered late, as a slow hub does.
    if (fault && fault->kind == Fault::Kind::Delay) wait(fault->delayMs);
    if (drop) dropConnection(req.local_port, req.remote_port);
}

void SimServer::control(const httplib::Request& req, httplib::Response& res) {
    Reply reply;
    try {
        if (!isLoopback(req.remote_addr)) {
            reply = Reply::error(403, "Interface de controle restrita ao loopback.");
        } else if (!fromLoopbackPage(req)) {
            reply = Reply::error(403, "Interface de controle recusa chamadas de páginas de outra origem.");
        } else if (!toLoopbackName(req)) {
            reply = Reply::error(403, "Interface de controle atende apenas nomes de loopback.");
        } else if (req.method == "POST" && !isJsonBody(req)) {
            reply = Reply::error(415, "Interface de controle aceita apenas corpos application/json.");
        } else if (req.method == "POST" && req.path == "/_control/reset") {
            store_.reset();
            faults_.clear();
            limiter_.clear();
            journal_.clear();
            devolverMemoria();
            reply = Reply::noContent();
        } else if (req.method == "POST" && req.path == "/_control/seed") {
            reply = Reply::ok(store_.seed(parseControlBody(req)));
            devolverMemoria();   // the seed's copy of the account, and the parsed document
        } else if (req.method == "POST" && req.path == "/_control/faults") {
            const Json b = parseControlBody(req);
            const std::string key = b.value("key", "");
            if (!isEndpointKey(key)) throw std::invalid_argument("chave de endpoint desconhecida: '" + key + "'");
            const auto kind = Fault::kindNamed(b.value("kind", ""));
            if (!kind) throw std::invalid_argument("tipo de falha desconhecido: '" + b.value("kind", "") + "'");
            Fault f;
            f.kind = *kind;
            f.remaining = b.value("count", 1);
            f.status = b.value("status", 0);
            f.body = b.value("body", "");
            f.contentType = b.value("contentType", "");
            f.delayMs = b.value("delayMs", 5000);
            f.location = b.value("location", "");
            if (f.remaining < 1) throw std::invalid_argument("'count' deve ser ao menos 1");
            if (f.status != 0 && (f.status < 100 || f.status > 599))
                throw std::invalid_argument("'status' inválido");
            if (f.delayMs < 0 || f.delayMs > 600000) throw std::invalid_argument("'delayMs' inválido");
            const Json id = b.value("id", Json());
            if (!id.is_null() && !id.is_number_integer() && !id.is_string())
                throw std::invalid_argument("'id' deve ser um número ou um texto");
            faults_.arm(key, std::move(f), id.is_null() ? std::string() : id.is_string() ? id.get<std::string>() : id.dump());
            reply = Reply::noContent();
        } else if (req.method == "DELETE" && req.path == "/_control/faults") {
            faults_.clear();
            reply = Reply::noContent();
        } else if (req.method == "POST" && req.path == "/_control/rate-limit") {
            const Json b = parseControlBody(req);
            const std::string token = b.value("token", "");
            const int perSecond = b.value("perSecond", 0);
            if (token.empty()) throw std::invalid_argument("'token' é obrigatório");
            if (perSecond < 0) throw std::invalid_argument("'perSecond' não pode ser negativo");
            limiter_.set(token, perSecond);
            reply = Reply::noContent();
        } else if (req.method == "GET" && req.path == "/_control/journal") {
            reply = Reply::ok(journal_.list(req.get_param_value("key")));
        } else if (req.method == "GET" && req.path == "/_control/state") {
            reply = Reply::ok(store_.state());
        } else {
            reply = Reply::error(404, "Controle desconhecido: " + req.method + " " + req.path);
        }
    } catch (const std::invalid_argument& e) {
        reply = Reply::error(400, e.what());
    } catch (const Json::exception& e) {  // a member of the wrong type
        reply = Reply::error(400, e.what());
    }
    write(reply, res);
}

}  // namespace vtq::sim
