#include <windows.h>
#include <objbase.h>

#include "settings/UserGuid_win.h"
#include "system/Registry_win.h"
#include "system/WinHandles_win.h"

std::wstring TRegistryUserGuidStore::Read(const std::wstring& key) {
    std::wstring text;
    ReadRegValueText(HKEY_CURRENT_USER, key, kUserGuidValueName, false, text);
    return text;
}

bool TRegistryUserGuidStore::Write(const std::wstring& key, const std::wstring& guid) {
    HKEY raw = nullptr;
    REGSAM access = RegistryAccessFlags(key, false, false);
    if (RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &raw,
                        nullptr) != ERROR_SUCCESS) {
        return false;
    }
    TRegKey owned(raw);
    DWORD bytes = static_cast<DWORD>((guid.size() + 1) * sizeof(wchar_t));
    return RegSetValueExW(owned.get(), kUserGuidValueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(guid.c_str()),
                          bytes) == ERROR_SUCCESS;
}

std::wstring TRegistryUserGuidStore::NewGuidText() {
    GUID id{};
    if (FAILED(CoCreateGuid(&id))) return {};
    wchar_t text[64] = {};
    int n = StringFromGUID2(id, text, static_cast<int>(std::size(text)));
    return n > 1 ? std::wstring(text, static_cast<size_t>(n - 1)) : std::wstring();
}

std::wstring GetUserGuid(const std::wstring& initials) {
    TRegistryUserGuidStore store;
    return GetUserGuid(initials, store);
}
