#pragma once
// One running instance per name. Windows: a named mutex. Elsewhere: an exclusive lock on a file
// named after the mutex in the user's runtime directory. Either way the lock is never released by
// the program; the system drops it when the process ends.

#include <QString>

#include "platform/os/OsResults.h"

namespace vtq::os {

// Acquired, AlreadyExists (another process, or an earlier call of this one, holds the name) or
// Failed (start-up may go on).
InstanceLock acquireInstanceLock(const QString& name);

}  // namespace vtq::os
