#pragma once
// Reading the Windows registry: the value-to-text rules and the access masks.
// The readers themselves are in Registry_win.h.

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
