/*
 * Ends the other running copies of the routine. Elsewhere than Windows, it walks /proc for
 * processes of this user with the given executable or process name and sends each SIGTERM. It then
 * checks every 50 ms until those have ended or the grace period is over, and sends SIGKILL to the
 * ones left, checking their identity again first. On Windows, killRoutineProcesses runs TaskKill
 * hidden twice, the second time forced, and endOtherProcessesNamed does nothing and returns 0.
 */
#include "platform/os/TaskKill.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/os/win/WinOs.h"
#else
#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>
#endif

namespace vtq::os {

#ifndef _WIN32
namespace {

bool isNumber(const char* s) {
    // An empty string is not a number. Only all-digit entries are pids, so entries such as "self"
    // are skipped.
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
        // rfind from position 0 tests for the prefix. The Uid line holds the real, effective,
        // saved and filesystem ids; strtoul skips the leading blanks and stops after the first
        // number, the real id.
        if (line.rfind("Uid:", 0) == 0) {
            uid = uid_t(std::strtoul(line.c_str() + 4, nullptr, 10));
            return true;
        }
    }
    return false;
}

std::string baseName(std::string path) {
    const std::string deleted = " (deleted)";   // the executable was replaced while running
    // Requires a longer path, so a path that is nothing but " (deleted)" is left whole.
    if (path.size() > deleted.size() && path.compare(path.size() - deleted.size(), deleted.size(), deleted) == 0)
        path.erase(path.size() - deleted.size());
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool namedAs(const std::string& procDir, const std::string& name) {
    char target[4096];
    // readlink does not add a terminating null, so only the n bytes it returned are used. When it
    // fails, the check falls back to the process name.
    const ssize_t n = ::readlink((procDir + "/exe").c_str(), target, sizeof target - 1);
    if (n > 0 && baseName(std::string(target, std::size_t(n))) == name) return true;
    // The process name is the file name it was started by (a link keeps its own name).
    std::ifstream comm(procDir + "/comm");
    std::string processName;
    // Linux cuts the comm name to 15 bytes, so a longer name can only match through the exe link.
    std::getline(comm, processName);
    return processName == name;
}

// Still running: /proc/<pid> is there and is no zombie (an ended child its parent has not reaped).
bool running(const std::string& procDir) {
    std::ifstream stat(procDir + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return false;
    // A stat line reads "pid (name) state ...", so the state letter sits two characters after the
    // last ')'. In "12 (a) b) Z 1" that letter is Z, a zombie.
    const auto paren = line.rfind(')');   // the name in parentheses may hold anything
    return paren != std::string::npos && paren + 2 < line.size() && line[paren + 2] != 'Z';
}

}  // namespace
#endif

int endOtherProcessesNamed(const QString& name, int graceMs) {
#ifdef _WIN32
    Q_UNUSED(name);
    Q_UNUSED(graceMs);
    return 0;
#else
    // Strings and vectors can throw on allocation. Everything is caught, so the function never
    // raises, and the answer is then 0.
    try {
        const std::string wanted = name.toStdString();
        // An empty name matches nothing.
        if (wanted.empty()) return 0;
        const pid_t self = ::getpid();
        const uid_t me = ::getuid();
        // A copy of ours that is still there under its name and owner (its pid was not reused).
        const auto ours = [&](const std::string& dir) {
            uid_t owner;
            return realUid(dir, owner) && owner == me && namedAs(dir, wanted);
        };
        DIR* proc = ::opendir("/proc");
        if (!proc) return 0;
        std::vector<pid_t> asked;
        while (const dirent* entry = ::readdir(proc)) {
            if (!isNumber(entry->d_name)) continue;
            const pid_t pid = pid_t(std::strtol(entry->d_name, nullptr, 10));
            if (pid == self || !ours(std::string("/proc/") + entry->d_name)) continue;
            // Only processes that accepted SIGTERM are counted and waited for. A failed kill, for
            // example because the process has just ended, is left out.
            if (::kill(pid, SIGTERM) == 0) asked.push_back(pid);
        }
        ::closedir(proc);

        const auto dirOf = [](pid_t pid) { return "/proc/" + std::to_string(pid); };
        const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(graceMs);
        std::vector<pid_t> left = asked;
        while (!left.empty()) {
            // Processes that have ended or become zombies drop out of the wait.
            std::erase_if(left, [&](pid_t pid) { return !running(dirOf(pid)); });
            if (left.empty() || std::chrono::steady_clock::now() >= limit) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        for (const pid_t pid : left)
            if (ours(dirOf(pid))) ::kill(pid, SIGKILL);
        // Returns how many were asked to close, not how many were forced.
        return int(asked.size());
    } catch (...) {
        return 0;
    }
#endif
}

void killRoutineProcesses(int graceMs) {
#ifdef _WIN32
    try {
        // The PID filter keeps both TaskKill runs away from the calling process.
        const std::wstring others = L" -fi \"PID ne " + std::to_wstring(GetCurrentProcessId()) + L"\"";
        win::startHidden(L"TaskKill.exe", QString::fromLatin1(kTaskKillCommand).toStdWString() + others);
        // Sleeps the whole grace period, even when every copy ended sooner.
        Sleep(DWORD(graceMs));
        win::startHidden(L"TaskKill.exe", QString::fromLatin1(kTaskKillForced).toStdWString() + others);
    } catch (...) {
    }
#else
    endOtherProcessesNamed(QString::fromLatin1(kRoutineExecutable), graceMs);
#endif
}

}  // namespace vtq::os
