#pragma once
// The kit's host on Windows: forms become top-level windows without a system
// border, controls become common controls drawn from the colour manager, timers
// are thread timers, modal forms run a nested message loop (so other windows'
// timers keep ticking), and popup menus are tracked menus.

#include <windows.h>

#include <map>
#include <memory>

#include "QorUI/QorForms.h"
#include "QorUI/win32/QorGdi_win.h"

class TQorFormPeer;

// The popup menus' items are drawn by the kit, in the colours of their menu's manager;
// the window that tracks a menu passes these two messages on.
void MeasureQorMenuItem(MEASUREITEMSTRUCT* mis, unsigned dpi, TQorFontCache& fonts);
void DrawQorMenuItem(const DRAWITEMSTRUCT* dis, unsigned dpi, TQorFontCache& fonts);

// Makes a window the foreground one even while the program has no window in front.
void BringToFrontFromBackground(HWND hwnd);

class TQorWinHost : public IQorHost {
public:
    // Every timer runs this many times faster; 1 except in the program's test copy,
    // whose end-to-end tests compress minutes into seconds.
    static unsigned TimerDivisor;

    // Installs itself as the application's host; the previous one comes back at the end.
    TQorWinHost();
    ~TQorWinHost() override;
    TQorWinHost(const TQorWinHost&) = delete;
    TQorWinHost& operator=(const TQorWinHost&) = delete;

    // Creates the form's window (hidden) when it has none yet; `className` names the
    // window class (the main window's is fixed, a second start finds it by it).
    // `controlsLater` leaves the controls' windows to the first showing.
    HWND Realise(TQorForm& form, const wchar_t* className = L"TQorForm", bool controlsLater = false);
    HWND WindowOf(const TQorForm& form) const;
    HWND ControlWindow(const TQorControl& control) const;
    // Screen pixels of a point given in the control's design pixels.
    POINT ControlToScreen(const TQorControl& control, int x, int y) const;
    // For the program's own message loop: the keys the kit handles for the window that
    // has the focus (Enter, arrows, Escape, Tab); true when the message was used.
    bool PreTranslateMessage(MSG& msg);

    void StartTimer(TQorTimer& timer) override;
    void StopTimer(TQorTimer& timer) override;
    void ShowPopupMenu(TQorPopupMenu& menu, int x, int y) override;
    void ClosePopupMenu(TQorPopupMenu& menu) override;
    void ShowForm(TQorForm& form) override;
    void HideForm(TQorForm& form) override;
    void MinimizeForm(TQorForm& form) override;
    int RunModal(TQorForm& form) override;
    void PostFormMessage(TQorForm& form, unsigned msg, uintptr_t wParam, intptr_t lParam) override;
    void ForgetForm(TQorForm& form) override;
    void FormClosed(TQorForm& form) override;
    bool MainFormScreenRect(TRect& rect) override;
    TRect WorkArea() override;

private:
    static void CALLBACK TimerProc(HWND, UINT, UINT_PTR id, DWORD);
    TQorFormPeer* PeerOf(const TQorForm& form) const;
    TQorFormPeer* PeerOfWindow(HWND hwnd) const;
    void Place(TQorForm& form, HWND hwnd);
    bool PumpFor(unsigned ms);
    void Fade(HWND hwnd, TQorMsgBox& box, bool in);

    IQorHost* FPrevious;
    std::map<const TQorForm*, std::unique_ptr<TQorFormPeer>> FPeers;
    std::map<UINT_PTR, TQorTimer*> FTimers;
    TQorPopupMenu* FTracking = nullptr;
};
