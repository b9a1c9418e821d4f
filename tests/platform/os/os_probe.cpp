// Helper process of the operating-system tests.
//   os_probe lock NAME          try the instance lock, print the outcome, exit
//   os_probe hold NAME          try the lock, print the outcome, then sleep until killed
//   os_probe spawn NAME PROG    take the lock, start PROG ("sleep") detached with its output
//                               discarded, print "pid N", exit
//   os_probe kill [GRACE_MS]    end the routine's processes, print "survived", exit 0
//   os_probe sleep              print "ready", sleep until killed
//   os_probe graceful           print "ready"; on a termination request print "closed", exit 0
//   os_probe stubborn           ignore SIGTERM, print "ready", sleep until killed
//   os_probe traced             ask to be traced by the parent, print whether a debugger shows
#include <QCoreApplication>
#include <QProcess>
#include <QString>
#include <cstdio>
#include <cstring>
#include <csignal>
#include <cstdlib>
#include <sys/ptrace.h>
#include <unistd.h>

#include "platform/os/SingleInstance.h"
#include "platform/os/SpecialFolders.h"
#include "platform/os/TaskKill.h"
#include "platform/os/TerminationSignals.h"

namespace {

const char* text(vtq::os::InstanceLock r) {
    switch (r) {
        case vtq::os::InstanceLock::Acquired: return "Acquired";
        case vtq::os::InstanceLock::AlreadyExists: return "AlreadyExists";
        case vtq::os::InstanceLock::Failed: return "Failed";
    }
    return "?";
}

void say(const char* s) {
    std::printf("%s\n", s);
    std::fflush(stdout);
}

[[noreturn]] void sleepForever() {
    for (;;) ::pause();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const char* mode = argv[1];
    if (!std::strcmp(mode, "lock") && argc > 2) {
        say(text(vtq::os::acquireInstanceLock(QString::fromLocal8Bit(argv[2]))));
        return 0;
    }
    if (!std::strcmp(mode, "hold") && argc > 2) {
        say(text(vtq::os::acquireInstanceLock(QString::fromLocal8Bit(argv[2]))));
        sleepForever();
    }
    if (!std::strcmp(mode, "spawn") && argc > 3) {
        if (vtq::os::acquireInstanceLock(QString::fromLocal8Bit(argv[2])) != vtq::os::InstanceLock::Acquired)
            return 3;
        // The started program must not write into our output: the caller reads only the pid line.
        QProcess child;
        child.setProgram(QString::fromLocal8Bit(argv[3]));
        child.setArguments({QStringLiteral("sleep")});
        child.setStandardOutputFile(QProcess::nullDevice());
        qint64 pid = 0;
        if (!child.startDetached(&pid)) return 4;
        std::printf("pid %lld\n", static_cast<long long>(pid));
        std::fflush(stdout);
        return 0;
    }
    if (!std::strcmp(mode, "kill")) {
        vtq::os::killRoutineProcesses(argc > 2 ? std::atoi(argv[2]) : vtq::os::kCloseGraceMs);
        say("survived");
        return 0;
    }
    if (!std::strcmp(mode, "sleep")) {
        say("ready");
        sleepForever();
    }
    if (!std::strcmp(mode, "graceful")) {
        QCoreApplication app(argc, argv);
        vtq::os::TerminationRequests requests;
        QObject::connect(&requests, &vtq::os::TerminationRequests::requested, &app, [] {
            say("closed");
            QCoreApplication::quit();
        });
        say("ready");
        return app.exec();
    }
    if (!std::strcmp(mode, "stubborn")) {
        std::signal(SIGTERM, SIG_IGN);
        say("ready");
        sleepForever();
    }
    if (!std::strcmp(mode, "traced")) {
        say(::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0   ? "untraceable"
            : vtq::os::debuggerPresent()                        ? "debugger"
                                                                : "none");
        return 0;
    }
    return 2;
}
