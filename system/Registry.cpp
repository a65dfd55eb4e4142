#include "system/Registry.h"

#include <cstdio>

#include "system/TextUtil.h"

namespace {

uint64_t LittleEndian(std::string_view bytes) {
    uint64_t n = 0;
    for (size_t i = bytes.size(); i-- > 0;) n = (n << 8) | static_cast<uint8_t>(bytes[i]);
    return n;
}

std::wstring TextOf(std::string_view bytes) {
    // UTF-16 LE units up to the first terminator; a final odd byte is no unit.
    std::wstring text;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        wchar_t c = static_cast<wchar_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8));
        if (c == 0) break;
        text.push_back(c);
    }
    return text;
}

std::wstring HexPrefix(uint32_t type) {
    wchar_t buf[24];
    swprintf(buf, std::size(buf), L"hex(%x):", type);
    return LowerCase(buf);
}

}  // namespace

std::wstring RegBytesToHex(std::string_view bytes) {
    static const wchar_t kDigits[] = L"0123456789ABCDEF";
    std::wstring out;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i) out += L',';
        uint8_t b = static_cast<uint8_t>(bytes[i]);
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

std::wstring RegDataToText(uint32_t type, std::string_view bytes, bool prefixType) {
    std::wstring hex = (prefixType ? HexPrefix(type) : std::wstring()) + RegBytesToHex(bytes);
    switch (type) {
    case kRegSz: return TextOf(bytes);
    case kRegExpandSz: return prefixType ? hex : TextOf(bytes);
    case kRegDword:
        if (bytes.size() != 4) return hex;
        if (prefixType) {
            wchar_t buf[16];
            swprintf(buf, std::size(buf), L"dword:%08X", static_cast<unsigned>(LittleEndian(bytes)));
            return buf;
        }
        return std::to_wstring(LittleEndian(bytes));
    case kRegDwordBigEndian:
        if (prefixType || bytes.size() != 4) return hex;
        return std::to_wstring(LittleEndian(bytes));
    case kRegQword:
        if (prefixType || bytes.size() != 8) return hex;
        return std::to_wstring(LittleEndian(bytes));
    default: return hex;
    }
}

uint32_t ComputeRegistryAccessFlags(std::wstring_view keyPath, bool readOnly, bool useView, bool is64BitWindows,
                                    bool isEarly64BitWindows) {
    uint32_t mask = readOnly ? kKeyRead : kKeyAllAccess;
    if (!useView || !is64BitWindows) return mask;
    if (isEarly64BitWindows && LowerCase(keyPath).find(L"wow6432node") != std::wstring::npos) {
        return mask | kKeyWow64_32Key;
    }
    return mask | kKeyWow64_64Key;
}
