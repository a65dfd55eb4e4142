#include "system/HandOverQueue.h"

#include <algorithm>
#include <chrono>

#include "system/Caught.h"

struct THandOverQueue::TEntry {
    enum class TState { hsQueued, hsRunning, hsDone };
    const std::function<void()>* Call;
    TState State = TState::hsQueued;
};

THandOverQueue::TTicket THandOverQueue::Push(const std::function<void()>& call) {
    auto entry = std::make_shared<TEntry>(TEntry{&call});
    std::lock_guard lock(FMutex);
    FQueue.push_back(entry);
    return entry;
}

bool THandOverQueue::Wake(uintptr_t wParam, intptr_t lParam) {
    if (wParam != 0 || lParam != 0) return false;
    for (;;) {
        TTicket entry;
        {
            std::lock_guard lock(FMutex);
            if (FQueue.empty()) return true;
            entry = FQueue.front();
            FQueue.pop_front();
            entry->State = TEntry::TState::hsRunning;
        }
        try {
            (*entry->Call)();
        } catch (...) {
            // A handler's failure stays on the UI thread; the worker goes on.
            ReportCaught("call handed to the window thread");
        }
        {
            std::lock_guard lock(FMutex);
            entry->State = TEntry::TState::hsDone;
        }
        FChanged.notify_all();
    }
}

bool THandOverQueue::Finish(const TTicket& ticket) {
    std::unique_lock lock(FMutex);
    if (ticket->State == TEntry::TState::hsQueued) {
        FQueue.erase(std::find(FQueue.begin(), FQueue.end(), ticket));
        return false;
    }
    FChanged.wait(lock, [&] { return ticket->State == TEntry::TState::hsDone; });
    return true;
}

bool THandOverQueue::WaitFor(const TTicket& ticket, const std::function<bool()>& stillWoken) {
    std::unique_lock lock(FMutex);
    while (ticket->State == TEntry::TState::hsQueued) {
        if (FChanged.wait_for(lock, std::chrono::milliseconds(100),
                              [&] { return ticket->State != TEntry::TState::hsQueued; }))
            break;
        lock.unlock();
        const bool woken = stillWoken();
        lock.lock();
        if (!woken && ticket->State == TEntry::TState::hsQueued) {
            FQueue.erase(std::find(FQueue.begin(), FQueue.end(), ticket));
            return false;
        }
    }
    FChanged.wait(lock, [&] { return ticket->State == TEntry::TState::hsDone; });
    return true;
}
