/*
 * Turns the rows of a query into ordered JSON objects, and turns one JSON object into an INSERT or
 * UPDATE on the table an empty query reads from. On the way out, column names become lower camel
 * member names. On the way in, member names are upper-cased and matched against the empty query's
 * column names. RowWriter builds both statement texts once from that match. writerOf takes one
 * object's member names, binds its values in the writer's filled() order and hands them to insert
 * or update, which run on the query's session. forEachRow skips the query's stored rows and
 * streams each row from the session through RunOptions::eachRow.
 */
#include "platform/dataset/DataSetSerialize.h"

#include <QDateTime>
#include <QRegularExpression>
#include <cmath>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/db/OraError.h"
#include "platform/vcl/WallClock.h"

namespace vtq::dataset {

namespace {

using Json = nlohmann::ordered_json;

Json toJson(const QVariant& v) {
    // NULL of any type is checked first, so it becomes JSON null whatever its column type.
    if (v.isNull()) return nullptr;
    switch (v.metaType().id()) {
    case QMetaType::LongLong: return v.toLongLong();
    case QMetaType::Int: return v.toInt();
    case QMetaType::Double: return v.toDouble();
    case QMetaType::Bool: return v.toBool();
    case QMetaType::QDateTime: {
        const QDateTime r = vtq::vcl::toWallClock(v.toDateTime());
        // An invalid date after the wall-clock conversion is written as an empty string, not as
        // null.
        if (!r.isValid()) return std::string();
        const QDate d = r.date();
        const QTime t = r.time();
        // A year outside 0 to 9999 does not fit the four-digit pattern below, so Qt formats it
        // instead.
        if (d.year() < 0 || d.year() > 9999) return r.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")).toStdString();
        char text[32];
        std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", d.year(), d.month(), d.day(), t.hour(),
                      t.minute(), t.second(), t.msec());
        return std::string(text);
    }
    // Every other type, for example text, goes out as its text form.
    default: return v.toString().toStdString();
    }
}

QString tableOf(const QString& sql) {
    // The first FROM followed by a name, optionally qualified once; "select * from app.fila where
    // 0 = 1" gives "APP.FILA". The \b keeps a word such as "XFROM" from matching.
    static const QRegularExpression from(QStringLiteral("\\bFROM\\s+([A-Za-z_][A-Za-z0-9_$#]*(\\.[A-Za-z_][A-Za-z0-9_$#]*)?)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const auto m = from.match(sql);
    if (!m.hasMatch()) throw std::invalid_argument("dataset insert: the query names no table: " + sql.toStdString());
    return m.captured(1).toUpper();
}

// A reading as written; a moment (a text with a zone) as the local clock shows it.
QDateTime dateFrom(const QString& text, const QString& column) {
    QDateTime d;
    if (!vtq::vcl::parseIsoDateTime(text, d) || !d.isValid())
        throw std::invalid_argument(QStringLiteral("dataset insert: \"%1\" is no date for %2").arg(text, column).toStdString());
    return vtq::vcl::toWallClock(d);
}

QVariant boundValue(const Json& v, QMetaType type, const QString& column) {
    if (v.is_null()) return QVariant(type);
    if (v.is_string()) {
        const QString text = QString::fromStdString(v.get<std::string>());
        // An empty text gives a NULL typed like the column, so it binds as NULL rather than as a
        // zero-length string.
        if (text.isEmpty()) return QVariant(type);   // empty text is NULL
        if (type == QMetaType::fromType<QDateTime>()) return dateFrom(text, column);
        return text;
    }
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number_integer()) return QVariant(qint64(v.get<std::int64_t>()));
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        // Above the qint64 range the number can only be kept approximately, so it binds as a
        // double.
        if (u > std::uint64_t(std::numeric_limits<qint64>::max())) return QVariant(double(u));
        return QVariant(qint64(u));
    }
    if (v.is_number_float()) return v.get<double>();
    throw std::invalid_argument(QStringLiteral("dataset insert: member for %1 is an array or object").arg(column).toStdString());
}

}  // namespace

// Each underscore is dropped and upper-cases the next character; all other characters are lowered.
// So "A__B" gives "aB", and a trailing underscore adds nothing.
QString lowerCamel(const QString& column) {
    QString out;
    out.reserve(column.size());
    bool upper = false;
    for (const QChar c : column) {
        if (c == QLatin1Char('_')) {
            upper = true;
            continue;
        }
        out += upper ? c.toUpper() : c.toLower();
        upper = false;
    }
    return out;
}

void forEachJsonRow(const vtq::db::OraQuery& query, const std::function<void(const Json&)>& each) {
    const QStringList& columns = query.columnNames();
    std::vector<std::string> names;
    // The member names are computed once, not once per row.
    for (const QString& c : columns) names.push_back(lowerCamel(c).toStdString());
    for (int r = 0; r < query.recordCount(); ++r) {
        Json row = Json::object();
        // Two columns with the same lower camel name share one member: it keeps the first column's
        // place and takes the later column's value.
        for (int c = 0; c < columns.size(); ++c) row[names[size_t(c)]] = toJson(query.value(r, c));
        each(row);
    }
}

QString toJsonArray(const vtq::db::OraQuery& query) {
    // A query with no rows gives an empty string, not "[]".
    if (query.recordCount() == 0) return QString();
    Json rows = Json::array();
    forEachJsonRow(query, [&](const Json& row) { rows.push_back(row); });
    // Compact output; invalid UTF-8 in a text is replaced instead of making the dump throw.
    return QString::fromStdString(rows.dump(-1, ' ', false, Json::error_handler_t::replace));
}

Json jsonValue(const QVariant& value) {
    return toJson(value);
}

void forEachRow(const vtq::db::OraQuery& query,
                const std::function<void(const QStringList& columns, const QVector<QVariant>& row)>& each) {
    vtq::db::OraSession* session = query.session();
    if (!session) throw vtq::db::OraError(0, QStringLiteral("dataset rows: no session"));
    vtq::db::RunOptions options{query.prepared(), false};
    // The session's row is passed on by const reference, so the callback cannot keep it without
    // copying it.
    options.eachRow = [&](const QStringList& columns, QVector<QVariant>&& row) { each(columns, row); };
    session->run(query.sqlText(), query.params(), true, options);
}

RowWriter::RowWriter(const vtq::db::OraQuery& emptyQuery, const QStringList& members, const QStringList& keyColumns,
                     bool prepared)
    : session_(emptyQuery.session()), prepared_(prepared), keys_(keyColumns) {
    // tableOf throws before any member is examined when the text names no table.
    const QString table = tableOf(emptyQuery.sqlText());
    // Members of one name collapse as in a JSON object: the first one's place, the last one's value.
    QStringList distinct;
    std::vector<qsizetype> from;
    // Members [a, b, a] give distinct [a, b] and from [2, 1]: the value comes from the last a.
    for (qsizetype i = 0; i < members.size(); ++i) {
        const qsizetype j = distinct.indexOf(members[i]);
        if (j >= 0) {
            from[size_t(j)] = i;
            continue;
        }
        distinct << members[i];
        from.push_back(i);
    }
    const QStringList& columns = emptyQuery.columnNames();
    const auto& types = emptyQuery.columnTypes();
    for (qsizetype j = 0; j < distinct.size(); ++j) {
        // The member is upper-cased and then matched exactly, so "codFila" fills CODFILA. Two
        // members that differ only in letter case reach the same column, and only the first is
        // kept.
        const qsizetype c = columns.indexOf(distinct[j].toUpper());
        if (c < 0 || names_.contains(columns[c])) continue;
        names_ << columns[c];
        // A column without a known type binds as text.
        types_.push_back(size_t(c) < types.size() ? types[size_t(c)] : QMetaType::fromType<QString>());
        filled_.push_back(from[size_t(j)]);
    }
    if (names_.isEmpty())
        throw std::invalid_argument("dataset insert: no member matches a column of " + table.toStdString());
    if (!session_) throw vtq::db::OraError(0, QStringLiteral("dataset insert: no session"));

    QStringList marks, sets, where;
    for (qsizetype i = 0; i < names_.size(); ++i) {
        marks << QStringLiteral("?");
        // Key columns get an INSERT placeholder but no SET clause. The match ignores letter case.
        if (keyColumns.contains(names_[i], Qt::CaseInsensitive)) continue;
        sets << names_[i] + QStringLiteral(" = ?");
        setAt_.push_back(i);
    }
    for (const QString& key : keyColumns) {
        const qsizetype i = names_.indexOf(key.toUpper());
        // Every key gets an entry here, even -1, so update can name the key that is missing. WHERE
        // lists only the keys that were found.
        keyAt_.push_back(i);
        if (i >= 0) where << names_[i] + QStringLiteral(" = ?");
    }
    insertSql_ = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                     .arg(table, names_.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    updateSql_ = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                     .arg(table, sets.join(QStringLiteral(", ")), where.join(QStringLiteral(" AND ")));
}

QVariant RowWriter::bind(std::size_t i, const Json& value) const {
    // NaN and infinity have no JSON text and cannot be bound, so they become a NULL of the
    // column's type.
    if (value.is_number_float() && !std::isfinite(value.get<double>())) return QVariant(types_[i]);
    return boundValue(value, types_[i], names_[qsizetype(i)]);
}

void RowWriter::insert(const QVariantList& values, bool commit) const {
    session_->run(insertSql_, values, false, vtq::db::RunOptions{prepared_, commit});
}

int RowWriter::update(const QVariantList& values, bool commit) const {
    QVariantList bound;
    bound.reserve(values.size());
    // Each key is checked before anything is bound. A key with no column, or one with a NULL
    // value, stops the update, so a missing or NULL key never produces a statement.
    for (qsizetype k = 0; k < keys_.size(); ++k) {
        const qsizetype i = keyAt_[size_t(k)];
        if (i < 0 || values[i].isNull())
            throw std::invalid_argument(
                QStringLiteral("dataset update: the row has no value for its key %1").arg(keys_[k]).toStdString());
    }
    if (setAt_.empty()) throw std::invalid_argument("dataset update: no member besides the key");
    // Bound values follow the placeholder order of updateSql_: SET values first, then keys. With
    // names [ID, NAME, QTY] and key ID, bound is [NAME, QTY, ID].
    for (const qsizetype i : setAt_) bound << values[i];
    for (const qsizetype i : keyAt_) bound << values[i];
    return session_->run(updateSql_, bound, false, vtq::db::RunOptions{prepared_, commit}).rowsAffected;
}

namespace {

Json parsed(const QString& jsonObject) {
    const QByteArray text = jsonObject.toUtf8();
    // Parsing without exceptions turns bad text into a discarded value, which is not an object, so
    // writerOf reports it as no JSON object.
    return Json::parse(text.constData(), text.constData() + text.size(), nullptr, false);
}

// The writer of one object's shape, with the object's values bound.
RowWriter writerOf(const vtq::db::OraQuery& emptyQuery, const Json& doc, const QStringList& keyColumns,
                   QVariantList& values) {
    if (!doc.is_object()) throw std::invalid_argument("dataset insert: the text is no JSON object");
    QStringList members;
    std::vector<const Json*> given;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        members << QString::fromStdString(it.key());
        // Pointers into doc stay valid while doc is alive, and doc outlives this call.
        given.push_back(&it.value());
    }
    RowWriter writer(emptyQuery, members, keyColumns, false);
    for (std::size_t i = 0; i < writer.filled().size(); ++i)
        values << writer.bind(i, *given[size_t(writer.filled()[i])]);
    return writer;
}

}   // namespace

void insertJsonObject(vtq::db::OraQuery& emptyQuery, const QString& jsonObject) {
    insertJsonObject(emptyQuery, parsed(jsonObject));
}

int updateJsonObject(vtq::db::OraQuery& emptyQuery, const QString& jsonObject, const QStringList& keyColumns) {
    return updateJsonObject(emptyQuery, parsed(jsonObject), keyColumns);
}

void insertJsonObject(vtq::db::OraQuery& emptyQuery, const Json& object) {
    QVariantList values;
    // An insert needs no key columns.
    writerOf(emptyQuery, object, {}, values).insert(values);
}

int updateJsonObject(vtq::db::OraQuery& emptyQuery, const Json& object, const QStringList& keyColumns) {
    QVariantList values;
    return writerOf(emptyQuery, object, keyColumns, values).update(values);
}

}  // namespace vtq::dataset
