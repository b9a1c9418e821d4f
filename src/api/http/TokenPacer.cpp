/*
 * Paces calls per token in two stages. reservarVez adds a place at the end of the token's deque
 * under mutex_, and Vez::aguardar waits on mudou_ until vezDe says that place's turn has come.
 * aguardarOutrosProcessos then takes a place in the JanelaCompartilhada for the same key and waits
 * for that turn too. terminar or liberar then record the call's end or free the place in both
 * stages, and soltar wakes the waiting threads. enviarNaVez drives this per attempt and passes a
 * 429's wait to adiar, which raises it both in the local Token and in the shared record.
 */
#include "api/http/TokenPacer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <thread>
#include <utility>

#include "api/http/HttpSettings.h"
#include "api/http/JanelaCompartilhada.h"
#include "platform/os/RuntimeDir.h"
#include "platform/vcl/Diagnostics.h"

namespace vtq::api::detail {

namespace {
// How often the user-interface thread looks again while its turn waits for another call's end.
constexpr std::chrono::milliseconds kPassoTela{10};
// How often a wait looks whether its thread's work is closing.
constexpr std::chrono::milliseconds kPassoEncerramento{50};

// An empty function means the work is never closing.
bool encerrado(const Encerrando& encerrando) {
    return encerrando && encerrando();
}

// The longest wait a 429 may ask for: a record asking for more is not obeyed.
TokenPacer::Clock::duration adiamentoMaximo() {
    // A negative setting counts as 0.
    return std::chrono::milliseconds(std::max(0, httpSettings().maxRetryWaitMs));
}
}   // namespace

TokenPacer::TokenPacer() = default;
TokenPacer::~TokenPacer() = default;

TokenPacer::Janela TokenPacer::janelaDe(double porSegundo) {
    // Written as a negation so that NaN also gives no window.
    if (!(porSegundo > 0)) return {};
    // Example: 4.5 a second gives 4 calls in 4/4.5 ≈ 0.889 s plus kMargem; 0.5 a second gives 1
    // call in 2 s plus kMargem; rates are capped at 1e6.
    const double chamadas = std::max(1.0, std::floor(std::min(porSegundo, 1e6)));
    return {
        static_cast<std::size_t>(chamadas),
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(chamadas / porSegundo)) + kMargem};
}

std::optional<TokenPacer::Clock::time_point> TokenPacer::vezDe(const Token& t, std::size_t posicao, const Janela& j) {
    auto vez = t.adiadoAte;
    if (j.chamadas == 0) return vez;
    // Every call at least N places before this one has ended a window ago; the latest end counts.
    for (std::size_t i = 0; i + j.chamadas <= posicao; ++i) {
        // A call still under way has no end yet, so the turn cannot be known.
        if (!t.lugares[i].fim) return std::nullopt;
        vez = std::max(vez, *t.lugares[i].fim + j.duracao);
    }
    return vez;
}

std::optional<TokenPacer::Vez> TokenPacer::reservarVez(const std::string& chave, double porSegundo,
                                                       Clock::time_point prazo) {
    const Janela j = janelaDe(porSegundo);
    std::lock_guard lock(mutex_);
    const auto agora = Clock::now();
    auto& t = tokens_[chave];
    // Ends a window ago hold nobody back any more (a call without a window prunes nothing).
    while (j.chamadas && !t.lugares.empty() && t.lugares.front().fim && *t.lugares.front().fim + j.duracao <= agora)
        t.lugares.pop_front();
    const auto vez = vezDe(t, t.lugares.size(), j);
    // An unknown turn is taken to be at least one window away when it is compared with the
    // deadline.
    if ((vez ? *vez : agora + j.duracao) > prazo) return std::nullopt;
    // Without a window no place is added, and the Vez has id 0, so soltar is never called for it.
    if (j.chamadas == 0) return Vez(*this, chave, 0, j);
    t.lugares.push_back({++ultimoId_, std::nullopt});
    return Vez(*this, chave, ultimoId_, j);
}

void TokenPacer::adiar(const std::string& chave, std::chrono::milliseconds espera)
{
    const auto ate = Clock::now() + espera;
    {
        std::lock_guard lock(mutex_);
        // A wait only moves later, never earlier.
        auto& adiado = tokens_[chave].adiadoAte;
        adiado = std::max(adiado, ate);
    }
    // compartilhada takes mutex_ itself, so the shared record is updated after the lock above is
    // released.
    if (auto* janela = compartilhada(chave)) {
        QString porque;
        if (!janela->adiar(ate, adiamentoMaximo(), &porque)) avisarSozinho(porque);
    }
}

JanelaCompartilhada* TokenPacer::compartilhada(const std::string& chave) {
    // unique_lock, so the lock can be dropped before warning.
    std::unique_lock lock(mutex_);
    auto it = compartilhadas_.find(chave);
    if (it == compartilhadas_.end()) {
        QString porque;
        auto janela = JanelaCompartilhada::abrir(os::homeRuntimeDirectory(), chave, &porque);
        // A failed open is kept as null, so later calls for the key return null at once without
        // opening again.
        it = compartilhadas_.emplace(chave, std::move(janela)).first;
        if (!it->second) {
            lock.unlock();
            avisarSozinho(porque);
            return nullptr;
        }
    }
    return it->second.get();
}

void TokenPacer::avisarSozinho(const QString& porque) {
    // exchange lets only the first warning of any thread through.
    if (avisado_.exchange(true)) return;
    qCWarning(vtqApi,
              "Limite de requisições do token: sem o registro compartilhado com os outros processos (%s); "
              "este processo mantém o limite sozinho.",
              qUtf8Printable(porque));
}

// With an end, the place stays so it holds later calls for a window; without one it is erased and
// the places behind it move up. An unknown id changes nothing.
void TokenPacer::soltar(const std::string& chave, std::uint64_t id, std::optional<Clock::time_point> fim) {
    {
        std::lock_guard lock(mutex_);
        auto& lugares = tokens_[chave].lugares;
        const auto it = std::find_if(lugares.begin(), lugares.end(), [id](const Lugar& l) { return l.id == id; });
        if (it != lugares.end()) {
            if (fim)
                it->fim = fim;
            else
                lugares.erase(it);
        }
    }
    // Waiters re-check their turn under the lock, so the notify comes after it is released.
    mudou_.notify_all();
}

TokenPacer& TokenPacer::instancia()
{
    static TokenPacer pacer;
    return pacer;
}

TokenPacer::Vez::Vez(TokenPacer& pacer, std::string chave, std::uint64_t id, Janela janela)
    : pacer_(&pacer), chave_(std::move(chave)), id_(id), janela_(janela) {}

// The ids are zeroed in the moved-from Vez, so its destructor frees nothing.
TokenPacer::Vez::Vez(Vez&& outra) noexcept
    : pacer_(outra.pacer_),
      chave_(std::move(outra.chave_)),
      id_(std::exchange(outra.id_, 0)),
      janela_(outra.janela_),
      idCompartilhado_(std::exchange(outra.idCompartilhado_, 0)) {}

TokenPacer::Vez::~Vez() {
    // A place that was never terminated is freed here.
    liberar();
}

bool TokenPacer::Vez::aguardar(Clock::time_point prazo, const Encerrando& encerrando) {
    const bool tela = naThreadDaTela();
    std::unique_lock lock(pacer_->mutex_);
    for (;;) {
        const Token& t = pacer_->tokens_[chave_];
        std::size_t posicao = 0;
        while (posicao < t.lugares.size() && t.lugares[posicao].id != id_) ++posicao;
        const auto vez = vezDe(t, posicao, janela_);
        const auto agora = Clock::now();
        if (vez && *vez <= agora) {
            // compartilhada locks mutex_ itself, and std::mutex cannot be taken twice by one
            // thread.
            lock.unlock();
            return aguardarOutrosProcessos(prazo, encerrando);
        }
        // Closing: a turn within a window still comes; a longer wait, or one for a call under way, ends.
        const bool logo = vez && *vez - agora <= janela_.duracao;
        if ((vez ? *vez : agora + janela_.duracao) > prazo || (!logo && encerrado(encerrando))) {
            lock.unlock();
            liberar();
            return false;
        }
        // With a closing to watch for, no wait is longer than a step.
        const auto ate = encerrando ? std::min(vez.value_or(Clock::time_point::max()), agora + kPassoEncerramento)
                                    : vez.value_or(Clock::time_point::max());
        // The user-interface thread cannot block on the condition variable and still paint, so it
        // runs events instead; soltar's notify cannot reach it, so with no turn known it looks
        // again every kPassoTela.
        if (tela) {
            lock.unlock();
            esperarAte(std::min(vez ? ate : agora + kPassoTela, prazo));
            lock.lock();
        } else if (ate != Clock::time_point::max()) {
            pacer_->mudou_.wait_until(lock, ate);
        } else {
            pacer_->mudou_.wait(lock);
        }
    }
}

bool TokenPacer::Vez::aguardarOutrosProcessos(Clock::time_point prazo, const Encerrando& encerrando) {
    JanelaCompartilhada* janela = pacer_->compartilhada(chave_);
    // Without a shared record the local turn is enough.
    if (!janela) return true;
    Clock::time_point vez;
    for (;;) {
        QString porque;
        const auto r = janela->reservar(janela_.chamadas, janela_.duracao, adiamentoMaximo(), prazo, &porque);
        // An unreadable record: this process goes on with its own turn only, and no shared place
        // is held.
        if (!r.certo) {
            pacer_->avisarSozinho(porque);
            return true;
        }
        if (r.passaDoPrazo) {
            liberar();
            return false;
        }
        if (!r.adiante) {
            idCompartilhado_ = r.id;
            vez = r.vez;
            break;
        }
        // More than a window's calls are before this one (other processes'): asked again once
        // only a window is left.
        if (!esperarAte(r.vez - janela_.duracao, encerrando)) {
            liberar();
            return false;
        }
    }
    // folga equal to the window: once the turn is within one window, closing no longer stops the
    // wait, as in aguardar.
    if (esperarAte(vez, encerrando, janela_.duracao)) return true;
    liberar();
    return false;
}

void TokenPacer::Vez::terminar() {
    const auto fim = Clock::now();
    // exchange zeroes the id first, so a second terminar or liberar does nothing; a shared id is
    // only set after compartilhada returned a record, so the pointer is not null.
    if (const auto id = std::exchange(idCompartilhado_, 0)) {
        QString porque;
        if (!pacer_->compartilhada(chave_)->terminar(id, fim, &porque)) pacer_->avisarSozinho(porque);
    }
    // The local place ends at the same instant as the shared one.
    if (id_) pacer_->soltar(chave_, std::exchange(id_, 0), fim);
}

void TokenPacer::Vez::liberar() {
    if (const auto id = std::exchange(idCompartilhado_, 0)) {
        QString porque;
        if (!pacer_->compartilhada(chave_)->liberar(id, &porque)) pacer_->avisarSozinho(porque);
    }
    if (id_) pacer_->soltar(chave_, std::exchange(id_, 0), std::nullopt);
}

std::optional<HttpResponse> enviarNaVez(const std::string& chave, const HttpRequest& request,
                                        const HttpSettings& settings, TokenPacer::Clock::time_point prazo,
                                        const Encerrando& encerrando) {
    auto& pacer = TokenPacer::instancia();
    std::optional<HttpResponse> resp;
    // tentativa counts the resends after a 429.
    for (int tentativa = 0;; ++tentativa) {
        auto vez = pacer.reservarVez(chave, settings.requestsPerSecond, prazo);
        // A false aguardar has already freed the place.
        if (vez && !vez->aguardar(prazo, encerrando)) vez.reset();
        if (!vez) break;   // after a 429, the last 429 is the answer
        resp = executar(request, settings);
        // A request that never left is no call of the window.
        if (resp->sent)
            vez->terminar();
        else
            vez->liberar();
        // Example: maxRetries429 2; tries 0, 1 and 2 each send, and a third 429 is returned as the
        // answer.
        if (resp->failure != Falha::Nenhuma || resp->status != 429 || tentativa >= settings.maxRetries429) break;
        // Every later turn under the key, in this process and the others, waits for the 429's wait
        // as esperaApos429 derives it.
        pacer.adiar(chave, std::chrono::milliseconds(esperaApos429(resp->retryAfter, settings)));
    }
    return resp;
}

bool naThreadDaTela()
{
    const QCoreApplication* app = QCoreApplication::instance();
    // Without an application instance, no thread counts as the user-interface thread.
    return app && QThread::currentThread() == app->thread();
}

bool esperarAte(TokenPacer::Clock::time_point quando, const Encerrando& encerrando, TokenPacer::Clock::duration folga) {
    using namespace std::chrono;
    bool comEventos = naThreadDaTela();
    for (auto agora = TokenPacer::Clock::now(); agora < quando; agora = TokenPacer::Clock::now()) {
        // A wait is only cut short while more than folga is left.
        if (quando - agora > folga && encerrado(encerrando)) return false;
        const auto ate = encerrando ? std::min(quando, agora + kPassoEncerramento) : quando;
        if (!comEventos) {
            std::this_thread::sleep_until(ate);
            continue;
        }
        QEventLoop loop;
        bool venceu = false;
        // Rounding up keeps the timer from firing before ate.
        QTimer::singleShot(ceil<milliseconds>(ate - agora), Qt::PreciseTimer, &loop, [&] {
            venceu = true;
            loop.quit();
        });
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        // A loop ended from outside (the application is quitting) takes no more events.
        comEventos = venceu;
    }
    return true;
}

}  // namespace vtq::api::detail
