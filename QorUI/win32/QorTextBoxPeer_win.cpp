#include "QorUI/win32/QorTextBoxPeer_win.h"

#include <algorithm>

#include "QorUI/win32/QorFormPeer_win.h"

HBRUSH TQorTextBoxPeer::CtlColor(HDC dc) {
    TQorColorManager* cm = Colors();
    TColor bg = BoxColor();
    TColor text = M.Font().Color;
    if (M.AcceptColorManager && cm) text = M.IsEnabled() ? cm->Font.Common.Normal : cm->Font.Common.Disable;
    SetTextColor(dc, ToColorRef(TextFont(text).Color));
    SetBkColor(dc, ToColorRef(bg));
    return F.SolidBrush(bg);
}

void TQorTextBoxPeer::FontApplied() {
    TWindowDc dc(H);
    TSelectedObject selected(dc.Get(), reinterpret_cast<HFONT>(SendMessageW(H, WM_GETFONT, 0, 0)));
    TEXTMETRICW tm{};
    GetTextMetricsW(dc.Get(), &tm);
    if (tm.tmHeight == FLineHeight) return;
    FLineHeight = tm.tmHeight;
    // The frame is measured again with the new line.
    SetWindowPos(H, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void TQorTextBoxPeer::SyncText() {
    if (TextOf(H) != M.Caption()) {
        FSyncing = true;
        SetWindowTextW(H, M.Caption().c_str());
        SendMessageW(H, EM_SETSEL, M.Caption().size(), M.Caption().size());
        FSyncing = false;
    }
    InvalidateRect(H, nullptr, TRUE);
}

LRESULT TQorTextBoxPeer::Commanded(WORD code) {
    if (code != EN_CHANGE) return 0;
    std::wstring text = TextOf(H);
    if (text == M.Caption()) return 0;
    if (!Typed(text)) {
        MessageBeep(MB_OK);
        SyncText();
    }
    return 0;
}

// Rows above (and as many below) the line, out of the height inside the border.
int TQorTextBoxPeer::TextPadding(int innerHeight) const {
    int line = LineRoom();
    return line > 0 ? std::max(0, (innerHeight - line) / 2) : 0;
}

void TQorTextBoxPeer::PaintTextPadding(HDC windowDc) {
    RECT window, client;
    GetWindowRect(H, &window);
    GetClientRect(H, &client);
    MapWindowPoints(H, nullptr, reinterpret_cast<POINT*>(&client), 2);
    OffsetRect(&client, -window.left, -window.top);
    OffsetRect(&window, -window.left, -window.top);
    InflateRect(&window, -1, -1);
    if (client.top <= window.top && client.bottom >= window.bottom) return;
    // The box's own colour, as the box itself asks its parent for it.
    UINT ask = IsWindowEnabled(H) && !(GetWindowLongW(H, GWL_STYLE) & ES_READONLY) ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC;
    auto brush = reinterpret_cast<HBRUSH>(SendMessageW(GetParent(H), ask, reinterpret_cast<WPARAM>(windowDc),
                                                       reinterpret_cast<LPARAM>(H)));
    if (!brush) brush = GetSysColorBrush(ask == WM_CTLCOLOREDIT ? COLOR_WINDOW : COLOR_BTNFACE);
    int saved = SaveDC(windowDc);
    ExcludeClipRect(windowDc, client.left, client.top, client.right, client.bottom);
    FillRect(windowDc, &window, brush);
    RestoreDC(windowDc, saved);
}

void TQorTextBoxPeer::PaintFrame() {
    TWindowDc dc(H, true);
    PaintTextPadding(dc.Get());
    RECT rc;
    GetWindowRect(H, &rc);
    OffsetRect(&rc, -rc.left, -rc.top);
    if (IsHighContrast()) {
        FrameRect(dc.Get(), &rc, GetSysColorBrush(COLOR_WINDOWFRAME));
        return;
    }
    TQorColorManager* cm = Colors();
    TColor c = !M.IsEnabled()    ? (cm ? cm->Border.Disable : RGBHex(0xEDEDED))
               : GetFocus() == H ? (cm ? cm->Border.Active : RGBHex(0x83B3E8))
                                 : (cm ? cm->Border.Normal : RGBHex(0xD9D9D9));
    FrameRect(dc.Get(), &rc, F.SolidBrush(c));
}

bool TQorTextBoxPeer::Message(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (msg) {
        case WM_NCCALCSIZE: {
            result = CallDefault(hwnd, msg, wParam, lParam);
            RECT& rc = wParam ? reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : *reinterpret_cast<RECT*>(lParam);
            InflateRect(&rc, -1, -1);
            int pad = TextPadding(rc.bottom - rc.top);
            rc.top += pad;
            rc.bottom -= pad;
            return true;
        }
        case WM_NCHITTEST:
            // A press above or below the line is a press in the box.
            result = HTCLIENT;
            return true;
        case WM_NCPAINT:
            PaintFrame();
            result = 0;
            return true;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            // The frame shows the focus.
            result = CallDefault(hwnd, msg, wParam, lParam);
            RedrawWindow(H, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
            return true;
        default:
            return false;
    }
}
