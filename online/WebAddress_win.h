#pragma once
// The Win32 side of WebAddress.h.

#include <string>
#include <windows.h>

#include "online/WebAddress.h"
#include "system/OsFacts_win.h"

// ShellOpen of the address when it is openable; anything else is ignored.
void OpenWebAddress(HWND owner, const std::wstring& address);
