#pragma once
// The process's local time zone set to another one (the TZ variable) for the life of the object, as
// a routine started with TZ=<zone> sees it; the earlier setting comes back when it ends. Qt reads
// the local zone's rules at each conversion, so the change holds for everything on this process.

#include <QByteArray>
#include <QtGlobal>
#include <ctime>

namespace vtq::test {

class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) : had_(qEnvironmentVariableIsSet("TZ")), old_(qgetenv("TZ")) {
        qputenv("TZ", zone);
        tzset();
    }
    ~ScopedTimeZone() {
        if (had_) qputenv("TZ", old_);
        else qunsetenv("TZ");
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    bool had_;
    QByteArray old_;
};

}  // namespace vtq::test
