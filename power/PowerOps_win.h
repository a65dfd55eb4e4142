#pragma once
// The Win32 side of PowerOps.h.

#include "power/PowerOps.h"

class TPowerOpsWin final : public IPowerOps {
public:
    bool EnablePrivilege(const std::wstring& name, bool enable) override;
    bool ExitWindowsEx(uint32_t flags, uint32_t reason) override;
    bool SetSuspendState(bool hibernate, bool force, bool disableWakeEvents) override;
    uint32_t SetThreadExecutionState(uint32_t flags) override;
    bool LockWorkStation() override;
    void DisplayOff() override;
    void EndOwnProcess() override;
    std::wstring LastErrorText() override;

private:
    bool Failed();  // keeps GetLastError for LastErrorText; always false
    uint32_t FLastError = 0;
};

// The system's text for an error code, without the trailing line break;
// "Error N" when the system has none, empty for code 0.
std::wstring SystemErrorText(uint32_t code);
