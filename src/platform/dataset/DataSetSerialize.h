#pragma once
// Our stand-in for the dataset serializer: the rows of a query as a JSON array, and one JSON object
// inserted as one row of the table an empty query is shaped like.
//
// Rows to JSON: one object per row, in order; members named after the columns in lower camel case
// (CODFILA -> codfila, DTA_HORAENVIOSEFAZ -> dtaHoraenviosefaz); numbers as JSON numbers, text as
// strings, dates as ISO 8601 wall-clock text without a zone (the reading as stored), null as null.
//
// JSON to a row: the query must be open on "SELECT * FROM <table> WHERE 0 = 1" (or any text whose
// FROM names one table). Members fill the columns of the same name, letter case ignored; members
// with no column are ignored. Every value is bound: empty text and null become NULL, a date
// column takes ISO 8601 text (the reading as written; a text with a zone is that moment on the
// local clock). The insert runs on
// the query's session and is not committed here. The update does the same to the row whose key
// columns (names from the code) hold the object's values for them, and answers how many rows it
// changed. Throws vtq::db::OraError (or std::invalid_argument
// for a text that is no JSON object or a value that does not fit its column).

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <nlohmann/json.hpp>

#include "platform/db/OraQuery.h"

namespace vtq::dataset {

QString lowerCamel(const QString& column);

// "" when the query has no rows.
QString toJsonArray(const vtq::db::OraQuery& query);
// The same objects one row at a time, in order, without the text of them all.
void forEachJsonRow(const vtq::db::OraQuery& query, const std::function<void(const nlohmann::ordered_json&)>& each);

// A column value as the rows to JSON write it.
nlohmann::ordered_json jsonValue(const QVariant& value);
// Runs the query's text with its bound values and gives its rows one at a time, in order, as they
// arrive; each row is freed once given, so the result and what the caller builds from it are not
// held whole side by side. A failure after some rows is thrown after them (the caller drops what
// it took). Throws vtq::db::OraError.
void forEachRow(const vtq::db::OraQuery& query,
                const std::function<void(const QStringList& columns, const QVector<QVariant>& row)>& each);

// The insert and the update of objects of one shape (their member names, in order) into the
// table of an empty query, the statement texts built once. A member fills the column of its name
// as a JSON object's member does (the first of a name keeps its place, the last gives the value);
// values are bound as above, a number that is not finite as NULL (JSON text has none).
class RowWriter {
public:
    // prepared: the statements are kept prepared on the connection (vtq::db::RunOptions). Throws
    // std::invalid_argument when no member names a column, vtq::db::OraError without a session.
    RowWriter(const vtq::db::OraQuery& emptyQuery, const QStringList& members, const QStringList& keyColumns,
              bool prepared);
    // The members that fill a column, as indexes into `members`, in the statements' order.
    const std::vector<qsizetype>& filled() const { return filled_; }
    // The bound value of the i-th filled member. Throws std::invalid_argument.
    QVariant bind(std::size_t i, const nlohmann::ordered_json& value) const;
    // `values`: bound values of filled(), in order; `commit`: vtq::db::RunOptions::commit.
    void insert(const QVariantList& values, bool commit = false) const;
    // The rows changed. Throws std::invalid_argument for a key without a value, or no other member.
    int update(const QVariantList& values, bool commit = false) const;

private:
    vtq::db::OraSession* session_;
    bool prepared_;
    QStringList names_;
    std::vector<QMetaType> types_;
    std::vector<qsizetype> filled_;
    QStringList keys_;
    std::vector<qsizetype> keyAt_;   // per key column, its place among names_ (-1: none)
    std::vector<qsizetype> setAt_;   // the places of the other columns
    QString insertSql_;
    QString updateSql_;
};

void insertJsonObject(vtq::db::OraQuery& emptyQuery, const QString& jsonObject);
int updateJsonObject(vtq::db::OraQuery& emptyQuery, const QString& jsonObject, const QStringList& keyColumns);
// The same from an object already parsed.
void insertJsonObject(vtq::db::OraQuery& emptyQuery, const nlohmann::ordered_json& object);
int updateJsonObject(vtq::db::OraQuery& emptyQuery, const nlohmann::ordered_json& object, const QStringList& keyColumns);

}  // namespace vtq::dataset
