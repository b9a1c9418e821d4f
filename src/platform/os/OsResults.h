#pragma once
// Outcomes shared by the Windows calls and their stand-ins elsewhere (standard library only).

namespace vtq::os {

enum class InstanceLock {
    Acquired,        // this process now holds the name
    AlreadyExists,   // another holder exists (Windows: ERROR_ALREADY_EXISTS, 183)
    Failed           // the lock could not be taken safely: another instance may run, start-up stops
};

enum class NotifyResult {
    Delivered,   // the monitor's handler took the message and returned
    NoMonitor,   // no monitor is running: nothing was sent
    Failed       // a monitor exists but did not take the message within the time limit
};

// Why a file in a folder other users may share was not opened (platform/os/OwnFile).
enum class OwnFileRefusal {
    None,
    Link,      // a link or reparse point sits under the name; it is never followed
    NotOurs,   // not a regular file, or another user's
    System     // the system refused; its error code says why
};

}  // namespace vtq::os
