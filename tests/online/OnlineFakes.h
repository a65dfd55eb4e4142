#pragma once
// Hand-written fakes of the web services' seams. The hand-over queues the
// worker's calls until the test (standing for the UI thread) runs them, so
// that UI-thread code never runs on the worker.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "online/OnlineServices.h"
#include "online/OnlineSeams.h"
#include "online/UpdateCheck.h"

class TFakeHttp : public IOnlineHttp {
public:
    std::wstring GetText(const std::wstring& url, const THttpLimits& limits) override {
        std::lock_guard lock(FMutex);
        FGets.push_back(url);
        FGetLimits.push_back(limits);
        auto it = FAnswers.find(url);
        return it == FAnswers.end() ? std::wstring() : it->second;
    }
    std::wstring PostText(const std::wstring& url, const std::vector<std::wstring>& fields,
                          const THttpLimits&) override {
        std::lock_guard lock(FMutex);
        FPosts.push_back({url, fields});
        return {};
    }
    void SetAnswer(const std::wstring& url, const std::wstring& answer) {
        std::lock_guard lock(FMutex);
        FAnswers[url] = answer;
    }
    std::vector<std::wstring> Gets() {
        std::lock_guard lock(FMutex);
        return FGets;
    }
    // The limits each GET was asked with, in order.
    std::vector<THttpLimits> GetLimits() {
        std::lock_guard lock(FMutex);
        return FGetLimits;
    }

private:
    std::mutex FMutex;
    std::map<std::wstring, std::wstring> FAnswers;
    std::vector<std::wstring> FGets;
    std::vector<THttpLimits> FGetLimits;
    std::vector<std::pair<std::wstring, std::vector<std::wstring>>> FPosts;
};

class TQueuedHandOver : public IUiHandOver {
public:
    struct TSent {
        uintptr_t Wnd;
        unsigned Msg;
        uintptr_t WParam;
        intptr_t LParam;
    };
    bool Synchronize(const std::function<void()>& call) override { return Enqueue(call); }
    void SendToWindow(uintptr_t wnd, unsigned msg, uintptr_t wParam, intptr_t lParam) override {
        Enqueue([this, wnd, msg, wParam, lParam] { FSent.push_back({wnd, msg, wParam, lParam}); });
    }
    // Runs the next call of a worker on this (the test's) thread; false when none
    // came within the time.
    bool RunNext(std::chrono::milliseconds wait = std::chrono::seconds(10)) {
        std::unique_lock lock(FMutex);
        if (!FChanged.wait_for(lock, wait, [this] { return !FQueue.empty(); })) return false;
        TItem* item = FQueue.front();
        FQueue.pop_front();
        lock.unlock();
        item->Call();
        lock.lock();
        item->Done = true;
        FChanged.notify_all();
        return true;
    }
    // The UI is gone: queued and later calls do not run.
    void Close() {
        std::lock_guard lock(FMutex);
        FClosed = true;
        for (auto* item : FQueue) item->Done = true;
        FQueue.clear();
        FChanged.notify_all();
    }
    const std::vector<TSent>& Sent() const { return FSent; }

private:
    struct TItem {
        std::function<void()> Call;
        bool Done = false;
    };
    bool Enqueue(const std::function<void()>& call) {
        TItem item{call};
        std::unique_lock lock(FMutex);
        if (FClosed) return false;
        FQueue.push_back(&item);
        FChanged.notify_all();
        FChanged.wait(lock, [&] { return item.Done; });
        return !FClosed;
    }
    std::mutex FMutex;
    std::condition_variable FChanged;
    std::deque<TItem*> FQueue;
    bool FClosed = false;
    std::vector<TSent> FSent;  // touched only by the test's thread
};

class TFakeUpdateFiles : public IUpdateFiles {
public:
    std::wstring Temp = L"C:\\Users\\u\\Temp";
    bool Exists = true;
    std::vector<std::wstring> AskedFolders;
    std::vector<std::pair<std::wstring, std::wstring>> Written;
    std::wstring TempPath() override { return Temp; }
    bool FolderExists(const std::wstring& folder) override {
        AskedFolders.push_back(folder);
        return Exists;
    }
    // Every name is taken (files or links planted under them): nothing is written.
    bool EveryNameTaken = false;
    int Tries = 0;
    std::vector<std::wstring> Removed;
    bool WriteNewAnsiText(const std::wstring& path, const std::wstring& text) override {
        ++Tries;
        if (EveryNameTaken) return false;
        Written.push_back({path, text});
        return true;
    }
    void RemoveCopy(const std::wstring& path) override { Removed.push_back(path); }
};

class TFakeOnlineHost : public IOnlineHost {
public:
    int Answer = mrYes;
    bool GetNews = true;
    std::wstring Seen;
    std::wstring LangCode = L"EN";
    unsigned Dpi = 96;
    std::wstring Separator = L".";
    TDateTime Clock = 0;
    std::vector<std::wstring> Log;  // what was asked, in order
    std::vector<TNewsletterPlan> Newsletters;

    std::wstring GetLangText(const std::wstring& section, const std::wstring& key,
                             const std::wstring& englishDefault) override {
        if (section == L"Translation" && key == L"LangCode") return LangCode;
        return englishDefault;
    }
    int AskYesNo(const std::wstring& caption, const std::wstring& text) override {
        Log.push_back(L"ask " + caption + L": " + text);
        return Answer;
    }
    void ShowInformation(const std::wstring& caption, const std::wstring& text) override {
        Log.push_back(L"info " + caption + L": " + text);
    }
    void OpenAddress(const std::wstring& address, bool owned) override {
        Log.push_back((owned ? L"open owned " : L"open ") + address);
    }
    void ShowNewsletter(const TNewsletterPlan& plan) override {
        Log.push_back(L"newsletter " + plan.Link);
        Newsletters.push_back(plan);
    }
    void RepaintNewsButton() override { Log.push_back(L"repaint"); }
    uintptr_t MainWindowHandle() override { return 0x1234; }
    unsigned MainWindowDpi() override { return Dpi; }
    std::wstring DecimalSeparator() override { return Separator; }
    TDateTime Now() override { return Clock; }
    bool GetNewsSetting() override { return GetNews; }
    std::wstring MsgIDs() override { return Seen; }
    void SetMsgIDs(const std::wstring& msgIds) override { Seen = msgIds; }
};
