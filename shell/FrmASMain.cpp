/*
 * Implements the main window on top of the task service. The constructor sizes the window,
 * installs the skin, colour and caption managers and makes the action executor, then builds and
 * wires the controls. Action choices go to the service at once, and other editor edits are posted
 * back to the window. The service answers through TServicePort (ArmedChanged, TaskChanged), which
 * drives ShowArmedState and ShowTaskInfo. FormCreate loads the settings, restores a saved task and
 * fills the editor; FormShow and Timer1 then run the clock, show queued start messages and hide
 * into the tray, and leaving passes the service's cancel gate.
 */
#include "shell/FrmASMain.h"

#include <algorithm>

#include "reminder/FrmInputPsw.h"
#include "reminder/Password.h"
#include "reminder/PasswordEdit.h"
#include "settings/DateText.h"
#include "settings/LangKeys.h"
#include "settings/PasswordStore.h"
#include "shell/ManagedSettings.h"
#include "system/Format.h"
#include "system/TextUtil.h"
#include "tray/TrayIcon.h"

namespace {
// Client size in 96-DPI pixels, applied by the constructor before any control is built.
constexpr int kClientWidth96 = 810;
constexpr int kClientHeight96 = 634;  // eight kinds: two rows and the quiet values' line more
}  // namespace

// FService is declared after FDeps and FServicePort, and Config earlier still, so the service
// receives members that are already constructed. Dependencies are read from FDeps, never from the
// moved-from argument.
TFrmASMain::TFrmASMain(TMainWindowDeps deps)
    : TQorDDForm(L"FrmASMain"), FDeps(std::move(deps)), FService(FServicePort, Config, FDeps.Lang) {
    IsMainWindow = true;
    ClientWidth = kClientWidth96;
    ClientHeight = kClientHeight96;
    Position = TQorPosition::ScreenCenter;
    FormBtns = fbClose | fbMenu | fbMin;
    SetCaption(L"Dormero");
    LoadDefaultSkins(FSkins);
    SkinManager = &FSkins;
    ColorManager = &FColors;
    CaptionHintManager = &FCaptions;
    // FActionHost is declared before this runs, so the executor gets a constructed host;
    // FDeps.Power must be set because it is dereferenced here.
    FExecutor = std::make_unique<TActionExecutor>(*FDeps.Power, FActionHost, FDeps.PowerVersion);
    // BindEvents assigns handlers to the controls BuildControls creates, so these two calls cannot
    // swap places.
    BuildControls();
    BindEvents();
}

TFrmASMain::~TFrmASMain() = default;

std::wstring TFrmASMain::Lang(const std::wstring& section, const std::wstring& key, const std::wstring& def) const {
    // With no lookup, every text is the given default.
    return FDeps.Lang ? FDeps.Lang(section, key, def) : def;
}

void TFrmASMain::BindEvents() {
    // The editor is not read inside the event: the posted message handles the change after the
    // current event is over.
    auto editorChanged = [this](TQorComponent*) { PostEditorChanged(); };
    for (auto [rb, action] : ActionControls()) {
        rb->OnChange = [this, rb = rb](TQorComponent*) {
            // Switching actions fires for the unchecked box too; only the newly checked one
            // passes, so Edit runs once per switch.
            if (!rb->Checked()) return;
            FService.Edit(ReadEditor());
            ShowTaskInfo();
        };
    }
    // Choosing hibernation where it is switched off offers to switch it on.
    rbHibernation->OnRadioChange = [this](TQorComponent*, bool& doChange) {
        // With no hibernation system, doChange keeps its value and the choice goes ahead without
        // asking.
        if (FDeps.Hibernation) HibernationChoicePressed(FHibernationHost, *FDeps.Hibernation, doChange);
    };
    for (auto [ck, kind] : KindControls()) {
        ck->OnChange = [this, ck = ck](TQorComponent*) {
            // Unchecking a kind does nothing; only the box being checked reselects the kind.
            if (ck->Checked()) ckspecialClick();
        };
    }
    pkspecialdata->OnChange = [this, editorChanged](TQorComponent* s) {
        editorChanged(s);
        SyncAmPm(*pkspecialtime, *cbbtime);
    };
    // The time picker and the four hour/minute boxes share this handler, so each of them also
    // resyncs the special time's AM/PM list.
    pkspecialtime->OnChange = pkspecialdata->OnChange;
    for (TQorUpDown* box : {edtfrmh, edtfrmm, edtidleh, edtidlem}) box->OnChange = pkspecialdata->OnChange;
    // The quiet limits have no AM/PM list to keep in step.
    for (TQorUpDown* box : {edtquietcpu, edtquietnet, edtquietmin}) box->OnChange = editorChanged;
    edtprogram->OnChange = editorChanged;
    ckgentle->OnChange = editorChanged;
    // A program chosen from the list is its file name in the box; its title is only shown.
    cbbprogram->OnChange = [this, editorChanged](TQorComponent* sender) {
        const int i = cbbprogram->ItemIndex();
        // An index of -1 (nothing chosen) or one beyond FPrograms leaves the box unchanged and
        // posts nothing.
        if (i < 0 || i >= static_cast<int>(FPrograms.size())) return;
        // The box is rewritten only when its text differs; the change is posted either way.
        if (edtprogram->Text() != FPrograms[i].Name) edtprogram->SetCaption(FPrograms[i].Name);
        editorChanged(sender);
    };
    btnprogramrefresh->OnClick = [this](TQorComponent*) { RefreshProgramList(); };
    pkdaily->OnChange = [this, editorChanged](TQorComponent* s) {
        editorChanged(s);
        SyncAmPm(*pkdaily, *cbbtime1);
    };
    // The weekly list shares the daily handler, so a day change also resyncs the daily AM/PM list.
    cbbweekly->OnChange = pkdaily->OnChange;
    // Picker and list are kept in step both ways: a picker's AM/PM change sets the list, and the
    // list's change sets the picker.
    pkspecialtime->onAMPMChange = [this](TQorComponent*) { SyncAmPm(*pkspecialtime, *cbbtime); };
    pkdaily->onAMPMChange = [this](TQorComponent*) { SyncAmPm(*pkdaily, *cbbtime1); };
    cbbtime->OnChange = [this](TQorComponent*) { AmPmListChanged(*pkspecialtime, *cbbtime); };
    cbbtime1->OnChange = [this](TQorComponent*) { AmPmListChanged(*pkdaily, *cbbtime1); };

    // An empty box reads "0" once the user leaves it.
    auto zeroWhenEmpty = [](TQorUpDown* box) {
        return [box](TQorComponent*) {
            if (box->Text().empty()) box->SetCaption(L"0");
        };
    };
    // Leaving a box of a pair carries surplus minutes into the hours (see CarryMinutesIntoHours).
    auto carry = [](TQorUpDown* hoursBox, TQorUpDown* minutesBox) {
        const int h = ReadBoxNumber(hoursBox->Text()), m = ReadBoxNumber(minutesBox->Text());
        THoursMinutes shown = CarryMinutesIntoHours(h, m, hoursBox->Max);
        // An unchanged pair is not written back, so leaving a box that needs no carry sets no
        // position.
        if (shown == THoursMinutes{h, m}) return;
        hoursBox->SetPosition(shown.Hours);
        minutesBox->SetPosition(shown.Minutes);
    };
    auto leave = [zeroWhenEmpty, carry](TQorUpDown* box, TQorUpDown* hoursBox, TQorUpDown* minutesBox,
                                         bool zeroOnLeaving) {
        return [=](TQorComponent* sender) {
            // The emptied box is set to "0" before the carry reads the pair.
            if (zeroOnLeaving) zeroWhenEmpty(box)(sender);
            carry(hoursBox, minutesBox);
        };
    };
    edtfrmh->OnLostFocus = leave(edtfrmh, edtfrmh, edtfrmm, true);
    edtfrmm->OnLostFocus = leave(edtfrmm, edtfrmh, edtfrmm, true);
    edtidleh->OnLostFocus = leave(edtidleh, edtidleh, edtidlem, true);
    // The idle minutes box is not zeroed on leaving; it is zeroed when it takes the focus instead.
    edtidlem->OnLostFocus = leave(edtidlem, edtidleh, edtidlem, false);
    edtidlem->OnGetFocus = zeroWhenEmpty(edtidlem);

    // The last checked day stays checked, whether the mark or the item is clicked.
    auto mayChange = [this](TQorCboxItem& item, bool checked) {
        // The item's new state is passed, not its current one, so the rule judges the result of
        // the click.
        return DayItemMayChange(DayItems(), static_cast<size_t>(item.Index()), checked);
    };
    cbbweekly->OnItemAllowCheck = [mayChange](TQorComponent*, TQorCboxItem& item, bool& allow) {
        // allow is only ever cleared here, never set, so another refusal stands.
        if (!mayChange(item, !item.Checked())) allow = false;
    };
    cbbweekly->OnItemCheck = [this](TQorComponent*, TQorCboxItem&) { SetDayListText(); };
    cbbweekly->OnItemClick = [this, mayChange](TQorComponent*, TQorCboxItem& item) {
        // A click on the item's text goes through the same rule as the mark; the list's text is
        // rewritten even when the toggle is refused.
        if (mayChange(item, !item.Checked())) item.SetChecked(!item.Checked());
        SetDayListText();
    };

    edtTime->OnChange = editorChanged;
    ckPsw->OnChange = [this](TQorComponent*) {
        edtPsw->SetVisible(ckPsw->Checked());
        if (edtPsw->Visible()) {
            // Shown, the box sits 2 pixels to the right of the check box and starts with the saved
            // password.
            edtPsw->SetLeft(ckPsw->Left() + ckPsw->Width() + 2);
            edtPsw->SetCaption(Config.Psw);
        }
        // Protection follows the check box at once, with the saved password until the box is
        // edited (see the next handler).
        FService.SetProtection(ckPsw->Checked(), Config.Psw);
        RePaintForm();
    };
    edtPsw->OnChange = [this](TQorComponent*) { FService.SetProtection(ckPsw->Checked(), edtPsw->Text()); };
    // The password box, its placeholder and the reminder's minutes take the theme's box colours.
    BindPasswordEdit(*edtPsw, [this] { return Config.dakmod; }, true);
    // The reminder's minutes use the same password font colour for the current theme.
    edtTime->OnFontSelect = [this](TQorComponent*, TFont& font) { font.Color = PswFontColor(Config.dakmod); };

    btnstart->OnClick = [this](TQorComponent*) { btnstartClick(); };
    // Green while it offers to start; quiet in the window's colour while it offers to cancel.
    btnstart->OnColorSelect = [this](TQorComponent*, TColor& c) {
        // Three states are coloured: pressed, under the mouse, and at rest; each has one colour
        // for armed and one for not armed.
        bool armed = IsArmed();
        if (btnstart->Down())
            c = armed ? RGBHex(0xC5DDE8) : RGBHex(0x4BAE48);
        else if (btnstart->MouseIn())
            c = armed ? RGBHex(0xDCEBF2) : RGBHex(0x4FBC4C);
        else
            c = armed ? FColors.Form.Main : RGBHex(0x359930);
    };
    // A border is drawn only while armed; clNone leaves it undrawn otherwise.
    btnstart->OnBorderSelect = [this](TQorComponent*, TColor& c) { c = IsArmed() ? RGBHex(0xC7C7C7) : clNone; };
    btnstart->OnFontSelect = [this](TQorComponent*, TFont& f) { f.Color = IsArmed() ? RGBHex(0xABABAB) : clWhite; };
    // Each page handler keeps the path literal's pointer; with no OpenWebPage a click does
    // nothing.
    auto openPage = [this](const wchar_t* path) {
        return [this, path](TQorComponent*) {
            if (FDeps.OpenWebPage) FDeps.OpenWebPage(path);
        };
    };
    OrvaImage1->OnClick = openPage(L"/");
    img1->OnClick = openPage(L"/think-tank/327-Differences-among-Hibernate-Standby-Sleep-Shutdown.html");
    // Both information buttons open the same page.
    img2->OnClick = img1->OnClick;
    // The separator above the Start button's row.
    OnAfterFormPaint = [this](TQorComponent*, TQorCanvas& bmp) {
        // The line sits 80 DPI-scaled pixels above the bottom, inset 20 on each side, half a pixel
        // wide, coloured by the theme.
        double y = bmp.Height() - GetValueByDPI(80);
        bmp.Line(GetValueByDPI(20), y, bmp.Width() - GetValueByDPI(20), y,
                 Config.dakmod ? RGBHex(0x3D4663) : RGBHex(0xD9D9D9), 0.5);
    };
    // tmr1 drives the service's tick; ShowArmedState enables it only while a task is armed.
    tmr1->OnTimer = [this](TQorComponent*) { FService.Tick(); };
    Timer1->OnTimer = [this](TQorComponent*) { Timer1Timer(); };

    OnShow = [this](TQorComponent*) { FormShow(); };
    OnCloseQuery = [this](TQorComponent*, bool& canClose) {
        // At the end of the session the window closes with the task armed, so that
        // the settings written at the close bring it back at the next logon.
        if (FService.IsTicking()) {
            // Closing is refused while the service ticks, and the window goes to the tray instead.
            canClose = false;
            HideToTray();
        }
    };
    OnMessage = [this](TQorForm*, unsigned msg, uintptr_t wParam, intptr_t lParam, intptr_t& result) {
        return HandleMessage(msg, wParam, lParam, result);
    };
}

// ---- Arming and the tick ------------------------------------------------------------

TWindowLook TFrmASMain::WindowLook() {
    TWindowLook look;
    look.Lang = FDeps.Lang;
    look.LangFont = Font;
    look.Dark = Config.dakmod;
    look.SkinManager = &FSkins;
    look.ColorManager = &FColors;
    look.CaptionHintManager = &FCaptions;
    return look;
}

TReminderEnv TFrmASMain::ReminderEnv() {
    TReminderEnv env;
    // The look is assigned to the TWindowLook base of the environment; the rest is filled below.
    static_cast<TWindowLook&>(env) = WindowLook();
    env.enabPsw = Config.enabPsw;
    env.Psw = Config.Psw;
    // A pointer into the service's throttle, so the reminder shares the service's state rather
    // than holding a copy.
    env.Throttle = &FService.Throttle();
    env.MainMsgBox = wsmsgbx1;
    env.ClientToScreen = FDeps.ClientToScreen;
    return env;
}

int TFrmASMain::ShowBox(const TLangKey& caption, const std::wstring& text, TMsgDlgType type, TMsgDlgButtons buttons) {
    // Answers the dialog's result; PassCancelGate compares it with mrYes.
    return wsmsgbx1->MsgDlg(Lang(caption), text, type, buttons);
}

void TFrmASMain::btnstartClick() {
    if (!IsArmed()) {
        // Not armed: the editor's values are armed through the window's door, and a refusal leaves
        // the window open with a box.
        TCommandResult result = FService.Arm(ReadEditor(), TDoor::Window);
        if (!result.Ok()) {
            if (result.Informational)
                ShowBox(lk::Information, result.Text, TMsgDlgType::mtInformation, mbOK);
            else
                ShowBox(lk::Error, result.Text, TMsgDlgType::mtError, mbOK);
            return;
        }
        // The tip answers whether "Do not prompt in the future" was ticked: ticked makes
        // ShowFuture false, so the tip is not shown again.
        if (Config.ShowFuture && FDeps.ShowFutureTip) Config.ShowFuture = !FDeps.ShowFutureTip();
        HideToTray();
        // Warnings come after hiding, so they appear while the window is already in the tray.
        ShowWarnings(result.Warnings);
        return;
    }
    // Armed: the same button cancels for good, once the gate is passed.
    if (PassCancelGate(TGuardedPath::gpCancelTask, lk::CancelTask))
        FService.Cancel(TCancelScope::ForGood, TDoor::Window);
}

bool TFrmASMain::PassCancelGate(TGuardedPath path, const TLangKey& confirm) {
    switch (FService.CancelGate()) {
        case TCancelGate::NothingArmed:
            // Nothing to guard, so the caller goes ahead.
            return true;
        case TCancelGate::Forbidden:
            ShowBox(lk::Information, Lang(lk::ManagedTask), TMsgDlgType::mtInformation, mbOK);
            return false;
        case TCancelGate::Password:
            // With no prompt available the gate stays shut.
            return FDeps.AskPassword && FDeps.AskPassword(PromptHint(path, ReminderEnv()));
        case TCancelGate::Confirm:
            return ShowBox(lk::Confirm, Lang(confirm), TMsgDlgType::mtConfirmation, mbYes | mbNo) == mrYes;
    }
    // Any gate value not handled above refuses.
    return false;
}

void TFrmASMain::ShowWarnings(const std::vector<std::wstring>& texts) {
    for (const std::wstring& text : texts) ShowBox(lk::Warning, text, TMsgDlgType::mtWarning, mbOK);
}

void TFrmASMain::ShowArmedState(bool armed) {
    // The service's timer runs only while a task is armed.
    tmr1->SetEnabled(armed);
    // Armed from another door, the editor shows what was armed.
    if (armed && !(ReadEditor() == FService.Values())) ShowEditorValues(FService.Values());
    UpdateTaskButtons(!armed);
    if (armed) {
        // The password cannot be changed while armed; the box is hidden until the task ends.
        ckPsw->SetEnabled(false);
        edtPsw->SetVisible(false);
        return;
    }
    ckspecialClick();  // only the chosen kind's values are editable again
    ckPsw->SetEnabled(true);
}

void TFrmASMain::UpdateTaskButtons(bool enable) {
    for (TQorControl* c : std::initializer_list<TQorControl*>{
             RbShutdown, Rbreboot, rbloginoff, rbHibernation, rblock, ckspecial, ckfromnow, ckdaily, ckIdle,
             ckweekly, ckmonthly, ckprogram, ckquiet, pkdaily, pkspecialdata, pkspecialtime, cbbtime, cbbtime1,
             cbbweekly, pnlIdle, pnlDaily, pnlSpecial, pnlFromnow, pnlProgram, pnlQuiet, ckremind, edtTime,
             QorLabel1, ckgentle}) {
        c->SetEnabled(enable);
    }
    // Sleep stays disabled whenever the system lacks it, whatever the state.
    rbsleep->SetEnabled(enable && FDeps.SleepAvailable);
    btnstart->SetCaption(enable ? Lang(lk::StartTask) : Lang(lk::CancelTaskButton));
}

void TFrmASMain::TServicePort::Tell(const std::wstring& text) {
    F.ShowBox(lk::Information, text, TMsgDlgType::mtInformation, mbOK);
}

void TFrmASMain::TServicePort::EndOwnProcess() {
    // The icon goes before the process ends.
    F.RemoveTrayIcon();
    F.FDeps.Power->EndOwnProcess();
}

void TFrmASMain::TServicePort::KeepAwake(bool on) {
    // Armed work keeps the system awake; off keeps only the continuous flag, which clears the
    // requirement.
    F.FDeps.Power->SetThreadExecutionState(on ? kEsContinuous | kEsSystemRequired : kEsContinuous);
}

bool TFrmASMain::TServicePort::Save(const TShutDownTask& task, const TEditorValues& values) {
    if (!F.FDeps.Store) return true;  // nothing is kept: nothing failed
    return F.FDeps.Store->SaveConfig(F.Config, task, values);
}

std::vector<std::wstring> TFrmASMain::TServicePort::RegisterLogonTask(bool on) {
    std::vector<std::wstring> messages;
    // With no callback, nothing is registered and no message is returned; the menu mark follows
    // Config.AutoRun, which the callback sets.
    if (F.FDeps.RegisterSystemTask) messages = F.FDeps.RegisterSystemTask(F.Config, on);
    if (F.FAutoRunItem) F.FAutoRunItem->SetChecked(F.Config.AutoRun);
    return messages;
}

std::vector<std::wstring> TFrmASMain::TServicePort::ShortDayNames() {
    // The formats are read from the system on each call, so a changed locale takes effect at once.
    TFormatSettings fs = F.FDeps.Os->Formats();
    return {fs.ShortDayNames.begin(), fs.ShortDayNames.end()};
}

TLocaleFormatters TFrmASMain::TServicePort::Formatters() {
    TFormatSettings fs = F.FDeps.Os->Formats();
    // Both formatters capture a copy of the formats, so they keep the locale of the moment they
    // were made.
    return {[fs](TDateTime t) { return FormatWithPicture(fs.LongTimeFormat, t, fs); },
            [fs](TDateTime d) { return FormatWithPicture(fs.ShortDateFormat, d, fs); }};
}

// ---- The status line ----------------------------------------------------------------

void TFrmASMain::ShowTaskInfo() {
    // The status is composed before StatusRuns is read, so the runs match the current values.
    FService.ComposeStatus();
    const TEditorValues& editor = FService.Values();
    const TDateTime now = Now();
    TLocaleFormatters fmt = FServicePort.Formatters();
    // The tick calls this every second: only a line that changed is laid out and drawn again.
    std::vector<TTextRun> runs = FService.StatusRuns();
    // A relayout is also forced when the label's run count differs or when updates were skipped
    // while hidden: equal runs after a hidden spell still get drawn.
    bool lineChanged = runs != FStatusRuns || lblShutinfo->Runs().size() != runs.size() || FStatusStale;
    FStatusRuns = std::move(runs);
    // Hidden, the line is kept for the tray's tip and the console; the controls
    // catch up when the window is shown.
    FStatusStale = !Visible();
    // Hidden, the from-now caption and the button picture also wait, not only the line.
    if (FStatusStale) return;
    if (lineChanged) {
        std::vector<TQorTextRun> shown;
        for (const auto& run : FStatusRuns) shown.push_back({run.Text, L"", run.Style, -1, false, false});
        lblShutinfo->SetRuns(std::move(shown));
    }

    std::wstring fromNow = Lang(lk::FromNowCaption);
    if (editor.Kind == stFromnow) {
        ckfromnow->SetCaption(fromNow + L" (" + fmt.ShortDate(now) + L" " + fmt.LongTime(now) + L")");
    } else {
        ckfromnow->SetCaption(fromNow);
    }
    const int picture = IsArmed() ? skTimeDark : skTime;
    // The picture is set only when it differs, so the once-a-second call does not reset the skin.
    if (btnstart->SkinSet().Graph != picture) btnstart->SetSkinSet({.Graph = picture});
    if (lineChanged) QorPanel1->Repaint();
}

std::wstring TFrmASMain::GetTrayHint() {
    std::wstring caption;
    // The caption of the first checked action; empty when none is checked.
    for (auto [box, action] : ActionControls()) {
        if (box->Checked()) {
            caption = box->Caption();
            break;
        }
    }
    return TrayHint(PlainText(FStatusRuns), caption, TaskInfo(), Now(), FDeps.Lang);
}

void TFrmASMain::trycn1MouseMove() {
    if (!FDeps.Tray) return;
    // Armed, the tip shows the status; otherwise it shows the window's caption.
    FDeps.Tray->SetHint(IsArmed() ? GetTrayHint() : Caption());
}

// ---- The window's life --------------------------------------------------------------

void TFrmASMain::FormCreate() {
    // Public so the caller runs it after construction; it loads settings and fills the editor
    // before the first showing.
    rbsleep->SetEnabled(FDeps.SleepAvailable);
    FInit = true;
    TShutDownTask saved;
    // Settings are read only when both a store and a file store exist; otherwise a default task is
    // restored.
    if (FDeps.Store && FDeps.Files) {
        LocateConfig(Config, FDeps.ExeFile, FDeps.AppDataFolder, *FDeps.Files);
        FDeps.Store->LoadConfig(Config, saved);
    }
    FService.Restore(saved);
    ckPsw->SetChecked(Config.enabPsw);
    edtTime->SetCaption(std::to_wstring(Config.RemberTime));
    FollowTheme(true);
    // The box is set only when it differs from the setting.
    if (ckremind->Checked() != Config.FiveRember) ckremind->SetChecked(Config.FiveRember);
    BuildMenus();
    NeedHide = false;
    pkspecialdata->SetDateTime(Now());
    InitTimeControls();
    edtprogram->SetCaption(Config.WatchProgram);
    edtquietcpu->SetPosition(Config.QuietCpu);
    edtquietnet->SetPosition(Config.QuietNet);
    edtquietmin->SetPosition(Config.QuietMinutes);
    if (ckgentle->Checked() != Config.Gentle) ckgentle->SetChecked(Config.Gentle);

    for (auto [box, action] : ActionControls()) {
        // Only the action matching the saved setting is checked.
        if (Config.Aciton == action) box->SetChecked(true);
    }
    // ckspecial is the kind when no saved kind matches a control.
    TQorCheckBox* kind = ckspecial;
    for (auto [box, k] : KindControls()) {
        if (Config.TimeCase == k) kind = box;
    }
    if (kind->Checked()) {
        ckspecialClick();
    } else {
        kind->SetChecked(true);  // its change handler runs ckspecialClick
    }
    // Start messages are queued, not shown: Timer1 shows them once the window's clock runs.
    for (std::wstring& text : FService.Start(ReadEditor())) FStartMessages.push_back(std::move(text));
    ShowTaskInfo();
    ShowManagedSettings(*this);
    // Set after the status is shown; Timer1 or HideToTray performs the hiding.
    if (FDeps.StartHidden) NeedHide = true;
    if (SavedPasswordLost(Config))
        FStartMessages.push_back(Lang(lk::PswUnreadable));
    // A file the reader refused is said once; the program goes on with defaults or English.
    if (Config.Unreadable)
        FStartMessages.push_back(
            FormatText(Lang(lk::SettingsUnreadable), {Config.ConfigFile}).value_or(Config.ConfigFile));
    // When the text cannot be formatted, the bare file name is reported.
    if (Config.LanguageRefused)
        FStartMessages.push_back(FormatText(Lang(lk::LanguageUnreadable), {Config.LangFile}).value_or(Config.LangFile));
}

void TFrmASMain::FormShow() {
    if (FInit) {
        FInit = false;
        // Only the first showing puts the icon in the tray, and only when the desktop shell is up.
        if (FDeps.Tray && FDeps.Os->IsDesktopShellVisible()) FDeps.Tray->SetVisible(true);
    }
    ShowTaskInfo();
    ShowClock();
    // The clock timer may have stopped itself while hidden; showing restarts it.
    Timer1->SetEnabled(true);
}

void TFrmASMain::Timer1Timer() {
    if (!FStartMessages.empty()) {
        // Taken before the box: the clock ticks on while it is open.
        std::vector<std::wstring> texts = std::move(FStartMessages);
        // The moved-from vector is cleared so it is known to be empty before new messages arrive.
        FStartMessages.clear();
        for (const std::wstring& text : texts) ShowBox(lk::Warning, text, TMsgDlgType::mtWarning, mbOK);
    }
    if (NeedHide && FDeps.Os->IsDesktopShellVisible()) {
        NeedHide = false;
        HideToTray();
    }
    // While not armed the editor's live values are read here; armed, the tick reads them.
    if (Visible() && !IsArmed() && ckquiet->Checked() && FDeps.Counters) {
        FQuietMeter.Take(FDeps.Counters->Read());
        ShowQuietNow();
    }
    if (Visible()) ShowClock();
    // Hidden, the clock has nothing to show: it stops until the window comes back,
    // unless a hiding or a start message still waits for it.
    Timer1->SetEnabled(Visible() || NeedHide || !FStartMessages.empty());
}

void TFrmASMain::ShowClock() {
    TFormatSettings fs = FDeps.Os->Formats();
    TDateTime now = Now();
    lblcurtime->SetCaption(FormatWithPicture(fs.ShortDateFormat, now, fs) + L" " +
                           FormatWithPicture(fs.LongTimeFormat, now, fs));
}

void TFrmASMain::HideToTray() {
    // The window is hidden even with no tray; NeedHide is not set in that case.
    Hide();
    if (!FDeps.Tray) return;
    FDeps.Tray->SetDefaultIcon();
    // Without the desktop shell yet, or when the shell refused the icon, the clock's
    // timer tries again: the window is never gone with no icon to bring it back.
    const bool shell = FDeps.Os->IsDesktopShellVisible();
    if (shell && !FDeps.Tray->Visible()) FDeps.Tray->SetVisible(true);
    if (!shell || !FDeps.Tray->Visible()) {
        NeedHide = true;
        return;
    }
    // The balloon text is set and shown only while armed; the title is set every time.
    if (IsArmed()) FDeps.Tray->SetBalloonHint(Lang(lk::TaskRun));
    FDeps.Tray->SetBalloonTitle(L"Dormero");
    if (IsArmed()) FDeps.Tray->ShowBalloonHint();
}

void TFrmASMain::ShowMainWindow() {
    // Opening the window cancels a pending hide.
    NeedHide = false;
    // What a script was warned of is shown once the user opens the window.
    for (std::wstring& text : FService.TakeNotices()) FStartMessages.push_back(std::move(text));
    Show();
    FDeps.Os->BringToFront();
}

void TFrmASMain::ExitProgram() {
    // The gate is consulted only while the service ticks; a refusal keeps the program running.
    if (FService.IsTicking() && !PassCancelGate(TGuardedPath::gpExitProgram, lk::TaskRunning)) return;
    // Settings are saved and the icon removed before the process ends, because nothing runs after
    // it.
    SaveConfig();
    RemoveTrayIcon();
    FDeps.Power->EndOwnProcess();
}

void TFrmASMain::RemoveTrayIcon() {
    if (FDeps.Tray) FDeps.Tray->SetVisible(false);
}

void TFrmASMain::FormDestroy() {
    // The settings are saved again here; the keep-awake request is dropped by setting only the
    // continuous flag, and then the companion window is notified.
    SaveConfig();
    FDeps.Power->SetThreadExecutionState(kEsContinuous);
    FDeps.Os->NotifyCompanionWindow();
}

// Saving goes through the service, which writes through TServicePort::Save with the current task.
bool TFrmASMain::SaveConfig() { return FService.Save(); }
