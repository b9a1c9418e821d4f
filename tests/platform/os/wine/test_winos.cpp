// The Windows layer (platform/os/win) run for real, under Wine in CI: a runner of its own (no test
// library is built for Windows here) whose child processes are this program started again with a
// role. Each check prints PASS, FAIL or SKIP with its name; a skip says what Wine cannot do. The
// exit code is the number of failures.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include <windows.h>
// After windows.h, which they need.
#include <aclapi.h>
#include <sddl.h>

#include "platform/os/win/WinOs.h"

using vtq::os::InstanceLock;
using vtq::os::NotifyResult;
namespace win = vtq::os::win;

namespace {

// The exact title the monitor roles give their window, and the one esperarJanela and every
// sendCopyData call look for. The parent reaches a child's window only through this string, so
// both sides must use it unchanged.
const wchar_t* const kTitulo = L"7090 - Gerenciador de Integradores";
// The dwData every check sends; the monitor writes it back as the first header word, and the check
// compares it.
constexpr std::uint32_t kDwData = 7052;
// Count of FAIL lines printed by passou. wmain returns it as the exit code, so a run where every
// check passes or is skipped exits 0.
int falhas = 0;

// Prints one result line and counts a failure. The reason after ": " appears only on a FAIL with a
// non-empty porque: passou("x", false, "got 3") prints "FAIL x: got 3", while passou("x", true,
// "got 3") prints just "PASS x".
void passou(const char* nome, bool ok, const std::string& porque = {}) {
    std::printf("%s %s%s%s\n", ok ? "PASS" : "FAIL", nome, ok || porque.empty() ? "" : ": ", ok ? "" : porque.c_str());
    if (!ok) ++falhas;
}
// A skip only prints. It never touches falhas, so a check Wine cannot run leaves the exit code
// unchanged.
void pulou(const char* nome, const char* porque) {
    std::printf("SKIP %s: %s\n", nome, porque);
}

// Full path of the running executable, used to start roles and to copy this program. The string is
// cut to the length GetModuleFileNameW reports, so no trailing buffer contents come along.
std::wstring esteExe() {
    wchar_t p[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, p, MAX_PATH);
    return std::wstring(p, n);
}

// This program again with a role; its process handle (to wait on) or nullptr.
HANDLE iniciar(const std::wstring& pArgs) {
    // The path is quoted so a folder with spaces stays one argument. The role word and its
    // arguments follow, and wmain reads them back as argv[1] onward.
    std::wstring linha = L"\"" + esteExe() + L"\" " + pArgs;
    // CreateProcessW may write into its command-line buffer, so it gets a writable,
    // null-terminated copy instead of linha's own storage.
    std::vector<wchar_t> l(linha.begin(), linha.end());
    l.push_back(0);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, l.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return nullptr;
    // Only the process handle is needed, to wait on it and read its exit code; the thread handle
    // is closed at once.
    CloseHandle(pi.hThread);
    return pi.hProcess;
}

// Waits up to ms for the process to end and returns its exit code. codigo stays 999 when the wait
// ends without the process ending; no role returns 999, so any check expecting 0 or 1 then fails.
// The process is not killed here, but the handle is closed in every case, so each handle is passed
// to terminar once.
DWORD terminar(HANDLE p, DWORD ms = 30000) {
    DWORD codigo = 999;
    if (WaitForSingleObject(p, ms) == WAIT_OBJECT_0) GetExitCodeProcess(p, &codigo);
    CloseHandle(p);
    return codigo;
}

// A role's result as a child's exit code.
int codigoDe(InstanceLock r) {
    // Maps the lock result to the exit codes the mutex checks compare: Acquired gives 0,
    // AlreadyExists gives 1, and any other result gives 2.
    return r == InstanceLock::Acquired ? 0 : r == InstanceLock::AlreadyExists ? 1 : 2;
}

// Polls for a top-level window titled kTitulo every 20 ms and returns as soon as one exists. ms is
// a budget counted in 20 ms steps, not measured time, so 30000 allows 1500 lookups plus their
// sleeps.
bool esperarJanela(unsigned ms) {
    for (unsigned t = 0; t < ms; t += 20) {
        if (FindWindowW(nullptr, kTitulo)) return true;
        Sleep(20);
    }
    return false;
}

// Appends nome to the temp folder path, which GetTempPathW returns with its trailing backslash.
// Callers pass either a whole file name or a prefix that they extend.
std::wstring arquivoTemp(const wchar_t* nome) {
    wchar_t d[MAX_PATH];
    GetTempPathW(MAX_PATH, d);
    return std::wstring(d) + nome;
}

// ---- roles ----

// Holds the instance mutex until the event named pSinal is set.
int segurar(const std::wstring& pNome, const std::wstring& pSinal) {
    // The lock is taken first and held for the whole wait below. Its result becomes the exit code
    // only after the parent sets the event, so the parent reads it through terminar(dono).
    const InstanceLock r = win::createInstanceMutex(pNome);
    HANDLE e = CreateEventW(nullptr, TRUE, FALSE, pSinal.c_str());
    // The parent calls CreateEventW with the same two names. Whichever side runs first creates the
    // manual-reset events and the other opens them, so neither process has to start first.
    HANDLE pronto = CreateEventW(nullptr, TRUE, FALSE, (pSinal + L"_pronto").c_str());
    // Tells the parent the mutex is already held, so the tentar children that follow meet a held
    // name.
    SetEvent(pronto);
    // Bounded at 60 s, so a parent that never signals does not leave the holder waiting
    // indefinitely.
    WaitForSingleObject(e, 60000);
    return codigoDe(r);
}

// Path the window procedure writes to. janelaMonitor sets it before creating the window, because
// monitor receives only the message arguments.
std::wstring gRegistro;

// On WM_COPYDATA, writes an 8-byte header (dwData, then cbData, each as 32 bits) followed by the
// cbData raw bytes, then ends the loop. For a 4-byte payload the file holds 12 bytes. Every other
// message goes to the default procedure.
LRESULT CALLBACK monitor(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_COPYDATA) {
        const auto* cd = reinterpret_cast<const COPYDATASTRUCT*>(l);
        // Opened with "wb", so the file holds exactly one record, the one the parent parses.
        if (FILE* f = _wfopen(gRegistro.c_str(), L"wb")) {
            const std::uint32_t cab[2] = {std::uint32_t(cd->dwData), std::uint32_t(cd->cbData)};
            std::fwrite(cab, sizeof cab, 1, f);
            std::fwrite(cd->lpData, 1, cd->cbData, f);
            std::fclose(f);
        }
        // Ends the message loop in janelaMonitor after the first delivery, so the child exits and
        // terminar(m) returns promptly. TRUE is the reply the sender gets for this message.
        PostQuitMessage(0);
        return TRUE;
    }
    return DefWindowProcW(h, m, w, l);
}

// The monitor's window; with pPendurado it never takes a message.
int janelaMonitor(const std::wstring& pRegistro, bool pPendurado) {
    // Must come before the window exists: the procedure reads gRegistro when the first WM_COPYDATA
    // arrives.
    gRegistro = pRegistro;
    WNDCLASSW wc{};
    wc.lpfnWndProc = monitor;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"MonitorDeTeste";
    RegisterClassW(&wc);
    // Exit code 3 marks a window that could not be made. The parent then never sees a window, and
    // its "appears" check fails.
    if (!CreateWindowW(L"MonitorDeTeste", kTitulo, 0, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance, nullptr)) return 3;
    // The hung variant creates the window and sleeps without pumping messages. A send to it then
    // blocks until the sender's own limit; 20 s outlasts the 1 s limit the check passes.
    if (pPendurado) {
        Sleep(20000);
        return 0;
    }
    MSG msg;
    // A timer with no window posts WM_TIMER to this thread after 30 s. It bounds the wait if no
    // message ever comes, and it is told apart by the id SetTimer returned.
    const UINT_PTR limite = SetTimer(nullptr, 0, 30000, nullptr);
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        // Leaves on that timeout. A quit posted by monitor makes GetMessageW return 0 and ends the
        // loop instead.
        if (msg.message == WM_TIMER && msg.wParam == limite) break;
        DispatchMessageW(&msg);
    }
    return 0;
}

// ---- checks ----

void mutexDasInstancias() {
    // Two names for the two modes. A held name must refuse a second attempt under the same name
    // and let the other name through.
    const std::wstring interativo = L"VTQKR7052.exe", automatico = L"VTQKR7052_sync_intelipost.exe";
    // Event names carry this process id, so runs at the same time do not share signals.
    const std::wstring sinal = L"vtq_teste_sinal_" + std::to_wstring(GetCurrentProcessId());
    HANDLE dono = iniciar(L"segurar \"" + interativo + L"\" " + sinal);
    // Reached after the holder is started. Both sides create these manual-reset events, so the
    // parent may get here before or after the child.
    HANDLE pronto = CreateEventW(nullptr, TRUE, FALSE, (sinal + L"_pronto").c_str());
    HANDLE fim = CreateEventW(nullptr, TRUE, FALSE, sinal.c_str());
    // Waits for the holder's ready event before any tentar child runs. Without it a tentar could
    // win the race, and the holder would report AlreadyExists instead of 0.
    const bool segurando = dono && WaitForSingleObject(pronto, 30000) == WAIT_OBJECT_0;
    passou("mutex: the holder starts", segurando);
    // A tentar child exits with codigoDe of its own attempt, so 1 means AlreadyExists while the
    // holder keeps the name.
    passou("mutex: a second instance of one mode is refused (ERROR_ALREADY_EXISTS)",
           terminar(iniciar(L"tentar \"" + interativo + L"\"")) == 1);
    passou("mutex: the other mode runs beside it", terminar(iniciar(L"tentar \"" + automatico + L"\"")) == 0);
    // Releases the holder. Its exit code then shows whether it had acquired the mutex itself,
    // which is 0.
    SetEvent(fim);
    passou("mutex: the holder itself had acquired it", dono && terminar(dono) == 0);
    // Runs after terminar(dono) has waited for the holder to exit, so the name is free again and a
    // fresh attempt must get 0.
    passou("mutex: released when its holder ends", terminar(iniciar(L"tentar \"" + interativo + L"\"")) == 0);
    CloseHandle(pronto);
    CloseHandle(fim);
}

void avisoAoMonitor() {
    // Runs before any monitor child starts, so the send is expected to find no window titled
    // kTitulo.
    passou("monitor: no window, nothing sent",
           win::sendCopyData(kTitulo, kDwData, L"x", 1000) == NotifyResult::NoMonitor);

    const std::wstring registro = arquivoTemp(L"vtq_copydata.bin");
    // Cleared first, so a record left by an earlier run cannot pass the byte checks.
    DeleteFileW(registro.c_str());
    HANDLE m = iniciar(L"monitor \"" + registro + L"\"");
    passou("monitor: its window appears", m && esperarJanela(30000));
    // Accents and a character outside the basic plane (a surrogate pair in UTF-16).
    const std::wstring texto = L"Integração encerrada: São Paulo \u00e7\u00e3 \U0001D11E fim";
    // Sent only after the window was found; sent earlier, it would meet NoMonitor.
    passou("monitor: delivered", win::sendCopyData(kTitulo, kDwData, texto, 5000) == NotifyResult::Delivered);
    // The monitor exits after writing its record, so waiting for it makes the file complete before
    // it is read.
    terminar(m);
    std::vector<char> b;
    if (FILE* f = _wfopen(registro.c_str(), L"rb")) {
        char buf[4096];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) b.insert(b.end(), buf, buf + n);
        std::fclose(f);
    }
    std::uint32_t cab[2] = {0, 0};
    // The header stays zero when fewer than 8 bytes arrived, so the dwData and cbData checks then
    // fail with "got 0".
    if (b.size() >= 8) std::memcpy(cab, b.data(), 8);
    // Counts wchar_t units. A Windows wchar_t is 16 bits, so U+1D11E counts as two units.
    const size_t unidades = texto.size();
    passou("monitor: dwData is 7052", cab[0] == kDwData, "got " + std::to_string(cab[0]));
    // Expected size: the units plus one null, two bytes each. For example, a 5-unit text gives (5
    // + 1) * 2 = 12.
    passou("monitor: cbData counts the UTF-16 units and the terminating null", cab[1] == (unidades + 1) * 2,
           "got " + std::to_string(cab[1]) + ", expected " + std::to_string((unidades + 1) * 2));
    // The file must be exactly header, text and null, with its last two bytes zero: a UTF-16 null.
    const bool nulo = b.size() == 8 + (unidades + 1) * 2 && b[b.size() - 1] == 0 && b[b.size() - 2] == 0;
    passou("monitor: the text ends in its null", nulo);
    passou("monitor: the text arrives whole",
           b.size() >= 8 + unidades * 2 && std::memcmp(b.data() + 8, texto.c_str(), unidades * 2) == 0);

    // Gets the same record path, but the hung role never writes it.
    HANDLE p = iniciar(L"pendurado \"" + registro + L"\"");
    esperarJanela(30000);
    // Measured around the call, so the check can see the 1000 ms limit being kept. The bound of
    // 5000 ms leaves room for a slow machine.
    const DWORD t0 = GetTickCount();
    const NotifyResult r = win::sendCopyData(kTitulo, kDwData, L"x", 1000);
    const DWORD gasto = GetTickCount() - t0;
    passou("monitor: a hung window fails the call", r == NotifyResult::Failed);
    passou("monitor: ... within the time limit", gasto < 5000, std::to_string(gasto) + " ms");
    // The hung child would otherwise sleep its full 20 s. It is killed here, and terminar then
    // reaps and closes it.
    TerminateProcess(p, 0);
    terminar(p);
}

void programaDoSistema() {
    // A program of that name beside this one and in the current folder is never started.
    wchar_t sistema[MAX_PATH];
    // The system folder is the only place the second half expects startHidden to start the program
    // from.
    GetSystemDirectoryW(sistema, MAX_PATH);
    const std::wstring nome = L"vtqprobe.exe";
    const std::wstring marca = arquivoTemp(L"vtq_probe_ran.txt");
    std::wstring pasta = esteExe();
    // Keeps the folder with its trailing backslash: everything up to and including the last
    // separator.
    pasta.resize(pasta.find_last_of(L'\\') + 1);
    // A copy of this executable named nome, placed beside it. startHidden must not start this
    // copy.
    CopyFileW(esteExe().c_str(), (pasta + nome).c_str(), FALSE);
    // Removed first, so only a child started below can create it. The probe is this program run in
    // the marcar role.
    DeleteFileW(marca.c_str());
    // No copy has been put in the system folder yet. A true result here would mean the copy beside
    // this program, or one in the current folder, was started.
    const bool iniciou = win::startHidden(nome, L"vtqprobe.exe marcar \"" + marca + L"\"");
    passou("start: a program outside the system folder is not started", !iniciou);

    const std::wstring noSistema = std::wstring(sistema) + L"\\" + nome;
    // Writing the system folder needs rights an ordinary user lacks. In that case the rest is
    // skipped rather than failed.
    if (!CopyFileW(esteExe().c_str(), noSistema.c_str(), FALSE)) {
        pulou("start: from the system folder", "this user cannot write the system folder");
        return;
    }
    passou("start: the system folder's program starts",
           win::startHidden(nome, L"vtqprobe.exe marcar \"" + marca + L"\""));
    bool marcou = false;
    // Polls up to 300 times at 50 ms, about 15 s, for the marker the started child writes. A true
    // from startHidden alone does not show the program ran.
    for (int i = 0; i < 300 && !marcou; ++i) {
        marcou = GetFileAttributesW(marca.c_str()) != INVALID_FILE_ATTRIBUTES;
        if (!marcou) Sleep(50);
    }
    passou("start: ... and runs", marcou);
    DeleteFileW(noSistema.c_str());
    DeleteFileW((pasta + nome).c_str());
}

void demais() {
    // The check asks only that the returned path is not empty.
    const std::wstring desktop = win::specialFolder(0);
    passou("special folder: the desktop has a path", !desktop.empty());
    passou("debugger: none attached", !win::debuggerPresent());
    // An empty handler: the check is only that installing it succeeds.
    passou("console control: the handler is installed", win::watchConsoleControl([](unsigned long) {}));
    pulou("console control: logoff and shutdown events", "Wine cannot raise them");
    pulou("task kill: the user and image-name filters", "Wine's TaskKill has no -fi");
    // Wine reads the access list but cannot evaluate it (GetEffectiveRightsFromAclW fails): the
    // file then counts as readable by others, so no secret is kept in it.
    const std::wstring arquivo = arquivoTemp(L"vtq_privado.txt");
    // Created with no security attributes, so the file gets whatever access list its folder passes
    // on. Under Wine that list cannot be evaluated.
    HANDLE f = CreateFileW(arquivo.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    CloseHandle(f);
    // Expected true here: rights that cannot be evaluated are counted as readable by others.
    passou("private file: rights that cannot be read count as readable by others", win::readableByBroadGroups(arquivo));
    DeleteFileW(arquivo.c_str());
    pulou("private file: a file only its owner may read", "Wine's GetEffectiveRightsFromAclW fails");
}

// Detects Wine by the wine_get_version export that Wine's ntdll adds; Windows' ntdll has none, so
// GetProcAddress returns null there.
bool sobWine() {
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

// The whole file as bytes. A file that cannot be opened gives an empty string, the same as an
// empty file.
std::string lerTudo(const std::wstring& pCaminho) {
    std::string r;
    if (FILE* f = _wfopen(pCaminho.c_str(), L"rb")) {
        char buf[4096];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) r.append(buf, n);
        std::fclose(f);
    }
    return r;
}

// Replaces the file's content. A failure to open is silent, and the read checks that follow catch
// it.
void escrever(const std::wstring& pCaminho, const std::string& pTexto) {
    if (FILE* f = _wfopen(pCaminho.c_str(), L"wb")) {
        std::fwrite(pTexto.data(), 1, pTexto.size(), f);
        std::fclose(f);
    }
}

// Appends through openOwnFileForAppend and, if asked, reports the refusal reason. Returns false on
// a refusal or on a short write.
bool anexar(const std::wstring& pCaminho, const std::string& pTexto, vtq::os::OwnFileRefusal* pRecusa = nullptr) {
    win::OwnFileResult r;
    HANDLE h = win::openOwnFileForAppend(pCaminho, &r);
    // Copied before the null check, so the caller sees the refusal even when no handle came back.
    if (pRecusa) *pRecusa = r.refusal;
    if (!h) return false;
    DWORD n = 0;
    // A write counts only when every byte of pTexto was written.
    const bool ok = WriteFile(h, pTexto.data(), DWORD(pTexto.size()), &n, nullptr) && n == pTexto.size();
    CloseHandle(h);
    return ok;
}

// Whether the file's access list names this user alone (one ACE, not inherited).
bool soDesteUsuario(const std::wstring& pCaminho, std::string* pPorque) {
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR sd = nullptr;
    // Asks for the DACL only. sd holds the memory dacl points into, and it is freed at the end.
    if (GetNamedSecurityInfoW(pCaminho.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                              nullptr, &sd) != ERROR_SUCCESS) {
        *pPorque = "access list unreadable";
        return false;
    }
    HANDLE token = nullptr;
    OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token);
    BYTE buf[256];
    DWORD n = 0;
    GetTokenInformation(token, TokenUser, buf, sizeof buf, &n);
    CloseHandle(token);
    // buf holds a TOKEN_USER, and its Sid points back into buf, so eu is valid only while buf
    // lives.
    PSID eu = reinterpret_cast<TOKEN_USER*>(buf)->User.Sid;
    // Passes only with exactly one entry. For example, a list naming the user and Administrators
    // has 2 entries and fails with "2 entries".
    bool ok = dacl && dacl->AceCount == 1;
    void* ace = nullptr;
    if (ok && GetAce(dacl, 0, &ace)) {
        auto* a = static_cast<ACCESS_ALLOWED_ACE*>(ace);
        // The single entry must allow access, must be set on the file itself rather than inherited
        // from the folder, and must name this user's SID.
        ok = a->Header.AceType == ACCESS_ALLOWED_ACE_TYPE && !(a->Header.AceFlags & INHERITED_ACE) &&
             EqualSid(reinterpret_cast<PSID>(&a->SidStart), eu);
    }
    if (!ok) *pPorque = dacl ? std::to_string(dacl->AceCount) + " entries" : "no access list";
    LocalFree(sd);
    return ok;
}

// Files in a shared folder: this user's own, never through a link.
void arquivosProprios() {
    using vtq::os::OwnFileRefusal;
    // A fresh folder per run, named by process id and tick count, so files from other runs cannot
    // collide. The trailing backslash lets names be appended directly.
    const std::wstring pasta = arquivoTemp(L"vtq_spool_") + std::to_wstring(GetCurrentProcessId()) + L"_" +
                               std::to_wstring(GetTickCount64()) + L"\\";
    CreateDirectoryW(pasta.c_str(), nullptr);
    const std::wstring log = pasta + L"VTQKR7052-logrotina.txt", script = pasta + L"SCRIPTVTQKR7052.sql";
    const std::wstring alvo = pasta + L"alvo.txt";

    // Both appends go to one file: the second must add to the first, not replace it.
    passou("own file: the log is created and appended to",
           anexar(log, "um\n") && anexar(log, "dois\n") && lerTudo(log) == "um\ndois\n");
    win::OwnFileResult r;
    passou("own file: the script is written",
           win::replaceOwnFile(script, "SELECT 1 FROM DUAL", &r) && lerTudo(script) == "SELECT 1 FROM DUAL");
    // The second replace must leave only the new text, not both texts.
    passou("own file: the script replaces the one before",
           win::replaceOwnFile(script, "SELECT 2 FROM DUAL", &r) && lerTudo(script) == "SELECT 2 FROM DUAL");
    const std::wstring antigo = pasta + L"antigo.txt";
    // Written with escrever, outside the own-file functions, so it keeps the folder's inherited
    // access until anexar narrows it.
    escrever(antigo, "x");
    if (sobWine()) {
        pulou("own file: the access list for this user alone",
              "Wine keeps no access list a file is given (it makes one up from the Unix mode)");
    } else {
        std::string porque;
        passou("own file: the log is created for this user alone", soDesteUsuario(log, &porque), porque);
        passou("own file: the script is for this user alone", soDesteUsuario(script, &porque), porque);
        // A file made with the folder's inherited access is narrowed on its first append.
        passou("own file: an own file made before is narrowed to this user",
               anexar(antigo, "y") && soDesteUsuario(antigo, &porque), porque);
    }

    OwnFileRefusal recusa = OwnFileRefusal::None;
    CreateDirectoryW((pasta + L"pasta").c_str(), nullptr);
    // A folder under the name must be refused. Any reason other than None passes on the append
    // path.
    passou("own file: a folder under the name is refused",
           !anexar(pasta + L"pasta", "x", &recusa) && recusa != OwnFileRefusal::None);
    // On the replace path the reason must be NotOurs specifically.
    passou("own file: ... and the script's name too",
           !win::replaceOwnFile(pasta + L"pasta", "x", &r) && r.refusal == OwnFileRefusal::NotOurs);

    escrever(alvo, "alvo");
    const std::wstring link = pasta + L"link.txt";
    // All three link checks rest on CreateSymbolicLinkW making a real symbolic link, which is why
    // the Wine case and a refused creation are skipped.
    if (sobWine()) {
        // Wine 8 makes a plain file of CreateSymbolicLinkW and follows Unix links without a word.
        pulou("own file: a link planted under the name", "Wine shows no reparse point");
    } else if (!CreateSymbolicLinkW(link.c_str(), alvo.c_str(), SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE)) {
        pulou("own file: a link planted under the name", "this user may not create symbolic links");
    } else {
        // Both writers must detect the link and refuse with Link rather than write through it.
        passou("own file: a link under the log's name is refused",
               !anexar(link, "planted", &recusa) && recusa == OwnFileRefusal::Link);
        passou("own file: a link under the script's name is refused",
               !win::replaceOwnFile(link, "planted", &r) && r.refusal == OwnFileRefusal::Link);
        // The refused calls must not have written to alvo through the link.
        passou("own file: ... the link's target untouched", lerTudo(alvo) == "alvo");
    }

    // A hard link to a file of ours (the settings, say) under each kind's name.
    const std::wstring duro = pasta + L"duro.txt";
    // duro and alvo are two names for one file, so any write through duro would show in alvo.
    if (!CreateHardLinkW(duro.c_str(), alvo.c_str(), nullptr)) {
        pulou("own file: a hard link planted under the name", "this file system makes no hard links");
    } else {
        passou("own file: a hard link under the log's name is refused",
               !anexar(duro, "planted", &recusa) && recusa == OwnFileRefusal::Link);
        passou("own file: a hard link under the script's name is refused",
               !win::replaceOwnFile(duro, "planted", &r) && r.refusal == OwnFileRefusal::Link);
        // The update opener is checked on the same hard link; a refusal leaves a null handle.
        void* registro = win::openOwnFileForUpdate(duro, &r);
        passou("own file: a hard link under the record's name is refused",
               !registro && r.refusal == OwnFileRefusal::Link);
        win::closeFile(registro);
        passou("own file: ... the linked file untouched", lerTudo(alvo) == "alvo");
    }

    // Another user's file: given another owner where the system lets this process do so.
    const std::wstring alheio = pasta + L"alheio.txt";
    escrever(alheio, "deles");
    // Security identifier of the local system account, used as the foreign owner.
    BYTE sistema[SECURITY_MAX_SID_SIZE];
    DWORD tamanho = sizeof sistema;
    CreateWellKnownSid(WinLocalSystemSid, nullptr, sistema, &tamanho);
    PSID dono = nullptr;
    PSECURITY_DESCRIPTOR sd = nullptr;
    // Giving a file an owner other than oneself normally needs a privilege. trocou is true only if
    // the change succeeded and reading the owner back shows the system SID; under Wine it is never
    // tried.
    const bool trocou =
        !sobWine() &&
        SetNamedSecurityInfoW(const_cast<wchar_t*>(alheio.c_str()), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, sistema,
                              nullptr, nullptr, nullptr) == ERROR_SUCCESS &&
        GetNamedSecurityInfoW(alheio.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &dono, nullptr, nullptr,
                              nullptr, &sd) == ERROR_SUCCESS &&
        dono && EqualSid(dono, sistema);
    // sd holds the memory dono points into; it is freed whether or not the read-back succeeded.
    LocalFree(sd);
    if (!trocou) {
        pulou("own file: another user's file", "this system lets this user give a file no other owner");
    } else {
        // Refused with NotOurs, and the foreign file's content must be unchanged.
        passou("own file: another user's file is not appended to",
               !anexar(alheio, "x", &recusa) && recusa == OwnFileRefusal::NotOurs && lerTudo(alheio) == "deles");
        passou("own file: another user's file is not replaced", !win::replaceOwnFile(alheio, "x", &r) &&
                                                                    r.refusal == OwnFileRefusal::NotOurs &&
                                                                    lerTudo(alheio) == "deles");
    }

    WIN32_FIND_DATAW achado;
    // A name matching this pattern, left in the folder by the script writes, counts as a leftover
    // temporary and fails the check.
    HANDLE busca = FindFirstFileW((pasta + L".*.sql.*").c_str(), &achado);
    passou("own file: no temporary file is left behind", busca == INVALID_HANDLE_VALUE);
    if (busca != INVALID_HANDLE_VALUE) FindClose(busca);
    // Deletes every name the checks may have made; a name never created just fails to delete. The
    // folders go last, since RemoveDirectoryW needs them empty.
    for (const std::wstring& f : {log, script, alvo, antigo, link, duro, alheio}) DeleteFileW(f.c_str());
    RemoveDirectoryW((pasta + L"pasta").c_str());
    RemoveDirectoryW(pasta.c_str());
}

// A record two handles share: read and rewritten whole, one handle at a time under the lock.
void registroCompartilhado() {
    // Per-process name, so parallel runs use separate records.
    const std::wstring caminho = arquivoTemp(L"vtq_registro_") + std::to_wstring(GetCurrentProcessId()) + L".rec";
    win::OwnFileResult r;
    // Two separate handles on one file, the way two users of the record would hold it.
    void* um = win::openOwnFileForUpdate(caminho, &r);
    void* outro = win::openOwnFileForUpdate(caminho, &r);
    passou("shared record: opened twice", um && outro);
    // None of the remaining checks can run without both handles.
    if (!um || !outro) return;
    unsigned long erro = 0;
    std::string lido = "?";
    // lido starts as "?", so an empty result shows readWhole cleared it. 1 << 20 is a read limit
    // of 1 MiB.
    passou("shared record: a new one is empty", win::readWhole(um, &lido, 1 << 20, &erro) && lido.empty());
    passou("shared record: the lock is taken", win::lockWhole(um, 1000, &erro));
    OVERLAPPED inicio{};
    // Probes with the raw API and no waiting: an exclusive lock on the largest range. It must fail
    // while um holds the lock.
    const bool outroEntrou = LockFileEx(static_cast<HANDLE>(outro), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY,
                                        0, MAXDWORD, MAXDWORD, &inicio);
    passou("shared record: ... and keeps the other handle out", !outroEntrou);
    erro = 0;
    // lockWhole on the other handle must give up after its 100 ms and set erro to kLockTimedOut.
    passou("shared record: ... which gives up at its time limit",
           !win::lockWhole(outro, 100, &erro) && erro == win::kLockTimedOut);
    passou("shared record: written", win::writeWhole(um, "abcdef", &erro));
    // Unlocking leaves the data in place; the other handle then locks and reads it.
    win::unlockWhole(um);
    passou("shared record: the other handle takes the lock after", win::lockWhole(outro, 1000, &erro));
    passou("shared record: ... and reads what was written",
           win::readWhole(outro, &lido, 1 << 20, &erro) && lido == "abcdef");
    // "xy" written over "abcdef" must read back as exactly "xy", not "xycdef".
    passou("shared record: a shorter content leaves nothing of the longer one",
           win::writeWhole(outro, "xy", &erro) && win::readWhole(outro, &lido, 1 << 20, &erro) && lido == "xy");
    // With a limit of 1 byte, only the first byte of "xy" comes back, and the read still succeeds.
    passou("shared record: reading stops at the limit", win::readWhole(outro, &lido, 1, &erro) && lido == "x");
    win::unlockWhole(outro);
    win::closeFile(um);
    win::closeFile(outro);
    DeleteFileW(caminho.c_str());
}

// The reading behind the settings file and the CA file: a regular file's content; a folder, a
// device name or a named pipe is refused without being opened.
void arquivoComum() {
    using win::RegularFileStatus;
    // id ties the folder and the pipe name to this run.
    const std::wstring id = std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(GetTickCount64());
    const std::wstring pasta = arquivoTemp(L"vtq_comum_") + id;
    CreateDirectoryW(pasta.c_str(), nullptr);
    const std::wstring arquivo = pasta + L"\\ca.pem";
    escrever(arquivo, "-----BEGIN CERTIFICATE-----\n");
    std::string lido;
    unsigned long erro = 0;
    passou("regular file: read whole", win::readRegularFile(arquivo, &lido, &erro) == RegularFileStatus::Ok &&
                                           lido == "-----BEGIN CERTIFICATE-----\n");
    // A missing file has a status of its own. lido must come back empty even though it held the
    // previous content.
    passou("regular file: a missing one",
           win::readRegularFile(pasta + L"\\nada.pem", &lido, &erro) == RegularFileStatus::Missing && lido.empty());
    struct Caso {
        const char* nome;
        std::wstring caminho;
    };
    const Caso recusados[] = {
        {"regular file: a folder is refused", pasta},
        {"regular file: NUL is refused", L"NUL"},
        {"regular file: NUL in a folder is refused", pasta + L"\\NUL"},
        {"regular file: COM1 with an extension is refused", pasta + L"\\COM1.pem"},
        {"regular file: a device path is refused", L"\\\\.\\NUL"},
    };
    for (const Caso& c : recusados)
        passou(c.nome, win::readRegularFile(c.caminho, &lido, &erro) == RegularFileStatus::NotRegular);

    // A named pipe, here or through a server's name: refused, and the pipe never gets a client.
    const std::wstring cano = L"\\\\.\\pipe\\vtq_comum_" + id;
    // PIPE_NOWAIT makes ConnectNamedPipe below return at once instead of blocking for a client;
    // only one instance is allowed.
    HANDLE servidor =
        CreateNamedPipeW(cano.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_NOWAIT, 1, 4096, 4096, 0, nullptr);
    if (servidor == INVALID_HANDLE_VALUE) {
        pulou("regular file: a named pipe", "no named pipe could be made");
    } else {
        // On a nonblocking pipe, ConnectNamedPipe sets ERROR_PIPE_LISTENING while no client has
        // opened the pipe, and another code once one has.
        const auto semCliente = [&] {
            ConnectNamedPipe(servidor, nullptr);   // without waiting: PIPE_NOWAIT
            return GetLastError() == ERROR_PIPE_LISTENING;
        };
        // The local pipe path, and the same pipe reached by UNC through the loopback address.
        for (const std::wstring& nome : {cano, L"\\\\127.0.0.1\\pipe\\vtq_comum_" + id})
            passou("regular file: a named pipe is refused",
                   win::readRegularFile(nome, &lido, &erro) == RegularFileStatus::NotRegular);
        // Checked after both refused reads: neither of them may have opened the pipe as a client.
        passou("regular file: ... and never connected to", semCliente());
        // What the check sees when something does connect.
        HANDLE cliente = CreateFileW(cano.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        // A real client opens the pipe first, to show semCliente reports false when one exists.
        // That gives the earlier true result its meaning.
        passou("regular file: (a client is seen)", cliente != INVALID_HANDLE_VALUE && !semCliente());
        if (cliente != INVALID_HANDLE_VALUE) CloseHandle(cliente);
        CloseHandle(servidor);
    }
    DeleteFileW(arquivo.c_str());
    RemoveDirectoryW(pasta.c_str());
}
}   // namespace

// With a role argument the process runs that role and returns its code; an unknown role or too few
// arguments return 100. With no argument it runs every group of checks in order and returns the
// failure count.
int wmain(int argc, wchar_t** argv) {
    // Unbuffered, so each line reaches the log at once even if the process is killed partway.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    if (argc >= 2) {
        const std::wstring papel = argv[1];
        if (papel == L"segurar" && argc >= 4) return segurar(argv[2], argv[3]);
        if (papel == L"tentar" && argc >= 3) return codigoDe(win::createInstanceMutex(argv[2]));
        if (papel == L"monitor" && argc >= 3) return janelaMonitor(argv[2], false);
        if (papel == L"pendurado" && argc >= 3) return janelaMonitor(argv[2], true);
        // Creates an empty marker file. programaDoSistema polls for it to confirm the program it
        // started really ran.
        if (papel == L"marcar" && argc >= 3) {
            if (FILE* f = _wfopen(argv[2], L"w")) std::fclose(f);
            return 0;
        }
        return 100;
    }
    mutexDasInstancias();
    avisoAoMonitor();
    programaDoSistema();
    demais();
    arquivosProprios();
    registroCompartilhado();
    arquivoComum();
    std::printf("%d failure(s)\n", falhas);
    return falhas;
}
