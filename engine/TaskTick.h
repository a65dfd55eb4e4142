#pragma once
// The once-a-second tick of an armed task and what the reminder's answer does
// to it. The main window supplies the clock, the reminder and the action.

#include <cstdint>

#include "engine/TaskModel.h"

class ITickHost {
public:
    virtual ~ITickHost() = default;
    virtual TDateTime Now() = 0;
    virtual uint32_t TickCount() = 0;
    // Milliseconds the system has been awake: sleep and hibernation do not count,
    // nor do changes of the clock.
    virtual uint64_t AwakeMs() = 0;
    virtual uint32_t LastInputTick() = 0;
    virtual int ReminderLeadMinutes() = 0;  // the reminder box's minutes
    virtual bool ReminderChecked() = 0;     // the reminder check box
    virtual bool StillArmed() = 0;  // after the reminder: not cancelled
    // Shows the reminder modally; the tick may run again while it is open.
    virtual void ShowNotice(int64_t seconds) = 0;
    virtual void DoShutAction() = 0;
    virtual void ShowTaskInfo() = 0;
    // A one-time moment passed without a tick inside its fire window.
    virtual void MomentMissed() = 0;
};

// The fire window of the clock kinds: the clock within this many whole seconds of `at`.
constexpr int64_t kFireWindowSecs = 2;
// How late a moment that came while its reminder was open may still run when the
// reminder closes (it closes itself at the moment; its timer may lag).
constexpr int64_t kReminderCloseGraceSecs = 30;

void TaskTick(TShutDownTask& task, ITickHost& host);

// Whole seconds between two moments, made positive.
int64_t AbsSecondsBetween(TDateTime a, TDateTime b);

// The end of one occurrence without cancelling: a repeating task moves to the next
// moment of its pattern after the one that ran and after `now`, and stays armed
// (true); any other is over (false).
bool RearmForNextOccurrence(TShutDownTask& task, TDateTime now);

// After the clock was set back or the system resumed, the editor gives a
// repeating task today's moment again; one that already ran (`lastRunAt`, 0 for
// none) moves on to the occurrence after it, so nothing runs twice.
void SkipOccurrencesAlreadyRun(TShutDownTask& task, TDateTime lastRunAt);

// What has become of the armed task's moments: the last occurrence that ran or
// that the user skipped, and one the user postponed (from its moment, to a later one).
struct TMomentsDealtWith {
    TDateTime DoneAt = 0;
    TDateTime PostponedFrom = 0, PostponedTo = 0;

    void Ran(TDateTime at);
    // The task as the reminder's answer left it; `before` is its moment before the answer.
    void Answered(TDateTime before, const TShutDownTask& after, int modalResult, bool stillArmed);
};

// The editor's moment, given again after a clock change or a resume, keeps what was
// done with it: a postponed moment stays postponed (true), and one that ran or was
// skipped moves on to the occurrence after it. Nothing runs twice or before the
// time the user chose.
bool KeepMomentsDealtWith(TShutDownTask& task, const TMomentsDealtWith& dealt);

// What the reminder window answered.
enum TNoticeResult : int {
    nrNoChoice = 1,
    nrCancel = 2,
    nrPostpone = 6,
};

// What the reminder window answered.
struct TNoticeAnswer {
    int Result = nrNoChoice;
    bool CancelAll = false;  // "Cancel Daily" was checked
    int LaterTime = 0;       // minutes, with nrPostpone
    bool operator==(const TNoticeAnswer&) const = default;
};

class INoticeHost {
public:
    virtual ~INoticeHost() = default;
    virtual void StopTask(bool cancel) = 0;
    virtual void ShowTaskInfo() = 0;
};

void ApplyNoticeResult(TShutDownTask& task, int modalResult, bool cancelAll, int laterMinutes, INoticeHost& host);
