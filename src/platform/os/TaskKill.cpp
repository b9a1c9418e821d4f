#include "platform/os/TaskKill.h"

#ifdef _WIN32
#include "platform/os/win/WinOs.h"
#else
#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#endif

namespace vtq::os {

#ifndef _WIN32
namespace {

bool isNumber(const char* s) {
    if (!*s) return false;
    for (; *s; ++s)
        if (*s < '0' || *s > '9') return false;
    return true;
}

// Real user id from /proc/<pid>/status; false when it cannot be read.
bool realUid(const std::string& procDir, uid_t& uid) {
    std::ifstream status(procDir + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Uid:", 0) == 0) {
            uid = uid_t(std::strtoul(line.c_str() + 4, nullptr, 10));
            return true;
        }
    }
    return false;
}

std::string baseName(std::string path) {
    const std::string deleted = " (deleted)";   // the executable was replaced while running
    if (path.size() > deleted.size() && path.compare(path.size() - deleted.size(), deleted.size(), deleted) == 0)
        path.erase(path.size() - deleted.size());
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool namedAs(const std::string& procDir, const std::string& name) {
    char target[4096];
    const ssize_t n = ::readlink((procDir + "/exe").c_str(), target, sizeof target - 1);
    if (n > 0 && baseName(std::string(target, std::size_t(n))) == name) return true;
    // The process name is the file name it was started by (a link keeps its own name).
    std::ifstream comm(procDir + "/comm");
    std::string processName;
    std::getline(comm, processName);
    return processName == name;
}

}  // namespace
#endif

int killOtherProcessesNamed(const QString& name) {
#ifdef _WIN32
    Q_UNUSED(name);
    return 0;
#else
    try {
        const std::string wanted = name.toStdString();
        if (wanted.empty()) return 0;
        const pid_t self = ::getpid();
        const uid_t me = ::getuid();
        DIR* proc = ::opendir("/proc");
        if (!proc) return 0;
        int signalled = 0;
        while (const dirent* entry = ::readdir(proc)) {
            if (!isNumber(entry->d_name)) continue;
            const pid_t pid = pid_t(std::strtol(entry->d_name, nullptr, 10));
            if (pid == self) continue;
            const std::string dir = std::string("/proc/") + entry->d_name;
            uid_t owner;
            if (!realUid(dir, owner) || owner != me) continue;
            if (!namedAs(dir, wanted)) continue;
            if (::kill(pid, SIGKILL) == 0) ++signalled;
        }
        ::closedir(proc);
        return signalled;
    } catch (...) {
        return 0;
    }
#endif
}

void killRoutineProcesses() {
#ifdef _WIN32
    try {
        win::startHidden(L"TaskKill.exe", QString::fromLatin1(kTaskKillCommand).toStdWString());
    } catch (...) {
    }
#else
    killOtherProcessesNamed(QString::fromLatin1(kRoutineExecutable));
#endif
}

}  // namespace vtq::os
