#pragma once
// In-memory client dataset: field definitions, rows held in memory with a current row, browse /
// edit / insert states, bookmarks and freezing of the views bound to it. Field names are matched
// without regard to case. Each field carries what screens and exports show of it: visibility, a
// display label and an optional display format. The dataset saves itself to a file and loads back
// (definitions and rows, nulls kept apart from empty texts) in a binary or an XML packet of ours.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <stdexcept>
#include <vector>

namespace vtq::dataset {

enum class FieldType { String, Integer, LargeInt, Float, Currency, BCD, FMTBCD, Boolean, Date, DateTime, Memo };

enum class FieldKind { Data, Calculated, Lookup, InternalCalc };

enum ProviderFlag : unsigned { InUpdate = 1u, InWhere = 2u, InKey = 4u, Hidden = 8u };
using ProviderFlags = unsigned;

struct FieldDef {
    QString name;
    FieldType type = FieldType::String;
    int size = 0;
    FieldKind kind = FieldKind::Data;
    ProviderFlags providerFlags = InUpdate | InWhere;
    bool visible = true;
    QString displayLabel{};   // empty: the field name
    // The shown text of a non-null value; unset: the value as text.
    std::function<QString(const QVariant& value)> displayFormat{};
};

// A value as text: numbers as plain digits with "." as decimal mark, dates dd/MM/yyyy, NULL "".
QString valueAsString(const QVariant& v);

enum class DataPacketFormat { Binary, Xml };

enum class DataSetState { Inactive, Browse, Edit, Insert };

struct Bookmark {
    qint64 id = -1;
    bool isSet() const { return id >= 0; }
};

class DataSetError : public std::runtime_error {
public:
    explicit DataSetError(const QString& message);
    const QString& message() const { return message_; }

private:
    QString message_;
};

class ClientDataSet;

class Field {
public:
    Field(ClientDataSet* ds, int index) : ds_(ds), index_(index) {}
    const QString& fieldName() const;
    FieldType dataType() const;
    FieldKind fieldKind() const;
    ProviderFlags providerFlags() const;
    int index() const { return index_; }

    QVariant value() const;        // of the current row (or of the row being edited)
    bool isNull() const { return value().isNull(); }
    QString asString() const { return valueAsString(value()); }
    // What a grid shows: the display format's text, else the value as text; NULL gives "".
    QString displayText() const;
    bool visible() const;
    void setVisible(bool on);
    QString displayLabel() const;   // the field name when no label was given
    // sem chamador: setDisplayLabel
    void setDisplayLabel(const QString& label);
    double asFloat() const;        // NULL gives 0
    // Only in edit or insert state; the value is converted to the field's type. Throws DataSetError.
    void setValue(const QVariant& v);
    void clear() { setValue(QVariant()); }

private:
    ClientDataSet* ds_;
    int index_;
};

class ClientDataSet {
public:
    explicit ClientDataSet(const QString& name = {}) : name_(name) {}

    const QString& name() const { return name_; }
    std::vector<FieldDef> fieldDefs;

    // Builds the fields from `fieldDefs` and opens empty. Throws DataSetError without definitions.
    void createDataSet();
    // Removes every row; the dataset stays open. Throws DataSetError when closed.
    void emptyDataSet();
    // Closing drops the fields and the rows held in memory.
    void close();
    bool isOpen() const { return state_ != DataSetState::Inactive; }
    bool active() const { return isOpen(); }
    DataSetState state() const { return state_; }

    int fieldCount() const { return int(fields_.size()); }
    Field field(int i) { return Field(this, i); }
    int indexOf(const QString& name) const;          // -1 when missing
    Field fieldByName(const QString& name);          // throws DataSetError
    QStringList fieldNames() const;

    // Definitions and stored rows (not a pending edit); display formats are code and are not saved;
    // the dataset's name is written but not read back. Throws DataSetError when closed, when the
    // file cannot be written or read, or for a file that is no packet of ours.
    void saveToFile(const QString& fileName, DataPacketFormat format) const;
    // Replaces the definitions and rows with the file's and opens on the first row.
    // sem chamador: loadFromFile
    void loadFromFile(const QString& fileName, DataPacketFormat format);

    int recordCount() const { return isOpen() ? int(rows_.size()) : 0; }
    bool isEmpty() const { return recordCount() == 0; }
    bool eof() const { return !isOpen() || eof_; }
    bool bof() const { return !isOpen() || bof_; }
    int recNo() const { return cur_; }   // 0-based, -1 when empty
    // A stored row's value (not the edit buffer); invalid for a row or column out of range.
    QVariant value(int row, int col) const;
    // Moving posts a pending edit or insert first.
    void first();
    void next();
    void prior();
    void last();

    void append();   // new row at the end, insert state
    void insert();   // new row before the current one, insert state
    void edit();     // edit state on the current row; throws DataSetError when empty
    void post();
    void cancel();
    void appendRecord(const QVariantList& values);

    Bookmark bookmark() const;
    bool bookmarkValid(const Bookmark& b) const;
    void gotoBookmark(const Bookmark& b);   // throws DataSetError for a bookmark that is gone
    void freeBookmark(Bookmark& b) { b = Bookmark{}; }

    // Bound views: frozen while controlsDisabled(); `onControlsEnabled` runs when they thaw.
    void disableControls() { ++frozen_; }
    void enableControls();
    bool controlsDisabled() const { return frozen_ > 0; }
    std::function<void()> onControlsEnabled;

    // Navigation does not apply the filter; the dataset helper's walk evaluates it.
    bool filtered = false;
    QString filter;

    // Free for the owner's use (the grid services set 1 while they walk the records); opening,
    // emptying and closing leave it alone.
    int tag = 0;

private:
    friend class Field;
    struct Row {
        qint64 id;
        QVector<QVariant> values;
    };
    void requireOpen() const;
    void checkBrowse();
    void setCurrent(int row);
    int rowOf(qint64 id) const;

    QString name_;
    DataSetState state_ = DataSetState::Inactive;
    std::vector<FieldDef> fields_;
    std::vector<Row> rows_;
    Row buffer_;                 // the row being edited or inserted
    int insertAt_ = -1;
    qint64 nextId_ = 0;
    int cur_ = -1;
    bool eof_ = true;
    bool bof_ = true;
    int frozen_ = 0;
};

}  // namespace vtq::dataset
