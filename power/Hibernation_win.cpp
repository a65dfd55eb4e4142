#include <windows.h>

#include "power/Hibernation_win.h"
#include "system/OsFacts_win.h"

bool THibernationSystemWin::FileExists(const std::wstring& path) { return FileExistsEx(path); }

int32_t THibernationSystemWin::RunAndWait(const std::wstring& commandLine, int showMode, uint32_t timeoutMs) {
    return ::RunAndWait(commandLine, showMode, timeoutMs);
}

std::wstring THibernationSystemWin::SystemFolder() {
    wchar_t folder[MAX_PATH] = {};
    UINT n = GetSystemDirectoryW(folder, MAX_PATH);
    return n > 0 && n < MAX_PATH ? std::wstring(folder, n) : std::wstring();
}
