#include "platform/vcl/WallClock.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace vtq::vcl {

QDateTime wallClock(const QDate& d, const QTime& t) {
    if (!d.isValid() || !t.isValid()) return {};
    return QDateTime(d, t, Qt::UTC);
}

QDateTime wallClockNow() {
    const QDateTime agora = QDateTime::currentDateTime();
    return wallClock(agora.date(), agora.time());
}

QDateTime toWallClock(const QDateTime& v) {
    switch (v.timeSpec()) {
    case Qt::UTC:
        return v.isValid() ? v : QDateTime();
    case Qt::LocalTime:
        // date() and time() keep what was set even where the local clock skipped that reading.
        return wallClock(v.date(), v.time());
    default:
        if (!v.isValid()) return {};
        const QDateTime local = v.toLocalTime();
        return wallClock(local.date(), local.time());
    }
}

QString wallClockText(const QDateTime& v, const QString& pattern) {
    const QDateTime r = toWallClock(v);
    return r.isValid() ? r.toString(pattern) : QString();
}

bool parseIsoDateTime(const QString& text, QDateTime& out) {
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
    if (m.hasCaptured(7)) ms = m.captured(7).left(3).leftJustified(3, QLatin1Char('0')).toInt();
    const QTime time(num(4), num(5), num(6), ms);
    if (!date.isValid() || !time.isValid()) return false;
    if (m.hasCaptured(8)) {
        out = QDateTime(date, time, QTimeZone(0));
    } else if (m.hasCaptured(9)) {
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
