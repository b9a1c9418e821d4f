/*
 * Backs the grid with a table model that maps each shown row to a dataset record index, and a view
 * that keeps its current cell and the dataset's current record in step. rebuildRows() filters the
 * records and, when a sort column is set, stably orders them; every reread, filter change and sort
 * goes through it. Edits flow from setData() through writeValue(), which moves the dataset to the
 * record, edits, validates, sets the field and posts. The view owns the model and replaces it in
 * setDataSet(); its current-cell and reset handlers move the dataset or the focus.
 */
#include "ui/kit/DataSetGrid.h"

#include <QComboBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QStyledItemDelegate>
#include <QToolTip>

#include <algorithm>

namespace vtq::ui {

using vtq::dataset::ClientDataSet;

// ---- model -----------------------------------------------------------------------------------

DataSetTableModel::DataSetTableModel(ClientDataSet* ds, QObject* parent) : QAbstractTableModel(parent), ds_(ds) {
    // The model takes over the dataset's only thaw hook, so the grid rereads whenever the
    // dataset's controls are enabled again.
    if (ds_) ds_->onControlsEnabled = [this] { refresh(); };
    rebuildRows();
}

DataSetTableModel::~DataSetTableModel() {
    // Clearing the hook keeps the dataset from calling into a destroyed model.
    if (ds_) ds_->onControlsEnabled = nullptr;
}

int DataSetTableModel::addColumn(const GridColumn& column) {
    beginInsertColumns({}, int(columns_.size()), int(columns_.size()));
    columns_.push_back(column);
    endInsertColumns();
    return int(columns_.size()) - 1;
}

void DataSetTableModel::setFilter(const QString& expression) {
    const QString text = expression.trimmed();
    std::optional<vtq::dataset::FilterExpression> parsed;
    // Parsing happens before filter_ is assigned or the model is reset, so an expression that
    // throws leaves the old filter and rows in place.
    if (!text.isEmpty()) parsed = vtq::dataset::FilterExpression::parse(text, ds_ ? ds_->fieldNames() : QStringList{});
    filter_ = std::move(parsed);
    beginResetModel();
    rebuildRows();
    endResetModel();
}

bool DataSetTableModel::recordShown(int recordIndex) const {
    if (!ds_ || recordIndex < 0 || recordIndex >= ds_->recordCount()) return false;
    // With no filter every record in range is shown; the filter reads field values by column index
    // of the dataset.
    return !filter_ || filter_->matches([&](int col) { return ds_->value(recordIndex, col); });
}

int DataSetTableModel::recordAt(int modelRow) const {
    return modelRow >= 0 && modelRow < int(rows_.size()) ? rows_[size_t(modelRow)] : -1;
}

int DataSetTableModel::rowOfRecord(int recordIndex) const {
    // A linear search, since rows_ may be sorted and is not indexed by record.
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i] == recordIndex) return int(i);
    return -1;
}

void DataSetTableModel::rebuildRows() {
    rows_.clear();
    const int n = ds_ ? ds_->recordCount() : 0;
    for (int r = 0; r < n; ++r)
        if (recordShown(r)) rows_.push_back(r);
    // An unset or stale sort column leaves rows in dataset order, which is how sort(-1) restores
    // that order.
    if (sortColumn_ < 0 || sortColumn_ >= columnCountAll()) return;
    const int col = sortColumn_;
    std::stable_sort(rows_.begin(), rows_.end(), [&](int a, int b) {
        const QVariant va = fieldValue(a, col);
        const QVariant vb = fieldValue(b, col);
        // Ascending puts nulls first and descending puts them last; two nulls compare as neither
        // before the other, so the stable sort keeps their dataset order.
        if (va.isNull() || vb.isNull()) return sortOrder_ == Qt::AscendingOrder ? va.isNull() && !vb.isNull()
                                                                                : vb.isNull() && !va.isNull();
        const auto c = QVariant::compare(va, vb);
        // Values that do not compare, or compare equal, also keep their dataset order.
        return sortOrder_ == Qt::AscendingOrder ? c == QPartialOrdering::Less : c == QPartialOrdering::Greater;
    });
}

void DataSetTableModel::sort(int column, Qt::SortOrder order) {
    sortColumn_ = column;
    sortOrder_ = order;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // The current row and selection follow their records to the new rows.
    const QModelIndexList antes = persistentIndexList();
    std::vector<int> registros;
    for (const QModelIndex& i : antes) registros.push_back(recordAt(i.row()));
    rebuildRows();
    QModelIndexList depois;
    for (size_t k = 0; k < size_t(antes.size()); ++k) {
        const int linha = rowOfRecord(registros[k]);
        // A record no longer shown gets an invalid index, dropping it from the selection.
        depois << (linha < 0 ? QModelIndex() : index(linha, antes[int(k)].column()));
    }
    changePersistentIndexList(antes, depois);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void DataSetTableModel::refresh() {
    // While the dataset's controls are disabled the rows are left stale; the thaw hook set in the
    // constructor calls refresh() again.
    if (ds_ && ds_->controlsDisabled()) return;   // frozen: reread when the controls thaw
    beginResetModel();
    rebuildRows();
    endResetModel();
}

QVariant DataSetTableModel::fieldValue(int record, int col) const {
    // A column whose field the dataset lacks yields a null value, shown as an empty cell.
    const int field = ds_ ? ds_->indexOf(columns_.at(size_t(col)).fieldName) : -1;
    return field < 0 ? QVariant() : ds_->value(record, field);
}

bool DataSetTableModel::writeValue(int modelRow, int col, QVariant value) {
    const int record = recordAt(modelRow);
    // An empty rows_ makes recordAt() return -1, which also covers a model with no dataset.
    if (record < 0 || col < 0 || col >= columnCountAll() || readOnly) return false;
    GridColumn& c = column(col);
    if (c.readOnly || ds_->indexOf(c.fieldName) < 0) return false;
    // The dataset must sit on the record before edit(), because edit and post act on its current
    // record.
    moveToRecord(*ds_, record);
    ds_->edit();
    try {
        bool error = false;
        QString errorText;
        // The handler sees the value before it is set and may replace it; the possibly changed
        // value is what gets written.
        if (c.onValidate) c.onValidate(c, value, errorText, error);
        if (error) {
            ds_->cancel();
            return false;
        }
        ds_->fieldByName(c.fieldName).setValue(value);
        ds_->post();
    } catch (const std::exception&) {   // a refused value or a failing handler: the record stays
        ds_->cancel();
        return false;
    }
    // The whole row is reported changed, since posting may affect other fields of the record.
    emit dataChanged(index(modelRow, 0), index(modelRow, columnCount() - 1));
    return true;
}

int DataSetTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

int DataSetTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant DataSetTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const QVariant v = fieldValue(recordAt(index.row()), index.column());
    const GridColumn& c = columns_.at(size_t(index.column()));
    // Alignment and colours apply to every column, check columns included.
    if (role == Qt::TextAlignmentRole && c.alignment) return QVariant::fromValue(c.alignment);
    if (role == Qt::BackgroundRole) return c.background.isValid() ? QVariant(c.background) : QVariant();
    if (role == Qt::ForegroundRole) return c.textColor.isValid() ? QVariant(c.textColor) : QVariant();
    if (c.editor == GridColumn::Editor::Check)
        return role == Qt::CheckStateRole ? QVariant(v.toBool() ? Qt::Checked : Qt::Unchecked) : QVariant();
    // displayText formats only shown text; EditRole still returns the raw value.
    if (role == Qt::DisplayRole && c.displayText && !v.isNull()) return c.displayText(v);
    return role == Qt::DisplayRole || role == Qt::EditRole ? v : QVariant();
}

QVariant DataSetTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCountAll())
        return QAbstractTableModel::headerData(section, orientation, role);
    const GridColumn& c = columns_.at(size_t(section));
    // A column without a caption is headed by its field name.
    return c.caption.isEmpty() ? c.fieldName : c.caption;
}

Qt::ItemFlags DataSetTableModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!index.isValid() || readOnly) return f;
    const GridColumn& c = columns_.at(size_t(index.column()));
    if (c.readOnly) return f;
    // Check columns are toggled, not edited, so they never get ItemIsEditable.
    return f | (c.editor == GridColumn::Editor::Check ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable);
}

bool DataSetTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable))) return false;
    const bool check = columns_.at(size_t(index.column())).editor == GridColumn::Editor::Check;
    // Check columns accept only CheckStateRole and other columns only EditRole; a mismatched role
    // is refused.
    if (check != (role == Qt::CheckStateRole)) return false;
    // The check state is turned into a bool before it reaches the field.
    if (check) return writeValue(index.row(), index.column(), value.toInt() == Qt::Checked);
    return role == Qt::EditRole && writeValue(index.row(), index.column(), value);
}

void moveToRecord(ClientDataSet& ds, int recordIndex) {
    if (recordIndex < 0 || recordIndex >= ds.recordCount()) return;
    // A dataset with no current record starts from the first one before stepping.
    if (ds.recNo() < 0) ds.first();
    while (ds.recNo() < recordIndex) ds.next();
    while (ds.recNo() > recordIndex) ds.prior();
}

// ---- view ------------------------------------------------------------------------------------

namespace {

class ComboDelegate : public QStyledItemDelegate {
public:
    // Holding a reference to the view's model pointer lets the delegate use whichever model
    // setDataSet() installed last.
    explicit ComboDelegate(DataSetTableModel* const& model, QObject* parent) : QStyledItemDelegate(parent), model_(model) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const GridColumn& c = model_->column(index.column());
        // Text and check columns keep the default editor.
        if (c.editor != GridColumn::Editor::Combo) return QStyledItemDelegate::createEditor(parent, option, index);
        auto* combo = new QComboBox(parent);
        combo->addItems(c.items);
        return combo;
    }

private:
    DataSetTableModel* const& model_;
};

}  // namespace

DataSetGridView::DataSetGridView(QWidget* parent) : QTableView(parent) {
    // The delegate is built before any model exists; it reads model_ only when an editor is
    // requested.
    setItemDelegate(new ComboDelegate(model_, this));
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void DataSetGridView::setDataSet(ClientDataSet* ds) {
    // The old model lets go of its dataset's hook before the new one takes it.
    setModel(nullptr);
    delete model_;
    // Deleting the old model first matters when both share a dataset: the old destructor would
    // otherwise clear the hook the new model just set.
    model_ = new DataSetTableModel(ds, this);
    // The editing setting is stored in the view so each new model inherits it.
    model_->readOnly = !editing_;
    setModel(model_);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        // The focused column is remembered so it survives a reset that clears the current index.
        if (current.isValid()) focusedCol_ = current.column();
        ClientDataSet* d = dataSet();
        // While the dataset's controls are disabled its current record is left alone.
        if (d && current.isValid() && !d->controlsDisabled()) moveToRecord(*d, model_->recordAt(current.row()));
    });
    // After a reread the focus follows the dataset's current record.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        if (ClientDataSet* d = dataSet()) focusRecord(d->recNo());
    });
}

int DataSetGridView::addColumn(const GridColumn& column) {
    const int i = model_->addColumn(column);
    // Widths and visibility are reapplied to every column, because the view keeps them per
    // section.
    applyColumnSettings();
    return i;
}

void DataSetGridView::applyColumnSettings() {
    for (int i = 0; i < model_->columnCountAll(); ++i) {
        const GridColumn& c = model_->column(i);
        setColumnHidden(i, !c.visible);
        setColumnWidth(i, c.width);
    }
    // Emitting the model's header signal makes the view reread the captions after column() was
    // changed.
    if (model_->columnCountAll() > 0) emit model_->headerDataChanged(Qt::Horizontal, 0, model_->columnCountAll() - 1);
}

void DataSetGridView::setEditing(bool on) {
    editing_ = on;
    if (model_) model_->readOnly = !on;
}

int DataSetGridView::focusedColumn() const {
    // Falls back to the remembered column when the view has no current index, as after a model
    // reset.
    return currentIndex().isValid() ? currentIndex().column() : focusedCol_;
}

void DataSetGridView::setFocusedColumn(int col) {
    if (!model_ || col < 0 || col >= model_->columnCountAll()) return;
    focusedCol_ = col;
    int row = currentIndex().isValid() ? currentIndex().row() : -1;
    // With no current cell, the row comes from the dataset's current record; if that is not shown
    // either, only the column is remembered.
    if (row < 0 && dataSet()) row = model_->rowOfRecord(dataSet()->recNo());
    if (row >= 0) setCurrentIndex(model_->index(row, col));
}

bool DataSetGridView::focusRecord(int recordIndex) {
    const int row = model_ ? model_->rowOfRecord(recordIndex) : -1;
    if (row < 0) return false;
    // The column focused before, while the grid still has and shows it (a new set of columns may
    // lack or hide it); else the first shown column.
    int col = focusedColumn();
    // If column 3 was focused but the new column set has two columns, or column 3 is hidden, the
    // search falls to the first shown column.
    if (col >= model_->columnCountAll() || (col >= 0 && isColumnHidden(col))) col = -1;
    // The loop stops at the first shown column because col is no longer negative.
    for (int i = 0; col < 0 && i < model_->columnCountAll(); ++i)
        if (!isColumnHidden(i)) col = i;
    if (col < 0) return false;
    setCurrentIndex(model_->index(row, col));
    return true;
}

QString DataSetGridView::cutText(const QModelIndex& index) const {
    if (!index.isValid() || isColumnHidden(index.column())) return {};
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty()) return {};
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QRect cell = visualRect(index);
    option.rect = cell;
    // The delegate's own measure, the one the columns are sized by.
    const QSize needed = itemDelegateForIndex(index)->sizeHint(option, index);
    // The text counts as cut when the delegate wants more room than the cell has in either
    // direction.
    return needed.width() > cell.width() || needed.height() > cell.height() ? text : QString();
}

bool DataSetGridView::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return QTableView::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = indexAt(help->pos());
    const QString text = cutText(index);
    if (text.isEmpty()) {
        QToolTip::hideText();
        // The event is consumed even when nothing is cut, so no other tooltip appears for a cell
        // that fits.
        event->ignore();
        return true;
    }
    // As rich text the tip wraps, so a long message stays on the screen; its breaks are kept.
    QString tip = QStringLiteral("<p style=\"white-space:pre-wrap\">") + text.toHtmlEscaped() + QStringLiteral("</p>");
    // Passing the cell rect hides the tip once the mouse leaves that cell.
    QToolTip::showText(help->globalPos(), tip, viewport(), visualRect(index));
    return true;
}

}  // namespace vtq::ui
