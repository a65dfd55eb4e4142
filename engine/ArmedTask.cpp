#include "engine/ArmedTask.h"

#include "engine/ScheduleEditor.h"
#include "system/Format.h"

TMissingPart MissingPartOfSavedTask(TShutTime kind, bool hasTime, int32_t weekly, int32_t monthly) {
    if (!IsRepeatingKind(kind)) return TMissingPart::None;
    if (!hasTime) return TMissingPart::Time;
    // Weekdays are bits 1..7, days of the month bits 1..31 (day 31 the sign bit).
    if (kind == stWeekly && (static_cast<uint32_t>(weekly) & 0xFEu) == 0) return TMissingPart::Days;
    if (kind == stMonthly && (static_cast<uint32_t>(monthly) & 0xFFFFFFFEu) == 0) return TMissingPart::Days;
    return TMissingPart::None;
}

void TArmedTask::Restore(const TShutDownTask& saved, TDateTime lastRun) {
    if (FArmed) return;
    FTask = saved;
    FDealt = {};
    FDealt.DoneAt = lastRun;
}

bool TArmedTask::Validate(const TEditorValues& editor) {
    FTask.IsAt = editor.Kind;
    FTask.Action = editor.Action;
    auto lang = FLang ? FLang : TLangLookup([](const std::wstring&, const std::wstring&, const std::wstring& d) { return d; });
    return CheckTaskValues(FTask, editor, FPort.Now(), lang, FLastError);
}

bool TArmedTask::Preview(const TEditorValues& editor) {
    if (FArmed) return true;
    return Validate(editor);
}

TArmVerdict TArmedTask::Arm(const TEditorValues& editor) {
    if (FArmed) return TArmVerdict::Armed;
    // A refused request leaves the task as it was.
    const TShutDownTask before = FTask;
    if (!Validate(editor)) {
        FTask = before;
        return TArmVerdict::Refused;
    }
    if (FTask.IsAt == stProgramEnds) {
        const std::wstring name = ProgramFileName(editor.ProgramName);
        IProcessSource* processes = FPort.Processes();
        if (!processes || !FProgram.Start(name, *processes)) {
            const std::wstring templ = LangText(FLang, lk::ErrorNotRunning);
            FLastError =
                FormatText(templ, {name}).value_or(FormatText(lk::ErrorNotRunning.Default, {name}).value_or(name));
            FTask = before;
            return TArmVerdict::Refused;
        }
    }
    FQuiet.Reset();
    FEndRequested = false;
    FEditor = editor;
    FTask.HintMe = editor.Remind;
    FTask.CountdownMark = FPort.AwakeMs();
    FDealt = {};
    FTask.HasIdleFrom = false;
    // An idle period counts from the arming at the earliest.
    if (FTask.IsAt == stOnidle) MarkIdleFrom();
    FArmed = true;
    FSessionEnding = false;
    if (IsRepeatingKind(FTask.IsAt)) FPort.RegisterLogonTask(true);
    FPort.ArmedChanged(true);
    FPort.TaskChanged();
    return FPort.Save() ? TArmVerdict::Armed : TArmVerdict::ArmedNotSaved;
}

TArmVerdict TArmedTask::Rearm(const TEditorValues& editor, TMissingPart missing) {
    if (FArmed) return TArmVerdict::Armed;
    if (missing != TMissingPart::None || !IsRepeatingKind(editor.Kind) || !Validate(editor)) {
        FPort.TaskChanged();
        return TArmVerdict::Refused;
    }
    FEditor = editor;
    FTask.HintMe = editor.Remind;
    FTask.CountdownMark = FPort.AwakeMs();
    // A moment that already ran before the program last ended (the repeated autumn
    // hour, a restart right after the run) does not run again.
    KeepMomentsDealtWith(FTask, FDealt);
    FArmed = true;
    FSessionEnding = false;
    FPort.ArmedChanged(true);
    FPort.TaskChanged();
    return TArmVerdict::Armed;
}

void TArmedTask::Tick() {
    if (!IsTicking() || FInTick) return;
    FInTick = true;
    struct TLeave {
        bool& F;
        ~TLeave() { F = false; }
    } leave{FInTick};
    if (FEndRequested) {
        // No end of the session and no word of a refusal: a program is holding it up.
        if (FPort.AwakeMs() - FEndRequestedAt >= kGentleAnswerMs) GentleRefused();
        return;
    }
    if (IsEventKind(FTask.IsAt) && !FTask.EventMet && !WatchEvent()) return;
    TaskTick(FTask, *this);
}

bool TArmedTask::WatchEvent() {
    const uint64_t awake = FPort.AwakeMs();
    uint64_t happenedAt = awake;
    if (FTask.IsAt == stProgramEnds) {
        IProcessSource* processes = FPort.Processes();
        if (!processes) return false;
        const TProgramState before = FProgram.State();
        if (FProgram.Step(awake, *processes) != TProgramState::Ended) {
            if (FProgram.State() != before) FPort.TaskChanged();
            return false;
        }
        happenedAt = FProgram.EndedAt();
    } else {
        const bool met = FQuiet.Add(FPort.ReadQuiet(), QuietLimitsOf(FEditor));
        FPort.TaskChanged();
        if (!met) return false;
    }
    // From here it is a countdown of the reminder's lead, counted from the moment
    // it happened, so the reminder comes and the user can still stop it.
    const int64_t lead = FEditor.Remind ? static_cast<int64_t>(FEditor.RemindMinutes) * 60 : 0;
    FTask.AfterTime = lead - static_cast<int64_t>((awake - happenedAt) / 1000);
    FTask.CountdownMark = awake;
    FTask.EventMet = true;
    FTask.at = FPort.Now();
    FPort.TaskChanged();
    return true;
}

void TArmedTask::SessionEndCancelled() {
    if (FEndRequested) GentleRefused();
}

void TArmedTask::GentleRefused() {
    FEndRequested = false;
    // As any refused request: this occurrence is over, a repeating task waits for its next.
    Cancel(false);
    FPort.ReportRefusal(LangText(FLang, lk::GentleRefused));
}

void TArmedTask::Disarm() {
    if (IProcessSource* processes = FPort.Processes(); processes && FTask.IsAt == stProgramEnds) processes->Release();
    FEndRequested = false;
    FTask.at = 0;
    FArmed = false;
    FSessionEnding = false;
    FPort.ArmedChanged(false);
}

void TArmedTask::Cancel(bool forGood) {
    if (!FArmed) return;
    const TDateTime skipped = FTask.at;
    if (!forGood && RearmForNextOccurrence(FTask, FPort.Now())) {
        // Skipped is done with, as if it had run: no resume or clock change, and
        // no restart, brings the same occurrence back.
        if (FDealt.DoneAt != skipped) {
            FDealt.Ran(skipped);
            FPort.Save();
        }
        FPort.TaskChanged();
        return;
    }
    Disarm();
    if (forGood) FPort.RegisterLogonTask(false);
    FPort.TaskChanged();
    // Cancelled for good: saved now, so that no end of the program brings it back armed.
    if (forGood) FPort.Save();
}

void TArmedTask::Resumed() {
    if (FArmed && FTask.IsAt == stOnidle) MarkIdleFrom();
    Recompute();
}

void TArmedTask::MarkIdleFrom() {
    FTask.HasIdleFrom = true;
    FTask.IdleFromTick = FPort.TickCount();
}

void TArmedTask::Recompute() {
    if (!FArmed) return;
    // A countdown counts the seconds it has ticked: a clock change does not restart it;
    // the event kinds wait for something that no clock moves.
    if (FTask.IsAt == stFromnow || IsEventKind(FTask.IsAt)) return;
    bool accepted = Validate(FEditor);
    // A one-time moment postponed past a moment now gone is still ahead.
    if (KeepMomentsDealtWith(FTask, FDealt)) accepted = accepted || FTask.at > FPort.Now();
    if (!accepted) Disarm();
    FPort.TaskChanged();
}

void TArmedTask::ShowNotice(int64_t seconds) {
    TNoticeAnswer answer = FPort.ShowReminder(seconds);
    TDateTime before = FTask.at;
    ApplyNoticeResult(FTask, answer.Result, answer.CancelAll, answer.LaterTime, *this);
    FDealt.Answered(before, FTask, answer.Result, FArmed);
}

void TArmedTask::DoShutAction() {
    if (IsRepeatingKind(FTask.IsAt)) {
        FDealt.Ran(FTask.at);
        // Kept before the action, which may take the session down: after a restart
        // inside the same hour (the autumn's repeated one) this moment does not run again.
        FPort.Save();
    }
    AfterRun(FPort.RunAction(FTask.Action, FEditor.Gentle));
}

void TArmedTask::AfterRun(TRunResult result) {
    switch (result.Outcome) {
        case TRunOutcome::NotRun:
        case TRunOutcome::SessionEnds:
            return;
        case TRunOutcome::Resumed:
            if (StaysArmedAfterRun(FTask.IsAt)) {
                RearmAfterRun();
            } else {
                FPort.EndOwnProcess();
            }
            return;
        case TRunOutcome::Locked:
            if (StaysArmedAfterRun(FTask.IsAt)) {
                RearmAfterRun();
            } else {
                Cancel(true);
            }
            return;
        case TRunOutcome::EndRequested:
            // Waits in the tick for the end of the session or a refusal.
            FEndRequested = true;
            FEndRequestedAt = FPort.AwakeMs();
            return;
        case TRunOutcome::Refused:
            // An idle task stays armed and waits for a new idle period from now,
            // as after a run: a system that refuses is not asked every second.
            if (FTask.IsAt == stOnidle) {
                MarkIdleFrom();
                FPort.TaskChanged();
                FPort.ReportRefusal(result.Error);
                return;
            }
            // The occurrence is done before the user is told: the box's message loop
            // keeps the tick running, which would otherwise fire the same moment again.
            Cancel(false);
            FPort.ReportRefusal(result.Error);
            return;
    }
}

void TArmedTask::RearmAfterRun() {
    // An idle task does not read its moment; its idle time counts from the run.
    if (!RearmForNextOccurrence(FTask, FPort.Now())) {
        FTask.at = 0;
        MarkIdleFrom();
    }
    FPort.TaskChanged();
}

bool StaysArmedAfterRun(TShutTime kind) {
    return kind == stDaily || kind == stOnidle || kind == stWeekly || kind == stMonthly;
}
