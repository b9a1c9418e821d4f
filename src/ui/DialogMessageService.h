#pragma once
// The message service as modal Qt message boxes. Called from another thread, the box is shown on
// the user-interface thread and the caller waits for it. With a limit set (automatic mode, where
// nobody needs to be at the screen) the box of an error that ends the routine closes itself after
// that limit; without one it waits for the user like any other. A question's buttons read "Sim"
// and "Não", "Não" the default.

#include <chrono>

#include "platform/erp/MessageService.h"

namespace vtq::ui {

class DialogMessageService : public vtq::erp::MessageService {
public:
    void informar(const QString& text, const QString& title = {}) override;
    void alertar(const QString& text, const QString& title = {}) override;
    bool perguntar(const QString& text, const QString& title = {}) override;
    void erro(const QString& text, const QString& title = {}) override;
    void erroAntesDeEncerrar(const QString& text, const QString& title = {}) override;

    // How long automatic mode shows the box of an error that ends the routine.
    static constexpr std::chrono::milliseconds kLimiteModoAutomatico{60000};
    // Zero: no limit.
    std::chrono::milliseconds limiteAntesDeEncerrar{0};
};

}  // namespace vtq::ui
