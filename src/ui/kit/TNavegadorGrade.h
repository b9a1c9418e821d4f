#pragma once
// A grid's navigator, placed beside the grid's horizontal scroll bar: first, prior, next and last
// record buttons and the info panel "[RecordIndex] de [RecordCount]" (the focused row counted
// from 1, of the rows the grid shows; "0 de 0" when it shows none). It follows the grid's model
// and current row by itself, also when the model is replaced.

#include <QLabel>
#include <QPointer>
#include <QTableView>
#include <QToolButton>
#include <QWidget>

namespace vtq::ui {

class TNavegadorGrade : public QWidget {
public:
    // Attaches a navigator to the grid (the grid owns it); the horizontal scroll bar stays shown.
    static TNavegadorGrade* Anexar(QTableView* pGrade);

    QString Texto() const { return info_->text(); }
    void Atualizar();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit TNavegadorGrade(QTableView* pGrade);
    void irPara(int pLinha);

    QPointer<QTableView> grade_;
    QLabel* info_;
    QToolButton* primeiro_;
    QToolButton* anterior_;
    QToolButton* proximo_;
    QToolButton* ultimo_;
};

}  // namespace vtq::ui
