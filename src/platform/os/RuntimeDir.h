#pragma once
#include <QString>

namespace vtq::os {

// Where this user's locks and local sockets live: $XDG_RUNTIME_DIR when set, else a folder of this
// user's own (mode 0700) under the temporary directory. Empty when no safe folder is available.
// Read at every call, so a test may point XDG_RUNTIME_DIR at a folder of its own.
QString runtimeDirectory();

#ifndef _WIN32
// The folder under the temporary directory that runtimeDirectory() uses without XDG_RUNTIME_DIR.
QString fallbackRuntimeDirectory();
#endif

}  // namespace vtq::os
