#pragma once
// Ends every running copy of the routine. Windows: starts "TaskKill -f -im VTQKR7052.exe" with a
// hidden window. Elsewhere: SIGKILL to the other processes of this user whose executable is named
// VTQKR7052, never to the calling process. Neither waits nor raises; the caller ends itself right
// after.

#include <QString>

namespace vtq::os {

inline constexpr char kTaskKillCommand[] = "TaskKill -f -im VTQKR7052.exe";
inline constexpr char kRoutineExecutable[] = "VTQKR7052";

void killRoutineProcesses();

// Elsewhere than Windows: SIGKILL to the processes of this user, other than the caller, whose
// executable file (or process name) is `name`. Returns how many were signalled.
int killOtherProcessesNamed(const QString& name);

}  // namespace vtq::os
