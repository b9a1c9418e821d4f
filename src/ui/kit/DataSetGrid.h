#pragma once
// A grid over a client dataset: a table model of ours (one model column per grid column, one model
// row per record the grid's filter lets through) and a table view with columns bound to fields
// (name, caption, visible, width, read-only, alignment, cell colours, shown text, the shared editor
// settings it names, a text, combo or check editor with an optional validation handler). The view's
// focused record is the dataset's current record. Editing a cell edits the dataset's record, sets
// the field and posts it; a validation handler that flags an error or throws,
// or a value the field refuses, leaves the record as it was. The grid's filter is a FilterExpression over the
// dataset's fields and only chooses the records shown. The model rereads the dataset on refresh()
// and whenever the dataset's controls thaw (it takes the dataset's onControlsEnabled for that).
// A cell whose text its column or row cuts shows the whole text in its tooltip.

#include <QAbstractTableModel>
#include <QColor>
#include <QStringList>
#include <QTableView>
#include <functional>
#include <optional>
#include <vector>

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FilterExpression.h"

namespace vtq::ui {

struct GridColumn {
    enum class Editor { Text, Combo, Check };

    QString fieldName;
    QString caption;
    bool visible = true;
    int width = 64;
    bool readOnly = false;
    Editor editor = Editor::Text;
    QStringList items;   // the combo editor's choices
    Qt::Alignment alignment = {};   // of the cell text; none: the view's default
    // The shown text of a non-null value; unset: the value as it is (editing always sees the value).
    std::function<QString(const QVariant& value)> displayText;
    // Called before a value is written: may change `value`; sets `error` (and `errorText`) to refuse.
    std::function<void(GridColumn& sender, QVariant& value, QString& errorText, bool& error)> onValidate;
    QString name;             // the column's own name (empty for columns nobody refers to by name)
    QColor background;        // of the cells; invalid: the view's own
    QColor textColor;         // of the cell text; invalid: the view's own
    QString repositoryItem;   // the shared editor settings it uses, by name; empty: none
};

class DataSetTableModel : public QAbstractTableModel {
public:
    explicit DataSetTableModel(vtq::dataset::ClientDataSet* ds, QObject* parent = nullptr);
    ~DataSetTableModel() override;

    vtq::dataset::ClientDataSet* dataSet() const { return ds_; }
    int addColumn(const GridColumn& column);
    GridColumn& column(int i) { return columns_.at(size_t(i)); }
    int columnCountAll() const { return int(columns_.size()); }

    // Empty text: no filter. Throws DataSetError for an expression that does not parse.
    // sem chamador: setFilter
    void setFilter(const QString& expression);
    bool filterActive() const { return filter_.has_value(); }
    bool recordShown(int recordIndex) const;    // recordIndex: the dataset's 0-based row
    int recordAt(int modelRow) const;           // -1 when out of range
    int rowOfRecord(int recordIndex) const;     // -1 when not shown

    bool readOnly = false;
    // Posts the value into the record; false when the column, the handler or the field refuse it.
    bool writeValue(int modelRow, int col, QVariant value);
    void refresh();
    // Orders the shown rows by a column's values (nulls first); -1 returns to the dataset's order.
    // The order is kept when the model rereads the dataset.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    QVariant fieldValue(int record, int col) const;
    void rebuildRows();

    vtq::dataset::ClientDataSet* ds_;
    std::vector<GridColumn> columns_;
    std::optional<vtq::dataset::FilterExpression> filter_;
    std::vector<int> rows_;   // shown records, in dataset order or sorted by sortColumn_
    int sortColumn_ = -1;     // -1: dataset order
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
};

// Moves the dataset's current record to `recordIndex` (0-based), posting a pending edit first.
void moveToRecord(vtq::dataset::ClientDataSet& ds, int recordIndex);

class DataSetGridView : public QTableView {
public:
    explicit DataSetGridView(QWidget* parent = nullptr);

    void setDataSet(vtq::dataset::ClientDataSet* ds);
    vtq::dataset::ClientDataSet* dataSet() const { return model_ ? model_->dataSet() : nullptr; }
    DataSetTableModel* gridModel() const { return model_; }

    int addColumn(const GridColumn& column);
    GridColumn& column(int i) { return model_->column(i); }
    void applyColumnSettings();   // captions, visibility and widths after changing column()

    // Whether the view allows editing at all (each column may still be read-only).
    void setEditing(bool on);
    bool editing() const { return editing_; }

    int focusedColumn() const;    // -1 when none was focused
    void setFocusedColumn(int col);
    // Focuses the grid row of that dataset record (0-based), in the focused column while the grid
    // shows it, else in the first shown column; false when the grid does not show the record.
    bool focusRecord(int recordIndex);

    // The whole shown text of a cell its column or row cuts; empty when it fits or is hidden.
    QString cutText(const QModelIndex& index) const;

protected:
    bool viewportEvent(QEvent* event) override;

private:
    DataSetTableModel* model_ = nullptr;
    bool editing_ = true;
    int focusedCol_ = -1;   // kept while the model rereads
};

}  // namespace vtq::ui
