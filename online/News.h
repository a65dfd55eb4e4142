#pragma once
// News messages: the answer of the news service, the filter that keeps what
// this user has not seen, what is still valid and what is meant for the active
// language, the fetch thread, and the list of seen messages.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "system/DateTime.h"
#include "online/OnlineSeams.h"

struct TNewsInfo {
    int32_t id = -1;
    int32_t mtype = 0;
    std::wstring title;
    std::wstring url;
    int32_t width = 0;
    int32_t height = 0;
    TDateTime expired = 0;
    std::wstring langcode;
    int32_t color = 0;  // red in the lowest byte; 0 or less keeps the default
};
using TNewsResult = std::vector<TNewsInfo>;

// The window message the fetch thread sends when its answer has arrived.
constexpr unsigned kNewsArrivedMsg = 0xD93;

// "yyyy-mm-dd" (digits, "-" between) to that date at midnight; false for any other text.
bool ParseNewsDate(std::wstring_view text, TDateTime& date);
// The seen list ",7,12" holds the id when one of its comma-separated pieces is it in decimal.
bool IsMsgIDSeen(std::wstring_view msgIds, int32_t id);
// `langCodes` is the active language file's "LangCode" ("zh-CN|ZH"); a message's code
// matches one of them, compared without regard to case.
bool IsNewsLangMatch(std::wstring_view code, std::wstring_view langCodes);

struct TNewsFilter {
    std::wstring MsgIDs;     // the seen list
    bool IsPro = false;      // skips messages of kind 0
    std::wstring LangCodes;  // the active language's "LangCode"
    TDateTime Now = 0;       // stands in for a "servertime" that does not parse
};

// The answer as read, before any filter: its "servertime" (empty when the
// answer is not JSON or lacks it) and its messages up to the first one that is
// no object, each with its "expired" text.
struct TNewsAnswer {
    struct TItem {
        TNewsInfo Info;  // `expired` not yet read
        std::wstring Expired;
    };
    std::wstring ServerTime;
    std::vector<TItem> Items;
};
TNewsAnswer ReadNewsAnswer(const std::wstring& answer);
// The messages that pass the filter, in answer order.
TNewsResult FilterNews(const TNewsAnswer& answer, const TNewsFilter& filter);


// The seen list with ",id" appended; when it reaches `limit` characters, whole
// entries are dropped from the front, the new id always kept.
constexpr size_t kMsgIDsLimit = 256;
std::wstring AppendSeenMsgID(const std::wstring& msgIds, int32_t id, size_t limit = kMsgIDsLimit);

// The newsletter page address with the window's scale factor: url + "&d=" + 1.5
// written with the regional decimal separator.
std::wstring NewsPageAddress(const std::wstring& url, unsigned dpi, std::wstring_view decimalSeparator);
// dpi / 96 written shortest: 1, 1.25, 1.5, 1.75, 2, ...
std::wstring FormatScaleFactor(unsigned dpi, std::wstring_view decimalSeparator);

// Fetches the news on a thread of its own: tells `wnd` with the news message,
// then runs `onDone` on the UI thread, then deletes itself.
class TGetNews {
public:
    struct TSeams {
        std::shared_ptr<IOnlineHttp> Http;
        std::shared_ptr<IUiHandOver> Ui;
        std::shared_ptr<IWorkerStarter> Threads;  // standard threads when null
    };
    // Starts at once; false when no thread could be made. The thread may be gone
    // by the time this returns, so it hands out no pointer.
    static bool Create(uintptr_t wnd, const std::wstring& newsUrl, const std::wstring& msgIds, bool isPro,
                       TSeams seams, std::function<void(TGetNews* sender)> onDone);
    TGetNews(const TGetNews&) = delete;
    TGetNews& operator=(const TGetNews&) = delete;

    bool Busy() const { return FBusy; }
    // Runs on the UI thread inside `onDone`; the answer was read on the worker.
    TNewsResult DoFinish(const std::wstring& langCodes, TDateTime now) const;
    TNewsInfo GetFirstNews(const std::wstring& langCodes, TDateTime now) const;
    const std::wstring& NewsUrl() const { return FNewsUrl; }

private:
    TGetNews() = default;
    ~TGetNews() = default;
    void Execute();

    std::atomic<bool> FBusy{false};
    std::wstring FNewsUrl;
    bool FIsPro = false;
    TNewsAnswer FAnswer;
    std::wstring FMsgIDs;
    uintptr_t FWnd = 0;
    TSeams FSeams;
    std::function<void(TGetNews*)> FOnDone;
};
