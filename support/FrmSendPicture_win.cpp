#include "support/FrmSendPicture_win.h"

#include <algorithm>

namespace {

constexpr int kMaxPictureWidth96 = 640, kMaxPictureHeight96 = 420;
constexpr int kMargin96 = 12, kButtonWidth96 = 90, kButtonHeight96 = 28;
constexpr int kSendId = IDOK, kCancelId = IDCANCEL;

// The picture's size within the room, keeping its shape; never enlarged.
SIZE FitInto(int width, int height, int roomWidth, int roomHeight) {
    if (width <= 0 || height <= 0) return {roomWidth, roomHeight};
    double scale = std::min({1.0, static_cast<double>(roomWidth) / width, static_cast<double>(roomHeight) / height});
    return {std::max(1, static_cast<int>(width * scale)), std::max(1, static_cast<int>(height * scale))};
}

}  // namespace

bool TFrmSendPicture::Ask(HWND owner, const TCatchPicture& picture) {
    RegisterWindowClass(kClassName, nullptr, nullptr);
    TFrmSendPicture form(picture);
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    if (!form.CreateHandle(kClassName, L"Send this picture to support?", style, WS_EX_DLGMODALFRAME | WS_EX_TOPMOST,
                           RECT{0, 0, 100, 100}, owner))
        return false;
    HWND wnd = form.Handle();
    const int margin = form.Scale(kMargin96), bw = form.Scale(kButtonWidth96), bh = form.Scale(kButtonHeight96);
    const SIZE shown = FitInto(picture.Width, picture.Height, form.Scale(kMaxPictureWidth96),
                               form.Scale(kMaxPictureHeight96));
    const int clientWidth = std::max<int>(shown.cx, 2 * bw + margin) + 2 * margin;
    const int clientHeight = shown.cy + bh + 3 * margin;
    RECT frame{0, 0, clientWidth, clientHeight};
    AdjustWindowRectEx(&frame, style, FALSE, WS_EX_DLGMODALFRAME | WS_EX_TOPMOST);
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    SetWindowPos(wnd, HWND_TOPMOST, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                 (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height, SWP_NOACTIVATE);
    const HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    const int top = shown.cy + 2 * margin;
    struct {
        const wchar_t* text;
        int id, left;
        DWORD style;
    } buttons[] = {{L"Send", kSendId, clientWidth - 2 * bw - 2 * margin, 0},
                   {L"Cancel", kCancelId, clientWidth - bw - margin, BS_DEFPUSHBUTTON}};
    for (const auto& b : buttons) {
        HWND button = CreateWindowExW(0, L"BUTTON", b.text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | b.style, b.left, top,
                                      bw, bh, wnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(b.id)),
                                      GetModuleHandleW(nullptr), nullptr);
        SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }

    const bool ownerWasEnabled = owner && IsWindowEnabled(owner);
    if (ownerWasEnabled) EnableWindow(owner, FALSE);
    ShowWindow(wnd, SW_SHOW);
    SetForegroundWindow(wnd);
    SetFocus(GetDlgItem(wnd, kCancelId));
    MSG msg;
    while (form.FResult == 0) {
        BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got <= 0) {
            // The application is ending: leave the quit for the outer loop.
            if (got == 0) PostQuitMessage(static_cast<int>(msg.wParam));
            form.FResult = 2;
            break;
        }
        if (IsDialogMessageW(wnd, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    if (ownerWasEnabled) EnableWindow(owner, TRUE);
    ShowWindow(wnd, SW_HIDE);
    return form.FResult == 1;
}

RECT TFrmSendPicture::PictureRect() const {
    const int margin = Scale(kMargin96);
    const SIZE shown = FitInto(FPicture.Width, FPicture.Height, Scale(kMaxPictureWidth96), Scale(kMaxPictureHeight96));
    RECT client{};
    GetClientRect(Handle(), &client);
    const int left = (client.right - shown.cx) / 2;
    return {left, margin, left + shown.cx, margin + shown.cy};
}

void TFrmSendPicture::Paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(Handle(), &ps);
    if (FPicture.Width > 0 && FPicture.Height > 0) {
        const RECT r = PictureRect();
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
        bi.bmiHeader.biWidth = FPicture.Width;
        bi.bmiHeader.biHeight = -FPicture.Height;  // top-down
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        bi.bmiHeader.biCompression = BI_RGB;
        SetStretchBltMode(dc, HALFTONE);
        SetBrushOrgEx(dc, 0, 0, nullptr);
        StretchDIBits(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, 0, 0, FPicture.Width, FPicture.Height,
                      FPicture.Pixels.data(), &bi, DIB_RGB_COLORS, SRCCOPY);
        FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    }
    EndPaint(Handle(), &ps);
}

LRESULT TFrmSendPicture::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) noexcept {
    switch (msg) {
        case WM_PAINT:
            Paint();
            return 0;
        case WM_COMMAND:
            if (LOWORD(wParam) == kSendId) FResult = 1;
            if (LOWORD(wParam) == kCancelId) FResult = 2;
            return 0;
        case WM_CLOSE:
            FResult = 2;
            return 0;
        default:
            return DefaultHandler(msg, wParam, lParam);
    }
}
