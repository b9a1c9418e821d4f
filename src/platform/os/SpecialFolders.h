#pragma once
#include <QString>

namespace vtq::os {

// Returned when the system gives no path for a special folder.
inline constexpr char kNoFolder[] = "##DiretorioNIL";

// The user's desktop folder (Windows: the shell's desktop folder; elsewhere the desktop folder of
// the user's directories when it exists), else "##DiretorioNIL".
QString desktopFolder();

// Windows: IsDebuggerPresent. Elsewhere: a tracer is attached (TracerPid in /proc/self/status).
bool debuggerPresent();

}  // namespace vtq::os
