#pragma once
// The installation's settings file: the routine session's connection (user, password, server,
// driver), the HTTP client's transport settings, the pause after an order's ERP import and the
// installation's company name (the subtitle of the operator console).
//
// Path: $VTQ_SETTINGS when set; else on Windows %PROGRAMDATA%\VTQKR7052\VTQKR7052.ini, elsewhere
// $XDG_CONFIG_HOME/VTQKR7052/VTQKR7052.ini (~/.config/...). INI format, see README.
// Only a regular file is read, and not at all when another user could change it (or its folder).
// The password is taken from the file only when no other user can read it; VTQ_DB_PASSWORD in
// the environment takes precedence. A number that is not valid for its setting (not a whole
// number, zero or negative where that would lift a time-out or the pacing) keeps its default and
// is told in `warnings`.

#include <QString>
#include <QStringList>

#include "platform/db/OraSession.h"

struct InstallSettings {
    vtq::db::ConnectionSettings connection;
    int httpConnectTimeoutMs = 10000;
    int httpTransferTimeoutMs = 60000;
    QString httpCaBundle;
    double httpRequestsPerSecond = 10;
    int httpMaxBodyMb = 64;   // answers longer than this fail the call
    int integrationWaitMs = 3000;                       // pause after the ERP's order import block
    QString company = QStringLiteral("Customização");   // [instalacao] empresa

    QString file;           // the file read
    QString error;          // why the file (or its password) was not used; empty when all is well
    QStringList warnings;   // each value refused, with the default kept in its place

    // error and warnings, one a line: what start-up shows and writes to the routine log
    QString message() const;

    static QString defaultPath();
    static InstallSettings load();   // from defaultPath()
    static InstallSettings load(const QString& file);
};
