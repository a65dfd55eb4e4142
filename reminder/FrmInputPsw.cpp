#include "reminder/FrmInputPsw.h"

#include "QorUI/QorFontFace.h"
#include "QorUI/QorSVG.h"
#include "reminder/PasswordEdit.h"

const char* const TfrmInputPsw::QuestionMarkSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 64 64\">"
    "<circle cx=\"32\" cy=\"32\" r=\"29\" fill=\"#5ABC26\"/>"
    "<path d=\"M24 25a8 8 0 1 1 12 7c-3 2-4 3-4 7v2\" style=\"fill:none;stroke:#FFFFFF;stroke-width:5\"/>"
    "<circle cx=\"32\" cy=\"48\" r=\"3.5\" fill=\"#FFFFFF\"/></svg>";

namespace {
// The main window's box, unless the prompt stands over a topmost window: a box
// owned by the main window would open behind both and leave the prompt blocked.
TQorMsgBox& ErrorBoxFor(TQorForm& prompt, const TReminderEnv& env, bool overTopmost) {
    if (env.MainMsgBox && !overTopmost) return *env.MainMsgBox;
    TQorMsgBox& own = prompt.Add<TQorMsgBox>(L"wsmsgbx1");
    ThemeMessageBox(own);
    if (env.MainMsgBox) {
        own.Font = env.MainMsgBox->Font;
        own.TitleFont = env.MainMsgBox->TitleFont;
    } else {
        for (TFont* f : {&own.Font, &own.TitleFont}) {
            f->Name = env.LangFont.Name;
            f->Charset = env.LangFont.Charset;
            f->Size = env.LangFont.Size;
        }
    }
    return own;
}
}  // namespace

TfrmInputPsw::TfrmInputPsw(const TReminderEnv& env, TQorForm* owner)
    : TQorDDForm(L"frmInputPsw"), FEnv(env), FErrorBox(ErrorBoxFor(*this, FEnv, owner && owner->TopMost)) {
    PrepareGuardForm(*this, FEnv);
    FormBtns = fbClose;
    ClientWidth = 348;
    ClientHeight = 200;
    // Above a topmost owner (the reminder), or the prompt would open behind it.
    TopMost = owner && owner->TopMost;

    img1.SetBounds(20, 24, 64, 64);
    img1.OnAfterDraw = [this](TQorComponent*, TQorCanvas& bmp, const TRect& r) { img1AfterDraw(bmp, r); };
    lblhint.SetBounds(100, 20, 228, 60);
    lblhint.SetWordBreak(true);
    edtPsw.SetBounds(100, 94, 228, 28);
    SetUpPasswordEdit(edtPsw);
    const bool dark = FEnv.Dark;
    BindPasswordEdit(edtPsw, [dark] { return dark; }, false);
    btnYes.SetBounds(128, 152, 95, 28);
    btnYes.SetCaption(L"Ok");
    btnYes.OnClick = [this](TQorComponent*) { btnYesClick(); };
    btnNo.SetBounds(233, 152, 95, 28);
    btnNo.SetCaption(L"Cancel");
    btnNo.OnClick = [this](TQorComponent*) { btnNoClick(); };
    tmrWait.SetEnabled(false);
    tmrWait.OnTimer = [this](TQorComponent*) { tmrWaitTimer(); };
    DefaultButton = &btnYes;  // Enter in the password box answers
    CancelButton = &btnNo;
    OnShow = [this](TQorComponent*) { FormShow(); };
}

void TfrmInputPsw::FormShow() {
    const TFont& lf = FEnv.LangFont;
    SetCaption(FEnv.Text(lk::Confirm));
    CaptionSet.Font.Name = lf.Name;
    CaptionSet.Font.Charset = lf.Charset;
    CaptionSet.Font.Size = lf.Size;
    SetFontFaceOfAll(WorkFrame(), lf.Name, lf.Charset, lf.Size);
    btnYes.SetCaption(FEnv.Text(lk::ButtonOk));
    btnNo.SetCaption(FEnv.Text(lk::ButtonCancel));
    ApplyPswEditLook(edtPsw, FEnv.Dark, FEnv.Text(lk::EnterPassword));
    SetActiveControl(&edtPsw);
    RePaintForm();
}

void TfrmInputPsw::btnYesClick() {
    if (tmrWait.Enabled()) return;  // Enter while waiting after wrong answers
    const bool right = FEnv.Accepts(edtPsw.Text());
    const unsigned waitMs = FEnv.Throttle ? FEnv.Throttle->Answered(right) : 0;
    if (!right) {
        StartPasswordWait(edtPsw, btnYes, tmrWait, waitMs);
        FErrorBox.MsgDlg(FEnv.Text(lk::Error), FEnv.Text(lk::invailPsw), TMsgDlgType::mtError, mbOK, 0, L"", -1, -1);
        return;
    }
    SetModalResult(mrYes);
}

void TfrmInputPsw::btnNoClick() { SetModalResult(mrNo); }

void TfrmInputPsw::tmrWaitTimer() {
    EndPasswordWait(edtPsw, btnYes, tmrWait);
    SetActiveControl(&edtPsw);
}

void TfrmInputPsw::img1AfterDraw(TQorCanvas& dstBmp, const TRect& rect) {
    static const TQorSVG picture = [] {
        TQorSVG svg;
        svg.LoadFromXml(QuestionMarkSvg);
        return svg;
    }();
    picture.DrawTo(dstBmp, rect);
}

int AskPassword(const TReminderEnv& env, TQorForm* owner, const std::wstring& hint) {
    TfrmInputPsw frmInputPsw(env, owner);
    frmInputPsw.lblhint.SetCaption(hint);
    return frmInputPsw.ShowModal();
}

std::wstring PromptHint(TGuardedPath path, const TReminderEnv& env) {
    switch (path) {
        case TGuardedPath::gpCancelTask:
            return env.Text(lk::CancelTaskPrompt);
        case TGuardedPath::gpExitProgram:
            return env.Text(lk::ShutAppPsw);
        case TGuardedPath::gpPostpone:
            break;
    }
    return env.Text(lk::CancelTaskPsw);
}

bool AskPasswordFor(TGuardedPath path, const TReminderEnv& env, TQorForm* owner) {
    return AskPassword(env, owner, PromptHint(path, env)) == mrYes;
}
