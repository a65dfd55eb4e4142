#include "shell/FrmASMain.h"

#include <algorithm>

#include "reminder/Password.h"
#include "settings/DateText.h"
#include "settings/LangKeys.h"
#include "settings/PasswordStore.h"
#include "system/TextUtil.h"
#include "tray/TrayIcon.h"

namespace {

constexpr int kClientWidth96 = 810;
constexpr int kClientHeight96 = 526;
constexpr TColor kStatusPanelColor = 10976068;  // red 68, green 123, blue 167
constexpr TColor kOrange = 34047;               // red 255, green 132, blue 0
constexpr TColor kDarkOrange = 29156;           // red 228, green 113, blue 0
constexpr TTime kFormDailyTime = 11.0 / 24 + 24.0 / 1440 + 32.0 / 86400;  // 11:24:32, the form's own value

template <class T>
T* Make(TFrmASMain& form, const wchar_t* name, TQorControl* parent, int l, int t, int w, int h,
        const wchar_t* caption = L"") {
    T& c = form.Add<T>(name, parent);
    c.SetBounds(l, t, w, h);
    if (*caption) c.SetCaption(caption);
    return &c;
}

TQorCheckBox* Radio(TFrmASMain& form, const wchar_t* name, TQorControl* parent, int l, int t, int w,
                    const wchar_t* caption) {
    auto* c = Make<TQorCheckBox>(form, name, parent, l, t, w, 24, caption);
    c->RadioItem = true;
    return c;
}

}  // namespace

TFrmASMain::TFrmASMain(TMainWindowDeps deps) : TQorDDForm(L"FrmASMain"), FDeps(std::move(deps)) {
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
    BuildControls();
    BindEvents();
    FExecutor = std::make_unique<TActionExecutor>(*FDeps.Power, FActionHost, FDeps.PowerVersion);
}

TFrmASMain::~TFrmASMain() = default;

std::wstring TFrmASMain::Lang(const std::wstring& section, const std::wstring& key, const std::wstring& def) const {
    return FDeps.Lang ? FDeps.Lang(section, key, def) : def;
}

void TFrmASMain::BuildControls() {
    // The status band across the top.
    QorPanel1 = Make<TQorPanel>(*this, L"QorPanel1", nullptr, 0, 0, 810, 72);
    QorPanel1->SetColor(kStatusPanelColor);
    QorPanel1->AcceptColorManager = false;
    OrvaImage1 = Make<TQorImage>(*this, L"OrvaImage1", QorPanel1, 20, 16, 40, 40);
    OrvaImage1->SetSkinSet({.Graph = skCaptionLogo});
    OrvaImage1->Cursor = TQorCursor::HandPoint;
    lblShutinfo = Make<TQorAdvLabel>(*this, L"lblShutinfo", QorPanel1, 76, 12, 666, 48);
    TFont plain{L"Tahoma", 10, DEFAULT_FONT_CHARSET, clWhite, fsBold};
    lblShutinfo->Styles.Add().Font = plain;
    TFont first = plain;
    first.Size += 3;
    first.Color = kOrange;
    lblShutinfo->Styles.Add().Font = first;
    // Their clicks and dots are wired by the web services.
    btnsupports = Make<TQorButton>(*this, L"btnsupports", QorPanel1, 810 - 32, 6, 24, 24);
    btnsupports->SetSkinSet({.Btn = skMessage});
    btnNews = Make<TQorButton>(*this, L"btnNews", QorPanel1, 810 - 60, 6, 24, 24);
    btnNews->SetSkinSet({.Btn = skSupport});
    btnsupports->SetHint(L"Feedback");
    btnNews->SetHint(L"Messages");
    // White pictures on the status band: the band shows through.
    for (TQorButton* b : {btnNews, btnsupports}) {
        b->OnColorSelect = [this](TQorComponent*, TColor& c) { c = QorPanel1->PaintColor(); };
        b->OnBorderSelect = [](TQorComponent*, TColor& c) { c = clNone; };
    }
    first.Color = kDarkOrange;
    lblShutinfo->Styles.Add().Font = first;

    // The action on the left.
    OrvaPanel1 = Make<TQorPanel>(*this, L"OrvaPanel1", nullptr, 20, 92, 240, 260);
    RbShutdown = Radio(*this, L"RbShutdown", OrvaPanel1, 12, 12, 216, L"Shutdown");
    Rbreboot = Radio(*this, L"Rbreboot", OrvaPanel1, 12, 52, 216, L"Restart");
    rbloginoff = Radio(*this, L"rbloginoff", OrvaPanel1, 12, 92, 216, L"Log off");
    rbHibernation = Radio(*this, L"rbHibernation", OrvaPanel1, 12, 132, 196, L"Hibernate");
    rbsleep = Radio(*this, L"rbsleep", OrvaPanel1, 12, 172, 196, L"Sleep (Vista Above)");
    rblock = Radio(*this, L"rblock", OrvaPanel1, 12, 212, 216, L"Lock screen");
    img1 = Make<TQorImage>(*this, L"img1", OrvaPanel1, 210, 178, 12, 12);
    img2 = Make<TQorImage>(*this, L"img2", OrvaPanel1, 210, 138, 12, 12);
    for (TQorImage* info : {img1, img2}) {
        info->SetSkinSet({.Graph = skInfoButton});
        info->Cursor = TQorCursor::HandPoint;
    }

    // The schedule kind, each with its values beside it.
    OrvaPanel2 = Make<TQorPanel>(*this, L"OrvaPanel2", nullptr, 280, 92, 510, 260);
    ckspecial = Radio(*this, L"ckspecial", OrvaPanel2, 12, 12, 150, L"Special Time");
    ckfromnow = Radio(*this, L"ckfromnow", OrvaPanel2, 12, 52, 150, L"From now");
    ckIdle = Radio(*this, L"ckIdle", OrvaPanel2, 12, 92, 150, L"On Idle");
    ckdaily = Radio(*this, L"ckdaily", OrvaPanel2, 12, 132, 150, L"Daily");
    ckweekly = Radio(*this, L"ckweekly", OrvaPanel2, 12, 172, 150, L"Weekly");
    ckmonthly = Radio(*this, L"ckmonthly", OrvaPanel2, 12, 212, 150, L"Monthly");

    pnlSpecial = Make<TQorPanel>(*this, L"pnlSpecial", OrvaPanel2, 170, 8, 330, 32);
    pkspecialdata = Make<TQorDateTimePicker>(*this, L"pkspecialdata", pnlSpecial, 0, 2, 120, 28);
    pkspecialtime = Make<TQorDateTimePicker>(*this, L"pkspecialtime", pnlSpecial, 128, 2, 110, 28);
    pkspecialtime->Kind = TQorDateTimeKind::Time;
    cbbtime = Make<TQorComboBox>(*this, L"cbbtime", pnlSpecial, 246, 2, 70, 28);
    cbbtime->SetVisible(false);

    pnlFromnow = Make<TQorPanel>(*this, L"pnlFromnow", OrvaPanel2, 170, 48, 330, 32);
    edtfrmh = Make<TQorUpDown>(*this, L"edtfrmh", pnlFromnow, 0, 2, 60, 28);
    lblfrmh = Make<TQorLabel>(*this, L"lblfrmh", pnlFromnow, 66, 8, 80, 22, L"Hours");
    edtfrmm = Make<TQorUpDown>(*this, L"edtfrmm", pnlFromnow, 150, 2, 60, 28);
    lblfrmm = Make<TQorLabel>(*this, L"lblfrmm", pnlFromnow, 216, 8, 100, 22, L"Minutes");

    pnlIdle = Make<TQorPanel>(*this, L"pnlIdle", OrvaPanel2, 170, 88, 330, 32);
    edtidleh = Make<TQorUpDown>(*this, L"edtidleh", pnlIdle, 0, 2, 60, 28);
    lblidleh = Make<TQorLabel>(*this, L"lblidleh", pnlIdle, 66, 8, 80, 22, L"Hours");
    edtidlem = Make<TQorUpDown>(*this, L"edtidlem", pnlIdle, 150, 2, 60, 28);
    lblidlem = Make<TQorLabel>(*this, L"lblidlem", pnlIdle, 216, 8, 100, 22, L"Minutes");
    for (TQorUpDown* box : {edtfrmh, edtidleh, edtfrmm, edtidlem}) {
        box->Min = 0;
        box->Max = box == edtfrmh || box == edtidleh ? 24 : 59;
        box->MaxLength = 2;
        box->SetCaption(L"0");
    }

    pnlDaily = Make<TQorPanel>(*this, L"pnlDaily", OrvaPanel2, 170, 128, 330, 112);
    pkdaily = Make<TQorDateTimePicker>(*this, L"pkdaily", pnlDaily, 0, 2, 110, 28);
    pkdaily->Kind = TQorDateTimeKind::Time;
    pkdaily->SetDateTime(kFormDailyTime);
    cbbtime1 = Make<TQorComboBox>(*this, L"cbbtime1", pnlDaily, 116, 2, 70, 28);
    cbbtime1->SetVisible(false);
    cbbweekly = Make<TQorComboBox>(*this, L"cbbweekly", pnlDaily, 116, 2, 200, 28);
    cbbweekly->Setting.ShowCheckBox = true;
    cbbweekly->AutoCloseUp = false;
    cbbweekly->SetVisible(false);

    // Reminder and password.
    ckremind = Make<TQorCheckBox>(*this, L"ckremind", nullptr, 292, 366, 230, 24, L"Remind me before");
    fxpnl1 = Make<TQorPanel>(*this, L"fxpnl1", nullptr, 526, 362, 200, 32);
    edtTime = Make<TQorEdit>(*this, L"edtTime", fxpnl1, 0, 2, 50, 28);
    edtTime->OnlyNumber = true;
    edtTime->MaxLength = 4;
    edtTime->SetCaption(L"5");
    QorLabel1 = Make<TQorLabel>(*this, L"QorLabel1", fxpnl1, 58, 8, 130, 22, L"Minute(s)");
    ckPsw = Make<TQorCheckBox>(*this, L"ckPsw", nullptr, 292, 406, 230, 24, L"Password protection");
    edtPsw = Make<TQorEdit>(*this, L"edtPsw", nullptr, 526, 402, 180, 28);
    edtPsw->SetVisible(false);
    edtPsw->SetPassWordChar(L'*');
    edtPsw->MaxLength = kPasswordMaxChars;
    edtPsw->TxtHint = L"Enter Password";
    edtPsw->ExtraSet = {true, 20};
    edtPsw->SetSkinSet({.ExtraBtn = skEyeClosed});

    btnstart = Make<TQorButton>(*this, L"btnstart", nullptr, 610, 456, 180, 48, L"Start Task");
    btnstart->SetSkinSet({.Graph = skTime});
    lblcurtime = Make<TQorLabel>(*this, L"lblcurtime", nullptr, 20, 470, 420, 24);

    tmr1 = &Add<TQorTimer>(L"tmr1");
    tmr1->SetEnabled(false);
    Timer1 = &Add<TQorTimer>(L"Timer1");
    wsmsgbx1 = &Add<TQorMsgBox>(L"wsmsgbx1");
    pmsys = &Add<TQorPopupMenu>(L"pmsys");
    pmtray = &Add<TQorPopupMenu>(L"pmtray");
    for (TQorPopupMenu* menu : {pmsys, pmtray}) {
        menu->ColorManager = &FColors;
        menu->SkinManager = &FSkins;
    }
    BtnPopupMenu = pmsys;
}

void TFrmASMain::BindEvents() {
    auto editorChanged = [this](TQorComponent*) { PostEditorChanged(); };
    auto actionClick = [this](TQorComponent*) {
        TaskInfo.Action = ReadAction();
        ShowTaskInfo();
    };
    for (TQorCheckBox* rb : {RbShutdown, Rbreboot, rbloginoff, rbHibernation, rbsleep, rblock}) {
        rb->OnChange = [rb, actionClick](TQorComponent* s) {
            if (rb->Checked()) actionClick(s);
        };
    }
    for (TQorCheckBox* ck : {ckspecial, ckfromnow, ckdaily, ckIdle, ckweekly, ckmonthly}) {
        ck->OnChange = [this, ck](TQorComponent*) {
            if (ck->Checked()) ckspecialClick();
        };
    }
    pkspecialdata->OnChange = [this, editorChanged](TQorComponent* s) {
        editorChanged(s);
        SyncAmPm(*pkspecialtime, *cbbtime);
    };
    pkspecialtime->OnChange = pkspecialdata->OnChange;
    for (TQorUpDown* box : {edtfrmh, edtfrmm, edtidleh, edtidlem}) box->OnChange = pkspecialdata->OnChange;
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
    edtfrmh->OnLostFocus = zeroWhenEmpty(edtfrmh);
    edtfrmm->OnLostFocus = zeroWhenEmpty(edtfrmm);
    edtidleh->OnLostFocus = zeroWhenEmpty(edtidleh);
    edtidlem->OnGetFocus = zeroWhenEmpty(edtidlem);

    cbbweekly->OnItemAllowCheck = [this](TQorComponent*, TQorCboxItem& item, bool& allow) {
        if (item.Checked() && cbbweekly->GetCheckCount() <= 1) allow = false;
    };
    cbbweekly->OnItemCheck = [this](TQorComponent*, TQorCboxItem&) { SetDayListText(); };
    cbbweekly->OnItemClick = [this](TQorComponent*, TQorCboxItem& item) {
        if (!(item.Checked() && cbbweekly->GetCheckCount() <= 1)) item.SetChecked(!item.Checked());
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
    edtPsw->OnBtnExtraClick = [this](TQorComponent*) {
        bool masked = edtPsw->PassWordChar() == L'*';
        edtPsw->SetPassWordChar(masked ? 0 : L'*');
        edtPsw->SetSkinSet({.ExtraBtn = masked ? skEyeOpen : skEyeClosed});
    };

    btnstart->OnClick = [this](TQorComponent*) { btnstartClick(); };
    // Green while it offers to start; quiet in the window's colour while it offers to cancel.
    btnstart->OnColorSelect = [this](TQorComponent*, TColor& c) {
        bool armed = tmr1->Enabled();
        if (btnstart->Down())
            c = armed ? RGBHex(0xC5DDE8) : RGBHex(0x4BAE48);
        else if (btnstart->MouseIn())
            c = armed ? RGBHex(0xDCEBF2) : RGBHex(0x4FBC4C);
        else
            c = armed ? FColors.Form.Main : RGBHex(0x359930);
    };
    btnstart->OnBorderSelect = [this](TQorComponent*, TColor& c) { c = tmr1->Enabled() ? RGBHex(0xC7C7C7) : clNone; };
    btnstart->OnFontSelect = [this](TQorComponent*, TFont& f) { f.Color = tmr1->Enabled() ? RGBHex(0xABABAB) : clWhite; };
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
    tmr1->OnTimer = [this](TQorComponent*) { tmr1Timer(); };
    Timer1->OnTimer = [this](TQorComponent*) { Timer1Timer(); };

    OnShow = [this](TQorComponent*) { FormShow(); };
    OnCloseQuery = [this](TQorComponent*, bool& canClose) {
        if (tmr1->Enabled()) {
            canClose = false;
            HideToTray();
        }
    };
    OnMessage = [this](TQorForm*, unsigned msg, uintptr_t wParam, intptr_t lParam, intptr_t& result) {
        return HandleMessage(msg, wParam, lParam, result);
    };
}

// ---- The editor ---------------------------------------------------------------------

TShutTime TFrmASMain::ReadTimeCase() const {
    const std::pair<TQorCheckBox*, TShutTime> order[] = {{ckspecial, stSpacial}, {ckfromnow, stFromnow},
                                                         {ckdaily, stDaily},     {ckIdle, stOnidle},
                                                         {ckweekly, stWeekly},   {ckmonthly, stMonthly}};
    for (auto [box, kind] : order) {
        if (box->Checked()) return kind;
    }
    return stNone;
}

std::pair<TQorCheckBox*, TShutAction> TFrmASMain::CheckedActionControl() const {
    const std::pair<TQorCheckBox*, TShutAction> order[] = {{RbShutdown, csShutdown},       {Rbreboot, csReboot},
                                                           {rbloginoff, csLoginoff},       {rbHibernation, csHibernation},
                                                           {rbsleep, cssleep},             {rblock, csLock}};
    for (auto entry : order) {
        if (entry.first->Checked()) return entry;
    }
    return {nullptr, csShutdown};
}

TShutAction TFrmASMain::ReadAction() const {
    auto [box, action] = CheckedActionControl();
    if (box) return action;
    // No choice shown: keep the stored one (power off has no control of its own).
    return Config.Aciton >= csShutdown && Config.Aciton <= csLock ? static_cast<TShutAction>(Config.Aciton)
                                                                   : csShutdown;
}

void TFrmASMain::ckspecialClick() {
    pnlSpecial->SetEnabled(ckspecial->Checked());
    pnlFromnow->SetEnabled(ckfromnow->Checked());
    pnlIdle->SetEnabled(ckIdle->Checked());
    pnlDaily->SetEnabled(ckdaily->Checked() || ckweekly->Checked() || ckmonthly->Checked());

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
    TaskInfo.IsAt = ReadTimeCase();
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
    FillList(*cbbweekly, FillDayList(TaskInfo.weekly, {fs.ShortDayNames.begin(), fs.ShortDayNames.end()}));
    SetDayListText();
}

void TFrmASMain::FillMonthDayList() {
    FillList(*cbbweekly, FillDayList(TaskInfo.monthly, MonthDayCaptions()));
    SetDayListText();
}

void TFrmASMain::SetDayListText() {
    std::vector<TDayItem> items;
    for (int i = 0; i < cbbweekly->GetCount(); ++i) {
        TQorCboxItem* item = cbbweekly->GetItem(i);
        items.push_back({item->Caption(), item->Checked()});
    }
    cbbweekly->SetCaption(DayListText(items));
}

void TFrmASMain::SyncAmPm(TQorDateTimePicker& picker, TQorComboBox& list) {
    if (list.GetCount() >= 2) list.SetItemIndex(picker.IsAM() ? 0 : 1);
}

void TFrmASMain::AmPmListChanged(TQorDateTimePicker& picker, TQorComboBox& list) {
    int index = list.ItemIndex();
    if ((index == 0 && !picker.IsAM()) || (index == 1 && picker.IsAM())) picker.ChangeAM();
    PostEditorChanged();
}

void TFrmASMain::InitTimeControls() {
    TDateTime today = DateOf(Now());
    pkspecialdata->SetDateTime(DateOf(Config.SpecialTime) > today ? DateOf(Config.SpecialTime) : today);
    pkspecialtime->SetDateTime(Config.SpecialTime);
    if (Config.DialyTime != kNoDailyTime) pkdaily->SetDateTime(Config.DialyTime);

    TFormatSettings fs = FDeps.Os->Formats();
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

TEditorValues TFrmASMain::EditorValues() const {
    TEditorValues v;
    v.SpecialDate = pkspecialdata->Date();
    v.SpecialTime = pkspecialtime->Time();
    v.FromHours = edtfrmh->Text();
    v.FromMinutes = edtfrmm->Text();
    v.IdleHours = edtidleh->Text();
    v.IdleMinutes = edtidlem->Text();
    v.DailyTime = pkdaily->Time();
    std::vector<TDayItem> items;
    for (int i = 0; i < cbbweekly->GetCount(); ++i) {
        items.push_back({cbbweekly->GetItem(i)->Caption(), cbbweekly->GetItem(i)->Checked()});
    }
    v.DayBits = DayListBits(items);
    return v;
}

bool TFrmASMain::CheckTask() {
    return CheckTaskValues(TaskInfo, EditorValues(), Now(), FDeps.Lang, FLastError);
}

void TFrmASMain::PostEditorChanged() {
    if (IQorHost* host = QorApplication().Host) host->PostFormMessage(*this, WM_EDITOR_CHANGED, 0, 0);
}

void TFrmASMain::OnEditorChanged() {
    // While a task is armed the editor is locked; its values stay those of the task.
    if (!Config.started || !tmr1->Enabled()) CheckTask();
    ShowTaskInfo();
}

// ---- Arming and the tick ------------------------------------------------------------

bool TFrmASMain::ProtectionOn() const { return IsProtectionOn(Config.enabPsw, Config.Psw); }

TReminderEnv TFrmASMain::ReminderEnv() {
    TReminderEnv env;
    env.Lang = FDeps.Lang;
    env.LangFont = Font;
    env.Dark = Config.dakmod;
    env.enabPsw = Config.enabPsw;
    env.Psw = Config.Psw;
    env.SkinManager = &FSkins;
    env.ColorManager = &FColors;
    env.CaptionHintManager = &FCaptions;
    env.MainMsgBox = wsmsgbx1;
    env.ClientToScreen = FDeps.ClientToScreen;
    return env;
}

int TFrmASMain::ShowBox(const std::wstring& captionKey, const std::wstring& captionDefault,
                           const std::wstring& text, TMsgDlgType type, TMsgDlgButtons buttons) {
    return wsmsgbx1->MsgDlg(Lang(L"Translation", captionKey, captionDefault), text, type, buttons);
}

void TFrmASMain::btnstartClick() {
    if (!Config.started) {
        if (!CheckTask()) {
            ShowBox(L"Error", L"Error", FLastError, TMsgDlgType::mtError, mbOK);
            return;
        }
        if (Config.enabPsw && Config.Psw.empty()) {
            ShowBox(L"Information", L"Information",
                       Lang(L"AutoShutDown", L"PswNotSet", L"You have not set a password yet and cannot start the task"),
                       TMsgDlgType::mtInformation, mbOK);
            return;
        }
        if (Config.ShowFuture && FDeps.ShowFutureTip) Config.ShowFuture = !FDeps.ShowFutureTip();
        if (!StartTask()) {
            ShowBox(L"Error", L"Error", FLastError, TMsgDlgType::mtError, mbOK);
            return;
        }
        if (IsRepeatingKind(TaskInfo.IsAt)) RegisterLogonTask(true);
        UpdateTaskButtons(false);
        HideToTray();
        FDeps.Power->SetThreadExecutionState(kEsContinuous | kEsSystemRequired);
        SaveConfig();
        return;
    }
    if (ProtectionOn()) {
        std::wstring hint = Lang(L"Translation", L"frmInputPsw.lblhint.Caption",
                                 L"You task is password protected and requires a passowrd to cancel.");
        if (FDeps.AskPassword && FDeps.AskPassword(hint)) StopTask(true);
        return;
    }
    int answer = ShowBox(L"Confirm", L"Confirm",
                            Lang(L"AutoShutDown", L"CancelTask", L"Are your Sure Cancel Current Task?"),
                            TMsgDlgType::mtConfirmation, mbYes | mbNo);
    if (answer == mrYes) StopTask(true);
}

bool TFrmASMain::StartTask() {
    if (!CheckTask()) return false;
    TaskInfo.Action = ReadAction();
    TaskInfo.HintMe = ckremind->Checked();
    TaskInfo.CountdownMark = AwakeMs();
    FDealt = {};
    Config.started = true;
    tmr1->SetEnabled(true);
    ShowTaskInfo();
    ckPsw->SetEnabled(false);
    edtPsw->SetVisible(false);
    return true;
}

void TFrmASMain::StopTask(bool cancel) {
    if (!cancel && RearmForNextOccurrence(TaskInfo, Now())) return;
    TaskInfo.at = 0;
    tmr1->SetEnabled(false);
    Config.started = false;
    UpdateTaskButtons(true);
    ckspecialClick();
    if (TaskInfo.IsAt == stOnidle) {
        ckremind->SetEnabled(false);
        edtTime->SetEnabled(false);
        QorLabel1->SetEnabled(false);
    }
    if (cancel) RegisterLogonTask(false);
    ShowTaskInfo();
    ckPsw->SetEnabled(true);
    // Cancelled for good: saved now, so that no end of the program brings it back armed.
    if (cancel) SaveConfig();
}

void TFrmASMain::RegisterLogonTask(bool on) {
    if (FDeps.RegisterSystemTask) FDeps.RegisterSystemTask(Config, on);
    if (FAutoRunItem) FAutoRunItem->SetChecked(Config.AutoRun);
}

void TFrmASMain::UpdateTaskButtons(bool enable) {
    for (TQorControl* c : std::initializer_list<TQorControl*>{
             RbShutdown, Rbreboot, rbloginoff, rbHibernation, rblock, ckspecial, ckfromnow, ckdaily, ckIdle,
             ckweekly, ckmonthly, pkdaily, pkspecialdata, pkspecialtime, cbbtime, cbbtime1, cbbweekly, pnlIdle,
             pnlDaily, pnlSpecial, pnlFromnow, ckremind, edtTime, QorLabel1}) {
        c->SetEnabled(enable);
    }
    rbsleep->SetEnabled(enable && FDeps.SleepAvailable);
    btnstart->SetCaption(enable ? Lang(L"Translation", L"FrmASMain.btnstart.caption", L"Start Task")
                                : Lang(L"Translation", L"FrmASMain.btncanceltask.caption", L"Cancel Task"));
}

void TFrmASMain::tmr1Timer() { TaskTick(TaskInfo, *this); }

void TFrmASMain::DoShutAction() {
    if (IsRepeatingKind(TaskInfo.IsAt)) FDealt.Ran(TaskInfo.at);
    FExecutor->DoShutAction();
}

void TFrmASMain::ShowNotice(int64_t seconds) {
    if (!FDeps.RunNotice) return;
    TNoticeRequest request;
    request.Seconds = seconds;
    request.Act = TaskInfo.Action;
    request.Kind = TaskInfo.IsAt;
    request.ProtectionOn = ProtectionOn();
    TNoticeAnswer answer = FDeps.RunNotice(request);
    TDateTime before = TaskInfo.at;
    ApplyNoticeResult(TaskInfo, answer.Result, answer.CancelAll, answer.LaterTime, *this);
    FDealt.Answered(before, TaskInfo, answer.Result, IsArmed());
}

// ---- The status line ----------------------------------------------------------------

void TFrmASMain::ShowTaskInfo() {
    TStatusLineInput in;
    const std::pair<TQorCheckBox*, TShutTime> kinds[] = {{ckdaily, stDaily},     {ckweekly, stWeekly},
                                                         {ckmonthly, stMonthly}, {ckspecial, stSpacial},
                                                         {ckfromnow, stFromnow}, {ckIdle, stOnidle}};
    for (auto [box, kind] : kinds) {
        if (box->Checked()) {
            in.Kind = kind;
            break;
        }
    }
    if (auto [box, action] = CheckedActionControl(); box) in.Action = action;
    in.Now = Now();
    in.Started = Config.started;
    in.Task = TaskInfo;
    in.DailyTime = pkdaily->Time();
    in.SpecialDate = pkspecialdata->Date();
    in.SpecialTime = pkspecialtime->Time();
    in.DayListText = cbbweekly->Text();
    in.FromHours = edtfrmh->Text();
    in.FromMinutes = edtfrmm->Text();
    in.IdleHours = edtidleh->Text();
    in.IdleMinutes = edtidlem->Text();

    TFormatSettings fs = FDeps.Os->Formats();
    TLocaleFormatters fmt{[fs](TDateTime t) { return FormatWithPicture(fs.LongTimeFormat, t, fs); },
                          [fs](TDateTime d) { return FormatWithPicture(fs.ShortDateFormat, d, fs); }};
    // The tick calls this every second: only a line that changed is laid out and drawn again.
    std::vector<TTextRun> runs = ComposeStatusLine(in, FDeps.Lang, fmt, FStatusRuns);
    bool lineChanged = runs != FStatusRuns || lblShutinfo->Runs().size() != runs.size();
    FStatusRuns = std::move(runs);
    if (lineChanged) {
        lblShutinfo->Clear();
        for (const auto& run : FStatusRuns) lblShutinfo->AddText(run.Text, L"", run.Style, -1, false, false);
    }

    std::wstring fromNow = Lang(L"Translation", L"FrmASMain.ckfromnow.caption", L"From now");
    if (in.Kind == stFromnow) {
        ckfromnow->SetCaption(fromNow + L" (" + fmt.ShortDate(in.Now) + L" " + fmt.LongTime(in.Now) + L")");
    } else {
        ckfromnow->SetCaption(fromNow);
    }
    const int picture = Config.started ? skTimeDark : skTime;
    if (btnstart->SkinSet().Graph != picture) btnstart->SetSkinSet({.Graph = picture});
    if (lineChanged) QorPanel1->Repaint();
}

std::wstring TFrmASMain::GetTrayHint() {
    TQorCheckBox* box = CheckedActionControl().first;
    std::wstring caption = box ? box->Caption() : std::wstring();
    return TrayHint(PlainText(FStatusRuns), caption, TaskInfo, Now(), FDeps.Lang);
}

void TFrmASMain::trycn1MouseMove() {
    if (!FDeps.Tray) return;
    FDeps.Tray->SetHint(tmr1->Enabled() ? GetTrayHint() : Caption());
}

// ---- Menus and the colour theme -----------------------------------------------------

// ---- The language ----------------------------------------------------------------------

void TFrmASMain::ApplyLanguage() {
    TLanguageWindow window(*this);
    ::ApplyLanguage(
        window,
        [this](std::wstring_view section, std::wstring_view key, std::wstring_view def) {
            return Lang(std::wstring(section), std::wstring(key), std::wstring(def));
        },
        FDeps.LangFont ? FDeps.LangFont() : TLangFont{});
}

void TFrmASMain::TLanguageWindow::SetWindowFont(const TLangFont& font) {
    F.Font.Name = font.Name;
    F.Font.Charset = font.Charset;
    F.Font.Size = font.Size;
    // The title keeps its colour and weight and takes the language's face.
    F.CaptionSet.Font.Name = font.Name;
    F.CaptionSet.Font.Charset = font.Charset;
    // The status line's styles keep their sizes, colours and weight.
    for (int i = 0; i < F.lblShutinfo->Styles.Count(); ++i) {
        TFont& style = F.lblShutinfo->Styles.GetItem(i)->Font;
        style.Name = font.Name;
        style.Charset = font.Charset;
    }
}

void TFrmASMain::TLanguageWindow::CopyFontToMenusAndMessageBox() {
    for (TQorPopupMenu* menu : {F.pmsys, F.pmtray}) ::CopyFontFace(menu->MenuSetting.MenuFont, F.Font);
    ::CopyFontFace(F.wsmsgbx1->Font, F.Font);
    ::CopyFontFace(F.wsmsgbx1->TitleFont, F.Font);
}

std::wstring TFrmASMain::TLanguageWindow::Text(TLangSlot slot) const {
    const TQorCaptionHintManager& c = F.FCaptions;
    switch (slot) {
        case TLangSlot::FrameTitle: return F.Caption();
        case TLangSlot::MinimizeHint: return c.FormBtnHintSet.Min;
        case TLangSlot::CloseHint: return c.FormBtnHintSet.Close;
        case TLangSlot::MenuHint: return c.FormBtnHintSet.Menu;
        case TLangSlot::SupportHint: return F.btnsupports->Hint();
        case TLangSlot::NewsHint: return F.btnNews->Hint();
        case TLangSlot::MsgBoxOk: return c.BtnCaptionSet.BtnOk;
        case TLangSlot::MsgBoxYes: return c.BtnCaptionSet.BtnYes;
        case TLangSlot::MsgBoxNo: return c.BtnCaptionSet.BtnNo;
        case TLangSlot::StartButton: return F.btnstart->Caption();
        case TLangSlot::ReminderMinutes: return F.QorLabel1->Caption();
        case TLangSlot::SleepInfoHint: return F.img1->Hint();
        case TLangSlot::HibernateInfoHint: return F.img2->Hint();
        case TLangSlot::PasswordPlaceholder: return F.edtPsw->TxtHint;
    }
    return {};
}

void TFrmASMain::TLanguageWindow::SetText(TLangSlot slot, const std::wstring& text) {
    TQorCaptionHintManager& c = F.FCaptions;
    switch (slot) {
        case TLangSlot::FrameTitle: F.SetCaption(text); break;
        case TLangSlot::MinimizeHint: c.FormBtnHintSet.Min = text; break;
        case TLangSlot::CloseHint: c.FormBtnHintSet.Close = text; break;
        case TLangSlot::MenuHint: c.FormBtnHintSet.Menu = text; break;
        case TLangSlot::SupportHint: F.btnsupports->SetHint(text); break;
        case TLangSlot::NewsHint: F.btnNews->SetHint(text); break;
        case TLangSlot::MsgBoxOk: c.BtnCaptionSet.BtnOk = text; break;
        case TLangSlot::MsgBoxYes: c.BtnCaptionSet.BtnYes = text; break;
        case TLangSlot::MsgBoxNo: c.BtnCaptionSet.BtnNo = text; break;
        case TLangSlot::StartButton: F.btnstart->SetCaption(text); break;
        case TLangSlot::ReminderMinutes: F.QorLabel1->SetCaption(text); break;
        case TLangSlot::SleepInfoHint: F.img1->SetHint(text); break;
        case TLangSlot::HibernateInfoHint: F.img2->SetHint(text); break;
        case TLangSlot::PasswordPlaceholder: F.edtPsw->TxtHint = text; break;
    }
}

TLangControlKind TFrmASMain::TLanguageWindow::ComponentKind(size_t i) const {
    const TQorComponent* c = F.Components()[i].get();
    if (dynamic_cast<const TQorButton*>(c)) return TLangControlKind::Button;
    if (dynamic_cast<const TQorCheckBox*>(c)) return TLangControlKind::CheckBox;
    if (dynamic_cast<const TQorLabel*>(c)) return TLangControlKind::Label;
    if (dynamic_cast<const TQorDateTimePicker*>(c) || dynamic_cast<const TQorUpDown*>(c) ||
        dynamic_cast<const TQorComboBox*>(c) || dynamic_cast<const TQorEdit*>(c))
        return TLangControlKind::FontOnly;
    return TLangControlKind::Other;
}

void TFrmASMain::TLanguageWindow::CopyFontFace(size_t i) {
    if (TQorControl* c = Control(i)) c->SetFontFace(F.Font.Name, F.Font.Charset, F.Font.Size);
}

std::wstring TFrmASMain::TLanguageWindow::Caption(size_t i) const {
    TQorControl* c = Control(i);
    return c ? c->Caption() : std::wstring();
}

void TFrmASMain::TLanguageWindow::SetCaption(size_t i, const std::wstring& caption) {
    if (TQorControl* c = Control(i)) c->SetCaption(caption);
}

std::wstring TFrmASMain::TLanguageWindow::Hint(size_t i) const {
    TQorControl* c = Control(i);
    return c ? c->Hint() : std::wstring();
}

void TFrmASMain::TLanguageWindow::SetHint(size_t i, const std::wstring& hint) {
    if (TQorControl* c = Control(i)) c->SetHint(hint);
}

TLangBounds TFrmASMain::TLanguageWindow::Bounds(std::wstring_view control) const {
    auto* c = F.Find<TQorControl>(std::wstring(control));
    if (!c) return {};
    return {c->Left(), c->Top(), c->Width(), c->Height()};
}

void TFrmASMain::TLanguageWindow::SetBounds(std::wstring_view control, const TLangBounds& b) {
    if (auto* c = F.Find<TQorControl>(std::wstring(control))) c->SetBounds(b.Left, b.Top, b.Width, b.Height);
}

void TFrmASMain::BuildMenus() {
    auto text = [this](const wchar_t* key, const wchar_t* def) { return Lang(L"Translation", key, def); };
    auto openPage = [this](const wchar_t* path) {
        return [this, path](TQorComponent*) {
            if (FDeps.OpenWebPage) FDeps.OpenWebPage(path);
        };
    };
    auto add = [](TQorPopupMenu& menu, const wchar_t* name, std::wstring caption) -> TQorMenuItem& {
        TQorMenuItem& item = menu.AddItem(name);
        item.Caption = std::move(caption);
        return item;
    };

    pmsys->Clear();
    FAutoRunItem = nullptr;
    TQorMenuItem& help = add(*pmsys, L"pmHelp", text(L"pmHelp", L"Help Online"));
    help.ShortCut = L"F1";
    help.OnClick = openPage(L"/dormero/help.html");
    add(*pmsys, L"pmHome", text(L"pmHome", L"Home Page")).OnClick = openPage(L"/");
    add(*pmsys, L"pmHome", text(L"pmContact", L"Contact us")).OnClick = openPage(L"/help.html");
    add(*pmsys, L"N1", L"-");
    TQorMenuItem& checkNew = add(*pmsys, L"pmCheckNew", text(L"pmCheckNew", L"Checks for new version"));
    checkNew.AutoCheck = true;
    checkNew.SetChecked(Config.AutoUpdate);
    checkNew.OnClick = [this, &checkNew](TQorComponent*) { Config.AutoUpdate = checkNew.Checked(); };
    TQorMenuItem& autoRun = add(*pmsys, L"pmAutoRun", text(L"pmAutoRun", L"Start automatically at logon"));
    autoRun.AutoCheck = true;
    autoRun.SetChecked(Config.AutoRun);
    autoRun.OnClick = [this, &autoRun](TQorComponent*) { RegisterLogonTask(autoRun.Checked()); };
    FAutoRunItem = &autoRun;
    add(*pmsys, L"N2", L"-");
    TQorMenuItem& langs = add(*pmsys, L"pmLang", text(L"pmLang", L"Languages"));
    for (const std::wstring& name : FDeps.LanguageNames ? FDeps.LanguageNames() : std::vector<std::wstring>{}) {
        TQorMenuItem& item = langs.AddItem();
        item.Caption = name;
        item.AutoCheck = true;
        item.RadioItem = true;
        item.GroupIndex = 1;
        item.SetChecked(name == Config.Language);
        item.OnClick = [this, name](TQorComponent*) {
            FChosenLanguage = name;
            Post(WM_LANGUAGE_CHOSEN);
        };
    }
    TQorMenuItem& translate = langs.AddItem();
    translate.Caption = Lang(L"Message", L"TranslateTo", L"Translate to..");
    translate.OnClick = openPage(L"/language.html");
    TQorMenuItem& dark = add(*pmsys, L"pmDarkmode", text(L"pmDarkmode", L"dark mode"));
    dark.AutoCheck = true;
    dark.SetChecked(Config.dakmod);
    dark.OnClick = [this, &dark](TQorComponent*) {
        Config.dakmod = dark.Checked();
        ApplyDarkMode(Config.dakmod);
        RePaintForm();
    };
    add(*pmsys, L"pmAbout", text(L"pmAbout", L"About..")).OnClick = [this](TQorComponent*) {
        if (FDeps.ShowAbout) FDeps.ShowAbout();
    };

    pmtray->Clear();
    add(*pmtray, L"pmShow", text(L"pmShow", L"Show Main Form")).OnClick = [this](TQorComponent*) { ShowMainWindow(); };
    add(*pmtray, L"N3", L"-");
    add(*pmtray, L"pmReStart", text(L"pmReStart", L"Restart Computer now")).OnClick = [this](TQorComponent*) {
        FExecutor->RestartNow();
    };
    add(*pmtray, L"pmShutdown", text(L"pmShutdown", L"Shutdown Computer now")).OnClick = [this](TQorComponent*) {
        FExecutor->ShutdownNow();
    };
    add(*pmtray, L"N4", L"-");
    add(*pmtray, L"pmExit", text(L"pmExit", L"Exit")).OnClick = [this](TQorComponent*) { ExitProgram(); };
}

void TFrmASMain::ApplyDarkMode(bool dark) {
    auto c = [dark](uint32_t light, uint32_t darkColor) { return RGBHex(dark ? darkColor : light); };
    TQorColorManager& m = FColors;
    TColor form = c(0xFFFFFF, 0x1F2330);
    m.Form = {form, form, form, form, form};
    m.Border.Active = c(0x83B3E8, 0x42577F);
    m.Border.Disable = c(0xEDEDED, 0x414550);
    m.Border.Normal = c(0xD9D9D9, 0x3D4663);
    m.Btn.Normal = c(0xF8F8F8, 0x1F2330);
    m.Btn.Over = m.Btn.Down = c(0xE6F0FD, 0x303C4F);
    m.Btn.Disable = RGBHex(0xF3F3F3);
    m.Item.Disable = c(0xC0C0C0, 0xC8C8C8);
    m.Item.Down = m.Item.Focus = m.Item.Select = c(0xCCE8FF, 0x303C4F);
    m.Item.Normal = dark ? RGBHex(0x1F2330) : clNone;
    m.Item.Over = c(0xE1EDF2, 0x303C4F);
    m.Triangle.Disable = c(0xC0C0C0, 0xC8C8C8);
    m.Triangle.Down = c(0xCCE8FF, 0x303C4F);
    m.Triangle.Normal = dark ? RGBHex(0x1F2330) : clNone;
    m.Triangle.Over = c(0xE1EDF2, 0x303C4F);
    m.Check.Normal = dark ? RGBHex(0x272C3C) : clNone;
    m.Check.Over = c(0xE1EDF2, 0x303C4F);
    m.Check.Down = c(0xCCE8FF, 0x303C4F);
    m.MenuBar.Down = m.MenuBar.Over = m.MenuBar.Select = c(0xECF1F8, 0x303C4F);
    m.Caption.Active = m.Caption.Normal = c(0x447BA7, 0x242E3D);
    TColor disabledText = c(0x6D6D6D, 0xC8C8C8);
    TColor text = c(0x383838, 0xFFFFFF);
    m.Font.Btn.Disable = disabledText;
    m.Font.Btn.Down = m.Font.Btn.Focus = m.Font.Btn.Normal = m.Font.Btn.Select = m.Font.Btn.Over = text;
    m.Font.Common.Disable = disabledText;
    m.Font.Common.Down = m.Font.Common.Normal = m.Font.Common.Over = text;
    m.Font.Edit.Disable = disabledText;
    m.Font.Edit.Down = m.Font.Edit.Link = m.Font.Edit.Over = c(0xA6CAF0, 0xFFFFFF);
    m.Font.Edit.Pass = text;
    m.Font.Edit.Select = RGBHex(0xFFFFFF);
    m.Font.Item.Disable = disabledText;
    m.Font.Item.Down = m.Font.Item.Focus = m.Font.Item.Normal = m.Font.Item.Over = m.Font.Item.Select = text;
    m.Font.Menu.Disable = disabledText;
    m.Font.Menu.Down = m.Font.Menu.Normal = m.Font.Menu.Over = m.Font.Menu.Select = c(0x383838, 0xD9D9D9);
    m.Font.Caption.Active = m.Font.Caption.Normal = c(0xFFFFFF, 0xD9D9D9);
    m.Select.Edit = c(0x88B7EB, 0x1EA1ED);
    m.Select.ListBox = c(0xA6CAF0, 0x272C3C);
    m.Line.Input = c(0x000000, 0xFFFFFF);
    m.Line.MenuSplit = c(0xC0C0C0, 0x3D4663);
    for (TQorPopupMenu* menu : {pmsys, pmtray}) menu->ReBliudMenu();
    edtPsw->SetSkinSet({.Box = dark ? skDarkBox : skNone, .ExtraBtn = edtPsw->SkinSet().ExtraBtn});
    for (const auto& component : Components()) {
        if (auto* control = dynamic_cast<TQorControl*>(component.get())) control->UpdateControlCanvas();
    }
}

// ---- The window's life --------------------------------------------------------------

void TFrmASMain::FormCreate() {
    rbsleep->SetEnabled(FDeps.SleepAvailable);
    FInit = true;
    if (FDeps.Store && FDeps.Files) {
        LocateConfig(Config, FDeps.ExeFile, FDeps.AppDataFolder, *FDeps.Files);
        FDeps.Store->LoadConfig(Config, TaskInfo);
    }
    ckPsw->SetChecked(Config.enabPsw);
    edtTime->SetCaption(std::to_wstring(Config.RemberTime));
    ApplyDarkMode(Config.dakmod);
    if (ckremind->Checked() != Config.FiveRember) ckremind->SetChecked(Config.FiveRember);
    BuildMenus();
    NeedHide = false;
    pkspecialdata->SetDateTime(Now());
    InitTimeControls();

    TQorCheckBox* action[] = {RbShutdown, Rbreboot, rbloginoff, rbHibernation, nullptr, rbsleep, rblock};
    if (Config.Aciton >= 0 && Config.Aciton <= 6 && action[Config.Aciton]) action[Config.Aciton]->SetChecked(true);
    TQorCheckBox* kind = ckspecial;
    switch (Config.TimeCase) {
        case stFromnow: kind = ckfromnow; break;
        case stDaily: kind = ckdaily; break;
        case stOnidle: kind = ckIdle; break;
        case stWeekly: kind = ckweekly; break;
        case stMonthly: kind = ckmonthly; break;
        default: break;
    }
    if (kind->Checked()) {
        ckspecialClick();
    } else {
        kind->SetChecked(true);  // its change handler runs ckspecialClick
    }
    if (Config.started && IsRepeatingKind(static_cast<TShutTime>(Config.TimeCase))) {
        UpdateTaskButtons(false);
        StartTask();
    } else {
        Config.started = false;
    }
    ShowTaskInfo();
    if (FDeps.StartHidden) NeedHide = true;
    if (SavedPasswordLost(Config)) {
        ShowBox(L"Warning", L"Warning", Lang(lk::PswUnreadable.Section, lk::PswUnreadable.Key, lk::PswUnreadable.Default),
                TMsgDlgType::mtWarning, mbOK);
    }
}

void TFrmASMain::FormShow() {
    if (FInit) {
        FInit = false;
        if (FDeps.Tray && FDeps.Os->IsDesktopShellVisible()) FDeps.Tray->SetVisible(true);
    }
    ShowTaskInfo();
}

void TFrmASMain::Timer1Timer() {
    if (NeedHide && FDeps.Os->IsDesktopShellVisible()) {
        NeedHide = false;
        HideToTray();
    }
    if (Visible()) {
        TFormatSettings fs = FDeps.Os->Formats();
        TDateTime now = Now();
        lblcurtime->SetCaption(FormatWithPicture(fs.ShortDateFormat, now, fs) + L" " +
                               FormatWithPicture(fs.LongTimeFormat, now, fs));
    }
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
    if (Config.started) FDeps.Tray->SetBalloonHint(Lang(L"AutoShutDown", L"TaskRun", L"Specified task has started."));
    FDeps.Tray->SetBalloonTitle(L"Dormero");
    if (Config.started) FDeps.Tray->ShowBalloonHint();
}

void TFrmASMain::ShowMainWindow() {
    NeedHide = false;
    Show();
    FDeps.Os->BringToFront();
}

void TFrmASMain::ExitProgram() {
    if (tmr1->Enabled()) {
        if (ProtectionOn()) {
            std::wstring hint = Lang(L"Message", L"ShutAppPsw",
                                     L"The task is running, please enter the password to exit the program.");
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
    if (!FDeps.Store) return true;
    Config.TimeCase = ReadTimeCase();
    Config.Aciton = ReadAction();
    return FDeps.Store->SaveConfig(Config, TaskInfo, FEditorControls);
}

void TFrmASMain::RecomputeAfterClockChange(bool stopOnRefusal) {
    if (!tmr1->Enabled()) return;
    // A countdown counts the seconds it has ticked: a clock change does not restart it.
    if (TaskInfo.IsAt == stFromnow) return;
    bool accepted = CheckTask();
    // A one-time moment postponed past a moment now gone is still ahead.
    if (KeepMomentsDealtWith(TaskInfo, FDealt)) accepted = accepted || TaskInfo.at > Now();
    if (!accepted && stopOnRefusal) {
        tmr1->SetEnabled(false);
        Config.started = false;  // the button starts a task again, as its caption says
        UpdateTaskButtons(true);
        ckspecialClick();  // only the chosen kind's values stay editable
    }
    ShowTaskInfo();
}

bool TFrmASMain::HandleMessage(unsigned msg, uintptr_t wParam, intptr_t /*lParam*/, intptr_t& result) {
    switch (msg) {
        case WM_EDITOR_CHANGED:
            OnEditorChanged();
            return true;
        case WM_HANDOVER:
            ShowMainWindow();
            return true;
        case WM_BRING_TO_FRONT:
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
        case WM_NEWS_ARRIVED:
        case WM_SUPPORT_COUNT:
            RePaintForm();
            return true;
        case WM_POWERBROADCAST_:
            if (wParam == kPbtApmResumeAutomatic) {
                RecomputeAfterClockChange(false);
                // Hibernating dropped the request to stay awake; a task still armed needs it again.
                if (tmr1->Enabled()) FDeps.Power->SetThreadExecutionState(kEsContinuous | kEsSystemRequired);
            }
            result = 1;
            return true;
        case WM_QUERYENDSESSION_:
            tmr1->SetEnabled(false);
            Close();
            result = 1;
            return true;
        case WM_TIMECHANGE_:
            RecomputeAfterClockChange(true);
            return true;
        default:
            return false;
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
