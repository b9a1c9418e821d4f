// The local clock now as a wall-clock reading, in whatever zone the process is set to.
#include <gtest/gtest.h>

#include <QDateTime>

#include "platform/vcl/WallClock.h"
#include "support/ScopedTimeZone.h"

namespace {

TEST(WallClock, NowReadsTheLocalClockOfTheZoneSet) {
    for (const char* zone : {"America/Sao_Paulo", "Europe/Berlin", "Asia/Kolkata", "UTC"}) {
        SCOPED_TRACE(zone);
        const vtq::test::ScopedTimeZone z(zone);
        const QDateTime local = QDateTime::currentDateTime();
        const QDateTime agora = vtq::vcl::wallClockNow();
        // The reading must come back as a UTC-spec value.
        EXPECT_EQ(agora.timeSpec(), Qt::UTC) << "a reading, valid in a daylight-saving gap too";
        // The local date and time are read first, so the clock reading taken after them must land
        // 0 to under 2 s later. A negative or large gap means another zone was used.
        const qint64 ms = vtq::vcl::wallClock(local.date(), local.time()).msecsTo(agora);
        EXPECT_TRUE(ms >= 0 && ms < 2000) << agora.toString(Qt::ISODateWithMs).toStdString() << " against "
                                          << local.toString(Qt::ISODateWithMs).toStdString();
    }
}

}  // namespace
