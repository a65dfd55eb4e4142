#include "reminder/ReminderEnv.h"

TLangLookup TReminderEnv::Lookup() const {
    if (Lang) return Lang;
    return [](const std::wstring&, const std::wstring&, const std::wstring& def) { return def; };
}

TScreenPoint TReminderEnv::ScreenPointOf(const TQorControl& control, int x, int y) const {
    if (ClientToScreen) return ClientToScreen(control, x, y);
    // Up to the form's client frame, which has no parent.
    for (const TQorControl* c = &control; c && c->Parent(); c = c->Parent()) {
        x += c->Left();
        y += c->Top();
    }
    return {x, y};
}

void PrepareGuardForm(TQorForm& form, const TReminderEnv& env) {
    form.SkinManager = env.SkinManager;
    form.ColorManager = env.ColorManager;
    form.CaptionHintManager = env.CaptionHintManager;
    form.Font.Name = env.LangFont.Name;
    form.Font.Charset = env.LangFont.Charset;
    form.Font.Size = env.LangFont.Size;
    form.CaptionSet.Height = 26;
    form.Position = TQorPosition::MainFormCenter;
    form.OnBorderGetColor = [&form](TQorComponent*, TColor& color) {
        if (form.ColorManager) color = form.ColorManager->Caption.Normal;
    };
}

namespace {
TQorColorManager* BoxColors(TQorMsgBox& box) {
    if (box.ColorManager) return box.ColorManager;
    return box.OwnerForm() ? box.OwnerForm()->ColorManager : nullptr;
}
}  // namespace

void ThemeMessageBox(TQorMsgBox& box) {
    TQorMsgBox* b = &box;
    box.OnFormColorSelect = [b](TQorComponent*, TColor& color) {
        if (auto* cm = BoxColors(*b)) color = cm->Form.Main;
    };
    box.OnFontSelect = [b](TQorComponent*, TFont& font) {
        if (auto* cm = BoxColors(*b)) font.Color = cm->Font.Common.Normal;
    };
    box.OnBtnColorSelect = [b](TQorComponent*, const TQorBtnInfo& info, TColor& color) {
        if (auto* cm = BoxColors(*b)) color = info.MouseIn ? cm->Btn.Over : cm->Btn.Normal;
    };
    box.OnBtnFontSelect = [b](TQorComponent*, const TQorBtnInfo&, TFont& font) {
        if (auto* cm = BoxColors(*b)) font.Color = cm->Font.Btn.Normal;
    };
    box.OnBtnBoardDraw = [b](TQorComponent*, TQorCanvas& formBmp, const TRect& boardRect) {
        auto* cm = BoxColors(*b);
        formBmp.FillRect(boardRect, cm ? cm->Form.Main : clWhite);
    };
}
