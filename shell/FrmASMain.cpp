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
constexpr int kClientWidth96 = 810;
constexpr int kClientHeight96 = 634;  // eight kinds: two rows and the quiet values' line more
}  // namespace

TFrmASMain::TFrmASMain(TMainWindowDeps deps)
    : TQorDDForm(L"FrmASMain"), FDeps(std::move(deps)), FArmed(FArmedPort, FDeps.Lang) {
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
    FExecutor = std::make_unique<TActionExecutor>(*FDeps.Power, FActionHost, FDeps.PowerVersion);
    BuildControls();
    BindEvents();
}

TFrmASMain::~TFrmASMain() = default;

std::wstring TFrmASMain::Lang(const std::wstring& section, const std::wstring& key, const std::wstring& def) const {
    return FDeps.Lang ? FDeps.Lang(section, key, def) : def;
}

void TFrmASMain::BindEvents() {
    auto editorChanged = [this](TQorComponent*) { PostEditorChanged(); };
    for (auto [rb, action] : ActionControls()) {
        rb->OnChange = [this, rb = rb](TQorComponent*) {
            if (!rb->Checked()) return;
            FArmed.Preview(ReadEditor());
            ShowTaskInfo();
        };
    }
    // Choosing hibernation where it is switched off offers to switch it on.
    rbHibernation->OnRadioChange = [this](TQorComponent*, bool& doChange) {
        if (FDeps.Hibernation) HibernationChoicePressed(FHibernationHost, *FDeps.Hibernation, doChange);
    };
    for (auto [ck, kind] : KindControls()) {
        ck->OnChange = [this, ck = ck](TQorComponent*) {
            if (ck->Checked()) ckspecialClick();
        };
    }
    pkspecialdata->OnChange = [this, editorChanged](TQorComponent* s) {
        editorChanged(s);
        SyncAmPm(*pkspecialtime, *cbbtime);
    };
    pkspecialtime->OnChange = pkspecialdata->OnChange;
    for (TQorUpDown* box : {edtfrmh, edtfrmm, edtidleh, edtidlem}) box->OnChange = pkspecialdata->OnChange;
    for (TQorUpDown* box : {edtquietcpu, edtquietnet, edtquietmin}) box->OnChange = editorChanged;
    edtprogram->OnChange = editorChanged;
    ckgentle->OnChange = editorChanged;
    // A program chosen from the list is its file name in the box; its title is only shown.
    cbbprogram->OnChange = [this, editorChanged](TQorComponent* sender) {
        const int i = cbbprogram->ItemIndex();
        if (i < 0 || i >= static_cast<int>(FPrograms.size())) return;
        if (edtprogram->Text() != FPrograms[i].Name) edtprogram->SetCaption(FPrograms[i].Name);
        editorChanged(sender);
    };
    btnprogramrefresh->OnClick = [this](TQorComponent*) { RefreshProgramList(); };
    pkdaily->OnChange = [this, editorChanged](TQorComponent* s) {
        editorChanged(s);
        SyncAmPm(*pkdaily, *cbbtime1);
    };
    cbbweekly->OnChange = pkdaily->OnChange;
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
        if (shown == THoursMinutes{h, m}) return;
        hoursBox->SetPosition(shown.Hours);
        minutesBox->SetPosition(shown.Minutes);
    };
    auto leave = [zeroWhenEmpty, carry](TQorUpDown* box, TQorUpDown* hoursBox, TQorUpDown* minutesBox,
                                         bool zeroOnLeaving) {
        return [=](TQorComponent* sender) {
            if (zeroOnLeaving) zeroWhenEmpty(box)(sender);
            carry(hoursBox, minutesBox);
        };
    };
    edtfrmh->OnLostFocus = leave(edtfrmh, edtfrmh, edtfrmm, true);
    edtfrmm->OnLostFocus = leave(edtfrmm, edtfrmh, edtfrmm, true);
    edtidleh->OnLostFocus = leave(edtidleh, edtidleh, edtidlem, true);
    edtidlem->OnLostFocus = leave(edtidlem, edtidleh, edtidlem, false);
    edtidlem->OnGetFocus = zeroWhenEmpty(edtidlem);

    // The last checked day stays checked, whether the mark or the item is clicked.
    auto mayChange = [this](TQorCboxItem& item, bool checked) {
        return DayItemMayChange(DayItems(), static_cast<size_t>(item.Index()), checked);
    };
    cbbweekly->OnItemAllowCheck = [mayChange](TQorComponent*, TQorCboxItem& item, bool& allow) {
        if (!mayChange(item, !item.Checked())) allow = false;
    };
    cbbweekly->OnItemCheck = [this](TQorComponent*, TQorCboxItem&) { SetDayListText(); };
    cbbweekly->OnItemClick = [this, mayChange](TQorComponent*, TQorCboxItem& item) {
        if (mayChange(item, !item.Checked())) item.SetChecked(!item.Checked());
        SetDayListText();
    };

    edtTime->OnChange = [this](TQorComponent*) { Config.RemberTime = ReadBoxNumber(edtTime->Text(), 5); };
    ckPsw->OnChange = [this](TQorComponent*) {
        edtPsw->SetVisible(ckPsw->Checked());
        if (edtPsw->Visible()) {
            edtPsw->SetLeft(ckPsw->Left() + ckPsw->Width() + 2);
            edtPsw->SetCaption(Config.Psw);
        }
        Config.enabPsw = ckPsw->Checked();
        RePaintForm();
    };
    edtPsw->OnChange = [this](TQorComponent*) { Config.Psw = edtPsw->Text(); };
    // The password box, its placeholder and the reminder's minutes take the theme's box colours.
    BindPasswordEdit(*edtPsw, [this] { return Config.dakmod; }, true);
    edtTime->OnFontSelect = [this](TQorComponent*, TFont& font) { font.Color = PswFontColor(Config.dakmod); };

    btnstart->OnClick = [this](TQorComponent*) { btnstartClick(); };
    // Green while it offers to start; quiet in the window's colour while it offers to cancel.
    btnstart->OnColorSelect = [this](TQorComponent*, TColor& c) {
        bool armed = IsArmed();
        if (btnstart->Down())
            c = armed ? RGBHex(0xC5DDE8) : RGBHex(0x4BAE48);
        else if (btnstart->MouseIn())
            c = armed ? RGBHex(0xDCEBF2) : RGBHex(0x4FBC4C);
        else
            c = armed ? FColors.Form.Main : RGBHex(0x359930);
    };
    btnstart->OnBorderSelect = [this](TQorComponent*, TColor& c) { c = IsArmed() ? RGBHex(0xC7C7C7) : clNone; };
    btnstart->OnFontSelect = [this](TQorComponent*, TFont& f) { f.Color = IsArmed() ? RGBHex(0xABABAB) : clWhite; };
    auto openPage = [this](const wchar_t* path) {
        return [this, path](TQorComponent*) {
            if (FDeps.OpenWebPage) FDeps.OpenWebPage(path);
        };
    };
    OrvaImage1->OnClick = openPage(L"/");
    img1->OnClick = openPage(L"/think-tank/327-Differences-among-Hibernate-Standby-Sleep-Shutdown.html");
    img2->OnClick = img1->OnClick;
    // The separator above the Start button's row.
    OnAfterFormPaint = [this](TQorComponent*, TQorCanvas& bmp) {
        double y = bmp.Height() - GetValueByDPI(80);
        bmp.Line(GetValueByDPI(20), y, bmp.Width() - GetValueByDPI(20), y,
                 Config.dakmod ? RGBHex(0x3D4663) : RGBHex(0xD9D9D9), 0.5);
    };
    tmr1->OnTimer = [this](TQorComponent*) { FArmed.Tick(); };
    Timer1->OnTimer = [this](TQorComponent*) { Timer1Timer(); };

    OnShow = [this](TQorComponent*) { FormShow(); };
    OnCloseQuery = [this](TQorComponent*, bool& canClose) {
        // At the end of the session the window closes with the task armed, so that
        // the settings written at the close bring it back at the next logon.
        if (FArmed.IsTicking()) {
            canClose = false;
            HideToTray();
        }
    };
    OnMessage = [this](TQorForm*, unsigned msg, uintptr_t wParam, intptr_t lParam, intptr_t& result) {
        return HandleMessage(msg, wParam, lParam, result);
    };
}

// ---- The editor ---------------------------------------------------------------------

std::array<std::pair<TQorCheckBox*, TShutTime>, 8> TFrmASMain::KindControls() const {
    return {{{ckspecial, stSpacial},
             {ckfromnow, stFromnow},
             {ckdaily, stDaily},
             {ckIdle, stOnidle},
             {ckweekly, stWeekly},
             {ckmonthly, stMonthly},
             {ckprogram, stProgramEnds},
             {ckquiet, stQuiet}}};
}

// Power off has no control of its own.
std::array<std::pair<TQorCheckBox*, TShutAction>, 6> TFrmASMain::ActionControls() const {
    return {{{RbShutdown, csShutdown},
             {Rbreboot, csReboot},
             {rbloginoff, csLoginoff},
             {rbHibernation, csHibernation},
             {rbsleep, cssleep},
             {rblock, csLock}}};
}

TEditorValues TFrmASMain::ReadEditor() const {
    TEditorValues v;
    for (auto [box, kind] : KindControls()) {
        if (box->Checked()) {
            v.Kind = kind;
            break;
        }
    }
    for (auto [box, action] : ActionControls()) {
        if (box->Checked()) {
            v.CheckedAction = action;
            break;
        }
    }
    // No choice shown: the stored action stays.
    if (v.CheckedAction >= 0) {
        v.Action = static_cast<TShutAction>(v.CheckedAction);
    } else if (Config.Aciton >= csShutdown && Config.Aciton <= csLock) {
        v.Action = static_cast<TShutAction>(Config.Aciton);
    }
    v.SpecialDate = pkspecialdata->Date();
    v.SpecialTime = pkspecialtime->Time();
    v.FromHours = edtfrmh->Text();
    v.FromMinutes = edtfrmm->Text();
    v.IdleHours = edtidleh->Text();
    v.IdleMinutes = edtidlem->Text();
    v.DailyTime = pkdaily->Time();
    std::vector<TDayItem> items = DayItems();
    v.DayBits = DayListBits(items);
    v.DayListText = cbbweekly->Text();
    v.Remind = ckremind->Checked();
    v.RemindMinutes = Config.RemberTime;
    v.ProgramName = edtprogram->Text();
    v.QuietCpuPercent = ReadBoxNumber(edtquietcpu->Text());
    v.QuietNetKBps = ReadBoxNumber(edtquietnet->Text());
    v.QuietMinutes = ReadBoxNumber(edtquietmin->Text());
    v.Gentle = ckgentle->Checked();
    return v;
}

std::vector<TDayItem> TFrmASMain::DayItems() const {
    std::vector<TDayItem> items;
    for (int i = 0; i < cbbweekly->GetCount(); ++i) {
        items.push_back({cbbweekly->GetItem(i)->Caption(), cbbweekly->GetItem(i)->Checked()});
    }
    return items;
}

void TFrmASMain::ckspecialClick() {
    pnlSpecial->SetEnabled(ckspecial->Checked());
    pnlFromnow->SetEnabled(ckfromnow->Checked());
    pnlIdle->SetEnabled(ckIdle->Checked());
    pnlDaily->SetEnabled(ckdaily->Checked() || ckweekly->Checked() || ckmonthly->Checked());
    pnlProgram->SetEnabled(ckprogram->Checked());
    pnlQuiet->SetEnabled(ckquiet->Checked());
    // The list is made when the kind is first chosen, not at every start.
    if (ckprogram->Checked() && cbbprogram->GetCount() == 0) RefreshProgramList();
    if (ckquiet->Checked()) ShowQuietNow();

    bool days = ckweekly->Checked() || ckmonthly->Checked();
    cbbweekly->SetVisible(days);
    if (days) {
        cbbweekly->Clear();
        TQorControl* anchor = cbbtime1->Visible() ? static_cast<TQorControl*>(cbbtime1) : pkdaily;
        cbbweekly->SetLeft(anchor->Left() + anchor->Width() + 6);
        // Beside the AM/PM list the day list is narrower, so that it stays inside its panel.
        cbbweekly->SetWidth(std::min(200, pnlDaily->Width() - cbbweekly->Left()));
    }
    if (ckweekly->Checked()) {
        FillWeekdayList();
    } else if (ckmonthly->Checked()) {
        FillMonthDayList();
    }
    pnlDaily->Repaint();
    UpdateControls();
    Perform(WM_EDITOR_CHANGED);
}

void TFrmASMain::UpdateControls() {
    bool reminder = !ckIdle->Checked();
    ckremind->SetEnabled(reminder);
    edtTime->SetEnabled(reminder);
    QorLabel1->SetEnabled(reminder);
}

namespace {
void FillList(TQorComboBox& box, const std::vector<TDayItem>& items) {
    box.Clear();
    for (const auto& item : items) {
        TQorCboxItem& added = box.Items().Add(item.Caption);
        added.SetChecked(item.Checked);
    }
}
}  // namespace

void TFrmASMain::FillWeekdayList() {
    TFormatSettings fs = FDeps.Os->Formats();
    FillList(*cbbweekly, FillDayList(TaskInfo().weekly, {fs.ShortDayNames.begin(), fs.ShortDayNames.end()}));
    SetDayListText();
}

void TFrmASMain::FillMonthDayList() {
    FillList(*cbbweekly, FillDayList(TaskInfo().monthly, MonthDayCaptions()));
    SetDayListText();
}

void TFrmASMain::SetDayList(int32_t bits) {
    TFormatSettings fs = FDeps.Os->Formats();
    FillList(*cbbweekly, ckweekly->Checked() ? FillDayList(bits, {fs.ShortDayNames.begin(), fs.ShortDayNames.end()})
                                             : FillDayList(bits, MonthDayCaptions()));
    SetDayListText();
}

void TFrmASMain::SetDayListText() { cbbweekly->SetCaption(DayListText(DayItems())); }

void TFrmASMain::SyncAmPm(TQorDateTimePicker& picker, TQorComboBox& list) {
    if (list.GetCount() >= 2) list.SetItemIndex(picker.IsAM() ? 0 : 1);
}

void TFrmASMain::AmPmListChanged(TQorDateTimePicker& picker, TQorComboBox& list) {
    int index = list.ItemIndex();
    if ((index == 0 && !picker.IsAM()) || (index == 1 && picker.IsAM())) picker.ChangeAM();
    PostEditorChanged();
}

void TFrmASMain::InitTimeControls() {
    TFormatSettings fs = FDeps.Os->Formats();
    // The date picker writes its date as the clock and the status line do.
    TDateLayout layout = ShortDateLayout(fs);
    pkspecialdata->DateOrder = layout.Order == L"MDY"   ? TQorDateOrder::MDY
                               : layout.Order == L"DMY" ? TQorDateOrder::DMY
                                                        : TQorDateOrder::YMD;
    pkspecialdata->DateSeparator = layout.Separator;
    TDateTime today = DateOf(Now());
    pkspecialdata->SetDateTime(DateOf(Config.SpecialTime) > today ? DateOf(Config.SpecialTime) : today);
    pkspecialtime->SetDateTime(Config.SpecialTime);
    if (Config.DialyTime != kNoDailyTime) pkdaily->SetDateTime(Config.DialyTime);

    for (TQorDateTimePicker* p : {pkspecialtime, pkdaily}) {
        p->AMDesignator = fs.TimeAMString;
        p->PMDesignator = fs.TimePMString;
    }
    if (!fs.TimeAMString.empty() && !fs.TimePMString.empty()) {
        cbbtime->Clear();
        cbbtime->Items().Add(fs.TimeAMString);
        cbbtime->Items().Add(fs.TimePMString);
        cbbtime1->Items().Assign(cbbtime->Items());
    }
    int h = 0, m = 0;
    TimeToHoursMinutes(Config.FromTime, h, m);
    edtfrmh->SetPosition(h);
    edtfrmm->SetPosition(m);
    TimeToHoursMinutes(Config.IdleTime, h, m);
    edtidleh->SetPosition(h);
    edtidlem->SetPosition(m);

    if (fs.TwelveHourClock && cbbtime->GetCount() > 0) {
        pkspecialtime->SetTimeFmt12(true);
        pkdaily->SetTimeFmt12(true);
        pkspecialtime->SetDateTime(Config.SpecialTime);
        if (Config.DialyTime != kNoDailyTime) pkdaily->SetDateTime(Config.DialyTime);
        SyncAmPm(*pkspecialtime, *cbbtime);
        SyncAmPm(*pkdaily, *cbbtime1);
        cbbtime->SetVisible(true);
        cbbtime1->SetVisible(true);
        RePaintForm();
    }
}

void TFrmASMain::RefreshProgramList() {
    FPrograms = FDeps.Processes ? FDeps.Processes->List() : std::vector<TRunningProgram>{};
    cbbprogram->Clear();
    for (const TRunningProgram& p : FPrograms)
        cbbprogram->Items().Add(p.Title.empty() ? p.Name : p.Name + L" \x2013 " + p.Title).Icon = p.Icon;
    // Closed, the list says what it holds; the chosen name goes into the box beside it.
    cbbprogram->SetCaption(Lang(L"Message", L"RunningPrograms", L"Programs"));
}

void TFrmASMain::ShowQuietNow() {
    const TQuietUse& use = FQuietMeter.Last();
    std::wstring cpu = use.HasCpu ? std::to_wstring(use.CpuPercent()) + L" %" : L"?";
    std::wstring net = use.HasNet ? std::to_wstring(use.BytesPerSecond() / 1024) + L" KB/s" : L"?";
    std::wstring text;
    if (!use.Valid) {
        text = Lang(L"Message", L"QuietMeasuring", L"Measuring...");
    } else if (IsArmed() && TaskInfo().IsAt == stQuiet) {
        const std::wstring templ = Lang(L"Message", L"QuietNowArmed", L"Now: %s, %s; low for %s");
        const std::vector<TFormatArg> args{cpu, net, MinutesSecondsText(static_cast<int64_t>(FArmed.QuietMs() / 1000))};
        text = FormatText(templ, args).value_or(FormatText(L"Now: %s, %s; low for %s", args).value_or(L""));
    } else {
        const std::wstring templ = Lang(L"Message", L"QuietNow", L"Now: %s, %s");
        text = FormatText(templ, {cpu, net}).value_or(FormatText(L"Now: %s, %s", {cpu, net}).value_or(L""));
    }
    if (lblquietnow->Caption() != text) lblquietnow->SetCaption(text);
}

TQuietUse TFrmASMain::TArmedPort::ReadQuiet() {
    if (!F.FDeps.Counters) return {};
    TQuietUse use = F.FQuietMeter.Take(F.FDeps.Counters->Read());
    F.ShowQuietNow();
    return use;
}

void TFrmASMain::PostEditorChanged() {
    if (IQorHost* host = QorApplication().Host) host->PostFormMessage(*this, WM_EDITOR_CHANGED, 0, 0);
}

void TFrmASMain::OnEditorChanged() {
    // While a task is armed the editor is locked; its values stay those of the task.
    FArmed.Preview(ReadEditor());
    ShowTaskInfo();
}

// ---- Arming and the tick ------------------------------------------------------------

bool TFrmASMain::ProtectionOn() const { return IsProtectionOn(Config.enabPsw, Config.Psw); }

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
    static_cast<TWindowLook&>(env) = WindowLook();
    env.enabPsw = Config.enabPsw;
    env.Psw = Config.Psw;
    env.Throttle = &FPswThrottle;
    env.MainMsgBox = wsmsgbx1;
    env.ClientToScreen = FDeps.ClientToScreen;
    return env;
}

int TFrmASMain::ShowBox(const std::wstring& captionKey, const std::wstring& captionDefault,
                           const std::wstring& text, TMsgDlgType type, TMsgDlgButtons buttons) {
    return wsmsgbx1->MsgDlg(Lang(L"Translation", captionKey, captionDefault), text, type, buttons);
}

void TFrmASMain::btnstartClick() {
    if (!IsArmed()) {
        TEditorValues editor = ReadEditor();
        if (!FArmed.Preview(editor)) {
            ShowBox(L"Error", L"Error", LastError(), TMsgDlgType::mtError, mbOK);
            return;
        }
        if (Config.enabPsw && Config.Psw.empty()) {
            ShowBox(L"Information", L"Information",
                       Lang(L"AutoShutDown", L"PswNotSet", L"You have not set a password yet and cannot start the task"),
                       TMsgDlgType::mtInformation, mbOK);
            return;
        }
        if (Config.ShowFuture && FDeps.ShowFutureTip) Config.ShowFuture = !FDeps.ShowFutureTip();
        TArmVerdict verdict = FArmed.Arm(editor);
        if (verdict == TArmVerdict::Refused) {
            ShowBox(L"Error", L"Error", LastError(), TMsgDlgType::mtError, mbOK);
            return;
        }
        HideToTray();
        // Started by the user, the task keeps the system from sleeping on idle until it runs.
        FDeps.Power->SetThreadExecutionState(kEsContinuous | kEsSystemRequired);
        if (verdict == TArmVerdict::ArmedNotSaved && IsRepeatingKind(TaskInfo().IsAt)) {
            ShowBox(L"Warning", L"Warning",
                    Lang(L"Message", L"TaskNotSaved",
                         L"The settings could not be saved. The task is running, but it will not come back after a "
                         L"restart."),
                    TMsgDlgType::mtWarning, mbOK);
        }
        return;
    }
    if (!PolicyAllowsCancel()) return;
    if (ProtectionOn()) {
        std::wstring hint = PromptHint(TGuardedPath::gpCancelTask, ReminderEnv());
        if (FDeps.AskPassword && FDeps.AskPassword(hint)) FArmed.Cancel(true);
        return;
    }
    int answer = ShowBox(L"Confirm", L"Confirm",
                            Lang(L"AutoShutDown", L"CancelTask", L"Are your Sure Cancel Current Task?"),
                            TMsgDlgType::mtConfirmation, mbYes | mbNo);
    if (answer == mrYes) FArmed.Cancel(true);
}

void TFrmASMain::ShowArmedState(bool armed) {
    tmr1->SetEnabled(armed);
    UpdateTaskButtons(!armed);
    if (armed) {
        ckPsw->SetEnabled(false);
        edtPsw->SetVisible(false);
        return;
    }
    ckspecialClick();  // only the chosen kind's values are editable again
    ckPsw->SetEnabled(true);
}

void TFrmASMain::RegisterLogonTask(bool on) {
    if (FDeps.RegisterSystemTask) FDeps.RegisterSystemTask(Config, on);
    if (FAutoRunItem) FAutoRunItem->SetChecked(Config.AutoRun);
}

void TFrmASMain::UpdateTaskButtons(bool enable) {
    for (TQorControl* c : std::initializer_list<TQorControl*>{
             RbShutdown, Rbreboot, rbloginoff, rbHibernation, rblock, ckspecial, ckfromnow, ckdaily, ckIdle,
             ckweekly, ckmonthly, ckprogram, ckquiet, pkdaily, pkspecialdata, pkspecialtime, cbbtime, cbbtime1,
             cbbweekly, pnlIdle, pnlDaily, pnlSpecial, pnlFromnow, pnlProgram, pnlQuiet, ckremind, edtTime,
             QorLabel1, ckgentle}) {
        c->SetEnabled(enable);
    }
    rbsleep->SetEnabled(enable && FDeps.SleepAvailable);
    btnstart->SetCaption(enable ? Lang(L"Translation", L"FrmASMain.btnstart.caption", L"Start Task")
                                : Lang(L"Translation", L"FrmASMain.btncanceltask.caption", L"Cancel Task"));
}

TNoticeAnswer TFrmASMain::TArmedPort::ShowReminder(int64_t seconds) {
    if (!F.FDeps.RunNotice) return {};
    TNoticeRequest request;
    request.Seconds = seconds;
    request.Act = F.TaskInfo().Action;
    request.Kind = F.TaskInfo().IsAt;
    request.ProtectionOn = F.ProtectionOn();
    request.Gentle = F.FArmed.ArmedEditor().Gentle;
    TNoticeAnswer answer = F.FDeps.RunNotice(request);
    if (answer.Result == nrCancel && !F.PolicyAllowsCancel()) answer.Result = nrNoChoice;
    return answer;
}

void TFrmASMain::TArmedPort::EndOwnProcess() {
    F.RemoveTrayIcon();
    F.FDeps.Power->EndOwnProcess();
}

// ---- The status line ----------------------------------------------------------------

void TFrmASMain::ShowTaskInfo() {
    TStatusLineInput in;
    // Armed, the editor is locked: the tick takes the values it was armed with
    // instead of reading every control each second.
    in.Editor = IsArmed() ? FArmed.ArmedEditor() : ReadEditor();
    in.Now = Now();
    in.Started = IsArmed();
    in.Task = TaskInfo();

    TFormatSettings fs = FDeps.Os->Formats();
    TLocaleFormatters fmt{[fs](TDateTime t) { return FormatWithPicture(fs.LongTimeFormat, t, fs); },
                          [fs](TDateTime d) { return FormatWithPicture(fs.ShortDateFormat, d, fs); }};
    // The tick calls this every second: only a line that changed is laid out and drawn again.
    std::vector<TTextRun> runs = ComposeStatusLine(in, FDeps.Lang, fmt, FStatusRuns);
    bool lineChanged = runs != FStatusRuns || lblShutinfo->Runs().size() != runs.size() || FStatusStale;
    FStatusRuns = std::move(runs);
    // Hidden, the line is kept for the tray's tip and the console; the controls
    // catch up when the window is shown.
    FStatusStale = !Visible();
    if (FStatusStale) return;
    if (lineChanged) {
        std::vector<TQorTextRun> shown;
        for (const auto& run : FStatusRuns) shown.push_back({run.Text, L"", run.Style, -1, false, false});
        lblShutinfo->SetRuns(std::move(shown));
    }

    std::wstring fromNow = Lang(L"Translation", L"FrmASMain.ckfromnow.caption", L"From now");
    if (in.Editor.Kind == stFromnow) {
        ckfromnow->SetCaption(fromNow + L" (" + fmt.ShortDate(in.Now) + L" " + fmt.LongTime(in.Now) + L")");
    } else {
        ckfromnow->SetCaption(fromNow);
    }
    const int picture = IsArmed() ? skTimeDark : skTime;
    if (btnstart->SkinSet().Graph != picture) btnstart->SetSkinSet({.Graph = picture});
    if (lineChanged) QorPanel1->Repaint();
}

std::wstring TFrmASMain::GetTrayHint() {
    std::wstring caption;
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
    FDeps.Tray->SetHint(IsArmed() ? GetTrayHint() : Caption());
}

// ---- The window's life --------------------------------------------------------------

void TFrmASMain::FormCreate() {
    rbsleep->SetEnabled(FDeps.SleepAvailable);
    FInit = true;
    TShutDownTask saved;
    if (FDeps.Store && FDeps.Files) {
        LocateConfig(Config, FDeps.ExeFile, FDeps.AppDataFolder, *FDeps.Files);
        FDeps.Store->LoadConfig(Config, saved);
    }
    FArmed.Restore(saved, Config.LastRun);
    ckPsw->SetChecked(Config.enabPsw);
    edtTime->SetCaption(std::to_wstring(Config.RemberTime));
    FollowTheme(true);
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
        if (Config.Aciton == action) box->SetChecked(true);
    }
    TQorCheckBox* kind = ckspecial;
    for (auto [box, k] : KindControls()) {
        if (Config.TimeCase == k) kind = box;
    }
    if (kind->Checked()) {
        ckspecialClick();
    } else {
        kind->SetChecked(true);  // its change handler runs ckspecialClick
    }
    if (Config.started) RearmSavedTask(saved);
    Config.started = IsArmed();
    ShowTaskInfo();
    ShowManagedSettings(*this);
    if (FDeps.StartHidden) NeedHide = true;
    if (SavedPasswordLost(Config))
        FStartMessages.push_back(Lang(lk::PswUnreadable.Section, lk::PswUnreadable.Key, lk::PswUnreadable.Default));
}

void TFrmASMain::RearmSavedTask(const TShutDownTask& saved) {
    const auto kind = static_cast<TShutTime>(Config.TimeCase);
    if (Config.TimeCase < stNone || Config.TimeCase > stMonthly || !IsRepeatingKind(kind)) return;
    TMissingPart missing = MissingPartOfSavedTask(kind, Config.DialyTime != kNoDailyTime, saved.weekly, saved.monthly);
    if (FArmed.Rearm(ReadEditor(), missing) == TArmVerdict::Armed || missing == TMissingPart::None) return;
    FStartMessages.push_back(missing == TMissingPart::Time
                                 ? Lang(L"Message", L"SavedTaskNoTime",
                                        L"The saved task has no time of day, so it was not started again. Choose the "
                                        L"time and press Start.")
                                 : Lang(L"Message", L"SavedTaskNoDays",
                                        L"The saved task has no days chosen, so it was not started again. Choose the "
                                        L"days and press Start."));
}

void TFrmASMain::FormShow() {
    if (FInit) {
        FInit = false;
        if (FDeps.Tray && FDeps.Os->IsDesktopShellVisible()) FDeps.Tray->SetVisible(true);
    }
    ShowTaskInfo();
    ShowClock();
    Timer1->SetEnabled(true);
}

void TFrmASMain::Timer1Timer() {
    if (!FStartMessages.empty()) {
        // Taken before the box: the clock ticks on while it is open.
        std::vector<std::wstring> texts = std::move(FStartMessages);
        FStartMessages.clear();
        for (const std::wstring& text : texts) ShowBox(L"Warning", L"Warning", text, TMsgDlgType::mtWarning, mbOK);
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
    if (IsArmed()) FDeps.Tray->SetBalloonHint(Lang(L"AutoShutDown", L"TaskRun", L"Specified task has started."));
    FDeps.Tray->SetBalloonTitle(L"Dormero");
    if (IsArmed()) FDeps.Tray->ShowBalloonHint();
}

void TFrmASMain::ShowMainWindow() {
    NeedHide = false;
    Show();
    FDeps.Os->BringToFront();
}

void TFrmASMain::ExitProgram() {
    if (FArmed.IsTicking() && !PolicyAllowsCancel()) return;
    if (FArmed.IsTicking()) {
        if (ProtectionOn()) {
            std::wstring hint = PromptHint(TGuardedPath::gpExitProgram, ReminderEnv());
            if (!FDeps.AskPassword || !FDeps.AskPassword(hint)) return;
        } else {
            int answer = ShowBox(L"Confirm", L"Confirm",
                                    Lang(L"AutoShutDown", L"TaskRunning", L"The task is running, do you want to exit now?"),
                                    TMsgDlgType::mtConfirmation, mbYes | mbNo);
            if (answer != mrYes) return;
        }
    }
    SaveConfig();
    RemoveTrayIcon();
    FDeps.Power->EndOwnProcess();
}

void TFrmASMain::RemoveTrayIcon() {
    if (FDeps.Tray) FDeps.Tray->SetVisible(false);
}

void TFrmASMain::FormDestroy() {
    SaveConfig();
    FDeps.Power->SetThreadExecutionState(kEsContinuous);
    FDeps.Os->NotifyCompanionWindow();
}

bool TFrmASMain::SaveConfig() {
    if (!FDeps.Store) return true;  // nothing is kept: nothing failed
    TEditorValues editor = ReadEditor();
    Config.TimeCase = editor.Kind;
    Config.Aciton = editor.Action;
    Config.started = IsArmed();
    Config.LastRun = FArmed.LastRun();
    return FDeps.Store->SaveConfig(Config, TaskInfo(), editor);
}

bool TFrmASMain::HandleMessage(unsigned msg, uintptr_t wParam, intptr_t /*lParam*/, intptr_t& result) {
    switch (msg) {
        case WM_EDITOR_CHANGED:
            OnEditorChanged();
            return true;
        case WM_HANDOVER:
            // Sent by a second start from its own process: the window is shown from
            // the loop, not inside that call, where the controls' own notifications
            // would be taken for foreign ones and the controls drawn plain.
            if (IQorHost* host = QorApplication().Host)
                host->PostFormMessage(*this, WM_BRING_TO_FRONT, kFromOwnLoop, 0);
            else
                ShowMainWindow();
            return true;
        case WM_BRING_TO_FRONT:
            // Sent by another process too: shown from the loop, as the hand-over is.
            if (IQorHost* host = QorApplication().Host; host && wParam != kFromOwnLoop) {
                host->PostFormMessage(*this, WM_BRING_TO_FRONT, kFromOwnLoop, 0);
                return true;
            }
            ShowMainWindow();
            return true;
        case WM_LANGUAGE_CHOSEN:
            if (FDeps.SwitchLanguage && !FChosenLanguage.empty()) FDeps.SwitchLanguage(Config, FChosenLanguage);
            FChosenLanguage.clear();
            return true;
        case WM_END_AT_ONCE:
            RemoveTrayIcon();
            FDeps.Power->EndOwnProcess();
            return true;
        // Only the button that shows the dot is drawn again, not the window and its children.
        case WM_NEWS_ARRIVED:
            btnNews->Repaint();
            return true;
        case WM_SUPPORT_COUNT:
            btnsupports->Repaint();
            return true;
        case WM_POWERBROADCAST_:
            if (wParam == kPbtApmResumeAutomatic) {
                FArmed.Resumed();
                // Hibernating dropped the request to stay awake; a task still armed needs it again.
                if (FArmed.IsTicking()) FDeps.Power->SetThreadExecutionState(kEsContinuous | kEsSystemRequired);
            }
            result = 1;
            return true;
        case WM_QUERYENDSESSION_:
            result = 1;
            // After a gentle request the program waits for the answer: another program may still say no.
            if (FArmed.IsEndRequested()) return true;
            FArmed.SessionEnding();
            tmr1->SetEnabled(false);
            Close();
            return true;
        case WM_ENDSESSION_:
            if (!FArmed.IsEndRequested()) return false;
            if (wParam == 0) {
                FArmed.SessionEndCancelled();
            } else {
                FArmed.SessionEnding();
                tmr1->SetEnabled(false);
                Close();
            }
            result = 0;
            return true;
        case WM_TIMECHANGE_:
            FArmed.ClockChanged();
            return true;
        case WM_SETTINGCHANGE_:
            // What changed is not read from the message: the apps setting is asked again.
            if (Config.Theme == TThemeChoice::AsWindows) FollowTheme();
            return false;
        case WM_HELP_:
            RunShortCut(L"F1");
            result = 1;
            return true;
        default:
            return false;
    }
}

void TFrmASMain::RunShortCut(const std::wstring& key) {
    for (TQorPopupMenu* menu : {pmsys, pmtray}) {
        for (int i = 0; i < menu->GetCount(); ++i) {
            TQorMenuItem* item = menu->Get(i);
            if (item->ShortCut != key || !item->Enabled || !item->Visible || !item->OnClick) continue;
            item->OnClick(item);
            return;
        }
    }
}

int TFrmASMain::TActionHost::MsgDlg(const std::wstring& title, const std::wstring& msg, TIcon icon,
                                    TButtons buttons) {
    TMsgDlgType type = TMsgDlgType::mtInformation;
    switch (icon) {
        case TIcon::Warning: type = TMsgDlgType::mtWarning; break;
        case TIcon::Error: type = TMsgDlgType::mtError; break;
        case TIcon::Information: type = TMsgDlgType::mtInformation; break;
        case TIcon::Confirmation: type = TMsgDlgType::mtConfirmation; break;
    }
    return F.wsmsgbx1->MsgDlg(title, msg, type, buttons == TButtons::YesNo ? (mbYes | mbNo) : mbOK);
}
