#pragma once
// The Win32 side of OnlineSeams.h.

#include <atomic>
#include <windows.h>

#include "online/OnlineSeams.h"
#include "system/HandOverQueue.h"

// Threads of the system, with the idle priority where asked.
std::shared_ptr<IWorkerStarter> SystemWorkers();

// The HTTP routines of this program as the seam.
std::shared_ptr<IOnlineHttp> SystemOnlineHttp();

// The hand-over through a message-only window made on the calling (UI) thread,
// whose message only wakes the UI thread to run what the workers queued.
// Close() (or the last owner going) destroys the window: calls that come after
// it do not run.
class TWindowHandOver : public IUiHandOver {
public:
    static std::shared_ptr<TWindowHandOver> Create();
    ~TWindowHandOver() override;
    bool Synchronize(const std::function<void()>& call) override;
    void SendToWindow(uintptr_t wnd, unsigned msg, uintptr_t wParam, intptr_t lParam) override;
    void Close();

private:
    TWindowHandOver() = default;
    std::atomic<HWND> FWnd{nullptr};
    DWORD FUiThread = 0;
    std::shared_ptr<THandOverQueue> FQueue = std::make_shared<THandOverQueue>();
};
