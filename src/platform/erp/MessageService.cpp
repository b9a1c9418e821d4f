/*
 * Keeps the process-wide message service as an atomic pointer it does not own, and falls back to a
 * function-local stderr writer while that pointer is null. Also implements the recorder's
 * mutex-guarded entry list and the stderr line format.
 */
#include "platform/erp/MessageService.h"

#include <atomic>
#include <cstdio>

namespace vtq::erp {

namespace {

StderrMessageService& fallback() {
    static StderrMessageService s;
    return s;
}

// Read on every messages() call, so a service installed or removed applies from the next message
// on; the caller must keep an installed service alive until it is replaced.
std::atomic<MessageService*> current{nullptr};

}  // namespace

bool RecordingMessageService::perguntar(const QString& text, const QString& title) {
    add(Kind::Question, title, text);
    return answer;
}
std::vector<RecordingMessageService::Entry> RecordingMessageService::entries() const {
    std::lock_guard l(m_);
    return entries_;
}
void RecordingMessageService::clear() {
    std::lock_guard l(m_);
    entries_.clear();
}
void RecordingMessageService::add(Kind k, const QString& title, const QString& text) {
    std::lock_guard l(m_);
    entries_.push_back({k, title, text});
}

void StderrMessageService::write(const char* kind, const QString& title, const QString& text) {
    QString t = text;
    // Each carriage return becomes a line break, so a text using CR separators prints as separate
    // lines.
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    std::fprintf(stderr, "[%s] %s: %s\n", kind, qPrintable(title), qPrintable(t));
    std::fflush(stderr);
}

MessageService& messages() {
    MessageService* s = current.load();
    return s ? *s : fallback();
}
void setMessageService(MessageService* service) { current.store(service); }

}  // namespace vtq::erp
