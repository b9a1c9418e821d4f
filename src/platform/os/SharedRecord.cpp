#include "platform/os/SharedRecord.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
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

bool falhou(QString* pWhy, const QString& pTexto) {
    if (pWhy) *pWhy = pTexto;
    return false;
}

#ifdef _WIN32
QString erroDoSistema(const QString& pPath, unsigned long pErro) {
    return QStringLiteral("%1: %2").arg(pPath, QString::fromStdWString(win::systemErrorText(pErro)));
}
#else
QString erroDoSistema(const QString& pPath, int pErro) {
    return QStringLiteral("%1: %2").arg(pPath, QString::fromLocal8Bit(std::strerror(pErro)));
}

int descritor(void* pHandle) {
    return static_cast<int>(reinterpret_cast<std::intptr_t>(pHandle));
}

bool travar(int fd, short tipo) {
    struct flock f {};
    f.l_type = tipo;
    f.l_whence = SEEK_SET;   // l_start 0, l_len 0: the whole file
    int r;
    do r = ::fcntl(fd, F_SETLKW, &f);
    while (r != 0 && errno == EINTR);
    return r == 0;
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
    const std::intptr_t handle = openOwnFileForUpdate(pPath, pWhy);
    if (handle == -1) return nullptr;
    return std::unique_ptr<SharedRecord>(new SharedRecord(reinterpret_cast<void*>(handle), pPath));
}

bool SharedRecord::update(const std::function<std::optional<QByteArray>(const QByteArray&)>& pChange, QString* pWhy) {
    std::lock_guard lock(mutex_);
#ifdef _WIN32
    unsigned long erro = 0;
    if (!win::lockWhole(handle_, &erro)) return falhou(pWhy, erroDoSistema(path_, erro));
    std::string lido;
    bool certo = win::readWhole(handle_, &lido, std::size_t(kLimit), &erro);
    if (certo) {
        if (const auto novo = pChange(QByteArray::fromStdString(lido)))
            certo = win::writeWhole(handle_, novo->toStdString(), &erro);
    }
    win::unlockWhole(handle_);
    return certo || falhou(pWhy, erroDoSistema(path_, erro));
#else
    const int fd = descritor(handle_);
    if (!travar(fd, F_WRLCK)) return falhou(pWhy, erroDoSistema(path_, errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int e = errno;
        travar(fd, F_UNLCK);
        return falhou(pWhy, erroDoSistema(path_, e));
    }
    const qsizetype tamanho = qsizetype(std::min<off_t>(st.st_size, kLimit));
    QByteArray lido(tamanho, Qt::Uninitialized);
    qsizetype n = 0;
    int erro = 0;
    while (n < tamanho) {
        const ssize_t r = ::pread(fd, lido.data() + n, size_t(tamanho - n), off_t(n));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) erro = errno;
        if (r <= 0) break;
        n += r;
    }
    lido.truncate(n);
    if (!erro) {
        if (const auto novo = pChange(lido)) {
            qsizetype escrito = 0;
            while (!erro && escrito < novo->size()) {
                const ssize_t r =
                    ::pwrite(fd, novo->constData() + escrito, size_t(novo->size() - escrito), off_t(escrito));
                if (r < 0 && errno == EINTR) continue;
                if (r <= 0)
                    erro = r < 0 ? errno : EIO;
                else
                    escrito += r;
            }
            if (!erro && ::ftruncate(fd, off_t(novo->size())) != 0) erro = errno;
        }
    }
    travar(fd, F_UNLCK);
    return !erro || falhou(pWhy, erroDoSistema(path_, erro));
#endif
}

}   // namespace vtq::os
