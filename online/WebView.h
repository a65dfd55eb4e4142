#pragma once
// An embedded web page surface: the system's WebBrowser control on Windows,
// a recording fake in tests. Windows that show a page (the newsletter, the
// support center) talk to it only through these two interfaces.

#include <memory>
#include <string>

class IWebViewEvents {
public:
    virtual ~IWebViewEvents() = default;
    // Before the page goes to `url`; true cancels the navigation.
    virtual bool BeforeNavigate(const std::wstring& url) = 0;
    virtual void NavigateComplete(const std::wstring& url) = 0;
    // The page asks for a window of its own for `url`; true cancels that window.
    virtual bool NewWindow(const std::wstring& url) = 0;
};

class IWebView {
public:
    virtual ~IWebView() = default;
    virtual bool Navigate(const std::wstring& url) = 0;
    // Ends any loading.
    virtual void Stop() = 0;
    // Runs a script in the current document's window; false when there is no
    // document or the script failed.
    virtual bool RunScript(const std::wstring& script) = 0;
    // Position and size inside the parent window's client area, in pixels.
    virtual void SetBounds(int left, int top, int width, int height) = 0;
};
