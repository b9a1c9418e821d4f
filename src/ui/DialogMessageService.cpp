#include "ui/DialogMessageService.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QThread>
#include <QTimer>

namespace vtq::ui {

namespace {

QMessageBox::StandardButton show(QMessageBox::Icon icon, const QString& title, const QString& text,
                                 QMessageBox::StandardButtons buttons,
                                 QMessageBox::StandardButton defaultButton,
                                 std::chrono::milliseconds limite = {}) {
    auto run = [&] {
        QMessageBox box(icon, title.isEmpty() ? QCoreApplication::applicationName() : title, text,
                        buttons);
        // The operator's words, whatever Qt's translations give.
        if (QAbstractButton* sim = box.button(QMessageBox::Yes)) sim->setText(QStringLiteral("Sim"));
        if (QAbstractButton* nao = box.button(QMessageBox::No)) nao->setText(QStringLiteral("Não"));
        box.setDefaultButton(defaultButton);
        if (limite.count() > 0) QTimer::singleShot(limite, &box, [&box, defaultButton] { box.done(defaultButton); });
        return QMessageBox::StandardButton(box.exec());
    };
    auto* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) return run();
    QMessageBox::StandardButton result = defaultButton;
    QMetaObject::invokeMethod(app, [&] { result = run(); }, Qt::BlockingQueuedConnection);
    return result;
}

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
void DialogMessageService::erroAntesDeEncerrar(const QString& text, const QString& title) {
    show(QMessageBox::Critical, title, text, QMessageBox::Ok, QMessageBox::Ok, limiteAntesDeEncerrar);
}

}  // namespace vtq::ui
