#pragma once
// One-way notification of the external monitor program.
//
// Windows: the top-level window titled "7090 - Gerenciador de Integradores" gets WM_COPYDATA
// (wParam 0, dwData 7052, the text as UTF-16 with its terminating null), sent synchronously with a
// time limit. Elsewhere the same message goes to a local socket of that name in the user's runtime
// directory, framed as: dwData (uint32, little endian), cbData (uint32, little endian), then the
// cbData bytes of UTF-16LE text with its null. The monitor answers with a uint32 result once its
// handler has run; the sender waits for it within the time limit and ignores its value.
//
// No monitor: nothing is sent and nothing is reported.

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/os/OsResults.h"

namespace vtq::os {

inline constexpr quint32 kMonitorDwData = 7052;
inline constexpr int kMonitorTimeoutMs = 3000;
QString monitorWindowTitle();   // "7090 - Gerenciador de Integradores"

// The routine's notification. Never raises; callers may ignore the result.
NotifyResult notifyMonitor(const QString& text, int timeoutMs = kMonitorTimeoutMs);

// The same message to the monitor named `target` (a window title on Windows).
NotifyResult sendCopyData(const QString& target, quint32 dwData, const QString& text, int timeoutMs);

// Elsewhere than Windows: the socket path of the monitor named `target`; empty without a runtime
// directory.
QString monitorSocketPath(const QString& target);

// The bytes sent to a socket monitor.
QByteArray encodeCopyData(quint32 dwData, const QString& text);

struct MonitorMessage {
    quint32 dwData = 0;
    quint32 cbData = 0;
    QString text;   // up to the terminating null
};

// A monitor for the socket form: listens in a thread of its own, decodes every message, keeps it
// and answers; a malformed frame (bad length, no terminating null) drops the connection. Used by tests in place of the monitor program.
class MonitorListener {
public:
    MonitorListener();
    ~MonitorListener();
    MonitorListener(const MonitorListener&) = delete;
    MonitorListener& operator=(const MonitorListener&) = delete;

    // False when the socket cannot be created or another monitor already listens on it.
    bool start(const QString& name = monitorWindowTitle());
    void stop();

    // A listener that does not answer behaves like a monitor whose window hangs.
    // sem chamador: setAnswering
    void setAnswering(bool answering);

    std::vector<MonitorMessage> messages() const;
    // sem chamador: waitForMessages
    bool waitForMessages(std::size_t count, int timeoutMs) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace vtq::os
