#include "platform/dataset/ClientDataSet.h"

#include <QDate>
#include <QDateTime>
#include <cmath>

#include "platform/db/OraQuery.h"

namespace vtq::dataset {

DataSetError::DataSetError(const QString& message)
    : std::runtime_error(message.toStdString()), message_(message) {}

namespace {

QVariant converted(const FieldDef& def, const QVariant& v) {
    if (v.isNull()) return {};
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
    case FieldType::DateTime: {
        const QDateTime d = v.toDateTime();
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

QVariant Field::value() const {
    const auto s = ds_->state_;
    if (s == DataSetState::Edit || s == DataSetState::Insert) return ds_->buffer_.values.value(index_);
    if (s == DataSetState::Inactive || ds_->cur_ < 0) return {};
    return ds_->rows_[size_t(ds_->cur_)].values.value(index_);
}

QString Field::asString() const {
    const QVariant v = value();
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

double Field::asFloat() const {
    const QVariant v = value();
    if (v.isNull()) return 0.0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        throw DataSetError(QStringLiteral("'%1' não é um valor numérico válido").arg(v.toString()));
    return d;
}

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

void ClientDataSet::checkBrowse() {
    requireOpen();
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) post();
}

void ClientDataSet::createDataSet() {
    if (fieldDefs.empty())
        throw DataSetError(QStringLiteral("%1: definições de campos ausentes").arg(name_));
    fields_ = fieldDefs;
    rows_.clear();
    state_ = DataSetState::Browse;
    cur_ = -1;
    eof_ = bof_ = true;
}

void ClientDataSet::emptyDataSet() {
    requireOpen();
    state_ = DataSetState::Browse;
    rows_.clear();
    cur_ = -1;
    eof_ = bof_ = true;
}

void ClientDataSet::close() {
    state_ = DataSetState::Inactive;
    fields_.clear();
    rows_.clear();
    cur_ = -1;
    eof_ = bof_ = true;
}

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

QVariant ClientDataSet::value(int row, int col) const {
    if (row < 0 || row >= int(rows_.size())) return {};
    return rows_[size_t(row)].values.value(col);
}

void ClientDataSet::enableControls() {
    if (frozen_ > 0 && --frozen_ == 0 && onControlsEnabled) onControlsEnabled();
}

void ClientDataSet::setCurrent(int row) {
    cur_ = row;
    eof_ = bof_ = false;
}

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

void ClientDataSet::append() {
    checkBrowse();
    buffer_ = Row{nextId_++, QVector<QVariant>(int(fields_.size()))};
    insertAt_ = int(rows_.size());
    state_ = DataSetState::Insert;
}

void ClientDataSet::insert() {
    checkBrowse();
    buffer_ = Row{nextId_++, QVector<QVariant>(int(fields_.size()))};
    insertAt_ = cur_ < 0 ? 0 : cur_;
    state_ = DataSetState::Insert;
}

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

void ClientDataSet::cancel() {
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) state_ = DataSetState::Browse;
}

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

Bookmark ClientDataSet::bookmark() const {
    if (!isOpen() || cur_ < 0 || cur_ >= int(rows_.size())) return {};
    return Bookmark{rows_[size_t(cur_)].id};
}

bool ClientDataSet::bookmarkValid(const Bookmark& b) const {
    return isOpen() && b.isSet() && rowOf(b.id) >= 0;
}

void ClientDataSet::gotoBookmark(const Bookmark& b) {
    checkBrowse();
    const int row = b.isSet() ? rowOf(b.id) : -1;
    if (row < 0) throw DataSetError(QStringLiteral("%1: marcador inválido").arg(name_));
    setCurrent(row);
}

}  // namespace vtq::dataset
