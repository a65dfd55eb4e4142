#include "engine/TaskTick.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

int64_t AbsSecondsBetween(TDateTime a, TDateTime b) {
    return std::llabs(std::llround((a - b) * MSecsPerDay)) / 1000;
}

namespace {

bool IsClockKind(TShutTime kind) { return kind == stSpacial || IsRepeatingKind(kind); }

void TickClockKind(TShutDownTask& task, ITickHost& host) {
    TDateTime now = host.Now();
    int64_t s = AbsSecondsBetween(now, task.at);

    // A repeating moment missed by more than the fire window (clock moved on, a
    // busy or sleeping system) goes to its next occurrence; nothing runs late.
    if (IsRepeatingKind(task.IsAt) && s > kFireWindowSecs && task.at < now) {
        task.at = NextOccurrence(task, now);
        task.HintMe = host.ReminderChecked();
        host.ShowTaskInfo();
        s = AbsSecondsBetween(now, task.at);
    }
    // A one-time moment gone by more than the fire window (the computer slept, the
    // clock moved on without a word) is never carried out late, nor reminded of.
    if (!IsRepeatingKind(task.IsAt) && s > kFireWindowSecs && task.at < now) {
        host.MomentMissed();
        return;
    }

    if (task.HintMe && s <= static_cast<int64_t>(host.ReminderLeadMinutes()) * 60) {
        task.HintMe = false;
        host.ShowNotice(AbsSecondsBetween(host.Now(), task.at));
        // The answer may have cancelled or moved the task, and time has passed.
        if (!host.StillArmed()) return;
        // The tick does not run while the reminder is open: a moment that came
        // meanwhile (the reminder closes itself at it) runs now, once; one gone
        // long since (the computer slept with the reminder open) is missed.
        const TDateTime after = host.Now();
        s = AbsSecondsBetween(after, task.at);
        if (after >= task.at && s <= kReminderCloseGraceSecs) s = 0;
    }
    if (s > kFireWindowSecs) return;
    if (host.ReminderChecked()) task.HintMe = true;
    host.DoShutAction();
}

// The whole seconds the system was awake since the countdown last counted, so a
// tick that comes late (a busy window, a timer slower than a second) costs no time.
// Without a mark yet, a tick counts as one second.
int64_t SecondsSinceLastCount(TShutDownTask& task, ITickHost& host) {
    uint64_t awake = host.AwakeMs();
    if (task.CountdownMark == 0 || awake < task.CountdownMark) {
        task.CountdownMark = awake;
        return 1;
    }
    uint64_t seconds = (awake - task.CountdownMark) / 1000;
    task.CountdownMark += seconds * 1000;
    return static_cast<int64_t>(seconds);
}

void TickCountdown(TShutDownTask& task, ITickHost& host) {
    host.ShowTaskInfo();
    task.AfterTime -= SecondsSinceLastCount(task, host);
    if (task.HintMe && static_cast<int64_t>(host.ReminderLeadMinutes()) * 60 >= task.AfterTime) {
        task.HintMe = false;
        host.ShowNotice(task.AfterTime);
        if (!host.StillArmed()) return;
    }
    if (task.AfterTime <= 0) host.DoShutAction();
}

void TickIdle(TShutDownTask& task, ITickHost& host) {
    // The last input is read first: input that comes between the two reads is
    // then older than the tick count, never newer.
    uint32_t lastInput = host.LastInputTick();
    uint32_t idleMs = host.TickCount() - lastInput;  // unsigned: a wrapped counter does no harm
    // An input stamped after the tick count (stamps are not promised to grow) is
    // input now, not an idle time of some 49 days.
    if (idleMs >= 0x80000000u) idleMs = 0;
    if (task.HasIdleFrom) idleMs = std::min(idleMs, host.TickCount() - task.IdleFromTick);
    int64_t idle = idleMs / 1000;
    if (idle >= task.AfterTime) host.DoShutAction();
}

}  // namespace

void TaskTick(TShutDownTask& task, ITickHost& host) {
    if (IsClockKind(task.IsAt)) {
        TickClockKind(task, host);
    } else if (task.IsAt == stFromnow || (IsEventKind(task.IsAt) && task.EventMet)) {
        // Once what an event kind waited for has happened, it counts down like a countdown.
        TickCountdown(task, host);
    } else if (task.IsAt == stOnidle) {
        TickIdle(task, host);
    }
}

bool RearmForNextOccurrence(TShutDownTask& task, TDateTime now) {
    if (!IsRepeatingKind(task.IsAt)) return false;
    // Past the fire window of the moment that ran (or was postponed to) and past now
    // (a resume comes hours later): the next moment of the pattern, none skipped.
    TDateTime from = std::max(now, task.at) + (kFireWindowSecs + 1) / static_cast<double>(SecsPerDay);
    task.at = NextOccurrence(task, from);
    return true;
}

void SkipOccurrencesAlreadyRun(TShutDownTask& task, TDateTime lastRunAt) {
    if (!IsRepeatingKind(task.IsAt) || lastRunAt <= 0) return;
    if (std::llround((task.at - lastRunAt) * MSecsPerDay) > kFireWindowSecs * 1000) return;
    task.at = NextOccurrence(task, lastRunAt + (kFireWindowSecs + 1) / static_cast<double>(SecsPerDay));
}

void TMomentsDealtWith::Ran(TDateTime at) {
    DoneAt = at;
    PostponedFrom = PostponedTo = 0;
}

void TMomentsDealtWith::Answered(TDateTime before, const TShutDownTask& after, int modalResult, bool stillArmed) {
    if (modalResult == nrPostpone && IsClockKind(after.IsAt)) {
        // Postponed again: still the same occurrence, now later.
        if (PostponedTo != before) PostponedFrom = before;
        PostponedTo = after.at;
    } else if (modalResult == nrCancel && stillArmed && IsRepeatingKind(after.IsAt)) {
        Ran(before);  // skipped this time: done with, as if it had run
    }
}

bool KeepMomentsDealtWith(TShutDownTask& task, const TMomentsDealtWith& dealt) {
    if (dealt.PostponedTo > 0 && std::llround((task.at - dealt.PostponedFrom) * MSecsPerDay) == 0) {
        task.at = dealt.PostponedTo;
        return true;
    }
    SkipOccurrencesAlreadyRun(task, dealt.DoneAt);
    return false;
}

void ApplyNoticeResult(TShutDownTask& task, int modalResult, bool cancelAll, int laterMinutes, INoticeHost& host) {
    if (modalResult == nrCancel) {
        host.StopTask(cancelAll);
        return;
    }
    if (modalResult != nrPostpone) return;
    if (task.IsAt == stFromnow || IsEventKind(task.IsAt)) {
        task.AfterTime += static_cast<int64_t>(laterMinutes) * 60;
    } else if (IsClockKind(task.IsAt)) {
        task.at += laterMinutes / 1440.0;
    }
    task.HintMe = true;
    host.ShowTaskInfo();
}
