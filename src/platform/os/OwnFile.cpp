/*
 * Opens or replaces files only when they are the current user's own regular files with a single
 * name. On Windows each function delegates to the win layer and turns its refusal into text with
 * motivo. Elsewhere, abrirProprio opens with O_NOFOLLOW and O_CREAT and then checks the opened
 * descriptor with recusa. replaceOwnFile checks the existing name, writes a fresh mkstemp file
 * beside it and renames that over it. Every failure gives -1 or false and, when pWhy is given, a
 * message naming the path.
 */
#include "platform/os/OwnFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <QDir>

#include <io.h>
#include <windows.h>

#include "platform/os/win/WinOs.h"
#else
#include <cstdlib>
#include <unistd.h>
#endif

namespace vtq::os {

namespace {

// Fills pWhy only when a pointer is given and always answers false, so callers can return it
// directly.
bool falhou(QString* pWhy, const QString& pTexto) {
    if (pWhy) *pWhy = pTexto;
    return false;
}

#ifdef _WIN32
std::wstring nativo(const QString& pPath) {
    return QDir::toNativeSeparators(pPath).toStdWString();
}

QString motivo(const QString& pPath, const win::OwnFileResult& r) {
    switch (r.refusal) {
        case OwnFileRefusal::Link:
            return QStringLiteral("%1: é um link; não é seguido").arg(pPath);
        case OwnFileRefusal::NotOurs:
            return QStringLiteral("%1: não é um arquivo deste usuário").arg(pPath);
        default:
            return QStringLiteral("%1: %2").arg(pPath, QString::fromStdWString(win::systemErrorText(r.error)));
    }
}
#else
QString link(const QString& pPath) {
    return QStringLiteral("%1: é um link; não é seguido").arg(pPath);
}

QString erroDoSistema(const QString& pPath, int pErro) {
    // O_NOFOLLOW on a symbolic link fails with ELOOP, so that error is reported as a link.
    if (pErro == ELOOP) return link(pPath);
    return QStringLiteral("%1: %2").arg(pPath, QString::fromLocal8Bit(std::strerror(pErro)));
}

// Why `st` is not a file of this user's own under one name only; empty when it is. A hard link
// made to another file (the settings, say) would have that file written in its place.
QString recusa(const QString& pPath, const struct stat& st) {
    if (S_ISLNK(st.st_mode) || (S_ISREG(st.st_mode) && st.st_nlink > 1)) return link(pPath);
    if (!S_ISREG(st.st_mode) || st.st_uid != getuid())
        return QStringLiteral("%1: não é um arquivo deste usuário").arg(pPath);
    return {};
}

// pPath opened with pModo (and created 0600), refused when it is not this user's own regular file.
int abrirProprio(const QString& pPath, int pModo, QString* pWhy) {
    const QByteArray nome = QFile::encodeName(pPath);
    int fd;
    // O_NONBLOCK: a FIFO planted under the name does not hold the opening.
    do fd = ::open(nome.constData(), pModo | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        falhou(pWhy, erroDoSistema(pPath, errno));
        return -1;
    }
    struct stat st {};
    // The descriptor just opened is checked, not the name again, so a swap after the open cannot
    // pass the check.
    const QString porque = ::fstat(fd, &st) != 0 ? erroDoSistema(pPath, errno) : recusa(pPath, st);
    if (!porque.isEmpty()) {
        ::close(fd);
        falhou(pWhy, porque);
        return -1;
    }
    // Narrows an older file's mode, for example 0644 to 0600; a new file gets 0600 or less from
    // the umask.
    if ((st.st_mode & 077) != 0) ::fchmod(fd, 0600);   // one made before, with the umask's mode
    ::fcntl(fd, F_SETFL, pModo);
    return fd;
}
#endif

}   // namespace

int openOwnFileForAppend(const QString& pPath, QString* pWhy) {
#ifdef _WIN32
    win::OwnFileResult r;
    void* handle = win::openOwnFileForAppend(nativo(pPath), &r);
    if (!handle) {
        falhou(pWhy, motivo(pPath, r));
        return -1;
    }
    // On success the descriptor owns the handle; on failure the handle is closed here and -1 is
    // returned.
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_APPEND | _O_BINARY);
    if (fd < 0) {
        ::CloseHandle(handle);
        falhou(pWhy, QStringLiteral("%1: %2").arg(pPath, QString::fromLocal8Bit(std::strerror(errno))));
    }
    return fd;
#else
    return abrirProprio(pPath, O_WRONLY | O_APPEND, pWhy);
#endif
}

std::intptr_t openOwnFileForUpdate(const QString& pPath, QString* pWhy) {
#ifdef _WIN32
    win::OwnFileResult r;
    void* handle = win::openOwnFileForUpdate(nativo(pPath), &r);
    if (!handle) falhou(pWhy, motivo(pPath, r));
    // A HANDLE on Windows and a descriptor elsewhere, with -1 on failure in both.
    return handle ? reinterpret_cast<std::intptr_t>(handle) : -1;
#else
    return abrirProprio(pPath, O_RDWR, pWhy);
#endif
}

bool replaceOwnFile(const QString& pPath, const QByteArray& pContent, QString* pWhy) {
#ifdef _WIN32
    win::OwnFileResult r;
    if (win::replaceOwnFile(nativo(pPath), pContent.toStdString(), &r)) return true;
    return falhou(pWhy, motivo(pPath, r));
#else
    const QByteArray nome = QFile::encodeName(pPath);
    struct stat st {};
    // A missing file passes, since lstat fails, and is then created by the rename.
    if (::lstat(nome.constData(), &st) == 0) {
        if (const QString porque = recusa(pPath, st); !porque.isEmpty()) return falhou(pWhy, porque);
    }
    const QFileInfo info(pPath);
    // The temporary file sits in the same folder, so the rename stays on one file system: for
    // example "/spool/log.txt" gives "/spool/.log.txt.XXXXXX".
    QByteArray modelo = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName()) + ".XXXXXX";
    const int fd = ::mkstemp(modelo.data());   // 0600, created anew, never a link
    if (fd < 0) return falhou(pWhy, erroDoSistema(pPath, errno));
    qsizetype escrito = 0;
    // Continues after short writes and retries EINTR; a zero-byte write or another error stops the
    // loop.
    while (escrito < pContent.size()) {
        const ssize_t n = ::write(fd, pContent.constData() + escrito, size_t(pContent.size() - escrito));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        escrito += n;
    }
    const bool inteiro = escrito == pContent.size() && ::fsync(fd) == 0;
    // Saved before close, which may change errno.
    const int erro = errno;
    ::close(fd);
    if (!inteiro || ::rename(modelo.constData(), nome.constData()) != 0) {
        // When the write or fsync failed, the error saved before close is reported; otherwise the
        // error from rename is. The temporary file is removed either way.
        const int e = inteiro ? errno : erro;
        ::unlink(modelo.constData());
        return falhou(pWhy, erroDoSistema(pPath, e));
    }
    return true;
#endif
}

}   // namespace vtq::os
