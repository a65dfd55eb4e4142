#pragma once
// The names of the settings in config.ini's [Settings] section, spelled once.
// The spellings are the file's and stay as they are, old misspellings
// included: files written by earlier versions use them.

namespace SettingsKey {
inline constexpr wchar_t Language[] = L"Language";
inline constexpr wchar_t SetupVersion[] = L"setupver";
inline constexpr wchar_t MessageIds[] = L"MsgIDs";
inline constexpr wchar_t News[] = L"News";
inline constexpr wchar_t CheckNewVersion[] = L"CheckNewVer";
inline constexpr wchar_t RunAtLogon[] = L"IsRunDialy";
inline constexpr wchar_t DarkMode[] = L"dakmod";
inline constexpr wchar_t Guid[] = L"guid";
inline constexpr wchar_t DailyTime[] = L"DialyTime";
inline constexpr wchar_t FromTime[] = L"FromTime";
inline constexpr wchar_t IdleTime[] = L"IdleTime";
inline constexpr wchar_t SpecialTime[] = L"SpecialTime";
inline constexpr wchar_t Remind[] = L"FiveRember";
inline constexpr wchar_t RemindMinutes[] = L"RemberTime";
inline constexpr wchar_t Kind[] = L"TimeCase";
inline constexpr wchar_t Weekdays[] = L"PeriodW";
inline constexpr wchar_t MonthDays[] = L"PeriodM";
inline constexpr wchar_t Action[] = L"Action";
inline constexpr wchar_t Started[] = L"started";
inline constexpr wchar_t ShowFuture[] = L"ShowFuture";
inline constexpr wchar_t LastRun[] = L"LastRun";
inline constexpr wchar_t PasswordOn[] = L"enabPsw";
inline constexpr wchar_t Password[] = L"Psw";
inline constexpr wchar_t Theme[] = L"Theme";
inline constexpr wchar_t WatchProgram[] = L"WatchProgram";
inline constexpr wchar_t QuietCpu[] = L"QuietCpu";
inline constexpr wchar_t QuietNet[] = L"QuietNet";
inline constexpr wchar_t QuietMinutes[] = L"QuietMinutes";
inline constexpr wchar_t GentleClose[] = L"GentleClose";

// What an administrator's task stands in for: these keep the user's own values in the file.
inline constexpr const wchar_t* ManagedTask[] = {DailyTime, Remind, RemindMinutes, Kind,       Weekdays,
                                                 MonthDays, Action, Started,       PasswordOn, Password};
}  // namespace SettingsKey
