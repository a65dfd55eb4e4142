#pragma once
// One base for every window: a single window procedure that finds the object
// through the pointer stored at WM_NCCREATE, and DPI-aware sizing helpers.

#include <windows.h>

#include <string>

#include "QorUI/QorTypes.h"

UINT WindowDpi(HWND hwnd);  // 96 when the system cannot say
// A message whose lParam points at a structure that only the window's own
// thread hands over (its creation, its controls' notes, its owner-drawn items
// and menus), sent from another thread or process: taken at its word it would
// make the window read, write or call through an address of the sender's
// choosing, so windows refuse it.
bool IsForeignPointerMessage(UINT msg);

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
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    HWND FHandle = nullptr;
};
