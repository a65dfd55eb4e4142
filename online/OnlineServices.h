#pragma once
// The main window's part of the update check and the news: starting them,
// acting on their results on the UI thread, the news button and the newsletter
// window's settings. Windows and message boxes stay behind IOnlineHost.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "system/DateTime.h"
#include "system/ModalResult.h"
#include "online/News.h"
#include "online/ServiceAddresses.h"
#include "online/UpdateCheck.h"
#include "system/LangLookup.h"

// What the newsletter window shows.
struct TNewsletterPlan {
    static constexpr int kDefaultClientWidth = 490;
    static constexpr int kDefaultClientHeight = 242;
    static constexpr int32_t kDefaultCaptionColor = 13992491;  // #2B82D5
    std::wstring Caption;
    std::wstring Link;
    int ClientWidth = kDefaultClientWidth;
    int ClientHeight = kDefaultClientHeight;
    int32_t CaptionColor = kDefaultCaptionColor;  // normal and active caption bar
};
// The size is taken only when both are non-zero; the colour only when above 0.
TNewsletterPlan PlanNewsletter(const std::wstring& title, const std::wstring& newsUrl, int formWidth, int formHeight,
                               int32_t captionColor);

// The red dot on the news button, in the button's own pixels.
struct TDotSquare {
    int Left = 0, Top = 0, Size = 0;
};
TDotSquare NewsDotSquare(int buttonWidth, unsigned dpi);

class IOnlineHost {
public:
    virtual ~IOnlineHost() = default;
    virtual std::wstring GetLangText(const std::wstring& section, const std::wstring& key,
                                     const std::wstring& englishDefault) = 0;
    std::wstring GetLangText(const TLangKey& k) { return GetLangText(k.Section, k.Key, k.Default); }
    // The kit's message box with Yes and No and the confirmation icon; the modal result.
    virtual int AskYesNo(const std::wstring& caption, const std::wstring& text) = 0;
    // The kit's message box with OK and the information icon.
    virtual void ShowInformation(const std::wstring& caption, const std::wstring& text) = 0;
    // ShellOpen; with the main window as owner or with none.
    virtual void OpenAddress(const std::wstring& address, bool ownedByMainWindow) = 0;
    // Shows the newsletter window modally and returns when it has closed.
    virtual void ShowNewsletter(const TNewsletterPlan& plan) = 0;
    virtual void RepaintNewsButton() = 0;
    virtual uintptr_t MainWindowHandle() = 0;
    virtual unsigned MainWindowDpi() = 0;
    virtual std::wstring DecimalSeparator() = 0;
    virtual TDateTime Now() = 0;
    // The settings the services read and change.
    virtual bool GetNewsSetting() = 0;
    virtual std::wstring MsgIDs() = 0;
    virtual void SetMsgIDs(const std::wstring& msgIds) = 0;
};

struct TOnlineSeams {
    std::shared_ptr<IOnlineHttp> Http;
    std::shared_ptr<IUiHandOver> Ui;
    std::shared_ptr<IUpdateFiles> Files;
    std::shared_ptr<IWorkerStarter> Threads;  // standard threads when null
};

class TOnlineServices {
public:
    TOnlineServices(IOnlineHost& host, TOnlineSeams seams, TServiceHosts addresses, int32_t runningBuild);
    ~TOnlineServices();
    TOnlineServices(const TOnlineServices&) = delete;
    TOnlineServices& operator=(const TOnlineServices&) = delete;

    // Starts a check unless one runs; `explicitCheck` also reports "no update".
    void CheckForUpdate(bool explicitCheck);
    bool IsCheckRunning() const { return fCheckNewThread != nullptr; }
    void OnUpdateFound(TCheckUpdate* sender, const std::wstring& infoFile, const std::vector<std::wstring>& verInfo,
                       const std::wstring& downLink, int32_t build, const std::wstring& blogUrl, bool forceUpdate,
                       const TFeatureInfo* featureInfo);

    void FetchNews();
    void NewsThreadDone(TGetNews* sender);
    const TNewsInfo& News() const { return FNews; }
    bool HasNewsDot() const { return FNews.id != -1; }
    void btnNewsClick();

    // The newsletter page asks for a new window: the address goes to the user's
    // browser (web and mail addresses only) and the embedded window is cancelled.
    bool wb1NewWindow3(const std::wstring& url);
    // Where the embedded browser cannot be made, the page opens in the user's browser.
    void OpenNewsPageOutside(const std::wstring& link);

private:
    IOnlineHost& FHost;
    TOnlineSeams FSeams;
    TServiceHosts FAddresses;
    int32_t FRunningBuild;
    TNewsInfo FNews;
    TCheckUpdate* fCheckNewThread = nullptr;
    bool fShowHint = false;
    // Handlers of threads that end after the owner is gone find this expired.
    std::shared_ptr<int> FAlive = std::make_shared<int>(0);
};
