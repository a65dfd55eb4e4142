#include "reminder/PasswordEdit.h"

#include "QorUI/QorManagers.h"

void SetUpPasswordEdit(TQorEdit& edt) {
    edt.SetPassWordChar(kPswMaskChar);
    edt.ExtraSet.ShowExtra = true;
    edt.ExtraSet.Width = 20;
    TQorSkinSet skins = edt.SkinSet();
    skins.ExtraBtn = skEyeClosed;
    edt.SetSkinSet(skins);
}

void TogglePasswordShown(TQorEdit& edt) {
    const bool masked = edt.PassWordChar() == kPswMaskChar;
    TQorSkinSet skins = edt.SkinSet();
    skins.ExtraBtn = masked ? skEyeOpen : skEyeClosed;
    edt.SetPassWordChar(masked ? L'\0' : kPswMaskChar);
    edt.SetSkinSet(skins);
    edt.UpdateControlCanvas();
}

TColor PswFontColor(bool dark) { return dark ? RGBHex(0xC3C3C3) : RGBHex(0x383838); }

TColor PswTxtHintColor(bool dark) { return dark ? RGBHex(0xAAAAAA) : RGBHex(0xDFE0E2); }

void ApplyPswEditLook(TQorEdit& edt, bool dark, const std::wstring& placeholder) {
    edt.SetFontColor(PswFontColor(dark));
    TQorSkinSet skins = edt.SkinSet();
    skins.Box = dark ? skDarkBox : skNone;
    edt.SetSkinSet(skins);
    edt.TxtHint = placeholder;
}

void BindPasswordEdit(TQorEdit& edt, std::function<bool()> isDark, bool fontSelect) {
    edt.OnBtnExtraClick = [&edt](TQorComponent*) { TogglePasswordShown(edt); };
    edt.OnTxtHintColorSelect = [isDark](TQorComponent*, TColor& color) { color = PswTxtHintColor(isDark()); };
    if (fontSelect)
        edt.OnFontSelect = [isDark](TQorComponent*, TFont& font) { font.Color = PswFontColor(isDark()); };
}

void StartPasswordWait(TQorEdit& edt, TQorButton& confirm, TQorTimer& wait, unsigned waitMs) {
    if (waitMs == 0) return;
    edt.SetEnabled(false);
    confirm.SetEnabled(false);
    wait.SetInterval(waitMs);
    wait.SetEnabled(true);
}

void EndPasswordWait(TQorEdit& edt, TQorButton& confirm, TQorTimer& wait) {
    wait.SetEnabled(false);
    edt.SetEnabled(true);
    confirm.SetEnabled(true);
}
