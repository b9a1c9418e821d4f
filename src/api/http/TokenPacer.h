#pragma once
// Paces the calls of every thread that share an authentication token under a rate, and holds them
// all back after the hub answered 429 for that token. Waits on the user-interface thread process
// its events, so the screen stays painted; other threads sleep.

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace vtq::api::detail {

class TokenPacer {
public:
    using Clock = std::chrono::steady_clock;

    // Reserves the caller's next turn under `chave` at `porSegundo` calls a second and returns
    // its time; when the turn would come after `prazo`, nothing is reserved.
    std::optional<Clock::time_point> reservarVez(const std::string& chave, double porSegundo,
                                                 Clock::time_point prazo = Clock::time_point::max());

    // No call under `chave` starts before `espera` from now.
    void adiar(const std::string& chave, std::chrono::milliseconds espera);

    static TokenPacer& instancia();

private:
    std::mutex mutex_;
    std::unordered_map<std::string, Clock::time_point> proxima_;
};

// True on the thread of QCoreApplication's instance, the user-interface thread.
bool naThreadDaTela();

// Returns at `quando`. The user-interface thread processes its events meanwhile, user input
// excepted (it waits for the end of the call); other threads sleep.
void esperarAte(TokenPacer::Clock::time_point quando);

}  // namespace vtq::api::detail
