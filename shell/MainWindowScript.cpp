// The console companion's requests: the task service's commands, answered in
// words for the console; no control is read or written and no box waits for a click.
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
    edtTime->SetCaption(std::to_wstring(v.RemindMinutes));
    ShowTaskInfo();
}

TScriptAnswer TFrmASMain::RunScript(const TScriptRequest& request, unsigned& waitMs) {
    waitMs = 0;
    TLangLookup lang = [this](const std::wstring& s, const std::wstring& k, const std::wstring& d) {
        return Lang(s, k, d);
    };
    TScriptParse parsed = ParseScriptArguments(request.Args, Now(), lang);
    if (!parsed.Ok) return {seBadArguments, parsed.Error};
    const TScriptCommand& c = parsed.Command;

    switch (c.Verb) {
        case TScriptVerb::Help:
            return {seDone, ScriptUsage(lang)};
        case TScriptVerb::Status: {
            TScriptStatus s = FService.Status();
            return {seDone, c.Json ? Utf8ToWide(ScriptStatusJson(s)) : s.Text};
        }
        case TScriptVerb::Arm: {
            // What the command leaves open is taken from the stored task, never from the controls.
            TCommandResult result = FService.Arm(EditorValuesFor(c, FService.Values()), TDoor::Console);
            if (!result.Ok()) return {seRefused, result.Text};
            // Open, the window shows the task; hidden, the notification area tells.
            if (!Visible()) HideToTray();
            std::wstring text = result.Text;
            for (const std::wstring& warning : result.Warnings) text += L"\n" + warning;
            return {seDone, text};
        }
        case TScriptVerb::Cancel:
            break;
    }
    TCommandResult result = FService.Cancel(c.ForGood ? TCancelScope::ForGood : TCancelScope::ThisTime,
                                            TDoor::Console, request.Password);
    waitMs = result.WaitMs;
    switch (result.Status) {
        case TCommandStatus::Done: return {seDone, result.Text};
        case TCommandStatus::Refused: return {seRefused, result.Text};
        case TCommandStatus::NeedsPassword:
        case TCommandStatus::WrongPassword: return {seWrongPassword, result.Text, true};
    }
    return {seRefused, result.Text};
}
