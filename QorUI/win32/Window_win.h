#pragma once
// One base for the kit's windows, on the program's one window procedure
// (WindowProc_win.h), and DPI-aware sizing helpers.

#include <windows.h>

#include <string>

#include "QorUI/QorTypes.h"
#include "QorUI/win32/WindowProc_win.h"

UINT WindowDpi(HWND hwnd);  // 96 when the system cannot say

class TWindow {
public:
    TWindow() = default;
    virtual ~TWindow();
    TWindow(const TWindow&) = delete;
    TWindow& operator=(const TWindow&) = delete;

    HWND Handle() const { return FHandle; }
    UINT Dpi() const { return FHandle ? WindowDpi(FHandle) : 96; }
    int Scale(int designPixels) const { return ScaleByDpi(designPixels, Dpi()); }

protected:
    static bool RegisterWindowClass(const wchar_t* className, HICON icon, HICON smallIcon);
    bool CreateHandle(const wchar_t* className, const std::wstring& title, DWORD style, DWORD exStyle,
                      const RECT& bounds, HWND parent);
    // The message handler of the window; what it throws stops at the window procedure.
    virtual LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT DefaultHandler(UINT msg, WPARAM wParam, LPARAM lParam) {
        return DefWindowProcW(FHandle, msg, wParam, lParam);
    }

private:
    template <class T>
    friend LRESULT CALLBACK ObjectWindowProc(HWND, UINT, WPARAM, LPARAM) noexcept;
    void WindowMade(HWND hwnd) noexcept { FHandle = hwnd; }
    void WindowGone(HWND) noexcept { FHandle = nullptr; }
    LRESULT WindowMessage(HWND, UINT msg, WPARAM wParam, LPARAM lParam) { return HandleMessage(msg, wParam, lParam); }
    HWND FHandle = nullptr;
};
