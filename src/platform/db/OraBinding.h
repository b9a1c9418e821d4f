#pragma once
// What the session gives a driver other than the stand-in's PostgreSQL (QOCI, QODBC to Oracle) for
// each bound value, what it makes of the values such a driver reads, and what it runs on each new
// connection of one. Dates travel as text in the date format that the connection's set-up fixes,
// so no driver and no server setting converts them (through a time zone or a national format);
// numbers travel typed, and a text the server reads as a number takes "." as decimal mark.

#include <QSqlField>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace vtq::db {

// The date format of the session's set-up, and the bound text of a date in it.
inline constexpr const char* kOracleDateFormat = "DD/MM/YYYY HH24:MI:SS";
inline constexpr const char* kBoundDateText = "dd/MM/yyyy HH:mm:ss";

// Statements run once on every new connection of `driver`, before anything else.
QStringList sessionSetup(const QString& driver);
// The value handed to the driver: empty text and invalid dates as NULL text, dates and days as
// text in kBoundDateText (the wall clock, unchanged), flags as 1 or 0, numbers as they are.
QVariant driverBindValue(const QVariant& v);
// A value as the driver read it, as the session returns it: dates and days as wall-clock readings
// (platform/vcl/WallClock.h); in a numeric column (pNumero), a number the driver gave as text (it
// reads them at high precision) as a 64-bit integer when it is whole and fits, else as a double;
// other values as they are.
QVariant fromDriverValue(const QVariant& v, bool pNumero = false);
// Whether a column the driver describes holds numbers: by its type, or, where the driver describes
// a number read at high precision as text (QOCI), by the driver's own type code.
bool numericColumn(const QSqlField& pCampo, const QString& pDriver);
// A number's text as a 64-bit integer when it is whole ("12", "-3.00") and fits; else none.
std::optional<qint64> wholeNumber(QByteArrayView pTexto);
// The type a column of such a driver arrives as.
QMetaType fromDriverType(QMetaType t);

}  // namespace vtq::db
