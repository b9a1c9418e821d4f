#pragma once
// The window of a token shared by the processes of this user on this machine: a record in the
// user's runtime folder under the home, named from a hash of the token (never the token itself),
// with the times of the latest calls under it and the wait a 429 asked for. Times are readings of
// the monotonic clock, which every process of the machine shares. A record never holds a call back
// longer than the hub itself could: what lies further ahead (a record kept from before a restart,
// or written wrongly) is dropped.

#include <QString>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/os/SharedRecord.h"

namespace vtq::api::detail {

class JanelaCompartilhada {
public:
    using Clock = std::chrono::steady_clock;

    // The record of `chave`'s window in `pasta`; null and why when it cannot be had.
    static std::unique_ptr<JanelaCompartilhada> abrir(const QString& pasta, const std::string& chave, QString* pWhy);
    // The record's name in the folder.
    static QString nomeDoRegistro(const std::string& chave);

    struct Reserva {
        bool certo = false;          // false: the record could not be read or written (pWhy says why)
        bool passaDoPrazo = false;   // the turn would come after the deadline: nothing was taken
        // More than a window's calls are before this one: nothing was taken; ask again a window
        // before `vez`.
        bool adiante = false;
        std::uint64_t id = 0;   // the place taken (0 without a window)
        Clock::time_point vez{};
    };
    // A place at the latest of now, the wait a 429 asked for, and the `chamadas`-th latest call's
    // time plus `duracao` (no window when `chamadas` is 0). A place is taken at most one window
    // after now or after the 429's wait; a 429's wait longer than `adiamentoMaximo` counts as none.
    Reserva reservar(std::size_t chamadas, Clock::duration duracao, Clock::duration adiamentoMaximo,
                     Clock::time_point prazo, QString* pWhy);
    // The call of place `id` ended at `fim`: the window counts from then.
    bool terminar(std::uint64_t id, Clock::time_point fim, QString* pWhy);
    // The call of place `id` was not sent.
    bool liberar(std::uint64_t id, QString* pWhy);
    // No call starts before `ate` (a wait the record holds beyond `adiamentoMaximo` is dropped).
    bool adiar(Clock::time_point ate, Clock::duration adiamentoMaximo, QString* pWhy);

    // The longest the record's lock is waited for. A change holds it for well under a millisecond:
    // a lock kept longer is stuck (a process stopped while it held it, or one keeping it), and from
    // then on this process keeps the window alone; every later use fails at once.
    static constexpr std::chrono::milliseconds kEsperaDaTrava{500};

private:
    explicit JanelaCompartilhada(std::unique_ptr<os::SharedRecord> registro);
    bool mudar(const std::function<std::optional<QByteArray>(const QByteArray&)>& pMudanca, QString* pWhy);

    std::unique_ptr<os::SharedRecord> registro_;
    std::atomic<std::uint64_t> ultimoId_{0};
    std::atomic<bool> abandonado_{false};
};

}   // namespace vtq::api::detail
