#include "platform/db/OraError.h"

#include <QRegularExpression>
#include <optional>

namespace vtq::db {

OraError::OraError(int code, const QString& message, bool connectionLost)
    : std::runtime_error(message.toStdString()), code_(code), message_(message), lost_(connectionLost) {}

QString oraText(int code, const QString& text) {
    return QStringLiteral("ORA-%1: %2").arg(code, 5, 10, QLatin1Char('0')).arg(text);
}

bool isLostConnectionText(const QString& text) {
    for (const char* c : {"ORA-00028", "ORA-12170", "ORA-12571", "ORA-03113"})
        if (text.contains(QLatin1String(c))) return true;
    return false;
}

bool isLostConnectionCode(int code) {
    return code == 28 || code == 12170 || code == 12571 || code == 3113;
}

namespace {

QString quotedName(const QString& serverText) {
    // PostgreSQL names the constraint as: ... constraint "NAME"
    static const QRegularExpression re(QStringLiteral("constraint \"([^\"]+)\""));
    const auto m = re.match(serverText);
    return m.hasMatch() ? m.captured(1) : QString();
}

QString columnName(const QString& serverText) {
    static const QRegularExpression re(QStringLiteral("column \"([^\"]+)\""));
    const auto m = re.match(serverText);
    return m.hasMatch() ? m.captured(1).toUpper() : QString();
}

struct Mapped {
    int code;
    QString text;
};

Mapped mapState(const QString& st, const QString& server) {
    const QString name = quotedName(server);
    if (st == QLatin1String("23505"))
        return {1, QStringLiteral("unique constraint (%1) violated").arg(name)};
    if (st == QLatin1String("23502"))
        return {1400, QStringLiteral("cannot insert NULL into (\"%1\")").arg(columnName(server))};
    if (st == QLatin1String("23503")) {
        if (server.contains(QLatin1String("still referenced")))
            return {2292, QStringLiteral("integrity constraint (%1) violated - child record found").arg(name)};
        return {2291, QStringLiteral("integrity constraint (%1) violated - parent key not found").arg(name)};
    }
    if (st == QLatin1String("23514"))
        return {2290, QStringLiteral("check constraint (%1) violated").arg(name)};
    if (st == QLatin1String("22001"))
        return {12899, QStringLiteral("value too large for column")};
    if (st == QLatin1String("22003"))
        return {1438, QStringLiteral("value larger than specified precision allowed for this column")};
    if (st == QLatin1String("22P02"))
        return {1722, QStringLiteral("invalid number")};
    if (st == QLatin1String("22007") || st == QLatin1String("22008"))
        return {1858, QStringLiteral("a non-numeric character was found where a numeric was expected")};
    if (st == QLatin1String("22012"))
        return {1476, QStringLiteral("divisor is equal to zero")};
    if (st == QLatin1String("21000"))
        return {1427, QStringLiteral("single-row subquery returns more than one row")};
    if (st == QLatin1String("42P01"))
        return {942, QStringLiteral("table or view does not exist")};
    if (st == QLatin1String("42703"))
        return {904, QStringLiteral("\"%1\": invalid identifier").arg(columnName(server))};
    if (st == QLatin1String("42883"))
        return {904, QStringLiteral("invalid identifier")};
    if (st == QLatin1String("42601"))
        return {933, QStringLiteral("SQL command not properly ended")};
    if (st == QLatin1String("42501"))
        return {1031, QStringLiteral("insufficient privileges")};
    if (st == QLatin1String("55P03"))
        return {54, QStringLiteral("resource busy and acquire with NOWAIT specified or timeout expired")};
    if (st == QLatin1String("40P01"))
        return {60, QStringLiteral("deadlock detected while waiting for resource")};
    if (st == QLatin1String("57014"))
        return {1013, QStringLiteral("user requested cancel of current operation")};
    if (st == QLatin1String("P0001"))
        return {20000, server.section(QLatin1Char('\n'), 0, 0)};
    if (st == QLatin1String("28P01") || st == QLatin1String("28000"))
        return {1017, QStringLiteral("invalid username/password; logon denied")};
    if (st == QLatin1String("3D000"))
        return {12514, QStringLiteral("TNS:listener does not currently know of service requested in connect descriptor")};
    return {600, QStringLiteral("internal error code, arguments: [%1]").arg(st.isEmpty() ? QStringLiteral("-") : st)};
}

}  // namespace

namespace {

// Whether libpq gave up waiting for the server: its own line "timeout expired", alone or after
// the server it names. A server's message that quotes the words (a role or database name) ends
// with the quote and what follows it, so never counts.
bool timedOut(const QString& libpqText) {
    static const QRegularExpression re(QStringLiteral("(^|failed: )timeout expired$"),
                                       QRegularExpression::MultilineOption);
    return re.match(libpqText).hasMatch();
}

// A bound-value count the statement does not take: the server refuses it in the protocol (08P01)
// on a connection that stays usable.
std::optional<Mapped> bindMismatch(const QString& sqlState, const QString& server) {
    static const QRegularExpression re(QStringLiteral("bind message supplies (\\d+) parameters?, but prepared statement \"[^\"]*\" requires (\\d+)"));
    const auto m = re.match(server);
    if (sqlState != QLatin1String("08P01") || !m.hasMatch()) return std::nullopt;
    if (m.captured(1).toInt() < m.captured(2).toInt()) return Mapped{1008, QStringLiteral("not all variables bound")};
    return Mapped{1006, QStringLiteral("bind variable does not exist")};
}

}  // namespace

OraError fromPostgres(ErrorPhase phase, const QString& sqlState, const QString& serverText, bool lost) {
    const QString server = serverText.trimmed();
    Mapped m;
    if (phase == ErrorPhase::Statement) {
        // Only a connection that is really gone gets a lost-connection code; a protocol or
        // shutdown SQLSTATE on a live connection is an ordinary statement error.
        if (lost)
            m = sqlState == QLatin1String("57P01") ? Mapped{28, QStringLiteral("your session has been killed")}
                                                   : Mapped{3113, QStringLiteral("end-of-file on communication channel")};
        else if (auto b = bindMismatch(sqlState, server))
            m = *b;
        else
            m = mapState(sqlState, server);
    } else if (sqlState.isEmpty()) {
        if (timedOut(server))
            m = {12170, QStringLiteral("TNS:Connect timeout occurred")};
        else if (server.contains(QLatin1String("password authentication failed")) ||
                 server.contains(QLatin1String("no password supplied")))
            m = {1017, QStringLiteral("invalid username/password; logon denied")};
        else if (server.contains(QLatin1String("does not exist")))
            m = {12514, QStringLiteral("TNS:listener does not currently know of service requested in connect descriptor")};
        else
            m = {12541, QStringLiteral("TNS:no listener")};
    } else if (sqlState.startsWith(QLatin1String("08")) || sqlState.startsWith(QLatin1String("57P")))
        m = {12541, QStringLiteral("TNS:no listener")};
    else
        m = mapState(sqlState, server);
    QString text = oraText(m.code, m.text);
    if (!server.isEmpty()) text += QLatin1Char('\n') + server;
    // A connection attempt is lost by its code, as on the Oracle drivers: a time-out at start ends
    // the routine there too.
    return OraError(m.code, text, phase == ErrorPhase::Statement ? lost : isLostConnectionCode(m.code));
}

OraError fromDriverError(const QSqlError& e, ErrorPhase) {
    // The Oracle drivers already speak ORA codes; keep the text and take the number from it: the
    // error's own code comes first, before any detail that could quote a value.
    QString text = e.databaseText().isEmpty() ? e.text() : e.databaseText();
    static const QRegularExpression re(QStringLiteral("ORA-(\\d+)"));
    const auto m = re.match(text);
    const int code = m.hasMatch() ? m.captured(1).toInt() : 0;
    return OraError(code, text.trimmed(), isLostConnectionCode(code));
}

}  // namespace vtq::db
