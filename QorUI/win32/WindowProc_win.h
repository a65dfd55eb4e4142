#pragma once
// The one window procedure of the program's windows. The object behind a window
// comes with its making (CreateWindowEx's last parameter), is stored with the
// window at WM_NCCREATE and found again for every message. Its handler runs inside
// a frame that lets nothing cross into the system: what it throws is reported and
// the message gets the system's default handling.
//
// The object's side:
//   LRESULT WindowMessage(HWND, UINT, WPARAM, LPARAM);  // may throw
//   void WindowMade(HWND) noexcept;                      // at WM_NCCREATE
//   void WindowGone(HWND) noexcept;                      // after WM_NCDESTROY; not found again
// and the class is registered with `&ObjectWindowProc<T>`.

#include <windows.h>

#include <exception>

#include "system/Caught.h"

// A message whose lParam points at a structure that only the window's own
// thread hands over (its creation, its controls' notes, its owner-drawn items
// and menus), sent from another thread or process: taken at its word it would
// make the window read, write or call through an address of the sender's
// choosing, so windows refuse it.
bool IsForeignPointerMessage(UINT msg);

// Where an exception caught at a window procedure is told besides ReportCaught
// (the debugger's output and the crash report): the hook, when one is set. `what` is null when
// the exception was no std::exception.
using TWindowFaultHook = void (*)(const char* what, UINT msg) noexcept;
void SetWindowFaultHook(TWindowFaultHook hook) noexcept;
void ReportWindowFault(const char* what, UINT msg) noexcept;

// Runs `handle` for a message; what it throws is reported and the message goes to `fallback`.
template <class Handle, class Fallback>
LRESULT GuardedMessage(UINT msg, Handle&& handle, Fallback&& fallback) noexcept {
    try {
        return handle();
    } catch (const std::exception& e) {
        ReportCaught("window procedure");
        ReportWindowFault(e.what(), msg);
    } catch (...) {
        ReportCaught("window procedure");
        ReportWindowFault(nullptr, msg);
    }
    try {
        return fallback();
    } catch (...) {
        return 0;
    }
}

template <class T>
LRESULT CALLBACK ObjectWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) noexcept {
    if (IsForeignPointerMessage(msg)) return DefWindowProcW(hwnd, msg, wParam, lParam);
    T* self = nullptr;
    if (msg == WM_NCCREATE) {
        self = static_cast<T*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        if (self) self->WindowMade(hwnd);
    } else {
        self = reinterpret_cast<T*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    }
    if (!self) return DefWindowProcW(hwnd, msg, wParam, lParam);
    const LRESULT result = GuardedMessage(
        msg, [&] { return self->WindowMessage(hwnd, msg, wParam, lParam); },
        [&] { return DefWindowProcW(hwnd, msg, wParam, lParam); });
    if (msg == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->WindowGone(hwnd);
    }
    return result;
}
