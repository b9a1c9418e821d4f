#pragma once
// Ends every other running copy of the routine: asks first, forces after a grace period, so that a
// copy that handles the request finishes the row it is on. Windows: "TaskKill -im VTQKR7052.exe"
// (a close request to the copies' windows), then after the grace period the same with -f; both
// leave the calling process out. Elsewhere: SIGTERM to the other processes of this user whose
// executable is named VTQKR7052, then SIGKILL to those still running after the grace period. Waits
// at most the grace period; never raises; never signals the calling process.

#include <QString>

namespace vtq::os {

inline constexpr char kTaskKillCommand[] = "TaskKill -im VTQKR7052.exe";
inline constexpr char kTaskKillForced[] = "TaskKill -f -im VTQKR7052.exe";
inline constexpr char kRoutineExecutable[] = "VTQKR7052";
inline constexpr int kCloseGraceMs = 5000;

void killRoutineProcesses(int graceMs = kCloseGraceMs);

// Elsewhere than Windows: SIGTERM to the processes of this user, other than the caller, whose
// executable file (or process name) is `name`; SIGKILL to those still running after `graceMs`.
// Returns how many were asked to close.
int endOtherProcessesNamed(const QString& name, int graceMs);

}  // namespace vtq::os
