#include "reminder/FrmNotice.h"

#include <algorithm>
#include <limits>

#include "QorUI/QorFontFace.h"
#include "reminder/FrmInputPsw.h"
#include "reminder/NoticeText.h"
#include "reminder/PasswordEdit.h"

TFrmNotice::TFrmNotice(const TReminderEnv& env) : TQorDDForm(L"FrmNotice"), FEnv(env) {
    PrepareGuardForm(*this, FEnv);
    FormBtns = 0;
    BorderWidth = 2;
    ClientWidth = 430;
    ClientHeight = 220;
    TopMost = true;

    img1.SetBounds(20, 20, 64, 64);
    TQorSkinSet picture;
    picture.Graph = skFormLogo;
    img1.SetSkinSet(picture);
    lblhint.SetBounds(100, 16, 310, 56);
    lblhint.SetWordBreak(true);
    chthis.SetBounds(100, 76, 310, 20);
    chthis.SetCaption(L"Cancel this task this time");
    chthis.SetChecked(true);
    chthis.OnChange = [this](TQorComponent*) { chthisChange(); };
    ckbAll.SetBounds(100, 100, 310, 20);
    ckbAll.SetCaption(L"Cancel Daily");
    ckbAll.OnChange = [this](TQorComponent*) { ckbAllChange(); };
    edtPsw.SetBounds(100, 126, 220, 28);
    edtPsw.SetVisible(false);
    SetUpPasswordEdit(edtPsw);
    const bool dark = FEnv.Dark;
    BindPasswordEdit(edtPsw, [dark] { return dark; }, false);
    btnknow.SetBounds(190, 182, 110, 28);
    btnknow.SetCaption(L"Ok");
    btnknow.OnClick = [this](TQorComponent*) { btnknowClick(); };
    tmrWait.SetEnabled(false);
    tmrWait.OnTimer = [this](TQorComponent*) {
        EndPasswordWait(edtPsw, btnknow, tmrWait);
        SetActiveControl(&edtPsw);
    };
    DefaultButton = &btnknow;  // Enter in the password field confirms the cancel
    btnlater.SetBounds(310, 182, 110, 28);
    btnlater.SetCaption(L"Delay");
    btnlater.OnClick = btnlater.OnLeftBtnClick = btnlater.OnRightBtnClick = [this](TQorComponent*) {
        btnlaterRightBtnClick();
    };
    btnlater.OnSplitLineColorSelect = [](TQorComponent*, TColor& color) { color = clNone; };
    fxpmn1.ColorManager = FEnv.ColorManager;
    fxpmn1.SkinManager = FEnv.SkinManager;
    fxpmn1.MenuSetting.MenuFont.Name = FEnv.LangFont.Name;
    fxpmn1.MenuSetting.MenuFont.Charset = FEnv.LangFont.Charset;
    fxpmn1.MenuSetting.MenuFont.Size = FEnv.LangFont.Size;
    tmr1.SetInterval(1000);
    tmr1.OnTimer = [this](TQorComponent*) { tmr1Timer(); };
    ThemeMessageBox(wsmsgbx1);
    OnShow = [this](TQorComponent*) { FormShow(); };
    OnAfterFormPaint = [this](TQorComponent*, TQorCanvas& bmp) { FormAfterPaint(bmp); };
    FormCreate();
}

// Bringing the window to the front is the topmost frame's: its peer does it when realised.
void TFrmNotice::FormCreate() {
    for (const TDelayChoice& choice : DelayChoices(FEnv.Lookup())) {
        TQorMenuItem& item = fxpmn1.AddItem();
        item.Caption = choice.Caption;
        item.Tag = choice.Tag;
        item.OnClick = [this](TQorComponent* sender) { DelayItemClick(*static_cast<TQorMenuItem*>(sender)); };
    }
}

void TFrmNotice::FormShow() {
    const TFont& lf = FEnv.LangFont;
    Font.Name = lf.Name;
    Font.Charset = lf.Charset;
    Font.Size = lf.Size;
    for (TFont* f : {&CaptionSet.Font, &wsmsgbx1.Font, &wsmsgbx1.TitleFont}) {
        f->Name = lf.Name;
        f->Charset = lf.Charset;
        f->Size = lf.Size;
    }
    SetFontFaceOfAll(WorkFrame(), lf.Name, lf.Charset, lf.Size);
    SetCaption(FEnv.Text(lk::Notice));
    btnknow.SetCaption(FEnv.Text(lk::btnknow));
    btnlater.SetCaption(FEnv.Text(lk::btnlater));
    ckbAll.SetCaption(FEnv.Text(lk::CancelDaily));
    chthis.SetCaption(FEnv.Text(lk::CancelThis));
    ApplyPswEditLook(edtPsw, FEnv.Dark, FEnv.Text(lk::EnterPassword));
    // The seconds left from the first showing, not from the first tick.
    ShowSecondsLeft();
    RePaintForm();
}

void TFrmNotice::ShowSecondsLeft() { lblhint.SetCaption(NoticeHintText(Mins, Act, FEnv.Lookup(), Gentle)); }

void TFrmNotice::tmr1Timer() {
    // Open one tick past the moment, so that the action comes first.
    if (Mins <= 0) {
        tmr1.SetEnabled(false);
        SetModalResult(mrOk);
        return;
    }
    --Mins;
    ShowSecondsLeft();
}

void TFrmNotice::btnknowClick() {
    if (ckbAll.Checked() || chthis.Checked()) {
        if (tmrWait.Enabled()) return;  // Enter while waiting after wrong answers
        const bool guarded = edtPsw.Visible();
        const bool right = !guarded || FEnv.Accepts(edtPsw.Text());
        const unsigned waitMs = guarded && FEnv.Throttle ? FEnv.Throttle->Answered(right) : 0;
        if (!right) {
            StartPasswordWait(edtPsw, btnknow, tmrWait, waitMs);
            // The countdown goes on behind the message.
            wsmsgbx1.MsgDlg(FEnv.Text(lk::Information), FEnv.Text(lk::invailPsw), TMsgDlgType::mtError, mbOK, 0, L"",
                            -1, -1);
            return;
        }
        tmr1.SetEnabled(false);
        FCancelChosen = true;
        SetModalResult(mrCancel);
        return;
    }
    tmr1.SetEnabled(false);
    SetModalResult(mrOk);
}

void TFrmNotice::btnlaterRightBtnClick() {
    const TScreenPoint p = FEnv.ScreenPointOf(btnlater, 0, btnlater.Height());
    fxpmn1.Popup(p.X, p.Y, true);
}

void TFrmNotice::DelayItemClick(TQorMenuItem& item) {
    laterTime = DelayMinutesForTag(item.Tag);
    if (FEnv.ProtectionOn()) {
        if (AskPasswordFor(TGuardedPath::gpPostpone, FEnv, this)) SetModalResult(mrYes);
        return;
    }
    SetModalResult(mrYes);
}

void TFrmNotice::chthisChange() {
    if (!FEnv.ProtectionOn()) return;
    edtPsw.SetVisible(chthis.Checked() || ckbAll.Checked());
    RePaintForm();
}

void TFrmNotice::ckbAllChange() {
    if (ckbAll.Checked()) chthis.SetChecked(true);
    chthisChange();
}

void TFrmNotice::FormAfterPaint(TQorCanvas& formBmp) {
    const double y = formBmp.Height() - GetValueByDPI(50);
    const TColor color = FEnv.Dark ? RGBHex(0x3D4663) : RGBHex(0xD9D9D9);
    formBmp.Line(GetValueByDPI(10), y, formBmp.Width() - GetValueByDPI(10), y, color, 1);
}

TNoticeAnswer ShowNoticeWindow(const TReminderEnv& env, TShutTime kind, int64_t seconds, TShutAction act, bool gentle) {
    // At most one reminder: a tick inside the open one's modal loop gets no second window.
    static bool open = false;
    if (open) return {};
    open = true;
    struct TLeave {
        ~TLeave() { open = false; }
    } leave;
    TFrmNotice FrmNotice(env);
    FrmNotice.ckbAll.SetVisible(IsRepeatingKind(kind));
    if (env.ProtectionOn()) {
        FrmNotice.edtPsw.SetVisible(true);
        FrmNotice.chthis.SetVisible(true);
    }
    FrmNotice.ckbAll.SetChecked(false);
    FrmNotice.chthis.SetChecked(false);
    // The tick hands over a 64-bit count; the window counts in int.
    FrmNotice.Mins = static_cast<int>(std::clamp<int64_t>(seconds, std::numeric_limits<int>::min() + 1,
                                                          std::numeric_limits<int>::max()));
    FrmNotice.Act = act;
    FrmNotice.Gentle = gentle;
    TNoticeAnswer answer;
    answer.Result = FrmNotice.ShowModal();
    if (answer.Result == mrCancel && !FrmNotice.CancelChosen()) answer.Result = nrNoChoice;
    answer.CancelAll = FrmNotice.ckbAll.Checked();
    answer.LaterTime = FrmNotice.laterTime;
    return answer;
}
