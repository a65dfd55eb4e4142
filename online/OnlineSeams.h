#pragma once
// The seams of the web services' worker threads: the HTTP routines, the
// hand-over to the UI thread, and starting a thread that frees what it runs.
// Worker objects hold these by shared pointer, so that a seam outlives every
// thread that still uses it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "online/HttpLimits.h"

// Each request within the limits of the answer it asks for; an answer beyond
// them comes back empty.
class IOnlineHttp {
public:
    virtual ~IOnlineHttp() = default;
    virtual std::wstring GetText(const std::wstring& url, const THttpLimits& limits) = 0;
    virtual std::wstring PostText(const std::wstring& url, const std::vector<std::wstring>& fields,
                                  const THttpLimits& limits) = 0;
};

// Runs calls of a worker thread on the UI thread. Both calls block the worker
// until the UI thread has handled them (on Windows a sent message; in native
// tests a direct call).
class IUiHandOver {
public:
    virtual ~IUiHandOver() = default;
    // False when the UI is gone and `call` did not run.
    virtual bool Synchronize(const std::function<void()>& call) = 0;
    // A window message to a window of the UI thread, answered before it returns.
    virtual void SendToWindow(uintptr_t wnd, unsigned msg, uintptr_t wParam, intptr_t lParam) = 0;
};

enum class TWorkerPriority { wpNormal, wpIdle };

class IWorkerStarter {
public:
    virtual ~IWorkerStarter() = default;
    // Runs `body` on a new thread of its own; false when no thread could be made
    // (then `body` is dropped without running).
    virtual bool Start(std::function<void()> body, TWorkerPriority priority) = 0;
};

// Standard threads; the priority is left to the system.
std::shared_ptr<IWorkerStarter> StandardWorkers();
// `starter`, or the standard threads when it is null.
bool StartWorker(const std::shared_ptr<IWorkerStarter>& starter, std::function<void()> body, TWorkerPriority priority);
