#include "app/TaskService.h"

#include <algorithm>

#include "engine/ScheduleEditor.h"
#include "system/Format.h"

TTaskService::TTaskService(ITaskServicePort& port, TConfig& config, TLangLookup lang)
    : FPort(port), FConfig(config), FLang(std::move(lang)), FArmed(*this, FLang) {}

std::wstring TTaskService::Lang(const TLangKey& k) const { return LangText(FLang, k); }

void TTaskService::FillDayListText(TEditorValues& values) {
    if (values.Kind == stWeekly) {
        values.DayListText = DayListText(FillDayList(values.DayBits, FPort.ShortDayNames()));
    } else if (values.Kind == stMonthly) {
        values.DayListText = DayListText(FillDayList(values.DayBits, MonthDayCaptions()));
    }
}

void TTaskService::Restore(const TShutDownTask& saved) {
    FSaved = saved;
    FArmed.Restore(saved, FConfig.LastRun);
}

std::vector<std::wstring> TTaskService::Start(const TEditorValues& shown) {
    std::vector<std::wstring> messages;
    const TShutDownTask& saved = FSaved;
    FDraft = shown;
    FArmed.Preview(FDraft);
    const auto kind = static_cast<TShutTime>(FConfig.TimeCase);
    if (FConfig.started && FConfig.TimeCase >= stNone && FConfig.TimeCase <= stQuiet && IsRepeatingKind(kind)) {
        const TMissingPart missing =
            MissingPartOfSavedTask(kind, FConfig.DialyTime != kNoDailyTime, saved.weekly, saved.monthly);
        if (FArmed.Rearm(FDraft, missing) != TArmVerdict::Armed && missing != TMissingPart::None) {
            messages.push_back(missing == TMissingPart::Time ? Lang(lk::SavedTaskNoTime) : Lang(lk::SavedTaskNoDays));
        }
    }
    FConfig.started = IsArmed();
    // A task the administrator meant but whose values do not make one is not armed, and the user hears why.
    if (FConfig.Policies.TaskInvalid) {
        const std::vector<TFormatArg> reason{FConfig.Policies.TaskInvalidReason};
        messages.push_back(
            FormatText(Lang(lk::ManagedTaskInvalid), reason)
                .value_or(FormatText(lk::ManagedTaskInvalid.Default, reason).value_or(lk::ManagedTaskInvalid.Default)));
    }
    // The administrator's task comes back at every logon only through the logon task.
    if (FConfig.Policies.Task.On && IsArmed()) {
        FLogonMessages.clear();
        RegisterLogonTask(true);
        for (auto& m : FLogonMessages) messages.push_back(std::move(m));
        FLogonMessages.clear();
    }
    return messages;
}

void TTaskService::Edit(const TEditorValues& values) {
    if (IsArmed()) return;  // the editor is locked while a task is armed
    FDraft = values;
    FArmed.Preview(FDraft);
}

TCommandResult TTaskService::Arm(TEditorValues values, TDoor door) {
    TCommandResult result;
    result.Status = TCommandStatus::Refused;
    if (IsArmed()) {
        result.Text = Lang(lk::AlreadyArmed);
        result.Informational = true;
        return result;
    }
    if (FConfig.enabPsw && FConfig.Psw.empty()) {
        result.Text = Lang(lk::PswNotSet);
        result.Informational = true;
        return result;
    }
    FillDayListText(values);
    FLogonMessages.clear();
    const TArmVerdict verdict = FArmed.Arm(values);
    if (verdict == TArmVerdict::Refused) {
        result.Text = LastError();
        return result;
    }
    result.Status = TCommandStatus::Done;
    // Armed by a person or a script, the task keeps the system from sleeping on idle until it runs.
    if (!FAwake) {
        FAwake = true;
        FPort.KeepAwake(true);
    }
    result.Warnings = std::move(FLogonMessages);
    FLogonMessages.clear();
    if (verdict == TArmVerdict::ArmedNotSaved && IsRepeatingKind(Task().IsAt))
        result.Warnings.push_back(Lang(lk::TaskNotSaved));
    ComposeStatus();
    result.Text = PlainText(FStatusRuns);
    // The window shows what a script was told once it is opened.
    if (door != TDoor::Window) FNotices.insert(FNotices.end(), result.Warnings.begin(), result.Warnings.end());
    return result;
}

TCommandResult TTaskService::SetStartAtLogon(bool on) {
    TCommandResult result;
    if (FConfig.Policies.Task.On) {
        result.Status = TCommandStatus::Refused;
        result.Informational = true;
        result.Text = Lang(lk::ManagedTask);
        return result;
    }
    result.Warnings = FPort.RegisterLogonTask(on);
    return result;
}

TCancelGate TTaskService::CancelGate() const {
    if (!IsArmed()) return TCancelGate::NothingArmed;
    if (!PolicyAllowsCancel(FConfig)) return TCancelGate::Forbidden;
    if (ProtectionOn()) return TCancelGate::Password;
    return TCancelGate::Confirm;
}

TCommandResult TTaskService::Cancel(TCancelScope scope, TDoor door, const std::wstring& password) {
    TCommandResult result;
    switch (CancelGate()) {
        case TCancelGate::NothingArmed:
            result.Text = Lang(lk::NothingArmed);
            return result;
        case TCancelGate::Forbidden:
            result.Status = TCommandStatus::Refused;
            result.Informational = true;
            result.Text = Lang(lk::ManagedTask);
            return result;
        case TCancelGate::Password:
            // The window's prompt has checked the password; a script sends it.
            if (door == TDoor::Window) break;
            if (password.empty()) {
                result.Status = TCommandStatus::NeedsPassword;
                result.Text = Lang(lk::PasswordNeeded);
                return result;
            }
            {
                const bool right = IsPasswordAccepted(password, FConfig.Psw);
                result.WaitMs = FThrottle.Answered(right);
                if (!right) {
                    result.Status = TCommandStatus::WrongPassword;
                    result.Text = Lang(lk::WrongPassword);
                    return result;
                }
            }
            break;
        case TCancelGate::Confirm:
            break;
    }
    const bool repeating = IsRepeatingKind(Task().IsAt);
    if (scope == TCancelScope::ThisTime && repeating) {
        FArmed.Cancel(false);
        result.Text = Lang(lk::Skipped);
        return result;
    }
    FArmed.Cancel(true);
    result.Text = scope == TCancelScope::ThisTime ? Lang(lk::CancelledOnce) : Lang(lk::Cancelled);
    return result;
}

void TTaskService::SetProtection(bool on, const std::wstring& password) {
    FConfig.enabPsw = on;
    FConfig.Psw = password;
}

TScriptStatus TTaskService::Status() {
    TScriptStatus s;
    s.Armed = IsArmed();
    if (!IsArmed()) {
        s.Text = Lang(lk::NothingArmed);
        return s;
    }
    ComposeStatus();
    s.Text = PlainText(FStatusRuns);
    const TDateTime now = FPort.Now();
    const TShutDownTask& t = Task();
    s.Action = t.Action;
    s.Kind = t.IsAt;
    s.Protected = ProtectionOn();
    // An event kind has a moment only once its event came; then it counts down.
    if (t.IsAt == stFromnow || (IsEventKind(t.IsAt) && t.EventMet)) {
        s.SecondsLeft = std::max<int64_t>(0, t.AfterTime);
        s.NextAt = now + static_cast<double>(s.SecondsLeft) / 86400.0;
    } else if (t.IsAt != stOnidle && !IsEventKind(t.IsAt)) {
        s.NextAt = t.at;
        s.SecondsLeft = t.at > now ? AbsSecondsBetween(now, t.at) : 0;
    }
    return s;
}

void TTaskService::ComposeStatus() {
    TStatusLineInput in;
    in.Editor = Values();
    in.Now = FPort.Now();
    in.Started = IsArmed();
    in.Task = Task();
    const TLangLookup lang = FLang ? FLang : TLangLookup([](const std::wstring&, const std::wstring&,
                                                            const std::wstring& d) { return d; });
    FStatusRuns = ComposeStatusLine(in, lang, FPort.Formatters(), FStatusRuns);
}

std::vector<std::wstring> TTaskService::TakeNotices() {
    std::vector<std::wstring> notices = std::move(FNotices);
    FNotices.clear();
    return notices;
}

bool TTaskService::Save() {
    const TEditorValues& values = Values();
    FConfig.TimeCase = IsArmed() ? Task().IsAt : values.Kind;
    FConfig.Aciton = values.Action;
    FConfig.RemberTime = values.RemindMinutes;
    FConfig.FiveRember = values.Remind;
    FConfig.started = IsArmed();
    FConfig.LastRun = FArmed.LastRun();
    return FPort.Save(Task(), values);
}

void TTaskService::Resumed() {
    FArmed.Resumed();
    // Hibernating dropped the request to stay awake; a task still armed needs it again.
    if (FAwake && IsTicking()) FPort.KeepAwake(true);
}

TNoticeAnswer TTaskService::ShowReminder(int64_t seconds) {
    TNoticeRequest request;
    request.Seconds = seconds;
    request.Act = Task().Action;
    request.Kind = Task().IsAt;
    request.ProtectionOn = ProtectionOn();
    request.Gentle = Values().Gentle;
    TNoticeAnswer answer = FPort.ShowReminder(request);
    if (answer.Result == nrCancel && !PolicyAllowsCancel(FConfig)) {
        answer.Result = nrNoChoice;
        FPort.Tell(Lang(lk::ManagedTask));
    }
    return answer;
}

void TTaskService::ArmedChanged(bool armed) {
    if (!armed) {
        FDraft = FArmed.ArmedEditor();  // the editor shows the values the task had
        if (FAwake) {
            FAwake = false;
            FPort.KeepAwake(false);
        }
    }
    FPort.ArmedChanged(armed);
}

void TTaskService::TaskChanged() { FPort.TaskChanged(); }

void TTaskService::RegisterLogonTask(bool on) {
    for (auto& m : FPort.RegisterLogonTask(on)) FLogonMessages.push_back(std::move(m));
}
