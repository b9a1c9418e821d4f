/*
 * Turns a chosen named period into a pair of first and last days and writes them into two attached
 * date edits. Intervalo is a pure calculation from a given "today". Aplicar feeds it the current
 * date, and DefinirPeriodo writes the result into whichever edits are still alive. The menu is
 * built once, on first use. The object watches both edits through an event filter so that a
 * right-click or F2 opens the menu.
 */
#include "ui/kit/TPopupDate.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <algorithm>

namespace vtq::ui {

TDataEdit::TDataEdit(QWidget* parent) : QLineEdit(parent) {
    setInputMask(QStringLiteral("00/00/0000;_"));   // every digit optional: the edit may stay empty
}

std::optional<QDate> TDataEdit::Data() const {
    // Under the input mask, even an empty edit's text still holds the separators. A partly typed
    // or impossible date fails to parse and yields nullopt.
    const QDate d = QDate::fromString(text(), QStringLiteral("dd/MM/yyyy"));
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

void TDataEdit::setData(const std::optional<QDate>& pData) {
    if (pData && pData->isValid()) setText(pData->toString(QStringLiteral("dd/MM/yyyy")));
    else clear();
}

// Emptiness is judged by digits because the mask's separators remain in the text even when nothing
// has been typed.
bool TDataEdit::Vazio() const {
    for (QChar c : text())
        if (c.isDigit()) return false;
    return true;
}

TPopupDate::TPopupDate(QObject* parent) : QObject(parent) {}

// The menu is created without a parent, so this object deletes it.
TPopupDate::~TPopupDate() { delete menu_; }

std::pair<QDate, QDate> TPopupDate::Intervalo(Periodo pPeriodo, const QDate& pHoje, int pUltimosDias) {
    const QDate inicioMes(pHoje.year(), pHoje.month(), 1);
    switch (pPeriodo) {
    case Periodo::Hoje:
        return {pHoje, pHoje};
    case Periodo::Ontem:
        return {pHoje.addDays(-1), pHoje.addDays(-1)};
    case Periodo::UltimosDias:
        // The period counts today as one of the N days, so N = 15 starts 14 days back. Both 0 and
        // 1 give today alone.
        return {pHoje.addDays(-std::max(pUltimosDias - 1, 0)), pHoje};
    case Periodo::EsteMes:
        // Adding one month to the first day and stepping back one day gives the month's last day,
        // whatever the month's length.
        return {inicioMes, inicioMes.addMonths(1).addDays(-1)};
    case Periodo::MesAnterior:
        return {inicioMes.addMonths(-1), inicioMes.addDays(-1)};
    }
    // This line is reached only for a value outside the enumeration.
    return {pHoje, pHoje};
}

void TPopupDate::Associar(TDataEdit* pInicial, TDataEdit* pFinal) {
    // The filter is removed from the previous edits before the new ones are attached. A destroyed
    // edit reads as null through its QPointer and is skipped.
    for (TDataEdit* e : {DataInicial.data(), DataFinal.data()})
        if (e) e->removeEventFilter(this);
    DataInicial = pInicial;
    DataFinal = pFinal;
    for (TDataEdit* e : {pInicial, pFinal})
        if (e) e->installEventFilter(this);
    if (DataPadrao) DefinirPeriodo(*DataPadrao, *DataPadrao);
}

QMenu* TPopupDate::Menu() {
    if (menu_) return menu_;
    menu_ = new QMenu();
    menu_->setObjectName(QStringLiteral("mnuPeriodo"));
    const std::pair<Periodo, QString> entradas[] = {
        {Periodo::Hoje, QStringLiteral("Hoje")},
        {Periodo::Ontem, QStringLiteral("Ontem")},
        {Periodo::UltimosDias, QString()},   // its text follows UltimosDias when shown
        {Periodo::EsteMes, QStringLiteral("Este mês")},
        {Periodo::MesAnterior, QStringLiteral("Mês anterior")},
    };
    QAction* ultimos = nullptr;
    for (const auto& [periodo, texto] : entradas) {
        QAction* a = menu_->addAction(texto);
        const Periodo p = periodo;
        // The period is copied into a plain local, so each lambda captures its own value.
        connect(a, &QAction::triggered, this, [this, p] { Aplicar(p); });
        if (p == Periodo::UltimosDias) ultimos = a;
    }
    // The label is refreshed on every aboutToShow, so a later change to UltimosDias shows up the
    // next time the menu opens.
    auto textoUltimos = [this, ultimos] { ultimos->setText(QStringLiteral("Últimos %1 dias").arg(UltimosDias)); };
    textoUltimos();
    connect(menu_, &QMenu::aboutToShow, this, textoUltimos);
    return menu_;
}

void TPopupDate::DefinirPeriodo(const QDate& pInicio, const QDate& pFim) {
    if (DataInicial) DataInicial->setData(pInicio);
    if (DataFinal) DataFinal->setData(pFim);
}

void TPopupDate::Aplicar(Periodo pPeriodo) {
    // The current date is read when the entry is triggered, not when the menu was built.
    const auto [inicio, fim] = Intervalo(pPeriodo, QDate::currentDate(), UltimosDias);
    DefinirPeriodo(inicio, fim);
}

void TPopupDate::exibirMenu(const QPoint& pGlobal) { Menu()->exec(pGlobal); }

bool TPopupDate::eventFilter(QObject* watched, QEvent* event) {
    auto* edit = qobject_cast<TDataEdit*>(watched);
    if (edit && (edit == DataInicial || edit == DataFinal)) {
        if (event->type() == QEvent::ContextMenu) {
            exibirMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
            // Returning true swallows the event, so the line edit's own context menu does not
            // appear.
            return true;
        }
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2) {
            // On F2 the menu opens just below the edit's bottom-left corner.
            exibirMenu(edit->mapToGlobal(QPoint(0, edit->height())));
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace vtq::ui
