#include "QorUI/win32/QorFormPeer_win.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>

#include "QorUI/QorFit.h"
#include "QorUI/win32/QorCanvas_win.h"
#include "QorUI/win32/QorControlPeer_win.h"
#include "QorUI/win32/QorHost_win.h"

TQorFormPeer::TQorFormPeer(TQorForm& form) : FForm(form) {}

TQorFormPeer::~TQorFormPeer() {
    FForm.AttachPeer(nullptr);
    // The child windows still call their peers while they are destroyed.
    if (Handle()) DestroyWindow(Handle());
    FControls.clear();
}

bool TQorFormPeer::Create(const wchar_t* className, HWND owner, bool controlsLater) {
    static bool initialised = [] {
        INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_STANDARD_CLASSES | ICC_DATE_CLASSES | ICC_UPDOWN_CLASS | ICC_BAR_CLASSES |
                                                  ICC_WIN95_CLASSES};
        return InitCommonControlsEx(&icc) != FALSE;
    }();
    (void)initialised;
    TQorControlPeer::RegisterCustomClass();
    HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
    if (!RegisterWindowClass(className, icon, icon)) return false;
    DWORD style = WS_POPUP | WS_CLIPCHILDREN | WS_SYSMENU | WS_MINIMIZEBOX;
    DWORD ex = WS_EX_CONTROLPARENT | (FForm.IsMainWindow ? WS_EX_APPWINDOW : 0) | (FForm.TopMost ? WS_EX_TOPMOST : 0);
    if (!CreateHandle(className, FForm.Caption(), style, ex, RECT{0, 0, 100, 100}, FForm.IsMainWindow ? nullptr : owner))
        return false;
    FForm.SetDpi(WindowDpi(Handle()));
    FForm.AttachPeer(this);
    if (controlsLater)
        SizeWindow();
    else
        EnsureControls();
    return true;
}

void TQorFormPeer::EnsureControls() {
    if (FControlsMade || !Handle()) return;
    FControlsMade = true;
    // The tips window too waits for the controls whose hints it shows.
    FTooltip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, 0, 0, 0,
                               0, Handle(), nullptr, GetModuleHandleW(nullptr), nullptr);
    SizeWindow();
    FBuilding = true;
    CreateControls(FForm.WorkFrame(), Handle());
    FBuilding = false;
    UpdateFrameButtonTips();
    InvalidateRect(Handle(), nullptr, TRUE);
}

void TQorFormPeer::CreateControls(TQorControl& container, HWND parent) {
    FControls.push_back(MakeControlPeer(container, *this));
    TQorControlPeer* p = FControls.back().get();
    p->Attach(parent, 1000 + static_cast<int>(FControls.size()));
    // A hidden control, and all it holds, gets its windows when it is first shown:
    // most of them never are (the AM/PM lists in a 24-hour locale, the day list).
    if (container.Visible()) MakeWindows(*p);
}

void TQorFormPeer::MakeWindows(TQorControlPeer& p) {
    if (!p.Create()) return;
    FByWindow[p.Window()] = &p;
    if (p.Buddy()) FByWindow[p.Buddy()] = &p;
    if (!FBuilding) {
        // Made late: it goes after its nearest earlier sibling that has a window,
        // so the Tab order stays the order of the form.
        HWND after = HWND_TOP;
        if (const TQorControl* parent = p.Model().Parent())
            for (const TQorControl* sibling : parent->Controls()) {
                if (sibling == &p.Model()) break;
                if (HWND w = LastWindowOf(*sibling)) after = w;
            }
        SetWindowPos(p.Window(), after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        if (p.Buddy()) SetWindowPos(p.Buddy(), p.Window(), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    bool building = FBuilding;
    FBuilding = true;
    for (TQorControl* child : p.Model().Controls()) CreateControls(*child, p.Window());
    FBuilding = building;
}

namespace {
TQorFrameSize FrameOf(const TQorForm& form) {
    return {form.ClientWidth, form.ClientHeight, form.BorderWidth, form.CaptionSet.Height};
}
}  // namespace

SIZE TQorFormPeer::WindowSize() const {
    return {FrameWidth(FrameOf(FForm), FForm.Dpi()), FrameHeight(FrameOf(FForm), FForm.Dpi())};
}

void TQorFormPeer::FitInto(int workWidth, int workHeight) {
    unsigned dpi = DpiToFit(FrameOf(FForm), FForm.Dpi(), workWidth, workHeight);
    if (dpi == FForm.Dpi()) return;
    FForm.SetDpi(dpi);
    Relayout();
}

void TQorFormPeer::SizeWindow() {
    SIZE sz = WindowSize();
    SetWindowPos(Handle(), nullptr, 0, 0, sz.cx, sz.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    FForm.WorkFrame().SetBounds(FForm.BorderWidth, FForm.CaptionSet.Height, FForm.ClientWidth, FForm.ClientHeight);
}

void TQorFormPeer::Relayout() {
    SizeWindow();
    for (auto& p : FControls) {
        p->ApplyFont();
        p->ApplyBounds();
    }
    UpdateFrameButtonTips();
    InvalidateRect(Handle(), nullptr, TRUE);
}

void TQorFormPeer::QuietTips(bool quiet) {
    if (!FTooltip) return;
    SendMessageW(FTooltip, TTM_POP, 0, 0);
    if (quiet) {
        // A tip still waiting for its delay would come up all the same (a menu opened
        // by a click on its button): the pointer is told to have left every tool.
        MSG away{Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(-30000, -30000), GetMessageTime(), {-30000, -30000}};
        SendMessageW(FTooltip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&away));
    }
    SendMessageW(FTooltip, TTM_ACTIVATE, !quiet, 0);
}

// The tips' font, and the tool tips of the frame buttons from the caption-hint manager.
void TQorFormPeer::UpdateFrameButtonTips() {
    if (!FTooltip) return;
    // The tips speak the window's language: its font (a Chinese one has the glyphs), at its scale.
    TFont tipFont = FForm.WorkFrame().Font();
    tipFont.Size = 9;
    tipFont.Style = 0;
    SendMessageW(FTooltip, WM_SETFONT, reinterpret_cast<WPARAM>(FFonts.Font(tipFont, FForm.Dpi())), FALSE);
    TQorCaptionHintManager defaults;
    const TQorFormBtnHintSet& hints = (FForm.CaptionHintManager ? *FForm.CaptionHintManager : defaults).FormBtnHintSet;
    for (int b = fbnClose; b <= fbnMenu; ++b) {
        TOOLINFOW ti{};
        ti.cbSize = sizeof(ti);
        ti.hwnd = Handle();
        ti.uId = static_cast<UINT_PTR>(b + 1);
        SendMessageW(FTooltip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
        if (!HasFrameButton(b)) continue;
        const std::wstring& text = b == fbnClose ? hints.Close : b == fbnMin ? hints.Min : hints.Menu;
        ti.uFlags = TTF_SUBCLASS;
        ti.rect = FrameButtonRect(b);
        ti.lpszText = const_cast<wchar_t*>(text.c_str());
        SendMessageW(FTooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    }
}

TQorControlPeer* TQorFormPeer::PeerOfControl(const TQorControl& control) const {
    for (const auto& p : FControls)
        if (&p->Model() == &control) return p.get();
    return nullptr;
}

// A spin box's buttons sit right after its edit, so what follows goes after them.
HWND TQorFormPeer::LastWindowOf(const TQorControl& control) const {
    TQorControlPeer* p = PeerOfControl(control);
    return !p ? nullptr : p->Buddy() ? p->Buddy() : p->Window();
}

HWND TQorFormPeer::ControlWindow(const TQorControl& control) const {
    TQorControlPeer* p = PeerOfControl(control);
    return p ? p->Window() : nullptr;
}

TQorControlPeer* TQorFormPeer::PeerOfWindow(HWND hwnd) const {
    auto it = FByWindow.find(hwnd);
    return it == FByWindow.end() ? nullptr : it->second;
}

TColor TQorFormPeer::BackgroundOf(const TQorControl* container) {
    for (const TQorControl* c = container; c; c = c->Parent()) {
        if (auto* panel = dynamic_cast<const TQorPanel*>(c)) {
            TColor color = const_cast<TQorPanel*>(panel)->PaintColor();
            if (color != clNone) return color;
        }
    }
    return FForm.BackgroundColor();
}

HBRUSH TQorFormPeer::BackgroundBrush(const TQorControl* container) { return SolidBrush(BackgroundOf(container)); }


void TQorFormPeer::ModelChanged(TQorChange change) {
    if (change == TQorChange::Text) SetWindowTextW(Handle(), FForm.Caption().c_str());
    if (change == TQorChange::Look) {
        // A new theme or language: the skin pictures are drawn anew at their next painting.
        DropSkinBitmaps();
        UpdateFrameButtonTips();
    }
    if (change == TQorChange::Focus) {
        HWND target = FForm.ActiveControl() ? ControlWindow(*FForm.ActiveControl()) : nullptr;
        if (target && GetFocus() != target) SetFocus(target);
        return;
    }
    RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
}

bool TQorFormPeer::HasFrameButton(int which) const {
    switch (which) {
        case fbnClose: return (FForm.FormBtns & fbClose) != 0;
        case fbnMin: return (FForm.FormBtns & fbMin) != 0;
        case fbnMenu: return (FForm.FormBtns & fbMenu) != 0;
        default: return false;
    }
}

// Frame buttons stand from the right: close, minimise, menu.
RECT TQorFormPeer::FrameButtonRect(int which) const {
    RECT rc;
    GetClientRect(Handle(), &rc);
    int size = Scale(24), gap = Scale(4), caption = Scale(FForm.CaptionSet.Height);
    int right = rc.right - Scale(6);
    for (int b = fbnClose; b <= fbnMenu; ++b) {
        if (!HasFrameButton(b)) continue;
        RECT r{right - size, (caption - size) / 2, right, (caption + size) / 2};
        if (b == which) return r;
        right -= size + gap;
    }
    return RECT{0, 0, 0, 0};
}

int TQorFormPeer::FrameButtonAt(POINT client) const {
    for (int b = fbnClose; b <= fbnMenu; ++b) {
        if (!HasFrameButton(b)) continue;
        RECT r = FrameButtonRect(b);
        if (PtInRect(&r, client)) return b;
    }
    return fbnNone;
}

void TQorFormPeer::Paint() {
    PaintBuffered(Handle(), FForm.Dpi(), FFonts, [this](TGdiCanvas& canvas, const RECT& r) {
        TRect rc = ToRect(r);
        int caption = Scale(FForm.CaptionSet.Height), border = Scale(FForm.BorderWidth);
        canvas.FillRect(rc, FForm.BackgroundColor());
        canvas.FillRect(TRect{0, 0, rc.Right, caption}, FForm.CaptionColor());
        int left = Scale(10);
        if (FForm.CaptionSet.Logo >= 0) {
            int size = Scale(24);
            if (DrawSkin(canvas, FForm.SkinManager, FForm.CaptionSet.Logo, 0,
                         TRect{left, (caption - size) / 2, left + size, (caption + size) / 2}))
                left += size + Scale(6);
        }
        TFont title = FForm.CaptionSet.Font;
        if (FForm.ColorManager) title.Color = FForm.ColorManager->Font.Caption.Normal;
        int firstButton = rc.Right;
        for (int b = fbnClose; b <= fbnMenu; ++b) {
            if (!HasFrameButton(b)) continue;
            RECT br = FrameButtonRect(b);
            firstButton = std::min(firstButton, static_cast<int>(br.left));
            int state = b == FPressed && b == FHot ? 2 : b == FHot ? 1 : 0;
            int skin = b == fbnClose ? skClose : b == fbnMin ? skMin : skMenu;
            if (!DrawSkin(canvas, FForm.SkinManager, skin, state, ToRect(br))) {
                // Without skins: plain glyphs in the title colour.
                double cx = (br.left + br.right) / 2.0, cy = (br.top + br.bottom) / 2.0, d = Scale(5);
                if (b == fbnClose) {
                    canvas.Line(cx - d, cy - d, cx + d, cy + d, title.Color, Scale(1) * 1.5);
                    canvas.Line(cx + d, cy - d, cx - d, cy + d, title.Color, Scale(1) * 1.5);
                } else if (b == fbnMin) {
                    canvas.Line(cx - d, cy, cx + d, cy, title.Color, Scale(1) * 1.5);
                } else {
                    for (int k = -1; k <= 1; ++k) canvas.Line(cx - d, cy + k * d * 0.7, cx + d, cy + k * d * 0.7, title.Color, Scale(1) * 1.5);
                }
            }
        }
        canvas.Text(TRect{left, 0, firstButton - Scale(6), caption}, FForm.Caption(), title, tfVCenter | tfEndEllipsis);
        TRect client{border, caption, rc.Right - border, rc.Bottom - border};
        FForm.PaintBackground(canvas, client);
        TColor frame = FForm.BorderColor();
        if (frame != clNone && border > 0) canvas.FrameRect(rc, frame, border);
        FForm.AfterPaint(canvas);
    });
}

LRESULT TQorFormPeer::ChildMessage(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) {
    handled = true;
    switch (msg) {
        case WM_COMMAND:
            if (TQorControlPeer* p = PeerOfWindow(reinterpret_cast<HWND>(lParam))) return p->Command(HIWORD(wParam));
            break;
        case WM_NOTIFY: {
            auto* hdr = reinterpret_cast<NMHDR*>(lParam);
            LRESULT result = 0;
            if (TQorControlPeer* p = PeerOfWindow(hdr->hwndFrom); p && p->Notify(hdr, result)) return result;
            break;
        }
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORLISTBOX:
            if (TQorControlPeer* p = PeerOfWindow(reinterpret_cast<HWND>(lParam)))
                if (!IsHighContrast()) return reinterpret_cast<LRESULT>(p->CtlColor(reinterpret_cast<HDC>(wParam)));
            break;
        case WM_DRAWITEM: {
            auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
            if (TQorControlPeer* p = PeerOfWindow(dis->hwndItem)) {
                p->DrawItem(dis);
                return TRUE;
            }
            break;
        }
        case WM_MEASUREITEM: {
            auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            mis->itemHeight = static_cast<UINT>(Scale(20));
            return TRUE;
        }
        default:
            break;
    }
    handled = false;
    return 0;
}

LRESULT TQorFormPeer::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_MEASUREITEM && reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->CtlType == ODT_MENU) {
        MeasureQorMenuItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam), FForm.Dpi(), FFonts);
        return TRUE;
    }
    if (msg == WM_DRAWITEM && reinterpret_cast<DRAWITEMSTRUCT*>(lParam)->CtlType == ODT_MENU) {
        DrawQorMenuItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam), FForm.Dpi(), FFonts);
        return TRUE;
    }
    bool handled = false;
    LRESULT child = ChildMessage(msg, wParam, lParam, handled);
    if (handled) return child;
    switch (msg) {
        case WM_NCCALCSIZE:
            if (wParam) return 0;  // the whole window is ours: no system frame even with WS_CAPTION
            break;
        case WM_NCACTIVATE:
            return TRUE;
        case WM_NCPAINT:
            return 0;
        case WM_NCHITTEST: {
            POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            ScreenToClient(Handle(), &pt);
            if (pt.y < Scale(FForm.CaptionSet.Height) && FrameButtonAt(pt) == fbnNone && FForm.CanMove)
                return HTCAPTION;
            return HTCLIENT;
        }
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT:
            Paint();
            return 0;
        case WM_MOUSEMOVE: {
            int hot = FrameButtonAt(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            if (hot != FHot) {
                FHot = hot;
                InvalidateRect(Handle(), nullptr, FALSE);
            }
            if (!FTrackingLeave) {
                TRACKMOUSEEVENT tme{sizeof(tme), TME_LEAVE, Handle(), 0};
                FTrackingLeave = TrackMouseEvent(&tme) != FALSE;
            }
            return 0;
        }
        case WM_MOUSELEAVE:
            FTrackingLeave = false;
            FHot = fbnNone;
            InvalidateRect(Handle(), nullptr, FALSE);
            return 0;
        case WM_LBUTTONDOWN:
            FPressed = FrameButtonAt(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            if (FPressed != fbnNone) QuietTips(false);
            FHot = FPressed;
            if (FPressed != fbnNone) SetCapture(Handle());
            InvalidateRect(Handle(), nullptr, FALSE);
            return 0;
        case WM_LBUTTONUP: {
            int pressed = FPressed;
            FPressed = fbnNone;
            if (GetCapture() == Handle()) ReleaseCapture();
            InvalidateRect(Handle(), nullptr, FALSE);
            if (pressed == fbnNone || FrameButtonAt(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}) != pressed)
                return 0;
            if (pressed == fbnClose) FForm.ClickCloseButton();
            if (pressed == fbnMin) FForm.ClickMinButton();
            if (pressed == fbnMenu) {
                RECT br = FrameButtonRect(fbnMenu);
                POINT pt{br.left, br.bottom};
                ClientToScreen(Handle(), &pt);
                FForm.ClickMenuButton(pt.x, pt.y);
            }
            return 0;
        }
        case WM_CLOSE:
            FForm.Close();  // the close query decides; DefWindowProc would destroy the window
            return 0;
        case WM_WINDOWPOSCHANGING:
            // Shown by any road (shown, minimized, a modal loop): its controls are there first.
            if (reinterpret_cast<const WINDOWPOS*>(lParam)->flags & SWP_SHOWWINDOW) EnsureControls();
            // A hidden window's tip would stay on the screen on its own.
            if (reinterpret_cast<const WINDOWPOS*>(lParam)->flags & SWP_HIDEWINDOW) QuietTips(false);
            break;
        case WM_SETFOCUS:
            if (FForm.ActiveControl())
                if (HWND h = ControlWindow(*FForm.ActiveControl())) SetFocus(h);
            return 0;
        case WM_DPICHANGED: {
            const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
            // On the new screen too the window stays inside the work area.
            MONITORINFO mi{};
            mi.cbSize = sizeof(mi);
            GetMonitorInfoW(MonitorFromRect(suggested, MONITOR_DEFAULTTONEAREST), &mi);
            DropSkinBitmaps();
            FForm.SetDpi(DpiToFit(FrameOf(FForm), LOWORD(wParam), mi.rcWork.right - mi.rcWork.left,
                                  mi.rcWork.bottom - mi.rcWork.top));
            SIZE sz = WindowSize();
            SetWindowPos(Handle(), nullptr, suggested->left, suggested->top, sz.cx, sz.cy, SWP_NOZORDER | SWP_NOACTIVATE);
            Relayout();
            return 0;
        }
        default: {
            intptr_t result = 0;
            if (FForm.OnMessage && FForm.OnMessage(&FForm, msg, wParam, lParam, result)) return result;
            break;
        }
    }
    return DefaultHandler(msg, wParam, lParam);
}
