#pragma once
// Date and time values as the routine keeps them: wall-clock readings (a day and a time of day in
// no zone), the run-time library's date-time. A reading travels as a QDateTime in Qt::UTC, the one
// form in which every reading is valid (a local time in a daylight-saving gap is not) and nothing
// shifts it: only its date() and time() mean anything. A QDateTime with an offset or a zone of its
// own (a marketplace timestamp) is a moment; it becomes a reading only as the local clock shows it.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace vtq::vcl {

// The reading of a day and a time of day.
QDateTime wallClock(const QDate& d, const QTime& t = QTime(0, 0));
// The local clock now.
QDateTime wallClockNow();
// What `v` reads: a reading (Qt::UTC) as it is; a local time as its clock reads, also in a
// daylight-saving gap (where Qt calls it invalid); a moment as the local clock shows it. Null when
// `v` holds no day and time.
QDateTime toWallClock(const QDateTime& v);
// "yyyy-MM-dd HH:mm:ss" of toWallClock(v) (pattern: any QDateTime format); empty for null.
QString wallClockText(const QDateTime& v, const QString& pattern = QStringLiteral("yyyy-MM-dd HH:mm:ss"));
// ISO 8601 text ("2018-11-04T00:30:00", "... 00:30:00.123", "2024-01-02", "...Z", "...-03:00"):
// without a zone the reading as written, with one that moment. Null for empty text; false when the
// text is no date.
bool parseIsoDateTime(const QString& text, QDateTime& out);

}  // namespace vtq::vcl
