#include <windows.h>

#include <vector>

#include "system/OsFacts.h"
#include "system/Registry.h"

TOrvaRegistry::TOrvaRegistry() = default;

TOrvaRegistry::~TOrvaRegistry() {
    CloseKey();
    if (FCloseRootKey && FRootKey) RegCloseKey(FRootKey);
}

void TOrvaRegistry::CloseKey() {
    if (FCurrentKey) {
        if (!FLazyWrite) RegFlushKey(FCurrentKey);
        RegCloseKey(FCurrentKey);
        FCurrentKey = nullptr;
    }
    FCurrentPath.clear();
}

bool TOrvaRegistry::OpenKeyReadOnly(const std::wstring& key) {
    bool relative = key.empty() || key.front() != L'\\';
    std::wstring subKey = relative ? key : key.substr(1);
    HKEY parent = relative && FCurrentKey ? FCurrentKey : FRootKey;
    const uint32_t view = FAccess & (kKeyWow64_64Key | kKeyWow64_32Key);
    for (uint32_t rights : {kKeyRead, kKeyReadNoNotify, kKeyQueryValue}) {
        HKEY opened = nullptr;
        FLastError = RegOpenKeyExW(parent, subKey.c_str(), 0, view | rights, &opened);
        if (FLastError != ERROR_SUCCESS) continue;
        FAccess = view | rights;
        std::wstring path = relative && FCurrentKey && !FCurrentPath.empty() ? FCurrentPath + L"\\" + subKey : subKey;
        CloseKey();
        FCurrentKey = opened;
        FCurrentPath = path;
        return true;
    }
    return false;
}

bool TOrvaRegistry::GetDataInfo(const std::wstring& valueName, TRegDataInfoEx& info) {
    info = {};
    if (!FCurrentKey) {
        FLastError = ERROR_INVALID_HANDLE;
        return false;
    }
    DWORD type = 0, size = 0;
    FLastError = RegQueryValueExW(FCurrentKey, valueName.c_str(), nullptr, &type, nullptr, &size);
    if (FLastError != ERROR_SUCCESS) return false;
    info.RegData = static_cast<uint8_t>(type);
    info.DataSize = size;
    return true;
}

int TOrvaRegistry::GetData(const std::wstring& valueName, void* buffer, uint32_t& type, uint32_t bufferSize) {
    if (!FCurrentKey) {
        FLastError = ERROR_INVALID_HANDLE;
        return -1;
    }
    DWORD t = 0, size = bufferSize;
    FLastError = RegQueryValueExW(FCurrentKey, valueName.c_str(), nullptr, &t, static_cast<BYTE*>(buffer), &size);
    if (FLastError != ERROR_SUCCESS) return -1;
    type = t;
    return static_cast<int>(size);
}

bool TOrvaRegistry::ReadInteger(const std::wstring& valueName, int32_t& value) {
    int32_t data = 0;
    uint32_t type = 0;
    if (GetData(valueName, &data, type, sizeof(data)) != 4) return false;
    if (type != kRegDword && type != kRegDwordBigEndian) return false;
    value = data;
    return true;
}

int64_t TOrvaRegistry::ReadInteger64(const std::wstring& valueName) {
    int64_t data = 0;
    uint32_t type = 0;
    return GetData(valueName, &data, type, sizeof(data)) == 8 ? data : 0;
}

uint32_t TOrvaRegistry::ReadBinaryData(const std::wstring& valueName, void* buffer, uint32_t bufferSize) {
    TRegDataInfoEx info;
    if (!GetDataInfo(valueName, info)) return 0;
    if (info.DataSize <= bufferSize) {
        uint32_t type = 0;
        GetData(valueName, buffer, type, bufferSize);
    }
    return info.DataSize;
}

std::wstring TOrvaRegistry::GetDataAsString(const std::wstring& valueName, bool prefixType) {
    if (!FCurrentKey) {
        FLastError = ERROR_INVALID_HANDLE;
        return {};
    }
    // The value may grow between asking its size and reading it: ask again then.
    for (int attempt = 0; attempt < 4; ++attempt) {
        DWORD type = 0, size = 0;
        FLastError = RegQueryValueExW(FCurrentKey, valueName.c_str(), nullptr, &type, nullptr, &size);
        if (FLastError != ERROR_SUCCESS) return {};
        // Two zero bytes more, so a string without its terminator still ends.
        std::vector<BYTE> data(size + 2, 0);
        DWORD got = size;
        FLastError = RegQueryValueExW(FCurrentKey, valueName.c_str(), nullptr, &type, data.data(), &got);
        if (FLastError == ERROR_MORE_DATA) continue;
        if (FLastError != ERROR_SUCCESS) return {};
        return RegDataToText(type, std::string_view(reinterpret_cast<const char*>(data.data()), got), prefixType);
    }
    return {};
}

std::wstring TOrvaRegistry::LastErrorMsg() const {
    if (FLastError == ERROR_SUCCESS) return {};
    wchar_t* text = nullptr;
    DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, static_cast<DWORD>(FLastError), 0, reinterpret_cast<wchar_t*>(&text), 0,
                             nullptr);
    std::wstring message = n && text ? std::wstring(text, n) : std::wstring();
    if (text) LocalFree(text);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' ')) {
        message.pop_back();
    }
    return message;
}

void TOrvaRegistry::SetRootKey(HKEY root, bool owned) {
    if (root == FRootKey) return;
    if (FCloseRootKey && FRootKey) RegCloseKey(FRootKey);
    FRootKey = root;
    FCloseRootKey = owned;
    CloseKey();
}

std::wstring TOrvaRegistry::RootKeyName() const {
    struct TName {
        HKEY Key;
        const wchar_t* Name;
    };
    static const TName kNames[] = {
        {HKEY_CLASSES_ROOT, L"HKEY_CLASSES_ROOT"},   {HKEY_CURRENT_USER, L"HKEY_CURRENT_USER"},
        {HKEY_LOCAL_MACHINE, L"HKEY_LOCAL_MACHINE"}, {HKEY_USERS, L"HKEY_USERS"},
        {HKEY_PERFORMANCE_DATA, L"HKEY_PERFORMANCE_DATA"}, {HKEY_CURRENT_CONFIG, L"HKEY_CURRENT_CONFIG"},
        {HKEY_DYN_DATA, L"HKEY_DYN_DATA"},
    };
    for (const auto& n : kNames) {
        if (n.Key == FRootKey) return n.Name;
    }
    return {};
}

uint32_t RegistryAccessFlags(const std::wstring& keyPath, bool readOnly, bool useView) {
    return ComputeRegistryAccessFlags(keyPath, readOnly, useView, Is64BitWindows(), IsEarly64BitWindows());
}

bool ReadRegValueText(HKEY root, const std::wstring& keyPath, const std::wstring& valueName, bool useView,
                      std::wstring& text) {
    TOrvaRegistry reg;
    reg.SetRootKey(root);
    reg.SetAccess(RegistryAccessFlags(keyPath, true, useView));
    if (!reg.OpenKeyReadOnly(keyPath)) return false;
    text = reg.GetDataAsString(valueName, false);
    return true;
}

bool TRegistryKeyValues::ReadValue(const std::wstring& name, uint32_t& type, std::string& bytes) {
    TOrvaRegistry reg;
    reg.SetRootKey(FRoot);
    reg.SetAccess(RegistryAccessFlags(FKeyPath, true, true));
    if (!reg.OpenKeyReadOnly(FKeyPath)) return false;
    TRegDataInfoEx info;
    if (!reg.GetDataInfo(name, info)) return false;
    std::string data(info.DataSize, '\0');
    uint32_t t = 0;
    int got = reg.GetData(name, data.data(), t, info.DataSize);
    if (got < 0) return false;
    data.resize(static_cast<size_t>(got));
    type = t;
    bytes = std::move(data);
    return true;
}
