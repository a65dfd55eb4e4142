#pragma once
// The Win32 side of TrayIcon.h.

#include <windows.h>

#include "tray/TrayIcon.h"

// ChangeWindowMessageFilterEx as the shell calls it.
using TMessageFilterFn = BOOL(WINAPI*)(HWND, UINT, DWORD, PCHANGEFILTERSTRUCT);
// The shell of this Windows: Shell_NotifyIconW and a hidden window of its own.
// `filter` stands in for the system's ChangeWindowMessageFilterEx (tests).
std::unique_ptr<ITrayShell> CreateTrayShell(TMessageFilterFn filter = nullptr);
// An icon that owns `icon` from now on (null for a null handle).
TIcon AdoptIcon(HICON icon);
// An icon of its own made from `icon`, which stays the caller's.
TIcon CopyOfIcon(HICON icon);
