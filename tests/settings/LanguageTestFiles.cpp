#include "tests/settings/LanguageTestFiles.h"

#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "system/TextUtil.h"
#ifdef _WIN32
#include "system/OsFacts_win.h"
#endif

std::unique_ptr<TLanguageTable> MakeTable(const TLangRows& rows) {
    auto table = std::make_unique<TLanguageTable>();
    for (const auto& [section, key, value] : rows) table->Add(section, key, value);
    return table;
}

// --- TFakeLanguageHost ---

void TFakeLanguageHost::AddFile(const std::wstring& path, const TLangRows& rows) { FFiles.push_back({path, rows}); }

void TFakeLanguageHost::RemoveFile(const std::wstring& path) {
    std::erase_if(FFiles, [&](const auto& f) { return SameText(f.first, path); });
}

const TLangRows* TFakeLanguageHost::Find(const std::wstring& path) const {
    for (const auto& f : FFiles)
        if (SameText(f.first, path)) return &f.second;
    return nullptr;
}

std::vector<std::wstring> TFakeLanguageHost::FindFiles(const std::wstring& pattern) {
    Patterns.push_back(pattern);
    std::wstring folder = ExtractFolderPart(pattern);
    std::vector<std::wstring> names;
    for (const auto& f : FFiles)
        if (SameText(ExtractFolderPart(f.first), folder)) names.push_back(f.first.substr(folder.size()));
    names.insert(names.end(), ExtraListing.begin(), ExtraListing.end());
    return names;
}

bool TFakeLanguageHost::FileExists(const std::wstring& path) {
    ExistsAsked.push_back(path);
    return Find(path) != nullptr;
}

std::unique_ptr<ILanguageFile> TFakeLanguageHost::LoadFile(const std::wstring& path) {
    Loads.push_back(path);
    const TLangRows* rows = Find(path);
    return rows && !Refused.count(path) ? MakeTable(*rows) : nullptr;
}

std::optional<std::wstring> TFakeLanguageHost::ReadFromDisk(const std::wstring& path, const std::wstring& section,
                                                            const std::wstring& key, const std::wstring& def) {
    if (UnreadableOnDisk.count(path)) return std::nullopt;
    const TLangRows* rows = Find(path);
    if (!rows) return def;
    return MakeTable(*rows)->Read(section, key).value_or(def);
}

// --- the shipped files ---

namespace {

std::filesystem::path ShippedFolder() {
#ifdef _WIN32
    return std::filesystem::path(ExtractFolderPart(ModuleFileName())) / L"Languages";
#else
    return std::filesystem::path(DORMERO_SOURCE_DIR) / "Languages";
#endif
}

std::wstring DecodeUtf16Le(const std::string& bytes, size_t from) {
    std::wstring text;
    for (size_t i = from; i + 1 < bytes.size(); i += 2) {
        char32_t unit = static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
        if constexpr (sizeof(wchar_t) == 4) {
            if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < bytes.size()) {
                char32_t low =
                    static_cast<unsigned char>(bytes[i + 2]) | (static_cast<unsigned char>(bytes[i + 3]) << 8);
                if (low >= 0xDC00 && low < 0xE000) {
                    unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                    i += 2;
                }
            }
        }
        text.push_back(static_cast<wchar_t>(unit));
    }
    return text;
}

}  // namespace

std::vector<std::wstring> ShippedLanguageNames() {
    std::vector<std::wstring> names;
    for (const auto& entry : std::filesystem::directory_iterator(ShippedFolder()))
        if (entry.path().extension() == ".ini") names.push_back(entry.path().stem().wstring());
    std::sort(names.begin(), names.end());
    return names;
}

TShippedFile ReadShippedFile(const std::wstring& baseName) {
    TShippedFile file;
    std::ifstream in(ShippedFolder() / (baseName + L".ini"), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    file.HasBom = bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE';
    std::wstring text = DecodeUtf16Le(bytes, file.HasBom ? 2 : 0);

    std::wstring section;
    std::set<std::wstring> sections, keys;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos) end = text.size();
        std::wstring line = Trim(std::wstring_view(text).substr(start, end - start));
        start = end + 1;
        if (line.empty() || line[0] == L';') continue;
        if (line.front() == L'[' && line.back() == L']') {
            section = line.substr(1, line.size() - 2);
            if (!sections.insert(LowerCase(section)).second) file.Problems.push_back(L"section repeated: " + line);
            continue;
        }
        size_t eq = line.find(L'=');
        if (eq == std::wstring::npos || section.empty()) {
            file.Problems.push_back(L"stray line: " + line);
            continue;
        }
        std::wstring key = Trim(std::wstring_view(line).substr(0, eq));
        if (!keys.insert(LowerCase(section + L"/" + key)).second) file.Problems.push_back(L"key repeated: " + key);
        file.Table.Add(section, key, Trim(std::wstring_view(line).substr(eq + 1)));
    }
    return file;
}

// --- TShippedFilesHost ---

namespace {
std::wstring FileNameOf(const std::wstring& path) { return path.substr(ExtractFolderPart(path).size()); }
}  // namespace

std::vector<std::wstring> TShippedFilesHost::FindFiles(const std::wstring&) {
    std::vector<std::wstring> names;
    for (const auto& n : ShippedLanguageNames()) names.push_back(n + L".ini");
    return names;
}

bool TShippedFilesHost::FileExists(const std::wstring& path) {
    return std::filesystem::exists(ShippedFolder() / FileNameOf(path));
}

std::unique_ptr<ILanguageFile> TShippedFilesHost::LoadFile(const std::wstring& path) {
    if (!FileExists(path)) return nullptr;
    std::wstring name = FileNameOf(path);
    auto table = std::make_unique<TLanguageTable>(ReadShippedFile(name.substr(0, name.size() - 4)).Table);
    return table;
}

std::optional<std::wstring> TShippedFilesHost::ReadFromDisk(const std::wstring& path, const std::wstring& section,
                                                            const std::wstring& key, const std::wstring& def) {
    auto file = LoadFile(path);
    if (!file) return def;
    return file->Read(section, key).value_or(def);
}

std::multiset<std::wstring> Placeholders(const std::wstring& text) {
    std::multiset<std::wstring> found;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != L'%') continue;
        if (i + 1 < text.size() && text[i + 1] == L'%') {
            ++i;
            continue;
        }
        size_t j = i + 1;
        while (j < text.size() && (iswdigit(text[j]) || text[j] == L':' || text[j] == L'-' || text[j] == L'.')) ++j;
        if (j < text.size()) ++j;  // the type letter
        found.insert(text.substr(i, j - i));
        i = j - 1;
    }
    return found;
}
