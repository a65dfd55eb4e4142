#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "online/ServiceAddresses_win.h"
#include "system/OsFacts_win.h"
#include "system/TextUtil.h"

TServiceHosts LoadServiceHosts(const std::wstring& folder) {
    std::ifstream in(std::filesystem::path(IncludeTrailingBackslash(folder) + kServiceFileName), std::ios::binary);
    if (!in) return {};
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::wstring text;
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
        text.assign(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
    } else {
        text = Utf8ToWide(bytes);
    }
    return ApplyServiceOverrides(text);
}

const TServiceHosts& ServiceHosts() {
    static const TServiceHosts hosts = LoadServiceHosts(ExtractFolderPart(ModuleFileName()));
    return hosts;
}
