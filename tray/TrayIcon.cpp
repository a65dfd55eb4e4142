#include "tray/TrayIcon.h"

#include <utility>

namespace {

bool IsHighSurrogate(uint32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(uint32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Where wchar_t is 32 bits wide a character beyond the BMP takes two units.
template <typename Char>
size_t Utf16Width(Char c) {
    if constexpr (sizeof(Char) > 2) {
        return static_cast<uint32_t>(c) > 0xFFFF ? 2 : 1;
    } else {
        return 1;
    }
}

}  // namespace

std::wstring CutToUtf16Units(std::wstring_view text, size_t maxUnits) {
    size_t units = 0;
    size_t kept = 0;
    for (; kept < text.size(); ++kept) {
        size_t width = Utf16Width(text[kept]);
        if (units + width > maxUnits) break;
        units += width;
    }
    // The shell would show half a character: drop a high half whose low half goes.
    if (kept > 0 && kept < text.size() && IsHighSurrogate(static_cast<uint32_t>(text[kept - 1])) &&
        IsLowSurrogate(static_cast<uint32_t>(text[kept]))) {
        --kept;
    }
    return std::wstring(text.substr(0, kept));
}

TOrvaTrayIcon::TOrvaTrayIcon(std::unique_ptr<ITrayShell> shell) : FShell(std::move(shell)) {
    FData.cbSize = kNotifyIconDataBytes;
    FData.uTimeout = kDefaultBalloonTimeoutMs;
    FTaskbarCreated = FShell->TaskbarCreatedMessage();
    FData.szTip = CutToUtf16Units(FShell->ApplicationTitle(), kTipMaxChars);
    FData.uFlags = kNifMessage | kNifIcon;
    FData.uCallbackMessage = kTrayCallbackMessage;
    Refresh();
}

TOrvaTrayIcon::~TOrvaTrayIcon() {
    if (!FWindowMade) return;
    NotifyShell(nmDelete);
    FShell->DestroyHiddenWindow();
}

bool TOrvaTrayIcon::NotifyShell(TNotifyMessage message) {
    // The hidden window comes with the first add: a program that starts without
    // its icon (or before it) makes no window for it. Without one the shell
    // holds no icon of ours to change.
    if (!FWindowMade) {
        if (message != nmAdd) return false;
        FWindowMade = true;
        uintptr_t window = FShell->CreateHiddenWindow(*this);
        FData.hWnd = window;
        FData.uID = static_cast<uint32_t>(window);
        // The shell runs with less privilege than this elevated program: its
        // callbacks and its broadcast after a restart must pass the message
        // filter, and nothing else from below needs to.
        if (window) {
            if (FTaskbarCreated) FShell->AllowMessageFromShell(FTaskbarCreated);
            FShell->AllowMessageFromShell(kTrayCallbackMessage);
        }
    }
    if (message == nmAdd && !FShell->IsTaskBarPresent()) FShell->Sleep(kTaskBarWaitMs);
    // Taken from the current icon at every call, so the shell never gets a freed handle.
    FData.hIcon = FCurrentIcon ? FCurrentIcon->Handle() : 0;
    return FShell->NotifyIcon(message, FData);
}

void TOrvaTrayIcon::Refresh() {
    FData.hIcon = FCurrentIcon ? FCurrentIcon->Handle() : 0;
    if (FVisible) NotifyShell(nmModify);
}

void TOrvaTrayIcon::SetVisible(bool value) {
    if (value == FVisible) return;
    // Only an icon about to be shown needs its picture; changing the picture of one
    // that goes would cost a round trip to the shell for nothing.
    if (value) SetDefaultIcon();
    if (value) {
        if (NotifyShell(nmAdd)) FVisible = true;
    } else {
        if (NotifyShell(nmDelete)) FVisible = false;
    }
}

void TOrvaTrayIcon::SetDefaultIcon() {
    if (!FIcon) {
        FCurrentIcon = FShell->ProgramSmallIcon();
    } else {
        FCurrentIcon = FIcon;
    }
    Refresh();
}

void TOrvaTrayIcon::SetIcon(TIcon icon) {
    FIcon = icon;
    FCurrentIcon = std::move(icon);
    Refresh();
}

void TOrvaTrayIcon::SetHint(const std::wstring& value) {
    if (value == FHint) return;
    FHint = value;
    FData.szTip = CutToUtf16Units(value, kTipMaxChars);
    if (value.empty()) {
        FData.uFlags &= ~kNifTip;
    } else {
        FData.uFlags |= kNifTip | kNifShowTip;
    }
    Refresh();
}

void TOrvaTrayIcon::SetBalloonHint(const std::wstring& value) {
    if (value == FBalloonHint) return;
    FBalloonHint = value;
    FData.szInfo = CutToUtf16Units(value, kInfoMaxChars);
}

void TOrvaTrayIcon::SetBalloonTitle(const std::wstring& value) {
    if (value == FBalloonTitle) return;
    FBalloonTitle = value;
    FData.szInfoTitle = CutToUtf16Units(value, kInfoTitleMaxChars);
    NotifyShell(nmModify);
}

void TOrvaTrayIcon::ShowBalloonHint() {
    FData.uFlags |= kNifInfo | kNifShowTip;
    FData.dwInfoFlags = static_cast<uint32_t>(FBalloonFlags) | kNiifRespectQuietTime;
    NotifyShell(nmModify);
    // Handed over: the shell shows it now. Left in the record, the next tip or icon
    // change would show it again, and the shell's closing callback may never come.
    FData.uFlags &= ~kNifInfo;
}

intptr_t TOrvaTrayIcon::TrayWndProc(uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    if (msg == kWmQueryEndSession) return 1;
    if (msg == kWmEndSession) {
        if (wParam != 0 && NotifyShell(nmDelete)) FVisible = false;
        return 0;
    }
    if (msg == kTrayCallbackMessage) {
        DispatchCallback(lParam);
        return 0;
    }
    if (FTaskbarCreated != 0 && msg == FTaskbarCreated && FVisible) {
        // The new shell does not know the icon: whatever the delete says, the
        // icon is shown again exactly when the add succeeds.
        NotifyShell(nmDelete);
        FVisible = NotifyShell(nmAdd);
        return 0;
    }
    return 0;
}

void TOrvaTrayIcon::RaiseMouse(const TMouseEvent& event, TMouseButton button, TShiftState buttonState) {
    if (!event) return;
    TTrayPoint at = FShell->CursorPos();
    event(*this, button, FShell->KeyboardState() | buttonState, at.X, at.Y);
}

void TOrvaTrayIcon::DispatchCallback(intptr_t event) {
    switch (event) {
        case kWmMouseMove:
            if (OnMouseMove) {
                TTrayPoint at = FShell->CursorPos();
                OnMouseMove(*this, FShell->KeyboardState(), at.X, at.Y);
            }
            break;
        case kWmLButtonDown:
            RaiseMouse(OnMouseDown, mbLeft, ssLeft);
            FIsClicked = true;
            break;
        case kWmLButtonUp:
            if (FIsClicked) {
                FIsClicked = false;
                if (OnClick) OnClick(*this);
            }
            RaiseMouse(OnMouseUp, mbLeft, ssLeft);
            break;
        case kWmRButtonDown:
            RaiseMouse(OnMouseDown, mbRight, ssRight);
            break;
        case kWmRButtonUp: {
            RaiseMouse(OnMouseUp, mbRight, ssRight);
            if (auto menu = FPopupMenu.lock()) {
                TTrayPoint at = FShell->CursorPos();
                FShell->BringToForeground();
                FShell->ProcessMessages();
                menu->Popup(at.X, at.Y);
            }
            break;
        }
        case kWmMButtonDown:
            RaiseMouse(OnMouseDown, mbMiddle, ssMiddle);
            break;
        case kWmMButtonUp:
            RaiseMouse(OnMouseUp, mbMiddle, ssMiddle);
            break;
        case kWmLButtonDblClk:
        case kWmRButtonDblClk:
        case kWmMButtonDblClk:
            if (OnDblClick) OnDblClick(*this);
            break;
        case kNinBalloonHide:
        case kNinBalloonTimeout:
            FData.uFlags &= ~kNifInfo;
            break;
        case kNinBalloonUserClick:
            // A clicked balloon is gone too; the shell reports no hide for it.
            FData.uFlags &= ~kNifInfo;
            if (OnBalloonClick) OnBalloonClick(*this);
            break;
        default:
            break;
    }
}
