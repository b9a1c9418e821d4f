/*
 * Implements the dataset walk's feedback with Qt widgets: a wait cursor pushed and popped on the
 * application's override stack, enabling or disabling a control, and one shared progress window
 * held in a guarded pointer. reportProgress creates that window on its first call. When a host is
 * given, the window is moved into it and centred there; otherwise it is centred on the visible
 * main window, or on the primary screen's available area. Every report sets the bar and processes
 * events, so the bar repaints while the walk holds the user-interface thread. freeProgress deletes
 * the window, and the next report builds a fresh one.
 */
#include "ui/kit/uhelDataSetProgresso.h"

#include <QApplication>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>
#include <cmath>

namespace vtq::ui {

namespace {

// QPointer reads null once the window is deleted, whether by freeProgress or along with a host it
// was reparented into, so `!gJanela` tells reportProgress to build a new one.
QPointer<JanelaProgresso> gJanela;

// Prefers the first visible QMainWindow among the top-level widgets; otherwise the active window,
// which may be null.
QWidget* mainWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(w) && w->isVisible()) return w;
    return QApplication::activeWindow();
}

// Offset that centres inner within outer, rounded: outer 1000, inner 384 gives 308; outer 385
// gives 0.5, rounded to 1; a smaller outer gives a negative offset.
int centred(int outer, int inner) { return int(std::lround((outer - inner) / 2.0)); }

}  // namespace

JanelaProgresso::JanelaProgresso(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setWindowTitle(QStringLiteral("Progresso"));
    resize(384, 23);
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(8);
    setFont(f);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(240, 240, 240));
    setPalette(p);
    setAutoFillBackground(true);

    barra_ = new QProgressBar(this);
    barra_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    QPalette bp = barra_->palette();
    bp.setColor(QPalette::Highlight, QColor(0, 0, 128));
    barra_->setPalette(bp);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(barra_);
}

void WidgetWalkFeedback::beginBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
void WidgetWalkFeedback::endBusyCursor() { QApplication::restoreOverrideCursor(); }

void WidgetWalkFeedback::setControlEnabled(QObject* control, bool enabled) {
    if (auto* w = qobject_cast<QWidget*>(control)) w->setEnabled(enabled);
}

void WidgetWalkFeedback::reportProgress(QObject* parent, int maximum, int position) {
    auto* host = qobject_cast<QWidget*>(parent);
    if (!gJanela) {
        gJanela = new JanelaProgresso;
        if (!host) {
            const QRect area = mainWindow() ? mainWindow()->frameGeometry()
                                            : QGuiApplication::primaryScreen()->availableGeometry();
            gJanela->move(area.x() + centred(area.width(), gJanela->width()),
                          area.y() + centred(area.height(), gJanela->height()));
        }
    }
    // Reparenting hides a widget, which is why show() follows on every report.
    if (host && gJanela->parentWidget() != host) gJanela->setParent(host);
    gJanela->show();
    gJanela->raise();
    // Re-centred on each report in the host's coordinates, so the window follows a host that was
    // resized between reports.
    if (host) gJanela->move(centred(host->width(), gJanela->width()), centred(host->height(), gJanela->height()));
    gJanela->barra()->setMaximum(maximum);
    gJanela->barra()->setValue(position);
    QCoreApplication::processEvents();
}

// Deleting through a null QPointer does nothing, so calling this twice, or with no window, is
// harmless.
void WidgetWalkFeedback::freeProgress() { delete gJanela.data(); }

JanelaProgresso* WidgetWalkFeedback::janela() { return gJanela.data(); }

void installWalkFeedback() {
    // Function-static, so the pointer handed to setWalkFeedback stays valid for the rest of the
    // program.
    static WidgetWalkFeedback feedback;
    vtq::dataset::setWalkFeedback(&feedback);
}

}  // namespace vtq::ui
