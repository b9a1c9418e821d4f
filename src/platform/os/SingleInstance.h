#pragma once
// One running instance per name. Windows: a named mutex. Elsewhere: an exclusive lock on a file
// named after the mutex in the user's runtime directory. Either way the lock is never released by
// the program; the system drops it when the process ends.

#include <QString>

#include "platform/os/OsResults.h"

namespace vtq::os {

// Acquired, AlreadyExists (another process, or an earlier call of this one, holds the name) or
// Failed: no lock could be taken safely (no runtime directory of this user's own, the lock file
// cannot be opened), so another instance may be running; `why` then says what failed.
InstanceLock acquireInstanceLock(const QString& name, QString* why = nullptr);

}  // namespace vtq::os
