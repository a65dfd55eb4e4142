#pragma once
// Reading the Windows registry: the value-to-text rules and the access masks,
// portable, and TOrvaRegistry, which opens one key at a time read-only and
// reads its values (Win32 layer, Registry_win.cpp).

#include <cstdint>
#include <string>
#include <string_view>

constexpr uint32_t kRegNone = 0;
constexpr uint32_t kRegSz = 1;
constexpr uint32_t kRegExpandSz = 2;
constexpr uint32_t kRegBinary = 3;
constexpr uint32_t kRegDword = 4;
constexpr uint32_t kRegDwordBigEndian = 5;
constexpr uint32_t kRegMultiSz = 7;
constexpr uint32_t kRegQword = 11;

constexpr uint32_t kKeyQueryValue = 0x0001;
constexpr uint32_t kKeyReadNoNotify = 0x20009;  // standard read rights, query values, enumerate sub-keys
constexpr uint32_t kKeyRead = 0x20019;
constexpr uint32_t kKeyAllAccess = 0xF003F;
constexpr uint32_t kKeyWow64_64Key = 0x0100;
constexpr uint32_t kKeyWow64_32Key = 0x0200;

struct TRegDataInfoEx {
    uint8_t RegData = 0;    // the registry type code
    uint32_t DataSize = 0;  // bytes
};

// Each byte as two upper-case hex digits, joined by commas ("4A,00,FF").
std::wstring RegBytesToHex(std::string_view bytes);
// A value's text by its type: strings as they stand (up to the first NUL),
// numbers in decimal, everything else in the hex form. With `prefixType`,
// a DWORD reads "dword:0000000A" and all but REG_SZ read "hex(<type>):" + hex.
// A number whose size does not fit its type is shown in the hex form.
std::wstring RegDataToText(uint32_t type, std::string_view bytes, bool prefixType);

// KEY_READ or KEY_ALL_ACCESS, plus the registry view when one is asked for on
// 64-bit Windows: the 32-bit view for a "Wow6432Node" path on early 64-bit
// Windows, else the 64-bit view.
uint32_t ComputeRegistryAccessFlags(std::wstring_view keyPath, bool readOnly, bool useView, bool is64BitWindows,
                                    bool isEarly64BitWindows);

// The values of one registry key as portable readers see them.
class IRegistryValues {
public:
    virtual ~IRegistryValues() = default;
    // False when the key or the value is missing or cannot be read; else the
    // value's registry type code and its bytes as stored.
    virtual bool ReadValue(const std::wstring& name, uint32_t& type, std::string& bytes) = 0;
};

// --- Win32 layer (Registry_win.cpp) ------------------------------------------------
#ifdef _WIN32
#include <windows.h>

class TOrvaRegistry {
public:
    TOrvaRegistry();
    ~TOrvaRegistry();
    TOrvaRegistry(const TOrvaRegistry&) = delete;
    TOrvaRegistry& operator=(const TOrvaRegistry&) = delete;

    void CloseKey();
    // A path with a leading backslash opens from the root; any other opens below
    // the open key, or below the root when none is open. Tries KEY_READ, then
    // query-and-enumerate, then query only, each with the view bits of Access.
    bool OpenKeyReadOnly(const std::wstring& key);

    bool GetDataInfo(const std::wstring& valueName, TRegDataInfoEx& info);
    // Bytes read, or -1.
    int GetData(const std::wstring& valueName, void* buffer, uint32_t& type, uint32_t bufferSize);
    // Only a 4-byte value of type REG_DWORD or REG_DWORD_BIG_ENDIAN; else `value` stays.
    bool ReadInteger(const std::wstring& valueName, int32_t& value);
    int64_t ReadInteger64(const std::wstring& valueName);  // 0 when not an 8-byte value
    // The value's size; the data is copied only when the buffer holds it all.
    uint32_t ReadBinaryData(const std::wstring& valueName, void* buffer, uint32_t bufferSize);
    // Empty text for a missing value.
    std::wstring GetDataAsString(const std::wstring& valueName, bool prefixType);

    HKEY CurrentKey() const { return FCurrentKey; }
    const std::wstring& CurrentPath() const { return FCurrentPath; }
    bool LazyWrite() const { return FLazyWrite; }
    void SetLazyWrite(bool value) { FLazyWrite = value; }
    LONG LastError() const { return FLastError; }
    std::wstring LastErrorMsg() const;
    HKEY RootKey() const { return FRootKey; }
    // `owned`: the handle belongs to this object and is closed when the root changes.
    void SetRootKey(HKEY root, bool owned = false);
    std::wstring RootKeyName() const;
    uint32_t Access() const { return FAccess; }
    void SetAccess(uint32_t access) { FAccess = access; }

private:
    HKEY FCurrentKey = nullptr;
    HKEY FRootKey = HKEY_CURRENT_USER;
    bool FLazyWrite = true;
    std::wstring FCurrentPath;
    bool FCloseRootKey = false;
    uint32_t FAccess = kKeyAllAccess;
    LONG FLastError = ERROR_SUCCESS;
};

// One key under a root, opened read-only in the 64-bit view at each read, so
// that values changed while the program runs are seen.
class TRegistryKeyValues final : public IRegistryValues {
public:
    TRegistryKeyValues(HKEY root, std::wstring keyPath) : FRoot(root), FKeyPath(std::move(keyPath)) {}
    bool ReadValue(const std::wstring& name, uint32_t& type, std::string& bytes) override;

private:
    HKEY FRoot;
    std::wstring FKeyPath;
};

uint32_t RegistryAccessFlags(const std::wstring& keyPath, bool readOnly, bool useView);
// True when the key opened; `text` is then the value's text (empty when the value
// is missing). When the key does not open, `text` is left as it was.
bool ReadRegValueText(HKEY root, const std::wstring& keyPath, const std::wstring& valueName, bool useView,
                      std::wstring& text);
#endif
