/*
 * Windows system calls behind the platform layer: the instance mutex, WM_COPYDATA to a window
 * found by its title, starting system programs hidden, a console control hook, special folders, a
 * debugger check, an access-list check, reading a regular file, and creating, replacing and
 * locking this user's own files. The own-file functions share one path. prepare reads the process
 * token's user and owner SIDs and builds an access list that grants only the user. The file is
 * opened or created with that list, and checkOwnFile checks the handle: not a reparse point, one
 * name only, owned by the user or the token owner. Failures come back as Windows error codes
 * through out parameters.
 */
#include "platform/os/win/WinOs.h"

#include <windows.h>
// After windows.h, which it needs.
#include <aclapi.h>
#include <algorithm>
#include <cwchar>
#include <vector>

namespace vtq::os::win {

InstanceLock createInstanceMutex(const std::wstring& name) {
    HANDLE mutex = CreateMutexW(nullptr, FALSE, name.c_str());
    // Read at once, because CreateMutexW returns a valid handle together with ERROR_ALREADY_EXISTS
    // when the mutex already existed. The handle is never closed, so the name stays held until the
    // process ends.
    const DWORD error = GetLastError();
    if (!mutex) return InstanceLock::Failed;
    if (error == ERROR_ALREADY_EXISTS) return InstanceLock::AlreadyExists;
    return InstanceLock::Acquired;
}

NotifyResult sendCopyData(const std::wstring& windowTitle, std::uint32_t dwData,
                          const std::wstring& text, unsigned timeoutMs) {
    HWND target = FindWindowW(nullptr, windowTitle.c_str());
    if (!target) return NotifyResult::NoMonitor;

    COPYDATASTRUCT data{};
    data.dwData = dwData;
    // The byte count includes the terminating null: "ab" gives 3 × sizeof(wchar_t), which is 6
    // bytes.
    data.cbData = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
    data.lpData = const_cast<wchar_t*>(text.c_str());   // c_str() carries the terminating null

    DWORD_PTR answer = 0;
    // SMTO_ABORTIFHUNG returns at once when the target is hung, and timeoutMs bounds the wait
    // otherwise. The window's answer is ignored; only delivery counts.
    const LRESULT sent = SendMessageTimeoutW(target, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data),
                                             SMTO_NORMAL | SMTO_ABORTIFHUNG, timeoutMs, &answer);
    return sent ? NotifyResult::Delivered : NotifyResult::Failed;
}

bool startHidden(const std::wstring& program, const std::wstring& commandLine) {
    wchar_t systemDir[MAX_PATH];
    const UINT length = GetSystemDirectoryW(systemDir, MAX_PATH);
    // A length of MAX_PATH or more means the buffer was too small.
    if (length == 0 || length >= MAX_PATH) return false;
    // The program is named by its full path in the system folder, so a file of the same name in
    // the current folder or on PATH is never run.
    const std::wstring application = std::wstring(systemDir, length) + L"\\" + program;

    std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
    line.push_back(L'\0');   // CreateProcessW may write into the command line

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(application.c_str(), line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                        nullptr, nullptr, &startup, &process))
        return false;
    // Both handles are closed at once, and the started program is not waited for.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

namespace {

void (*gConsoleEvent)(unsigned long) = nullptr;

BOOL WINAPI onConsoleControl(DWORD event) {
    // With no callback set, FALSE lets the next handler, which is the system's default, deal with
    // the event.
    if (!gConsoleEvent) return FALSE;
    gConsoleEvent(event);
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
        Sleep(INFINITE);   // returning would let the system end the process now
    return TRUE;
}

}  // namespace

bool watchConsoleControl(void (*onEvent)(unsigned long event)) {
    // Only one callback is kept: a later call replaces gConsoleEvent.
    gConsoleEvent = onEvent;
    return SetConsoleCtrlHandler(&onConsoleControl, TRUE) != 0;
}

std::wstring specialFolder(int csidl) {
    // SHGetFolderPathW from shell32, loaded from the system directory.
    using GetFolderPath = HRESULT(WINAPI*)(HWND, int, HANDLE, DWORD, LPWSTR);
    // LOAD_LIBRARY_SEARCH_SYSTEM32 limits the search to the system folder, so no shell32.dll from
    // another folder is loaded.
    HMODULE shell = LoadLibraryExW(L"shell32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!shell) return {};
    std::wstring path;
    const auto getFolderPath = reinterpret_cast<GetFolderPath>(
        reinterpret_cast<void (*)()>(GetProcAddress(shell, "SHGetFolderPathW")));
    if (getFolderPath) {
        wchar_t buffer[MAX_PATH] = {};
        constexpr DWORD currentPath = 0;   // SHGFP_TYPE_CURRENT
        // Any result other than S_OK leaves the path empty, which callers turn into kNoFolder.
        if (getFolderPath(nullptr, csidl, nullptr, currentPath, buffer) == S_OK) path = buffer;
    }
    // The path was already copied out of the buffer, so the library can be freed.
    FreeLibrary(shell);
    return path;
}

bool debuggerPresent() { return IsDebuggerPresent() != FALSE; }

bool readableByBroadGroups(const std::wstring& path) {
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    // An access list that cannot be read counts as readable by others.
    if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                              nullptr, &descriptor) != ERROR_SUCCESS)
        return true;
    // A null access list grants everyone full access, so the file is readable from the start.
    bool readable = dacl == nullptr;
    // Any one of these bits counts as read access.
    constexpr ACCESS_MASK kRead = FILE_READ_DATA | GENERIC_READ | GENERIC_ALL;
    for (const WELL_KNOWN_SID_TYPE group : {WinWorldSid, WinBuiltinUsersSid, WinAuthenticatedUserSid}) {
        if (readable) break;
        BYTE sid[SECURITY_MAX_SID_SIZE];
        DWORD size = sizeof sid;
        ACCESS_MASK rights = 0;
        TRUSTEE_W trustee{};
        // A group SID that cannot be built also counts as readable.
        if (!CreateWellKnownSid(group, nullptr, sid, &size)) {
            readable = true;
            break;
        }
        BuildTrusteeWithSidW(&trustee, sid);
        // So does any error while working out the effective rights.
        if (GetEffectiveRightsFromAclW(dacl, &trustee, &rights) != ERROR_SUCCESS || (rights & kRead)) readable = true;
    }
    // The access list lies inside the descriptor, so freeing the descriptor frees both.
    LocalFree(descriptor);
    return readable;
}

namespace {

// Compares only the first wcslen(prefix) characters; anyCase makes the comparison ignore case.
bool startsWith(const std::wstring& text, const wchar_t* prefix, bool anyCase = false) {
    const std::size_t n = std::wcslen(prefix);
    if (text.size() < n) return false;
    return anyCase ? _wcsnicmp(text.c_str(), prefix, n) == 0 : text.compare(0, n, prefix) == 0;
}

// The names the system takes for a device in any folder: CON, PRN, AUX, NUL, COM0-9, LPT0-9
// (and superscript 1-3), CONIN$, CONOUT$, with any extension and trailing blanks or colon.
bool deviceName(std::wstring name) {
    // The name is cut at the first '.' or ':' and then at trailing blanks: "nul .txt" becomes
    // "nul", and "COM1:" becomes "COM1".
    name = name.substr(0, name.find_first_of(L".:"));
    while (!name.empty() && name.back() == L' ') name.pop_back();
    for (const wchar_t* device : {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"})
        if (_wcsicmp(name.c_str(), device) == 0) return true;
    // COM and LPT count only with exactly one character after them.
    if (name.size() != 4 || !(startsWith(name, L"COM", true) || startsWith(name, L"LPT", true))) return false;
    const wchar_t digit = name[3];
    // Besides the digits 0-9, the superscript digits 1, 2 and 3 are accepted too.
    return (digit >= L'0' && digit <= L'9') || digit == L'\u00b9' || digit == L'\u00b2' || digit == L'\u00b3';
}

// Whether a full path names a file on a drive or a server's share: not the device namespace
// (\\.\..., \\?\GLOBALROOT...), a device name, nor a server's named pipes (\\server\pipe\...).
bool diskPath(std::wstring path) {
    if (startsWith(path, L"\\\\.\\")) return false;
    if (startsWith(path, L"\\\\?\\")) {
        path.erase(0, 4);
        if (startsWith(path, L"UNC\\", true)) path.replace(0, 4, L"\\\\");
    } else if (deviceName(path.substr(path.find_last_of(L"\\/") + 1))) {
        return false;
    }
    // A drive path: a letter, a colon, then a backslash.
    if (path.size() >= 3 && path[1] == L':' && path[2] == L'\\') return true;
    if (!startsWith(path, L"\\\\")) return false;
    // A share path has the form \\server\share\rest. The share name must be non-empty and followed
    // by a backslash, so \\srv\share alone is refused.
    const std::size_t share = path.find(L'\\', 2);
    if (share == std::wstring::npos) return false;
    const std::size_t end = path.find(L'\\', share + 1);
    if (end == std::wstring::npos || end == share + 1) return false;
    // "pipe" in any case is refused: \\srv\pipe\x gives false, and \\srv\data\f gives true.
    return _wcsicmp(path.substr(share + 1, end - share - 1).c_str(), L"pipe") != 0;
}

RegularFileStatus failed(DWORD code, unsigned long* error) {
    if (error) *error = code;
    // The two not-found codes give Missing; every other code gives Unreadable. The code is stored
    // either way.
    return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ? RegularFileStatus::Missing
                                                                        : RegularFileStatus::Unreadable;
}

}   // namespace

RegularFileStatus readRegularFile(const std::wstring& path, std::string* content, unsigned long* error) {
    // Cleared first, so every failure returns an empty content.
    content->clear();
    // The first call, with no buffer, returns the length needed, null included. The second returns
    // the characters written, without the null.
    const DWORD length = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (length == 0) return failed(GetLastError(), error);
    std::wstring full(length, L'\0');
    const DWORD written = GetFullPathNameW(path.c_str(), length, full.data(), nullptr);
    // A result as large as the buffer means the full path grew between the two calls, and that
    // counts as a failure.
    if (written == 0 || written >= length) return failed(GetLastError(), error);
    full.resize(written);
    if (!diskPath(full)) return RegularFileStatus::NotRegular;
    const DWORD attributes = GetFileAttributesW(full.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return failed(GetLastError(), error);
    // Folders and devices are refused before anything is opened.
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) return RegularFileStatus::NotRegular;
    // SECURITY_IDENTIFICATION with SECURITY_SQOS_PRESENT lets a pipe server reached through the
    // name identify the caller but not act as it. The share flags keep other readers and writers
    // from being locked out.
    HANDLE file = CreateFileW(full.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL | SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr);
    if (file == INVALID_HANDLE_VALUE) return failed(GetLastError(), error);
    FILE_ATTRIBUTE_TAG_INFO tag{};
    RegularFileStatus status = RegularFileStatus::NotRegular;
    // Checked again on the handle, since the name may have changed after the attribute check.
    // FILE_TYPE_DISK excludes pipes and character devices.
    if (GetFileType(file) == FILE_TYPE_DISK &&
        GetFileInformationByHandleEx(file, FileAttributeTagInfo, &tag, sizeof tag) &&
        !(tag.FileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        status = readWhole(file, content, content->max_size(), error) ? RegularFileStatus::Ok
                                                                      : RegularFileStatus::Unreadable;
    CloseHandle(file);
    if (status != RegularFileStatus::Ok) content->clear();
    return status;
}

}  // namespace vtq::os::win

namespace vtq::os::win {

namespace {

// This process's user and the owner its token gives new objects.
struct TokenSids {
    // The raw bytes of the token's user SID and of its default owner SID.
    std::vector<BYTE> user, owner;
};

bool readTokenSid(HANDLE token, TOKEN_INFORMATION_CLASS kind, std::vector<BYTE>* out) {
    DWORD size = 0;
    // Asked first with no buffer, only to learn the size. Any error other than "buffer too small"
    // means failure.
    GetTokenInformation(token, kind, nullptr, 0, &size);
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return false;
    std::vector<BYTE> buffer(size);
    if (!GetTokenInformation(token, kind, buffer.data(), size, &size)) return false;
    // Both structures point into the buffer, so the SID bytes are copied out before the buffer
    // goes away.
    PSID sid = kind == TokenUser ? reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid
                                 : reinterpret_cast<TOKEN_OWNER*>(buffer.data())->Owner;
    const auto* bytes = static_cast<const BYTE*>(sid);
    out->assign(bytes, bytes + GetLengthSid(sid));
    return true;
}

bool tokenSids(TokenSids* sids) {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
    // New files may be owned by the token's default owner rather than by the user, so checkOwnFile
    // accepts either SID.
    const bool ok = readTokenSid(token, TokenUser, &sids->user) && readTokenSid(token, TokenOwner, &sids->owner);
    CloseHandle(token);
    return ok;
}

// An access list granting this user everything and no one else anything, not inherited.
struct PrivateAccess {
    std::vector<BYTE> acl;
    SECURITY_DESCRIPTOR descriptor{};
    SECURITY_ATTRIBUTES attributes{};

    bool build(const std::vector<BYTE>& user) {
        PSID sid = const_cast<BYTE*>(user.data());
        // The size of an ACL header plus one allow entry whose final DWORD is overlaid by the SID
        // itself.
        const DWORD size = sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) - sizeof(DWORD) + GetLengthSid(sid);
        acl.assign(size, 0);
        if (!InitializeAcl(list(), size, ACL_REVISION) ||
            !AddAccessAllowedAce(list(), ACL_REVISION, FILE_ALL_ACCESS, sid))
            return false;
        if (!InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) ||
            !SetSecurityDescriptorDacl(&descriptor, TRUE, list(), FALSE) ||
            !SetSecurityDescriptorControl(&descriptor, SE_DACL_PROTECTED, SE_DACL_PROTECTED))
            return false;
        // The attributes point at the descriptor, and the descriptor points into `acl`. The object
        // must stay where it is, and `acl` must not be resized, while a CreateFileW call uses it.
        // bInheritHandle is FALSE.
        attributes = {sizeof attributes, &descriptor, FALSE};
        return true;
    }
    PACL list() { return reinterpret_cast<PACL>(acl.data()); }
};

// Always returns false, so callers can write `return refuse(...)`.
bool refuse(OwnFileResult* result, OwnFileRefusal refusal, DWORD error = 0) {
    if (result) *result = {refusal, error};
    return false;
}

// Whether the open handle is a regular file (not a reparse point) of one name only, owned by this user.
OwnFileRefusal checkOwnFile(HANDLE file, const TokenSids& sids, DWORD* error) {
    FILE_ATTRIBUTE_TAG_INFO tag{};
    if (!GetFileInformationByHandleEx(file, FileAttributeTagInfo, &tag, sizeof tag)) {
        *error = GetLastError();
        return OwnFileRefusal::System;
    }
    // The file was opened with FILE_FLAG_OPEN_REPARSE_POINT, so a link shows up here as itself,
    // and it is refused.
    if (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) return OwnFileRefusal::Link;
    if ((tag.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) || GetFileType(file) != FILE_TYPE_DISK)
        return OwnFileRefusal::NotOurs;
    // A hard link made to another file (the settings, say) would have that file written instead.
    FILE_STANDARD_INFO standard{};
    if (!GetFileInformationByHandleEx(file, FileStandardInfo, &standard, sizeof standard)) {
        *error = GetLastError();
        return OwnFileRefusal::System;
    }
    // More than one name means a hard link, and it is refused as Link.
    if (standard.NumberOfLinks > 1) return OwnFileRefusal::Link;
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    const DWORD read = GetSecurityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr,
                                       nullptr, &descriptor);
    if (read != ERROR_SUCCESS) {
        *error = read;
        return OwnFileRefusal::System;
    }
    const bool ours = owner && (EqualSid(owner, const_cast<BYTE*>(sids.user.data())) ||
                                EqualSid(owner, const_cast<BYTE*>(sids.owner.data())));
    // The owner SID lies inside the descriptor, so it is compared before the descriptor is freed.
    LocalFree(descriptor);
    return ours ? OwnFileRefusal::None : OwnFileRefusal::NotOurs;
}

bool prepare(TokenSids* sids, PrivateAccess* access, OwnFileResult* result) {
    if (tokenSids(sids) && access->build(sids->user)) return true;
    return refuse(result, OwnFileRefusal::System, GetLastError());
}

}   // namespace

namespace {

// Opens (creating when missing) an own file with `rights`; see openOwnFileForAppend.
void* openOwnFile(const std::wstring& path, DWORD rights, OwnFileResult* result) {
    TokenSids sids;
    PrivateAccess access;
    if (!prepare(&sids, &access, result)) return nullptr;
    // OPEN_ALWAYS creates a missing file with the private list, while an existing file keeps its
    // own list until the step below. READ_CONTROL and WRITE_DAC are there for GetSecurityInfo and
    // SetSecurityInfo. FILE_FLAG_OPEN_REPARSE_POINT opens a link itself, so checkOwnFile can
    // refuse it.
    HANDLE file = CreateFileW(path.c_str(), rights | READ_CONTROL | WRITE_DAC,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &access.attributes, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        refuse(result, OwnFileRefusal::System, GetLastError());
        return nullptr;
    }
    // With OPEN_ALWAYS, a successful open that found the file reports ERROR_ALREADY_EXISTS. It has
    // to be read before any other call.
    const bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
    DWORD error = 0;
    const OwnFileRefusal refusal = checkOwnFile(file, sids, &error);
    if (refusal != OwnFileRefusal::None) {
        CloseHandle(file);
        refuse(result, refusal, error);
        return nullptr;
    }
    // PROTECTED_DACL_SECURITY_INFORMATION keeps the folder's inherited entries from coming back
    // onto the file.
    if (existed)   // one made before with the folder's inherited access
        SetSecurityInfo(file, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr,
                        nullptr, access.list(), nullptr);
    if (result) *result = {};
    return file;
}

}   // namespace

// SYNCHRONIZE is the access that synchronous I/O on the handle requires.
void* openOwnFileForAppend(const std::wstring& path, OwnFileResult* result) {
    // Appending only: every write lands at the end, whichever process wrote last.
    return openOwnFile(path, FILE_APPEND_DATA | SYNCHRONIZE, result);
}

// Replaces the file's content in one step. A file already at the name must pass checkOwnFile,
// while a missing one is fine. The new content is then written and flushed to a freshly created
// temporary file with the private list in the same folder, and moved over the name.
bool replaceOwnFile(const std::wstring& path, const std::string& content, OwnFileResult* result) {
    TokenSids sids;
    PrivateAccess access;
    if (!prepare(&sids, &access, result)) return false;
    // FILE_FLAG_BACKUP_SEMANTICS lets even a folder be opened, so checkOwnFile refuses it as
    // NotOurs instead of the open failing. FILE_FLAG_OPEN_REPARSE_POINT opens a link itself.
    HANDLE present = CreateFileW(path.c_str(), READ_CONTROL | FILE_READ_ATTRIBUTES,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (present != INVALID_HANDLE_VALUE) {
        DWORD error = 0;
        const OwnFileRefusal refusal = checkOwnFile(present, sids, &error);
        CloseHandle(present);
        if (refusal != OwnFileRefusal::None) return refuse(result, refusal, error);
    } else if (const DWORD error = GetLastError(); error != ERROR_FILE_NOT_FOUND) {
        return refuse(result, OwnFileRefusal::System, error);
    }

    const size_t slash = path.find_last_of(L"\\/");
    // The folder keeps its trailing separator. A bare name puts the temporary file in the current
    // folder.
    const std::wstring folder = slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
    const std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    std::wstring temporary;
    HANDLE file = INVALID_HANDLE_VALUE;
    for (unsigned attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
        // For example, C:\d\cfg.ini from process 4242 at tick 99 gives C:\d\.cfg.ini.4242.99.0 on
        // the first attempt.
        temporary = folder + L"." + name + L"." + std::to_wstring(GetCurrentProcessId()) + L"." +
                    std::to_wstring(GetTickCount64()) + L"." + std::to_wstring(attempt);
        // CREATE_NEW: a name someone planted first is never opened.
        file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, &access.attributes, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
        // Any error other than "name taken" ends the attempts at once.
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS)
            return refuse(result, OwnFileRefusal::System, GetLastError());
    }
    // All 100 names were taken.
    if (file == INVALID_HANDLE_VALUE) return refuse(result, OwnFileRefusal::System, ERROR_FILE_EXISTS);
    size_t written = 0;
    bool whole = true;
    while (whole && written < content.size()) {
        // Chunks of at most 1 MiB, so each size fits in a DWORD.
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(content.size() - written, 1u << 20));
        DWORD n = 0;
        // A write that reports 0 bytes ends the loop instead of repeating forever.
        whole = WriteFile(file, content.data() + written, chunk, &n, nullptr) && n > 0;
        written += n;
    }
    // The content is flushed before it takes the name. MOVEFILE_WRITE_THROUGH makes the move
    // return only once it is on disk.
    whole = whole && FlushFileBuffers(file);
    // Taken before CloseHandle, which may change the last error.
    DWORD error = GetLastError();
    CloseHandle(file);
    // A link that appeared under the name since the check is replaced, never followed.
    if (whole && MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        if (result) *result = {};
        return true;
    }
    // After a failed write, the write's error is kept; after a failed move, the move's error.
    if (whole) error = GetLastError();
    // The temporary file is deleted on every failure.
    DeleteFileW(temporary.c_str());
    return refuse(result, OwnFileRefusal::System, error);
}

// Read and write access, which SharedRecord::update needs on the same handle.
void* openOwnFileForUpdate(const std::wstring& path, OwnFileResult* result) {
    return openOwnFile(path, GENERIC_READ | GENERIC_WRITE, result);
}

bool lockWhole(void* file, unsigned long timeoutMs, unsigned long* error) {
    // Ties kLockTimedOut to ERROR_TIMEOUT, so callers can compare with it without including
    // windows.h.
    static_assert(kLockTimedOut == ERROR_TIMEOUT);
    const ULONGLONG until = GetTickCount64() + timeoutMs;
    DWORD pause = 1;
    for (;;) {
        OVERLAPPED at{};   // from offset 0
        // The range starts at offset 0 and is MAXDWORD:MAXDWORD bytes long, which covers every
        // possible length of the file. LOCKFILE_FAIL_IMMEDIATELY makes the call return at once
        // instead of blocking, so the loop can keep to the deadline.
        if (LockFileEx(static_cast<HANDLE>(file), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                       MAXDWORD, &at))
            return true;
        const DWORD failure = GetLastError();
        const ULONGLONG now = GetTickCount64();
        if (failure != ERROR_LOCK_VIOLATION || now >= until) {
            // A lock still held at the deadline is reported as ERROR_TIMEOUT; any other failure
            // keeps its own code.
            if (error) *error = failure == ERROR_LOCK_VIOLATION ? ERROR_TIMEOUT : failure;
            return false;
        }
        // The pauses are 1, 2, 4 and 8 ms, then 10 ms each, and never longer than the time left.
        Sleep(static_cast<DWORD>((std::min<ULONGLONG>)(pause, until - now)));
        pause = (std::min<DWORD>)(pause * 2, 10);
    }
}

void unlockWhole(void* file) {
    OVERLAPPED at{};
    // Releases the same whole-file range; the result is not used.
    UnlockFileEx(static_cast<HANDLE>(file), 0, MAXDWORD, MAXDWORD, &at);
}

bool readWhole(void* file, std::string* content, std::size_t limit, unsigned long* error) {
    const HANDLE h = static_cast<HANDLE>(file);
    content->clear();
    LARGE_INTEGER start{};
    // Goes back to the start, because an earlier read or write left the position elsewhere.
    if (!SetFilePointerEx(h, start, nullptr, FILE_BEGIN)) {
        if (error) *error = GetLastError();
        return false;
    }
    char buffer[4096];
    while (content->size() < limit) {
        DWORD read = 0;
        // Never asks for more than the limit leaves: with a limit of 1048576, reading stops at
        // exactly that many bytes.
        const DWORD wanted = static_cast<DWORD>((std::min<std::size_t>)(sizeof buffer, limit - content->size()));
        if (!ReadFile(h, buffer, wanted, &read, nullptr)) {
            if (error) *error = GetLastError();
            return false;
        }
        // A read of 0 bytes is the end of the file.
        if (read == 0) break;
        content->append(buffer, read);
    }
    return true;
}

bool writeWhole(void* file, const std::string& content, unsigned long* error) {
    const HANDLE h = static_cast<HANDLE>(file);
    LARGE_INTEGER start{};
    // Writes from the start, then SetEndOfFile cuts off any old tail: 10 bytes written over 25
    // leave a file of 10 bytes.
    bool whole = SetFilePointerEx(h, start, nullptr, FILE_BEGIN) != FALSE;
    std::size_t written = 0;
    while (whole && written < content.size()) {
        DWORD n = 0;
        const DWORD chunk = static_cast<DWORD>((std::min<std::size_t>)(content.size() - written, 1u << 20));
        whole = WriteFile(h, content.data() + written, chunk, &n, nullptr) && n > 0;
        written += n;
    }
    whole = whole && SetEndOfFile(h);
    // `error` gets the last error of whichever step failed.
    if (!whole && error) *error = GetLastError();
    return whole;
}

void closeFile(void* file) {
    // A null handle is ignored.
    if (file) CloseHandle(static_cast<HANDLE>(file));
}

std::wstring systemErrorText(unsigned long error) {
    wchar_t* text = nullptr;
    // The system allocates the text, which LocalFree releases. IGNORE_INSERTS leaves placeholders
    // such as %1 as they are.
    const DWORD n =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    // When there is no system text, it falls back to "erro <code>". The trailing line breaks and
    // blanks the system adds are then stripped, so the text fits inside one-line messages.
    std::wstring r = n && text ? std::wstring(text, n) : L"erro " + std::to_wstring(error);
    LocalFree(text);
    while (!r.empty() && (r.back() == L'\n' || r.back() == L'\r' || r.back() == L' ')) r.pop_back();
    return r;
}

}   // namespace vtq::os::win
