/*
 * Answers two small questions about the environment: where the user's desktop folder is (kNoFolder
 * when there is none), and whether a debugger or tracer is attached to this process.
 */
#include "platform/os/SpecialFolders.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#ifdef _WIN32
#include "platform/os/win/WinOs.h"
#endif

namespace vtq::os {

QString desktopFolder() {
#ifdef _WIN32
    // 0 is the desktop folder in the shell's CSIDL numbering.
    constexpr int csidlDesktop = 0;
    const QString path = QString::fromStdWString(win::specialFolder(csidlDesktop));
#else
    QString path = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // A desktop path that is configured but is not an existing folder counts as none.
    if (!QFileInfo(path).isDir()) path.clear();
#endif
    return path.isEmpty() ? QString::fromLatin1(kNoFolder) : path;
}

bool debuggerPresent() {
#ifdef _WIN32
    return win::debuggerPresent();
#else
    // /proc files report no size: read to the end rather than test atEnd().
    QFile status(QStringLiteral("/proc/self/status"));
    // When the status file cannot be opened, the answer is "no tracer".
    if (!status.open(QIODevice::ReadOnly)) return false;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("TracerPid:")) return line.mid(10).trimmed().toLongLong() != 0;
    return false;
#endif
}

}  // namespace vtq::os
