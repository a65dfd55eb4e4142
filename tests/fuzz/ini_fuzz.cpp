// The INI reader over arbitrary file bytes, in both the 8-bit and the UTF-16 form:
// every section and key is read back in each way the settings read them, and the
// written form must read back to the same values.
#include <cstdlib>

#include "settings/IniFile.h"
#include "tests/fuzz/FuzzInput.h"

namespace {

void Exercise(std::string_view bytes) {
    TLatin1Converter codePage;
    TIniFile ini;
    ini.LoadFromBytes(bytes, codePage);

    TIniFile copy;
    copy.LoadFromBytes(ini.SaveToBytes(), codePage);
    for (const auto& section : ini.Sections()) {
        for (const auto& key : ini.Keys(section)) {
            std::wstring value = ini.ReadString(section, key, L"");
            (void)ini.ReadInteger(section, key, 7);
            (void)ini.ReadBool(section, key, true);
            int n = 0;
            (void)TryParseInt(value, n);
            // What was read must survive a write and a read.
            if (!copy.ValueExists(section, key) || copy.ReadString(section, key, L"") != value) std::abort();
        }
    }
    // Writing into what was read keeps the file readable.
    ini.WriteString(L"Settings", L"Language", std::wstring(L"a\r\nb\0c", 7));
    ini.WriteInteger(L"Settings", L"TimeCase", -2147483647 - 1);
    if (ini.ReadInteger(L"Settings", L"TimeCase", 0) != -2147483647 - 1) std::abort();
    for (const auto& section : ini.Sections()) ini.DeleteKey(section, L"Language");
    ini.EraseSection(L"Settings");
    if (ini.SectionExists(L"Settings")) std::abort();
    (void)ini.SaveToText();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes = FuzzBytes(data, size);
    Exercise(bytes);
    Exercise(WithUtf16Mark(bytes));
    return 0;
}
