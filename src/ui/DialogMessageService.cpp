#include "ui/DialogMessageService.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QMetaObject>
#include <QScreen>
#include <QSpacerItem>
#include <QThread>
#include <QTimer>

#include <algorithm>

namespace vtq::ui {

namespace {

// Room beside the title for the frame's icon, its three caption buttons and their margins.
constexpr int kMolduraDoTitulo = 180;

// The title as the window system shows it: with the program's name after it where Qt adds that.
QString tituloExibido(const QString& pTitulo) {
    const QString programa = QGuiApplication::applicationDisplayName();
    if (programa.isEmpty() || pTitulo.endsWith(programa)) return pTitulo;
    return pTitulo.isEmpty() ? programa : pTitulo + QStringLiteral(" \u2014 ") + programa;
}

// Qt sizes a box for its bare title in a small font; the window system's title bar holds more, in
// its own (bold) font, so a short message would leave the title elided.
void caberTitulo(QMessageBox& pCaixa) {
    auto* grade = qobject_cast<QGridLayout*>(pCaixa.layout());
    if (!grade) return;
    QFont fonte = QApplication::font("QMdiSubWindowTitleBar");
    fonte.setBold(true);
    int largura = QFontMetrics(fonte).horizontalAdvance(tituloExibido(pCaixa.windowTitle())) + kMolduraDoTitulo;
    if (const QScreen* tela = pCaixa.screen()) largura = std::min(largura, tela->availableGeometry().width() - 40);
    largura -= grade->contentsMargins().left() + grade->contentsMargins().right();
    grade->addItem(new QSpacerItem(largura, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grade->rowCount(), 0, 1,
                   grade->columnCount());
}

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
        caberTitulo(box);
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
