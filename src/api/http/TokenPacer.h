#pragma once
// Paces the calls of every thread that share an authentication token under a rate, and holds them
// all back after the hub answered 429 for that token.

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace vtq::api::detail {

class TokenPacer {
public:
    using Clock = std::chrono::steady_clock;

    // Blocks until the caller may send its next call under `chave` at `porSegundo` calls a second.
    void aguardarVez(const std::string& chave, double porSegundo);

    // No call under `chave` starts before `espera` from now.
    void adiar(const std::string& chave, std::chrono::milliseconds espera);

    static TokenPacer& instancia();

private:
    std::mutex mutex_;
    std::unordered_map<std::string, Clock::time_point> proxima_;
};

}  // namespace vtq::api::detail
