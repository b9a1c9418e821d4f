#pragma once
// Reading a file that may hold a secret (the installation's settings) or decide whom to trust (its
// CA file), with the checks that keep it one, as ssh does for its own files. A name that is not a
// regular file (a folder, FIFO, device, socket; on Windows a named pipe) is never opened.
// Elsewhere than Windows the file is not trusted when another user could change it: it, or the
// folder that holds it, is writable by group or others (a folder with the sticky bit excepted), or
// either belongs to someone else than this user or root.

#include <QByteArray>
#include <QString>

namespace vtq::os {

struct PrivateFile {
    enum class Status {
        Ok,
        Missing,
        Unreadable,   // exists, but opening or reading it failed
        NotRegular,   // a folder, FIFO, device or socket
        Untrusted     // another user could change it; `reason` says how
    };
    Status status = Status::Missing;
    QByteArray content;             // Ok only
    // Ok only: someone else than the owner may read it (Windows: Everyone, Users or Authenticated
    // Users may, by the file's access list, or the list could not be read)
    bool readableByOthers = false;
    QString reason;                 // Untrusted: the path at fault and why (Portuguese, for the operator)
};

PrivateFile readPrivateFile(const QString& path);

}  // namespace vtq::os
