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
#include <functional>
#include <nlohmann/json.hpp>

#include "platform/db/OraQuery.h"

namespace vtq::dataset {

QString lowerCamel(const QString& column);

// "" when the query has no rows.
QString toJsonArray(const vtq::db::OraQuery& query);
// The same objects one row at a time, in order, without the text of them all.
void forEachJsonRow(const vtq::db::OraQuery& query, const std::function<void(const nlohmann::ordered_json&)>& each);

void insertJsonObject(vtq::db::OraQuery& emptyQuery, const QString& jsonObject);
int updateJsonObject(vtq::db::OraQuery& emptyQuery, const QString& jsonObject, const QStringList& keyColumns);
// The same from an object already parsed.
void insertJsonObject(vtq::db::OraQuery& emptyQuery, const nlohmann::ordered_json& object);
int updateJsonObject(vtq::db::OraQuery& emptyQuery, const nlohmann::ordered_json& object, const QStringList& keyColumns);

}  // namespace vtq::dataset
