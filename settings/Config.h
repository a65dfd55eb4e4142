#pragma once
// The settings record and the settings file "config.ini", section "Settings":
// where it lives, how it is read and written, and the installation report that
// every load may trigger. Written against seams so that it runs before the main
// window exists and in tests.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "system/DateTime.h"
#include "engine/EditorValues.h"
#include "engine/TaskModel.h"
#include "settings/FileStore.h"
#include "settings/IniFile.h"
#include "settings/Locale.h"
#include "settings/PasswordStore.h"
#include "settings/Policies.h"
#include "settings/TextCodec.h"
#include "system/FileVersion.h"

// The colour theme the user chose; "as Windows" follows the system's apps setting.
enum class TThemeChoice : int { Light = 0, Dark = 1, AsWindows = 2 };

struct TConfig {
    TFixedFileInfo AppInfo;
    bool ShowFuture = false;
    std::wstring ConfigFile;
    std::wstring Language;
    bool FiveRember = false;
    int RemberTime = 0;
    int TimeCase = 0;
    int Aciton = 0;
    TDateTime DialyTime = 0;
    TDateTime FromTime = 0;
    TDateTime SpecialTime = 0;
    TDateTime IdleTime = 0;
    bool AutoRun = false;
    std::wstring path;
    std::wstring DataPath;
    std::wstring LangFile;
    bool GetNews = false;
    bool AutoUpdate = false;
    bool started = false;
    std::wstring MsgIDs;
    std::wstring SetupGUID;
    std::wstring Setupver;
    bool dakmod = false;  // the theme shown now: dark
    // What the user chose: light, dark, or as Windows' apps setting.
    TThemeChoice Theme = TThemeChoice::AsWindows;
    bool enabPsw = false;
    std::wstring Psw;
    bool FirstRun = false;
    // The moment of the armed repeating task's last run (or skipped occurrence),
    // so that a restart never runs the same occurrence twice; 0 for none.
    TDateTime LastRun = 0;
    // The file was there but could not be read at start (held by another program,
    // no access): what this run holds are defaults, so the file is never replaced.
    bool Unreadable = false;
    bool LanguageRefused = false;  // its file could not be read: the texts are English
    // The administrator's policies, read with the file; ApplyPolicies has put
    // them onto the fields above.
    TPolicies Policies;
    // A stored password that does not decrypt for this user (a file from another
    // account or computer, or a backup): protection is off, and the stored text
    // and its switch are written back as they stood until a new password is set.
    std::wstring UnreadablePsw;
    bool UnreadableEnabPsw = false;
    // "When a program ends": the program file last waited for.
    std::wstring WatchProgram;
    // "When the computer is quiet": processor percent, network KB/s and minutes.
    int QuietCpu = 10;
    int QuietNet = 100;
    int QuietMinutes = 5;
    // Programs with unsaved work may ask first; else every program is closed (forced).
    bool Gentle = false;
};

// Whether the user must hear at start that the saved password could not be
// read and protection is off until a new one is set.
inline bool SavedPasswordLost(const TConfig& config) {
    return !config.UnreadablePsw.empty() && config.UnreadableEnabPsw;
}

inline constexpr wchar_t kSettingsSection[] = L"Settings";
inline constexpr wchar_t kConfigFileName[] = L"config.ini";
inline constexpr wchar_t kDataFolderName[] = L"Dormero";
inline constexpr wchar_t kProductInitials[] = L"QTX";
inline constexpr int kInstallRecordProduct = 12;
inline constexpr TDateTime kNoDailyTime = -1.0;
inline constexpr TDateTime kDefaultFromTime = 0.0625;         // 1 hour 30 minutes
inline constexpr TDateTime kDefaultIdleTime = 15.0 / 1440.0;  // 15 minutes

// The language packs' part in loading the settings.
class IConfigLanguage {
public:
    virtual ~IConfigLanguage() = default;
    virtual std::wstring PickLanguage() = 0;
    // A language file of that name lies in the Languages folder.
    virtual bool HasLanguage(const std::wstring& name) = 0;
    virtual void LoadLanguage(const std::wstring& name) = 0;
    // The loaded language's file is there but could not be read.
    virtual bool LanguageRefused() { return false; }
};

// The online services' part: the identifier and the installation report.
class IUserGuidSource {
public:
    virtual ~IUserGuidSource() = default;
    virtual std::wstring GetUserGuid(const std::wstring& initials) = 0;
};
class IInstallReport {
public:
    virtual ~IInstallReport() = default;
    // Sends the report on a worker thread and returns at once.
    virtual void PostInstallRecord(int pid, const std::wstring& version, const std::wstring& guid, bool isNew) = 0;
};

struct TConfigSeams {
    IFileStore* Files = nullptr;
    const ICodePageConverter* CodePage = nullptr;
    const ILocale* Locale = nullptr;
    IPasswordProtector* Protector = nullptr;
    IConfigLanguage* Language = nullptr;
    IUserGuidSource* Guids = nullptr;
    IInstallReport* Report = nullptr;
    IRegistryValues* Policies = nullptr;  // the policy key; none: no policies
    std::function<TDateTime()> Now;
};

// --- Win32 layer (Config_win.cpp) ---------------------------------------------------

// The per-user data folder, with a trailing backslash. A "config.ini" beside the
// executable keeps the settings there; else the folder "Dormero" under the
// application-data folder, created when missing; the executable's folder when
// that fails.
std::wstring GetDataFolder(const std::wstring& exeFolder, const std::wstring& appDataFolder, IFileStore& files);

// Places the settings at window creation: `path` is the executable's folder,
// `DataPath` the data folder and `ConfigFile` the "config.ini" in it.
void LocateConfig(TConfig& config, const std::wstring& exeFile, const std::wstring& appDataFolder, IFileStore& files);

// Puts the policies held in `config.Policies` onto the settings, so that the
// rest of the program sees one answer: online services off, and an enforced
// task standing armed with its action, kind, time, days and reminder.
void ApplyPolicies(TConfig& config, TShutDownTask& task);
// The settings keys whose file values a policy stands in for: a save keeps
// the user's own values of them.
std::vector<std::wstring> ManagedSettingsKeys(const TPolicies& policies);
// False while the administrator's task is in force: nobody cancels it.
bool PolicyAllowsCancel(const TConfig& config);

// (hours × 60 + minutes) / 1440; an empty text or one that is no whole number counts as 0.
TDateTime HoursMinutesToTime(std::wstring_view hours, std::wstring_view minutes);
// The hours (0..24 and beyond, days counted in) and minutes of a length, to the nearest minute.
void TimeToHoursMinutes(TDateTime length, int& hours, int& minutes);

// The version text of the installation report: 2.0.7.108 gives "2.07.108".
std::wstring SetupVersionText(const TFixedFileInfo& info);

class TConfigStore {
public:
    explicit TConfigStore(TConfigSeams seams) : FSeams(std::move(seams)) {}

    // Fills the record (and the task's weekly and monthly sets) from the file,
    // then runs FirstRunReport.
    void LoadConfig(TConfig& config, TShutDownTask& task) const;
    // Rewrites section "Settings" from the record, the task and the editor, as a
    // whole new file put in place in one step; false (and the old file kept)
    // when it cannot be written.
    bool SaveConfig(const TConfig& config, const TShutDownTask& task, const TEditorValues& editor) const;
    void FirstRunReport(TConfig& config) const;

    // The length texts of "FromTime" and "IdleTime". A length of a day or more is
    // written as a date-time text counted from day 0, since a time of day drops days.
    std::wstring LengthToText(TDateTime length) const;
    bool TextToLength(std::wstring_view text, TDateTime& length) const;

private:
    void WriteSettings(TIniFile& ini, const TConfig& config, const TShutDownTask& task,
                       const TEditorValues& editor) const;

    TConfigSeams FSeams;
};
