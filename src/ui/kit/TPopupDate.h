#pragma once
// The framework's period picker over two date edits that may be left empty. Its pop-up menu (on
// either edit's context menu and on F2 in an edit) fills both edits with a chosen period: today,
// yesterday, the last N days (N = UltimosDias), this month, last month. DataPadrao, when set,
// goes into both edits when they are attached. A period runs from its first to its last day,
// both included: the last N days end today, this month and last month are whole months.

#include <QDate>
#include <QLineEdit>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <optional>
#include <utility>

namespace vtq::ui {

// A date edit in "dd/MM/yyyy" (an input mask of digits) that may be empty.
class TDataEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TDataEdit(QWidget* parent = nullptr);
    std::optional<QDate> Data() const;   // nullopt when empty or not a valid date
    void setData(const std::optional<QDate>& pData);
    bool Vazio() const;                  // the text holds no digit
};

class TPopupDate : public QObject {
    Q_OBJECT
public:
    enum class Periodo { Hoje, Ontem, UltimosDias, EsteMes, MesAnterior };

    explicit TPopupDate(QObject* parent = nullptr);
    ~TPopupDate() override;

    // First and last day of the period seen from `pHoje`.
    static std::pair<QDate, QDate> Intervalo(Periodo pPeriodo, const QDate& pHoje, int pUltimosDias);

    QPointer<TDataEdit> DataInicial;
    QPointer<TDataEdit> DataFinal;
    std::optional<QDate> DataPadrao;
    int UltimosDias = 15;

    void Associar(TDataEdit* pInicial, TDataEdit* pFinal);
    QMenu* Menu();
    // Fills both edits with the period; the menu's entries call it.
    void DefinirPeriodo(const QDate& pInicio, const QDate& pFim);
    // Fills both edits with the period seen from today.
    void Aplicar(Periodo pPeriodo);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void exibirMenu(const QPoint& pGlobal);

    QMenu* menu_ = nullptr;
};

}  // namespace vtq::ui
