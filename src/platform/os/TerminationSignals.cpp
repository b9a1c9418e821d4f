/*
 * Turns outside requests to end the process into something the program can act on, in one of two
 * ways. A TerminationRequests object catches the requests and has them emitted as `requested` on
 * its thread: elsewhere than Windows through a pipe that the signal handler writes and a socket
 * notifier reads, on Windows through a queued call. raiseFlagOnTermination instead stores a
 * pointer to an atomic flag that the handlers set. The state lives in globals (gInstance, gPipe,
 * gFlag), and installing one way replaces the other's handler.
 */
#include "platform/os/TerminationSignals.h"

#include <QMetaObject>
#include <QPointer>
#include <QSocketNotifier>

#ifdef _WIN32
#include "platform/os/win/WinOs.h"
#else
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace vtq::os {

namespace {

QPointer<TerminationRequests> gInstance;

#ifdef _WIN32
void onConsoleEvent(unsigned long event) {
    // The pointer is copied for the lambda. The queued call runs on the object's thread, and
    // `target` is tested again there because the object may be destroyed before the call runs.
    const QPointer<TerminationRequests> target = gInstance;
    if (target)
        QMetaObject::invokeMethod(target.data(), [target, event] {
            if (target) emit target->requested(int(event));
        }, Qt::QueuedConnection);
}
#else
// The self-pipe: [0] is the read end, [1] the write end. Both are non-blocking, so the handler
// never blocks on a full pipe and the drain loop stops once the pipe is empty.
int gPipe[2] = {-1, -1};

// Only write(2), which is async-signal-safe; errno is the interrupted code's.
extern "C" void onSignal(int number) {
    const int saved = errno;
    // The caught signal numbers (SIGTERM, SIGINT, SIGHUP) are small enough to fit in one byte.
    const unsigned char byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t n = ::write(gPipe[1], &byte, 1);
    errno = saved;
}
#endif

// Points at the caller's flag. It is atomic, so a handler can read it without a lock; the
// static_assert below requires both types to be lock-free.
std::atomic<std::atomic<bool>*> gFlag{nullptr};   // lock-free: read in the signal handler

void raiseFlag() {
    if (std::atomic<bool>* f = gFlag.load()) f->store(true);
}

#ifdef _WIN32
void onConsoleEventFlag(unsigned long) { raiseFlag(); }
#else
extern "C" void onSignalFlag(int) { raiseFlag(); }

void catchTermination(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls interrupted by these signals resume instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(number, &action, nullptr);
}
#endif

}  // namespace

void raiseFlagOnTermination(std::atomic<bool>* flag) {
    static_assert(std::atomic<std::atomic<bool>*>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);
    gFlag.store(flag);
#ifdef _WIN32
    win::watchConsoleControl(&onConsoleEventFlag);
#else
    catchTermination(onSignalFlag);
#endif
}

TerminationRequests::TerminationRequests(QObject* parent) : QObject(parent) {
    gInstance = this;
#ifdef _WIN32
    win::watchConsoleControl(&onConsoleEvent);
#else
    // The pipe is made only once, and a later instance reuses it. When pipe2 fails, nothing is
    // installed.
    if (gPipe[0] < 0 && ::pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        gPipe[0] = gPipe[1] = -1;
        return;   // no pipe: the signals keep their default action
    }
    notifier_ = new QSocketNotifier(gPipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        unsigned char bytes[16];
        ssize_t n;
        // Reads until the pipe is empty and emits once per byte, so two signals that arrive before
        // the loop runs give two emissions.
        while ((n = ::read(gPipe[0], bytes, sizeof bytes)) > 0)
            for (ssize_t i = 0; i < n; ++i) emit requested(bytes[i]);
    });
    catchTermination(onSignal);
#endif
}

// The handlers stay: a request that comes later only lands in the pipe, and nobody reads it.
TerminationRequests::~TerminationRequests() = default;

}  // namespace vtq::os
