/*
 * Implements a combo box over its own item model whose items are checkable rather than selectable.
 * Checks change through Marcar() and the list click filter; the model's itemChanged signal then
 * repaints the box and emits marcadosAlterados(). The shown text is never stored: paintEvent()
 * rebuilds it from the checked short descriptions each time. showPopup() and hidePopup() set the
 * flag that lets the event filter take clicks in the open list.
 */
#include "ui/kit/TCheckComboBox.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace vtq::ui {

namespace {
// Item data roles for the short description and the value, stored beside the description's display
// text.
constexpr int RoleCurta = Qt::UserRole + 1;
constexpr int RoleValor = Qt::UserRole + 2;
}  // namespace

TCheckComboBox::TCheckComboBox(QWidget* parent) : QComboBox(parent), model_(new QStandardItemModel(this)) {
    setModel(model_);
    view()->viewport()->installEventFilter(this);
    connect(model_, &QStandardItemModel::itemChanged, this, [this](QStandardItem*) {
        atualizarTexto();
        emit marcadosAlterados();
    });
}

int TCheckComboBox::AdicionarItem(const QString& descricao, const QString& descricaoCurta, const QVariant& valor) {
    auto* item = new QStandardItem(descricao);
    item->setData(descricaoCurta, RoleCurta);
    item->setData(valor, RoleValor);
    // Items are checkable but not selectable, so they stay out of the combo's current-item
    // selection.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    QSignalBlocker b(model_);
    model_->appendRow(item);
    atualizarTexto();
    // The new item's row, which is the index every other accessor takes.
    return model_->rowCount() - 1;
}

void TCheckComboBox::LimparItens() {
    model_->clear();
    atualizarTexto();
}

QString TCheckComboBox::Descricao(int i) const { return model_->item(i) ? model_->item(i)->text() : QString(); }
QString TCheckComboBox::DescricaoCurta(int i) const {
    return model_->item(i) ? model_->item(i)->data(RoleCurta).toString() : QString();
}
QVariant TCheckComboBox::Valor(int i) const { return model_->item(i) ? model_->item(i)->data(RoleValor) : QVariant(); }
bool TCheckComboBox::Marcado(int i) const {
    return model_->item(i) && model_->item(i)->checkState() == Qt::Checked;
}

void TCheckComboBox::Marcar(int i, bool marcado) {
    // An index with no item is ignored.
    if (QStandardItem* it = model_->item(i)) it->setCheckState(marcado ? Qt::Checked : Qt::Unchecked);
}

void TCheckComboBox::DesmarcarTodos() {
    bool mudou = false;
    {
        // Blocking the model's signals sends one marcadosAlterados() for the whole batch instead
        // of one per item.
        QSignalBlocker b(model_);
        for (int i = 0; i < model_->rowCount(); ++i) {
            if (model_->item(i)->checkState() != Qt::Unchecked) {
                model_->item(i)->setCheckState(Qt::Unchecked);
                mudou = true;
            }
        }
    }
    // Nothing is emitted when every item was already unchecked.
    if (!mudou) return;
    // The view got no model signals while they were blocked, so it is repainted by hand.
    view()->viewport()->update();
    atualizarTexto();
    emit marcadosAlterados();
}

QList<int> TCheckComboBox::IndicesMarcados() const {
    QList<int> r;
    for (int i = 0; i < model_->rowCount(); ++i)
        if (Marcado(i)) r << i;
    return r;
}

QVariantList TCheckComboBox::ValoresMarcados() const {
    QVariantList r;
    for (int i : IndicesMarcados()) r << Valor(i);
    return r;
}

QStringList TCheckComboBox::DescricoesCurtasMarcadas() const {
    QStringList r;
    for (int i : IndicesMarcados()) r << DescricaoCurta(i);
    return r;
}

QString TCheckComboBox::Texto() const {
    const QStringList m = DescricoesCurtasMarcadas();
    // With short descriptions "A" and "C" checked this is "A;C"; with none checked it is the
    // empty-selection text.
    return m.isEmpty() ? textoVazio_ : m.join(QLatin1Char(';'));
}

void TCheckComboBox::setTextoVazio(const QString& t) {
    textoVazio_ = t;
    atualizarTexto();
}

void TCheckComboBox::atualizarTexto() {
    // Only a repaint is needed, since paintEvent() recomputes the text.
    update();
}

void TCheckComboBox::showPopup() {
    manterAberto_ = true;
    QComboBox::showPopup();
}

void TCheckComboBox::hidePopup() {
    manterAberto_ = false;
    QComboBox::hidePopup();
}

void TCheckComboBox::keyPressEvent(QKeyEvent* e) {
    // The clear key unchecks everything and is swallowed before the combo can act on it.
    if (e->key() == teclaLimpar_) {
        DesmarcarTodos();
        e->accept();
        return;
    }
    QComboBox::keyPressEvent(e);
}

bool TCheckComboBox::eventFilter(QObject* o, QEvent* e) {
    // A click in the list toggles the item under it and keeps the list open.
    if (o == view()->viewport() && manterAberto_ &&
        (e->type() == QEvent::MouseButtonRelease || e->type() == QEvent::MouseButtonPress ||
         e->type() == QEvent::MouseButtonDblClick)) {
        const auto* me = static_cast<QMouseEvent*>(e);
        if (e->type() == QEvent::MouseButtonRelease && me->button() == Qt::LeftButton) {
            const QModelIndex ix = view()->indexAt(me->position().toPoint());
            // Only a left-button release toggles, so one click toggles once.
            if (ix.isValid()) Marcar(ix.row(), !Marcado(ix.row()));
        }
        // Presses and double clicks are swallowed too, so the combo never selects an item and
        // closes the list.
        return true;
    }
    return QComboBox::eventFilter(o, e);
}

void TCheckComboBox::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    // The label shows the checked items instead of the current item's text and icon.
    opt.currentText = Texto();
    opt.currentIcon = QIcon();
    p.drawComplexControl(QStyle::CC_ComboBox, opt);
    p.drawControl(QStyle::CE_ComboBoxLabel, opt);
}

}  // namespace vtq::ui
