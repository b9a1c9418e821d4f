#include "api/http/ParLoopback.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <stdexcept>

namespace vtq::test {

namespace {

constexpr int kEsperaMaximaS = 10;            // on any one read or write
// A head that grows past 1 MiB without its blank line ends the connection instead of growing the
// buffer further.
constexpr std::size_t kCabecaMaxima = 1 << 20;

void limitarTempo(int fd)
{
    timeval t{kEsperaMaximaS, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &t, sizeof t);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &t, sizeof t);
    const int um = 1;
    // Sends small answer pieces at once instead of holding them back to be merged.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &um, sizeof um);
}

std::size_t contentLength(const std::string& cabeca)
{
    std::string minusc(cabeca);
    std::transform(minusc.begin(), minusc.end(), minusc.begin(), [](unsigned char c) { return std::tolower(c); });
    // Starting the match at "\r\n" keeps the request line out of it. A missing header means no
    // body is read.
    const auto p = minusc.find("\r\ncontent-length:");
    if (p == std::string::npos) return 0;
    // 17 is the length of "\r\ncontent-length:". strtoull skips the spaces and stops at the first
    // non-digit, so "Content-Length: 12\r\n" gives 12, and an unreadable value gives 0.
    return std::strtoull(minusc.c_str() + p + 17, nullptr, 10);
}

}  // namespace

ParLoopback::ParLoopback()
{
    resposta_ = [](int fd, const PedidoRecebido&) { return enviar(fd, resposta(200, "OK", "{\"ok\":true}")); };
    escuta_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (escuta_ < 0) throw std::runtime_error("socket failed");
    sockaddr_in a{};
    a.sin_family = AF_INET;
    // sin_port stays 0, so bind takes a free port and getsockname reads it back.
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    if (::bind(escuta_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(escuta_, 64) != 0
        || ::getsockname(escuta_, reinterpret_cast<sockaddr*>(&a), &n) != 0) {
        ::close(escuta_);
        throw std::runtime_error("could not listen on loopback");
    }
    porta_ = ntohs(a.sin_port);
    aceitador_ = std::thread([this] { aceitar(); });
}

ParLoopback::~ParLoopback()
{
    // Set before the shutdown, so the accept failure it causes is taken as a stop and not retried.
    parando_ = true;
    ::shutdown(escuta_, SHUT_RDWR);
    aceitador_.join();
    ::close(escuta_);
    {
        std::lock_guard l(mutex_);
        // Shutdown rather than close wakes threads blocked in recv, while each thread still closes
        // and removes its own descriptor.
        for (int fd : abertas_) ::shutdown(fd, SHUT_RDWR);
    }
    for (auto& t : threads_) t.join();
}

std::string ParLoopback::base() const
{
    return "http://127.0.0.1:" + std::to_string(porta_);
}

void ParLoopback::responder(Resposta r)
{
    std::lock_guard l(mutex_);
    resposta_ = std::move(r);
    pedidos_.clear();
    bytes_ = 0;
    conexoes_ = 0;
}

std::vector<PedidoRecebido> ParLoopback::pedidos() const
{
    std::lock_guard l(mutex_);
    return pedidos_;
}

void ParLoopback::aceitar()
{
    while (!parando_) {
        const int fd = ::accept4(escuta_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (parando_) return;
            continue;
        }
        limitarTempo(fd);
        // The descriptor is recorded before its thread starts, so the destructor can always reach
        // it.
        std::lock_guard l(mutex_);
        abertas_.push_back(fd);
        const int numero = ++conexoes_;
        threads_.emplace_back([this, fd, numero] { servir(fd, numero); });
    }
}

void ParLoopback::servir(int fd, int numero)
{
    std::string buf;
    char bloco[65536];
    auto ler = [&] {
        const ssize_t n = ::recv(fd, bloco, sizeof bloco, 0);
        if (n <= 0) return false;
        buf.append(bloco, static_cast<std::size_t>(n));
        // Counts every byte received, including those of requests never completed.
        bytes_ += static_cast<std::size_t>(n);
        return true;
    };
    for (int ordem = 1; !parando_; ++ordem) {
        std::size_t fim;
        bool aberta = true;
        // aberta turns false when the head passes the limit, or the client closes or the read
        // times out.
        while ((fim = buf.find("\r\n\r\n")) == std::string::npos && (aberta = buf.size() < kCabecaMaxima && ler())) {
        }
        if (!aberta) break;
        PedidoRecebido p;
        // Keeps the last header's "\r\n" but not the blank line. For "GET /a HTTP/1.1", metodo is
        // "GET" and alvo is "/a".
        p.cabeca = buf.substr(0, fim + 2);
        p.metodo = p.cabeca.substr(0, p.cabeca.find(' '));
        const auto sp = p.cabeca.find(' ');
        p.alvo = p.cabeca.substr(sp + 1, p.cabeca.find(' ', sp + 1) - sp - 1);
        p.conexao = numero;
        p.ordemNaConexao = ordem;
        // Bytes past the head stay buffered, so a body or pipelined requests are taken on later
        // passes.
        buf.erase(0, fim + 4);
        const std::size_t tamanho = contentLength(p.cabeca);
        while (buf.size() < tamanho && (aberta = ler())) {
        }
        if (!aberta) break;
        p.corpo = buf.substr(0, tamanho);
        buf.erase(0, tamanho);
        Resposta r;
        {
            std::lock_guard l(mutex_);
            pedidos_.push_back(p);
            // Copied under the lock so responder may swap it meanwhile, and called outside it so a
            // slow answer holds up no other connection.
            r = resposta_;
        }
        if (!r(fd, p)) break;
    }
    // Closing and erasing under one lock keeps the destructor from shutting down a descriptor
    // number already closed and reused.
    std::lock_guard l(mutex_);
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
    abertas_.erase(std::remove(abertas_.begin(), abertas_.end(), fd), abertas_.end());
}

bool ParLoopback::enviar(int fd, const std::string& dados)
{
    std::size_t feito = 0;
    while (feito < dados.size()) {
        // MSG_NOSIGNAL turns a write to a closed client into an error instead of SIGPIPE.
        const ssize_t n = ::send(fd, dados.data() + feito, dados.size() - feito, MSG_NOSIGNAL);
        if (n <= 0) return false;
        feito += static_cast<std::size_t>(n);
    }
    return true;
}

std::string ParLoopback::resposta(int status, const std::string& motivo, const std::string& corpo,
                                  const std::string& cabecalhosExtras)
{
    // Each extra header must end with its own "\r\n".
    return "HTTP/1.1 " + std::to_string(status) + " " + motivo + "\r\nContent-Type: application/json\r\n"
        + "Content-Length: " + std::to_string(corpo.size()) + "\r\n" + cabecalhosExtras + "\r\n" + corpo;
}

void ParLoopback::corpoSemFim(int fd, bool chunked, const std::string& cabecalhos, std::size_t teto)
{
    std::string cabeca = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n" + cabecalhos;
    if (chunked) cabeca += "Transfer-Encoding: chunked\r\n";
    if (!enviar(fd, cabeca + "\r\n")) return;
    const std::string dados(64 * 1024, ' ');
    std::string bloco = dados;
    if (chunked) {
        char tamanho[32];
        // 65536 is written as "10000\r\n".
        std::snprintf(tamanho, sizeof tamanho, "%zx\r\n", dados.size());
        bloco = tamanho + dados + "\r\n";
    }
    // Only whole 64 KiB blocks go out, so teto 100000 sends two blocks of data, and teto 0 sends
    // only the head.
    for (std::size_t enviado = 0; enviado < teto; enviado += dados.size()) {
        if (!enviar(fd, bloco)) return;
    }
    // Hold the connection (bounded by the read time-out) until the client gives up.
    char c;
    while (::recv(fd, &c, 1, 0) > 0) {
    }
}

}  // namespace vtq::test
