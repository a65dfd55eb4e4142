#pragma once
// The notification-area icon: one icon with its tool tip and balloon, kept
// in the shell's notification area (also across a restart of
// the shell), turning the shell's mouse callbacks into events. The record,
// the flags and the dispatch are portable; the shell is reached through
// ITrayShell (TrayIcon_win.cpp on Windows, a recording fake in the tests).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Flags of the shell record's uFlags.
constexpr uint32_t kNifMessage = 0x01;
constexpr uint32_t kNifIcon = 0x02;
constexpr uint32_t kNifTip = 0x04;
constexpr uint32_t kNifInfo = 0x10;
constexpr uint32_t kNifShowTip = 0x80;
// Added to the balloon icon so that the shell keeps quiet time.
constexpr uint32_t kNiifRespectQuietTime = 0x80;

// The message the shell calls the hidden window with (WM_USER + 1).
constexpr uint32_t kTrayCallbackMessage = 0x401;

// Longest texts the record holds, in UTF-16 units without the terminator.
constexpr size_t kTipMaxChars = 127;
constexpr size_t kInfoMaxChars = 255;
constexpr size_t kInfoTitleMaxChars = 63;

constexpr uint32_t kDefaultBalloonTimeoutMs = 3000;
// One wait for the task bar before an add when it is not there yet.
constexpr uint32_t kTaskBarWaitMs = 2000;

// The window messages the hidden window answers, and the shell's callbacks
// that arrive as lParam of kTrayCallbackMessage.
constexpr uint32_t kWmQueryEndSession = 0x0011;
constexpr uint32_t kWmEndSession = 0x0016;
constexpr uint32_t kWmMouseMove = 0x0200;
constexpr uint32_t kWmLButtonDown = 0x0201;
constexpr uint32_t kWmLButtonUp = 0x0202;
constexpr uint32_t kWmLButtonDblClk = 0x0203;
constexpr uint32_t kWmRButtonDown = 0x0204;
constexpr uint32_t kWmRButtonUp = 0x0205;
constexpr uint32_t kWmRButtonDblClk = 0x0206;
constexpr uint32_t kWmMButtonDown = 0x0207;
constexpr uint32_t kWmMButtonUp = 0x0208;
constexpr uint32_t kWmMButtonDblClk = 0x0209;
constexpr uint32_t kNinBalloonHide = 0x0403;
constexpr uint32_t kNinBalloonTimeout = 0x0404;
constexpr uint32_t kNinBalloonUserClick = 0x0405;

// Size of the shell record in its full form (with the balloon icon) for a
// build whose pointers have this many bytes: 956 on 32-bit, 976 on 64-bit.
constexpr uint32_t NotifyIconDataBytes(size_t pointerBytes) { return pointerBytes == 8 ? 976u : 956u; }
constexpr uint32_t kNotifyIconDataBytes = NotifyIconDataBytes(sizeof(void*));

// The text cut to at most `maxUnits` UTF-16 units, never between the two
// halves of a surrogate pair.
std::wstring CutToUtf16Units(std::wstring_view text, size_t maxUnits);

enum TNotifyMessage : uint32_t { nmAdd = 0, nmModify = 1, nmDelete = 2 };
enum TBalloonFlags : uint32_t { bfNone = 0, bfInfo = 1, bfWarning = 2, bfError = 3 };
enum TMouseButton : int { mbLeft = 0, mbRight = 1, mbMiddle = 2 };

using TShiftState = uint32_t;
constexpr TShiftState ssShift = 0x01;
constexpr TShiftState ssAlt = 0x02;
constexpr TShiftState ssCtrl = 0x04;
constexpr TShiftState ssLeft = 0x08;
constexpr TShiftState ssRight = 0x10;
constexpr TShiftState ssMiddle = 0x20;

struct TTrayPoint {
    int X = 0, Y = 0;
};

// The shell record as the component fills it; the Win32 layer copies it into
// NOTIFYICONDATAW field by field.
struct TNotifyIconData {
    uint32_t cbSize = kNotifyIconDataBytes;
    uintptr_t hWnd = 0;
    uint32_t uID = 0;
    uint32_t uFlags = 0;
    uint32_t uCallbackMessage = 0;
    uintptr_t hIcon = 0;
    std::wstring szTip;        // at most kTipMaxChars
    std::wstring szInfo;       // at most kInfoMaxChars
    uint32_t uTimeout = 0;
    std::wstring szInfoTitle;  // at most kInfoTitleMaxChars
    uint32_t dwInfoFlags = 0;
};

// An icon as the shell gets it. Shared and never changed: copying an icon
// into several places shares one handle, freed with the last holder.
class TIconImage {
public:
    virtual ~TIconImage() = default;
    virtual uintptr_t Handle() const = 0;
};
using TIcon = std::shared_ptr<const TIconImage>;

class ITrayPopupMenu {
public:
    virtual ~ITrayPopupMenu() = default;
    virtual void Popup(int x, int y) = 0;
};

// What the hidden window hands to the component.
class ITrayWindowTarget {
public:
    virtual ~ITrayWindowTarget() = default;
    virtual intptr_t TrayWndProc(uint32_t msg, uintptr_t wParam, intptr_t lParam) = 0;
};

// The shell and the window system as the component uses them.
class ITrayShell {
public:
    virtual ~ITrayShell() = default;
    // A hidden top-level window (it must get the shell's broadcasts); once it
    // exists every message goes to target.TrayWndProc. 0 when it cannot be made.
    virtual uintptr_t CreateHiddenWindow(ITrayWindowTarget& target) = 0;
    virtual void DestroyHiddenWindow() = 0;
    // The message the shell broadcasts after it has (re)started.
    virtual uint32_t TaskbarCreatedMessage() = 0;
    // Lets `message` reach the hidden window from a process with less privilege
    // (the shell, when this program runs elevated); only for that window.
    virtual void AllowMessageFromShell(uint32_t message) = 0;
    virtual bool NotifyIcon(TNotifyMessage message, const TNotifyIconData& data) = 0;
    virtual bool IsTaskBarPresent() = 0;
    virtual void Sleep(uint32_t ms) = 0;
    virtual std::wstring ApplicationTitle() = 0;
    // The program's own small icon, else the application's icon.
    virtual TIcon ProgramSmallIcon() = 0;
    // Shift, alt and control as pressed now.
    virtual TShiftState KeyboardState() = 0;
    virtual TTrayPoint CursorPos() = 0;
    // So that a popup menu closes when the user clicks elsewhere.
    virtual void BringToForeground() = 0;
    virtual void ProcessMessages() = 0;
};

class TOrvaTrayIcon : public ITrayWindowTarget {
public:
    using TNotifyEvent = std::function<void(TOrvaTrayIcon& sender)>;
    using TMouseEvent = std::function<void(TOrvaTrayIcon& sender, TMouseButton button, TShiftState shift, int x, int y)>;
    using TMouseMoveEvent = std::function<void(TOrvaTrayIcon& sender, TShiftState shift, int x, int y)>;

    explicit TOrvaTrayIcon(std::unique_ptr<ITrayShell> shell);
    ~TOrvaTrayIcon() override;
    TOrvaTrayIcon(const TOrvaTrayIcon&) = delete;
    TOrvaTrayIcon& operator=(const TOrvaTrayIcon&) = delete;

    bool Visible() const { return FVisible; }
    virtual void SetVisible(bool value);
    const TIcon& Icon() const { return FIcon; }
    void SetIcon(TIcon icon);
    const std::wstring& Hint() const { return FHint; }
    void SetHint(const std::wstring& value);
    const std::wstring& BalloonHint() const { return FBalloonHint; }
    void SetBalloonHint(const std::wstring& value);
    const std::wstring& BalloonTitle() const { return FBalloonTitle; }
    void SetBalloonTitle(const std::wstring& value);
    uint32_t BalloonTimeout() const { return FData.uTimeout; }
    void SetBalloonTimeout(uint32_t ms) { FData.uTimeout = ms; }
    TBalloonFlags BalloonFlags() const { return FBalloonFlags; }
    void SetBalloonFlags(TBalloonFlags flags) { FBalloonFlags = flags; }
    std::shared_ptr<ITrayPopupMenu> PopupMenu() const { return FPopupMenu.lock(); }
    // Held weakly: a menu that its owner frees is no longer referenced.
    void SetPopupMenu(const std::shared_ptr<ITrayPopupMenu>& menu) { FPopupMenu = menu; }

    void Refresh();
    void SetDefaultIcon();
    virtual void ShowBalloonHint();

    // The hidden window's procedure.
    intptr_t TrayWndProc(uint32_t msg, uintptr_t wParam, intptr_t lParam) override;

    // The record as it was last handed to the shell (or will be next).
    const TNotifyIconData& Data() const { return FData; }

    TNotifyEvent OnBalloonClick, OnClick, OnDblClick;
    TMouseEvent OnMouseDown, OnMouseUp;
    TMouseMoveEvent OnMouseMove;

private:
    bool NotifyShell(TNotifyMessage message);
    void DispatchCallback(intptr_t event);
    void RaiseMouse(const TMouseEvent& event, TMouseButton button, TShiftState buttonState);

    std::unique_ptr<ITrayShell> FShell;
    std::wstring FBalloonHint;
    std::wstring FBalloonTitle;
    TBalloonFlags FBalloonFlags = bfNone;
    bool FIsClicked = false;
    TIcon FCurrentIcon;
    TNotifyIconData FData;
    TIcon FIcon;
    std::weak_ptr<ITrayPopupMenu> FPopupMenu;
    std::wstring FHint;
    bool FVisible = false;
    bool FWindowMade = false;
    uint32_t FTaskbarCreated = 0;
};

// --- Win32 layer (TrayIcon_win.cpp) ---------------------------------------------
