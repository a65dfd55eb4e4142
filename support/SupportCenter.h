#pragma once
// The support center: the controller that polls for unread answers and owns
// the support window, the window with the embedded site and its services
// (screenshot, image, attachment), and the upload thread.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "QorUI/QorForms.h"
#include "settings/WindowLook.h"
#include "online/OnlineSeams.h"
#include "online/WebView.h"
#include "support/SupportPages.h"

// The multipart POST of an upload; false on no connection, a timeout or an error
// status, and `answer` is then empty.
class IUploadHttp {
public:
    virtual ~IUploadHttp() = default;
    virtual bool PostMultipart(const std::wstring& url, const std::string& contentType, const std::string& body,
                               std::string& answer) = 0;
};

// Sends one file on a thread of its own and frees itself. OnBeginUpload runs on
// the worker (its handler may only post a message); OnEndUpload on the UI thread.
class TUploadThread {
public:
    struct TSeams {
        std::shared_ptr<IUploadHttp> Http;
        std::shared_ptr<IUiHandOver> Ui;
        std::shared_ptr<IWorkerStarter> Threads;  // standard threads when null
    };
    using TEvent = std::function<void(TUploadThread* sender)>;

    static TUploadThread* Create(TSeams seams);
    TUploadThread(const TUploadThread&) = delete;
    TUploadThread& operator=(const TUploadThread&) = delete;
    // Discards a thread that was never started.
    void Discard() { delete this; }

    // A file part; false when the file cannot be read.
    bool AddFile(const std::string& key, const std::wstring& fileName);
    void AddParams(const std::string& key, const std::wstring& value);
    // Starts the thread; false (and the object is gone) when none could be made.
    bool UpLoad(const std::wstring& url);
    // The whole answer as text (inside OnEndUpload).
    std::wstring GetResult() const;
    const std::string& ContentType() const { return FContentType; }

    TEvent OnBeginUpload, OnEndUpload, OnUploadError;
    uint64_t Tag = 0;  // for the caller

private:
    TUploadThread() = default;
    ~TUploadThread() = default;
    void Execute();

    std::wstring FUrl;
    std::string FBoundary, FContentType;
    std::vector<TMultipartPart> FS;
    std::string FResponseStream;
    TSeams FSeams;
};

class TOrvaSupportForm;

// What the support center asks of the system.
class ISupportOs {
public:
    virtual ~ISupportOs() = default;
    // The window's OS window is made now, so that messages can reach it from any thread.
    virtual void Realise(TQorForm& form) = 0;
    virtual void SetIEEmulation() = 0;
    virtual std::wstring OSVersionText() = 0;
    virtual bool MainWindowShownAtStart() = 0;
    // The embedded browser inside the window; null when there is no HTML engine.
    virtual std::unique_ptr<IWebView> CreateWebView(TQorForm& form, IWebViewEvents& events) = 0;
    // The user's browser, for when there is no embedded one.
    virtual void OpenOutside(const std::wstring& url) = 0;
    virtual void BringToFront(TQorForm& form) = 0;
    // 0 when the file is missing.
    virtual uint64_t FileSize(const std::wstring& path) = 0;
    // The platform's standard message box, error icon and OK.
    virtual void ShowError(const std::wstring& text) = 0;
    // The file-open dialog owned by the window; empty when the user cancels.
    virtual std::wstring ChooseFile(TQorForm& owner, const std::wstring& filter) = 0;
    // Handles messages for this long, so that a hidden window leaves the screen.
    virtual void ProcessMessagesFor(unsigned ms) = 0;
    // The capture window shown modally; false when the user cancelled it. The
    // picture stays here until it is saved or the next capture replaces it.
    virtual bool CapturePicture() = 0;
    // The captured picture shown to the user over `owner` with "Send" and
    // "Cancel"; true only for "Send".
    virtual bool ConfirmPictureSend(TQorForm& owner) = 0;
    // The captured picture as a PNG file made new in the temporary folder; its path, or empty.
    virtual std::wstring SaveCapturedPicture() = 0;
    // Posts a message to the window; may be called from any thread.
    virtual void PostToWindow(TQorForm& form, unsigned msg, uintptr_t wParam, intptr_t lParam) = 0;
};

// The unread ids, filled by the poll thread and read and cleared by the UI thread.
class TUnreadIds {
public:
    void Set(std::vector<int32_t> ids);
    std::vector<int32_t> Get() const;
    size_t Count() const;
    void Clear();

private:
    mutable std::mutex FLock;
    std::vector<int32_t> FMsgIds;
};

struct TSupportSeams : TWindowLook {
    // The GET of the poll: fetched from the server, never from the cache.
    std::function<std::wstring(const std::wstring& url)> SupportGetText;
    // Posts the unread count (message 0xD94) to the window that shows the dot; any thread.
    std::function<void(size_t count)> PostCount;
    std::shared_ptr<IWorkerStarter> Threads;  // standard threads when null
    ISupportOs* Os = nullptr;
    TUploadThread::TSeams Upload;
    // The unread poll follows the "News" switch: switched off, it asks the server nothing.
    bool Poll = true;
    // The main window's look, for the support window's frame.
};

class TFrmOrvaSupport {
public:
    // Stores the user's values and starts the one poll (when `seams.Poll`).
    static std::unique_ptr<TFrmOrvaSupport> InitOrvaSupport(const std::wstring& guid, int32_t productId,
                                                            const std::wstring& version, bool vip,
                                                            const std::wstring& site, TSupportSeams seams);
    ~TFrmOrvaSupport();
    TFrmOrvaSupport(const TFrmOrvaSupport&) = delete;
    TFrmOrvaSupport& operator=(const TFrmOrvaSupport&) = delete;

    // Starts a poll; true at once.
    bool GetMessage();
    int GetMessageCount() const { return static_cast<int>(FMsgIds->Count()); }
    std::vector<int32_t> MsgIds() const { return FMsgIds->Get(); }
    // Shows the support window (made on the first call); the unread answers count as seen.
    void ShowForm();
    TOrvaSupportForm* Form() const { return FForm.get(); }

    const std::wstring FGUID;
    const int32_t FProduct;
    const std::wstring FVersion;
    const bool FVip;
    const std::wstring FSite;
    TSupportSeams& Seams() { return FSeams; }

private:
    TFrmOrvaSupport(const std::wstring& guid, int32_t productId, const std::wstring& version, bool vip,
                    const std::wstring& site, TSupportSeams seams);
    TSupportSeams FSeams;
    std::shared_ptr<TUnreadIds> FMsgIds = std::make_shared<TUnreadIds>();
    std::unique_ptr<TOrvaSupportForm> FForm;
};

class TOrvaSupportForm : public TQorStdForm, private IWebViewEvents {
public:
    explicit TOrvaSupportForm(TFrmOrvaSupport& info);
    ~TOrvaSupportForm() override;

    TFrmOrvaSupport& info;
    bool Finit = false;
    std::wstring FOsVer;
    std::wstring FUploadFileName;
    std::wstring FUploadResult;

    // The embedded browser; null when none could be made.
    IWebView* wb1() const { return FWebView.get(); }
    // The user's parameters for this window.
    TSupportUser User() const;

    void FormShow();
    // True cancels the navigation.
    bool wb1BeforeNavigate2(const std::wstring& url);
    void wb1NavigateComplete2(const std::wstring& url);
    void TakeScreenshot();
    void AddImage();
    void AddAttachment();
    void UploadSupportFile(const std::wstring& path);
    void RunPageScript(const std::wstring& script);
    void HandleUploadMessage(uintptr_t wParam, intptr_t lParam);

private:
    void FormCreate();
    void FormDestroy();
    void UploadStarted(TUploadThread* sender);
    void UploadFinished(TUploadThread* sender);
    bool BeforeNavigate(const std::wstring& url) override { return wb1BeforeNavigate2(url); }
    void NavigateComplete(const std::wstring& url) override { wb1NavigateComplete2(url); }
    bool NewWindow(const std::wstring&) override { return false; }

    ISupportOs& Os() const { return *info.Seams().Os; }
    std::unique_ptr<IWebView> FWebView;
    // Which upload may still call back; a navigation or a new upload moves it on.
    uint64_t FUploadGeneration = 0;
    std::shared_ptr<int> FAlive = std::make_shared<int>(0);
};
