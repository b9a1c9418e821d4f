/*
 * Converts values on their way to and from a QOCI or QODBC driver, and sets up each new session so
 * that both ends agree on text forms. Outgoing, driverBindValue turns dates into text in
 * kBoundDateText, which matches the kOracleDateFormat that sessionSetup fixes, and turns empty
 * text into NULL text. Incoming, numericColumn decides which columns hold numbers.
 * fromDriverValue, given that answer, turns numeric text into integers via wholeNumber or into
 * doubles, and turns dates into wall-clock QDateTime values; fromDriverType reports the matching
 * type.
 */
#include "platform/db/OraBinding.h"

#include <QDateTime>

#include "platform/vcl/WallClock.h"

namespace vtq::db {

// Other drivers get no set-up statements. The same format is set for dates and timestamps, and
// '.,' makes '.' the decimal mark and ',' the group mark.
QStringList sessionSetup(const QString& driver) {
    if (driver != QLatin1String("QOCI") && driver != QLatin1String("QODBC")) return {};
    // One round trip; the server's NLS settings (or the client's NLS_LANG) decide nothing after it.
    return {QStringLiteral("ALTER SESSION SET NLS_DATE_FORMAT = '%1' NLS_TIMESTAMP_FORMAT = '%1' "
                           "NLS_NUMERIC_CHARACTERS = '.,'")
                .arg(QLatin1String(kOracleDateFormat))};
}

QVariant driverBindValue(const QVariant& v) {
    // A null of type QString, so empty text and missing dates reach the driver as a typed NULL.
    const QVariant nullText(QMetaType::fromType<QString>());
    switch (v.typeId()) {
    case QMetaType::QString:
        return v.toString().isEmpty() ? nullText : v;
    case QMetaType::QDateTime: {
        if (v.isNull()) return nullText;
        const QString t = vtq::vcl::wallClockText(v.toDateTime(), QLatin1String(kBoundDateText));
        // An invalid date-time, or one whose text comes out empty, also binds as NULL text.
        return t.isEmpty() ? nullText : QVariant(t);
    }
    case QMetaType::QDate:
        return v.toDate().isValid() ? QVariant(vtq::vcl::wallClockText(vtq::vcl::wallClock(v.toDate()),
                                                                       QLatin1String(kBoundDateText)))
                                    : nullText;
    case QMetaType::Bool:
        // A null flag stays null but is typed as int, matching the 1 and 0 that a set flag binds
        // as.
        return v.isNull() ? QVariant(QMetaType::fromType<int>()) : QVariant(v.toBool() ? 1 : 0);
    default:
        return v;
    }
}

// Accepts a fraction only when every digit after '.' is 0: "-3.00" gives -3 and "12." gives 12,
// while "1.5" or a value beyond the 64-bit range gives none.
std::optional<qint64> wholeNumber(QByteArrayView pTexto) {
    QByteArray t = pTexto.trimmed().toByteArray();
    const qsizetype dot = t.indexOf('.');
    if (dot >= 0) {
        for (qsizetype i = dot + 1; i < t.size(); ++i)
            if (t[i] != '0') return std::nullopt;
        t.truncate(dot);
    }
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

namespace {

bool numerica(QMetaType t) {
    switch (t.id()) {
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Short:
        case QMetaType::UShort:
            return true;
        default:
            return false;
    }
}

}   // namespace

// The driver's meta type decides first; only a QOCI column is then checked by the driver's own
// type code.
bool numericColumn(const QSqlField& pCampo, const QString& pDriver) {
    if (numerica(pCampo.metaType())) return true;
    if (pDriver != QLatin1String("QOCI")) return false;
    // OCI's codes: NUMBER, INTEGER, FLOAT, VARNUM, UNSIGNED, BINARY_FLOAT and _DOUBLE (both forms).
    switch (pCampo.typeID()) {
        case 2:
        case 3:
        case 4:
        case 6:
        case 68:
        case 21:
        case 22:
        case 100:
        case 101:
            return true;
        default:
            return false;
    }
}

QVariant fromDriverValue(const QVariant& v, bool pNumero) {
    if (pNumero && (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray)) {
        // A NULL in a numeric column comes back as a null double, so it stays typed as a number.
        if (v.isNull()) return QVariant(QMetaType::fromType<double>());
        const QByteArray t = v.toString().toLatin1();
        // "7.000" becomes the integer 7 and "2.50" the double 2.5; text that is neither is
        // returned unchanged.
        if (const auto n = wholeNumber(t)) return QVariant(*n);
        bool ok = false;
        const double d = t.trimmed().toDouble(&ok);
        return ok ? QVariant(d) : v;
    }
    switch (v.typeId()) {
    case QMetaType::QDateTime:
    case QMetaType::QDate: {
        const QDateTime r = v.isNull() ? QDateTime()
                            : v.typeId() == QMetaType::QDate ? vtq::vcl::wallClock(v.toDate())
                                                             : vtq::vcl::toWallClock(v.toDateTime());
        // Both date types come back as QDateTime, an invalid one as a null QDateTime, which is why
        // fromDriverType reports QDateTime for a QDate column.
        return r.isValid() ? QVariant(r) : QVariant(QMetaType::fromType<QDateTime>());
    }
    default:
        return v;
    }
}

QMetaType fromDriverType(QMetaType t) {
    return t == QMetaType::fromType<QDate>() ? QMetaType::fromType<QDateTime>() : t;
}

}  // namespace vtq::db
