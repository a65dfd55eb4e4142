#pragma once
// Test helpers for the language files: an in-memory host that records what was
// asked, and a strict reader of the shipped files in "Languages".

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "settings/Language.h"

using TLangRows = std::vector<std::tuple<std::wstring, std::wstring, std::wstring>>;
std::unique_ptr<TLanguageTable> MakeTable(const TLangRows& rows);

// Files by full path; the folder listing keeps the order the files were added in.
class TFakeLanguageHost final : public ILanguageHost {
public:
    void AddFile(const std::wstring& path, const TLangRows& rows);
    void RemoveFile(const std::wstring& path);

    std::vector<std::wstring> FindFiles(const std::wstring& pattern) override;
    bool FileExists(const std::wstring& path) override;
    std::unique_ptr<ILanguageFile> LoadFile(const std::wstring& path) override;
    std::optional<std::wstring> ReadFromDisk(const std::wstring& path, const std::wstring& section,
                                             const std::wstring& key, const std::wstring& def) override;
    uint16_t UserUILanguage() override { return UILanguage; }
    std::vector<std::wstring> PreferredUILanguages() override { return Preferred; }
    int DefaultFontCharset() override { return 1; }
    void FatalMessageAndExit(const std::wstring& text) override { FatalMessages.push_back(text); }

    uint16_t UILanguage = 0x0409;
    std::vector<std::wstring> Preferred;
    std::set<std::wstring> UnreadableOnDisk;  // ReadFromDisk fails for these paths
    std::set<std::wstring> Refused;           // there, but LoadFile refuses them (past the reader's bounds)
    std::vector<std::wstring> ExtraListing;   // further names the folder search answers
    std::vector<std::wstring> FatalMessages;
    std::vector<std::wstring> Loads;  // paths LoadFile was asked for
    std::vector<std::wstring> ExistsAsked;
    std::vector<std::wstring> Patterns;

private:
    std::vector<std::pair<std::wstring, TLangRows>> FFiles;
    const TLangRows* Find(const std::wstring& path) const;
};

// --- the shipped files ---
struct TShippedFile {
    bool HasBom = false;
    std::vector<std::wstring> Problems;  // lines that are neither header, pair, comment nor blank; repeats
    TLanguageTable Table;
};
std::vector<std::wstring> ShippedLanguageNames();  // base names, sorted
TShippedFile ReadShippedFile(const std::wstring& baseName);

// Serves the shipped files under any program folder, for the lookups that work on paths.
class TShippedFilesHost final : public ILanguageHost {
public:
    std::vector<std::wstring> FindFiles(const std::wstring& pattern) override;
    bool FileExists(const std::wstring& path) override;
    std::unique_ptr<ILanguageFile> LoadFile(const std::wstring& path) override;
    std::optional<std::wstring> ReadFromDisk(const std::wstring& path, const std::wstring& section,
                                             const std::wstring& key, const std::wstring& def) override;
    uint16_t UserUILanguage() override { return UILanguage; }
    std::vector<std::wstring> PreferredUILanguages() override { return Preferred; }
    int DefaultFontCharset() override { return 1; }
    void FatalMessageAndExit(const std::wstring&) override {}
    uint16_t UILanguage = 0x0409;
    std::vector<std::wstring> Preferred;
};

// The placeholders of a format text ("%s", "%1d", "%0:s"; not "%%"), sorted.
std::multiset<std::wstring> Placeholders(const std::wstring& text);
