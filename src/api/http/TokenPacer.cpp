#include "api/http/TokenPacer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <thread>

namespace vtq::api::detail {

std::optional<TokenPacer::Clock::time_point> TokenPacer::reservarVez(const std::string& chave, double porSegundo,
                                                                     Clock::time_point prazo)
{
    const auto intervalo = porSegundo > 0
        ? std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / porSegundo))
        : Clock::duration::zero();
    std::lock_guard lock(mutex_);
    const auto agora = Clock::now();
    auto& proxima = proxima_[chave];
    const auto vez = proxima > agora ? proxima : agora;
    if (vez > prazo) return std::nullopt;
    proxima = vez + intervalo;
    return vez;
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

bool naThreadDaTela()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void esperarAte(TokenPacer::Clock::time_point quando)
{
    using namespace std::chrono;
    if (!naThreadDaTela()) {
        std::this_thread::sleep_until(quando);
        return;
    }
    for (auto agora = TokenPacer::Clock::now(); agora < quando; agora = TokenPacer::Clock::now()) {
        QEventLoop loop;
        bool venceu = false;
        QTimer::singleShot(ceil<milliseconds>(quando - agora), Qt::PreciseTimer, &loop, [&] {
            venceu = true;
            loop.quit();
        });
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        if (!venceu) {
            // The loop was ended from outside (the application is quitting): no more events.
            std::this_thread::sleep_until(quando);
            return;
        }
    }
}

}  // namespace vtq::api::detail
