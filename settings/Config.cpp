#include "settings/Config.h"

#include <cmath>

#include "settings/DateText.h"
#include "settings/IniFile.h"
#include "system/TextUtil.h"

namespace {

constexpr const wchar_t* S = kSettingsSection;

bool IsRepeatingCase(int timeCase) {
    return timeCase == stDaily || timeCase == stWeekly || timeCase == stMonthly;
}

int WholeNumberOrZero(std::wstring_view text) {
    int value = 0;
    return TryParseInt(text, value) ? value : 0;
}

}  // namespace

std::wstring GetDataFolder(const std::wstring& exeFolder, const std::wstring& appDataFolder, IFileStore& files) {
    std::wstring exe = exeFolder.empty() ? std::wstring() : IncludeTrailingBackslash(exeFolder);
    if (files.FileExists(exe + kConfigFileName)) return exe;
    // Without an application-data folder the name alone would be a folder
    // relative to wherever the program was started from.
    if (appDataFolder.empty()) return exe;
    std::wstring folder = IncludeTrailingBackslash(appDataFolder) + kDataFolderName + L"\\";
    if (!files.DirectoryExists(folder)) files.ForceDirectories(folder);
    return files.DirectoryExists(folder) ? folder : exe;
}

void LocateConfig(TConfig& config, const std::wstring& exeFile, const std::wstring& appDataFolder, IFileStore& files) {
    std::wstring folder = ExtractFolderPart(exeFile);
    config.path = folder.empty() ? folder : IncludeTrailingBackslash(folder);
    config.DataPath = GetDataFolder(config.path, appDataFolder, files);
    config.ConfigFile = config.DataPath + kConfigFileName;
}

TDateTime HoursMinutesToTime(std::wstring_view hours, std::wstring_view minutes) {
    return (WholeNumberOrZero(hours) * 60.0 + WholeNumberOrZero(minutes)) / 1440.0;
}

void TimeToHoursMinutes(TDateTime length, int& hours, int& minutes) {
    long long total = length > 0 ? std::llround(length * 1440.0) : 0;
    hours = static_cast<int>(total / 60);
    minutes = static_cast<int>(total % 60);
}

std::wstring SetupVersionText(const TFixedFileInfo& info) {
    return std::to_wstring(info.wFileVersionLS) + L"." + std::to_wstring(info.wFileVersionMS) +
           std::to_wstring(info.wProductVersionLS) + L"." + std::to_wstring(info.wProductVersionMS);
}

std::wstring TConfigStore::LengthToText(TDateTime length) const {
    TFormatSettings fs = FSeams.Locale->FormatSettings();
    if (length < 1.0 && std::llround(length * MSecsPerDay) < static_cast<long long>(MSecsPerDay)) {
        return TimeToText(length, fs);
    }
    return DateTimeToText(length, fs);
}

bool TConfigStore::TextToLength(std::wstring_view text, TDateTime& length) const {
    TFormatSettings fs = FSeams.Locale->FormatSettings();
    if (TextToTime(text, fs, length)) return true;
    TDateTime value = 0;
    // Day 0 or day 1 only: the editor's boxes reach 24 hours 59 minutes.
    if (!TextToDateTime(text, fs, value) || value < 0 || value >= 2.0) return false;
    length = value;
    return true;
}

void TConfigStore::LoadConfig(TConfig& config, TShutDownTask& task) const {
    TIniFile ini;
    std::string bytes;
    // A file that is missing or cannot be read gives every key its default.
    TReadResult read = FSeams.Files->ReadAll(config.ConfigFile, bytes);
    if (read == TReadResult::Ok) ini.LoadFromBytes(bytes, *FSeams.CodePage);
    config.Unreadable = read == TReadResult::Failed;

    config.Language = ini.ReadString(S, L"Language", L"");
    if (config.Language.empty()) {
        config.Language = FSeams.Language->PickLanguage();
        // A file we could not read is not a first run.
        config.FirstRun = !config.Unreadable;
    }
    FSeams.Language->LoadLanguage(config.Language);

    const TFormatSettings fs = FSeams.Locale->FormatSettings();
    auto readTime = [&](const wchar_t* key, TDateTime def) {
        TDateTime value = 0;
        return TextToTime(ini.ReadString(S, key, L""), fs, value) ? value : def;
    };
    auto readLength = [&](const wchar_t* key, TDateTime def) {
        TDateTime value = 0;
        return TextToLength(ini.ReadString(S, key, L""), value) ? value : def;
    };

    config.ShowFuture = ini.ReadBool(S, L"ShowFuture", true);
    config.DialyTime = readTime(L"DialyTime", kNoDailyTime);
    config.FromTime = readLength(L"FromTime", kDefaultFromTime);
    config.IdleTime = readLength(L"IdleTime", kDefaultIdleTime);
    config.TimeCase = ini.ReadInteger(S, L"TimeCase", stSpacial);
    TDateTime special = 0;
    config.SpecialTime = TextToDateTime(ini.ReadString(S, L"SpecialTime", L""), fs, special)
                             ? special
                             : (FSeams.Now ? FSeams.Now() : 0.0);
    config.AutoRun = ini.ReadBool(S, L"IsRunDialy", false);
    config.FiveRember = ini.ReadBool(S, L"FiveRember", true);
    config.RemberTime = ini.ReadInteger(S, L"RemberTime", 5);
    task.weekly = ini.ReadInteger(S, L"PeriodW", 1);
    task.monthly = ini.ReadInteger(S, L"PeriodM", 1);
    config.Aciton = ini.ReadInteger(S, L"Action", csShutdown);
    config.MsgIDs = ini.ReadString(S, L"MsgIDs", L"");
    config.GetNews = ini.ReadBool(S, L"News", true);
    config.AutoUpdate = ini.ReadBool(S, L"CheckNewVer", true);
    config.started = ini.ReadBool(S, L"started", false);
    config.Setupver = ini.ReadString(S, L"setupver", L"");
    config.dakmod = ini.ReadBool(S, L"dakmod", false);
    config.SetupGUID = ini.ReadString(S, L"guid", L"");

    // Only a repeating task comes back armed, so only its password is loaded;
    // one that does not decrypt here is kept whatever the task.
    const std::wstring storedPsw = ini.ReadString(S, L"Psw", L"");
    const bool storedEnabPsw = ini.ReadBool(S, L"enabPsw", false);
    std::wstring password;
    if (!UnprotectPassword(storedPsw, *FSeams.Protector, password)) {
        config.UnreadablePsw = storedPsw;
        config.UnreadableEnabPsw = storedEnabPsw;
    } else if (IsRepeatingCase(config.TimeCase)) {
        config.enabPsw = storedEnabPsw;
        config.Psw = password;
    }

    FirstRunReport(config);
}

bool TConfigStore::SaveConfig(const TConfig& config, const TShutDownTask& task,
                              const IConfigControls& controls) const {
    // Defaults written over settings that were only out of reach at start would lose them.
    if (config.Unreadable) return false;
    TIniFile ini;
    std::string bytes;
    switch (FSeams.Files->ReadAll(config.ConfigFile, bytes)) {
    case TReadResult::Ok: ini.LoadFromBytes(bytes, *FSeams.CodePage); break;
    case TReadResult::Missing: break;
    // Other sections of a file we cannot read would be lost: leave it alone.
    case TReadResult::Failed: return false;
    }
    ini.EraseSection(S);
    WriteSettings(ini, config, task, controls);
    bytes = ini.SaveToBytes();
    // Another program's lines, written as UTF-16, could grow past what the
    // reader takes; our own section always fits.
    if (bytes.size() > kMaxSettingsFileBytes) {
        TIniFile own;
        WriteSettings(own, config, task, controls);
        bytes = own.SaveToBytes();
    }
    return FSeams.Files->ReplaceAll(config.ConfigFile, bytes);
}

void TConfigStore::WriteSettings(TIniFile& ini, const TConfig& config, const TShutDownTask& task,
                                 const IConfigControls& controls) const {
    const TFormatSettings fs = FSeams.Locale->FormatSettings();
    ini.WriteString(S, L"Language", config.Language);
    ini.WriteString(S, L"setupver", config.Setupver);
    ini.WriteString(S, L"MsgIDs", config.MsgIDs);
    ini.WriteBool(S, L"News", config.GetNews);
    ini.WriteBool(S, L"CheckNewVer", config.AutoUpdate);
    ini.WriteBool(S, L"IsRunDialy", config.AutoRun);
    ini.WriteBool(S, L"dakmod", config.dakmod);
    ini.WriteString(S, L"guid", config.SetupGUID);
    ini.WriteString(S, L"DialyTime", TimeToText(controls.DailyTime(), fs));
    ini.WriteString(S, L"FromTime", LengthToText(HoursMinutesToTime(controls.FromHours(), controls.FromMinutes())));
    ini.WriteString(S, L"IdleTime", LengthToText(HoursMinutesToTime(controls.IdleHours(), controls.IdleMinutes())));
    ini.WriteString(S, L"SpecialTime",
                    DateTimeToText(DateOf(controls.SpecialDate()) + TimeOf(controls.SpecialTime()), fs));
    ini.WriteBool(S, L"FiveRember", controls.RemindChecked());
    ini.WriteInteger(S, L"RemberTime", config.RemberTime);
    ini.WriteInteger(S, L"TimeCase", task.IsAt);
    ini.WriteInteger(S, L"PeriodW", task.weekly);
    ini.WriteInteger(S, L"PeriodM", task.monthly);
    ini.WriteInteger(S, L"Action", controls.ReadAction());
    ini.WriteBool(S, L"started", config.started);
    ini.WriteBool(S, L"ShowFuture", config.ShowFuture);

    if (config.Psw.empty() && !config.UnreadablePsw.empty()) {
        // Not ours to drop: on its own account it is still the user's password.
        ini.WriteBool(S, L"enabPsw", config.UnreadableEnabPsw);
        ini.WriteString(S, L"Psw", config.UnreadablePsw);
    } else if (config.started && IsRepeatingKind(task.IsAt)) {
        // Only an armed repeating task keeps its password in the file.
        ini.WriteBool(S, L"enabPsw", config.enabPsw);
        std::wstring stored;
        // A password that cannot be protected is left out rather than stored in the clear.
        if (ProtectPassword(config.Psw, *FSeams.Protector, stored)) ini.WriteString(S, L"Psw", stored);
    }
}

void TConfigStore::FirstRunReport(TConfig& config) const {
    bool isNew = config.SetupGUID.empty();
    config.SetupGUID = FSeams.Guids->GetUserGuid(kProductInitials);
    std::wstring version = SetupVersionText(config.AppInfo);
    if (config.Setupver == version) return;
    config.Setupver = version;
    FSeams.Report->PostInstallRecord(kInstallRecordProduct, config.Setupver, config.SetupGUID, isNew);
}
