#include "engine/TaskTick.h"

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

    if (task.HintMe && s <= static_cast<int64_t>(host.ReminderLeadMinutes()) * 60) {
        task.HintMe = false;
        host.ShowNotice(AbsSecondsBetween(host.Now(), task.at));
        // The answer may have cancelled or moved the task, and time has passed.
        if (!host.IsArmed()) return;
        s = AbsSecondsBetween(host.Now(), task.at);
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
        if (!host.IsArmed()) return;
    }
    if (task.AfterTime <= 0) host.DoShutAction();
}

void TickIdle(TShutDownTask& task, ITickHost& host) {
    uint32_t idleMs = host.TickCount() - host.LastInputTick();  // unsigned: a wrapped counter does no harm
    int64_t idle = idleMs / 1000;
    if (idle >= task.AfterTime) host.DoShutAction();
}

}  // namespace

void TaskTick(TShutDownTask& task, ITickHost& host) {
    if (IsClockKind(task.IsAt)) {
        TickClockKind(task, host);
    } else if (task.IsAt == stFromnow) {
        TickCountdown(task, host);
    } else if (task.IsAt == stOnidle) {
        TickIdle(task, host);
    }
}

bool RearmForNextOccurrence(TShutDownTask& task, TDateTime now) {
    if (!IsRepeatingKind(task.IsAt)) return false;
    task.at = NextOccurrence(task, now + 1);
    return true;
}

void SkipOccurrencesAlreadyRun(TShutDownTask& task, TDateTime lastRunAt) {
    if (!IsRepeatingKind(task.IsAt) || lastRunAt <= 0) return;
    if (std::llround((task.at - lastRunAt) * MSecsPerDay) > kFireWindowSecs * 1000) return;
    task.at = NextOccurrence(task, lastRunAt + (kFireWindowSecs + 1) / static_cast<double>(SecsPerDay));
}

void ApplyNoticeResult(TShutDownTask& task, int modalResult, bool cancelAll, int laterMinutes, INoticeHost& host) {
    if (modalResult == nrCancel) {
        host.StopTask(cancelAll);
        return;
    }
    if (modalResult != nrPostpone) return;
    if (task.IsAt == stFromnow) {
        task.AfterTime += static_cast<int64_t>(laterMinutes) * 60;
    } else if (IsClockKind(task.IsAt)) {
        task.at += laterMinutes / 1440.0;
    }
    task.HintMe = true;
    host.ShowTaskInfo();
}
