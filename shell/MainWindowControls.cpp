// The main window's controls at their design places (96 DPI), as the kit scales them.
#include "shell/FrmASMain.h"

#include "reminder/PasswordEdit.h"
#include "settings/PasswordStore.h"

namespace {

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
    // The speech bubble opens the support center's conversation, the envelope the maker's messages.
    btnsupports = Make<TQorButton>(*this, L"btnsupports", QorPanel1, 810 - 32, 6, 24, 24);
    btnsupports->SetSkinSet({.Btn = skSupport});
    btnNews = Make<TQorButton>(*this, L"btnNews", QorPanel1, 810 - 60, 6, 24, 24);
    btnNews->SetSkinSet({.Btn = skMessage});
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
    OrvaPanel1 = Make<TQorPanel>(*this, L"OrvaPanel1", nullptr, 20, 92, 240, 368);
    RbShutdown = Radio(*this, L"RbShutdown", OrvaPanel1, 12, 12, 216, L"Shutdown");
    Rbreboot = Radio(*this, L"Rbreboot", OrvaPanel1, 12, 52, 216, L"Restart");
    rbloginoff = Radio(*this, L"rbloginoff", OrvaPanel1, 12, 92, 216, L"Log off");
    rbHibernation = Radio(*this, L"rbHibernation", OrvaPanel1, 12, 132, 196, L"Hibernate");
    rbsleep = Radio(*this, L"rbsleep", OrvaPanel1, 12, 172, 196, L"Sleep (Vista Above)");
    rblock = Radio(*this, L"rblock", OrvaPanel1, 12, 212, 216, L"Lock screen");
    // Below the actions: how programs are closed when the action ends the session.
    ckgentle = Make<TQorCheckBox>(*this, L"ckgentle", OrvaPanel1, 12, 268, 216, 24, L"Let programs save first");
    img1 = Make<TQorImage>(*this, L"img1", OrvaPanel1, 210, 178, 12, 12);
    img2 = Make<TQorImage>(*this, L"img2", OrvaPanel1, 210, 138, 12, 12);
    for (TQorImage* info : {img1, img2}) {
        info->SetSkinSet({.Graph = skInfoButton});
        info->Cursor = TQorCursor::HandPoint;
    }

    // The schedule kind, each with its values beside it.
    OrvaPanel2 = Make<TQorPanel>(*this, L"OrvaPanel2", nullptr, 280, 92, 510, 368);
    ckspecial = Radio(*this, L"ckspecial", OrvaPanel2, 12, 12, 150, L"Special Time");
    ckfromnow = Radio(*this, L"ckfromnow", OrvaPanel2, 12, 52, 150, L"From now");
    // Two lines' room, centred on its row: the caption carries the date and time while chosen.
    ckfromnow->SetBounds(12, 46, 150, 36);
    ckIdle = Radio(*this, L"ckIdle", OrvaPanel2, 12, 92, 150, L"On Idle");
    ckdaily = Radio(*this, L"ckdaily", OrvaPanel2, 12, 132, 150, L"Daily");
    ckweekly = Radio(*this, L"ckweekly", OrvaPanel2, 12, 172, 150, L"Weekly");
    ckmonthly = Radio(*this, L"ckmonthly", OrvaPanel2, 12, 212, 150, L"Monthly");
    ckprogram = Radio(*this, L"ckprogram", OrvaPanel2, 12, 252, 150, L"When a program ends");
    ckquiet = Radio(*this, L"ckquiet", OrvaPanel2, 12, 292, 150, L"When the PC is quiet");

    pnlSpecial = Make<TQorPanel>(*this, L"pnlSpecial", OrvaPanel2, 170, 8, 330, 32);
    pkspecialdata = Make<TQorDateTimePicker>(*this, L"pkspecialdata", pnlSpecial, 0, 2, 120, 28);
    pkspecialtime = Make<TQorDateTimePicker>(*this, L"pkspecialtime", pnlSpecial, 128, 2, 110, 28);
    pkspecialtime->Kind = TQorDateTimeKind::Time;
    pkspecialtime->AmPmBeside = true;  // cbbtime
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
    pkdaily->AmPmBeside = true;  // cbbtime1
    pkdaily->SetDateTime(kFormDailyTime);
    cbbtime1 = Make<TQorComboBox>(*this, L"cbbtime1", pnlDaily, 116, 2, 70, 28);
    cbbtime1->SetVisible(false);
    cbbweekly = Make<TQorComboBox>(*this, L"cbbweekly", pnlDaily, 116, 2, 200, 28);
    cbbweekly->Setting.ShowCheckBox = true;
    cbbweekly->AutoCloseUp = false;
    cbbweekly->SetVisible(false);

    // The program to wait for: typed, or chosen from the running ones.
    pnlProgram = Make<TQorPanel>(*this, L"pnlProgram", OrvaPanel2, 170, 248, 330, 32);
    // The refresh button has room for a longer word than "Refresh" ("Aktualisieren").
    edtprogram = Make<TQorEdit>(*this, L"edtprogram", pnlProgram, 0, 2, 120, 28);
    edtprogram->MaxLength = 260;
    edtprogram->TxtHint = L"render.exe";
    cbbprogram = Make<TQorComboBox>(*this, L"cbbprogram", pnlProgram, 126, 2, 108, 28);
    btnprogramrefresh = Make<TQorButton>(*this, L"btnprogramrefresh", pnlProgram, 240, 2, 88, 28, L"Refresh");

    // The quiet limits on the first line, what the counters say now on the second.
    pnlQuiet = Make<TQorPanel>(*this, L"pnlQuiet", OrvaPanel2, 170, 288, 330, 72);
    edtquietcpu = Make<TQorUpDown>(*this, L"edtquietcpu", pnlQuiet, 0, 2, 56, 28);
    lblquietcpu = Make<TQorLabel>(*this, L"lblquietcpu", pnlQuiet, 60, 8, 24, 22, L"%");
    edtquietnet = Make<TQorUpDown>(*this, L"edtquietnet", pnlQuiet, 86, 2, 76, 28);
    lblquietnet = Make<TQorLabel>(*this, L"lblquietnet", pnlQuiet, 166, 8, 40, 22, L"KB/s");
    edtquietmin = Make<TQorUpDown>(*this, L"edtquietmin", pnlQuiet, 208, 2, 56, 28);
    lblquietmin = Make<TQorLabel>(*this, L"lblquietmin", pnlQuiet, 268, 8, 60, 22, L"min");
    lblquietnow = Make<TQorLabel>(*this, L"lblquietnow", pnlQuiet, 0, 38, 330, 22);
    struct TLimitBox {
        TQorUpDown* Box;
        int Max, Length, Value;
    };
    for (TLimitBox b : {TLimitBox{edtquietcpu, 100, 3, 10}, TLimitBox{edtquietnet, 99999, 5, 100},
                        TLimitBox{edtquietmin, 999, 3, 5}}) {
        b.Box->Min = 1;
        b.Box->Max = b.Max;
        b.Box->MaxLength = b.Length;
        b.Box->SetCaption(std::to_wstring(b.Value));
    }

    // Reminder and password.
    ckremind = Make<TQorCheckBox>(*this, L"ckremind", nullptr, 292, 474, 230, 24, L"Remind me before");
    fxpnl1 = Make<TQorPanel>(*this, L"fxpnl1", nullptr, 526, 470, 200, 32);
    edtTime = Make<TQorEdit>(*this, L"edtTime", fxpnl1, 0, 2, 50, 28);
    edtTime->OnlyNumber = true;
    edtTime->MaxLength = 4;
    edtTime->SetCaption(L"5");
    QorLabel1 = Make<TQorLabel>(*this, L"QorLabel1", fxpnl1, 58, 8, 130, 22, L"Minute(s)");
    ckPsw = Make<TQorCheckBox>(*this, L"ckPsw", nullptr, 292, 514, 230, 24, L"Password protection");
    edtPsw = Make<TQorEdit>(*this, L"edtPsw", nullptr, 526, 510, 180, 28);
    edtPsw->SetVisible(false);
    SetUpPasswordEdit(*edtPsw);
    edtPsw->MaxLength = kPasswordMaxChars;
    edtPsw->TxtHint = L"Enter Password";

    btnstart = Make<TQorButton>(*this, L"btnstart", nullptr, 610, 564, 180, 48, L"Start Task");
    btnstart->SetSkinSet({.Graph = skTime});
    lblcurtime = Make<TQorLabel>(*this, L"lblcurtime", nullptr, 20, 578, 420, 24);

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

