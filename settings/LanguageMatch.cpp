#include "settings/LanguageMatch.h"

#include <vector>

#include "system/TextUtil.h"

namespace {

struct TShippedLanguage {
    uint16_t Primary;  // PRIMARYLANGID
    const wchar_t* Code;  // ISO 639-1, as locale names begin
    const wchar_t* File;
};

constexpr uint16_t kChinese = 0x04;
constexpr const wchar_t* kChineseSimplified = L"Chinese (Simplified)";

constexpr TShippedLanguage kShipped[] = {
    {0x01, L"ar", L"Arabic"},  {kChinese, L"zh", kChineseSimplified}, {0x07, L"de", L"German"},
    {0x09, L"en", L"English"}, {0x0a, L"es", L"Spanish"},              {0x0c, L"fr", L"French"},
    {0x10, L"it", L"Italian"}, {0x11, L"ja", L"Japanese"},             {0x15, L"pl", L"Polish"},
    {0x16, L"pt", L"Portuguese (Brazil)"}, {0x19, L"ru", L"Russian"}, {0x1f, L"tr", L"Turkish"},
};

// The sublanguages of Chinese written in the simplified script: neutral zh-Hans (0),
// the PRC (2), Singapore (4) and neutral "zh" (0x1e); Taiwan, Hong Kong, Macao and
// zh-Hant write the traditional one.
bool IsSimplifiedChineseSublanguage(uint16_t sub) { return sub == 0x00 || sub == 0x02 || sub == 0x04 || sub == 0x1e; }

std::vector<std::wstring> LocaleParts(std::wstring_view name) {
    std::vector<std::wstring> parts(1);
    for (wchar_t c : name) {
        if (c == L'-' || c == L'_')
            parts.emplace_back();
        else
            parts.back() += c;
    }
    for (auto& p : parts) p = LowerCase(p);
    return parts;
}

}  // namespace

std::wstring ShippedLanguageForLangId(uint16_t langId) {
    const uint16_t primary = langId & 0x3ff;
    const uint16_t sub = langId >> 10;
    if (primary == kChinese && !IsSimplifiedChineseSublanguage(sub)) return {};
    for (const auto& l : kShipped)
        if (l.Primary == primary) return l.File;
    return {};
}

std::wstring ShippedLanguageForLocaleName(std::wstring_view localeName) {
    const std::vector<std::wstring> parts = LocaleParts(localeName);
    if (parts[0] == L"zh") {
        // The script says it where given; else the region does.
        for (size_t i = 1; i < parts.size(); ++i) {
            if (parts[i] == L"hans") return kChineseSimplified;
            if (parts[i] == L"hant") return {};
        }
        for (size_t i = 1; i < parts.size(); ++i)
            if (parts[i] == L"tw" || parts[i] == L"hk" || parts[i] == L"mo") return {};
        return kChineseSimplified;
    }
    for (const auto& l : kShipped)
        if (parts[0] == l.Code) return l.File;
    return {};
}
