#pragma once
// Work that waits until the window has painted and the message queue has gone
// quiet: the web services, which would otherwise load their libraries and start
// their threads while the window is being made. A timer's message comes only
// when no other message is waiting, so a one-shot timer a moment after the
// start (or the first showing) runs after the first paint.

#include <functional>
#include <vector>

#include "QorUI/QorControls.h"

class TLateStart {
public:
    static constexpr unsigned kDelayMs = 3000;

    explicit TLateStart(unsigned delayMs = kDelayMs);
    TLateStart(const TLateStart&) = delete;
    TLateStart& operator=(const TLateStart&) = delete;

    // Queued until the timer runs it; once running has begun, runs at once.
    void Add(std::function<void()> work);
    // Starts the wait; later calls change nothing.
    void Arm();
    // Runs what is queued now (something the user asked for needs it).
    void RunNow();
    bool Done() const { return FDone; }

private:
    TQorTimer FTimer;
    std::vector<std::function<void()>> FWork;
    bool FArmed = false;
    bool FDone = false;
};
