#include "QorUI/QorForms.h"

#include <algorithm>

TQorApplication& QorApplication() {
    static TQorApplication app;
    return app;
}

// ---- TQorForm ----

TQorForm::TQorForm(std::wstring name) : TQorComponent(std::move(name)) {
    FWorkFrame = &Add<TQorDDClientFrame>(L"WorkFrame");
    SetOwnerForm(this);
}

TQorForm::~TQorForm() {
    if (QorApplication().Host) QorApplication().Host->ForgetForm(*this);
    if (QorApplication().MainForm == this) QorApplication().MainForm = nullptr;
    FActiveControl = nullptr;
    while (!FComponents.empty()) FComponents.pop_back();
}

void TQorForm::AddComponent(std::unique_ptr<TQorComponent> component) {
    component->SetOwnerForm(this);
    FComponents.push_back(std::move(component));
}

TQorComponent* TQorForm::FindComponent(const std::wstring& name) const {
    for (const auto& c : FComponents)
        if (c->Name() == name) return c.get();
    return nullptr;
}

void TQorForm::SetCaption(const std::wstring& value) {
    if (value == FCaption) return;
    FCaption = value;
    Changed(TQorChange::Text);
}

void TQorForm::Show() {
    if (!FVisible) {
        FVisible = true;
        if (OnShow) OnShow(this);
    }
    if (QorApplication().Host) QorApplication().Host->ShowForm(*this);
}

void TQorForm::Hide() {
    if (!FVisible) return;
    FVisible = false;
    if (QorApplication().Host) QorApplication().Host->HideForm(*this);
    if (OnHide) OnHide(this);
}

int TQorForm::ShowModal() {
    IQorHost* host = QorApplication().Host;
    if (FModal || !host) return mrNone;
    FModal = true;
    FModalResult = mrNone;
    FVisible = true;
    if (OnShow) OnShow(this);
    int result = FModalResult != mrNone ? FModalResult : host->RunModal(*this);
    FModal = false;
    FVisible = false;
    host->HideForm(*this);
    if (OnHide) OnHide(this);
    return result;
}

void TQorForm::SetModalResult(int value) { FModalResult = value; }

void TQorForm::Close() {
    bool canClose = true;
    if (OnCloseQuery) OnCloseQuery(this, canClose);
    if (!canClose) return;
    if (OnClose) OnClose(this);
    if (FModal) {
        FModalResult = mrCancel;
        return;
    }
    Hide();
    if (QorApplication().Host) QorApplication().Host->FormClosed(*this);
}

void TQorForm::SetDpi(unsigned dpi) {
    if (dpi == 0 || dpi == FDpi) return;
    FDpi = dpi;
    if (OnDpiChanged) OnDpiChanged(this);
}

void TQorForm::MoveFocus(TQorControl* control, bool tellPeer) {
    if (control == FActiveControl) return;
    TQorControl* old = FActiveControl;
    FActiveControl = control;
    if (tellPeer) Changed(TQorChange::Focus);
    if (old) old->DoExit();
    if (control) control->DoEnter();
}

void TQorForm::SetActiveControl(TQorControl* control) { MoveFocus(control, true); }
void TQorForm::FocusChangedByUser(TQorControl* control) { MoveFocus(control, false); }

void TQorForm::ClickCloseButton() {
    if (OnBtnCloseClick) OnBtnCloseClick(this);
    Close();
}

void TQorForm::ClickMinButton() {
    if (QorApplication().Host) QorApplication().Host->MinimizeForm(*this);
}

void TQorForm::ClickMenuButton(int screenX, int screenY) {
    if (BtnPopupMenu) BtnPopupMenu->Popup(screenX, screenY, true);
}

bool TQorForm::KeyDown(TQorKey key) {
    auto* button = dynamic_cast<TQorButton*>(FActiveControl);
    auto press = [](TQorButton* b) {
        if (!b || !b->IsShowing() || !b->IsEnabled()) return false;
        b->Click();
        return true;
    };
    if (key == TQorKey::Escape) return press(CancelButton);
    if (!button) return key == TQorKey::Enter && press(DefaultButton);
    switch (key) {
        case TQorKey::Enter:
            button->Click();
            return true;
        case TQorKey::Left:
        case TQorKey::Up:
        case TQorKey::Right:
        case TQorKey::Down: {
            std::vector<TQorButton*> row;
            if (button->Parent())
                for (TQorControl* c : button->Parent()->Controls())
                    if (auto* b = dynamic_cast<TQorButton*>(c); b && b->IsShowing() && b->IsEnabled()) row.push_back(b);
            auto it = std::find(row.begin(), row.end(), button);
            if (it == row.end()) return true;
            int n = static_cast<int>(row.size());
            int i = static_cast<int>(it - row.begin());
            int step = (key == TQorKey::Left || key == TQorKey::Up) ? -1 : 1;
            SetActiveControl(row[static_cast<size_t>((i + step + n) % n)]);
            return true;
        }
        default:
            return false;
    }
}

intptr_t TQorForm::Perform(unsigned msg, uintptr_t wParam, intptr_t lParam) {
    intptr_t result = 0;
    if (OnMessage) OnMessage(this, msg, wParam, lParam, result);
    return result;
}

void TQorForm::Post(unsigned msg, uintptr_t wParam, intptr_t lParam) {
    if (QorApplication().Host) QorApplication().Host->PostFormMessage(*this, msg, wParam, lParam);
}

TColor TQorForm::BorderColor() {
    TColor c = ColorManager ? ColorManager->Border.Normal : RGBHex(0xD9D9D9);
    if (OnBorderGetColor) OnBorderGetColor(this, c);
    return c;
}

TColor TQorForm::CaptionColor() const { return ColorManager ? ColorManager->Caption.Normal : RGBHex(0x447BA7); }

TColor TQorForm::BackgroundColor() { return ColorManager ? ColorManager->Form.Main : clWhite; }

void TQorForm::AfterPaint(TQorCanvas& formBmp) {
    if (OnAfterFormPaint) OnAfterFormPaint(this, formBmp);
}

// ---- Message box ----

TRect MsgBoxPlacement(int width, int height, int aLeft, int aTop, bool mainShown, const TRect& mainRect,
                      const TRect& workArea) {
    if (aLeft != -1 && aTop != -1) return {aLeft, aTop, aLeft + width, aTop + height};
    const TRect& over = mainShown ? mainRect : workArea;
    int left = over.Left + (over.Width() - width) / 2;
    int top = over.Top + (over.Height() - height) / 2;
    // Keep the box on the screen when the main window stands partly off it.
    left = std::max(workArea.Left, std::min(left, workArea.Right - width));
    top = std::max(workArea.Top, std::min(top, workArea.Bottom - height));
    return {left, top, left + width, top + height};
}

namespace {
struct TButtonSpec {
    TMsgDlgBtn Button;
    int Result;
    const wchar_t* Name;
};
// The order the buttons stand in: the refusing answer first.
constexpr TButtonSpec kButtonOrder[] = {
    {mbNo, mrNo, L"btnNo"}, {mbYes, mrYes, L"btnYes"}, {mbCancel, mrCancel, L"btnCancel"}, {mbOK, mrOk, L"btnOK"}};

std::wstring ButtonCaption(const TQorCaptionHintManager* manager, TMsgDlgBtn button) {
    TQorBtnCaptionSet defaults;
    const TQorBtnCaptionSet& set = manager ? manager->BtnCaptionSet : defaults;
    switch (button) {
        case mbYes: return set.BtnYes;
        case mbNo: return set.BtnNo;
        case mbCancel: return set.BtnCancel;
        case mbOK: break;
    }
    return set.BtnOk;
}
}  // namespace

TQorMsgForm::TQorMsgForm(TQorMsgBox& box, const std::wstring& title, const std::wstring& msg, TMsgDlgType dlgType,
                         TMsgDlgButtons buttons, int defBtnIndex, const std::wstring& checkInfo)
    : TQorDDForm(L"QorMsgForm"), FBox(box), FDlgType(dlgType) {
    TQorForm* owner = box.OwnerForm();
    SkinManager = box.SkinManager ? box.SkinManager : owner ? owner->SkinManager : nullptr;
    ColorManager = box.ColorManager ? box.ColorManager : owner ? owner->ColorManager : nullptr;
    CaptionHintManager = box.CaptionHintManager ? box.CaptionHintManager : owner ? owner->CaptionHintManager : nullptr;
    SetCaption(title);
    FormBtns = fbClose;
    CaptionSet.Height = TitleHeight96;
    CaptionSet.Font = box.TitleFont;
    ClientWidth = MinWidth96;
    ClientHeight = MinHeight96;
    TopMost = owner && owner->TopMost;

    FIcon = &Add<TQorImage>(L"imgIcon");
    FIcon->Tag = static_cast<int>(dlgType);
    FIcon->SetSkinSet({.Graph = skMsgDlg});
    FIcon->ImageIndex = std::min(static_cast<int>(dlgType), 3);  // warning, error, information, confirmation
    FIcon->SetVisible(dlgType != TMsgDlgType::mtCustom);
    FIcon->SetBounds(16, 20, 32, 32);
    FLabel = &Add<TQorLabel>(L"lblMessage");
    FLabel->SetWordBreak(true);
    FLabel->SetFont(box.TextFont());
    FLabel->SetCaption(msg);
    if (!checkInfo.empty()) {
        FCheck = &Add<TQorCheckBox>(L"ckInfo");
        FCheck->SetCaption(checkInfo);
        FCheck->SetFont(box.Font);
    }
    for (const TButtonSpec& spec : kButtonOrder) {
        if (!(buttons & spec.Button)) continue;
        TQorButton& b = Add<TQorButton>(spec.Name);
        b.SetCaption(ButtonCaption(CaptionHintManager, spec.Button));
        b.ModalResult = spec.Result;
        b.SetFont(box.Font);
        b.OnColorSelect = [this](TQorComponent* sender, TColor& color) {
            color = FBox.BtnColor(static_cast<TQorButton*>(sender)->State(), color);
        };
        b.OnFontSelect = [this](TQorComponent* sender, TFont& font) {
            font = FBox.BtnFont(static_cast<TQorButton*>(sender)->State(), font);
        };
        FButtons.push_back(&b);
    }
    Layout(0);
    if (!FButtons.empty())
        SetActiveControl(FButtons[static_cast<size_t>(std::clamp(defBtnIndex, 0, static_cast<int>(FButtons.size()) - 1))]);
}

void TQorMsgForm::FitText(int textWidth96, int textHeight96) {
    ClientWidth = std::clamp(TextLeft96 + textWidth96 + 16, static_cast<int>(MinWidth96), static_cast<int>(MaxWidth96));
    Layout(textHeight96);
}

void TQorMsgForm::Layout(int textHeight96) {
    const int checkRoom = FCheck ? 26 : 0;
    ClientHeight = std::max(static_cast<int>(MinHeight96), 20 + textHeight96 + 12 + checkRoom + BoardHeight96);
    const int w = ClientWidth, h = ClientHeight;
    FLabel->SetBounds(TextLeft96, 20, w - TextLeft96 - 16, h - BoardHeight96 - 28 - checkRoom);
    if (FCheck) FCheck->SetBounds(16, h - BoardHeight96 - 26, w - 32, 20);
    const int gap = 10, top = h - BoardHeight96 + (BoardHeight96 - ButtonHeight96) / 2;
    int left = w - static_cast<int>(FButtons.size()) * (ButtonWidth96 + gap);
    for (TQorButton* b : FButtons) {
        b->SetBounds(left, top, ButtonWidth96, ButtonHeight96);
        left += ButtonWidth96 + gap;
    }
}

void TQorMsgForm::ClickCloseButton() {
    if (OnBtnCloseClick) OnBtnCloseClick(this);
    SetModalResult(mrClose);
}

bool TQorMsgForm::KeyDown(TQorKey key) {
    if (key == TQorKey::Escape) {
        ClickCloseButton();
        return true;
    }
    return TQorDDForm::KeyDown(key);
}

void TQorMsgForm::PaintBackground(TQorCanvas& canvas, const TRect& client) {
    TRect board{client.Left, client.Bottom - GetValueByDPI(BoardHeight96), client.Right, client.Bottom};
    FBox.DrawBoard(canvas, board);
}

TColor TQorMsgForm::BackgroundColor() { return FBox.FormColor(); }

int TQorMsgBox::MsgDlg(const std::wstring& title, const std::wstring& msg, TMsgDlgType dlgType,
                       TMsgDlgButtons buttons, int defBtnIndex, const std::wstring& checkInfo, int aLeft, int aTop) {
    if (FAnimating) return mrNone;
    if (buttons == 0) buttons = mbOK;
    TQorMsgForm form(*this, title, msg, dlgType, buttons, defBtnIndex, checkInfo);
    TQorMsgForm* previous = FOpen;
    int previousLeft = FLeft, previousTop = FTop;
    FOpen = &form;
    FLeft = aLeft;
    FTop = aTop;
    int result = form.ShowModal();
    FCheckResult = form.CheckBox() && form.CheckBox()->Checked();
    FOpen = previous;
    FLeft = previousLeft;
    FTop = previousTop;
    return result;
}

TColor TQorMsgBox::FormColor() {
    TQorColorManager* cm = ColorManager ? ColorManager : OwnerForm() ? OwnerForm()->ColorManager : nullptr;
    TColor c = cm ? cm->Form.Msg : clWhite;
    if (OnFormColorSelect) OnFormColorSelect(this, c);
    return c;
}

TFont TQorMsgBox::TextFont() {
    TFont f = Font;
    if (OnFontSelect) OnFontSelect(this, f);
    return f;
}

TColor TQorMsgBox::BtnColor(const TQorBtnInfo& info, TColor fallback) {
    if (OnBtnColorSelect) OnBtnColorSelect(this, info, fallback);
    return fallback;
}

TFont TQorMsgBox::BtnFont(const TQorBtnInfo& info, const TFont& fallback) {
    TFont f = fallback;
    if (OnBtnFontSelect) OnBtnFontSelect(this, info, f);
    return f;
}

void TQorMsgBox::DrawBoard(TQorCanvas& formBmp, const TRect& boardRect) {
    if (OnBtnBoardDraw)
        OnBtnBoardDraw(this, formBmp, boardRect);
    else
        formBmp.FillRect(boardRect, FormColor());
}
