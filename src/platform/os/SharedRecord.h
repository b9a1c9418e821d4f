#pragma once
// A small record the processes of this user share, kept in a folder of this user's own (the
// runtime folder under the home). The file is opened without following links (on Windows, reparse
// points) and only when it is this user's own regular file of one name, and created for this user
// alone (mode 0600; on Windows, an access list naming only this user). Each change reads and
// rewrites it whole under an exclusive lock on the file, which the system drops when the process
// ends; the lock is waited for up to a time limit, so that a process that keeps it holds no one
// else up for longer.

#include <QByteArray>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace vtq::os {

class SharedRecord {
public:
    // The record at pPath, or null and why.
    static std::unique_ptr<SharedRecord> open(const QString& pPath, QString* pWhy);
    ~SharedRecord();
    SharedRecord(const SharedRecord&) = delete;
    SharedRecord& operator=(const SharedRecord&) = delete;

    enum class Outcome {
        Done,
        Failed,   // the lock, the reading or the writing failed
        Busy      // the lock was not had by the time limit: nothing was read or changed
    };
    using Clock = std::chrono::steady_clock;

    // Under the lock (threads of this process take turns too), had by pDeadline: pChange gets the
    // content (empty for a new record) and returns what replaces it, or nothing to leave it. Why
    // it failed goes to pWhy.
    Outcome update(const std::function<std::optional<QByteArray>(const QByteArray&)>& pChange,
                   Clock::time_point pDeadline, QString* pWhy);

    // The most a record holds; what is longer is read up to here.
    static constexpr qsizetype kLimit = 1 << 20;

private:
    SharedRecord(void* pHandle, QString pPath);

    std::timed_mutex mutex_;
    void* handle_;   // a HANDLE on Windows, the descriptor elsewhere
    QString path_;
};

}   // namespace vtq::os
