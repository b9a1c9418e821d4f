#pragma once
// Keeps the calls of every thread that share an authentication token within the hub's window of
// N calls a second: a call leaves no sooner than the window (and a small margin) after the end of
// the call N places before it under that token, and after the wait a 429 asked for. Waits on the
// user-interface thread process its events, so the screen stays painted; other threads sleep.
// The window is kept with the other processes of this user too, through a record in the user's
// runtime folder under the home, which every process of the user finds whatever its environment;
// a process that cannot reach it keeps the window alone, and says so once. Every wait ends when
// the waiting thread's work is closing.

#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "api/http/HttpTransport.h"

namespace vtq::api::detail {

class JanelaCompartilhada;

// Whether the calling thread's work is closing (the program ends, its worker was stopped): a wait
// then ends at once, and its call is not sent, unless its turn comes within one window (the row it
// belongs to is being finished, and the call goes). Empty: never.
using Encerrando = std::function<bool()>;

class TokenPacer {
public:
    TokenPacer();
    ~TokenPacer();

    using Clock = std::chrono::steady_clock;
    // Added to the window: the hub counts from the arrival of a call, which we only know by its end.
    static constexpr std::chrono::milliseconds kMargem{30};

    class Vez;

    // Reserves the caller's place under `chave` in a window of `porSegundo` calls a second (a
    // fraction keeps its whole calls over a longer window, 4.5 is 4 in 0.89 s; 0 or less: no
    // window, only adiar holds the call back). When its turn would come after `prazo`, nothing is
    // reserved.
    std::optional<Vez> reservarVez(const std::string& chave, double porSegundo,
                                   Clock::time_point prazo = Clock::time_point::max());

    // No call under `chave` starts before `espera` from now.
    void adiar(const std::string& chave, std::chrono::milliseconds espera);

    static TokenPacer& instancia();

private:
    struct Lugar {
        std::uint64_t id;
        std::optional<Clock::time_point> fim;   // none while the call waits or is under way
    };
    struct Token {
        std::deque<Lugar> lugares;   // in the order of reservation; freed places leave it
        Clock::time_point adiadoAte{};
    };
    struct Janela {
        std::size_t chamadas = 0;   // 0: no window
        Clock::duration duracao{};
    };

    static Janela janelaDe(double porSegundo);
    // Turn of the place at `posicao` (or of a new one at the end); none while a call it waits
    // for has not ended.
    static std::optional<Clock::time_point> vezDe(const Token& t, std::size_t posicao, const Janela& j);
    void soltar(const std::string& chave, std::uint64_t id, std::optional<Clock::time_point> fim);
    // The window `chave` shares with the other processes; null when this process keeps it alone.
    JanelaCompartilhada* compartilhada(const std::string& chave);
    void avisarSozinho(const QString& porque);

    std::mutex mutex_;
    std::unordered_map<std::string, std::unique_ptr<JanelaCompartilhada>> compartilhadas_;
    std::atomic<bool> avisado_{false};
    std::condition_variable mudou_;
    std::unordered_map<std::string, Token> tokens_;
    std::uint64_t ultimoId_ = 0;
};

// A place under a token, from its reservation to the end of its call. A place that is dropped
// before its call ended is freed, as if it had never been reserved.
class TokenPacer::Vez {
public:
    Vez(Vez&& outra) noexcept;
    Vez& operator=(Vez&&) = delete;
    ~Vez();

    // Returns at the place's turn, true; false, with the place freed, when the turn would come
    // after `prazo` or the wait ended because `encerrando` said so (see Encerrando).
    bool aguardar(Clock::time_point prazo = Clock::time_point::max(), const Encerrando& encerrando = {});
    // The call was answered or failed after it was sent: the window counts from now.
    void terminar();
    // The call was not sent: the calls after it take its place.
    void liberar();

private:
    friend class TokenPacer;
    Vez(TokenPacer& pacer, std::string chave, std::uint64_t id, Janela janela);
    // After this process's turn: the place in the window shared with the other processes.
    bool aguardarOutrosProcessos(Clock::time_point prazo, const Encerrando& encerrando);

    TokenPacer* pacer_;
    std::string chave_;
    std::uint64_t id_;   // 0: no place (no window, or already ended or freed)
    Janela janela_;
    std::uint64_t idCompartilhado_ = 0;   // the place in the shared window, 0: none
};

// `request` sent at its turn under `chave`, and again after the wait a 429 asks for while the
// settings allow; none, with nothing sent, when the first turn would come after `prazo` or a wait
// before it ended on `encerrando`.
std::optional<HttpResponse> enviarNaVez(const std::string& chave, const HttpRequest& request,
                                        const HttpSettings& settings, TokenPacer::Clock::time_point prazo,
                                        const Encerrando& encerrando = {});

// True on the thread of QCoreApplication's instance, the user-interface thread.
bool naThreadDaTela();

// Returns at `quando`, true, or earlier, false, once `encerrando` says so while more than `folga`
// is left. The user-interface thread processes its events meanwhile, user input excepted (it
// waits for the end of the call); other threads sleep.
bool esperarAte(TokenPacer::Clock::time_point quando, const Encerrando& encerrando = {},
                TokenPacer::Clock::duration folga = {});

}  // namespace vtq::api::detail
