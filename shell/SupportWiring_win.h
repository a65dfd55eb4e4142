#pragma once
// The main window's side of the feedback form and the support center: the
// poll once the start is over, the support button and its dot, and the
// feedback form when the first run ends.

#include <memory>

#include "QorUI/win32/QorHost_win.h"
#include "online/OnlineSeams_win.h"
#include "shell/FrmASMain.h"
#include "support/SupportOs_win.h"

class TSupportWiring {
public:
    // `webViews` makes the support window's embedded browser; without one the
    // support pages open in the user's browser.
    TSupportWiring(TFrmASMain& form, TQorWinHost& host, TWebViewFactory webViews);
    ~TSupportWiring();
    TSupportWiring(const TSupportWiring&) = delete;
    TSupportWiring& operator=(const TSupportWiring&) = delete;

    // Makes the support center and starts the poll; once the start is over, or at
    // the first click on the support button if that comes first.
    void InitSupport();
    // Whether the main window was shown at the program's start (not a start into the
    // notification area); kept for the support center, which is made later.
    void SetShownAtStart(bool shown) { FShownAtStart = shown; }
    void btnsupportsClick();
    void btnsupportsAfterDraw(TQorCanvas& canvas, const TRect& rect);
    // The feedback form, shown modally; made on the first call.
    void ShowFeedback();

    TFrmOrvaSupport* Support() const { return FSupport.get(); }

private:
    TFrmASMain& FForm;
    TQorWinHost& FHost;
    TWebViewFactory FWebViews;
    std::unique_ptr<TWinSupportOs> FOs;
    std::unique_ptr<TFrmOrvaSupport> FSupport;
    std::unique_ptr<TFrmFeedback> FFeedback;
    std::shared_ptr<TWindowHandOver> FHandOver;
    TNotifyEvent FPreviousClose;
    bool FShownAtStart = true;
};
