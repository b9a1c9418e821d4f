#pragma once
// Requests to end the process from outside, delivered as a Qt signal on the thread that made the
// object (the main thread). Elsewhere than Windows: SIGTERM, SIGINT and SIGHUP are caught by an
// async-signal-safe handler that writes the signal's number into a pipe, read by a socket notifier
// in the event loop. Windows: the console control events (Ctrl+C, Ctrl+Break, console closed,
// logoff, shutdown) are posted to the main thread; for the last three the system's handler thread
// then waits, so that the process ends by its own exit. The handlers stay for the life of the
// process; make one instance, once the application object exists.

#include <QObject>
#include <atomic>

class QSocketNotifier;

namespace vtq::os {

class TerminationRequests : public QObject {
    Q_OBJECT
public:
    explicit TerminationRequests(QObject* parent = nullptr);
    ~TerminationRequests() override;

signals:
    // The signal's number (Windows: the console control event); once per request received.
    void requested(int code);

private:
    QSocketNotifier* notifier_ = nullptr;
};

// For a process without an event loop: each request sets *flag (the same signals and events; the
// handlers stay for the life of the process). Use one of the two ways per process.
void raiseFlagOnTermination(std::atomic<bool>* flag);

}  // namespace vtq::os
