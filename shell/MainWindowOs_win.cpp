#include "shell/MainWindowOs_win.h"

#include "QorUI/win32/QorHost_win.h"

uint32_t TWinMainWindowOs::LastInputTick() {
    LASTINPUTINFO info{};
    info.cbSize = sizeof(info);
    // Without an answer the idle time reads 0 for this tick.
    return GetLastInputInfo(&info) ? info.dwTime : GetTickCount();
}

uint64_t TWinMainWindowOs::AwakeMs() {
    ULONGLONG units = 0;  // of 100 ns
    if (!QueryUnbiasedInterruptTime(&units)) return GetTickCount64();
    // The test copy's faster timers come with a faster countdown.
    return units / 10000 * TQorWinHost::TimerDivisor;
}

bool TWinMainWindowOs::IsDesktopShellVisible() {
    HWND shell = FindWindowW(L"progman", nullptr);
    return shell && IsWindowVisible(shell);
}

void TWinMainWindowOs::BringToFront() {
    if (!FWindow) return;
    SwitchToThisWindow(FWindow, IsIconic(FWindow));
    // Topmost and back: in front of everything, then in the normal band again.
    SetWindowPos(FWindow, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetWindowPos(FWindow, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(FWindow);
}

void TWinMainWindowOs::NotifyCompanionWindow() {
    if (HWND other = FindWindowW(L"TFrmKXMain", nullptr)) SendMessageW(other, 0x80E, 0, 0);
}
