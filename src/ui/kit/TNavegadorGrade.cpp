/*
 * Adds a record navigator beside a table view's horizontal scroll bar: four buttons that move the
 * current row and a label with the position. Anexar() creates at most one per grid, finding an
 * existing one through a dynamic property. Button clicks go through irPara(), which clamps the
 * row; Atualizar() rewrites the label and enables the buttons, and is run on every paint of the
 * grid's viewport so it follows model changes and moves of the current row.
 */
#include "ui/kit/TNavegadorGrade.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QScrollBar>

namespace vtq::ui {

TNavegadorGrade* TNavegadorGrade::Anexar(QTableView* pGrade) {
    if (!pGrade) return nullptr;
    // No meta-object of its own, so the navigator is found by the property it carries.
    const QVariant existente = pGrade->property("vtqNavegador");
    // Repeated calls return the navigator already attached instead of adding another.
    if (existente.isValid()) return static_cast<TNavegadorGrade*>(existente.value<QObject*>());
    auto* nav = new TNavegadorGrade(pGrade);
    pGrade->setProperty("vtqNavegador", QVariant::fromValue(static_cast<QObject*>(nav)));
    // Keeping the scroll bar always on keeps the navigator visible even when all columns fit.
    pGrade->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    pGrade->addScrollBarWidget(nav, Qt::AlignLeft);
    nav->Atualizar();
    return nav;
}

TNavegadorGrade::TNavegadorGrade(QTableView* pGrade)
    : QWidget(pGrade),
      grade_(pGrade),
      info_(new QLabel(this)),
      primeiro_(new QToolButton(this)),
      anterior_(new QToolButton(this)),
      proximo_(new QToolButton(this)),
      ultimo_(new QToolButton(this)) {
    // The object name is derived from the grid's so the navigator can be found by name.
    setObjectName(pGrade->objectName() + QStringLiteral("Navegador"));
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 4, 0);
    l->setSpacing(0);
    const struct {
        QToolButton* botao;
        const char* texto;
        const char* dica;
    } botoes[] = {{primeiro_, "|<", "Primeiro registro"},
                  {anterior_, "<", "Registro anterior"},
                  {proximo_, ">", "Próximo registro"},
                  {ultimo_, ">|", "Último registro"}};
    for (const auto& b : botoes) {
        b.botao->setText(QString::fromLatin1(b.texto));
        b.botao->setToolTip(QString::fromUtf8(b.dica));
        b.botao->setAutoRaise(true);
        // The buttons never take focus, so clicking them leaves keyboard focus on the grid.
        b.botao->setFocusPolicy(Qt::NoFocus);
        l->addWidget(b.botao);
    }
    info_->setObjectName(QStringLiteral("info"));
    info_->setContentsMargins(6, 0, 6, 0);
    l->addWidget(info_);
    connect(primeiro_, &QToolButton::clicked, this, [this] { irPara(0); });
    // With no current row the row is -1, so previous goes to -2 and is clamped to the first row,
    // and next goes to row 0.
    connect(anterior_, &QToolButton::clicked, this, [this] { irPara(grade_->currentIndex().row() - 1); });
    connect(proximo_, &QToolButton::clicked, this, [this] { irPara(grade_->currentIndex().row() + 1); });
    connect(ultimo_, &QToolButton::clicked, this, [this] {
        if (grade_->model()) irPara(grade_->model()->rowCount() - 1);
    });
    // Model changes and moves of the current row all repaint the grid's viewport.
    pGrade->viewport()->installEventFilter(this);
}

bool TNavegadorGrade::eventFilter(QObject* watched, QEvent* event) {
    // The event is not consumed, so the viewport still paints.
    if (event->type() == QEvent::Paint) Atualizar();
    return QWidget::eventFilter(watched, event);
}

void TNavegadorGrade::irPara(int pLinha) {
    if (!grade_ || !grade_->model()) return;
    const int total = grade_->model()->rowCount();
    if (total == 0) return;
    // Out-of-range targets are clamped, so the last button and stepping past either end stay in
    // bounds.
    const int linha = std::clamp(pLinha, 0, total - 1);
    // Keeps the current column, or the first one when there is no current cell.
    const int coluna = std::max(grade_->currentIndex().column(), 0);
    grade_->setCurrentIndex(grade_->model()->index(linha, coluna));
    Atualizar();
}

void TNavegadorGrade::Atualizar() {
    const int total = grade_ && grade_->model() ? grade_->model()->rowCount() : 0;
    // atual is 1-based; 0 means no current row.
    const int atual = total > 0 && grade_->currentIndex().isValid() ? grade_->currentIndex().row() + 1 : 0;
    const QString texto = QStringLiteral("%1 de %2").arg(atual).arg(total);
    // The label is touched only when its text differs, since this runs on every viewport paint.
    if (info_->text() != texto) info_->setText(texto);
    primeiro_->setEnabled(atual > 1);
    anterior_->setEnabled(atual > 1);
    // With 10 rows and the last one current, atual is 10, so next and last are disabled while
    // first and previous are enabled.
    proximo_->setEnabled(total > 0 && atual < total);
    ultimo_->setEnabled(total > 0 && atual < total);
}

}  // namespace vtq::ui
