#pragma once
// The QODBC path through a real ODBC driver stack (Qt's QODBC, unixODBC, the PostgreSQL ODBC
// driver) to the test cluster: whether it is installed, and the settings of a session that takes it.

#include <QProcess>
#include <QSqlDatabase>
#include <QString>

#include "platform/db/OraSession.h"
#include "support/TestDatabase.h"

namespace vtq::test {

inline constexpr char kOdbcDriver[] = "PostgreSQL Unicode";

// Whether the driver stack is installed; names what is missing. CI installs it, so there its
// absence is a failure, elsewhere a reason to skip.
inline bool odbcAvailable(QString& pMissing) {
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC"))) pMissing = "Qt's QODBC plugin (libqt6sql6-odbc)";
    QProcess p;
    p.start(QStringLiteral("odbcinst"), {QStringLiteral("-q"), QStringLiteral("-d")});
    if (!p.waitForFinished(10000) || !p.readAllStandardOutput().contains(kOdbcDriver))
        pMissing +=
            (pMissing.isEmpty() ? "" : ", ") +
            QStringLiteral("the \"%1\" ODBC driver (unixodbc, odbc-postgresql)").arg(QLatin1String(kOdbcDriver));
    return pMissing.isEmpty();
}

// This binary's database over QODBC, reached on `pPort` (a relay of the server's).
inline vtq::db::ConnectionSettings odbcSettings(int pPort) {
    vtq::db::ConnectionSettings cfg = databaseSettings();
    cfg.driver = QStringLiteral("QODBC");
    // Statement-level rollback on error, as Oracle does; no TLS, so the relay reads the protocol.
    cfg.database = QStringLiteral("DRIVER={%1};SERVER=127.0.0.1;PORT=%2;DATABASE=%3;SSLmode=disable;Protocol=7.4-2")
                       .arg(QLatin1String(kOdbcDriver))
                       .arg(pPort)
                       .arg(databaseName());
    return cfg;
}

}   // namespace vtq::test
