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

}  // namespace vtq::os
