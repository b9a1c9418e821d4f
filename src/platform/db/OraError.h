#pragma once
// Database errors as the routine sees them: Oracle-style texts ("ORA-00001: ..."). The message is
// the Oracle-style line, then on lines of their own the server's or driver's detail (English, for
// the routine log); line() and detail() give the two apart.

#include <QString>
#include <QSqlError>
#include <stdexcept>

namespace vtq::db {

class OraError : public std::runtime_error {
public:
    OraError(int code, const QString& message, bool connectionLost = false);
    int code() const { return code_; }          // 1 for ORA-00001, 0 for a non-Oracle error
    const QString& message() const { return message_; }
    // The message's first line ("ORA-01031: insufficient privileges"), and what follows it.
    QString line() const { return message_.section(QLatin1Char('\n'), 0, 0); }
    QString detail() const { return message_.section(QLatin1Char('\n'), 1); }
    bool connectionLost() const { return lost_; }

private:
    int code_;
    QString message_;
    bool lost_;
};

// "ORA-00942: table or view does not exist" for (942, "table or view does not exist").
QString oraText(int code, const QString& text);

enum class ErrorPhase { Connect, Statement };

// Oracle text for a PostgreSQL failure. `sqlState` is the server's SQLSTATE (may be empty),
// `lost` tells that the connection itself is gone (its state, not the SQLSTATE): only then does a
// statement failure get a lost-connection code. A failed connection attempt counts as lost by its
// code alone (a time-out, ORA-12170), as on every driver. The server's own message follows on a
// new line.
OraError fromPostgres(ErrorPhase phase, const QString& sqlState, const QString& serverText, bool lost);

// Texts of the Oracle drivers already carry the ORA code; other drivers' texts are kept. Lost when
// that code is one of the four, in a statement and in a connection attempt alike.
OraError fromDriverError(const QSqlError& e, ErrorPhase phase);

// The four codes that mean the session is gone for good (ORA-00028, 12170, 12571, 03113): what the
// program decides on, with an error's connectionLost().
bool isLostConnectionCode(int code);
// Whether a text names one of them; for tests that read what a message says, never a decision.
bool isLostConnectionText(const QString& text);

}  // namespace vtq::db
