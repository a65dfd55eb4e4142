#include "engine/ArmedTask.h"

#include "engine/ScheduleEditor.h"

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
    if (!Validate(editor)) return TArmVerdict::Refused;
    FEditor = editor;
    FTask.HintMe = editor.Remind;
    FTask.CountdownMark = FPort.AwakeMs();
    FDealt = {};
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
    if (!IsTicking()) return;
    TaskTick(FTask, *this);
}

void TArmedTask::Disarm() {
    FTask.at = 0;
    FArmed = false;
    FSessionEnding = false;
    FPort.ArmedChanged(false);
}

void TArmedTask::Cancel(bool forGood) {
    if (!FArmed) return;
    if (!forGood && RearmForNextOccurrence(FTask, FPort.Now())) {
        FPort.TaskChanged();
        return;
    }
    Disarm();
    if (forGood) FPort.RegisterLogonTask(false);
    FPort.TaskChanged();
    // Cancelled for good: saved now, so that no end of the program brings it back armed.
    if (forGood) FPort.Save();
}

void TArmedTask::Recompute(bool stopOnRefusal) {
    if (!FArmed) return;
    // A countdown counts the seconds it has ticked: a clock change does not restart it.
    if (FTask.IsAt == stFromnow) return;
    bool accepted = Validate(FEditor);
    // A one-time moment postponed past a moment now gone is still ahead.
    if (KeepMomentsDealtWith(FTask, FDealt)) accepted = accepted || FTask.at > FPort.Now();
    if (!accepted && stopOnRefusal) Disarm();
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
    AfterRun(FPort.RunAction(FTask.Action));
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
        case TRunOutcome::Refused:
            // The occurrence is done before the user is told: the box's message loop
            // keeps the tick running, which would otherwise fire the same moment again.
            Cancel(false);
            FPort.ReportRefusal(result.Error);
            return;
    }
}

void TArmedTask::RearmAfterRun() {
    // An idle task does not read its moment.
    if (!RearmForNextOccurrence(FTask, FPort.Now())) FTask.at = 0;
    FPort.TaskChanged();
}

bool StaysArmedAfterRun(TShutTime kind) {
    return kind == stDaily || kind == stOnidle || kind == stWeekly || kind == stMonthly;
}
