// The language files on Windows: the directory search, the file read whole
// through the program's INI reader, one value through the profile functions
// (UTF-16 files with the byte-order mark and 8-bit files alike) and the plain
// message box that ends a start without any language file.

#include <windows.h>

#include <algorithm>

#include "settings/FileStore_win.h"
#include "settings/IniFile.h"
#include "settings/Language_win.h"
#include "settings/TextCodec_win.h"
#include "system/OsFacts_win.h"
#include "system/TextUtil.h"
#include "system/WinHandles_win.h"

namespace {

constexpr DWORD kMaxValueChars = 2047;

std::vector<std::wstring> SplitNulList(const std::wstring& list) {
    std::vector<std::wstring> items;
    size_t start = 0;
    while (start < list.size()) {
        size_t end = list.find(L'\0', start);
        if (end == std::wstring::npos) end = list.size();
        if (end > start) items.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return items;
}

class TWin32LanguageHost final : public ILanguageHost {
public:
    std::vector<std::wstring> FindFiles(const std::wstring& pattern) override {
        std::vector<std::wstring> names;
        WIN32_FIND_DATAW data{};
        TFindHandle find(FindFirstFileW(pattern.c_str(), &data));
        if (!find) return names;
        do {
            if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(data.cFileName);
        } while (FindNextFileW(find.get(), &data));
        return names;
    }

    bool FileExists(const std::wstring& path) override { return FileExistsEx(path); }

    // The whole file through the program's own INI reader (the profile functions'
    // rules, read in one pass); a file past the reader's bounds is refused.
    std::unique_ptr<ILanguageFile> LoadFile(const std::wstring& path) override {
        std::string bytes;
        if (TWinFileStore().ReadAll(path, bytes) != TReadResult::Ok) return nullptr;
        TIniFile ini;
        if (!ini.LoadFromBytes(bytes, TAnsiCodePageConverter())) return nullptr;
        auto table = std::make_unique<TLanguageTable>();
        for (const auto& section : ini.Sections())
            for (const auto& key : ini.Keys(section))
                if (key[0] != L';') table->Add(section, key, ini.ReadString(section, key, L""));
        return table;
    }

    std::optional<std::wstring> ReadFromDisk(const std::wstring& path, const std::wstring& section,
                                             const std::wstring& key, const std::wstring& def) override {
        std::wstring buffer(kMaxValueChars + 1, L'\0');
        DWORD got = GetPrivateProfileStringW(section.c_str(), key.c_str(), def.c_str(), buffer.data(),
                                             static_cast<DWORD>(buffer.size()), path.c_str());
        buffer.resize(got);
        return buffer;
    }

    uint16_t UserUILanguage() override { return GetUserDefaultUILanguage(); }

    // Windows keeps the list since Vista; an older one answers none.
    std::vector<std::wstring> PreferredUILanguages() override {
        using TGetPreferred = BOOL(WINAPI*)(DWORD, PULONG, PZZWSTR, PULONG);
        auto getPreferred =
            ProcAddress<TGetPreferred>(GetModuleHandleW(L"kernel32.dll"), "GetUserPreferredUILanguages");
        if (!getPreferred) return {};
        ULONG count = 0, size = 0;
        if (!getPreferred(MUI_LANGUAGE_NAME, &count, nullptr, &size) || size == 0) return {};
        std::wstring buffer(size, L'\0');
        if (!getPreferred(MUI_LANGUAGE_NAME, &count, buffer.data(), &size)) return {};
        buffer.resize(std::min<size_t>(size, buffer.size()));
        return SplitNulList(buffer);
    }

    int DefaultFontCharset() override { return DEFAULT_CHARSET; }

    void FatalMessageAndExit(const std::wstring& text) override {
        MessageBoxW(nullptr, text.c_str(), L"Dormero", MB_OK);
        ExitProcess(0);
    }
};

}  // namespace

std::unique_ptr<ILanguageHost> MakeWin32LanguageHost() { return std::make_unique<TWin32LanguageHost>(); }
