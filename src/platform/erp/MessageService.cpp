#include "platform/erp/MessageService.h"

#include <QApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QThread>
#include <atomic>
#include <cstdio>

namespace vtq::erp {

namespace {

QMessageBox::StandardButton show(QMessageBox::Icon icon, const QString& title, const QString& text,
                                 QMessageBox::StandardButtons buttons,
                                 QMessageBox::StandardButton defaultButton) {
    auto run = [&] {
        QMessageBox box(icon, title.isEmpty() ? QCoreApplication::applicationName() : title, text,
                        buttons);
        box.setDefaultButton(defaultButton);
        return QMessageBox::StandardButton(box.exec());
    };
    auto* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) return run();
    QMessageBox::StandardButton result = defaultButton;
    QMetaObject::invokeMethod(app, [&] { result = run(); }, Qt::BlockingQueuedConnection);
    return result;
}

DialogMessageService& dialogs() {
    static DialogMessageService d;
    return d;
}

std::atomic<MessageService*> current{nullptr};

}  // namespace

void DialogMessageService::informar(const QString& text, const QString& title) {
    show(QMessageBox::Information, title, text, QMessageBox::Ok, QMessageBox::Ok);
}
void DialogMessageService::alertar(const QString& text, const QString& title) {
    show(QMessageBox::Warning, title, text, QMessageBox::Ok, QMessageBox::Ok);
}
bool DialogMessageService::perguntar(const QString& text, const QString& title) {
    return show(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No,
                QMessageBox::No) == QMessageBox::Yes;
}
void DialogMessageService::erro(const QString& text, const QString& title) {
    show(QMessageBox::Critical, title, text, QMessageBox::Ok, QMessageBox::Ok);
}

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
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    std::fprintf(stderr, "[%s] %s: %s\n", kind, qPrintable(title), qPrintable(t));
    std::fflush(stderr);
}

MessageService& messages() {
    MessageService* s = current.load();
    return s ? *s : dialogs();
}
void setMessageService(MessageService* service) { current.store(service); }

}  // namespace vtq::erp
