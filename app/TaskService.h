#pragma once
// The task service: the one owner of the stored task and of every rule around
// it — validation, the password, the administrator's policies, keeping the
// system awake, saving, the logon task and who may cancel. The main window, the
// console's pipe, the policies and the reminder are its doors: each sends a
// command and shows the answer; none keeps task state of its own.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/ArmedTask.h"
#include "engine/ScriptCommand.h"
#include "engine/StatusLine.h"
#include "reminder/Password.h"
#include "settings/Config.h"
#include "system/LangLookup.h"

// Who sends a command: the user at the window (who has confirmed or typed the
// password in the window's own prompt) or a script through the console. The
// administrator's policy arms its task through Start.
enum class TDoor { Window, Console };

enum class TCommandStatus { Done, Refused, NeedsPassword, WrongPassword };

struct TCommandResult {
    TCommandStatus Status = TCommandStatus::Done;
    std::wstring Text;                   // why it was refused; what was done
    bool Informational = false;          // a refusal that is a rule, not a fault in the values
    std::vector<std::wstring> Warnings;  // done, with something the user should know
    unsigned WaitMs = 0;                 // after a wrong password: before the next answer
    bool Ok() const { return Status == TCommandStatus::Done; }
};

enum class TCancelScope { ForGood, ThisTime };

// What a door must have from the user before it may cancel.
enum class TCancelGate {
    NothingArmed,
    Forbidden,  // the administrator's task: not the user's to cancel
    Password,   // the task is protected
    Confirm,    // the window asks "are you sure"
};

// What the reminder window is asked.
struct TNoticeRequest {
    int64_t Seconds = 0;
    TShutAction Act = csShutdown;
    TShutTime Kind = stNone;  // "Cancel Daily" only for daily, weekly and monthly tasks
    bool ProtectionOn = false;
    bool Gentle = false;      // programs with unsaved work may ask first
};

// What the service asks of the program.
class ITaskServicePort {
public:
    virtual ~ITaskServicePort() = default;
    virtual TDateTime Now() = 0;
    virtual uint32_t TickCount() = 0;
    virtual uint64_t AwakeMs() = 0;
    virtual uint32_t LastInputTick() = 0;
    // The reminder, shown modally; the service's tick does not run while it is open.
    virtual TNoticeAnswer ShowReminder(const TNoticeRequest& request) = 0;
    virtual TRunResult RunAction(TShutAction action, bool gentle) = 0;
    virtual void ReportRefusal(const std::wstring& systemText) = 0;
    // An answer the user at the machine must read (the reminder's cancel of a managed task).
    virtual void Tell(const std::wstring& text) = 0;
    virtual void EndOwnProcess() = 0;
    // Keeps the system from sleeping on idle (true) or lets it again (false).
    virtual void KeepAwake(bool on) = 0;
    // Writes the settings: the record, the task and the stored values; false when it failed.
    virtual bool Save(const TShutDownTask& task, const TEditorValues& values) = 0;
    // Creates or deletes the logon task; what the user should hear of a failure (nothing when it worked).
    virtual std::vector<std::wstring> RegisterLogonTask(bool on) = 0;
    virtual std::vector<std::wstring> ShortDayNames() = 0;
    virtual TLocaleFormatters Formatters() = 0;
    virtual IProcessSource* Processes() = 0;
    virtual TQuietUse ReadQuiet() = 0;
    // The view: armed or not, and the task or its status line changed.
    virtual void ArmedChanged(bool armed) = 0;
    virtual void TaskChanged() = 0;
};

class TTaskService : private IArmedTaskPort {
public:
    TTaskService(ITaskServicePort& port, TConfig& config, TLangLookup lang);

    // At start, once the settings are read: the saved task (its day sets and last run).
    void Restore(const TShutDownTask& saved);
    // Then the values the window shows from the settings, and a repeating task the
    // settings hold as armed (or the policy's) armed again. Answers what the user
    // should be told once the window is up.
    std::vector<std::wstring> Start(const TEditorValues& shown);

    // The window's editor changed: the values kept while nothing is armed.
    void Edit(const TEditorValues& values);
    TCommandResult Arm(TEditorValues values, TDoor door);
    // The user's "start at logon" switch: creates or deletes the logon task. The
    // administrator's task keeps its own; what went wrong comes back as warnings.
    TCommandResult SetStartAtLogon(bool on);
    TCancelGate CancelGate() const;
    // `password` is what a console sends; the window's door has asked its own prompt.
    TCommandResult Cancel(TCancelScope scope, TDoor door, const std::wstring& password = {});
    // Protection as the window's switch and box set it.
    void SetProtection(bool on, const std::wstring& password);
    bool ProtectionOn() const { return IsProtectionOn(FConfig.enabPsw, FConfig.Psw); }
    TPasswordThrottle& Throttle() { return FThrottle; }

    // The console's status.
    TScriptStatus Status();
    // The status line: what the armed task will do, or what the editor's values would.
    const std::vector<TTextRun>& StatusRuns() const { return FStatusRuns; }
    void ComposeStatus();

    // Warnings of doors other than the window, shown when the window is next opened.
    std::vector<std::wstring> TakeNotices();

    // Writes the settings as they stand; false when they could not be written.
    bool Save() override;

    bool IsArmed() const { return FArmed.IsArmed(); }
    bool IsTicking() const { return FArmed.IsTicking(); }
    const TShutDownTask& Task() const { return FArmed.Task(); }
    // The stored task's values: those armed, else the editor's.
    const TEditorValues& Values() const { return FArmed.IsArmed() ? FArmed.ArmedEditor() : FDraft; }
    const std::wstring& LastError() const { return FArmed.LastError(); }
    uint64_t QuietMs() const { return FArmed.QuietMs(); }

    void Tick() { FArmed.Tick(); }
    void ClockChanged() { FArmed.ClockChanged(); }
    void Resumed();
    void SessionEnding() { FArmed.SessionEnding(); }
    bool IsEndRequested() const { return FArmed.IsEndRequested(); }
    void SessionEndCancelled() { FArmed.SessionEndCancelled(); }

private:
    std::wstring Lang(const TLangKey& k) const;
    void FillDayListText(TEditorValues& values);
    void RegisterPolicyLogonTask();

    // IArmedTaskPort
    TDateTime Now() override { return FPort.Now(); }
    uint32_t TickCount() override { return FPort.TickCount(); }
    uint64_t AwakeMs() override { return FPort.AwakeMs(); }
    uint32_t LastInputTick() override { return FPort.LastInputTick(); }
    TNoticeAnswer ShowReminder(int64_t seconds) override;
    TRunResult RunAction(TShutAction action, bool gentle) override { return FPort.RunAction(action, gentle); }
    void ReportRefusal(const std::wstring& text) override { FPort.ReportRefusal(text); }
    void EndOwnProcess() override { FPort.EndOwnProcess(); }
    void ArmedChanged(bool armed) override;
    void TaskChanged() override;
    void RegisterLogonTask(bool on) override;
    IProcessSource* Processes() override { return FPort.Processes(); }
    TQuietUse ReadQuiet() override { return FPort.ReadQuiet(); }

    ITaskServicePort& FPort;
    TConfig& FConfig;
    TLangLookup FLang;
    TArmedTask FArmed;
    TEditorValues FDraft;          // the editor's values while nothing is armed
    TShutDownTask FSaved;          // as the settings held it at start
    TPasswordThrottle FThrottle;   // wrong answers of every door in this run
    std::vector<TTextRun> FStatusRuns;
    bool FAwake = false;           // the system is asked to stay awake
    // What the logon task said during the command that runs.
    std::vector<std::wstring> FLogonMessages;
    std::vector<std::wstring> FNotices;
};
