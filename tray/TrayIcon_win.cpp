// The tray icon's shell on Windows: Shell_NotifyIconW, the hidden window that
// receives the shell's callbacks and broadcasts, and the icons it hands over.

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <cwchar>

#include "QorUI/win32/Window_win.h"
#include "resources/resource.h"
#include "system/Caught.h"
#include "system/OsFacts_win.h"
#include "system/TextUtil.h"
#include "system/WinHandles_win.h"
#include "tray/TrayIcon_win.h"

// The portable header's constants must equal the SDK's so that the record and flags reach the
// shell unchanged; a mismatch stops the build.
static_assert(sizeof(NOTIFYICONDATAW) == kNotifyIconDataBytes, "the full shell record");
static_assert(NIF_MESSAGE == kNifMessage && NIF_ICON == kNifIcon && NIF_TIP == kNifTip && NIF_INFO == kNifInfo &&
              NIF_SHOWTIP == kNifShowTip && NIIF_RESPECT_QUIET_TIME == kNiifRespectQuietTime);
static_assert(NIM_ADD == nmAdd && NIM_MODIFY == nmModify && NIM_DELETE == nmDelete);
static_assert(WM_QUERYENDSESSION == kWmQueryEndSession && WM_ENDSESSION == kWmEndSession &&
              WM_MOUSEMOVE == kWmMouseMove && WM_LBUTTONDOWN == kWmLButtonDown && WM_MBUTTONDBLCLK == kWmMButtonDblClk &&
              NIN_BALLOONHIDE == kNinBalloonHide && NIN_BALLOONTIMEOUT == kNinBalloonTimeout &&
              NIN_BALLOONUSERCLICK == kNinBalloonUserClick && WM_USER + 1 == kTrayCallbackMessage);
// Each text buffer holds its maximum plus a terminator, e.g. szTip has 128 units for kTipMaxChars
// 127, so CutToUtf16Units results fit.
static_assert(sizeof(NOTIFYICONDATAW::szTip) / sizeof(wchar_t) == kTipMaxChars + 1 &&
              sizeof(NOTIFYICONDATAW::szInfo) / sizeof(wchar_t) == kInfoMaxChars + 1 &&
              sizeof(NOTIFYICONDATAW::szInfoTitle) / sizeof(wchar_t) == kInfoTitleMaxChars + 1);

namespace {

// Wraps one HICON held by a TIconHandle; sharing it through TIcon keeps one handle for every
// holder.
class TWinIcon : public TIconImage {
public:
    explicit TWinIcon(HICON icon) : FIcon(icon) {}
    uintptr_t Handle() const override { return reinterpret_cast<uintptr_t>(FIcon.get()); }

private:
    TIconHandle FIcon;
};

template <size_t N>
void CopyText(wchar_t (&target)[N], const std::wstring& text) {
    // At most N − 1 units are copied and the rest is dropped, which leaves room for the terminator
    // written next.
    size_t count = std::min(text.size(), N - 1);
    wmemcpy(target, text.data(), count);
    target[count] = L'\0';
}

constexpr wchar_t kTrayWindowClass[] = L"TOrvaTrayWindow";

// The message the shell broadcasts after it has (re)started; registered once.
UINT TaskbarCreated() {
    // A function-local static registers the message at the first call only; 0 means registration
    // failed, and the portable code checks for that.
    static const UINT message = RegisterWindowMessageW(L"TaskbarCreated");
    return message;
}

// A hidden top-level window, not a message-only one: those miss broadcasts.
class TTrayWindow : public TWindow {
public:
    bool Create(ITrayWindowTarget& target) {
        // The target is stored before the window exists, but FReady stays false until creation
        // succeeds, so messages sent during CreateHandle get default handling.
        FTarget = &target;
        if (!RegisterWindowClass(kTrayWindowClass, nullptr, nullptr)) return false;
        if (!CreateHandle(kTrayWindowClass, L"", WS_POPUP, WS_EX_TOOLWINDOW, RECT{0, 0, 0, 0}, nullptr)) return false;
        FReady = true;
        return true;
    }
    void Detach() { FTarget = nullptr; }

protected:
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) noexcept override {
        // The window's own creation and end are default work.
        if (!FReady || !FTarget) return DefaultHandler(msg, wParam, lParam);
        // The handler is noexcept, so an exception from an event handler must stop here; it is
        // reported and the message is answered with 0.
        try {
            return static_cast<LRESULT>(FTarget->TrayWndProc(msg, wParam, lParam));
        } catch (...) {
            // An event handler failed; the window procedure goes on.
            ReportCaught("notification-area icon");
            return 0;
        }
    }

private:
    ITrayWindowTarget* FTarget = nullptr;
    bool FReady = false;
};

class TWinTrayShell : public ITrayShell {
public:
    explicit TWinTrayShell(TMessageFilterFn filter) : FFilter(filter) {
        // Windows 7 and later; without it there is no filter to pass.
        if (!FFilter)
            FFilter = ProcAddress<TMessageFilterFn>(GetModuleHandleW(L"user32.dll"), "ChangeWindowMessageFilterEx");
    }
    ~TWinTrayShell() override { DestroyHiddenWindow(); }

    uintptr_t CreateHiddenWindow(ITrayWindowTarget& target) override {
        auto window = std::make_unique<TTrayWindow>();
        // A window that fails to create is freed with the local pointer and 0 is returned; FWindow
        // only ever keeps a created one.
        if (!window->Create(target)) return 0;
        FWindow = std::move(window);
        return reinterpret_cast<uintptr_t>(FWindow->Handle());
    }

    void DestroyHiddenWindow() override {
        if (!FWindow) return;
        // Detached first so that the messages of the window's own destruction no longer reach the
        // target, which may itself be in its destructor.
        FWindow->Detach();
        FWindow.reset();
    }

    uint32_t TaskbarCreatedMessage() override { return TaskbarCreated(); }

    void AllowMessageFromShell(uint32_t message) override {
        if (FWindow && FFilter) FFilter(FWindow->Handle(), message, MSGFLT_ALLOW, nullptr);
    }

    bool NotifyIcon(TNotifyMessage message, const TNotifyIconData& data) override {
        NOTIFYICONDATAW nid{};
        // cbSize comes from the record, and the static_assert ties its value to
        // sizeof(NOTIFYICONDATAW).
        nid.cbSize = data.cbSize;
        nid.hWnd = reinterpret_cast<HWND>(data.hWnd);
        nid.uID = data.uID;
        nid.uFlags = data.uFlags;
        nid.uCallbackMessage = data.uCallbackMessage;
        nid.hIcon = reinterpret_cast<HICON>(data.hIcon);
        CopyText(nid.szTip, data.szTip);
        CopyText(nid.szInfo, data.szInfo);
        nid.uTimeout = data.uTimeout;
        CopyText(nid.szInfoTitle, data.szInfoTitle);
        nid.dwInfoFlags = data.dwInfoFlags;
        return Shell_NotifyIconW(static_cast<DWORD>(message), &nid) != FALSE;
    }

    // The task bar counts as present when a window of class Shell_TrayWnd exists.
    bool IsTaskBarPresent() override { return FindWindowW(L"Shell_TrayWnd", nullptr) != nullptr; }

    void Sleep(uint32_t ms) override { ::Sleep(ms); }

    std::wstring ApplicationTitle() override {
        std::wstring path = ModuleFileName();
        // The folder part is cut off and then the last extension, so a module named Dormero.exe
        // gives Dormero; a name without a dot is kept whole.
        std::wstring name = path.substr(ExtractFolderPart(path).size());
        size_t dot = name.rfind(L'.');
        return dot == std::wstring::npos ? name : name.substr(0, dot);
    }

    TIcon ProgramSmallIcon() override {
        HICON largeIcon = nullptr;
        HICON smallIcon = nullptr;
        std::wstring exe = ModuleFileName();
        if (ExtractIconExW(exe.c_str(), 0, &largeIcon, &smallIcon, 1) > 0) {
            // Only the small icon is wanted; the large one is wrapped so that it is freed.
            TIconHandle notNeeded(largeIcon);
            if (smallIcon) return AdoptIcon(smallIcon);
        }
        // The application's icon: its resource, else the system's.
        HICON shared = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_MAINICON));
        if (!shared) shared = LoadIconW(nullptr, IDI_APPLICATION);
        // LoadIconW gives shared icons, so CopyOfIcon hands over a copy of its own for the TIcon
        // to hold.
        return CopyOfIcon(shared);
    }

    TShiftState KeyboardState() override {
        TShiftState state = 0;
        // GetKeyState is negative while the key is down; mouse buttons are added by the caller.
        if (GetKeyState(VK_SHIFT) < 0) state |= ssShift;
        if (GetKeyState(VK_MENU) < 0) state |= ssAlt;
        if (GetKeyState(VK_CONTROL) < 0) state |= ssCtrl;
        return state;
    }

    TTrayPoint CursorPos() override {
        POINT p{};
        if (!GetCursorPos(&p)) return {};
        return {p.x, p.y};
    }

    void BringToForeground() override {
        if (FWindow) SetForegroundWindow(FWindow->Handle());
    }

    void ProcessMessages() override {
        MSG msg;
        // Handles every waiting message of this thread until the queue is empty or WM_QUIT turns
        // up.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                // Left for the main loop, which ends on it.
                PostQuitMessage(static_cast<int>(msg.wParam));
                break;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }

private:
    std::unique_ptr<TTrayWindow> FWindow;
    TMessageFilterFn FFilter;
};

}  // namespace

// A null filter makes the shell look up ChangeWindowMessageFilterEx by itself.
std::unique_ptr<ITrayShell> CreateTrayShell(TMessageFilterFn filter) { return std::make_unique<TWinTrayShell>(filter); }

TIcon AdoptIcon(HICON icon) {
    // Takes ownership of the handle; a null handle gives an empty TIcon.
    if (!icon) return nullptr;
    return std::make_shared<TWinIcon>(icon);
}

TIcon CopyOfIcon(HICON icon) {
    if (!icon) return nullptr;
    // The returned TIcon owns the copy, while the given icon stays with its owner, e.g. one from
    // LoadIconW.
    return AdoptIcon(CopyIcon(icon));
}
