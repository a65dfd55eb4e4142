// The main window as the language's translation sees it: its texts, fonts and placement.
#include "shell/FrmASMain.h"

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

