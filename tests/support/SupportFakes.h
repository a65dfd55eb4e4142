#pragma once
// Hand-written fakes of the support subsystem's seams.

#include <mutex>
#include <string>
#include <vector>

#include "QorUI/QorForms.h"
#include "support/Feedback.h"

class TFakeFeedbackPoster : public IFeedbackPoster {
public:
    explicit TFakeFeedbackPoster(bool answers) : FAnswers(answers) {}
    bool Post(const std::wstring& url, const std::vector<std::wstring>& fields) override {
        std::lock_guard lock(FMutex);
        FUrls.push_back(url);
        FFields.push_back(fields);
        return FAnswers;
    }
    std::vector<std::vector<std::wstring>> Fields() {
        std::lock_guard lock(FMutex);
        return FFields;
    }
    std::vector<std::wstring> Urls() {
        std::lock_guard lock(FMutex);
        return FUrls;
    }

private:
    bool FAnswers;
    std::mutex FMutex;
    std::vector<std::wstring> FUrls;
    std::vector<std::vector<std::wstring>> FFields;
};

// The standard message box: records "error: text" and the like.
struct TMessageLog {
    std::vector<std::wstring> Lines;
    void Show(TMsgDlgType type, const std::wstring& text) {
        const wchar_t* kind = type == TMsgDlgType::mtError         ? L"error: "
                              : type == TMsgDlgType::mtInformation ? L"info: "
                              : type == TMsgDlgType::mtWarning     ? L"warning: "
                                                                   : L"other: ";
        Lines.push_back(kind + text);
    }
};

#include <deque>
#include <map>

#include "online/WebView.h"
#include "support/SupportCenter.h"

// A page surface that writes what it is asked into the support fakes' log.
class TLoggingWebView : public IWebView {
public:
    explicit TLoggingWebView(std::vector<std::wstring>& log) : FLog(log) {}
    bool Navigate(const std::wstring& url) override {
        FLog.push_back(L"navigate " + url);
        return true;
    }
    void Stop() override {}
    bool RunScript(const std::wstring& script) override {
        FLog.push_back(L"script " + script);
        return true;
    }
    void SetBounds(int, int, int, int) override {}

private:
    std::vector<std::wstring>& FLog;
};

class TFakeSupportOs : public ISupportOs {
public:
    bool HasBrowser = true;
    bool MainShown = true;
    std::map<std::wstring, uint64_t> Sizes;       // unknown files count as 0
    std::deque<std::wstring> Chosen;              // answers of the file dialog
    std::wstring Captured;                        // the saved picture; empty: the capture was cancelled
    bool SendConfirmed = true;                    // the user's answer when the picture is shown
    std::vector<std::wstring> Log;                // what was asked, in order
    IWebViewEvents* Events = nullptr;

    struct TPosted {
        unsigned Msg;
        uintptr_t WParam;
        intptr_t LParam;
    };
    // Delivers the posted messages to the window, on the test's (UI) thread.
    void DeliverPosted(TQorForm& form) {
        std::vector<TPosted> posted;
        {
            std::lock_guard lock(FMutex);
            posted.swap(FPosted);
        }
        for (const auto& p : posted) form.Perform(p.Msg, p.WParam, p.LParam);
    }
    size_t PostedCount() {
        std::lock_guard lock(FMutex);
        return FPosted.size();
    }

    void Realise(TQorForm&) override { Log.push_back(L"realise"); }
    void SetIEEmulation() override { Log.push_back(L"emulation"); }
    std::wstring OSVersionText() override { return L"10.0 19045"; }
    bool MainWindowShownAtStart() override { return MainShown; }
    std::unique_ptr<IWebView> CreateWebView(TQorForm&, IWebViewEvents& events) override {
        Events = &events;
        if (!HasBrowser) return nullptr;
        return std::make_unique<TLoggingWebView>(Log);
    }
    void OpenOutside(const std::wstring& url) override { Log.push_back(L"outside " + url); }
    void BringToFront(TQorForm&) override { Log.push_back(L"front"); }
    uint64_t FileSize(const std::wstring& path) override {
        auto it = Sizes.find(path);
        return it == Sizes.end() ? 0 : it->second;
    }
    void ShowError(const std::wstring& text) override { Log.push_back(L"error " + text); }
    std::wstring ChooseFile(TQorForm&, const std::wstring& filter) override {
        Log.push_back(L"dialog " + filter);
        if (Chosen.empty()) return {};
        std::wstring path = Chosen.front();
        Chosen.pop_front();
        return path;
    }
    void ProcessMessagesFor(unsigned ms) override { Log.push_back(L"wait " + std::to_wstring(ms)); }
    bool CapturePicture() override {
        Log.push_back(L"capture");
        return !Captured.empty();
    }
    bool ConfirmPictureSend(TQorForm&) override {
        Log.push_back(L"confirm");
        return SendConfirmed;
    }
    std::wstring SaveCapturedPicture() override {
        Log.push_back(L"save");
        return Captured;
    }
    void PostToWindow(TQorForm&, unsigned msg, uintptr_t wParam, intptr_t lParam) override {
        std::lock_guard lock(FMutex);
        FPosted.push_back({msg, wParam, lParam});
    }

private:
    std::mutex FMutex;
    std::vector<TPosted> FPosted;
};

class TFakeUploadHttp : public IUploadHttp {
public:
    bool Ok = true;
    std::string Answer = "{\"ok\":1}";
    struct TPost {
        std::wstring Url;
        std::string ContentType, Body;
    };
    bool PostMultipart(const std::wstring& url, const std::string& contentType, const std::string& body,
                       std::string& answer) override {
        std::lock_guard lock(FMutex);
        FPosts.push_back({url, contentType, body});
        if (Ok) answer = Answer;
        return Ok;
    }
    std::vector<TPost> Posts() {
        std::lock_guard lock(FMutex);
        return FPosts;
    }

private:
    std::mutex FMutex;
    std::vector<TPost> FPosts;
};
