#pragma once
// The window side of one control: the base that every kind's peer builds on.
// It makes the window, follows the model's changes and routes the window's
// messages; each kind (one file each) says what its window is, how it draws
// and which of its messages become the model's user actions.

#include <windows.h>
#include <commctrl.h>

#include <memory>

#include "QorUI/QorControls.h"
#include "QorUI/QorManagers.h"
#include "QorUI/win32/QorAccessible_win.h"
#include "QorUI/win32/QorCanvas_win.h"
#include "QorUI/win32/WindowProc_win.h"

class TQorFormPeer;

bool IsHighContrast();
inline TRect ToRect(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

class TQorControlPeer : public IQorPeer {
public:
    TQorControlPeer(TQorControl& model, TQorFormPeer& form) : M(model), F(form) {}
    ~TQorControlPeer() override;

    // The peer follows the model from the start; its windows are made by Create,
    // which a hidden control waits with until it is first shown.
    void Attach(HWND parent, int id);
    bool Create();
    HWND Window() const { return H; }
    HWND Buddy() const { return FBuddy; }
    TQorControl& Model() { return M; }
    void ApplyBounds();
    void ApplyFont(bool redraw = true);
    void ModelChanged(TQorChange change) override;

    // What the parent window passes on from this control's windows.
    LRESULT Command(WORD code) { return FSyncing ? 0 : Commanded(code); }
    // True when the notification was answered, with `result`.
    virtual bool Notify(NMHDR* hdr, LRESULT& result);
    virtual HBRUSH CtlColor(HDC dc);
    virtual void DrawItem(DRAWITEMSTRUCT*) {}

    // The window class of the controls the kit draws itself, registered once.
    static void RegisterCustomClass();

protected:
    // The window: its class, styles, and whether it shows the caption as its text.
    struct TWindowKind {
        const wchar_t* Class;
        DWORD Style = 0, ExStyle = 0;
        bool ShowsCaption = true;
    };
    // Device pixels: the control's window, a spin buddy beside it, a list's item height.
    struct TPlace {
        int X, Y, Width, Height;
        int BuddyWidth = 0, ItemHeight = 0;
    };

    virtual TWindowKind Kind() const;
    virtual TPlace Placement() const;
    // Around a move of the window (and at its making): the parts that go with it.
    virtual void Moving(const TPlace&) {}
    virtual void Moved(const TPlace&) {}
    // The window is made: further windows, subclassed parts, items.
    virtual void Created(const TPlace&) {}
    virtual TFont WindowFont() { return M.Font(); }
    // The window's text: what a screen reader names the control by. The kinds the kit
    // draws itself show no window text, so a picture without a caption is named by its tip.
    virtual std::wstring WindowText() const { return M.Caption().empty() ? M.Hint() : M.Caption(); }
    virtual void FontApplied() {}
    // The model's value into the window, without raising anything back.
    virtual void ShowValue() {}
    virtual void SyncText();
    virtual void SyncItems() {}
    virtual void SyncDropped() {}
    virtual void LookChanged() {}
    virtual LRESULT Commanded(WORD) { return 0; }
    // A message to a subclassed window of the peer (its own or a part of it);
    // true when answered, with `result`.
    virtual bool Message(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);
    // The controls the kit draws itself.
    virtual void Paint(TGdiCanvas& canvas, const TRect& rc);
    // What a screen reader is told a part the kit draws is (ROLE_SYSTEM_...); 0 leaves
    // the system's answer. A button's default action is a click.
    virtual LONG AccessibleRole() const { return 0; }
    virtual bool HasAccessibleValue() const { return false; }
    virtual std::wstring AccessibleValue() const { return {}; }
    virtual void Released(int x, int y);

    void SyncValue();
    // Spin buttons (a number box's, a time picker's) in the theme's box colours; the
    // native ones keep the system's light face, white boxes in the dark theme.
    void PaintSpin(HWND spin);
    // Routes the messages of one more window (a part of the control) through Message.
    void Subclass(HWND window);
    LRESULT CallDefault(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        return DefSubclassProc(hwnd, msg, wParam, lParam);
    }
    unsigned Dpi() const;
    int S(int designPixels) const { return ScaleByDpi(designPixels, Dpi()); }
    TQorFontCache& Fonts() const;
    TQorColorManager* Colors() const { return M.ColorManager(); }
    TColor TextColor(const TQorStateColors TQorFontColors::*group) const;
    // The face of a box (text, list, picker, spin): the model's colour, else the theme's.
    TColor BoxColor() const {
        if (M.Color() != clNone) return M.Color();
        return Colors() ? Colors()->Form.Main : clWhite;
    }
    // The window's current text.
    static std::wstring TextOf(HWND hwnd);

    TQorControl& M;
    TQorFormPeer& F;
    HWND H = nullptr, FBuddy = nullptr;
    bool FSyncing = false;

private:
    void SyncTip();
    static LRESULT CALLBACK SubclassProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR id, DWORD_PTR ref) noexcept;
    LRESULT Subclassed(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    // The window of the kit's own class, through the program's window procedure.
    template <class T>
    friend LRESULT CALLBACK ObjectWindowProc(HWND, UINT, WPARAM, LPARAM) noexcept;
    void WindowMade(HWND hwnd) noexcept { H = hwnd; }
    void WindowGone(HWND) noexcept {}
    LRESULT WindowMessage(HWND, UINT msg, WPARAM wParam, LPARAM lParam);
    TQorAccessibleFacts AccessibleFacts();

    HWND FParent = nullptr;
    int FId = 0;
};

// The peer of the model's kind.
std::unique_ptr<TQorControlPeer> MakeControlPeer(TQorControl& model, TQorFormPeer& form);

// One maker per kind, each in the kind's own file.
std::unique_ptr<TQorControlPeer> MakeButtonPeer(TQorButton& model, TQorFormPeer& form);
std::unique_ptr<TQorControlPeer> MakeCheckBoxPeer(TQorCheckBox& model, TQorFormPeer& form);
std::unique_ptr<TQorControlPeer> MakeComboBoxPeer(TQorComboBox& model, TQorFormPeer& form);
std::unique_ptr<TQorControlPeer> MakeDateTimePickerPeer(TQorDateTimePicker& model, TQorFormPeer& form);
std::unique_ptr<TQorControlPeer> MakeUpDownPeer(TQorUpDown& model, TQorFormPeer& form);
std::unique_ptr<TQorControlPeer> MakeEditPeer(TQorEdit& model, TQorFormPeer& form);
std::unique_ptr<TQorControlPeer> MakeLabelPeer(TQorLabel& model, TQorFormPeer& form);
std::unique_ptr<TQorControlPeer> MakeAdvLabelPeer(TQorAdvLabel& model, TQorFormPeer& form);
std::unique_ptr<TQorControlPeer> MakePanelPeer(TQorPanel& model, TQorFormPeer& form);
std::unique_ptr<TQorControlPeer> MakeImagePeer(TQorImage& model, TQorFormPeer& form);
std::unique_ptr<TQorControlPeer> MakeRaterPeer(TQorRater& model, TQorFormPeer& form);
