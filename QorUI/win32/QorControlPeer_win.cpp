/*
 * Builds the peer for each kind of control and carries the life of its window. Create makes the
 * window at its scaled place with its font, then runs the kind's Moving, Moved and Created hooks
 * before it sets the tip, the enabled state and the value. ModelChanged turns each model change
 * into the matching sync, or asks the form to make the windows when a control without one is first
 * shown. Native windows are subclassed so that their messages reach the kind's Message through
 * SubclassProc. Windows of the kit's own class are handled by WindowMessage, which paints through
 * a buffer and passes child notifications to the form. FSyncing is held while the model's value
 * goes into the window, so the notifications this raises do not come back as user actions.
 */
#include "QorUI/win32/QorControlPeer_win.h"
#include "QorUI/win32/Window_win.h"

#include <oleacc.h>
#include <windowsx.h>

#include <algorithm>

#include "QorUI/win32/QorFormPeer_win.h"

namespace {

constexpr wchar_t kCustomClass[] = L"QorControl";
// The one id under which SubclassProc is installed and removed, for the control's window and for
// its parts alike.
constexpr UINT_PTR kSubclassId = 0x51;

}  // namespace

bool IsHighContrast() {
    HIGHCONTRASTW hc{};
    hc.cbSize = sizeof(hc);
    // The setting is read on every call, so a switch to high contrast takes effect at the next
    // paint.
    return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof(hc), &hc, 0) && (hc.dwFlags & HCF_HIGHCONTRASTON);
}

// Every kind has its case: a kind added without a peer stops the build here.
#pragma GCC diagnostic push
#pragma GCC diagnostic error "-Wswitch"
std::unique_ptr<TQorControlPeer> MakeControlPeer(TQorControl& m, TQorFormPeer& f) {
    switch (m.ControlKind()) {
        case TQorKind::Plain: return std::make_unique<TQorControlPeer>(m, f);
        case TQorKind::Panel: return MakePanelPeer(static_cast<TQorPanel&>(m), f);
        case TQorKind::Button: return MakeButtonPeer(static_cast<TQorButton&>(m), f);
        case TQorKind::CheckBox: return MakeCheckBoxPeer(static_cast<TQorCheckBox&>(m), f);
        case TQorKind::ComboBox: return MakeComboBoxPeer(static_cast<TQorComboBox&>(m), f);
        case TQorKind::DateTimePicker: return MakeDateTimePickerPeer(static_cast<TQorDateTimePicker&>(m), f);
        case TQorKind::UpDown: return MakeUpDownPeer(static_cast<TQorUpDown&>(m), f);
        case TQorKind::Edit: return MakeEditPeer(static_cast<TQorEdit&>(m), f);
        case TQorKind::Label: return MakeLabelPeer(static_cast<TQorLabel&>(m), f);
        case TQorKind::AdvLabel: return MakeAdvLabelPeer(static_cast<TQorAdvLabel&>(m), f);
        case TQorKind::Image: return MakeImagePeer(static_cast<TQorImage&>(m), f);
        case TQorKind::Rater: return MakeRaterPeer(static_cast<TQorRater&>(m), f);
    }
    return std::make_unique<TQorControlPeer>(m, f);  // a value outside the kinds
}
#pragma GCC diagnostic pop

// Detaches from the model so that it stops passing changes to a peer that is gone.
TQorControlPeer::~TQorControlPeer() { M.AttachPeer(nullptr); }

void TQorControlPeer::RegisterCustomClass() {
    // The static's initializer runs only once per process, so the class is registered at most once
    // and a failed registration is not tried again.
    static bool registered = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = &ObjectWindowProc<TQorControlPeer>;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.lpszClassName = kCustomClass;
        return RegisterClassExW(&wc) != 0;
    }();
    (void)registered;
}

unsigned TQorControlPeer::Dpi() const { return F.Form().Dpi(); }
TQorFontCache& TQorControlPeer::Fonts() const { return F.Fonts(); }

TColor TQorControlPeer::TextColor(const TQorStateColors TQorFontColors::*group) const {
    TQorColorManager* cm = Colors();
    // The model's own font colour wins when it refuses the colour manager or has none; a theme
    // entry of clNone also falls back to it.
    if (!M.AcceptColorManager || !cm) return M.Font().Color;
    const TQorStateColors& c = cm->Font.*group;
    TColor v = M.IsEnabled() ? c.Normal : c.Disable;
    return v == clNone ? M.Font().Color : v;
}

std::wstring TQorControlPeer::TextOf(HWND hwnd) {
    int len = GetWindowTextLengthW(hwnd);
    std::wstring text(static_cast<size_t>(std::max(0, len)), L'\0');
    // Shrinks the string to the count GetWindowTextW actually copied, which may be below the
    // reported length.
    if (len > 0) text.resize(static_cast<size_t>(GetWindowTextW(hwnd, text.data(), len + 1)));
    return text;
}

void TQorControlPeer::Attach(HWND parent, int id) {
    FParent = parent;
    FId = id;
    M.AttachPeer(this);
}

TQorControlPeer::TWindowKind TQorControlPeer::Kind() const { return {kCustomClass}; }

TQorControlPeer::TPlace TQorControlPeer::Placement() const {
    TRect b = M.BoundsRect();
    return {S(b.Left), S(b.Top), S(b.Width()), S(b.Height())};
}

bool TQorControlPeer::Create() {
    TWindowKind kind = Kind();
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS | (M.Visible() ? WS_VISIBLE : 0) | kind.Style;
    // Made where it stays and with its font: moving each window again costs more than making it.
    TPlace place = Placement();
    // The peer goes in as the creation parameter, and the control id as the menu handle, as child
    // windows require.
    H = CreateWindowExW(kind.ExStyle, kind.Class, kind.ShowsCaption ? WindowText().c_str() : L"", style, place.X,
                        place.Y, place.Width, place.Height, FParent,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(FId)), GetModuleHandleW(nullptr), this);
    if (!H) return false;
    // Native classes are subclassed so that their messages reach Message; the kit's own class
    // already routes them to WindowMessage.
    if (kind.Class != kCustomClass) Subclass(H);
    // The font is applied before the hooks, because Moving (a combo box's item heights, for one)
    // may depend on it.
    ApplyFont(false);
    Moving(place);
    Moved(place);
    Created(place);
    SyncTip();
    EnableWindow(H, M.Enabled());
    // The spin buttons look disabled with their panel, as a later change would leave them.
    if (FBuddy) EnableWindow(FBuddy, M.IsEnabled());
    // The value comes last, once the items exist and the window has its final size and state.
    SyncValue();
    return true;
}

void TQorControlPeer::SyncTip() {
    if (!F.Tooltip()) return;
    TOOLINFOW ti{};
    ti.cbSize = sizeof(ti);
    ti.hwnd = F.Handle();
    ti.uId = reinterpret_cast<UINT_PTR>(H);
    // The tool is looked up by form window and control handle; a nonzero answer means it is
    // already registered.
    bool known = SendMessageW(F.Tooltip(), TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&ti)) != 0;
    ti.lpszText = const_cast<wchar_t*>(M.Hint().c_str());
    if (known && M.Hint().empty())
        SendMessageW(F.Tooltip(), TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    else if (known)
        SendMessageW(F.Tooltip(), TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&ti));
    else if (!M.Hint().empty()) {
        // TTF_IDISHWND makes uId the control's window, and TTF_SUBCLASS lets the tooltip watch
        // that window's mouse itself.
        ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        SendMessageW(F.Tooltip(), TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    }
}

void TQorControlPeer::Subclass(HWND window) {
    SetWindowSubclass(window, &TQorControlPeer::SubclassProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
}

void TQorControlPeer::ApplyBounds() {
    if (!H) return;
    // Moving runs before MoveWindow and Moved after it, the same order Create uses.
    TPlace p = Placement();
    Moving(p);
    MoveWindow(H, p.X, p.Y, p.Width, p.Height, TRUE);
    Moved(p);
}

void TQorControlPeer::ApplyFont(bool redraw) {
    if (!H) return;
    SendMessageW(H, WM_SETFONT, reinterpret_cast<WPARAM>(Fonts().Font(WindowFont(), Dpi())), redraw);
    FontApplied();
}

void TQorControlPeer::SyncValue() {
    // Notifications that the window raises during ShowValue arrive while FSyncing is set, so
    // Command drops them.
    FSyncing = true;
    ShowValue();
    FSyncing = false;
    SyncText();
}

void TQorControlPeer::SyncText() {
    // The text is set only when it differs, sparing a needless change and its notifications.
    if (std::wstring text = WindowText(); TextOf(H) != text) {
        FSyncing = true;
        SetWindowTextW(H, text.c_str());
        FSyncing = false;
    }
    InvalidateRect(H, nullptr, TRUE);
}

void TQorControlPeer::ModelChanged(TQorChange change) {
    if (!H) {
        // A control that starts hidden has no window; its first showing asks the form to make it.
        if (change == TQorChange::Visible && M.Visible()) F.MakeWindows(*this);
        return;
    }
    switch (change) {
        case TQorChange::Text: SyncText(); break;
        case TQorChange::Value: SyncValue(); break;
        case TQorChange::Items: SyncItems(); break;
        case TQorChange::Bounds: ApplyBounds(); break;
        case TQorChange::Visible:
            ShowWindow(H, M.Visible() ? SW_SHOWNA : SW_HIDE);
            if (FBuddy) ShowWindow(FBuddy, M.Visible() ? SW_SHOWNA : SW_HIDE);
            break;
        case TQorChange::Enabled:
            EnableWindow(H, M.Enabled());
            if (FBuddy) EnableWindow(FBuddy, M.IsEnabled());
            InvalidateRect(H, nullptr, TRUE);
            break;
        case TQorChange::Dropped: SyncDropped(); break;
        // Look and Focus share the full refresh: font, kind-specific look, tip, caption, then a
        // redraw of frame and children.
        case TQorChange::Look:
        case TQorChange::Focus:
            ApplyFont();
            LookChanged();
            // The tip may have changed with the language: the tool tip and the name follow.
            SyncTip();
            if (Kind().ShowsCaption) SyncText();
            RedrawWindow(H, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
            break;
    }
}

bool TQorControlPeer::Notify(NMHDR*, LRESULT&) { return false; }

// The text is drawn transparently over the parent's background brush, so a native control blends
// with its container.
HBRUSH TQorControlPeer::CtlColor(HDC dc) {
    SetTextColor(dc, ToColorRef(TextColor(&TQorFontColors::Common)));
    SetBkMode(dc, TRANSPARENT);
    return F.BackgroundBrush(M.Parent());
}

bool TQorControlPeer::Message(HWND, UINT, WPARAM, LPARAM, LRESULT&) { return false; }

void TQorControlPeer::Paint(TGdiCanvas& canvas, const TRect& rc) { canvas.FillRect(rc, F.BackgroundOf(M.Parent())); }

void TQorControlPeer::PaintSpin(HWND spin) {
    PaintBuffered(spin, Dpi(), Fonts(), [this, spin](TGdiCanvas& canvas, const RECT& client) {
        TQorColorManager* cm = Colors();
        const TRect rc = ToRect(client);
        const bool enabled = M.IsEnabled() && IsWindowEnabled(spin);
        // Held down: the up-down has the mouse until the button is let go.
        const bool pressed = enabled && GetCapture() == spin && (GetKeyState(VK_LBUTTON) & 0x8000);
        canvas.FillRect(rc, BoxColor());
        canvas.FrameRect(rc, enabled ? (cm ? cm->Border.Normal : RGBHex(0xD9D9D9)) : (cm ? cm->Border.Disable : RGBHex(0xEDEDED)),
                         1);
        // The arrow stays square and within the client; a 12 by 30 spin at 96 dpi gets a = 12,
        // placed at left 0 and top 9.
        const int a = std::min({S(14), rc.Width(), rc.Height()});
        const int left = rc.Left + (rc.Width() - a) / 2, top = rc.Top + (rc.Height() - a) / 2;
        DrawSkin(canvas, M.SkinManager(), skArrowUpDown, !enabled ? 3 : pressed ? 2 : 0, TRect{left, top, left + a, top + a});
    });
}

void TQorControlPeer::Released(int, int) { M.ClickByUser(); }

LRESULT CALLBACK TQorControlPeer::SubclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                               DWORD_PTR ref) noexcept {
    // The subclass is removed at WM_NCDESTROY, and the message still goes on to DefSubclassProc
    // below.
    if (msg == WM_NCDESTROY) RemoveWindowSubclass(hwnd, &TQorControlPeer::SubclassProc, id);
    // The message gets the control's own handling when the peer's throws.
    return GuardedMessage(
        msg, [&] { return reinterpret_cast<TQorControlPeer*>(ref)->Subclassed(hwnd, msg, wParam, lParam); },
        [&] { return DefSubclassProc(hwnd, msg, wParam, lParam); });
}

LRESULT TQorControlPeer::Subclassed(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (hwnd == H) {
        // Any focus gained by the control's window is reported to the form before the kind sees
        // the message.
        if (msg == WM_SETFOCUS) F.Form().FocusChangedByUser(&M);
        if (msg == WM_SETCURSOR && M.Cursor == TQorCursor::HandPoint) {
            SetCursor(LoadCursorW(nullptr, IDC_HAND));
            return TRUE;
        }
    }
    LRESULT result = 0;
    if (Message(hwnd, msg, wParam, lParam, result)) return result;
    return DefSubclassProc(hwnd, msg, wParam, lParam);
}

TQorAccessibleFacts TQorControlPeer::AccessibleFacts() {
    // A reader may keep the object after the window is gone: it finds the peer
    // through the window each time, and nothing once the window is destroyed.
    HWND hwnd = H;
    // The lambda captures only the handle and reads the peer from the window's user data, so a
    // stale reader gets nothing rather than a dangling peer.
    auto peer = [hwnd]() -> TQorControlPeer* {
        return IsWindow(hwnd) ? reinterpret_cast<TQorControlPeer*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)) : nullptr;
    };
    TQorAccessibleFacts facts;
    facts.Role = AccessibleRole();
    if (HasAccessibleValue())
        facts.Value = [peer] {
            TQorControlPeer* p = peer();
            return p ? p->AccessibleValue() : std::wstring();
        };
    // Only push-button roles get a default action, and invoking it clicks the model as a user
    // would.
    if (facts.Role == ROLE_SYSTEM_PUSHBUTTON) {
        facts.DefaultAction = L"Press";
        facts.DoDefault = [peer] {
            if (TQorControlPeer* p = peer()) p->M.ClickByUser();
        };
    }
    return facts;
}

LRESULT TQorControlPeer::WindowMessage(HWND, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_PAINT:
            PaintBuffered(H, Dpi(), Fonts(), [this](TGdiCanvas& c, const RECT& rc) { Paint(c, ToRect(rc)); });
            return 0;
        // Returning 1 skips the erase; the buffered paint covers the whole client area, so nothing
        // flickers in between.
        case WM_ERASEBKGND:
            return 1;
        case WM_LBUTTONUP:
            Released(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            return 0;
        case WM_GETOBJECT:
            // The object id comes in lParam as a DWORD; the cast to LONG lets it match the
            // negative OBJID_CLIENT.
            if (static_cast<LONG>(static_cast<DWORD>(lParam)) == OBJID_CLIENT && AccessibleRole()) {
                if (LRESULT r = AnswerAccessibleObject(H, wParam, AccessibleFacts())) return r;
            }
            break;
        case WM_SETCURSOR:
            if (M.Cursor == TQorCursor::HandPoint) {
                SetCursor(LoadCursorW(nullptr, IDC_HAND));
                return TRUE;
            }
            break;
        case WM_COMMAND:
        // Notifications and colour or draw requests from native children of a kit window go to the
        // form, which finds the child's peer.
        case WM_NOTIFY:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORLISTBOX:
        case WM_DRAWITEM:
        case WM_MEASUREITEM: {
            bool handled = false;
            LRESULT r = F.ChildMessage(msg, wParam, lParam, handled);
            if (handled) return r;
            break;
        }
        default:
            break;
    }
    return DefWindowProcW(H, msg, wParam, lParam);
}
