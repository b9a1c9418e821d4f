#pragma once
// The message service as modal Qt message boxes. Called from another thread, the box is shown on
// the user-interface thread and the caller waits for it.

#include "platform/erp/MessageService.h"

namespace vtq::ui {

class DialogMessageService : public vtq::erp::MessageService {
public:
    void informar(const QString& text, const QString& title = {}) override;
    void alertar(const QString& text, const QString& title = {}) override;
    bool perguntar(const QString& text, const QString& title = {}) override;
    void erro(const QString& text, const QString& title = {}) override;
};

}  // namespace vtq::ui
