#include "platform/os/MonitorNotifier.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QtEndian>
#include <atomic>
#include <condition_variable>
#include <mutex>

#include "platform/os/RuntimeDir.h"

#ifdef _WIN32
#include "platform/os/win/WinOs.h"
#endif

namespace vtq::os {

namespace {

// Largest cbData the listener accepts (16 MiB); a larger frame drops the connection.
constexpr quint32 kMaxPayload = 16u * 1024u * 1024u;

#ifndef _WIN32
// Clamps to zero, so the Qt wait calls never get a negative timeout, which they would treat as no
// limit.
int remaining(const QDeadlineTimer& deadline) {
    const qint64 ms = deadline.remainingTime();
    return ms <= 0 ? 0 : int(ms);
}
#endif

}  // namespace

QString monitorWindowTitle() { return QStringLiteral("7090 - Gerenciador de Integradores"); }

NotifyResult notifyMonitor(const QString& text, int timeoutMs) {
    return sendCopyData(monitorWindowTitle(), kMonitorDwData, text, timeoutMs);
}

QString monitorSocketPath(const QString& target) {
    const QString dir = runtimeDirectory();
    if (dir.isEmpty() || target.isEmpty()) return {};
    QString name = target;
    // Makes the title a single file name: for example "a/b" becomes "<dir>/a_b".
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return dir + QLatin1Char('/') + name;
}

QByteArray encodeCopyData(quint32 dwData, const QString& text) {
    // One UTF-16 unit per QChar plus the null, two bytes each: "abc" gives cbData 8 and a 16-byte
    // frame.
    const quint32 cbData = quint32((text.size() + 1) * 2);
    QByteArray frame(8 + qsizetype(cbData), '\0');
    auto* p = reinterpret_cast<uchar*>(frame.data());
    qToLittleEndian<quint32>(dwData, p);
    qToLittleEndian<quint32>(cbData, p + 4);
    for (qsizetype i = 0; i < text.size(); ++i)
        qToLittleEndian<quint16>(text.at(i).unicode(), p + 8 + 2 * i);
    return frame;   // the last two bytes stay zero: the terminating null
}

NotifyResult sendCopyData(const QString& target, quint32 dwData, const QString& text, int timeoutMs) {
    try {
#ifdef _WIN32
        return win::sendCopyData(target.toStdWString(), dwData, text.toStdWString(),
                                 unsigned(qMax(0, timeoutMs)));
#else
        const QString path = monitorSocketPath(target);
        if (path.isEmpty() || !QFileInfo::exists(path)) return NotifyResult::NoMonitor;

        // A single deadline covers connecting, writing and waiting for the answer, so the whole
        // exchange stays within timeoutMs.
        QDeadlineTimer deadline(qMax(0, timeoutMs));
        QLocalSocket socket;
        socket.connectToServer(path);
        if (!socket.waitForConnected(remaining(deadline))) {
            const auto error = socket.error();
            // A socket file left behind by a monitor that has ended.
            if (error == QLocalSocket::ServerNotFoundError ||
                error == QLocalSocket::ConnectionRefusedError)
                return NotifyResult::NoMonitor;
            return NotifyResult::Failed;
        }
        socket.write(encodeCopyData(dwData, text));
        while (socket.bytesToWrite() > 0)
            if (!socket.waitForBytesWritten(remaining(deadline))) return NotifyResult::Failed;
        // Waits for the four-byte answer but never reads its value; abort then drops the
        // connection at once.
        while (socket.bytesAvailable() < 4)
            if (!socket.waitForReadyRead(remaining(deadline))) return NotifyResult::Failed;
        socket.abort();
        return NotifyResult::Delivered;
#endif
    } catch (...) {
        return NotifyResult::Failed;
    }
}

// ---------------------------------------------------------------------------------------------

struct MonitorListener::Impl {
    QThread thread;
    QObject* context = nullptr;       // lives in `thread`
    QLocalServer* server = nullptr;   // created and deleted in `thread`
    QString path;

    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    // Guarded by `mutex`; `changed` is signalled after each push.
    std::vector<MonitorMessage> messages;
    // Atomic because setAnswering writes it from the caller's thread while take reads it in the
    // server thread.
    std::atomic<bool> answering{true};

    void accept();
    void take(QLocalSocket* socket, QByteArray& buffer);
};

void MonitorListener::Impl::accept() {
    while (QLocalSocket* socket = server->nextPendingConnection()) {
        // Each connection has its own buffer, shared with its readyRead handler, so partial frames
        // survive between reads.
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            take(socket, *buffer);
        });
        QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // Bytes that arrived before the handler was connected are taken now rather than waiting
        // for a further readyRead.
        if (socket->bytesAvailable() > 0) {
            buffer->append(socket->readAll());
            take(socket, *buffer);
        }
    }
}

void MonitorListener::Impl::take(QLocalSocket* socket, QByteArray& buffer) {
    // Decodes every complete frame in the buffer. A short frame is left in place for the next
    // read; for example, cbData 8 needs 16 bytes.
    while (buffer.size() >= 8) {
        const auto* p = reinterpret_cast<const uchar*>(buffer.constData());
        MonitorMessage m;
        m.dwData = qFromLittleEndian<quint32>(p);
        m.cbData = qFromLittleEndian<quint32>(p + 4);
        // The payload must be at least the null, whole UTF-16 units, and within kMaxPayload.
        bool bad = m.cbData < 2 || m.cbData % 2 != 0 || m.cbData > kMaxPayload;
        if (!bad && buffer.size() < 8 + qsizetype(m.cbData)) return;   // wait for the rest
        const qsizetype units = bad ? 0 : qsizetype(m.cbData / 2);
        if (!bad && qFromLittleEndian<quint16>(p + 8 + 2 * (units - 1)) != 0) bad = true;
        if (bad) {
            buffer.clear();
            socket->abort();
            return;
        }
        QString text;
        text.reserve(units - 1);
        for (qsizetype i = 0; i < units; ++i) {
            const quint16 unit = qFromLittleEndian<quint16>(p + 8 + 2 * i);
            // The text ends at the first null, even if that null comes before the last unit.
            if (unit == 0) break;
            text.append(QChar(unit));
        }
        m.text = text;
        // Drops the consumed frame so the loop reaches the next frame on the same connection.
        buffer.remove(0, 8 + qsizetype(m.cbData));
        {
            std::lock_guard lock(mutex);
            messages.push_back(std::move(m));
        }
        changed.notify_all();
        // Answers with 1; without an answer the sender's wait runs out and it reports Failed.
        if (answering) {
            uchar answer[4];
            qToLittleEndian<quint32>(1, answer);
            socket->write(reinterpret_cast<const char*>(answer), 4);
            socket->flush();
        }
    }
}

MonitorListener::MonitorListener() : d_(std::make_unique<Impl>()) {}

MonitorListener::~MonitorListener() { stop(); }

bool MonitorListener::start(const QString& name) {
    // Restarting stops any earlier server first. Kept messages are not cleared, here or in stop.
    stop();
    d_->path = monitorSocketPath(name);
    if (d_->path.isEmpty()) return false;
    {
        // Someone already answers on this name: leave it alone.
        QLocalSocket probe;
        probe.connectToServer(d_->path);
        if (probe.waitForConnected(500)) return false;
    }
    // The context lives in the worker thread, so the lambdas invoked on it, and the server they
    // create, run there.
    d_->context = new QObject;
    d_->context->moveToThread(&d_->thread);
    d_->thread.start();
    bool listening = false;
    // Blocks until the lambda has run, so `listening`, a local captured by reference, is set
    // before it is read.
    QMetaObject::invokeMethod(
        d_->context,
        [this, &listening] {
            // Removes a socket file left behind; the probe above already found no one answering on
            // it.
            QLocalServer::removeServer(d_->path);
            d_->server = new QLocalServer;
            d_->server->setSocketOptions(QLocalServer::UserAccessOption);
            QObject::connect(d_->server, &QLocalServer::newConnection, d_->server,
                             [this] { d_->accept(); });
            listening = d_->server->listen(d_->path);
        },
        Qt::BlockingQueuedConnection);
    // A failed listen tears the thread down again.
    if (!listening) stop();
    return listening;
}

void MonitorListener::stop() {
    if (!d_->context) return;
    // The server is deleted in its own thread before that thread is stopped; the context is
    // deleted after the thread has ended.
    QMetaObject::invokeMethod(
        d_->context,
        [this] {
            delete d_->server;   // closes the server and removes its socket file
            d_->server = nullptr;
        },
        Qt::BlockingQueuedConnection);
    d_->thread.quit();
    d_->thread.wait();
    delete d_->context;
    d_->context = nullptr;
}

void MonitorListener::setAnswering(bool answering) { d_->answering = answering; }

std::vector<MonitorMessage> MonitorListener::messages() const {
    std::lock_guard lock(d_->mutex);
    return d_->messages;
}

// Counts every message kept since construction, not since the last start; false when the timeout
// passes first.
bool MonitorListener::waitForMessages(std::size_t count, int timeoutMs) const {
    std::unique_lock lock(d_->mutex);
    return d_->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                [&] { return d_->messages.size() >= count; });
}

}  // namespace vtq::os
