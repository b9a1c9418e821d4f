#pragma once
// A loopback HTTP peer that misbehaves on purpose, for the client's tests. It reads each request
// (head and Content-Length body) and hands it to the test's answer function, which writes on the
// socket whatever the case needs. Every read and write is bounded in time, so a case that goes
// wrong ends with a failure, not a hang.

#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vtq::test {

struct PedidoRecebido {
    std::string metodo, alvo;
    std::string cabeca;     // request line and headers as they arrived
    std::string corpo;
    int conexao = 0;        // 1 for the peer's first connection
    int ordemNaConexao = 0; // 1 for the first request on its connection
};

class ParLoopback {
public:
    // Writes the answer on `fd`; false closes the connection afterwards.
    using Resposta = std::function<bool(int fd, const PedidoRecebido&)>;

    ParLoopback();   // answers 200 with a small JSON body
    ~ParLoopback();
    ParLoopback(const ParLoopback&) = delete;
    ParLoopback& operator=(const ParLoopback&) = delete;

    int porta() const { return porta_; }
    std::string base() const;   // http://127.0.0.1:<port>

    void responder(Resposta r);   // for the requests read from now on; also clears the record
    std::vector<PedidoRecebido> pedidos() const;
    std::size_t bytesRecebidos() const { return bytes_; }   // complete requests or not
    int conexoes() const { return conexoes_; }

    // Answer helpers.
    static bool enviar(int fd, const std::string& dados);
    static std::string resposta(int status, const std::string& motivo, const std::string& corpo,
                                const std::string& cabecalhosExtras = {});
    // A 200 whose body never ends: chunked, or up to the close with `cabecalhos` ("Content-Length:
    // ..." included, if any). The peer stops writing after `teto` bytes and then holds the
    // connection until the client leaves, so the client's cap or time-out is what ends the call.
    static void corpoSemFim(int fd, bool chunked, const std::string& cabecalhos, std::size_t teto);

private:
    void aceitar();
    void servir(int fd, int numero);

    int escuta_ = -1;
    int porta_ = 0;
    std::atomic<bool> parando_{false};
    std::atomic<std::size_t> bytes_{0};
    std::atomic<int> conexoes_{0};
    mutable std::mutex mutex_;
    Resposta resposta_;
    std::vector<PedidoRecebido> pedidos_;
    std::vector<int> abertas_;
    std::vector<std::thread> threads_;
    std::thread aceitador_;
};

}  // namespace vtq::test
