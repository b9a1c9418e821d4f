#pragma once
// Files the routine writes in a folder other users may share (the spool folder: the local routine
// log, the failed-statement script). They are opened without following links (on Windows, reparse
// points) and only when they are this user's own regular files, and created for this user alone
// (mode 0600; on Windows, an access list naming only this user); a file another user planted under
// the name, or a link (a symbolic one, or a hard link: a file with more than one name), is refused.

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace vtq::os {

// A descriptor appending to pPath (created when missing), or -1 and why.
int openOwnFileForAppend(const QString& pPath, QString* pWhy);

// A native handle (the descriptor; on Windows a HANDLE) reading and writing pPath (created when
// missing), or -1 and why.
std::intptr_t openOwnFileForUpdate(const QString& pPath, QString* pWhy);

// pContent written to a temporary file of this user's own beside pPath, renamed into its place;
// false and why (nothing at pPath changed) when pPath is not this user's own regular file.
bool replaceOwnFile(const QString& pPath, const QByteArray& pContent, QString* pWhy);

}   // namespace vtq::os
