#include "system/Registry_win.h"

#include <vector>

#include "system/OsFacts_win.h"
#include "system/WinHandles_win.h"

namespace {

// Opens `keyPath` below `root` read-only: KEY_READ, then query-and-enumerate,
// then query only, each with the view bits of `access`.
TRegKey OpenReadOnly(HKEY root, const std::wstring& keyPath, uint32_t access) {
    const uint32_t view = access & (kKeyWow64_64Key | kKeyWow64_32Key);
    for (uint32_t rights : {kKeyRead, kKeyReadNoNotify, kKeyQueryValue}) {
        HKEY opened = nullptr;
        if (RegOpenKeyExW(root, keyPath.c_str(), 0, view | rights, &opened) == ERROR_SUCCESS) return TRegKey(opened);
    }
    return TRegKey();
}

// The value as stored; false when it is missing or cannot be read. The value
// may grow between asking its size and reading it: ask again then.
bool ReadStored(HKEY key, const std::wstring& name, uint32_t& type, std::string& bytes) {
    for (int attempt = 0; attempt < 4; ++attempt) {
        DWORD t = 0, size = 0;
        if (RegQueryValueExW(key, name.c_str(), nullptr, &t, nullptr, &size) != ERROR_SUCCESS) return false;
        std::string data(size, '\0');
        DWORD got = size;
        LONG result = RegQueryValueExW(key, name.c_str(), nullptr, &t, reinterpret_cast<BYTE*>(data.data()), &got);
        if (result == ERROR_MORE_DATA) continue;
        if (result != ERROR_SUCCESS) return false;
        data.resize(got);
        type = t;
        bytes = std::move(data);
        return true;
    }
    return false;
}

}  // namespace

uint32_t RegistryAccessFlags(const std::wstring& keyPath, bool readOnly, bool useView) {
    return ComputeRegistryAccessFlags(keyPath, readOnly, useView, Is64BitWindows(), IsEarly64BitWindows());
}

bool ReadRegValueText(HKEY root, const std::wstring& keyPath, const std::wstring& valueName, bool useView,
                      std::wstring& text) {
    TRegKey key = OpenReadOnly(root, keyPath, RegistryAccessFlags(keyPath, true, useView));
    if (!key) return false;
    uint32_t type = 0;
    std::string bytes;
    text = ReadStored(key.get(), valueName, type, bytes) ? RegDataToText(type, bytes, false) : std::wstring();
    return true;
}

bool TRegistryKeyValues::ReadValue(const std::wstring& name, uint32_t& type, std::string& bytes) {
    TRegKey key = OpenReadOnly(FRoot, FKeyPath, RegistryAccessFlags(FKeyPath, true, true));
    return key && ReadStored(key.get(), name, type, bytes);
}
