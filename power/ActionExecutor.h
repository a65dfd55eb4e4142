#pragma once
// Carries out the armed task's power action and decides what becomes of the
// process and of the task afterwards; also the tray menu's "restart now" and
// "shut down now". Portable: the OS goes through IPowerOps, the main window
// through IActionHost.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/ArmedTask.h"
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

// The ExitWindowsEx flags of an action: shut down is hybrid on Windows 8 and
// later, power off never. Forced closes every program at once; gentle lets a
// program with unsaved work ask first and forces only programs that hang.
// Nothing for the actions that do not end the session.
std::optional<uint32_t> ExitFlagsOf(TShutAction action, bool win8OrLater, bool gentle = false);
// Whether an action ends the session, so that forced or gentle matters.
bool EndsSession(TShutAction action);
constexpr uint32_t kRestartNowFlags = kEwxReboot | kEwxForce;
constexpr uint32_t kShutdownNowFlags = kEwxShutdown | kEwxForce;  // never hybrid

// The main window's side of an action.
class IActionHost : public IPowerUi {
public:
};

class TActionExecutor {
public:
    TActionExecutor(IPowerOps& ops, IActionHost& host, TPowerVersion version)
        : FOps(ops), FHost(host), FVersion(version) {}

    // Carries out the armed task's action and says what became of it; what
    // becomes of the task is the armed task's to decide.
    // Gentle: the process stays to hear whether the session really ends.
    TRunResult Run(TShutAction action, bool gentle = false);
    // A logoff, shutdown, power-off or restart request with the shutdown
    // privilege; true when the OS accepted it. On false, LastError holds why.
    bool ExitWindowsAs(uint32_t flags);
    // The tray menu's commands: ask, then request; the task is not touched.
    void RestartNow();
    void ShutdownNow();

    const std::wstring& LastError() const { return FLastError; }
    // Tells the user why the system refused a request; a text of our own when it gave none.
    void ShowRefusal(const std::wstring& systemText);

private:
    TRunResult EndSession(uint32_t flags, bool gentle);
    TRunResult Suspend(bool hibernate);
    TRunResult Lock();
    TRunResult Refused();
    void AskAndRequest(const TLangKey& question, uint32_t flags);

    IPowerOps& FOps;
    IActionHost& FHost;
    TPowerVersion FVersion;
    std::wstring FLastError;
};

// --- Win32 layer (PowerOps_win.cpp) --------------------------------------------
