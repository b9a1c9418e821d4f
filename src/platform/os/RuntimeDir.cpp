#include "platform/os/RuntimeDir.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#endif

namespace vtq::os {

#ifndef _WIN32
namespace {

// A folder of this user's own with none of the `forbidden` mode bits.
bool ownFolder(const struct stat& st, mode_t forbidden) {
    return S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & forbidden) == 0;
}

}  // namespace

QString fallbackRuntimeDirectory() {
    return QDir::homePath() + QStringLiteral("/.vtq-runtime");
}
#endif

QString runtimeDirectory() {
    const QString xdg = qEnvironmentVariable("XDG_RUNTIME_DIR");
#ifdef _WIN32
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg) && QFileInfo(xdg).isDir()) return QDir::cleanPath(xdg);
#else
    // A shared folder would let another user hold our lock or answer as the monitor.
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg)) {
        struct stat st {};
        if (::stat(QFile::encodeName(xdg).constData(), &st) == 0 && ownFolder(st, S_IWGRP | S_IWOTH))
            return QDir::cleanPath(xdg);
    }
#endif
    return homeRuntimeDirectory();
}

QString homeRuntimeDirectory() {
#ifdef _WIN32
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return QDir().mkpath(dir) ? dir : QString();
#else
    // Under this user's own home, which no one else may write to, so no one else can make the
    // folder first; it must be a real directory of ours that no one else can write to.
    const QString home = QDir::homePath();
    struct stat st {};
    if (home.isEmpty() || ::stat(QFile::encodeName(home).constData(), &st) != 0 || !ownFolder(st, S_IWGRP | S_IWOTH))
        return {};
    const QString dir = fallbackRuntimeDirectory();
    const QByteArray native = QFile::encodeName(dir);
    if (mkdir(native.constData(), 0700) != 0 && errno != EEXIST) return {};
    if (lstat(native.constData(), &st) != 0 || !ownFolder(st, 077)) return {};
    return dir;
#endif
}

}  // namespace vtq::os
