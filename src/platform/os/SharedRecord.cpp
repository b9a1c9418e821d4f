/*
 * Changes a small per-user record file in one piece, under two locks taken in turn: a timed mutex,
 * so threads of this process take turns, then an exclusive lock on the whole file, so other
 * processes do too. On Windows the file lock, reading and writing go through the win helpers;
 * elsewhere they use fcntl record locks, pread, pwrite and ftruncate. Every path returns an
 * Outcome and, when pWhy is given, a message naming the path. Busy means the deadline passed
 * before both locks were held, so nothing was read.
 */
#include "platform/os/SharedRecord.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <thread>
#include <utility>

#include "platform/os/OwnFile.h"
#ifdef _WIN32
#include "platform/os/win/WinOs.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vtq::os {

namespace {

using Outcome = SharedRecord::Outcome;
using Clock = SharedRecord::Clock;

// Writes *pWhy only when the caller passed one. The default outcome is Failed; timeouts pass Busy
// explicitly.
Outcome falhou(QString* pWhy, const QString& pTexto, Outcome pOutcome = Outcome::Failed) {
    if (pWhy) *pWhy = pTexto;
    return pOutcome;
}

QString ocupado(const QString& pPath) {
    return QStringLiteral("%1: a trava do registro não foi obtida no tempo limite").arg(pPath);
}

#ifdef _WIN32
QString erroDoSistema(const QString& pPath, unsigned long pErro) {
    return QStringLiteral("%1: %2").arg(pPath, QString::fromStdWString(win::systemErrorText(pErro)));
}
#else
QString erroDoSistema(const QString& pPath, int pErro) {
    return QStringLiteral("%1: %2").arg(pPath, QString::fromLocal8Bit(std::strerror(pErro)));
}

// The handle holds the descriptor's integer value stored as a pointer, so descriptor 5 travels as
// pointer value 5 and comes back as 5 here.
int descritor(void* pHandle) {
    return static_cast<int>(reinterpret_cast<std::intptr_t>(pHandle));
}

// The whole file (l_start 0, l_len 0) locked by pPrazo, tried again at short, growing intervals:
// a change holds it for well under a millisecond. False with errno (EAGAIN once pPrazo is past).
bool travar(int fd, Clock::time_point pPrazo) {
    struct flock f {};
    f.l_type = F_WRLCK;
    f.l_whence = SEEK_SET;
    // The waits are 200 µs, then 400, 800, 1600, 3200 and 6400, then 10 ms from there on. Each
    // wait is also cut to what is left before pPrazo, so the deadline is not overslept by a whole
    // step.
    Clock::duration passo = std::chrono::microseconds(200);
    for (;;) {
        if (::fcntl(fd, F_SETLK, &f) == 0) return true;
        if (errno == EINTR) continue;
        // POSIX lets a held lock fail with either EACCES or EAGAIN, so both mean "try again". Any
        // other errno is a real failure and goes back as it is.
        if (errno != EACCES && errno != EAGAIN) return false;
        const auto agora = Clock::now();
        if (agora >= pPrazo) {
            // The timeout is reported as EAGAIN, so update tells a timeout from a system error by
            // errno alone.
            errno = EAGAIN;
            return false;
        }
        std::this_thread::sleep_for(std::min(passo, pPrazo - agora));
        passo = std::min<Clock::duration>(passo * 2, std::chrono::milliseconds(10));
    }
}

void destravar(int fd) {
    struct flock f {};
    f.l_type = F_UNLCK;
    f.l_whence = SEEK_SET;
    // Retries only while interrupted; any other unlock failure ends the loop.
    while (::fcntl(fd, F_SETLK, &f) != 0 && errno == EINTR) {
    }
}
#endif

}   // namespace

SharedRecord::SharedRecord(void* pHandle, QString pPath) : handle_(pHandle), path_(std::move(pPath)) {}

SharedRecord::~SharedRecord() {
#ifdef _WIN32
    win::closeFile(handle_);
#else
    ::close(descritor(handle_));
#endif
}

std::unique_ptr<SharedRecord> SharedRecord::open(const QString& pPath, QString* pWhy) {
    // A result of -1 means the file was refused or could not be opened; openOwnFileForUpdate has
    // already filled pWhy.
    const std::intptr_t handle = openOwnFileForUpdate(pPath, pWhy);
    if (handle == -1) return nullptr;
    // The constructor is private, so std::make_unique cannot reach it.
    return std::unique_ptr<SharedRecord>(new SharedRecord(reinterpret_cast<void*>(handle), pPath));
}

SharedRecord::Outcome SharedRecord::update(const std::function<std::optional<QByteArray>(const QByteArray&)>& pChange,
                                           Clock::time_point pDeadline, QString* pWhy) {
    // The mutex comes first, with the same deadline. fcntl locks belong to the process, so the
    // file lock alone would not keep a second thread of this process out.
    std::unique_lock lock(mutex_, pDeadline);
    if (!lock) return falhou(pWhy, ocupado(path_), Outcome::Busy);
#ifdef _WIN32
    unsigned long erro = 0;
    // The time left is rounded up to whole milliseconds. A deadline already past gives 0, so
    // lockWhole tries once and then reports a timeout.
    const auto resta = std::chrono::ceil<std::chrono::milliseconds>(pDeadline - Clock::now()).count();
    if (!win::lockWhole(handle_, static_cast<unsigned long>((std::max<long long>)(0, resta)), &erro))
        return erro == win::kLockTimedOut ? falhou(pWhy, ocupado(path_), Outcome::Busy)
                                          : falhou(pWhy, erroDoSistema(path_, erro));
    std::string lido;
    bool certo = win::readWhole(handle_, &lido, std::size_t(kLimit), &erro);
    if (certo) {
        // When pChange returns nothing, the file is left as it was and the outcome is still Done.
        if (const auto novo = pChange(QByteArray::fromStdString(lido)))
            certo = win::writeWhole(handle_, novo->toStdString(), &erro);
    }
    // The file lock is released whether the read or the write worked or not.
    win::unlockWhole(handle_);
    return certo ? Outcome::Done : falhou(pWhy, erroDoSistema(path_, erro));
#else
    const int fd = descritor(handle_);
    if (!travar(fd, pDeadline)) {
        const int e = errno;
        return e == EAGAIN ? falhou(pWhy, ocupado(path_), Outcome::Busy) : falhou(pWhy, erroDoSistema(path_, e));
    }
    struct stat st {};
    // The size is taken under the lock, so it is the size the last writer left.
    if (::fstat(fd, &st) != 0) {
        const int e = errno;
        destravar(fd);
        return falhou(pWhy, erroDoSistema(path_, e));
    }
    // Capped at kLimit (1048576 bytes): from a 3 MiB file only the first 1048576 bytes are read,
    // and pChange sees only those.
    const qsizetype tamanho = qsizetype(std::min<off_t>(st.st_size, kLimit));
    QByteArray lido(tamanho, Qt::Uninitialized);
    qsizetype n = 0;
    int erro = 0;
    while (n < tamanho) {
        // pread uses explicit offsets and never the descriptor's position. A short read continues
        // from n, and a return of 0 ends the loop early.
        const ssize_t r = ::pread(fd, lido.data() + n, size_t(tamanho - n), off_t(n));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) erro = errno;
        if (r <= 0) break;
        n += r;
    }
    // Only the bytes actually read are kept.
    lido.truncate(n);
    // When the read failed, pChange is never called and nothing is written.
    if (!erro) {
        if (const auto novo = pChange(lido)) {
            qsizetype escrito = 0;
            while (!erro && escrito < novo->size()) {
                const ssize_t r =
                    ::pwrite(fd, novo->constData() + escrito, size_t(novo->size() - escrito), off_t(escrito));
                if (r < 0 && errno == EINTR) continue;
                // A write that returns 0 counts as EIO, so the loop cannot spin forever.
                if (r <= 0)
                    erro = r < 0 ? errno : EIO;
                else
                    escrito += r;
            }
            // The file is cut to the new length after writing, so no tail of the old content
            // remains: 10 bytes written over 25 leave a file of 10 bytes.
            if (!erro && ::ftruncate(fd, off_t(novo->size())) != 0) erro = errno;
        }
    }
    // Every path after travar succeeds passes through here, so the file lock is never left held.
    destravar(fd);
    return erro ? falhou(pWhy, erroDoSistema(path_, erro)) : Outcome::Done;
#endif
}

}   // namespace vtq::os
