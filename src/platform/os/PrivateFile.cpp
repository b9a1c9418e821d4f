#include "platform/os/PrivateFile.h"

#include <QFile>
#include <QFileInfo>

#ifdef _WIN32
#include <QDir>

#include "platform/os/win/WinOs.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstdlib>
#endif

namespace vtq::os {

#ifndef _WIN32
namespace {

bool ownedByUsOrRoot(const struct stat& st) { return st.st_uid == getuid() || st.st_uid == 0; }

// Why another user could change `st` (a file, or a folder that may replace its entries); empty when
// no one can.
QString otherWriter(const struct stat& st, bool folder) {
    if (!ownedByUsOrRoot(st)) return QStringLiteral("pertence a outro usuário");
    const bool sticky = folder && (st.st_mode & S_ISVTX);
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) && !sticky)
        return QStringLiteral("pode ser alterado por outros usuários");
    return {};
}

QString folderOf(const QByteArray& path) {
    return QFileInfo(QFile::decodeName(path)).absolutePath();
}

// The folder the name lives in and, through a link, the one the file lives in.
QString untrustedFolder(const QByteArray& path) {
    QString folders[2] = {folderOf(path), {}};
    if (char* real = ::realpath(path.constData(), nullptr)) {
        folders[1] = folderOf(QByteArray(real));
        std::free(real);
    }
    for (const QString& folder : folders) {
        if (folder.isEmpty()) continue;
        struct stat st {};
        if (::stat(QFile::encodeName(folder).constData(), &st) != 0) continue;
        const QString why = otherWriter(st, true);
        if (!why.isEmpty()) return QStringLiteral("a pasta %1 %2").arg(folder, why);
    }
    return {};
}

}  // namespace
#endif

PrivateFile readPrivateFile(const QString& path) {
    PrivateFile r;
#ifdef _WIN32
    const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
    std::string content;
    unsigned long error = 0;
    switch (win::readRegularFile(native, &content, &error)) {
        case win::RegularFileStatus::Missing:
            return r;
        case win::RegularFileStatus::Unreadable:
            r.status = PrivateFile::Status::Unreadable;
            return r;
        case win::RegularFileStatus::NotRegular:
            r.status = PrivateFile::Status::NotRegular;
            return r;
        case win::RegularFileStatus::Ok:
            break;
    }
    r.content = QByteArray::fromStdString(content);
    // %PROGRAMDATA% lets every user read by default: the file's own access list decides.
    r.readableByOthers = win::readableByBroadGroups(native);
    r.status = PrivateFile::Status::Ok;
    return r;
#else
    const QByteArray native = QFile::encodeName(path);
    const auto semArquivo = [&](int erro) {
        struct stat st {};
        r.status = erro == ENOENT && ::lstat(native.constData(), &st) != 0 ? PrivateFile::Status::Missing
                                                                           : PrivateFile::Status::Unreadable;
        return r;
    };
    const auto recusado = [&](const QString& why) {
        r.status = PrivateFile::Status::Untrusted;
        r.reason = why;
        return r;
    };
    // A FIFO or a device under the name is never opened: the one would wait for a writer, the
    // other may act on being opened. Nor is a file in a folder where another user could swap it.
    {
        struct stat st {};
        if (::stat(native.constData(), &st) != 0) return semArquivo(errno);
        if (!S_ISREG(st.st_mode)) {
            r.status = PrivateFile::Status::NotRegular;
            return r;
        }
        if (const QString why = otherWriter(st, false); !why.isEmpty())
            return recusado(QStringLiteral("o arquivo %1").arg(why));
        if (const QString why = untrustedFolder(native); !why.isEmpty()) return recusado(why);
    }
    // What was swapped in since by this user or root is opened without waiting and looked at
    // again; nothing is read before that.
    int fd;
    do fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return semArquivo(errno);
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        r.status = PrivateFile::Status::Unreadable;
        return r;
    }
    if (!S_ISREG(st.st_mode)) {
        r.status = PrivateFile::Status::NotRegular;
        return r;
    }
    if (const QString why = otherWriter(st, false); !why.isEmpty())
        return recusado(QStringLiteral("o arquivo %1").arg(why));
    QByteArray content;
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) content.append(buffer, qsizetype(n));
        else if (n == 0) break;
        else if (errno != EINTR) {
            r.status = PrivateFile::Status::Unreadable;
            return r;
        }
    }
    r.content = std::move(content);
    r.readableByOthers = (st.st_mode & (S_IRGRP | S_IROTH)) != 0;
    r.status = PrivateFile::Status::Ok;
    return r;
#endif
}

}  // namespace vtq::os
