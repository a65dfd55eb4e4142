#pragma once
// The window peer of a form: the top-level window with the kit's own frame,
// the owner of its controls' peers (one per control, by kind) and of the fonts
// and brushes they draw with. Peers mirror model changes into the windows and
// turn user input into the models' user-action methods; every rule stays in the models.

#include <windows.h>

#include <map>
#include <memory>
#include <vector>

#include "QorUI/QorForms.h"
#include "QorUI/win32/QorGdi_win.h"
#include "QorUI/win32/Window_win.h"

class TQorControlPeer;

class TQorFormPeer : public TWindow, public IQorPeer {
public:
    explicit TQorFormPeer(TQorForm& form);
    ~TQorFormPeer() override;

    // The window, sized for the form; its controls too unless `controlsLater`, for a
    // window that must exist early but is shown (and so needs them) later.
    bool Create(const wchar_t* className, HWND owner, bool controlsLater = false);
    // The control windows, made once, at their final size and font (at the latest
    // when the window is first shown).
    void EnsureControls();
    TQorForm& Form() { return FForm; }
    HWND ControlWindow(const TQorControl& control) const;
    // Size of the whole window in device pixels at the current DPI.
    SIZE WindowSize() const;
    // Draws the window at a lower DPI when it does not fit into a work area of that
    // size at its own.
    void FitInto(int workWidth, int workHeight);
    void ModelChanged(TQorChange change) override;

    // Called by the panels with the messages their children send up.
    LRESULT ChildMessage(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled);
    HBRUSH BackgroundBrush(const TQorControl* container);
    // Brushes live as long as the window; one per colour.
    HBRUSH SolidBrush(TColor color) { return FBrushes.Brush(color); }
    // Fonts are the process's: every window shares one per face, size, style and DPI.
    TQorFontCache& Fonts() { return FFonts; }
    TColor BackgroundOf(const TQorControl* container);
    HWND Tooltip() const { return FTooltip; }
    // Takes down a tip on the screen and keeps tips away while `quiet` (a menu is open):
    // a tip left standing would cover the menu its button opened.
    void QuietTips(bool quiet);
    // Makes the windows of a control (and of what it holds) that waited for its first showing.
    void MakeWindows(TQorControlPeer& peer);

protected:
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    // Design pixels at the DPI the form was last told (WM_DPICHANGED included).
    int Scale(int designPixels) const { return ScaleByDpi(designPixels, FForm.Dpi()); }
    enum TFrameButton { fbnNone = -1, fbnClose = 0, fbnMin = 1, fbnMenu = 2 };
    void CreateControls(TQorControl& container, HWND parent);
    TQorControlPeer* PeerOfControl(const TQorControl& control) const;
    HWND LastWindowOf(const TQorControl& control) const;
    void Relayout();
    void SizeWindow();
    void UpdateFrameButtonTips();
    void Paint();
    RECT FrameButtonRect(int which) const;
    int FrameButtonAt(POINT client) const;
    bool HasFrameButton(int which) const;
    TQorControlPeer* PeerOfWindow(HWND hwnd) const;

    TQorForm& FForm;
    std::vector<std::unique_ptr<TQorControlPeer>> FControls;
    std::map<HWND, TQorControlPeer*> FByWindow;
    int FHot = fbnNone, FPressed = fbnNone;
    bool FTrackingLeave = false;
    bool FControlsMade = false;
    bool FBuilding = false;  // making the form's controls in their order
    HWND FTooltip = nullptr;
    TQorBrushCache FBrushes;
    TQorFontCache& FFonts = SharedFontCache();
};
