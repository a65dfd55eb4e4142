#include "settings/Language.h"

#include <algorithm>

#include "settings/LanguageMatch.h"
#include "system/TextUtil.h"

// --- TLanguageTable --------------------------------------------------------------

void TLanguageTable::Add(std::wstring_view section, std::wstring_view key, std::wstring_view value) {
    auto [at, made] = FIndex.try_emplace(LowerCase(section), FSections.size());
    if (made) FSections.push_back({std::wstring(section), {}, {}});
    TSection& s = FSections[at->second];
    s.KeyIndex.try_emplace(LowerCase(key), s.Entries.size());
    s.Entries.push_back({std::wstring(key), std::wstring(value)});
}

const TLanguageTable::TSection* TLanguageTable::Find(std::wstring_view section) const {
    auto it = FIndex.find(LowerCase(section));
    return it == FIndex.end() ? nullptr : &FSections[it->second];
}

std::optional<std::wstring> TLanguageTable::Read(std::wstring_view section, std::wstring_view key) const {
    const TSection* s = Find(section);
    if (!s) return std::nullopt;
    auto it = s->KeyIndex.find(LowerCase(key));
    if (it == s->KeyIndex.end()) return std::nullopt;
    return s->Entries[it->second].Value;
}

std::vector<std::wstring> TLanguageTable::Sections() const {
    std::vector<std::wstring> names;
    for (const auto& s : FSections) names.push_back(s.Name);
    return names;
}

std::vector<std::wstring> TLanguageTable::Keys(std::wstring_view section) const {
    std::vector<std::wstring> keys;
    if (const TSection* s = Find(section))
        for (size_t i = 0; i < s->Entries.size(); ++i)
            if (s->KeyIndex.at(LowerCase(s->Entries[i].Key)) == i) keys.push_back(s->Entries[i].Key);
    return keys;
}

// --- charsets --------------------------------------------------------------------

int CharsetFromName(std::wstring_view name) {
    struct TCharsetName {
        const wchar_t* Name;
        int Id;
    };
    static constexpr TCharsetName kCharsets[] = {
        {L"ANSI_CHARSET", 0},      {L"DEFAULT_CHARSET", 1},    {L"SYMBOL_CHARSET", 2},
        {L"MAC_CHARSET", 77},      {L"SHIFTJIS_CHARSET", 128}, {L"HANGEUL_CHARSET", 129},
        {L"JOHAB_CHARSET", 130},   {L"GB2312_CHARSET", 134},   {L"CHINESEBIG5_CHARSET", 136},
        {L"GREEK_CHARSET", 161},   {L"TURKISH_CHARSET", 162},  {L"VIETNAMESE_CHARSET", 163},
        {L"HEBREW_CHARSET", 177},  {L"ARABIC_CHARSET", 178},   {L"BALTIC_CHARSET", 186},
        {L"RUSSIAN_CHARSET", 204}, {L"THAI_CHARSET", 222},     {L"EASTEUROPE_CHARSET", 238},
        {L"OEM_CHARSET", 255},
    };
    for (const auto& c : kCharsets)
        if (SameText(c.Name, name)) return c.Id;
    return 0;
}

// --- TLanguagePack ---------------------------------------------------------------

namespace {

// Point sizes that stay readable and fit the windows' layout; a file's size is
// held to them, so that a hostile size cannot hide the texts or overflow the layout.
constexpr int kMinFontSize = 6;
constexpr int kMaxFontSize = 24;

std::optional<int> ParseWholeNumber(std::wstring_view text) {
    std::wstring t = Trim(text);
    size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == L'+' || t[i] == L'-')) negative = t[i++] == L'-';
    if (i == t.size()) return std::nullopt;
    long long value = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < L'0' || t[i] > L'9') return std::nullopt;
        value = value * 10 + (t[i] - L'0');
        if (value > 1000000) return std::nullopt;
    }
    return static_cast<int>(negative ? -value : value);
}

}  // namespace

std::wstring LanguagesFolder(const std::wstring& programFolder) {
    return IncludeTrailingBackslash(programFolder) + L"Languages\\";
}

void TLanguagePack::ReloadLanguageFile() {
    FActive.reset();
    const bool there = !FActiveLangFile.empty() && FHost.FileExists(FActiveLangFile);
    if (there) FActive = FHost.LoadFile(FActiveLangFile);
    FRefused = there && !FActive;
}

std::wstring TLanguagePack::GetLangText(std::wstring_view section, std::wstring_view key, std::wstring_view def) {
    std::wstring result;
    if (!FActive) ReloadLanguageFile();
    if (FActive) result = FActive->Read(section, key).value_or(L"");
    if (result.empty()) {
        // Before the first load there is no folder to look in.
        if (!FEnglish && !FActiveLangFile.empty()) {
            std::wstring english = ExtractFolderPart(FActiveLangFile) + kEnglishLanguage + L".ini";
            if (FHost.FileExists(english)) FEnglish = FHost.LoadFile(english);
        }
        if (FEnglish) result = FEnglish->Read(section, key).value_or(L"");
    }
    if (result.empty()) result = def;
    return result;
}

int TLanguagePack::GetLangCharset() {
    if (FActiveLangFile.empty() || !FHost.FileExists(FActiveLangFile)) return FHost.DefaultFontCharset();
    const TLangKey& k = lk::DefaultCharSet;
    std::wstring value = FHost.ReadFromDisk(FActiveLangFile, k.Section, k.Key, k.Default).value_or(k.Default);
    if (Trim(value).empty()) return FHost.DefaultFontCharset();
    return CharsetFromName(Trim(value));
}

std::optional<std::wstring> TLanguagePack::FontValue(const TLangKey& inLang, const TLangKey& inTranslation) const {
    if (!FActive) return std::nullopt;
    // A key without a value counts as missing here too.
    auto value = FActive->Read(inLang.Section, inLang.Key);
    if (!value || value->empty()) value = FActive->Read(inTranslation.Section, inTranslation.Key);
    if (!value || value->empty()) return std::nullopt;
    return value;
}

std::wstring TLanguagePack::GetLangFontName() {
    return FontValue(lk::LangDefaultFont, lk::DefaultFont).value_or(lk::DefaultFont.Default);
}

int TLanguagePack::GetLangFontSize() {
    constexpr int kDefault = 8;
    auto value = FontValue(lk::LangDefaultFontSize, lk::DefaultFontSize);
    if (!value) return kDefault;
    auto size = ParseWholeNumber(*value);
    if (!size) return kDefault;
    return std::clamp(*size, kMinFontSize, kMaxFontSize);
}

std::vector<std::wstring> TLanguagePack::ListLanguages(const std::wstring& programFolder) {
    std::vector<std::wstring> langs;
    for (const auto& file : FHost.FindFiles(LanguagesFolder(programFolder) + L"*.ini")) {
        // A language is a file named "<language>.ini"; short names can make the
        // search answer other extensions too.
        constexpr std::wstring_view kExt = L".ini";
        if (file.size() <= kExt.size() || !SameText(std::wstring_view(file).substr(file.size() - kExt.size()), kExt))
            continue;
        langs.push_back(file.substr(0, file.size() - kExt.size()));
    }
    return langs;
}

std::wstring TLanguagePack::PickLanguage(const std::wstring& programFolder, const std::vector<std::wstring>& langs) {
    static const wchar_t* kHex = L"0123456789abcdef";
    uint16_t id = FHost.UserUILanguage();
    std::wstring code{kHex[(id >> 12) & 15], kHex[(id >> 8) & 15], kHex[(id >> 4) & 15], kHex[id & 15]};

    // A file's own list of codes first: a language file added beside the shipped
    // ones claims its UI languages there.
    for (const auto& name : langs) {
        std::wstring file = LanguagesFolder(programFolder) + name + L".ini";
        if (!FHost.FileExists(file)) continue;
        auto codes = FHost.ReadFromDisk(file, lk::LangCode.Section, lk::LangCode.Key, L"");
        if (!codes) return kEnglishLanguage;  // a read error ends the search
        std::wstring list = LowerCase(*codes);
        // Pieces between bars; a trailing bar adds no empty piece.
        size_t start = 0;
        while (start < list.size()) {
            size_t bar = list.find(L'|', start);
            size_t end = bar == std::wstring::npos ? list.size() : bar;
            if (SameText(std::wstring_view(list).substr(start, end - start), code)) return name;
            if (bar == std::wstring::npos) break;
            start = bar + 1;
        }
    }

    // The language of every country that speaks it, then the user's further choices.
    auto listed = [&](const std::wstring& language) -> std::optional<std::wstring> {
        if (language.empty()) return std::nullopt;
        for (const auto& name : langs)
            if (SameText(name, language) && FHost.FileExists(LanguagesFolder(programFolder) + name + L".ini"))
                return name;
        return std::nullopt;
    };
    if (auto name = listed(ShippedLanguageForLangId(id))) return *name;
    for (const auto& locale : FHost.PreferredUILanguages())
        if (auto name = listed(ShippedLanguageForLocaleName(locale))) return *name;
    return kEnglishLanguage;
}

bool IsLanguageName(const std::wstring& name) {
    if (name.empty() || name.size() > 64 || name.front() == L' ' || name.back() == L' ') return false;
    for (wchar_t c : name) {
        bool ascii = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') ||
                     c == L' ' || c == L'-' || c == L'_' || c == L'(' || c == L')';
        if (!ascii && c < 0x80) return false;
    }
    return true;
}

bool TLanguagePack::LoadLanguage(const std::wstring& programFolder, const std::wstring& name, std::wstring& language,
                                 std::wstring& langFile) {
    langFile = LanguagesFolder(programFolder) + name + L".ini";
    if (IsLanguageName(name) && FHost.FileExists(langFile)) {
        FActiveLangFile = langFile;
        language = name;
    } else {
        FActiveLangFile = LanguagesFolder(programFolder) + kEnglishLanguage + L".ini";
        if (!FHost.FileExists(FActiveLangFile)) {
            FHost.FatalMessageAndExit(kNoLanguageFileMessage);
            return false;
        }
    }
    ReloadLanguageFile();
    if (OnLanguageLoaded) OnLanguageLoaded();
    return true;
}

// --- the process-wide state --------------------------------------------------------

namespace {

// Stands in until the program installs the real host: no files, no languages.
class TNoLanguageHost final : public ILanguageHost {
public:
    std::vector<std::wstring> FindFiles(const std::wstring&) override { return {}; }
    bool FileExists(const std::wstring&) override { return false; }
    std::unique_ptr<ILanguageFile> LoadFile(const std::wstring&) override { return nullptr; }
    std::optional<std::wstring> ReadFromDisk(const std::wstring&, const std::wstring&, const std::wstring&,
                                             const std::wstring&) override {
        return std::nullopt;
    }
    uint16_t UserUILanguage() override { return 0x0409; }
    int DefaultFontCharset() override { return 1; }
    void FatalMessageAndExit(const std::wstring&) override {}
};

struct TGlobalLanguages {
    std::unique_ptr<ILanguageHost> Host = std::make_unique<TNoLanguageHost>();
    std::unique_ptr<TLanguagePack> Pack = std::make_unique<TLanguagePack>(*Host);
};

TGlobalLanguages& Global() {
    static TGlobalLanguages global;
    return global;
}

}  // namespace

void InstallLanguageHost(std::unique_ptr<ILanguageHost> host) {
    auto& g = Global();
    auto pack = std::make_unique<TLanguagePack>(*host);
    g.Pack = std::move(pack);
    g.Host = std::move(host);
}

TLanguagePack& Languages() { return *Global().Pack; }

std::wstring GetLangText(std::wstring_view section, std::wstring_view key, std::wstring_view def) {
    return Languages().GetLangText(section, key, def);
}
std::wstring GetLangText(const TLangKey& k) { return Languages().GetLangText(k); }
int GetLangCharset() { return Languages().GetLangCharset(); }
std::wstring GetLangFontName() { return Languages().GetLangFontName(); }
int GetLangFontSize() { return Languages().GetLangFontSize(); }
