#pragma once
// The one owner of the armed task: whether a task is armed, the task itself and
// what was done with its moments. Every step of its life goes through here —
// arming, the tick, the reminder's answer, the action's outcome, a clock change,
// a resume, the end of the session, cancelling — and the rest of the program
// hears of it through one port.

#include <cstdint>
#include <string>

#include "engine/EditorValues.h"
#include "engine/ProgramWatch.h"
#include "engine/QuietRule.h"
#include "engine/TaskTick.h"
#include "system/LangLookup.h"

// What became of a power action.
enum class TRunOutcome {
    NotRun,       // an action value outside the known ones: nothing happened
    SessionEnds,  // the system takes the session down; the program ends with it
    Resumed,      // a sleep or hibernation the system has come back from
    Locked,       // the workstation was locked and the display switched off
    Refused,      // the system refused the request
    // A gentle request was accepted: the session ends unless a program with
    // unsaved work says no, which the system tells later (or never).
    EndRequested,
};

// How long a gentle request may stay unanswered before it counts as refused:
// long enough for a user to answer a program's "save changes?".
constexpr uint64_t kGentleAnswerMs = 120000;

struct TRunResult {
    TRunOutcome Outcome = TRunOutcome::NotRun;
    std::wstring Error;  // with Refused: the system's reason, when it gave one
};

// What the armed task asks of the rest of the program.
class IArmedTaskPort {
public:
    virtual ~IArmedTaskPort() = default;
    virtual TDateTime Now() = 0;
    virtual uint32_t TickCount() = 0;
    // Milliseconds awake since boot, without sleep and hibernation; what a countdown counts.
    virtual uint64_t AwakeMs() = 0;
    virtual uint32_t LastInputTick() = 0;
    // Shows the reminder modally for the task as it stands; the tick may run while it is open.
    virtual TNoticeAnswer ShowReminder(int64_t seconds) = 0;
    // Carries out the action, forced or letting programs ask first (gentle);
    // comes back unless the program ended.
    virtual TRunResult RunAction(TShutAction action, bool gentle) = 0;
    // A refused action: the user is told why (the system's text, or a text of our own when empty).
    virtual void ReportRefusal(const std::wstring& systemText) = 0;
    // Nothing is left to wait for after a run (a one-time sleep, once the system is back).
    virtual void EndOwnProcess() = 0;
    // Armed or not: the Start button, the editor, the tick's timer, the execution state.
    virtual void ArmedChanged(bool armed) = 0;
    // The task's moment or state changed: the status line.
    virtual void TaskChanged() = 0;
    // Writes the settings with the task as it stands; false when they could not be written.
    virtual bool Save() = 0;
    // Creates (true) or deletes (false) the logon task that re-arms a repeating task.
    virtual void RegisterLogonTask(bool on) = 0;
    // The system's processes, for "when a program ends"; none where they cannot be seen.
    virtual IProcessSource* Processes() = 0;
    // The use since the last reading of the system's counters, for "when the computer is quiet".
    virtual TQuietUse ReadQuiet() = 0;
};

// Whether a kind stays armed after a sleep or a lock it ran (daily, idle, weekly, monthly).
bool StaysArmedAfterRun(TShutTime kind);

// Which part a repeating task held armed by the settings lacks; such a task is
// not armed again with a value the user never chose.
enum class TMissingPart { None, Time, Days };
TMissingPart MissingPartOfSavedTask(TShutTime kind, bool hasTime, int32_t weekly, int32_t monthly);

enum class TArmVerdict {
    Armed,
    Refused,         // LastError says why
    ArmedNotSaved,   // armed, but the settings could not be written: a repeating task will not come back
};

class TArmedTask : private ITickHost, private INoticeHost {
public:
    TArmedTask(IArmedTaskPort& port, TLangLookup lang) : FPort(port), FLang(std::move(lang)) {}

    bool IsArmed() const { return FArmed; }
    // Armed, and the session is not ending: the tick runs.
    bool IsTicking() const { return FArmed && !FSessionEnding; }
    const TShutDownTask& Task() const { return FTask; }
    // The editor's values the task was armed with (the editor is locked meanwhile).
    const TEditorValues& ArmedEditor() const { return FEditor; }
    const std::wstring& LastError() const { return FLastError; }
    // The moment of the last occurrence that ran or was skipped; 0 for none.
    TDateTime LastRun() const { return FDealt.DoneAt; }

    // The task as the settings hold it (its kind and day sets) and the last run they kept.
    void Restore(const TShutDownTask& saved, TDateTime lastRun);
    // Not armed: the editor's values validated into the task, for the status line;
    // false with LastError when they would be refused. Armed: the task stays as it is.
    bool Preview(const TEditorValues& editor);

    // Start: validates, arms, registers the logon task of a repeating kind and saves.
    TArmVerdict Arm(const TEditorValues& editor);
    // At start: a repeating task the settings hold as armed, armed again without
    // saving; refused when `missing` names a part the settings lack.
    TArmVerdict Rearm(const TEditorValues& editor, TMissingPart missing);

    // The once-a-second tick.
    void Tick();
    // Cancels this occurrence (a repeating task goes on to its next one) or for good.
    void Cancel(bool forGood);
    // The clock was set: a one-time moment now in the past disarms.
    void ClockChanged() { Recompute(); }
    // The system resumed from sleep or hibernation: the same rule as a clock change,
    // and an idle task counts its idle time from now.
    void Resumed();
    // A tick is running: a reminder or a box it opened is showing.
    bool IsInTick() const { return FInTick; }
    // The session ends: the tick stops; the task stays armed, so that the settings
    // written at the close bring it back at the next logon.
    void SessionEnding() { FSessionEnding = true; }
    // A gentle request is waiting for the session to end.
    bool IsEndRequested() const { return FEndRequested; }
    // The system says the session does not end after all: a program refused.
    void SessionEndCancelled();
    // The quiet kind: how long the use has stayed low so far.
    uint64_t QuietMs() const { return FQuiet.QuietMs(); }
    // The program-ends kind: whether the program has ended and the grace is running.
    TProgramState ProgramState() const { return FProgram.State(); }

private:
    bool Validate(const TEditorValues& editor);
    void Disarm();
    void Recompute();
    void MarkIdleFrom();
    void AfterRun(TRunResult result);
    void RearmAfterRun();
    // Event kinds: watches for the program's end or the quiet period; true once it happened.
    bool WatchEvent();
    void GentleRefused();

    // ITickHost
    TDateTime Now() override { return FPort.Now(); }
    uint32_t TickCount() override { return FPort.TickCount(); }
    uint64_t AwakeMs() override { return FPort.AwakeMs(); }
    uint32_t LastInputTick() override { return FPort.LastInputTick(); }
    int ReminderLeadMinutes() override { return FEditor.RemindMinutes; }
    bool ReminderChecked() override { return FEditor.Remind; }
    bool StillArmed() override { return IsTicking(); }
    void ShowNotice(int64_t seconds) override;
    void DoShutAction() override;
    void ShowTaskInfo() override { FPort.TaskChanged(); }
    void MomentMissed() override { Recompute(); }
    // INoticeHost
    void StopTask(bool cancel) override { Cancel(cancel); }

    IArmedTaskPort& FPort;
    TLangLookup FLang;
    bool FArmed = false;
    bool FSessionEnding = false;
    TShutDownTask FTask;
    TEditorValues FEditor;     // as armed; the editor is locked while the task is
    TMomentsDealtWith FDealt;  // since the task was armed
    std::wstring FLastError;
    TProgramWatch FProgram;
    TQuietRule FQuiet;
    bool FEndRequested = false;
    uint64_t FEndRequestedAt = 0;
    // Set while a tick runs: the ticks that a reminder's or a box's message loop
    // delivers meanwhile do nothing, so one occurrence runs at most once.
    bool FInTick = false;
};
