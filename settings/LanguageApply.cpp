#include "settings/LanguageApply.h"

#include <algorithm>

namespace {

std::wstring Look(const TLangTextLookup& lang, const TLangKey& k) { return lang(k.Section, k.Key, k.Default); }

// Moves `control` so that it starts `designGap` design pixels right of `anchor`,
// when the two share a row: a control stacked below its anchor keeps its place.
void PlaceRightOf(ILanguageWindow& w, std::wstring_view control, std::wstring_view anchor, int designGap) {
    TLangBounds a = w.Bounds(anchor);
    TLangBounds b = w.Bounds(control);
    bool sameRow = b.Top < a.Top + a.Height && a.Top < b.Top + b.Height;
    if (!sameRow) return;
    b.Left = a.Left + a.Width + w.Scale(designGap);
    w.SetBounds(control, b);
}

void PlaceInfoButtonOf(ILanguageWindow& w, std::wstring_view choice, std::wstring_view button) {
    TInfoButtonPlacement p = PlaceInfoButton(w.Bounds(choice), w.Bounds(button), w.Bounds(L"OrvaPanel1").Width);
    w.SetBounds(choice, p.Choice);
    w.SetBounds(button, p.Button);
}

}  // namespace

TInfoButtonPlacement PlaceInfoButton(TLangBounds choice, TLangBounds button, int panelWidth) {
    if (choice.Left + choice.Width > panelWidth - button.Width)
        choice.Width = std::max(0, panelWidth - button.Width - choice.Left - 2);
    button.Left = choice.Left + choice.Width + 2;
    button.Top = choice.Top + (choice.Height - button.Height) / 2;
    return {choice, button};
}

void ApplyLanguage(ILanguageWindow& w, const TLangTextLookup& lang, const TLangFont& font) {
    const std::wstring form = kMainWindowName;

    // 1, 2: the font, then the title (its font follows the window font).
    w.SetWindowFont(font);
    w.SetText(TLangSlot::FrameTitle, lang(L"Translation", form + L".caption", w.Text(TLangSlot::FrameTitle)));

    // 3, 4, 5: tool tips of the frame and title buttons, message-box buttons.
    w.SetText(TLangSlot::MinimizeHint, Look(lang, lk::ButtonMinimize));
    w.SetText(TLangSlot::CloseHint, Look(lang, lk::ButtonClose));
    w.SetText(TLangSlot::MenuHint, Look(lang, lk::ButtonMenu));
    w.SetText(TLangSlot::SupportHint, Look(lang, lk::FeedbackButton));
    w.SetText(TLangSlot::NewsHint, Look(lang, lk::BtnNews));
    w.SetText(TLangSlot::MsgBoxOk, Look(lang, lk::ButtonOK));
    w.SetText(TLangSlot::MsgBoxYes, Look(lang, lk::ButtonYes));
    w.SetText(TLangSlot::MsgBoxNo, Look(lang, lk::ButtonNo));

    // 6
    w.CopyFontToMenusAndMessageBox();

    // 7: every component; the current text is the default, so a key missing in
    // both files leaves the control as it was.
    for (size_t i = 0; i < w.ComponentCount(); ++i) {
        TLangControlKind kind = w.ComponentKind(i);
        if (kind == TLangControlKind::Other) continue;
        w.CopyFontFace(i);
        if (kind == TLangControlKind::FontOnly) continue;
        std::wstring name = w.ComponentName(i);
        w.SetCaption(i, lang(L"Translation", LangCaptionKey(form, name), w.Caption(i)));
        if (kind == TLangControlKind::Button || kind == TLangControlKind::CheckBox)
            w.SetHint(i, lang(L"Translation", LangHintKey(form, name), w.Hint(i)));
    }
    if (w.IsTaskArmed()) {
        w.SetText(TLangSlot::StartButton, Look(lang, lk::CancelTaskButton));
        w.SetStartButtonPicture(kStartSkinArmed);
    } else {
        w.SetStartButtonPicture(kStartSkinIdle);
    }

    // 8, 9: the reminder's "Minute(s)", the information buttons and their room.
    w.SetText(TLangSlot::ReminderMinutes, Look(lang, lk::ReminderMinutes));
    w.SetText(TLangSlot::SleepInfoHint, Look(lang, lk::SleepHint));
    w.SetText(TLangSlot::HibernateInfoHint, Look(lang, lk::HibernationHint));
    PlaceInfoButtonOf(w, L"rbsleep", L"img1");
    PlaceInfoButtonOf(w, L"rbHibernation", L"img2");

    // 10: the password edit and the reminder-minutes panel follow their check boxes.
    w.SetText(TLangSlot::PasswordPlaceholder, Look(lang, lk::EnterPassword));
    PlaceRightOf(w, L"edtPsw", L"ckPsw", 3);
    PlaceRightOf(w, L"fxpnl1", L"ckremind", 3);

    // 11, 12, 13, 14
    w.ShowTaskInfo();
    PlaceRightOf(w, L"ckweekly", L"ckdaily", 30);
    PlaceRightOf(w, L"ckmonthly", L"ckweekly", 30);
    w.BuildMenus();
    w.Repaint();
}

void ApplyLanguage(ILanguageWindow& window) {
    TLanguagePack& pack = Languages();
    ApplyLanguage(
        window,
        [&pack](std::wstring_view s, std::wstring_view k, std::wstring_view d) { return pack.GetLangText(s, k, d); },
        pack.GetLangFont());
}
