#include "shell/MainWindow_win.h"

#include "resources/resource.h"
#include "shell/Entry.h"

namespace {
constexpr int kDesignWidth96 = 810;
constexpr int kDesignHeight96 = 526;
}  // namespace

bool TFrmASMain::Create(bool startHidden) {
    HINSTANCE inst = GetModuleHandleW(nullptr);
    HICON icon = LoadIconW(inst, MAKEINTRESOURCEW(IDI_MAINICON));
    if (!RegisterWindowClass(kMainWindowClass, icon, icon)) return false;

    // Place the window centred on the monitor under the cursor at that monitor's DPI.
    POINT cursor{};
    GetCursorPos(&cursor);
    HMONITOR monitor = MonitorFromPoint(cursor, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    GetMonitorInfoW(monitor, &mi);
    UINT dpi = 96;
    {
        HDC dc = GetDC(nullptr);
        dpi = static_cast<UINT>(GetDeviceCaps(dc, LOGPIXELSX));
        ReleaseDC(nullptr, dc);
    }
    RECT r{0, 0, ScaleByDpi(kDesignWidth96, dpi), ScaleByDpi(kDesignHeight96, dpi)};
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
    AdjustWindowRectEx(&r, style, FALSE, 0);
    int w = r.right - r.left, h = r.bottom - r.top;
    const RECT& work = mi.rcWork;
    RECT bounds{work.left + (work.right - work.left - w) / 2, work.top + (work.bottom - work.top - h) / 2, 0, 0};
    bounds.right = bounds.left + w;
    bounds.bottom = bounds.top + h;
    if (!CreateHandle(kMainWindowClass, kApplicationTitle, style, WS_EX_APPWINDOW, bounds, nullptr)) return false;
    if (!startHidden) ShowMainWindow();
    return true;
}

void TFrmASMain::ShowMainWindow() {
    if (IsIconic(Handle())) ShowWindow(Handle(), SW_RESTORE);
    ShowWindow(Handle(), SW_SHOW);
    SetForegroundWindow(Handle());
}

void TFrmASMain::Paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(Handle(), &ps);
    RECT client;
    GetClientRect(Handle(), &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
    EndPaint(Handle(), &ps);
}

LRESULT TFrmASMain::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) noexcept {
    switch (msg) {
        case kHandOverMessage:
            ShowMainWindow();
            return 0;
        case WM_PAINT:
            Paint();
            return 0;
        case WM_DPICHANGED: {
            const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
            SetWindowPos(Handle(), nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                         suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefaultHandler(msg, wParam, lParam);
    }
}
