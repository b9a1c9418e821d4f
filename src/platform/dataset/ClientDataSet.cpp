/*
 * Keeps a table in memory. fields_ holds the column definitions and rows_ the rows, each with an
 * id that bookmarks use; cur_ is the current row, and state_ says whether the dataset is closed,
 * browsing, editing or inserting. createDataSet copies fieldDefs and must come before any
 * navigation or editing. edit copies the current row into buffer_, insert or append start a new
 * one there, Field::setValue converts values into that buffer, and post writes it back; every move
 * of the cursor posts a pending buffer first. Field is a handle of dataset and column index that
 * reads through to the dataset's current state, and saveToFile and loadFromFile store definitions
 * and rows as a binary or XML packet.
 */
#include "platform/dataset/ClientDataSet.h"

#include <QDataStream>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <cmath>
#include <cstring>

#include "platform/db/OraQuery.h"
#include "platform/vcl/WallClock.h"

namespace vtq::dataset {

DataSetError::DataSetError(const QString& message)
    : std::runtime_error(message.toStdString()), message_(message) {}

namespace {

// Converts a value to the field's type or throws DataSetError naming the value and the field. Null
// passes through as null for every type, Boolean never fails, and strings and memos take any
// value's text.
QVariant converted(const FieldDef& def, const QVariant& v) {
    if (v.isNull()) return {};
    // Declared to return QVariant only so it fits the ternaries below; it always throws.
    auto fail = [&]() -> QVariant {
        throw DataSetError(QStringLiteral("'%1' não é um valor válido para o campo '%2'")
                               .arg(v.toString(), def.name));
    };
    bool ok = true;
    switch (def.type) {
    case FieldType::String:
    case FieldType::Memo:
        return v.toString();
    case FieldType::Integer: {
        const int n = v.toInt(&ok);
        return ok ? QVariant(n) : fail();
    }
    case FieldType::LargeInt: {
        const qint64 n = v.toLongLong(&ok);
        return ok ? QVariant(n) : fail();
    }
    case FieldType::Float:
    case FieldType::BCD:
    case FieldType::FMTBCD: {
        const double d = v.toDouble(&ok);
        return ok ? QVariant(d) : fail();
    }
    // Rounded to four decimals: 1.23456 times 10000 is 12345.6, llround gives 12346, so the stored
    // value is 1.2346.
    case FieldType::Currency: {   // fixed point, four decimals
        const double d = v.toDouble(&ok);
        return ok ? QVariant(double(std::llround(d * 10000.0)) / 10000.0) : fail();
    }
    case FieldType::Boolean:
        return v.toBool();
    case FieldType::Date: {
        const QDate d = v.toDate();
        return d.isValid() ? QVariant(d) : fail();
    }
    // A string is parsed as ISO text, a QDate goes through wallClock, and anything else through
    // toDateTime. Every result then passes through toWallClock, and one that is still invalid
    // fails.
    case FieldType::DateTime: {   // a wall-clock reading, whatever form it came in
        QDateTime d;
        if (v.typeId() == QMetaType::QString) vtq::vcl::parseIsoDateTime(v.toString(), d);
        else d = v.typeId() == QMetaType::QDate ? vtq::vcl::wallClock(v.toDate()) : v.toDateTime();
        d = vtq::vcl::toWallClock(d);
        return d.isValid() ? QVariant(d) : fail();
    }
    }
    return v;
}

}  // namespace

// ---- fields ----------------------------------------------------------------------------------

const QString& Field::fieldName() const { return ds_->fields_.at(size_t(index_)).name; }
FieldType Field::dataType() const { return ds_->fields_.at(size_t(index_)).type; }
FieldKind Field::fieldKind() const { return ds_->fields_.at(size_t(index_)).kind; }
ProviderFlags Field::providerFlags() const { return ds_->fields_.at(size_t(index_)).providerFlags; }

// While editing or inserting, the buffer is read, so values set but not yet posted are visible. A
// closed dataset or no current row gives null, as does an index beyond the row's values.
QVariant Field::value() const {
    const auto s = ds_->state_;
    if (s == DataSetState::Edit || s == DataSetState::Insert) return ds_->buffer_.values.value(index_);
    if (s == DataSetState::Inactive || ds_->cur_ < 0) return {};
    return ds_->rows_[size_t(ds_->cur_)].values.value(index_);
}

// Gives display text: numbers through formatNumber, booleans as True or False, dates as dd/MM/yyyy
// and date-times with HH:mm:ss added. Null gives an empty string.
QString valueAsString(const QVariant& v) {
    if (v.isNull()) return {};
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return vtq::db::formatNumber(v.toDouble());
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    default:
        return v.toString();
    }
}

QString Field::displayText() const {
    const QVariant v = value();
    const auto& format = ds_->fields_.at(size_t(index_)).displayFormat;
    // A field's displayFormat is applied only to non-null values; null always shows as empty.
    return format && !v.isNull() ? format(v) : valueAsString(v);
}

bool Field::visible() const {
    return ds_->fields_.at(size_t(index_)).visible;
}
void Field::setVisible(bool on) {
    ds_->fields_.at(size_t(index_)).visible = on;
}

QString Field::displayLabel() const {
    const FieldDef& def = ds_->fields_.at(size_t(index_));
    return def.displayLabel.isEmpty() ? def.name : def.displayLabel;
}

void Field::setDisplayLabel(const QString& label) {
    ds_->fields_.at(size_t(index_)).displayLabel = label;
}

// Null reads as 0.0, but a value that does not convert to a number throws instead of giving 0.
double Field::asFloat() const {
    const QVariant v = value();
    if (v.isNull()) return 0.0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        throw DataSetError(QStringLiteral("'%1' não é um valor numérico válido").arg(v.toString()));
    return d;
}

// Writes only into the edit buffer, so it needs edit, insert or append before it and post after
// it. converted runs before the assignment, so a throw leaves the buffer as it was.
void Field::setValue(const QVariant& v) {
    const auto s = ds_->state_;
    if (s != DataSetState::Edit && s != DataSetState::Insert)
        throw DataSetError(QStringLiteral("%1: o conjunto de dados não está em edição ou inserção")
                               .arg(ds_->name_));
    ds_->buffer_.values[index_] = converted(ds_->fields_.at(size_t(index_)), v);
}

// ---- dataset ---------------------------------------------------------------------------------

void ClientDataSet::requireOpen() const {
    if (!isOpen()) throw DataSetError(QStringLiteral("%1: o conjunto de dados está fechado").arg(name_));
}

// Any movement of the cursor first posts a pending edit or insert, so navigation never drops typed
// values.
void ClientDataSet::checkBrowse() {
    requireOpen();
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) post();
}

// Replaces the column layout with fieldDefs and starts with no rows and no current row. nextId_
// keeps counting here, so ids are not reused and a bookmark taken before finds no row.
void ClientDataSet::createDataSet() {
    if (fieldDefs.empty())
        throw DataSetError(QStringLiteral("%1: definições de campos ausentes").arg(name_));
    fields_ = fieldDefs;
    rows_.clear();
    state_ = DataSetState::Browse;
    cur_ = -1;
    eof_ = bof_ = true;
}

// Keeps the fields and drops all rows; a pending edit or insert is discarded, not posted.
void ClientDataSet::emptyDataSet() {
    requireOpen();
    state_ = DataSetState::Browse;
    rows_.clear();
    cur_ = -1;
    eof_ = bof_ = true;
}

// Also forgets the fields, so fieldByName fails until createDataSet or loadFromFile runs again.
void ClientDataSet::close() {
    state_ = DataSetState::Inactive;
    fields_.clear();
    rows_.clear();
    cur_ = -1;
    eof_ = bof_ = true;
}

// Names are compared ignoring case; the first match wins, and no match gives -1.
int ClientDataSet::indexOf(const QString& name) const {
    for (size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i].name.compare(name, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

Field ClientDataSet::fieldByName(const QString& name) {
    const int i = indexOf(name);
    if (i < 0) throw DataSetError(QStringLiteral("%1: campo '%2' não encontrado").arg(name_, name));
    return Field(this, i);
}

QStringList ClientDataSet::fieldNames() const {
    QStringList names;
    for (const auto& f : fields_) names << f.name;
    return names;
}

// Reads a posted row directly, ignoring the cursor and any pending buffer. An out-of-range row or
// column gives null.
QVariant ClientDataSet::value(int row, int col) const {
    if (row < 0 || row >= int(rows_.size())) return {};
    return rows_[size_t(row)].values.value(col);
}

// Counts down the nesting of disabled controls and calls onControlsEnabled only when the count
// reaches zero. A call with the count already at zero does nothing.
void ClientDataSet::enableControls() {
    if (frozen_ > 0 && --frozen_ == 0 && onControlsEnabled) onControlsEnabled();
}

// Moving to a row clears both end flags; first and last set one of them again afterwards.
void ClientDataSet::setCurrent(int row) {
    cur_ = row;
    eof_ = bof_ = false;
}

// On an empty dataset there is no current row and both end flags are set.
void ClientDataSet::first() {
    checkBrowse();
    if (rows_.empty()) {
        cur_ = -1;
        eof_ = bof_ = true;
        return;
    }
    setCurrent(0);
    bof_ = true;
}

// At the last row the cursor stays put and only eof is set, which ends a first/next loop after the
// last row was visited.
void ClientDataSet::next() {
    checkBrowse();
    if (cur_ + 1 < int(rows_.size())) setCurrent(cur_ + 1);
    else eof_ = true;
}

void ClientDataSet::prior() {
    checkBrowse();
    if (cur_ > 0) setCurrent(cur_ - 1);
    else bof_ = true;
}

void ClientDataSet::last() {
    checkBrowse();
    if (rows_.empty()) {
        cur_ = -1;
        eof_ = bof_ = true;
        return;
    }
    setCurrent(int(rows_.size()) - 1);
    eof_ = true;
}

// Starts a new row with a fresh id and null values, placed at the end on post. checkBrowse posts
// any pending edit first.
void ClientDataSet::append() {
    checkBrowse();
    buffer_ = Row{nextId_++, QVector<QVariant>(int(fields_.size()))};
    insertAt_ = int(rows_.size());
    state_ = DataSetState::Insert;
}

// Like append, but the row goes in before the current one, or at the top when there is no current
// row.
void ClientDataSet::insert() {
    checkBrowse();
    buffer_ = Row{nextId_++, QVector<QVariant>(int(fields_.size()))};
    insertAt_ = cur_ < 0 ? 0 : cur_;
    state_ = DataSetState::Insert;
}

// An edit or insert already in progress is left alone, and with no current row edit starts an
// insert instead.
void ClientDataSet::edit() {
    requireOpen();
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) return;
    if (rows_.empty() || cur_ < 0) {
        insert();
        return;
    }
    buffer_ = rows_[size_t(cur_)];
    state_ = DataSetState::Edit;
}

// An edit overwrites the current row with the buffer. An insert is placed at insertAt_ and becomes
// the current row. In Browse nothing changes.
void ClientDataSet::post() {
    requireOpen();
    if (state_ == DataSetState::Edit) {
        rows_[size_t(cur_)] = buffer_;
    } else if (state_ == DataSetState::Insert) {
        rows_.insert(rows_.begin() + insertAt_, buffer_);
        setCurrent(insertAt_);
    }
    state_ = DataSetState::Browse;
}

// Only leaves the edit state. The buffer stays behind but is no longer read, since value() reads
// rows in Browse.
void ClientDataSet::cancel() {
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) state_ = DataSetState::Browse;
}

// Values map to fields by position: extra values are ignored and missing ones stay null.
void ClientDataSet::appendRecord(const QVariantList& values) {
    append();
    for (int i = 0; i < values.size() && i < fieldCount(); ++i) field(i).setValue(values[i]);
    post();
}

int ClientDataSet::rowOf(qint64 id) const {
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].id == id) return int(i);
    return -1;
}

// Gives the current row's id, or an unset bookmark when the dataset is closed or on no row. The id
// still finds the row after inserts before it, where a position would not.
Bookmark ClientDataSet::bookmark() const {
    if (!isOpen() || cur_ < 0 || cur_ >= int(rows_.size())) return {};
    return Bookmark{rows_[size_t(cur_)].id};
}

bool ClientDataSet::bookmarkValid(const Bookmark& b) const {
    return isOpen() && b.isSet() && rowOf(b.id) >= 0;
}

// Posts any pending edit first, then throws for an unset bookmark or one whose row is gone.
void ClientDataSet::gotoBookmark(const Bookmark& b) {
    checkBrowse();
    const int row = b.isSet() ? rowOf(b.id) : -1;
    if (row < 0) throw DataSetError(QStringLiteral("%1: marcador inválido").arg(name_));
    setCurrent(row);
}

// ---- packets ---------------------------------------------------------------------------------

namespace {

// Written raw with its terminating zero, seven bytes, at the start of a binary packet; loading
// compares the same seven bytes.
const char kMagic[] = "VTQCDS";
constexpr quint32 kPacketVersion = 1;

// Indexed by the values of FieldType and FieldKind, so their order must follow the enums. XML
// packets store these names, and loading maps them back by position.
const char* const kTypeNames[] = {"String", "Integer", "LargeInt", "Float",    "Currency", "BCD",
                                  "FMTBCD", "Boolean", "Date",     "DateTime", "Memo"};
const char* const kKindNames[] = {"Data", "Calculated", "Lookup", "InternalCalc"};

template <size_t N>
int nameIndex(const char* const (&names)[N], QStringView name) {
    for (size_t i = 0; i < N; ++i)
        if (name == QLatin1String(names[i])) return int(i);
    return -1;
}

// The XML packet's text of a non-null value; converted() reads it back.
QString packetText(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(v.toDouble(), 'g', 17);
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime:
        return vtq::vcl::wallClockText(v.toDateTime(), QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    default:
        return v.toString();
    }
}

[[noreturn]] void invalidPacket(const QString& fileName) {
    throw DataSetError(QStringLiteral("%1: arquivo de dados inválido").arg(fileName));
}

}   // namespace

// QSaveFile writes to a temporary file and commit replaces the target, so a failed save leaves the
// previous file intact.
void ClientDataSet::saveToFile(const QString& fileName, DataPacketFormat format) const {
    requireOpen();
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw DataSetError(QStringLiteral("%1: %2").arg(fileName, file.errorString()));
    if (format == DataPacketFormat::Binary) {
        QDataStream out(&file);
        out.setVersion(QDataStream::Qt_6_0);
        out.writeRawData(kMagic, int(sizeof kMagic));
        // Binary layout: magic, version, dataset name and field count, then each field's
        // definition, the row count, and each row's values column by column as QVariants, which
        // carry their own types.
        out << kPacketVersion << name_ << quint32(fields_.size());
        for (const FieldDef& f : fields_)
            out << f.name << qint32(f.type) << qint32(f.size) << qint32(f.kind) << quint32(f.providerFlags) << f.visible
                << f.displayLabel;
        out << quint32(rows_.size());
        for (const Row& r : rows_)
            for (size_t c = 0; c < fields_.size(); ++c) out << r.values.value(int(c));
    } else {
        QXmlStreamWriter xml(&file);
        xml.setAutoFormatting(true);
        xml.writeStartDocument();
        xml.writeStartElement(QStringLiteral("clientdataset"));
        xml.writeAttribute(QStringLiteral("version"), QString::number(kPacketVersion));
        xml.writeAttribute(QStringLiteral("name"), name_);
        xml.writeStartElement(QStringLiteral("fields"));
        for (const FieldDef& f : fields_) {
            xml.writeEmptyElement(QStringLiteral("field"));
            xml.writeAttribute(QStringLiteral("name"), f.name);
            xml.writeAttribute(QStringLiteral("type"), QLatin1String(kTypeNames[int(f.type)]));
            xml.writeAttribute(QStringLiteral("size"), QString::number(f.size));
            xml.writeAttribute(QStringLiteral("kind"), QLatin1String(kKindNames[int(f.kind)]));
            xml.writeAttribute(QStringLiteral("flags"), QString::number(f.providerFlags));
            xml.writeAttribute(QStringLiteral("visible"), f.visible ? QStringLiteral("true") : QStringLiteral("false"));
            if (!f.displayLabel.isEmpty()) xml.writeAttribute(QStringLiteral("label"), f.displayLabel);
        }
        xml.writeEndElement();
        xml.writeStartElement(QStringLiteral("rows"));
        for (const Row& r : rows_) {
            xml.writeStartElement(QStringLiteral("row"));
            for (size_t c = 0; c < fields_.size(); ++c) {
                // A value lives in an attribute, which keeps its line breaks; no attribute is NULL.
                xml.writeEmptyElement(QStringLiteral("v"));
                const QVariant v = r.values.value(int(c));
                if (!v.isNull()) xml.writeAttribute(QStringLiteral("value"), packetText(v));
            }
            xml.writeEndElement();
        }
        xml.writeEndElement();
        xml.writeEndElement();
        xml.writeEndDocument();
    }
    if (!file.commit()) throw DataSetError(QStringLiteral("%1: %2").arg(fileName, file.errorString()));
}

// Everything is read into local vectors first, and the dataset changes only after the whole packet
// has passed its checks, so a rejected or unreadable file leaves it as it was.
void ClientDataSet::loadFromFile(const QString& fileName, DataPacketFormat format) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) throw DataSetError(QStringLiteral("%1: %2").arg(fileName, file.errorString()));
    std::vector<FieldDef> defs;
    std::vector<QVector<QVariant>> values;
    if (format == DataPacketFormat::Binary) {
        QDataStream in(&file);
        in.setVersion(QDataStream::Qt_6_0);
        char magic[sizeof kMagic] = {};
        quint32 version = 0, fieldCount = 0, rowCount = 0;
        if (in.readRawData(magic, int(sizeof magic)) != int(sizeof magic) || memcmp(magic, kMagic, sizeof magic) != 0)
            invalidPacket(fileName);
        QString name;   // the file's; the dataset keeps its own
        in >> version >> name >> fieldCount;
        // Only the packet version this code writes is accepted, and a stream error at this point
        // also rejects the file.
        if (version != kPacketVersion || in.status() != QDataStream::Ok) invalidPacket(fileName);
        // Each type and kind must lie within its enum range. Reading stops at the first stream
        // error, which the status check after the rows then reports.
        for (quint32 i = 0; i < fieldCount && in.status() == QDataStream::Ok; ++i) {
            FieldDef f;
            qint32 type = 0, size = 0, kind = 0;
            in >> f.name >> type >> size >> kind >> f.providerFlags >> f.visible >> f.displayLabel;
            if (type < 0 || type > int(FieldType::Memo) || kind < 0 || kind > int(FieldKind::InternalCalc))
                invalidPacket(fileName);
            f.type = FieldType(type);
            f.size = size;
            f.kind = FieldKind(kind);
            defs.push_back(f);
        }
        in >> rowCount;
        for (quint32 r = 0; r < rowCount && in.status() == QDataStream::Ok; ++r) {
            QVector<QVariant> row(int(defs.size()));
            // Binary values are taken as stored, without passing through converted().
            for (auto& v : row) in >> v;
            values.push_back(row);
        }
        if (in.status() != QDataStream::Ok) invalidPacket(fileName);
    } else {
        QXmlStreamReader xml(&file);
        QVector<QVariant>* row = nullptr;
        bool root = false;
        // Only start elements matter. The first must be clientdataset with version 1; field, row
        // and v elements are recognised wherever they appear after it, and others are skipped.
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement) continue;
            const auto a = xml.attributes();
            const QStringView tag = xml.name();
            if (!root) {
                if (tag != QLatin1String("clientdataset") || a.value(QLatin1String("version")) != QLatin1String("1"))
                    invalidPacket(fileName);
                root = true;
            } else if (tag == QLatin1String("field")) {
                FieldDef f;
                f.name = a.value(QLatin1String("name")).toString();
                const int type = nameIndex(kTypeNames, a.value(QLatin1String("type")));
                const int kind = nameIndex(kKindNames, a.value(QLatin1String("kind")));
                if (f.name.isEmpty() || type < 0 || kind < 0) invalidPacket(fileName);
                f.type = FieldType(type);
                f.kind = FieldKind(kind);
                f.size = a.value(QLatin1String("size")).toInt();
                f.providerFlags = a.value(QLatin1String("flags")).toUInt();
                // Any visible value other than false counts as visible, so an absent attribute
                // means visible.
                f.visible = a.value(QLatin1String("visible")) != QLatin1String("false");
                f.displayLabel = a.value(QLatin1String("label")).toString();
                defs.push_back(f);
            } else if (tag == QLatin1String("row")) {
                values.emplace_back();
                row = &values.back();
            } else if (tag == QLatin1String("v")) {
                // A v must follow a row, and a row cannot hold more values than there are fields.
                // Each value is converted to its field's type, so a value of the wrong form
                // throws.
                if (!row || row->size() >= int(defs.size())) invalidPacket(fileName);
                const FieldDef& def = defs[size_t(row->size())];
                row->append(a.hasAttribute(QLatin1String("value"))
                                ? converted(def, a.value(QLatin1String("value")).toString())
                                : QVariant());
            }
        }
        if (xml.hasError() || !root) invalidPacket(fileName);
        // Rows with fewer values than fields are rejected here, after the whole document has been
        // read.
        for (auto& r : values)
            if (r.size() != int(defs.size())) invalidPacket(fileName);
    }
    // A packet without fields is rejected in both formats, since createDataSet needs at least one.
    if (defs.empty()) invalidPacket(fileName);
    fieldDefs = defs;
    createDataSet();
    // Loaded rows get fresh ids, so bookmarks from before the load find no row, and the cursor
    // ends on the first row.
    for (auto& r : values) rows_.push_back(Row{nextId_++, std::move(r)});
    first();
}

}  // namespace vtq::dataset
