/*
 * Converts Qt date-times to and from wall-clock readings, which are carried as Qt::UTC values
 * whose date and time alone matter. The current reading comes from the C library's local time, not
 * QDateTime's. Moments with an offset or zone are first shown by the local clock. ISO 8601 text is
 * first tried by a fixed-width reader and only then by a regular expression.
 */
#include "platform/vcl/WallClock.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <algorithm>
#include <ctime>
#include <optional>

namespace vtq::vcl {

QDateTime wallClock(const QDate& d, const QTime& t) {
    if (!d.isValid() || !t.isValid()) return {};
    return QDateTime(d, t, Qt::UTC);
}

QDateTime wallClockNow() {
    // The C library keeps the zone's rules from the last tzset(): QDateTime's local clock would
    // read the zone file again at every call.
    static const bool zona = (tzset(), true);
    (void)zona;
    timespec agora{};
    clock_gettime(CLOCK_REALTIME, &agora);
    tm local{};
    localtime_r(&agora.tv_sec, &local);
    // QTime rejects tm_sec 60 (a leap second), so it is clamped to 59; milliseconds are taken from
    // the nanoseconds, so 250,000,000 ns gives 250.
    return wallClock(QDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday),
                     QTime(local.tm_hour, local.tm_min, std::min(local.tm_sec, 59), int(agora.tv_nsec / 1000000)));
}

QDateTime toWallClock(const QDateTime& v) {
    switch (v.timeSpec()) {
    case Qt::UTC:
        // A UTC value is already a reading; an invalid one becomes the null QDateTime.
        return v.isValid() ? v : QDateTime();
    case Qt::LocalTime:
        // date() and time() keep what was set even where the local clock skipped that reading.
        return wallClock(v.date(), v.time());
    default:
        if (!v.isValid()) return {};
        // Any other spec is a moment: 12:00 at offset 0 reads 09:00 where the local clock is three
        // hours behind UTC.
        const QDateTime local = v.toLocalTime();
        return wallClock(local.date(), local.time());
    }
}

QString wallClockText(const QDateTime& v, const QString& pattern) {
    const QDateTime r = toWallClock(v);
    return r.isValid() ? r.toString(pattern) : QString();
}

namespace {

// The form readings are written in ("2026-03-29T02:30:15.250"), read without the expression;
// nullopt for any other text.
std::optional<bool> readingAsWritten(const QString& s, QDateTime& out) {
    if (s.size() != 23) return std::nullopt;
    const QChar* c = s.constData();
    if (c[4] != u'-' || c[7] != u'-' || c[10] != u'T' || c[13] != u':' || c[16] != u':' || c[19] != u'.')
        return std::nullopt;
    const auto digits = [&](int i, int n) {
        int v = 0;
        for (int k = i; k < i + n; ++k) {
            const char16_t u = c[k].unicode();
            // A non-digit makes the field -1, which rejects the whole text as not of this form.
            if (u < u'0' || u > u'9') return -1;
            v = v * 10 + (u - u'0');
        }
        return v;
    };
    const int f[] = {digits(0, 4),  digits(5, 2),  digits(8, 2), digits(11, 2),
                     digits(14, 2), digits(17, 2), digits(20, 3)};
    for (const int v : f)
        if (v < 0) return std::nullopt;
    const QDate date(f[0], f[1], f[2]);
    const QTime time(f[3], f[4], f[5], f[6]);
    // The right shape with impossible values, such as 2026-02-30, answers false outright, so the
    // expression is never tried on it.
    if (!date.isValid() || !time.isValid()) return false;
    out = wallClock(date, time);
    return true;
}

}  // namespace

bool parseIsoDateTime(const QString& text, QDateTime& out) {
    // Only nullopt falls through to the expression; a true or false from the fixed form is final.
    if (const std::optional<bool> lida = readingAsWritten(text, out)) return *lida;
    thread_local const QRegularExpression re(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})(?:[Tt ](\d{2}):(\d{2})(?::(\d{2})(?:[.,](\d+))?)?)?)"
        R"(\s*(?:([Zz])|([+-])(\d{2})(?::?(\d{2}))?)?$)"));
    const QString s = text.trimmed();
    if (s.isEmpty()) {
        out = QDateTime();
        return true;
    }
    const QRegularExpressionMatch m = re.match(s);
    if (!m.hasMatch()) return false;
    auto num = [&](int i) { return m.captured(i).toInt(); };
    const QDate date(num(1), num(2), num(3));
    int ms = 0;
    // Fraction digits beyond three are cut and fewer are padded: ".5" gives 500 ms and ".123456"
    // gives 123.
    if (m.hasCaptured(7)) ms = m.captured(7).left(3).leftJustified(3, QLatin1Char('0')).toInt();
    const QTime time(num(4), num(5), num(6), ms);
    if (!date.isValid() || !time.isValid()) return false;
    if (m.hasCaptured(8)) {
        out = QDateTime(date, time, QTimeZone(0));
    } else if (m.hasCaptured(9)) {
        // A missing minutes group reads as 0, so "-03" is an offset of -10800 seconds.
        const int hh = num(10), mm = num(11);
        if (hh > 23 || mm > 59) return false;
        const int offset = (m.captured(9) == QLatin1String("-") ? -1 : 1) * (hh * 3600 + mm * 60);
        out = QDateTime(date, time, QTimeZone(offset));
    } else {
        out = wallClock(date, time);
    }
    return out.isValid();
}

}  // namespace vtq::vcl
