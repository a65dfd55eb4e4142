#pragma once
// Window frames, the host that shows them (the seam between the models and the
// window system), and the kit's message box.
//
// A window class derives from TQorDDForm and creates its controls by name:
//     TQorCheckBox& ckdaily = Add<TQorCheckBox>(L"ckdaily", &OrvaPanel2);
// Modal windows and message boxes run through IQorHost::RunModal: a nested
// message loop on Windows, a scripted answerer in tests.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "QorUI/QorControls.h"
#include "QorUI/QorManagers.h"
#include "QorUI/QorMenus.h"
#include "system/ModalResult.h"


class IQorHost : public IQorTimerService, public IQorMenuService {
public:
    // Shows a form without waiting (realising its window on first use).
    virtual void ShowForm(TQorForm& form) = 0;
    virtual void HideForm(TQorForm& form) = 0;
    virtual void MinimizeForm(TQorForm& form) = 0;
    // Shows the form and handles messages and timers until its ModalResult is not 0.
    virtual int RunModal(TQorForm& form) = 0;
    // Delivers the message to the form's OnMessage later, in turn with other messages.
    virtual void PostFormMessage(TQorForm& form, unsigned msg, uintptr_t wParam, intptr_t lParam) = 0;
    // The form is going away: drop its window and every reference to it.
    virtual void ForgetForm(TQorForm& form) = 0;
    // A non-modal form has closed (the main window's closing ends the message loop).
    virtual void FormClosed(TQorForm& form) = 0;
    // Where boxes without a position go: the main form's screen rectangle (when shown) and
    // the work area of the screen, in screen pixels.
    virtual bool MainFormScreenRect(TRect& rect) = 0;
    virtual TRect WorkArea() = 0;
};

struct TQorApplication {
    IQorHost* Host = nullptr;
    TQorForm* MainForm = nullptr;
};
TQorApplication& QorApplication();

enum : unsigned { fbClose = 1, fbMenu = 2, fbMin = 4 };

enum class TQorPosition { Designed, ScreenCenter, MainFormCenter };

struct TQorCaptionSet {
    TFont Font{L"Tahoma", 9, DEFAULT_FONT_CHARSET, clWhite, 0};
    int Height = 32;  // design pixels
    int Logo = -1;    // skin index of the title logo
};

struct TQorShadowSet {
    bool Visible = false;
    int Size = 6;
    TColor Color = RGBHex(0x808080);
};

// Messages a form handles (the window-message numbers the program uses).
using TMessageEvent =
    std::function<bool(TQorForm* Sender, unsigned msg, uintptr_t wParam, intptr_t lParam, intptr_t& result)>;

class TQorForm : public TQorComponent {
public:
    explicit TQorForm(std::wstring name);
    ~TQorForm() override;

    // Creates a component owned by the form; controls go into `parent` (the client frame
    // when none). Names are the program's fixed names.
    template <class T>
    T& Add(std::wstring name, TQorControl* parent = nullptr) {
        auto owned = std::make_unique<T>(std::move(name));
        T& ref = *owned;
        AddComponent(std::move(owned));
        if constexpr (std::is_base_of_v<TQorControl, T>) ref.SetParent(parent ? parent : FWorkFrame);
        return ref;
    }
    // The components in creation order.
    const std::vector<std::unique_ptr<TQorComponent>>& Components() const { return FComponents; }
    TQorComponent* FindComponent(const std::wstring& name) const;
    template <class T>
    T* Find(const std::wstring& name) const {
        return dynamic_cast<T*>(FindComponent(name));
    }
    TQorDDClientFrame& WorkFrame() { return *FWorkFrame; }

    const std::wstring& Caption() const { return FCaption; }
    void SetCaption(const std::wstring& value);
    TFont Font;  // the window font the language sets
    TQorCaptionSet CaptionSet;
    TQorSkinManager* SkinManager = nullptr;
    TQorColorManager* ColorManager = nullptr;
    TQorCaptionHintManager* CaptionHintManager = nullptr;
    unsigned FormBtns = fbClose;
    TQorPopupMenu* BtnPopupMenu = nullptr;
    bool TopMost = false;
    bool CanMove = true;
    TQorShadowSet ShadowSet;
    int BorderWidth = 1;  // design pixels around the client area
    int ClientWidth = 400, ClientHeight = 300;  // design pixels
    TQorPosition Position = TQorPosition::MainFormCenter;
    // Screen position for TQorPosition::Designed, in screen pixels.
    int Left = 0, Top = 0;
    // Windows that stand on the screen as the program's own main window.
    bool IsMainWindow = false;

    bool Visible() const { return FVisible; }
    void Show();
    void Hide();
    // Shows the form modally; the result is the ModalResult that ended it.
    int ShowModal();
    bool IsModal() const { return FModal; }
    int ModalResult() const { return FModalResult; }
    // Non-zero ends a modal form.
    void SetModalResult(int value);
    // Like the system close command: OnCloseQuery, then a modal form ends with 2
    // and any other form hides after OnClose.
    void Close();

    void RePaintForm() { Changed(TQorChange::Look); }
    // Design sizes scaled to the window's DPI (for drawing on the window bitmap).
    int GetValueByDPI(int n) const { return ScaleByDpi(n, FDpi); }
    int GetFontValueByDPI(int n) const { return ScaleByDpi(n, FDpi); }
    unsigned Dpi() const { return FDpi; }
    // The window peer reports the DPI of the screen the window stands on.
    void SetDpi(unsigned dpi);

    // Keyboard focus.
    TQorControl* ActiveControl() const { return FActiveControl; }
    void SetActiveControl(TQorControl* control);
    // The peer reports that the native focus moved (OnGetFocus/OnLostFocus follow).
    void FocusChangedByUser(TQorControl* control);

    // User actions on the frame.
    virtual void ClickCloseButton();
    void ClickMinButton();
    void ClickMenuButton(int screenX, int screenY);
    // Keys the frame handles: Enter clicks the focused button, the arrow keys move
    // the focus between buttons; false when the key is not the frame's.
    virtual bool KeyDown(TQorKey key);
    // Pressed by Enter away from the form's buttons, and by Escape (none: the keys
    // go to the control with the focus).
    TQorButton* DefaultButton = nullptr;
    TQorButton* CancelButton = nullptr;

    // Window messages: Perform runs OnMessage now, Post later through the host.
    intptr_t Perform(unsigned msg, uintptr_t wParam = 0, intptr_t lParam = 0);
    void Post(unsigned msg, uintptr_t wParam = 0, intptr_t lParam = 0);

    // Paint answers for the frame.
    TColor BorderColor();
    TColor CaptionColor() const;
    virtual TColor BackgroundColor();
    // The peer has painted frame and client into the window bitmap.
    void AfterPaint(TQorCanvas& formBmp);
    // Paints what lies between the background and the controls (the message box's strip).
    virtual void PaintBackground(TQorCanvas&, const TRect&) {}

    TNotifyEvent OnShow, OnHide, OnClose, OnBtnCloseClick, OnDpiChanged;
    std::function<void(TQorComponent* Sender, bool& CanClose)> OnCloseQuery;
    std::function<void(TQorComponent* Sender, TQorCanvas& FormBmp)> OnAfterFormPaint;
    TColorSelectEvent OnBorderGetColor;
    TMessageEvent OnMessage;

protected:
    void AddComponent(std::unique_ptr<TQorComponent> component);

private:
    void MoveFocus(TQorControl* control, bool tellPeer);
    std::vector<std::unique_ptr<TQorComponent>> FComponents;
    TQorDDClientFrame* FWorkFrame = nullptr;
    std::wstring FCaption;
    bool FVisible = false, FModal = false;
    int FModalResult = 0;
    unsigned FDpi = 96;
    TQorControl* FActiveControl = nullptr;
};

// The frame of most windows, and the simpler one of the news and support windows.
class TQorDDForm : public TQorForm {
public:
    using TQorForm::TQorForm;
};
class TQorStdForm : public TQorForm {
public:
    using TQorForm::TQorForm;
};

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn : unsigned { mbYes = 1, mbNo = 2, mbOK = 4, mbCancel = 8 };
using TMsgDlgButtons = unsigned;

class TQorMsgBox;

// The dialog window of one MsgDlg call.
class TQorMsgForm : public TQorDDForm {
public:
    TQorMsgForm(TQorMsgBox& box, const std::wstring& title, const std::wstring& msg, TMsgDlgType dlgType,
                TMsgDlgButtons buttons, int defBtnIndex, const std::wstring& checkInfo);
    TMsgDlgType DlgType() const { return FDlgType; }
    // The buttons in the order they stand, left to right.
    const std::vector<TQorButton*>& Buttons() const { return FButtons; }
    TQorLabel& MessageLabel() { return *FLabel; }
    TQorImage& Icon() { return *FIcon; }
    TQorCheckBox* CheckBox() { return FCheck; }
    TQorMsgBox& Box() { return FBox; }

    // Grows the box (from its minimum size, up to MaxWidth96 wide) so that a message text
    // of that size in design pixels fits; the window peer measures the text.
    void FitText(int textWidth96, int textHeight96);

    // The close button answers 8 instead of closing with 2; Escape does the same.
    void ClickCloseButton() override;
    bool KeyDown(TQorKey key) override;
    void PaintBackground(TQorCanvas& canvas, const TRect& client) override;
    TColor BackgroundColor() override;

    static constexpr int MinWidth96 = 360, MinHeight96 = 200, ButtonWidth96 = 100, ButtonHeight96 = 25,
                         TitleHeight96 = 30, BoardHeight96 = 40, MaxWidth96 = 600, TextLeft96 = 60;

private:
    void Layout(int textHeight96);
    TQorMsgBox& FBox;
    TMsgDlgType FDlgType;
    std::vector<TQorButton*> FButtons;
    TQorLabel* FLabel = nullptr;
    TQorImage* FIcon = nullptr;
    TQorCheckBox* FCheck = nullptr;
};

// Where a box of the given size goes: at (ALeft, ATop) when both are set, else centred
// over the main window when it is shown, else centred in the work area.
TRect MsgBoxPlacement(int width, int height, int aLeft, int aTop, bool mainShown, const TRect& mainRect,
                      const TRect& workArea);

class TQorMsgBox : public TQorComponent {
public:
    using TQorComponent::TQorComponent;

    // Shows the box modally and answers 6, 7, 1, 2 or 8 (close button); 0 without
    // showing anything while the box's show or hide animation runs.
    int MsgDlg(const std::wstring& title, const std::wstring& msg, TMsgDlgType dlgType, TMsgDlgButtons buttons,
               int defBtnIndex = 0, const std::wstring& checkInfo = L"", int aLeft = -1, int aTop = -1);

    // The window peer animates the box's showing and hiding.
    bool IsAnimating() const { return FAnimating; }
    void SetAnimating(bool value) { FAnimating = value; }
    // The box of the running MsgDlg call, if any.
    TQorMsgForm* OpenDialog() const { return FOpen; }
    // The state of the optional check box after the last call.
    bool CheckResult() const { return FCheckResult; }
    // Requested position of the running call (-1 for none).
    int RequestedLeft() const { return FLeft; }
    int RequestedTop() const { return FTop; }

    TFont Font;       // the message text
    TFont TitleFont;  // the title
    // Managers; unset ones come from the owning form.
    TQorSkinManager* SkinManager = nullptr;
    TQorColorManager* ColorManager = nullptr;
    TQorCaptionHintManager* CaptionHintManager = nullptr;

    // Paint answers.
    TColor FormColor();
    TFont TextFont();
    TColor BtnColor(const TQorBtnInfo& info, TColor fallback);
    TFont BtnFont(const TQorBtnInfo& info, const TFont& fallback);
    void DrawBoard(TQorCanvas& formBmp, const TRect& boardRect);

    TColorSelectEvent OnFormColorSelect;
    TFontSelectEvent OnFontSelect;
    std::function<void(TQorComponent* Sender, const TQorBtnInfo& BtnInfo, TColor& AColor)> OnBtnColorSelect;
    std::function<void(TQorComponent* Sender, const TQorBtnInfo& BtnInfo, TFont& AFont)> OnBtnFontSelect;
    std::function<void(TQorComponent* Sender, TQorCanvas& FormBmp, const TRect& BoardRect)> OnBtnBoardDraw;

private:
    bool FAnimating = false;
    bool FCheckResult = false;
    int FLeft = -1, FTop = -1;
    TQorMsgForm* FOpen = nullptr;
};
