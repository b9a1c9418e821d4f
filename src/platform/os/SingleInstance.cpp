#include "platform/os/SingleInstance.h"

#ifdef _WIN32
#include "platform/os/win/WinOs.h"
#else
#include <QFile>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <cerrno>

#include "platform/os/RuntimeDir.h"
#endif

namespace vtq::os {

InstanceLock acquireInstanceLock(const QString& name) {
#ifdef _WIN32
    return win::createInstanceMutex(name.toStdWString());
#else
    if (name.isEmpty()) return InstanceLock::Failed;
    const QString dir = runtimeDirectory();
    if (dir.isEmpty()) return InstanceLock::Failed;
    QString fileName = name;
    fileName.replace(QLatin1Char('/'), QLatin1Char('_'));
    const QByteArray path = QFile::encodeName(dir + QLatin1Char('/') + fileName + QStringLiteral(".lock"));

    // Close-on-exec, so that a program started by this one does not inherit the lock.
    int fd;
    do fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return InstanceLock::Failed;
    int rc;
    do rc = ::flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc == 0) return InstanceLock::Acquired;   // fd stays open for the life of the process
    const int error = errno;
    ::close(fd);
    return error == EWOULDBLOCK ? InstanceLock::AlreadyExists : InstanceLock::Failed;
#endif
}

}  // namespace vtq::os
