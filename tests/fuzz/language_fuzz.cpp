// A language file of arbitrary bytes (8-bit or UTF-16 with the byte-order mark),
// read the way the program reads its language files, with every lookup a window
// makes: texts with their fallbacks, formatted texts, the font and the
// first-run language choice.
#include <memory>

#include "settings/IniFile.h"
#include "settings/Language.h"
#include "system/Format.h"
#include "tests/fuzz/FuzzInput.h"

namespace {

const std::wstring kFolder = L"C:\\Dormero\\";

// Serves one file as both the chosen language and "English".
class TFuzzLanguageHost final : public ILanguageHost {
public:
    explicit TFuzzLanguageHost(std::string bytes) : FBytes(std::move(bytes)) {}
    std::vector<std::wstring> FindFiles(const std::wstring&) override { return {L"Fuzz.ini", L"English.ini", L"x.in"}; }
    bool FileExists(const std::wstring&) override { return true; }
    std::unique_ptr<ILanguageFile> LoadFile(const std::wstring&) override {
        return std::make_unique<TIniLanguageFile<TIniFile>>(Ini());
    }
    std::optional<std::wstring> ReadFromDisk(const std::wstring&, const std::wstring& section, const std::wstring& key,
                                             const std::wstring& def) override {
        return Ini().ReadString(section, key, def);
    }
    uint16_t UserUILanguage() override { return 0x0804; }
    int DefaultFontCharset() override { return 1; }
    void FatalMessageAndExit(const std::wstring&) override {}

private:
    TIniFile Ini() const {
        TLatin1Converter codePage;
        TIniFile ini;
        ini.LoadFromBytes(FBytes, codePage);
        return ini;
    }
    std::string FBytes;
};

void Exercise(std::string bytes) {
    TFuzzLanguageHost host(std::move(bytes));
    TLanguagePack pack(host);
    std::wstring language, file;
    std::vector<std::wstring> langs = pack.ListLanguages(kFolder);
    std::wstring picked = pack.PickLanguage(kFolder, langs);
    if (!pack.LoadLanguage(kFolder, picked, language, file)) return;

    TLangFont font = pack.GetLangFont();
    if (font.Size < 6 || font.Size > 24) std::abort();
    (void)CharsetFromName(font.Name);

    auto active = host.LoadFile(file);
    const std::vector<TFormatArg> args = {int64_t{-42}, std::wstring(L"text"), int64_t{7}};
    for (const auto& section : active->Sections()) {
        for (const auto& key : active->Keys(section)) {
            // A present key never reads as the default of the call, nor an empty text.
            if (pack.GetLangText(section, key, L"").empty() && !active->Read(section, key)->empty()) std::abort();
            if (auto text = FormatText(pack.GetLangText(section, key, L"%d %s"), args);
                text && text->size() > kMaxFormattedChars)
                std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes = FuzzBytes(data, size);
    Exercise(std::string(bytes));
    Exercise(WithUtf16Mark(bytes));
    return 0;
}
