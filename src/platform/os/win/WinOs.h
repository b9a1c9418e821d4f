#pragma once
// The Windows calls behind the operating-system layer. Standard library and <windows.h> only, so
// that this part compiles (and is compile-checked) without Qt.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/os/OsResults.h"

namespace vtq::os::win {

// CreateMutexW without security attributes, not initially owned. The handle is never closed: the
// system drops it when the process ends.
InstanceLock createInstanceMutex(const std::wstring& name);

// FindWindowW by title, then SendMessageTimeoutW(WM_COPYDATA) with wParam 0, the given dwData and
// the text as UTF-16 with its terminating null (cbData = (units + 1) * 2).
NotifyResult sendCopyData(const std::wstring& windowTitle, std::uint32_t dwData,
                          const std::wstring& text, unsigned timeoutMs);

// Starts `commandLine` with a hidden window and does not wait. `program` is looked up in the
// system directory only (never the application's folder or the current one). False when it did
// not start.
bool startHidden(const std::wstring& program, const std::wstring& commandLine);

// SetConsoleCtrlHandler: `onEvent` gets each console control event (Ctrl+C, Ctrl+Break, console
// closed, logoff, shutdown) on the system's handler thread. After the last three the handler
// blocks: the process ends by its own exit, or when the system's time for it is up.
bool watchConsoleControl(void (*onEvent)(unsigned long event));

// The shell's path of the special folder `csidl` (0: desktop); empty when the shell gives none.
std::wstring specialFolder(int csidl);

bool debuggerPresent();

// Whether Everyone, Users or Authenticated Users may read the file, by its access list
// (GetNamedSecurityInfoW, then GetEffectiveRightsFromAclW for each of those well-known groups).
// True also when the file has no access list (everyone may do anything) and when the list cannot
// be read: a secret is kept in the file only when it is known to be private.
bool readableByBroadGroups(const std::wstring& path);

// The content of the regular file at `path` (readPrivateFile's file). A name that is no file on a
// disk is never opened: a folder, a device (NUL, COM1, \\.\...), a named pipe (\\.\pipe\...,
// \\server\pipe\...). The file is opened for this process to be identified only, never
// impersonated, should a pipe take the name's place after the look.
enum class RegularFileStatus { Ok, Missing, Unreadable, NotRegular };
RegularFileStatus readRegularFile(const std::wstring& path, std::string* content, unsigned long* error);

// Files kept in a folder other users may share. A reparse point under the name (a symbolic link,
// a junction) is never followed, a file with more than one name (a hard link) is refused as a
// link, and a name that is not a regular file owned by this user (or by the owner its token gives
// new files, Administrators when elevated) is refused; what is created gets an access list for
// this user alone, and an own file opened for appending is narrowed to it.
struct OwnFileResult {
    OwnFileRefusal refusal = OwnFileRefusal::None;
    unsigned long error = 0;   // the system's error code, for OwnFileRefusal::System
};

// A HANDLE that appends to `path` (created when missing), or nullptr when refused.
void* openOwnFileForAppend(const std::wstring& path, OwnFileResult* result);

// `content` written to a new file of this user's own beside `path` and moved into its place; false
// (nothing at `path` changed, no temporary file left) when refused.
bool replaceOwnFile(const std::wstring& path, const std::string& content, OwnFileResult* result);

// A HANDLE that reads and writes `path` (created when missing), or nullptr when refused; for a
// record several processes share (lockWhole, readWhole, writeWhole).
void* openOwnFileForUpdate(const std::wstring& path, OwnFileResult* result);

// LockFileEx over the whole file, exclusive, tried again at short, growing intervals for up to
// `timeoutMs`; UnlockFileEx. False with the error, kLockTimedOut when the time was up.
constexpr unsigned long kLockTimedOut = 1460;   // ERROR_TIMEOUT
bool lockWhole(void* file, unsigned long timeoutMs, unsigned long* error);
void unlockWhole(void* file);

// The content from the start, at most `limit` bytes; the file made `content` from the start.
bool readWhole(void* file, std::string* content, std::size_t limit, unsigned long* error);
bool writeWhole(void* file, const std::string& content, unsigned long* error);

void closeFile(void* file);

// The system's text for an error code (FormatMessageW), without its line end.
std::wstring systemErrorText(unsigned long error);

}  // namespace vtq::os::win
