#pragma once
// The window of a token shared by the processes of this user on this machine: a record in the
// runtime folder, named from a hash of the token (never the token itself), with the times of the
// latest calls under it and the wait a 429 asked for. Times are readings of the monotonic clock,
// which every process of the machine shares.

#include <QString>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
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
        std::uint64_t id = 0;        // the place taken (0 without a window)
        Clock::time_point vez{};
    };
    // A place at the latest of now, the wait a 429 asked for, and the `chamadas`-th latest call's
    // time plus `duracao` (no window when `chamadas` is 0).
    Reserva reservar(std::size_t chamadas, Clock::duration duracao, Clock::time_point prazo, QString* pWhy);
    // The call of place `id` ended at `fim`: the window counts from then.
    bool terminar(std::uint64_t id, Clock::time_point fim, QString* pWhy);
    // The call of place `id` was not sent.
    bool liberar(std::uint64_t id, QString* pWhy);
    // No call starts before `ate`.
    bool adiar(Clock::time_point ate, QString* pWhy);

private:
    explicit JanelaCompartilhada(std::unique_ptr<os::SharedRecord> registro);

    std::unique_ptr<os::SharedRecord> registro_;
    std::atomic<std::uint64_t> ultimoId_{0};
};

}   // namespace vtq::api::detail
