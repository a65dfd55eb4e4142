#include "settings/Config.h"

#include <cwchar>

#include <cmath>
#include <optional>

#include "settings/DateText.h"
#include "settings/IniFile.h"
#include "settings/SettingsKeys.h"
#include "system/TextUtil.h"

namespace {

constexpr const wchar_t* S = kSettingsSection;
namespace K = SettingsKey;

// The last run is kept in one fixed form, whatever the locale: "2026-10-25 02:30:00".
std::wstring LastRunText(TDateTime moment) {
    TDateParts d = DecodeDate(moment);
    TTimeParts t = DecodeTime(moment);
    wchar_t text[32];
    swprintf(text, 32, L"%04d-%02d-%02d %02d:%02d:%02d", d.Year, d.Month, d.Day, t.Hour, t.Minute, t.Second);
    return text;
}

TDateTime LastRunFromText(const std::wstring& text) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0;
    wchar_t rest = 0;
    if (swscanf(text.c_str(), L"%4d-%2d-%2d %2d:%2d:%2d%lc", &y, &mo, &d, &h, &mi, &sec, &rest) != 6) return 0;
    if (y < 1900 || mo < 1 || mo > 12 || d < 1 || d > DaysInAMonth(y, mo) || h > 23 || mi > 59 || sec > 59 ||
        h < 0 || mi < 0 || sec < 0)
        return 0;
    return EncodeDate(y, mo, d) + EncodeTime(h, mi, sec);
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

void ApplyPolicies(TConfig& config, TShutDownTask& task) {
    const TPolicies& p = config.Policies;
    if (p.UpdateCheckOff) config.AutoUpdate = false;
    if (p.NewsOff) config.GetNews = false;
    if (!p.Task.On) return;
    config.TimeCase = p.Task.Kind;
    config.Aciton = p.Task.Action;
    config.DialyTime = p.Task.Time;
    if (p.Task.Kind == stWeekly) task.weekly = p.Task.Days;
    if (p.Task.Kind == stMonthly) task.monthly = p.Task.Days;
    if (p.Task.ReminderMinutes == 0) config.FiveRember = false;
    if (p.Task.ReminderMinutes > 0) {
        config.FiveRember = true;
        config.RemberTime = p.Task.ReminderMinutes;
    }
    // Armed at every start; the user's password guards nothing of it.
    config.started = true;
    config.enabPsw = false;
    config.Psw.clear();
}

std::vector<std::wstring> ManagedSettingsKeys(const TPolicies& p) {
    std::vector<std::wstring> keys;
    if (p.UpdateCheckOff) keys.emplace_back(SettingsKey::CheckNewVersion);
    if (p.NewsOff) keys.emplace_back(SettingsKey::News);
    if (p.Task.On) {
        for (const wchar_t* key : SettingsKey::ManagedTask) keys.emplace_back(key);
    }
    return keys;
}

bool PolicyAllowsCancel(const TConfig& config) { return !config.Policies.Task.On; }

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
    // A save cut short by the end of the process leaves its temporary file beside the settings.
    FSeams.Files->RemoveLeftTemps(config.ConfigFile);
    // A file that is missing or cannot be read gives every key its default.
    TReadResult read = FSeams.Files->ReadAll(config.ConfigFile, bytes);
    // A file past the reader's bounds counts as one that cannot be read: defaults, and the file left alone.
    const bool loaded = read == TReadResult::Ok && ini.LoadFromBytes(bytes, *FSeams.CodePage);
    config.Unreadable = read == TReadResult::Failed || (read == TReadResult::Ok && !loaded);
    config.Policies = FSeams.Policies ? ReadPolicies(*FSeams.Policies) : TPolicies{};

    config.Language = ini.ReadString(S, K::Language, L"");
    if (config.Language.empty()) {
        // The administrator's default language where its file is there; else the user's UI language.
        const std::wstring& byPolicy = config.Policies.DefaultLanguage;
        config.Language = !byPolicy.empty() && FSeams.Language->HasLanguage(byPolicy)
                              ? byPolicy
                              : FSeams.Language->PickLanguage();
        // A file we could not read is not a first run.
        config.FirstRun = !config.Unreadable;
    }
    FSeams.Language->LoadLanguage(config.Language);
    config.LanguageRefused = FSeams.Language->LanguageRefused();

    const TFormatSettings fs = FSeams.Locale->FormatSettings();
    auto readTime = [&](const wchar_t* key, TDateTime def) {
        TDateTime value = 0;
        return TextToTime(ini.ReadString(S, key, L""), fs, value) ? value : def;
    };
    auto readLength = [&](const wchar_t* key, TDateTime def) {
        TDateTime value = 0;
        return TextToLength(ini.ReadString(S, key, L""), value) ? value : def;
    };

    config.ShowFuture = ini.ReadBool(S, K::ShowFuture, true);
    config.DialyTime = readTime(K::DailyTime, kNoDailyTime);
    config.FromTime = readLength(K::FromTime, kDefaultFromTime);
    config.IdleTime = readLength(K::IdleTime, kDefaultIdleTime);
    config.TimeCase = ini.ReadInteger(S, K::Kind, stSpacial);
    TDateTime special = 0;
    config.SpecialTime = TextToDateTime(ini.ReadString(S, K::SpecialTime, L""), fs, special)
                             ? special
                             : (FSeams.Now ? FSeams.Now() : 0.0);
    config.AutoRun = ini.ReadBool(S, K::RunAtLogon, false);
    config.FiveRember = ini.ReadBool(S, K::Remind, true);
    config.RemberTime = ini.ReadInteger(S, K::RemindMinutes, 5);
    task.weekly = ini.ReadInteger(S, K::Weekdays, 1);
    task.monthly = ini.ReadInteger(S, K::MonthDays, 1);
    config.Aciton = ini.ReadInteger(S, K::Action, csShutdown);
    config.MsgIDs = ini.ReadString(S, K::MessageIds, L"");
    config.GetNews = ini.ReadBool(S, K::News, true);
    config.AutoUpdate = ini.ReadBool(S, K::CheckNewVersion, true);
    config.started = ini.ReadBool(S, K::Started, false);
    config.Setupver = ini.ReadString(S, K::SetupVersion, L"");
    config.dakmod = ini.ReadBool(S, K::DarkMode, false);
    // A file of an older version holds the dark-mode switch alone: its choice stays.
    // A new file follows Windows.
    const int theme = ini.ReadInteger(S, K::Theme, -1);
    if (theme >= static_cast<int>(TThemeChoice::Light) && theme <= static_cast<int>(TThemeChoice::AsWindows))
        config.Theme = static_cast<TThemeChoice>(theme);
    else if (ini.ValueExists(S, K::DarkMode))
        config.Theme = config.dakmod ? TThemeChoice::Dark : TThemeChoice::Light;
    else
        config.Theme = TThemeChoice::AsWindows;
    config.SetupGUID = ini.ReadString(S, K::Guid, L"");
    config.WatchProgram = ini.ReadString(S, K::WatchProgram, L"");
    // Limits out of range take their defaults, as the editor could not hold them.
    auto readLimit = [&](const wchar_t* key, int def, int most) {
        const int value = ini.ReadInteger(S, key, def);
        return value >= 1 && value <= most ? value : def;
    };
    config.QuietCpu = readLimit(K::QuietCpu, 10, 100);
    config.QuietNet = readLimit(K::QuietNet, 100, 999999);
    config.QuietMinutes = readLimit(K::QuietMinutes, 5, 999);
    config.Gentle = ini.ReadBool(S, K::GentleClose, false);
    config.LastRun = LastRunFromText(ini.ReadString(S, K::LastRun, L""));

    // Only a repeating task comes back armed, so only its password is loaded;
    // one that does not decrypt here is kept whatever the task.
    const std::wstring storedPsw = ini.ReadString(S, K::Password, L"");
    const bool storedEnabPsw = ini.ReadBool(S, K::PasswordOn, false);
    std::wstring password;
    if (!UnprotectPassword(storedPsw, *FSeams.Protector, password)) {
        config.UnreadablePsw = storedPsw;
        config.UnreadableEnabPsw = storedEnabPsw;
    } else if (config.TimeCase >= stNone && config.TimeCase <= stMonthly &&
               IsRepeatingKind(static_cast<TShutTime>(config.TimeCase))) {
        config.enabPsw = storedEnabPsw;
        config.Psw = password;
    }

    ApplyPolicies(config, task);
    FirstRunReport(config);
}

bool TConfigStore::SaveConfig(const TConfig& config, const TShutDownTask& task,
                              const TEditorValues& editor) const {
    // Defaults written over settings that were only out of reach at start would lose them.
    if (config.Unreadable) return false;
    TIniFile ini;
    std::string bytes;
    switch (FSeams.Files->ReadAll(config.ConfigFile, bytes)) {
        case TReadResult::Ok:
            if (!ini.LoadFromBytes(bytes, *FSeams.CodePage)) return false;
            break;
        case TReadResult::Missing:
            break;
        // Other sections of a file we cannot read would be lost: leave it alone.
        case TReadResult::Failed:
            return false;
    }
    // What a policy stands in for keeps the user's own value in the file.
    std::vector<std::pair<std::wstring, std::optional<std::wstring>>> userValues;
    for (const std::wstring& key : ManagedSettingsKeys(config.Policies)) {
        std::optional<std::wstring> value;
        if (ini.ValueExists(S, key)) value = ini.ReadString(S, key, L"");
        userValues.emplace_back(key, std::move(value));
    }
    ini.EraseSection(S);
    auto write = [&](TIniFile& target) {
        WriteSettings(target, config, task, editor);
        for (const auto& [key, value] : userValues) {
            if (value) {
                target.WriteString(S, key, *value);
            } else {
                target.DeleteKey(S, key);
            }
        }
    };
    write(ini);
    bytes = ini.SaveToBytes();
    // Another program's lines, written as UTF-16, could grow past what the
    // reader takes; our own section always fits.
    if (bytes.size() > kMaxSettingsFileBytes) {
        TIniFile own;
        write(own);
        bytes = own.SaveToBytes();
    }
    return FSeams.Files->ReplaceAll(config.ConfigFile, bytes);
}

void TConfigStore::WriteSettings(TIniFile& ini, const TConfig& config, const TShutDownTask& task,
                                 const TEditorValues& editor) const {
    const TFormatSettings fs = FSeams.Locale->FormatSettings();
    ini.WriteString(S, K::Language, config.Language);
    ini.WriteString(S, K::SetupVersion, config.Setupver);
    ini.WriteString(S, K::MessageIds, config.MsgIDs);
    ini.WriteBool(S, K::News, config.GetNews);
    ini.WriteBool(S, K::CheckNewVersion, config.AutoUpdate);
    ini.WriteBool(S, K::RunAtLogon, config.AutoRun);
    ini.WriteBool(S, K::DarkMode, config.dakmod);
    ini.WriteString(S, K::Guid, config.SetupGUID);
    ini.WriteString(S, K::DailyTime, TimeToText(editor.DailyTime, fs));
    ini.WriteString(S, K::FromTime, LengthToText(HoursMinutesToTime(editor.FromHours, editor.FromMinutes)));
    ini.WriteString(S, K::IdleTime, LengthToText(HoursMinutesToTime(editor.IdleHours, editor.IdleMinutes)));
    ini.WriteString(S, K::SpecialTime, DateTimeToText(DateOf(editor.SpecialDate) + TimeOf(editor.SpecialTime), fs));
    ini.WriteBool(S, K::Remind, editor.Remind);
    ini.WriteInteger(S, K::RemindMinutes, config.RemberTime);
    ini.WriteInteger(S, K::Kind, task.IsAt);
    ini.WriteInteger(S, K::Weekdays, task.weekly);
    ini.WriteInteger(S, K::MonthDays, task.monthly);
    ini.WriteInteger(S, K::Action, editor.Action);
    ini.WriteBool(S, K::Started, config.started);
    ini.WriteBool(S, K::ShowFuture, config.ShowFuture);
    if (config.LastRun > 0) ini.WriteString(S, K::LastRun, LastRunText(config.LastRun));

    if (config.Psw.empty() && !config.UnreadablePsw.empty()) {
        // Not ours to drop: on its own account it is still the user's password.
        ini.WriteBool(S, K::PasswordOn, config.UnreadableEnabPsw);
        ini.WriteString(S, K::Password, config.UnreadablePsw);
    } else if (config.started && IsRepeatingKind(task.IsAt)) {
        // Only an armed repeating task keeps its password in the file.
        ini.WriteBool(S, K::PasswordOn, config.enabPsw);
        std::wstring stored;
        // A password that cannot be protected is left out rather than stored in the clear.
        if (ProtectPassword(config.Psw, *FSeams.Protector, stored)) ini.WriteString(S, K::Password, stored);
    }
    // After every key an older version writes.
    ini.WriteInteger(S, K::Theme, static_cast<int>(config.Theme));
    ini.WriteString(S, K::WatchProgram, editor.ProgramName);
    ini.WriteInteger(S, K::QuietCpu, editor.QuietCpuPercent);
    ini.WriteInteger(S, K::QuietNet, editor.QuietNetKBps);
    ini.WriteInteger(S, K::QuietMinutes, editor.QuietMinutes);
    ini.WriteBool(S, K::GentleClose, editor.Gentle);
}

void TConfigStore::FirstRunReport(TConfig& config) const {
    bool isNew = config.SetupGUID.empty();
    config.SetupGUID = FSeams.Guids->GetUserGuid(kProductInitials);
    std::wstring version = SetupVersionText(config.AppInfo);
    if (config.Setupver == version || config.Policies.InstallReportOff) return;
    config.Setupver = version;
    FSeams.Report->PostInstallRecord(kInstallRecordProduct, config.Setupver, config.SetupGUID, isNew);
}
