#include "ui/kit/TPopupDate.h"

// Placeholder until the picker is written.

namespace vtq::ui {

TDataEdit::TDataEdit(QWidget* parent) : QLineEdit(parent) {}
std::optional<QDate> TDataEdit::Data() const {
    const QDate d = QDate::fromString(text(), QStringLiteral("dd/MM/yyyy"));
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}
void TDataEdit::setData(const std::optional<QDate>& pData) {
    setText(pData ? pData->toString(QStringLiteral("dd/MM/yyyy")) : QString());
}
bool TDataEdit::Vazio() const {
    for (QChar c : text())
        if (c.isDigit()) return false;
    return true;
}

TPopupDate::TPopupDate(QObject* parent) : QObject(parent) {}
void TPopupDate::Associar(TDataEdit* pInicial, TDataEdit* pFinal) {
    DataInicial = pInicial;
    DataFinal = pFinal;
    if (DataPadrao) DefinirPeriodo(*DataPadrao, *DataPadrao);
}
QMenu* TPopupDate::Menu() {
    if (!menu_) menu_ = new QMenu();
    return menu_;
}
void TPopupDate::DefinirPeriodo(const QDate& pInicio, const QDate& pFim) {
    if (DataInicial) DataInicial->setData(pInicio);
    if (DataFinal) DataFinal->setData(pFim);
}

}  // namespace vtq::ui
