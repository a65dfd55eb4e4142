#pragma once
// The calls that worker threads hand to the UI thread. The window message that
// wakes the UI thread carries nothing: what runs is taken from this queue, so
// no other process can make the program call an address of its choosing.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

class THandOverQueue {
    struct TEntry;

public:
    using TTicket = std::shared_ptr<TEntry>;

    // Worker side: queues `call` (which must outlive the matching Finish).
    TTicket Push(const std::function<void()>& call);
    // UI side, for the wake-up message and its parameters: a message that
    // carries anything is not ours and runs nothing (false); an empty one runs
    // every queued call in order (true).
    bool Wake(uintptr_t wParam, intptr_t lParam);
    // Worker side, once the wake-up was delivered or could not be: true when
    // the call ran; a call still queued is withdrawn (false), a running one
    // is waited for.
    bool Finish(const TTicket& ticket);
    // Worker side, after a wake-up was posted: waits until the call has run
    // (true), or withdraws it once `stillWoken` says no wake-up will come (false).
    bool WaitFor(const TTicket& ticket, const std::function<bool()>& stillWoken);

private:
    std::mutex FMutex;
    std::condition_variable FChanged;
    std::deque<TTicket> FQueue;
};
