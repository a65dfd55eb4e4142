#include <windows.h>

#include "online/IEEmulation_win.h"
#include "system/OsFacts_win.h"
#include "system/WinHandles_win.h"

int GetIEMajorVersion() {
    std::wstring exe = ExpandEnvPath(L"%programfiles%\\internet explorer\\IEXPLORE.EXE");
    if (!FileExistsEx(exe)) return 0;
    TFixedFileInfo info;
    ReadVersionInfo(exe, info);
    return info.wFileVersionLS;  // the major number
}

void SetIEEmulation() {
    auto value = IEEmulationValue(GetIEMajorVersion());
    if (!value) return;
    HKEY raw = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kIEEmulationKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &raw, nullptr) !=
        ERROR_SUCCESS) {
        return;
    }
    TRegKey key(raw);
    std::wstring path = ModuleFileName();
    std::wstring name = path.substr(path.find_last_of(L"\\/") + 1);
    DWORD data = *value;
    RegSetValueExW(key.get(), name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof(data));
}
