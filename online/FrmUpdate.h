#pragma once
// The newsletter window: a message's web page in a small topmost window with a
// 30-pixel caption bar in the message's colour and a close button only. The page
// surface comes from a factory (the system's browser control on Windows, a fake
// in tests); without one the caller opens the page in the user's browser.

#include <functional>
#include <memory>
#include <string>

#include "QorUI/QorForms.h"
#include "settings/WindowLook.h"
#include "online/OnlineServices.h"
#include "online/WebView.h"

// The main window's look (the caption bar takes the message's colour).
struct TNewsletterEnv : TWindowLook {
    std::function<void()> SetIEEmulation;
    // The page asks for a window of its own; true cancels it (TOnlineServices::wb1NewWindow3).
    std::function<bool(const std::wstring& url)> NewWindow;
    // Where no page surface can be made, the page goes to the user's browser
    // (TOnlineServices::OpenNewsPageOutside).
    std::function<void(const std::wstring& link)> OpenOutside;
};

class Tfrmupdate : public TQorStdForm, public IWebViewEvents {
public:
    static constexpr int kCaptionHeight96 = 30;

    explicit Tfrmupdate(const TNewsletterEnv& env);
    ~Tfrmupdate() override;

    std::wstring Title;
    std::wstring Link;

    // Caption, client size and caption colour of the plan; the link to load.
    void ApplyPlan(const TNewsletterPlan& plan);
    // The page surface; the window owns it and closes it before its own window goes.
    void AttachView(std::unique_ptr<IWebView> view);
    IWebView* wb1() const { return FView.get(); }
    // The surface fills the client area, in the window's pixels.
    void LayoutView();

    void FormShow();
    void LoadNews();
    void FormClose();
    bool wb1NewWindow3(const std::wstring& url);

    // IWebViewEvents
    bool BeforeNavigate(const std::wstring& url) override;
    void NavigateComplete(const std::wstring& url) override;
    bool NewWindow(const std::wstring& url) override { return wb1NewWindow3(url); }

private:
    TNewsletterEnv FEnv;
    TQorColorManager FColors;
    std::unique_ptr<IWebView> FView;
};

// Makes the page surface of a newsletter window; null when none can be made.
using TWebViewFactory = std::function<std::unique_ptr<IWebView>(Tfrmupdate& form)>;

// Creates the newsletter window for one showing, shows it modally and frees it.
// When `makeView` gives no surface nothing is shown, the link goes to OpenOutside,
// and the answer is false.
bool ShowNewsletter(const TNewsletterEnv& env, const TNewsletterPlan& plan, const TWebViewFactory& makeView);
