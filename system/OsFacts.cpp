#include "system/OsFacts.h"

#include "system/TextUtil.h"

bool IsVersionAtLeast(const TOSVersion& running, uint16_t major, uint16_t minor, uint16_t build) {
    if (running.Major != major) return running.Major > major;
    if (running.Minor != minor) return running.Minor > minor;
    return running.Build >= build;
}

std::wstring FormatOSVersion(const TOSVersion& v) {
    return std::to_wstring(v.Major) + L"." + std::to_wstring(v.Minor) + L"." + std::to_wstring(v.Build);
}

std::wstring FormatFileVersion(const TFixedFileInfo& info) {
    return std::to_wstring(info.wFileVersionLS) + L"." + std::to_wstring(info.wFileVersionMS) + L"." +
           std::to_wstring(info.wProductVersionLS) + L"." + std::to_wstring(info.wProductVersionMS);
}

void TEnvironmentStrings::Add(const std::wstring& name, const std::wstring& value) {
    for (const auto& rec : PathList) {
        if (SameText(rec.Name, name)) return;
    }
    PathList.push_back({name, value});
}

std::wstring TEnvironmentStrings::ExpandPath(const std::wstring& text) const {
    std::wstring out = text;
    for (const auto& rec : PathList) out = ReplaceTextNoCase(out, L"%" + rec.Name + L"%", rec.Value);
    return out;
}

const wchar_t* SpecialFolderName(int csidl) {
    static const wchar_t* const kNames[kSpecialFolderSlots] = {
        L"DESKTOP", L"INTERNET", L"PROGRAMS", L"CONTROLS", L"PRINTERS", L"PERSONAL", L"FAVORITES",
        L"STARTUP", L"RECENT", L"SENDTO", L"BITBUCKET", L"STARTMENU", L"MYDOCUMENTS", L"MYMUSIC",
        L"MYVIDEO", L"", L"DESKTOPDIRECTORY", L"DRIVES", L"NETWORK", L"NETHOOD", L"FONTS",
        L"TEMPLATES", L"COMMON_STARTMENU", L"COMMON_PROGRAMS", L"COMMON_STARTUP",
        L"COMMON_DESKTOPDIRECTORY", L"APPDATA", L"PRINTHOOD", L"LOCAL_APPDATA", L"ALTSTARTUP",
        L"COMMON_ALTSTARTUP", L"COMMON_FAVORITES", L"INTERNET_CACHE", L"COOKIES", L"HISTORY",
        L"COMMON_APPDATA", L"WINDOWS", L"SYSTEM", L"PROGRAM_FILES", L"MYPICTURES", L"PROFILE",
        L"SYSTEMX86", L"PROGRAM_FILESX86", L"PROGRAM_FILES_COMMON", L"PROGRAM_FILES_COMMONX86",
        L"COMMON_TEMPLATES", L"COMMON_DOCUMENTS", L"COMMON_ADMINTOOLS", L"ADMINTOOLS",
        L"CONNECTIONS", L"", L"", L"", L"COMMON_MUSIC", L"COMMON_PICTURES", L"COMMON_VIDEO",
        L"RESOURCES", L"RESOURCES_LOCALIZED", L"COMMON_OEM_LINKS", L"CDBURN_AREA", L"",
        L"COMPUTERSNEARME",
    };
    return csidl >= 0 && csidl < kSpecialFolderSlots ? kNames[csidl] : L"";
}

const std::vector<std::wstring>& EnvironmentPlaceholderNames() {
    static const std::vector<std::wstring> kNames = {
        L"ALLUSERSPROFILE", L"CommonProgramFiles", L"HOMEDRIVE", L"HOMEPATH", L"LOCALAPPDATA",
        L"ProgramData", L"ProgramFiles", L"PUBLIC", L"SystemDrive", L"SystemRoot", L"TEMP", L"TMP",
        L"USERPROFILE", L"windir", L"ProgramW6432", L"CommonProgramW6432",
    };
    return kNames;
}

std::optional<TShellOpenCall> PlanShellOpen(const std::wstring& target) {
    if (Trim(target).empty()) return std::nullopt;
    if (StartsText(L"https", target)) return TShellOpenCall{target, L"", L""};
    if (StartsText(L"http", target)) return TShellOpenCall{L"iexplore.exe", target, L""};
    return TShellOpenCall{target, L"", ExtractFolderPart(target)};
}
