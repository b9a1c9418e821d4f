#pragma once
// A fresh database for this test binary, cloned from the stand-in template at start and dropped
// at exit. Available in binaries added with vtq_add_test(... SQL).

#include <QString>
#include <QVariantList>

#include "platform/db/OraSession.h"

namespace vtq::test {

// Settings of this binary's database (role and password of the private test cluster).
vtq::db::ConnectionSettings databaseSettings();
QString databaseName();

// Runs fixture SQL on a connection of its own (committed at once); fails the test on error. Dates
// go in and come out as wall-clock readings (platform/vcl/WallClock.h), as the routine's own.
void exec(const QString& sql, const QVariantList& params = {});
// First column of the first row.
QVariant scalar(const QString& sql, const QVariantList& params = {});

// Terminates the server-side connections of this database whose application is the routine.
int terminateRoutineConnections();

}  // namespace vtq::test
