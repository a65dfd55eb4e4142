// The embedded page surface for real. This Wine has no HTML engine, so here the
// test sees the refusal the newsletter window falls back on; where an engine
// exists it sees a page load and a script run.
#include <gtest/gtest.h>
#include <windows.h>
#include <mshtml.h>

#include <string>
#include <vector>

#include "online/WebView_win.h"
#include "system/ComPtr_win.h"
#include "tests/wine/OnlineServerSupport.h"

namespace {

class TRecordingEvents : public IWebViewEvents {
public:
    std::vector<std::wstring> Before, Complete, NewWindows;
    bool BeforeNavigate(const std::wstring& url) override {
        Before.push_back(url);
        return false;
    }
    void NavigateComplete(const std::wstring& url) override { Complete.push_back(url); }
    bool NewWindow(const std::wstring& url) override {
        NewWindows.push_back(url);
        return true;
    }
};

// A plain top-level window to hold the view.
class TParentWindow {
public:
    TParentWindow() {
        FWnd = CreateWindowExW(0, L"STATIC", L"web view parent", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 400,
                               300, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    }
    ~TParentWindow() {
        if (FWnd) DestroyWindow(FWnd);
    }
    HWND get() const { return FWnd; }
    int ChildCount() const {
        int n = 0;
        EnumChildWindows(
            FWnd, [](HWND, LPARAM p) -> BOOL { return ++*reinterpret_cast<int*>(p), TRUE; },
            reinterpret_cast<LPARAM>(&n));
        return n;
    }

private:
    HWND FWnd = nullptr;
};

// The system's HTML document class, which every page of the control needs.
constexpr CLSID kHtmlDocument = {0x25336920, 0x03F9, 0x11CF, {0x8F, 0xD0, 0x00, 0xAA, 0x00, 0x68, 0x6F, 0x13}};

bool HasHtmlEngine() {
    TComPtr<IUnknown> document;
    return SUCCEEDED(CoCreateInstance(kHtmlDocument, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                      document.put_void()));
}

TEST(WebViewWine, NoParentWindowNoView) {
    TRecordingEvents events;
    EXPECT_EQ(CreateWebView(nullptr, events), nullptr);
    TParentWindow gone;
    HWND stale = gone.get();
    DestroyWindow(stale);
    EXPECT_EQ(CreateWebView(stale, events), nullptr);
}

TEST(WebViewWine, GivesAWorkingViewOrNoneAtAll) {
    TParentWindow parent;
    ASSERT_NE(parent.get(), nullptr);
    TRecordingEvents events;
    std::unique_ptr<IWebView> view = CreateWebView(parent.get(), events);
    if (!HasHtmlEngine()) {
        // The newsletter then opens its page in the user's browser.
        EXPECT_EQ(view, nullptr);
        EXPECT_EQ(parent.ChildCount(), 0) << "a refused control leaves nothing behind";
        return;
    }
    ASSERT_NE(view, nullptr);
    view->SetBounds(0, 0, 300, 200);
    ASSERT_TRUE(view->Navigate(L"about:blank"));
    ASSERT_TRUE(PumpMessagesUntil([&] { return !events.Complete.empty(); }, 20000));
    EXPECT_EQ(events.Before.front(), L"about:blank");
    EXPECT_EQ(events.Complete.front(), L"about:blank");
    EXPECT_TRUE(view->RunScript(L"document.title = 'ran';"));
    view->Stop();
    view.reset();
    EXPECT_TRUE(events.NewWindows.empty());
}

}  // namespace
