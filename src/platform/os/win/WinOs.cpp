#include "platform/os/win/WinOs.h"

#include <windows.h>
// After windows.h, which it needs.
#include <aclapi.h>

#include <vector>

namespace vtq::os::win {

InstanceLock createInstanceMutex(const std::wstring& name) {
    HANDLE mutex = CreateMutexW(nullptr, FALSE, name.c_str());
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
    data.cbData = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
    data.lpData = const_cast<wchar_t*>(text.c_str());   // c_str() carries the terminating null

    DWORD_PTR answer = 0;
    const LRESULT sent = SendMessageTimeoutW(target, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data),
                                             SMTO_NORMAL | SMTO_ABORTIFHUNG, timeoutMs, &answer);
    return sent ? NotifyResult::Delivered : NotifyResult::Failed;
}

bool startHidden(const std::wstring& program, const std::wstring& commandLine) {
    wchar_t systemDir[MAX_PATH];
    const UINT length = GetSystemDirectoryW(systemDir, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return false;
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
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

namespace {

void (*gConsoleEvent)(unsigned long) = nullptr;

BOOL WINAPI onConsoleControl(DWORD event) {
    if (!gConsoleEvent) return FALSE;
    gConsoleEvent(event);
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
        Sleep(INFINITE);   // returning would let the system end the process now
    return TRUE;
}

}  // namespace

bool watchConsoleControl(void (*onEvent)(unsigned long event)) {
    gConsoleEvent = onEvent;
    return SetConsoleCtrlHandler(&onConsoleControl, TRUE) != 0;
}

std::wstring specialFolder(int csidl) {
    // SHGetFolderPathW from shell32, loaded from the system directory.
    using GetFolderPath = HRESULT(WINAPI*)(HWND, int, HANDLE, DWORD, LPWSTR);
    HMODULE shell = LoadLibraryExW(L"shell32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!shell) return {};
    std::wstring path;
    const auto getFolderPath = reinterpret_cast<GetFolderPath>(
        reinterpret_cast<void (*)()>(GetProcAddress(shell, "SHGetFolderPathW")));
    if (getFolderPath) {
        wchar_t buffer[MAX_PATH] = {};
        constexpr DWORD currentPath = 0;   // SHGFP_TYPE_CURRENT
        if (getFolderPath(nullptr, csidl, nullptr, currentPath, buffer) == S_OK) path = buffer;
    }
    FreeLibrary(shell);
    return path;
}

bool debuggerPresent() { return IsDebuggerPresent() != FALSE; }

bool readableByBroadGroups(const std::wstring& path) {
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                              nullptr, &descriptor) != ERROR_SUCCESS)
        return true;
    bool readable = dacl == nullptr;
    constexpr ACCESS_MASK kRead = FILE_READ_DATA | GENERIC_READ | GENERIC_ALL;
    for (const WELL_KNOWN_SID_TYPE group : {WinWorldSid, WinBuiltinUsersSid, WinAuthenticatedUserSid}) {
        if (readable) break;
        BYTE sid[SECURITY_MAX_SID_SIZE];
        DWORD size = sizeof sid;
        ACCESS_MASK rights = 0;
        TRUSTEE_W trustee{};
        if (!CreateWellKnownSid(group, nullptr, sid, &size)) {
            readable = true;
            break;
        }
        BuildTrusteeWithSidW(&trustee, sid);
        if (GetEffectiveRightsFromAclW(dacl, &trustee, &rights) != ERROR_SUCCESS || (rights & kRead)) readable = true;
    }
    LocalFree(descriptor);
    return readable;
}

}  // namespace vtq::os::win
