#pragma once
// Carries out the armed task's power action and decides what becomes of the
// process and of the task afterwards; also the tray menu's "restart now" and
// "shut down now". Portable: the OS goes through IPowerOps, the main window
// through IActionHost.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/TaskModel.h"
#include "power/PowerOps.h"
#include "power/PowerUi.h"

// The version answers the executor depends on, taken once.
struct TPowerVersion {
    bool XPOrLater = true;    // from the version the run-time library reports
    bool Win8OrLater = true;  // from the kernel's true version
};

// Major above 5, or 5 with a minor of at least 1.
bool IsXPOrLaterVersion(uint32_t major, uint32_t minor);

// The forced ExitWindowsEx flags of an action: shut down is hybrid on Windows 8
// and later, power off never. Nothing for the actions that do not end the session.
std::optional<uint32_t> ExitFlagsOf(TShutAction action, bool win8OrLater);
constexpr uint32_t kRestartNowFlags = kEwxReboot | kEwxForce;
constexpr uint32_t kShutdownNowFlags = kEwxShutdown | kEwxForce;  // never hybrid

// Whether a kind stays armed after a suspend or a lock (daily, idle, weekly, monthly).
bool StaysArmedAfterRun(TShutTime kind);

// The main window's side of an action.
class IActionHost : public IPowerUi {
public:
    virtual TShutDownTask& TaskInfo() = 0;
    virtual TDateTime Now() = 0;
    // Ends the current occurrence: true disarms for good and deletes the logon
    // task; false re-arms a daily/weekly/monthly task and disarms the others.
    virtual void StopTask(bool cancel) = 0;
    // Just before the program ends itself while the session goes on (its
    // notification-area icon goes first).
    virtual void BeforeOwnProcessEnds() {}
};

enum class TActionOutcome {
    None,           // an action value outside the known ones: nothing happened
    ProcessEnded,   // the own process was ended
    Rearmed,        // the task stays armed for its next occurrence
    Disarmed,       // StopTask (true) after a lock
    Refused,        // the OS refused: shown to the user, the occurrence is done
};

class TActionExecutor {
public:
    TActionExecutor(IPowerOps& ops, IActionHost& host, TPowerVersion version)
        : FOps(ops), FHost(host), FVersion(version) {}

    // Called by the tick at the fire moment; works on the host's TaskInfo.
    TActionOutcome DoShutAction();
    // A logoff, shutdown, power-off or restart request with the shutdown
    // privilege; true when the OS accepted it. On false, LastError holds why.
    bool ExitWindowsAs(uint32_t flags);
    // The tray menu's commands: ask, then request; the task is not touched.
    void RestartNow();
    void ShutdownNow();

    const std::wstring& LastError() const { return FLastError; }

private:
    TActionOutcome EndSession(uint32_t flags);
    TActionOutcome Suspend(bool hibernate);
    TActionOutcome Lock();
    TActionOutcome Refuse();
    void AskAndRequest(const wchar_t* key, const wchar_t* englishText, uint32_t flags);
    void ShowLastError();

    IPowerOps& FOps;
    IActionHost& FHost;
    TPowerVersion FVersion;
    std::wstring FLastError;
};

// --- Win32 layer (PowerOps_win.cpp) --------------------------------------------
#ifdef _WIN32
bool IsXPOrLater();
TPowerVersion CurrentPowerVersion();
#endif
