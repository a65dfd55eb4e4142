// The console companion's requests: arming, cancelling and the status, with the
// rules of the window's own Start and Cancel, and no box that waits for a click.
#include "shell/FrmASMain.h"

#include "engine/ScheduleEditor.h"
#include "engine/StatusLine.h"
#include "reminder/Password.h"
#include "shell/ManagedSettings.h"
#include "system/TextUtil.h"

void TFrmASMain::ShowEditorValues(const TEditorValues& v) {
    for (auto [box, action] : ActionControls())
        if (action == v.Action) box->SetChecked(true);
    pkspecialdata->SetDateTime(v.SpecialDate + v.SpecialTime);
    pkspecialtime->SetDateTime(v.SpecialDate + v.SpecialTime);
    edtfrmh->SetText(v.FromHours);
    edtfrmm->SetText(v.FromMinutes);
    edtidleh->SetText(v.IdleHours);
    edtidlem->SetText(v.IdleMinutes);
    pkdaily->SetDateTime(v.DailyTime);
    edtprogram->SetCaption(v.ProgramName);
    edtquietcpu->SetText(std::to_wstring(v.QuietCpuPercent));
    edtquietnet->SetText(std::to_wstring(v.QuietNetKBps));
    edtquietmin->SetText(std::to_wstring(v.QuietMinutes));
    if (ckgentle->Checked() != v.Gentle) ckgentle->SetChecked(v.Gentle);
    for (auto [box, kind] : KindControls()) {
        if (kind != v.Kind) continue;
        if (box->Checked()) ckspecialClick();
        else box->SetChecked(true);  // its change handler runs ckspecialClick
    }
    if (v.Kind == stWeekly || v.Kind == stMonthly) SetDayList(v.DayBits);
    if (ckremind->Checked() != v.Remind) ckremind->SetChecked(v.Remind);
    Config.RemberTime = v.RemindMinutes;
    edtTime->SetCaption(std::to_wstring(v.RemindMinutes));
    ShowTaskInfo();
}

TScriptAnswer TFrmASMain::RunScript(const TScriptRequest& request, unsigned& waitMs) {
    waitMs = 0;
    TLangLookup lang = [this](const std::wstring& s, const std::wstring& k, const std::wstring& d) {
        return Lang(s, k, d);
    };
    const TDateTime now = Now();  // one moment for the whole answer
    TScriptParse parsed = ParseScriptArguments(request.Args, now, lang);
    if (!parsed.Ok) return {seBadArguments, parsed.Error};
    const TScriptCommand& c = parsed.Command;

    if (c.Verb == TScriptVerb::Help) return {seDone, ScriptUsage(lang)};

    if (c.Verb == TScriptVerb::Status) {
        TScriptStatus s;
        s.Armed = IsArmed();
        s.Text = IsArmed() ? PlainText(FStatusRuns)
                           : Lang(L"CommandLine", L"NothingArmed", L"No task is armed.");
        if (IsArmed()) {
            const TShutDownTask& t = TaskInfo();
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
        }
        return {seDone, c.Json ? Utf8ToWide(ScriptStatusJson(s)) : s.Text};
    }

    if (c.Verb == TScriptVerb::Arm) {
        if (IsArmed())
            return {seRefused, Lang(L"CommandLine", L"AlreadyArmed", L"A task is armed already: cancel it first.")};
        if (Config.enabPsw && Config.Psw.empty())
            return {seRefused,
                    Lang(L"AutoShutDown", L"PswNotSet", L"You have not set a password yet and cannot start the task")};
        TEditorValues editor = EditorValuesFor(c, ReadEditor());
        // Checked before the editor shows the values: a refused command leaves the window as it was.
        TShutDownTask probe;
        probe.IsAt = editor.Kind;
        std::wstring error;
        if (!CheckTaskValues(probe, editor, now, lang, error)) return {seRefused, error};
        ShowEditorValues(editor);
        TArmVerdict verdict = FArmed.Arm(ReadEditor());
        if (verdict == TArmVerdict::Refused) return {seRefused, LastError()};
        // Started by the user, the task keeps the system from sleeping on idle until it runs.
        FDeps.Power->SetThreadExecutionState(kEsContinuous | kEsSystemRequired);
        // The window stays as it is: open, it shows the task; hidden, the tray tells.
        if (!Visible()) HideToTray();
        ShowTaskInfo();
        std::wstring text = PlainText(FStatusRuns);
        if (verdict == TArmVerdict::ArmedNotSaved && IsRepeatingKind(TaskInfo().IsAt))
            text += L"\n" + Lang(L"Message", L"TaskNotSaved",
                                 L"The settings could not be saved. The task is running, but it will not come back "
                                 L"after a restart.");
        return {seDone, text};
    }

    // Cancel
    if (!IsArmed()) return {seDone, Lang(L"CommandLine", L"NothingArmed", L"No task is armed.")};
    if (!::PolicyAllowsCancel(Config))
        return {seRefused, Lang(L"Message", L"ManagedTask", kManagedTaskText)};
    if (ProtectionOn()) {
        if (request.Password.empty())
            return {seWrongPassword, Lang(L"CommandLine", L"PasswordNeeded", L"The task is protected: the password is needed."),
                    true};
        const bool right = IsPasswordAccepted(request.Password, Config.Psw);
        waitMs = FPswThrottle.Answered(right);
        if (!right) return {seWrongPassword, Lang(L"CommandLine", L"WrongPassword", L"The password is wrong."), true};
    }
    FArmed.Cancel(c.ForGood);
    return {seDone, c.ForGood ? Lang(L"CommandLine", L"Cancelled", L"The task is cancelled.")
                              : Lang(L"CommandLine", L"Skipped", L"This occurrence is cancelled; the task goes on.")};
}
