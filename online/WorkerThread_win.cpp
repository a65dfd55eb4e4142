#include <windows.h>

#include "online/HttpText_win.h"
#include "system/Caught.h"
#include "online/OnlineSeams_win.h"
#include "QorUI/win32/WindowProc_win.h"

namespace {

struct TWorkerStart {
    std::function<void()> Body;
    TWorkerPriority Priority;
};

DWORD WINAPI WorkerMain(void* parameter) {
    std::unique_ptr<TWorkerStart> start(static_cast<TWorkerStart*>(parameter));
    if (start->Priority == TWorkerPriority::wpIdle) SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_IDLE);
    try {
        start->Body();
    } catch (...) {
        // Nothing may leave a thread; a worker's failure is an empty answer.
        ReportCaught("worker thread");
    }
    return 0;
}

class TSystemOnlineHttp : public IOnlineHttp {
public:
    std::wstring GetText(const std::wstring& url, const THttpLimits& limits) override {
        return HttpGetText(url, limits);
    }
    std::wstring PostText(const std::wstring& url, const std::vector<std::wstring>& fields,
                          const THttpLimits& limits) override {
        return HttpPostText(url, fields, limits);
    }
};

constexpr UINT kSynchronizeMsg = WM_APP + 0x2D0;
constexpr wchar_t kHandOverClass[] = L"DormeroUiHandOver";

// The hidden window's side: it keeps the queue alive as long as the window can still be woken.
struct THandOverWindow {
    std::shared_ptr<THandOverQueue> Queue;
    bool* Made;  // told at the window's making, while CreateWindowEx runs
    void WindowMade(HWND) noexcept {
        if (Made) *Made = true;
        Made = nullptr;
    }
    void WindowGone(HWND) noexcept { delete this; }
    LRESULT WindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        // The message only wakes: anything it carries came from elsewhere and is ignored.
        if (msg == kSynchronizeMsg) return Queue->Wake(wParam, lParam) ? 1 : 0;
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
};

class TSystemWorkers : public IWorkerStarter {
public:
    bool Start(std::function<void()> body, TWorkerPriority priority) override {
        auto start = std::make_unique<TWorkerStart>(TWorkerStart{std::move(body), priority});
        HANDLE thread = CreateThread(nullptr, 0, WorkerMain, start.get(), 0, nullptr);
        if (!thread) return false;
        start.release();
        CloseHandle(thread);
        return true;
    }
};

}  // namespace

std::shared_ptr<IWorkerStarter> SystemWorkers() {
    static const std::shared_ptr<IWorkerStarter> workers = std::make_shared<TSystemWorkers>();
    return workers;
}

std::shared_ptr<IOnlineHttp> SystemOnlineHttp() {
    static const std::shared_ptr<IOnlineHttp> http = std::make_shared<TSystemOnlineHttp>();
    return http;
}

std::shared_ptr<TWindowHandOver> TWindowHandOver::Create() {
    static const bool registered = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = &ObjectWindowProc<THandOverWindow>;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = kHandOverClass;
        return RegisterClassExW(&wc) != 0;
    }();
    if (!registered) return nullptr;
    std::shared_ptr<TWindowHandOver> handOver(new TWindowHandOver());
    handOver->FUiThread = GetCurrentThreadId();
    bool made = false;
    auto* side = new THandOverWindow{handOver->FQueue, &made};
    HWND wnd = CreateWindowExW(0, kHandOverClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                               GetModuleHandleW(nullptr), side);
    if (!wnd) {
        if (!made) delete side;  // once made, the window's end took it
        return nullptr;
    }
    handOver->FWnd = wnd;
    return handOver;
}

TWindowHandOver::~TWindowHandOver() { Close(); }

void TWindowHandOver::Close() {
    // Only the UI thread may destroy its window; another thread leaves it to the process end.
    HWND wnd = FWnd.exchange(nullptr);
    if (wnd && GetCurrentThreadId() == FUiThread) DestroyWindow(wnd);
}

bool TWindowHandOver::Synchronize(const std::function<void()>& call) {
    HWND wnd = FWnd;
    if (!wnd) return false;
    if (GetCurrentThreadId() == FUiThread) {
        call();
        return true;
    }
    THandOverQueue::TTicket ticket = FQueue->Push(call);
    // Posted, not sent: the call runs from the UI thread's own loop like any of its
    // messages, never inside a message sent from another thread, where the windows
    // it opens would take their creation messages for foreign ones.
    if (!PostMessageW(wnd, kSynchronizeMsg, 0, 0)) return FQueue->Finish(ticket);
    return FQueue->WaitFor(ticket, [this, wnd] { return FWnd.load() == wnd && IsWindow(wnd); });
}

void TWindowHandOver::SendToWindow(uintptr_t wnd, unsigned msg, uintptr_t wParam, intptr_t lParam) {
    if (wnd) SendMessageW(reinterpret_cast<HWND>(wnd), msg, wParam, lParam);
}
