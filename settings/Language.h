#pragma once
// The language files: one INI file per language in "Languages" beside the
// executable, the text lookup with its two fallbacks (the active file, then
// "English.ini", then the English default of the call), the language font, the
// list of languages and the first-run choice.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <string_view>
#include <utility>
#include <vector>

#include "settings/LangKeys.h"
#include "system/Format.h"

// One language file read into memory. Names are compared without regard to
// case and the first matching section and key win, as the profile functions do.
class ILanguageFile {
public:
    virtual ~ILanguageFile() = default;
    // Nothing when the section or key is missing; an empty text when the key
    // stands there without a value.
    virtual std::optional<std::wstring> Read(std::wstring_view section, std::wstring_view key) const = 0;
    virtual std::vector<std::wstring> Sections() const = 0;  // file order, each once
    virtual std::vector<std::wstring> Keys(std::wstring_view section) const = 0;
};

// A language file as a table of values, filled in file order. Serves the
// profile-function reader on Windows and the tests.
class TLanguageTable final : public ILanguageFile {
public:
    void Add(std::wstring_view section, std::wstring_view key, std::wstring_view value);
    std::optional<std::wstring> Read(std::wstring_view section, std::wstring_view key) const override;
    std::vector<std::wstring> Sections() const override;
    std::vector<std::wstring> Keys(std::wstring_view section) const override;

private:
    struct TEntry {
        std::wstring Key, Value;
    };
    struct TSection {
        std::wstring Name;
        std::vector<TEntry> Entries;
        std::unordered_map<std::wstring, size_t> KeyIndex;  // folded key -> its first entry
    };
    const TSection* Find(std::wstring_view section) const;
    std::vector<TSection> FSections;
    std::unordered_map<std::wstring, size_t> FIndex;  // folded name -> its section
};

// The program's INI reader seen as a language file: any type with ValueExists,
// ReadString, Sections and Keys of the private-profile rules (TIniFile).
template <class TIni>
class TIniLanguageFile final : public ILanguageFile {
public:
    explicit TIniLanguageFile(TIni ini) : FIni(std::move(ini)) {}
    std::optional<std::wstring> Read(std::wstring_view section, std::wstring_view key) const override {
        if (!FIni.ValueExists(section, key)) return std::nullopt;
        return std::wstring(FIni.ReadString(section, key, L""));
    }
    std::vector<std::wstring> Sections() const override { return FIni.Sections(); }
    std::vector<std::wstring> Keys(std::wstring_view section) const override { return FIni.Keys(section); }

private:
    TIni FIni;
};

// What the language files need of the system.
class ILanguageHost {
public:
    virtual ~ILanguageHost() = default;
    // File names (with extension, without folder) matching `pattern`, in the order
    // the file system gives them.
    virtual std::vector<std::wstring> FindFiles(const std::wstring& pattern) = 0;
    virtual bool FileExists(const std::wstring& path) = 0;
    // The whole file read into memory: UTF-16 LE with the byte-order mark, else the
    // system's 8-bit code page. Nothing when it cannot be read.
    virtual std::unique_ptr<ILanguageFile> LoadFile(const std::wstring& path) = 0;
    // One value read from the file on disk (the profile functions); nothing when
    // reading failed.
    virtual std::optional<std::wstring> ReadFromDisk(const std::wstring& path, const std::wstring& section,
                                                     const std::wstring& key, const std::wstring& def) = 0;
    virtual uint16_t UserUILanguage() = 0;
    // The user's further UI languages as locale names ("pt-BR"), most preferred
    // first; none where the system keeps no such list.
    virtual std::vector<std::wstring> PreferredUILanguages() { return {}; }
    virtual int DefaultFontCharset() = 0;
    // The system's plain message box with `text`, then the end of the process with
    // exit code 0. Returns only in tests.
    virtual void FatalMessageAndExit(const std::wstring& text) = 0;
};

inline constexpr const wchar_t* kNoLanguageFileMessage =
    L"Can not load language file, please re-install the program to fix the issue.";
inline constexpr const wchar_t* kEnglishLanguage = L"English";

// A language file's base name: letters, digits, blanks, '-', '_', '(' and ')';
// so that neither the settings nor a policy can name a file outside the Languages folder.
bool IsLanguageName(const std::wstring& name);

// The font a language prescribes for every window.
struct TLangFont {
    std::wstring Name = L"Tahoma";
    int Charset = 0;
    int Size = 8;
};

// Face name, charset and size, never colour or style; works on the kit's fonts too.
template <class TDest, class TSource>
void CopyFontFace(TDest& dest, const TSource& source) {
    dest.Name = source.Name;
    dest.Charset = source.Charset;
    dest.Size = source.Size;
}

// The identifier of a Windows font charset by its name ("GB2312_CHARSET"),
// compared without regard to case; 0 (ANSI) for a name that names none.
int CharsetFromName(std::wstring_view name);

// The language state of the process: the active file, the caches and the lookup.
class TLanguagePack {
public:
    explicit TLanguagePack(ILanguageHost& host) : FHost(host) {}

    std::wstring GetLangText(std::wstring_view section, std::wstring_view key, std::wstring_view def);
    std::wstring GetLangText(const TLangKey& k) { return GetLangText(k.Section, k.Key, k.Default); }

    // Reads `ActiveLangFile` into the active cache (dropping the old one).
    void ReloadLanguageFile();
    int GetLangCharset();
    std::wstring GetLangFontName();
    int GetLangFontSize();
    TLangFont GetLangFont() { return {GetLangFontName(), GetLangCharset(), GetLangFontSize()}; }

    // Base names of the files "<path>Languages\*.ini", in directory order.
    std::vector<std::wstring> ListLanguages(const std::wstring& programFolder);
    // The first-run choice: the first language whose "LangCode" lists the user's
    // UI language; else the shipped language of that UI language, then of each
    // preferred UI language in turn, where its file is in `langs`; "English" when
    // none fits or a "LangCode" cannot be read.
    std::wstring PickLanguage(const std::wstring& programFolder, const std::vector<std::wstring>& langs);
    // Makes `name` the active language, or English when its file is missing
    // (`language` then keeps its value), and applies it (`OnLanguageLoaded`).
    // False when neither file exists: the message has been shown and the process ends.
    bool LoadLanguage(const std::wstring& programFolder, const std::wstring& name, std::wstring& language,
                      std::wstring& langFile);

    // The main window's ApplyLanguage; run at the end of every LoadLanguage.
    std::function<void()> OnLanguageLoaded;

    const std::wstring& ActiveLangFile() const { return FActiveLangFile; }
    bool HasActiveCache() const { return FActive != nullptr; }
    bool HasEnglishCache() const { return FEnglish != nullptr; }
    // The active file is there but could not be read (too large, too many lines):
    // its texts are English.
    bool ActiveFileRefused() const { return FRefused; }

private:
    ILanguageHost& FHost;
    std::wstring FActiveLangFile;
    std::unique_ptr<ILanguageFile> FActive;
    bool FRefused = false;
    // "English.ini" of the active file's folder, loaded at the first lookup that
    // needs it and kept until the process ends.
    std::unique_ptr<ILanguageFile> FEnglish;
    std::optional<std::wstring> FontValue(const TLangKey& inLang, const TLangKey& inTranslation) const;
};

std::wstring LanguagesFolder(const std::wstring& programFolder);

// --- The process-wide language state ------------------------------------------
// Until a host is installed every lookup answers its default.
void InstallLanguageHost(std::unique_ptr<ILanguageHost> host);
TLanguagePack& Languages();

std::wstring GetLangText(std::wstring_view section, std::wstring_view key, std::wstring_view def);
std::wstring GetLangText(const TLangKey& k);
int GetLangCharset();
std::wstring GetLangFontName();
int GetLangFontSize();

// --- Win32 layer (Language_win.cpp) -------------------------------------------
