#pragma once
// The rating a new user is asked for when the first run ends: the e-mail rule,
// the star count, the request's fields, the sender thread and the window.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "QorUI/QorForms.h"
#include "settings/WindowLook.h"
#include "online/OnlineSeams.h"

// An "@" with a "." somewhere after it on the same line; nothing else is asked.
bool IsValidEmail(const std::wstring& text);

// The rater works in half stars; the service takes 1 to 5, and no stars count as 5.
int FeedbackRate(TQorRate rate);

struct TFeedbackValues {
    int32_t pid = 0;
    std::wstring uid;
    int rate = 5;
    std::wstring ver;
    std::wstring good, bad, want;  // trimmed here
};
// "pid=", "uid=", "rate=", "version=", "good=", "bad=", "want=" in this order.
std::vector<std::wstring> FeedbackFields(const TFeedbackValues& values);

// The feedback POST; true only when the service answered with success.
class IFeedbackPoster {
public:
    virtual ~IFeedbackPoster() = default;
    virtual bool Post(const std::wstring& url, const std::vector<std::wstring>& fields) = 0;
};

// Sends one submission on a thread of its own and frees itself. Its handlers run
// on the UI thread while the worker waits.
class TFeedbackThread {
public:
    struct TSeams {
        std::shared_ptr<IFeedbackPoster> Poster;
        std::shared_ptr<IUiHandOver> Ui;
        std::shared_ptr<IWorkerStarter> Threads;  // standard threads when null
    };
    using TEvent = std::function<void(TFeedbackThread* sender)>;

    // Copies the address and the fields; nothing runs before Start.
    static TFeedbackThread* Create(const std::wstring& url, const std::vector<std::wstring>& postData, TSeams seams);
    TFeedbackThread(const TFeedbackThread&) = delete;
    TFeedbackThread& operator=(const TFeedbackThread&) = delete;

    TEvent OnBegin, OnFinish;
    // False when no thread could be made; the object is gone then as well.
    bool Start();
    bool Busy() const { return FBusy; }
    // Inside OnFinish: whether the service took the submission.
    bool Answered() const { return FAnswered; }

private:
    TFeedbackThread() = default;
    ~TFeedbackThread() = default;
    void Execute();

    std::atomic<bool> FBusy{false};
    std::wstring fUrl;
    std::vector<std::wstring> fPostData;
    TSeams FSeams;
    bool FAnswered = false;
};

// The main window's look, and what the form sends with.
struct TFeedbackEnv : TWindowLook {
    // The platform's standard message box with its standard caption and OK.
    std::function<void(TMsgDlgType type, const std::wstring& text)> ShowMessage;
    std::wstring Url;  // the feedback service
    TFeedbackThread::TSeams Seams;
};

// The colours of the two buttons (blue-green-red values).
constexpr TColor kFeedbackBlue = 13594658;       // #2270CF
constexpr TColor kFeedbackBlueOver = 15628826;   // #1A7AEE
constexpr TColor kFeedbackStarColor = 47870;     // amber
constexpr TColor kKitNoColor = 536870911;

class TFrmFeedback : public TQorDDForm {
public:
    explicit TFrmFeedback(TFeedbackEnv env);

    std::wstring pname;
    std::wstring uid;
    int32_t pid = 0;
    std::wstring ver;

    TQorPanel& pnlwhite = Add<TQorPanel>(L"pnlwhite");
    TQorLabel& lblfeedback = Add<TQorLabel>(L"lblfeedback", &pnlwhite);
    TQorRater& fr1 = Add<TQorRater>(L"fr1", &pnlwhite);
    TQorLabel& lblemail = Add<TQorLabel>(L"lblemail", &pnlwhite);
    TQorEdit& edtemail = Add<TQorEdit>(L"edtemail", &pnlwhite);
    TQorLabel& lblgood = Add<TQorLabel>(L"lblgood", &pnlwhite);
    TQorEdit& edt1 = Add<TQorEdit>(L"edt1", &pnlwhite);
    TQorLabel& lblbad = Add<TQorLabel>(L"lblbad", &pnlwhite);
    TQorEdit& edt2 = Add<TQorEdit>(L"edt2", &pnlwhite);
    TQorLabel& lblwant = Add<TQorLabel>(L"lblwant", &pnlwhite);
    TQorEdit& edt3 = Add<TQorEdit>(L"edt3", &pnlwhite);
    TQorButton& btncancel = Add<TQorButton>(L"btncancel", &pnlwhite);
    TQorButton& btnsubmit = Add<TQorButton>(L"btnsubmit", &pnlwhite);

    void FormShow();
    void localize();
    void btnsubmitClick();
    void btncancelClick();
    // The sender's end: tells the user whether the feedback reached the service, then closes.
    void ShowThanks(bool answered);

    void btncancelFontSelect(TFont& font);
    void btnsubmitFontSelect(TFont& font);
    // The face of the submit button and the border of the cancel button, by the button's state.
    void btnsubmitColorSelect(const TQorButton& sender, TColor& color);
    void btnsubmitBorderSelect(TColor& color);

private:
    // A control's caption by its key, under "feedback".
    std::wstring Text(const std::wstring& key, const std::wstring& def) const;
    std::wstring Text(const TLangKey& k) const;
    TFeedbackEnv FEnv;
    // The window stands on a white panel in both themes: its edits and frame keep the light colours.
    TQorColorManager FLightColors;
    std::shared_ptr<int> FAlive = std::make_shared<int>(0);
};
