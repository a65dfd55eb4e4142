#pragma once
// The support subsystem's seams on Windows: the poll GET, the feedback POST,
// the upload POST, the standard message box and the support window's system side.

#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "QorUI/win32/QorHost_win.h"
#include "online/IEEmulation_win.h"
#include "online/WebView_win.h"
#include "support/Feedback.h"
#include "support/FrmCatch_win.h"
#include "support/SupportCenter.h"

// The GET of the support poll: always from the server, never kept in the cache;
// the bytes up to the first zero byte in the system's ANSI code page.
std::wstring SupportGetText(const std::wstring& url);

// The feedback POST; answered when the service replied with a success status.
class TWinFeedbackPoster : public IFeedbackPoster {
public:
    bool Post(const std::wstring& url, const std::vector<std::wstring>& fields) override;
};

// The upload POST with the upload's client settings; an error status is a failure.
class TWinUploadHttp : public IUploadHttp {
public:
    bool PostMultipart(const std::wstring& url, const std::string& contentType, const std::string& body,
                       std::string& answer) override;
    // Only for a throw-away test certificate.
    bool IgnoreUnknownCA = false;
};

// The platform's standard message box with its standard caption, OK and the icon of `type`.
void ShowStandardMessage(HWND owner, TMsgDlgType type, const std::wstring& text);

using TWebViewFactory = std::function<std::unique_ptr<IWebView>(HWND, IWebViewEvents&)>;

class TWinSupportOs : public ISupportOs {
public:
    TWinSupportOs(TQorWinHost& host, TWebViewFactory webViews, bool mainShownAtStart);
    ~TWinSupportOs() override;

    void Realise(TQorForm& form) override;
    void SetIEEmulation() override;
    std::wstring OSVersionText() override;
    bool MainWindowShownAtStart() override { return FMainShown; }
    std::unique_ptr<IWebView> CreateWebView(TQorForm& form, IWebViewEvents& events) override;
    void OpenOutside(const std::wstring& url) override;
    void BringToFront(TQorForm& form) override;
    uint64_t FileSize(const std::wstring& path) override;
    void ShowError(const std::wstring& text) override;
    std::wstring ChooseFile(TQorForm& owner, const std::wstring& filter) override;
    void ProcessMessagesFor(unsigned ms) override;
    bool CapturePicture() override;
    bool ConfirmPictureSend(TQorForm& owner) override;
    std::wstring SaveCapturedPicture() override;
    void PostToWindow(TQorForm& form, unsigned msg, uintptr_t wParam, intptr_t lParam) override;

    // The capture window, made on the first capture.
    TFrmCatch* Catch() const { return FCatch.get(); }

private:
    TQorWinHost& FHost;
    TWebViewFactory FWebViews;
    bool FMainShown;
    std::atomic<HWND> FSupportWindow{nullptr};
    std::unique_ptr<TFrmCatch> FCatch;
};
