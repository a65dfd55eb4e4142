#include "system/NewFile.h"

#include "system/TextUtil.h"

std::wstring NumberedFileName(std::wstring_view prefix, uint32_t number, std::wstring_view suffix) {
    static const wchar_t kDigits[] = L"0123456789abcdef";
    std::wstring name(prefix);
    for (int shift = 28; shift >= 0; shift -= 4) name.push_back(kDigits[(number >> shift) & 15]);
    name += suffix;
    return name;
}

bool IsNumberedFileName(std::wstring_view name, std::wstring_view prefix, std::wstring_view suffix) {
    if (name.size() != prefix.size() + 8 + suffix.size()) return false;
    if (!SameText(name.substr(0, prefix.size()), prefix) || !SameText(name.substr(prefix.size() + 8), suffix))
        return false;
    for (wchar_t c : name.substr(prefix.size(), 8)) {
        if (!((c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F'))) return false;
    }
    return true;
}
