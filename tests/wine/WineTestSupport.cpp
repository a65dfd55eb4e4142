/*
 * Scratch folders, process control and input helpers for the Wine tests. TTempFolder makes a
 * per-process folder under the temp path and empties it when destroyed. TStartedProcess owns one
 * launched process and ends it if it still runs when the object goes. The free functions find
 * Dormero's main window, count or end its processes, pump this thread's messages and click Wine's
 * stand-alone tray icons. A test usually calls EndAllDormero, then Start, then WaitForMainWindow,
 * and finally WaitExit or Kill.
 */
#include "tests/wine/WineTestSupport.h"

#include <shellapi.h>
#include <tlhelp32.h>

#include <cwchar>
#include <utility>

#include "shell/Entry.h"
#include "system/OsFacts_win.h"
#include "system/TextUtil.h"

TTempFolder::TTempFolder() {
    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    // The counter and the process id keep folders apart: the second folder of process 1234 ends in
    // dormero-test-1234-2.
    static int counter = 0;
    FPath = std::wstring(base) + L"dormero-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
            std::to_wstring(++counter);
    CreateDirectoryW(FPath.c_str(), nullptr);
}

TTempFolder::~TTempFolder() {
    std::wstring pattern = FPath + L"\\*";
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW(pattern.c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            // Only files directly inside are deleted and subfolders are skipped, so
            // RemoveDirectoryW below succeeds only when the test made none.
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
            DeleteFileW((FPath + L"\\" + fd.cFileName).c_str());
        } while (FindNextFileW(h, &fd));
        FindClose(h);
    }
    RemoveDirectoryW(FPath.c_str());
}

void WriteBytes(const std::wstring& path, const std::string& bytes) {
    // CREATE_ALWAYS replaces any existing file; when the file cannot be opened nothing is written
    // and the caller is not told.
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(h);
}

std::wstring DormeroTestRunnerPath() { return ModuleFileName(); }

std::wstring DormeroExePath() { return ExtractFolderPart(ModuleFileName()) + L"Dormero.exe"; }

bool IsChildRun() {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    bool child = false;
    for (int i = 1; argv && i < argc; ++i) {
        // 27 is the length of the prefix, so any filter starting with WineHelpers. marks a child
        // run, whatever test name follows it.
        if (wcsncmp(argv[i], L"--gtest_filter=WineHelpers.", 27) == 0) child = true;
    }
    if (argv) LocalFree(argv);
    return child;
}

// The source is left empty so that its destructor neither ends nor closes the moved process.
TStartedProcess::TStartedProcess(TStartedProcess&& other) noexcept
    : FProcess(std::exchange(other.FProcess, nullptr)), FPid(std::exchange(other.FPid, 0)) {}

TStartedProcess::~TStartedProcess() {
    if (FProcess) {
        // A zero wait that times out means the process still runs; it is ended with exit code 1
        // before the handle is closed.
        if (WaitForSingleObject(FProcess, 0) == WAIT_TIMEOUT) TerminateProcess(FProcess, 1);
        CloseHandle(FProcess);
    }
}

bool TStartedProcess::Start(const std::wstring& exe, const std::wstring& args) {
    // The exe is quoted so a path with spaces stays one argument; cmd is passed as a mutable
    // buffer because CreateProcessW may write into it.
    std::wstring cmd = L"\"" + exe + L"\"" + (args.empty() ? L"" : L" " + args);
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    std::wstring folder = ExtractFolderPart(exe);
    if (!CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &si, &pi)) {
        return false;
    }
    CloseHandle(pi.hThread);
    FProcess = pi.hProcess;
    FPid = pi.dwProcessId;
    return true;
}

DWORD TStartedProcess::WaitExit(DWORD timeoutMs) {
    if (!FProcess) return STILL_ACTIVE;
    if (WaitForSingleObject(FProcess, timeoutMs) != WAIT_OBJECT_0) return STILL_ACTIVE;
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(FProcess, &code);
    return code;
}

void TStartedProcess::Kill() {
    if (FProcess && WaitForSingleObject(FProcess, 0) == WAIT_TIMEOUT) {
        TerminateProcess(FProcess, 1);
        // TerminateProcess only starts the ending; waiting up to 5 s lets the process really be
        // gone before the caller goes on.
        WaitForSingleObject(FProcess, 5000);
    }
}

HWND WaitForMainWindow(DWORD timeoutMs, bool mustBeVisible) {
    DWORD start = GetTickCount();
    for (;;) {
        HWND w = FindWindowW(kMainWindowClass, nullptr);
        if (w && (!mustBeVisible || IsWindowVisible(w))) return w;
        // Unsigned subtraction keeps the elapsed time right even when GetTickCount wraps around.
        if (GetTickCount() - start >= timeoutMs) return nullptr;
        Sleep(50);
    }
}

DWORD WindowProcessId(HWND hwnd) {
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    return pid;
}

namespace {
template <typename Fn>
void ForEachProcessNamed(const wchar_t* exeName, Fn fn) {
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snap == INVALID_HANDLE_VALUE) return;
    PROCESSENTRY32W pe{};
    pe.dwSize = sizeof(pe);
    for (BOOL ok = Process32FirstW(snap, &pe); ok; ok = Process32NextW(snap, &pe)) {
        // fn gets the id of each process whose file name matches, which may be none.
        if (SameText(pe.szExeFile, exeName)) fn(pe.th32ProcessID);
    }
    CloseHandle(snap);
}
}  // namespace

int CountProcessesNamed(const wchar_t* exeName) {
    int n = 0;
    ForEachProcessNamed(exeName, [&n](DWORD) { ++n; });
    return n;
}

void EndAllDormero() {
    // The test copy too: any copy left running would answer the next test's hand-over and pipe.
    for (const wchar_t* name : {L"Dormero.exe", L"DormeroTest.exe"}) {
        ForEachProcessNamed(name, [](DWORD pid) {
            HANDLE h = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid);
            if (!h) return;
            TerminateProcess(h, 1);
            WaitForSingleObject(h, 5000);
            CloseHandle(h);
        });
    }
    // Waits up to 50 × 100 ms = 5 s for the last main window to disappear.
    for (int i = 0; i < 50 && FindWindowW(kMainWindowClass, nullptr); ++i) Sleep(100);
}

void PumpMessagesFor(DWORD ms) {
    DWORD start = GetTickCount();
    do {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        // The loop runs at least once, so ms = 0 still handles the messages already waiting.
        Sleep(10);
    } while (GetTickCount() - start < ms);
}

// The tray's windows that stand for icons (Wine draws each icon in a child
// window of its stand-alone tray when no desktop task bar is shown).
std::vector<HWND> TrayIconWindows() {
    std::vector<HWND> found;
    HWND tray = FindWindowW(L"__winex11_standalone_tray", nullptr);
    for (HWND w = tray ? FindWindowExW(tray, nullptr, L"__winex11_tray_icon", nullptr) : nullptr; w;
         w = FindWindowExW(tray, w, L"__winex11_tray_icon", nullptr)) {
        found.push_back(w);
    }
    return found;
}

// Moves the cursor to `at` and clicks with `button` as a hand would, paced so
// that the press does not arrive together with the move.
void ClickAt(POINT at, DWORD downFlag, DWORD upFlag) {
    SetCursorPos(at.x, at.y);
    PumpMessagesFor(400);
    INPUT input{};
    input.type = INPUT_MOUSE;
    // No move flag and zero dx/dy, so the press lands where SetCursorPos put the cursor.
    input.mi.dwFlags = downFlag;
    SendInput(1, &input, sizeof(input));
    PumpMessagesFor(150);
    input.mi.dwFlags = upFlag;
    SendInput(1, &input, sizeof(input));
    PumpMessagesFor(400);
}
