/*
 * Paints the focused control in a chosen colour with a bold font, and turns Enter (and,
 * optionally, the up and down arrows) into focus moves for any window that attaches a
 * TControleObj. ActiveColor rescans the widgets of every top-level window on each focus change and
 * sets the rest back to the application palette's Base colour. ProcessaMSG runs as an
 * application-wide event filter that EnterAsTab installs, and it consumes only the key presses it
 * turns into focus moves. Anexar connects both parts, and the destructor removes the filter.
 */
#include "ui/UControleObj.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>
#include <stdexcept>

TControleObj::TControleObj(QObject* owner) : QObject(owner) {}

TControleObj::~TControleObj() { EnterAsTab(false); }

// fCor holds BGR with red in the low byte: CorPadrao 15717318 is 0xEFD3C6, which gives red 0xC6 =
// 198, green 0xD3 = 211 and blue 0xEF = 239.
QColor TControleObj::CorQt() const {
    return QColor(fCor & 0xFF, (fCor >> 8) & 0xFF, (fCor >> 16) & 0xFF);
}

namespace {

// Widgets skipped here are never repainted: item views, group boxes, widgets tagged 3, windows
// themselves and anything that cannot take focus.
bool pulado(const QWidget* w) {
    if (qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QGroupBox*>(w)) return true;
    if (w->property("Tag").toInt() == 3) return true;
    // only controls that take the focus are painted (labels and panels are not)
    return w->isWindow() || w->focusPolicy() == Qt::NoFocus;
}

// The focus of an editor may sit on an inner part it forwards to (a spin box's line edit).
bool temFoco(const QWidget* w, const QWidget* focus) {
    return focus && (focus == w || w->focusProxy() == focus);
}

// Only Base, the editing background, is changed; without focus it goes back to the application
// palette's Base for that widget. The font is set only when its boldness differs, so an unchanged
// control is not given a new font on every scan.
void pintar(QWidget* w, const QColor& cor, bool foco) {
    QPalette p = w->palette();
    p.setColor(QPalette::Base, foco ? cor : QApplication::palette(w).color(QPalette::Base));
    w->setPalette(p);
    QFont f = w->font();
    if (f.bold() != foco) {
        f.setBold(foco);
        w->setFont(f);
    }
}

}  // namespace

// The sender is ignored; each call walks every child of every top-level window, so its cost grows
// with the number of widgets in the whole application, not just the owning window.
void TControleObj::ActiveColor(QObject*) {
    try {
        const QColor cor = CorQt();
        QWidget* focus = QApplication::focusWidget();
        for (QWidget* top : QApplication::topLevelWidgets()) {
            for (QWidget* w : top->findChildren<QWidget*>()) {
                if (pulado(w)) continue;
                const QColor atual = w->palette().color(QPalette::Base);
                // a control the window painted itself keeps its colour
                if (atual != QApplication::palette(w).color(QPalette::Base) && atual != cor) continue;
                pintar(w, cor, temFoco(w, focus));
            }
        }
    } catch (const std::exception& e) {
        // Only std::exception is caught and rethrown with the fixed prefix; exceptions of other
        // types pass through unchanged.
        throw std::runtime_error(std::string("Objeto de controle de cor causou um erro. \r") + e.what());
    }
}

void TControleObj::EnterAsTab(bool pActive) {
    // Comparing with fHook installs the filter at most once and removes it only if it was
    // installed; without an application object the call does nothing.
    if (!qApp || pActive == fHook) return;
    if (pActive) qApp->installEventFilter(this);
    else qApp->removeEventFilter(this);
    fHook = pActive;
}

bool TControleObj::eventFilter(QObject* o, QEvent* e) { return ProcessaMSG(o, e); }

namespace {

// Follows the focus chain until it finds a control in the same window that is visible, enabled,
// accepts Tab focus and does not forward its focus. A full loop back to from, or a null link,
// returns false, so the key is then not consumed.
bool moverFoco(QWidget* from, bool proximo) {
    QWidget* w = from;
    for (;;) {
        w = proximo ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == from) return false;
        if (w->window() == from->window() && w->isVisible() && w->isEnabled() &&
            (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy()) {
            w->setFocus(proximo ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
}

// A memo keeps Enter unless its "WantReturns" property is set false.
bool textoQuerEnter(const QWidget* w) {
    const bool memo = qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w);
    const QVariant quer = w->property("WantReturns");
    return memo && (!quer.isValid() || quer.toBool());
}

}  // namespace

// Answers true only when the key became a focus move, which makes the filter swallow it; every
// other event still reaches its receiver.
bool TControleObj::ProcessaMSG(QObject* receiver, QEvent* e) {
    if (e->type() != QEvent::KeyPress) return false;
    QWidget* ativo = QApplication::focusWidget();
    // the application sees each key once, at the focused control
    if (!ativo || receiver != ativo || !(ativo->focusPolicy() & Qt::TabFocus)) return false;
    // Push and tool buttons keep Enter to activate themselves; check boxes are the only button
    // kind still handled here.
    if (qobject_cast<QAbstractButton*>(ativo) && !qobject_cast<QCheckBox*>(ativo)) return false;
    const auto* k = static_cast<QKeyEvent*>(e);
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    // Enter with Shift, Ctrl or Alt is left alone; the keypad flag is masked out so the
    // numeric-pad Enter counts as plain Enter.
    if (enter && (k->modifiers() & ~Qt::KeypadModifier).toInt() != 0) return false;
    if ((enter || k->key() == Qt::Key_Tab) && ativo->property("TrataTeclas").toBool()) return false;
    // Lists and combo boxes keep the arrow keys for moving between their own items.
    const bool lista = qobject_cast<QAbstractItemView*>(ativo) || qobject_cast<QComboBox*>(ativo);
    if (fControleSetas && !lista && k->modifiers() == Qt::NoModifier) {
        if (k->key() == Qt::Key_Down) return moverFoco(ativo, true);
        if (k->key() == Qt::Key_Up) return moverFoco(ativo, false);
    }
    if (enter && !textoQuerEnter(ativo)) return moverFoco(ativo, true);
    return false;
}

// Because the object is a child of window, it is destroyed with that window, and its destructor
// removes the application filter; the focusChanged connection ends when the object does.
TControleObj* TControleObj::Anexar(QWidget* window) {
    auto* c = new TControleObj(window);
    QObject::connect(qApp, &QApplication::focusChanged, c, [c](QWidget*, QWidget*) { c->ActiveColor(); });
    c->EnterAsTab(true);
    return c;
}
