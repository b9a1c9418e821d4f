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
QString fallbackRuntimeDirectory() {
    return QDir::tempPath() + QStringLiteral("/vtq-runtime-") + QString::number(getuid());
}
#endif

QString runtimeDirectory() {
    const QString xdg = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg) && QFileInfo(xdg).isDir())
        return QDir::cleanPath(xdg);
#ifdef _WIN32
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return QDir().mkpath(dir) ? dir : QString();
#else
    // The temporary directory is shared: the folder must be a real directory of ours that no one
    // else can write to, or it is not used.
    const QString dir = fallbackRuntimeDirectory();
    const QByteArray native = QFile::encodeName(dir);
    if (mkdir(native.constData(), 0700) != 0 && errno != EEXIST) return {};
    struct stat st {};
    if (lstat(native.constData(), &st) != 0) return {};
    if (!S_ISDIR(st.st_mode) || st.st_uid != getuid() || (st.st_mode & 077) != 0) return {};
    return dir;
#endif
}

}  // namespace vtq::os
