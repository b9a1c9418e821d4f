#pragma once
// A small record the processes of this user share, kept in a folder of this user's own (the
// runtime folder). The file is opened without following links (on Windows, reparse points) and
// only when it is this user's own regular file, and created for this user alone (mode 0600; on
// Windows, an access list naming only this user). Each change reads and rewrites it whole under
// an exclusive lock on the file, which the system drops when the process ends.

#include <QByteArray>
#include <QString>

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

    // Under the lock (threads of this process take turns too): pChange gets the content (empty for
    // a new record) and returns what replaces it, or nothing to leave it. False and why when the
    // lock, the reading or the writing failed.
    bool update(const std::function<std::optional<QByteArray>(const QByteArray&)>& pChange, QString* pWhy);

    // The most a record holds; what is longer is read up to here.
    static constexpr qsizetype kLimit = 1 << 20;

private:
    SharedRecord(void* pHandle, QString pPath);

    std::mutex mutex_;
    void* handle_;   // a HANDLE on Windows, the descriptor elsewhere
    QString path_;
};

}   // namespace vtq::os
