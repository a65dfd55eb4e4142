#pragma once
// The Win32 side of WebView.h.

#include <windows.h>

#include "online/WebView.h"

// The system's WebBrowser control as a child of `parent`; null when the control
// cannot be created (no HTML engine), and the caller then opens pages in the
// user's browser instead. `events` must outlive the view.
std::unique_ptr<IWebView> CreateWebView(HWND parent, IWebViewEvents& events);
