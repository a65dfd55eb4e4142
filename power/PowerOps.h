#pragma once
// The power operations the program asks of the OS, behind one small interface so
// that what is asked (which call, which flags) is decided in portable code and
// checked with a recording fake; PowerOps_win.cpp makes the calls.

#include <cstdint>
#include <string>

// ExitWindowsEx flags and reasons (values of the Windows API).
constexpr uint32_t kEwxLogoff = 0x0;
constexpr uint32_t kEwxShutdown = 0x1;
constexpr uint32_t kEwxReboot = 0x2;
constexpr uint32_t kEwxForce = 0x4;
constexpr uint32_t kEwxPoweroff = 0x8;
constexpr uint32_t kEwxForceIfHung = 0x10;
constexpr uint32_t kEwxHybridShutdown = 0x400000;
constexpr uint32_t kShutdownReasonXP = 0x0;
constexpr uint32_t kShutdownReasonEarly = 0x20;

// SetThreadExecutionState flags.
constexpr uint32_t kEsSystemRequired = 0x1;
constexpr uint32_t kEsContinuous = 0x80000000u;

constexpr wchar_t kShutdownPrivilege[] = L"SeShutdownPrivilege";

class IPowerOps {
public:
    virtual ~IPowerOps() = default;
    // Switches a named privilege of the process token on or off; true when the
    // token was adjusted.
    virtual bool EnablePrivilege(const std::wstring& name, bool enable) = 0;
    // Log off, shut down, hybrid shut down, power off or restart, as the flags say;
    // true when the OS accepted the request.
    virtual bool ExitWindowsEx(uint32_t flags, uint32_t reason) = 0;
    // Hibernate (true) or sleep (false); returns after the system has resumed, or
    // at once with false when the OS refused.
    virtual bool SetSuspendState(bool hibernate, bool force, bool disableWakeEvents) = 0;
    // Returns the previous state, 0 on failure.
    virtual uint32_t SetThreadExecutionState(uint32_t flags) = 0;
    virtual bool LockWorkStation() = 0;
    virtual void DisplayOff() = 0;
    // Ends the own process at once with exit code 0: no window is closed and
    // nothing is saved. Does not return on Windows.
    virtual void EndOwnProcess() = 0;
    // The system's message text for the last call above that failed; empty when
    // the system gave no reason.
    virtual std::wstring LastErrorText() = 0;
};

// --- Win32 layer (PowerOps_win.cpp) --------------------------------------------
