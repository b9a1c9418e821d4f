/*
 * Claims a name for one running instance and holds the claim until the process ends. On Windows
 * this is a named mutex from the win helper. Elsewhere it opens or creates a lock file in the
 * runtime folder, checks through the open descriptor that it is this user's regular file, and
 * takes a non-blocking flock on it. On failure, `why` says what went wrong.
 */
#include "platform/os/SingleInstance.h"

#ifdef _WIN32
#include "platform/os/win/WinOs.h"
#else
#include <QFile>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

#include "platform/os/RuntimeDir.h"
#endif

namespace vtq::os {

InstanceLock acquireInstanceLock(const QString& name, QString* why) {
    const auto failed = [why](const QString& text) {
        if (why) *why = text;
        return InstanceLock::Failed;
    };
#ifdef _WIN32
    const InstanceLock r = win::createInstanceMutex(name.toStdWString());
    // Only Failed gets a message; Acquired and AlreadyExists pass through unchanged.
    return r == InstanceLock::Failed ? failed(QStringLiteral("o mutex %1 não pôde ser criado").arg(name)) : r;
#else
    if (name.isEmpty()) return failed(QStringLiteral("nome de trava vazio"));
    const QString dir = runtimeDirectory();
    if (dir.isEmpty())
        return failed(QStringLiteral("nenhuma pasta segura para a trava: XDG_RUNTIME_DIR não está definida ou não é "
                                     "uma pasta só deste usuário, e %1 também não é")
                          .arg(fallbackRuntimeDirectory()));
    QString fileName = name;
    // Slashes are replaced, so the name cannot reach into a subfolder: "a/b" becomes "a_b.lock".
    fileName.replace(QLatin1Char('/'), QLatin1Char('_'));
    const QString lockPath = dir + QLatin1Char('/') + fileName + QStringLiteral(".lock");
    const QByteArray path = QFile::encodeName(lockPath);

    // Close-on-exec, so that a program started by this one does not inherit the lock.
    int fd;
    // O_NOFOLLOW makes open fail on a symbolic link at the name instead of following it. A new
    // file is created as 0600.
    do fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return failed(QStringLiteral("%1: %2").arg(lockPath, QString::fromLocal8Bit(std::strerror(errno))));
    // A file someone else put there could be held by them for as long as they like.
    struct stat st {};
    // The checks run on the open descriptor, so they describe the very file that gets locked, not
    // whatever is at the name now.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != getuid()) {
        ::close(fd);
        return failed(QStringLiteral("%1: não é um arquivo deste usuário").arg(lockPath));
    }
    int rc;
    // LOCK_NB makes the call return at once when the lock is held, instead of waiting for it.
    do rc = ::flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    // The descriptor is never closed here, because closing it would drop the lock.
    if (rc == 0) return InstanceLock::Acquired;   // fd stays open for the life of the process
    const int error = errno;
    ::close(fd);
    // EWOULDBLOCK means another open of the file holds the lock: another process, or an earlier
    // call of this one.
    if (error == EWOULDBLOCK) return InstanceLock::AlreadyExists;
    return failed(QStringLiteral("%1: %2").arg(lockPath, QString::fromLocal8Bit(std::strerror(error))));
#endif
}

}  // namespace vtq::os
