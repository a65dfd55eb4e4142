#include <windows.h>
#include <powrprof.h>

#include "power/ActionExecutor_win.h"
#include "power/PowerOps_win.h"
#include "system/LateBound_win.h"
#include "system/OsFacts_win.h"
#include "system/WinHandles_win.h"

static_assert(kEwxLogoff == EWX_LOGOFF && kEwxShutdown == EWX_SHUTDOWN && kEwxReboot == EWX_REBOOT);
static_assert(kEwxForce == EWX_FORCE && kEwxPoweroff == EWX_POWEROFF && kEwxHybridShutdown == EWX_HYBRID_SHUTDOWN);
static_assert(kEsContinuous == ES_CONTINUOUS && kEsSystemRequired == ES_SYSTEM_REQUIRED);

std::wstring SystemErrorText(uint32_t code) {
    if (code == ERROR_SUCCESS) return {};
    wchar_t* buffer = nullptr;
    const DWORD how = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    DWORD n = FormatMessageW(how, nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = n && buffer ? std::wstring(buffer, n) : std::wstring();
    if (buffer) LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) text.pop_back();
    return text.empty() ? L"Error " + std::to_wstring(code) : text;
}

bool TPowerOpsWin::Failed() {
    FLastError = GetLastError();
    return false;
}

bool TPowerOpsWin::EnablePrivilege(const std::wstring& name, bool enable) {
    HANDLE raw = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &raw)) return Failed();
    THandle token(raw);
    TOKEN_PRIVILEGES wanted{};
    wanted.PrivilegeCount = 1;
    if (!LookupPrivilegeValueW(nullptr, name.c_str(), &wanted.Privileges[0].Luid)) return Failed();
    wanted.Privileges[0].Attributes = enable ? SE_PRIVILEGE_ENABLED : 0;
    TOKEN_PRIVILEGES previous{};
    DWORD previousLength = 0;
    static_assert(sizeof(previous) == 16);
    // A privilege the token lacks still answers TRUE here (ERROR_NOT_ALL_ASSIGNED);
    // the request that needs it then fails with the reason the user is shown.
    if (!AdjustTokenPrivileges(token.get(), FALSE, &wanted, sizeof(previous), &previous, &previousLength)) {
        return Failed();
    }
    return true;
}

bool TPowerOpsWin::ExitWindowsEx(uint32_t flags, uint32_t reason) {
    return ::ExitWindowsEx(flags, reason) ? true : Failed();
}

bool TPowerOpsWin::SetSuspendState(bool hibernate, bool force, bool disableWakeEvents) {
    // powrprof.dll is no known DLL: bound from the system folder, never the program's.
    static const auto setSuspendState = LateBound<decltype(::SetSuspendState)>(L"powrprof.dll", "SetSuspendState");
    if (!setSuspendState) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return Failed();
    }
    return setSuspendState(hibernate, force, disableWakeEvents) ? true : Failed();
}

uint32_t TPowerOpsWin::SetThreadExecutionState(uint32_t flags) {
    EXECUTION_STATE previous = ::SetThreadExecutionState(flags);
    if (previous == 0) Failed();
    return previous;
}

bool TPowerOpsWin::LockWorkStation() { return ::LockWorkStation() ? true : Failed(); }

void TPowerOpsWin::DisplayOff() {
    DWORD recipients = BSM_APPLICATIONS;
    BroadcastSystemMessageW(BSF_FORCEIFHUNG, &recipients, WM_SYSCOMMAND, SC_MONITORPOWER, 2);
}

void TPowerOpsWin::EndOwnProcess() { TerminateProcess(GetCurrentProcess(), 0); }

std::wstring TPowerOpsWin::LastErrorText() { return SystemErrorText(FLastError); }

bool IsXPOrLater() {
    uint32_t major = 0, minor = 0;
    return GetReportedVersion(major, minor) && IsXPOrLaterVersion(major, minor);
}

TPowerVersion CurrentPowerVersion() { return {IsXPOrLater(), IsWin8OrLater()}; }
