#include "platform/dataset/DataSetSerialize.h"

#include <QDateTime>
#include <QRegularExpression>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/db/OraError.h"
#include "platform/vcl/WallClock.h"

namespace vtq::dataset {

namespace {

using Json = nlohmann::ordered_json;

Json toJson(const QVariant& v) {
    if (v.isNull()) return nullptr;
    switch (v.metaType().id()) {
    case QMetaType::LongLong: return v.toLongLong();
    case QMetaType::Int: return v.toInt();
    case QMetaType::Double: return v.toDouble();
    case QMetaType::Bool: return v.toBool();
    case QMetaType::QDateTime:
        return vtq::vcl::wallClockText(v.toDateTime(), QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")).toStdString();
    default: return v.toString().toStdString();
    }
}

QString tableOf(const QString& sql) {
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
        if (text.isEmpty()) return QVariant(type);   // empty text is NULL
        if (type == QMetaType::fromType<QDateTime>()) return dateFrom(text, column);
        return text;
    }
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number_integer()) return QVariant(qint64(v.get<std::int64_t>()));
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        if (u > std::uint64_t(std::numeric_limits<qint64>::max())) return QVariant(double(u));
        return QVariant(qint64(u));
    }
    if (v.is_number_float()) return v.get<double>();
    throw std::invalid_argument(QStringLiteral("dataset insert: member for %1 is an array or object").arg(column).toStdString());
}

}  // namespace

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
    for (const QString& c : columns) names.push_back(lowerCamel(c).toStdString());
    for (int r = 0; r < query.recordCount(); ++r) {
        Json row = Json::object();
        for (int c = 0; c < columns.size(); ++c) row[names[size_t(c)]] = toJson(query.value(r, c));
        each(row);
    }
}

QString toJsonArray(const vtq::db::OraQuery& query) {
    if (query.recordCount() == 0) return QString();
    Json rows = Json::array();
    forEachJsonRow(query, [&](const Json& row) { rows.push_back(row); });
    return QString::fromStdString(rows.dump(-1, ' ', false, Json::error_handler_t::replace));
}

namespace {

// The members of a JSON object that name columns of the empty query, each once, with their bound values.
struct Row {
    QString table;
    QStringList names;
    QVariantList values;
};

Json parsed(const QString& jsonObject) {
    const QByteArray text = jsonObject.toUtf8();
    return Json::parse(text.constData(), text.constData() + text.size(), nullptr, false);
}

Row rowOf(const vtq::db::OraQuery& emptyQuery, const Json& doc) {
    if (!doc.is_object()) throw std::invalid_argument("dataset insert: the text is no JSON object");
    Row row{tableOf(emptyQuery.sqlText()), {}, {}};
    const QStringList& columns = emptyQuery.columnNames();
    const auto& types = emptyQuery.columnTypes();
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const QString member = QString::fromStdString(it.key());
        const qsizetype c = columns.indexOf(member.toUpper());
        if (c < 0 || row.names.contains(columns[c])) continue;
        row.names << columns[c];
        const QMetaType type = size_t(c) < types.size() ? types[size_t(c)] : QMetaType::fromType<QString>();
        row.values << boundValue(it.value(), type, columns[c]);
    }
    if (row.names.isEmpty())
        throw std::invalid_argument("dataset insert: no member matches a column of " + row.table.toStdString());
    if (!emptyQuery.session()) throw vtq::db::OraError(0, QStringLiteral("dataset insert: no session"));
    return row;
}

}  // namespace

void insertJsonObject(vtq::db::OraQuery& emptyQuery, const QString& jsonObject) {
    insertJsonObject(emptyQuery, parsed(jsonObject));
}

int updateJsonObject(vtq::db::OraQuery& emptyQuery, const QString& jsonObject, const QStringList& keyColumns) {
    return updateJsonObject(emptyQuery, parsed(jsonObject), keyColumns);
}

void insertJsonObject(vtq::db::OraQuery& emptyQuery, const Json& object) {
    const Row row = rowOf(emptyQuery, object);
    QStringList marks;
    for (qsizetype i = 0; i < row.names.size(); ++i) marks << QStringLiteral("?");
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(row.table, row.names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    emptyQuery.session()->run(sql, row.values, false);
}

int updateJsonObject(vtq::db::OraQuery& emptyQuery, const Json& object, const QStringList& keyColumns) {
    const Row row = rowOf(emptyQuery, object);
    QStringList sets, where;
    QVariantList values, keys;
    for (qsizetype i = 0; i < row.names.size(); ++i) {
        if (keyColumns.contains(row.names[i], Qt::CaseInsensitive)) continue;
        sets << row.names[i] + QStringLiteral(" = ?");
        values << row.values[i];
    }
    for (const QString& key : keyColumns) {
        const qsizetype i = row.names.indexOf(key.toUpper());
        if (i < 0 || row.values[i].isNull())
            throw std::invalid_argument(QStringLiteral("dataset update: the row has no value for its key %1").arg(key).toStdString());
        where << row.names[i] + QStringLiteral(" = ?");
        keys << row.values[i];
    }
    if (sets.isEmpty()) throw std::invalid_argument("dataset update: no member besides the key");
    const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                            .arg(row.table, sets.join(QStringLiteral(", ")), where.join(QStringLiteral(" AND ")));
    return emptyQuery.session()->run(sql, values + keys, false).rowsAffected;
}

}  // namespace vtq::dataset
