#include "shell/FrmShowFuture.h"

#include "settings/LangKeys.h"

TFrmShowFuture::TFrmShowFuture(const TReminderEnv& env, std::function<void(bool)> setShowFuture)
    : TQorDDForm(L"FrmShowFuture"), FEnv(env), FSetShowFuture(std::move(setShowFuture)) {
    PrepareGuardForm(*this, FEnv);
    FormBtns = fbClose;
    ClientWidth = 400;
    ClientHeight = 190;
    SetCaption(L"");

    imgInfo.SetBounds(20, 20, 32, 32);
    imgInfo.SetSkinSet({.Graph = skInfo});
    // The notification area as the user will see it, the program's icon pointed at.
    imgHint.SetBounds(68, 72, 220, 56);
    imgHint.SetSkinSet({.Graph = skHint});
    lblshowinfo.SetBounds(68, 20, 312, 48);
    lblshowinfo.SetWordBreak(true);
    cknotshow.SetBounds(68, 146, 200, 24);
    btnok.SetBounds(290, 144, 90, 28);
    btnok.ModalResult = mrOk;

    cknotshow.OnChange = [this](TQorComponent*) {
        if (FSetShowFuture) FSetShowFuture(!cknotshow.Checked());
    };
    OnShow = [this](TQorComponent*) { FormShow(); };
}

void TFrmShowFuture::FormShow() {
    const TFont& lf = FEnv.LangFont;
    for (TQorControl* c : {static_cast<TQorControl*>(&lblshowinfo), static_cast<TQorControl*>(&cknotshow),
                           static_cast<TQorControl*>(&btnok)})
        c->SetFontFace(lf.Name, lf.Charset, lf.Size);
    lblshowinfo.SetCaption(FEnv.Text(lk::showinfo));
    cknotshow.SetCaption(FEnv.Text(lk::notshow));
    btnok.SetCaption(FEnv.Text(lk::ShowFutureOk));
    SetActiveControl(&btnok);
    RePaintForm();
}

bool ShowFutureTip(const TReminderEnv& env, const std::function<void(bool)>& setShowFuture) {
    TFrmShowFuture tip(env, setShowFuture);
    tip.ShowModal();
    return tip.cknotshow.Checked();
}
