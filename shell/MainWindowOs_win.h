#pragma once
// The main window's view of the system on Windows.

#include <windows.h>

#include "settings/Locale_win.h"
#include "system/OsFacts_win.h"
#include "shell/FrmASMain.h"

class TWinMainWindowOs final : public IMainWindowOs {
public:
    // The window to bring to the front; known once the form is realised.
    void SetWindow(HWND hwnd) { FWindow = hwnd; }

    TDateTime Now() override { return LocalNow(); }
    uint32_t TickCount() override { return GetTickCount(); }
    uint64_t AwakeMs() override;
    uint32_t LastInputTick() override;
    TFormatSettings Formats() override { return FLocale.FormatSettings(); }
    bool IsDesktopShellVisible() override;
    void BringToFront() override;
    void NotifyCompanionWindow() override;

private:
    HWND FWindow = nullptr;
    TUserLocale FLocale;
};
