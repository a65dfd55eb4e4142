#include "QorUI/win32/QorPressPeer_win.h"

#include <windowsx.h>

bool TQorPressPeer::Notify(NMHDR* hdr, LRESULT& result) {
    if (hdr->code != NM_CUSTOMDRAW || hdr->hwndFrom != H) return false;
    auto* cd = reinterpret_cast<NMCUSTOMDRAW*>(hdr);
    result = cd->dwDrawStage != CDDS_PREPAINT || IsHighContrast() ? CDRF_DODEFAULT : DrawFace(cd);
    return true;
}

LRESULT TQorPressPeer::Commanded(WORD code) {
    if (code != BN_CLICKED) return 0;
    bool mouse = FMousePressed;
    FMousePressed = false;
    Clicked(mouse, FClickX);
    return 0;
}

bool TQorPressPeer::Message(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (msg) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            FMousePressed = true;
            FClickX = GET_X_LPARAM(lParam);
            Pressed();
            if (!M.IsEnabled()) FMousePressed = false;
            return false;
        case WM_LBUTTONUP:
            result = CallDefault(hwnd, msg, wParam, lParam);
            // Released away from the control: no BN_CLICKED came.
            if (FMousePressed) {
                FMousePressed = false;
                ReleasedAway();
            }
            return true;
        default:
            return false;
    }
}

void TQorPressPeer::SyncText() {
    if (std::wstring text = WindowText(); TextOf(H) != text) {
        FSyncing = true;
        // Straight to the window's text: the button's own handler would paint the new
        // text itself at once, past the kit's drawing.
        DefWindowProcW(H, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
        FSyncing = false;
    }
    InvalidateRect(H, nullptr, TRUE);
}
