#include "api/http/TokenPacer.h"

#include <thread>

namespace vtq::api::detail {

void TokenPacer::aguardarVez(const std::string& chave, double porSegundo)
{
    const auto intervalo = porSegundo > 0
        ? std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / porSegundo))
        : Clock::duration::zero();
    Clock::time_point vez;
    {
        std::lock_guard lock(mutex_);
        const auto agora = Clock::now();
        auto& proxima = proxima_[chave];
        vez = proxima > agora ? proxima : agora;
        proxima = vez + intervalo;
    }
    std::this_thread::sleep_until(vez);
}

void TokenPacer::adiar(const std::string& chave, std::chrono::milliseconds espera)
{
    std::lock_guard lock(mutex_);
    const auto ate = Clock::now() + espera;
    auto& proxima = proxima_[chave];
    if (proxima < ate) proxima = ate;
}

TokenPacer& TokenPacer::instancia()
{
    static TokenPacer pacer;
    return pacer;
}

}  // namespace vtq::api::detail
