#pragma once
// Where this user's locks and local sockets live: a folder no other user can change. Empty when
// no such folder is available.

#include <QString>

namespace vtq::os {

// $XDG_RUNTIME_DIR when it is an absolute path to a folder of this user's own that neither group
// nor others may write to; otherwise homeRuntimeDirectory(). Read at every call, so a test may
// point XDG_RUNTIME_DIR (or HOME) at a folder of its own.
QString runtimeDirectory();

// A folder of this user's own (mode 0700) under the user's home, when the home is this user's own
// and no one else may write to it; empty otherwise. Every process of the user finds the same one
// whatever runtime folder its session gives it (a scheduled start without a desktop session, a
// console started from the desktop): what all of them share lives there. Windows: the user's
// profile folder.
QString homeRuntimeDirectory();

#ifndef _WIN32
// The folder under the home ($HOME/.vtq-runtime) of homeRuntimeDirectory(), unchecked (for messages).
QString fallbackRuntimeDirectory();
#endif

}  // namespace vtq::os
