/*
 * Runs the query's SQL text through its OraSession and keeps the whole result in memory: rows,
 * column names, types and widths, with a current row index and eof/bof flags. OraField and
 * OraFields hold only the query and a column index, so each read goes to whatever row is current
 * at that moment. addWhere saves the text and bound values before the first added condition, and
 * restoreSql goes back to them. Each open() bumps a generation counter that makes bookmarks from
 * earlier opens invalid.
 */
#include "platform/db/OraQuery.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/db/OracleDialect.h"

namespace vtq::db {

// NaN and infinity become "0". A whole value below about 9.2e18 (within qint64) prints as an
// integer, so 3.0 gives "3".
QString formatNumber(double v) {
    if (std::isnan(v) || std::isinf(v)) return QStringLiteral("0");
    if (v == std::floor(v) && std::fabs(v) < 9.2e18) return QString::number(qint64(v));
    // Fallback if no precision up to 17 reads back exactly. Fixed notation means the text never
    // has an exponent.
    QString s = QString::number(v, 'f', 15);
    // Shortest text that reads back as the same double.
    for (int prec = 1; prec <= 17; ++prec) {
        // For 0.1, precision 1 gives "0.1", which reads back equal, so the loop stops there.
        const QString t = QString::number(v, 'f', prec);
        if (t.toDouble() == v) { s = t; break; }
    }
    // Zeros are trimmed only after a decimal point, so "100" keeps its zeros and "2.50" becomes
    // "2.5".
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0'))) s.chop(1);
        if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    }
    return s;
}

// ---- fields --------------------------------------------------------------------------------

QString OraField::fieldName() const { return q_->columns_.value(col_); }

QVariant OraField::value() const {
    // Gives a null QVariant when the query is closed or has no current row.
    if (!q_->open_ || q_->cur_ < 0 || q_->cur_ >= int(q_->rows_.size())) return {};
    return q_->rows_[size_t(q_->cur_)].value(col_);
}

bool OraField::isNull() const { return value().isNull(); }

QString OraField::asString() const {
    const QVariant v = value();
    if (v.isNull()) return {};
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return formatNumber(v.toDouble());
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    default:
        return v.toString();
    }
}

qint32 OraField::asInteger() const { return qint32(asLargeInt()); }

qint64 OraField::asLargeInt() const {
    const QVariant v = value();
    if (v.isNull()) return 0;
    // Doubles are rounded half away from zero, so 2.5 gives 3 and -2.5 gives -3.
    if (v.typeId() == QMetaType::Double) return qint64(std::llround(v.toDouble()));
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    if (ok) return n;
    // Last try reads the value as trimmed text, so " 12.6 " gives 13. Text that is not a number
    // throws.
    const double d = v.toString().trimmed().toDouble(&ok);
    if (!ok) throw std::runtime_error(QStringLiteral("'%1' is not a valid integer value for field '%2'")
                                          .arg(v.toString(), fieldName()).toStdString());
    return qint64(std::llround(d));
}

double OraField::asFloat() const {
    const QVariant v = value();
    if (v.isNull()) return 0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok) throw std::runtime_error(QStringLiteral("'%1' is not a valid floating point value for field '%2'")
                                          .arg(v.toString(), fieldName()).toStdString());
    return d;
}

QDateTime OraField::asDateTime() const {
    const QVariant v = value();
    if (v.isNull()) return {};
    return v.toDateTime();
}

int OraFields::count() const { return int(q_->columnNames().size()); }

int OraFields::indexOf(const QString& name) const {
    const QStringList& cols = q_->columnNames();
    for (int i = 0; i < cols.size(); ++i)
        if (cols[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

OraField OraFields::fieldByName(const QString& name) const {
    const int i = indexOf(name);
    if (i < 0) throw std::runtime_error(QStringLiteral("Field '%1' not found").arg(name).toStdString());
    return OraField(q_, i);
}

// ---- query ---------------------------------------------------------------------------------

OraQuery::OraQuery(OraSession* session, const QString& name, const QString& designSql)
    : session_(session), name_(name), design_(designSql), sql_(designSql) {}

void OraQuery::setSqlText(const QString& sql) {
    sql_ = sql;
    // Drops the saved state, so a later restoreSql returns to the design text rather than the text
    // before addWhere.
    hasSaved_ = false;
}

void OraQuery::addSqlLine(const QString& line) {
    if (sql_.isEmpty()) sql_ = line;
    else sql_ += QLatin1Char('\n') + line;
    hasSaved_ = false;
}

int OraQuery::sqlLineCount() const {
    if (sql_.isEmpty()) return 0;
    return int(sql_.count(QLatin1Char('\n'))) + 1;
}

void OraQuery::addWhere(const QString& condition, const QVariantList& values) {
    // Only the first addWhere since the last set or restore saves state; later calls stack their
    // conditions on it.
    if (!hasSaved_) {
        savedSql_ = sql_;
        savedParams_ = params_;
        hasSaved_ = true;
    }
    int before = 0;
    sql_ = addWhereCondition(sql_, condition, &before);
    // `before` is used as the position among the existing bound values where the condition's own
    // values go. It is clamped so the inserts stay inside the list.
    const qsizetype at = std::min<qsizetype>(before, params_.size());
    for (qsizetype i = 0; i < values.size(); ++i) params_.insert(at + i, values[i]);
}

void OraQuery::restoreSql() {
    if (hasSaved_) {
        sql_ = savedSql_;
        params_ = savedParams_;
    } else {
        // With nothing saved, only the text is reset; the bound values stay as they are.
        sql_ = design_;
    }
    hasSaved_ = false;
}

OraSession& OraQuery::requireSession() const {
    if (!session_)
        throw OraError(0, QStringLiteral("%1: no session assigned").arg(name_.isEmpty() ? QStringLiteral("query") : name_));
    return *session_;
}

void OraQuery::open() {
    // Closing first means that a failed run leaves the query closed and empty.
    close();
    OraSession& s = requireSession();
    RunOptions options{prepared_, false};
    options.outsideTransaction = outsideTransaction_;
    ResultSet rs = s.run(sql_, params_, true, options);
    columns_ = std::move(rs.columns);
    types_ = std::move(rs.types);
    widths_ = std::move(rs.widths);
    widthsInBytes_ = rs.widthsInBytes;
    rows_ = std::move(rs.rows);
    rowsProcessed_ = rs.rowsAffected;
    open_ = true;
    // Bookmarks taken before this open no longer match the generation.
    ++generation_;
    first();
}

void OraQuery::execSql() {
    close();
    OraSession& s = requireSession();
    // Fetches no rows and ignores outsideTransaction; the query stays closed after it.
    ResultSet rs = s.run(sql_, params_, false, RunOptions{prepared_, false});
    rowsProcessed_ = rs.rowsAffected;
}

void OraQuery::execSqlAndCommit() {
    close();
    OraSession& s = requireSession();
    ResultSet rs = s.run(sql_, params_, false, RunOptions{prepared_, true});
    rowsProcessed_ = rs.rowsAffected;
}

void OraQuery::close() {
    open_ = false;
    rows_.clear();
    columns_.clear();
    types_.clear();
    widths_.clear();
    cur_ = -1;
    eof_ = bof_ = true;
}

void OraQuery::first() {
    // bof stays true on the first row, and eof is true at once when there are no rows.
    cur_ = rows_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = rows_.empty();
}

void OraQuery::next() {
    if (!open_ || rows_.empty()) { eof_ = true; return; }
    bof_ = false;
    // At the last row the cursor stays put and only eof is set.
    if (cur_ + 1 < int(rows_.size())) ++cur_;
    else eof_ = true;
}

void OraQuery::prior() {
    if (!open_ || rows_.empty()) { bof_ = true; return; }
    eof_ = false;
    if (cur_ > 0) --cur_;
    else bof_ = true;
}

void OraQuery::last() {
    // Leaves cur_ at -1 with no rows and sets eof right away.
    cur_ = int(rows_.size()) - 1;
    eof_ = true;
    bof_ = rows_.empty();
}

QVariant OraQuery::value(int row, int col) const {
    if (row < 0 || row >= int(rows_.size())) return {};
    return rows_[size_t(row)].value(col);
}

Bookmark OraQuery::bookmark() const {
    if (!open_ || cur_ < 0) return {};
    return {cur_, generation_};
}

bool OraQuery::bookmarkValid(const Bookmark& b) const {
    // A bookmark is valid only in the same open (same generation) and within the current row
    // count.
    return open_ && b.isSet() && b.generation == generation_ && b.row < int(rows_.size());
}

void OraQuery::gotoBookmark(const Bookmark& b) {
    if (!bookmarkValid(b)) throw std::runtime_error("Record not found");
    cur_ = b.row;
    eof_ = bof_ = false;
}

void OraQuery::enableControls() {
    // The count never goes below zero. The callback runs only on the call that brings it to zero,
    // so two disables need two enables.
    if (frozen_ > 0 && --frozen_ == 0 && onControlsEnabled) onControlsEnabled();
}

}  // namespace vtq::db
