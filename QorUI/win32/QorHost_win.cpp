/*
 * Implements the Windows host: TQorWinHost keeps one form peer per realised form and one entry per
 * running thread timer. Realise creates a form's window hidden, first sizing a message box to its
 * text, and Place then fits and positions it; ShowForm, RunModal and PostFormMessage all realise
 * on demand. RunModal and the fades run nested message loops that pass key-downs through
 * PreTranslateMessage first. Popup menus are built from the model's shown items as owner-drawn
 * menus whose item data points at the model item, which MeasureQorMenuItem and DrawQorMenuItem
 * read back to size and paint each item.
 */
#include "QorUI/win32/QorHost_win.h"

#include <algorithm>
#include <vector>

#include "QorUI/win32/QorCanvas_win.h"
#include "QorUI/win32/QorFormPeer_win.h"
#include "system/Caught.h"

namespace {
// TimerProc is a static callback with no context of its own, so it finds the host's timers through
// this pointer, which the constructor sets and the destructor clears only when it still names that
// host.
TQorWinHost* gHost = nullptr;

// Only these six keys have a kit meaning; any other key returns false and leaves `key` unset.
bool ToKitKey(WPARAM vk, TQorKey& key) {
    switch (vk) {
        case VK_RETURN: key = TQorKey::Enter; return true;
        case VK_ESCAPE: key = TQorKey::Escape; return true;
        case VK_LEFT: key = TQorKey::Left; return true;
        case VK_RIGHT: key = TQorKey::Right; return true;
        case VK_UP: key = TQorKey::Up; return true;
        case VK_DOWN: key = TQorKey::Down; return true;
        default: return false;
    }
}

// Walks the shown items of the popup, or of `parent` when given, recursively. Each command item is
// pushed onto `ids`, and its command id is its 1-based place there, so 0, which the tracked menu
// returns for no choice, never names an item. For A, then a sub-menu B holding C and D, the ids
// are A 1, C 2, D 3. Separators and sub-menu headers get no id.
void AddMenuItems(HMENU menu, const TQorMenuItem* parent, const TQorPopupMenu& popup,
                  std::vector<TQorMenuItem*>& ids) {
    for (TQorMenuItem* item : parent ? parent->ShownItems() : popup.ShownItems()) {
        auto ownerDraw = [&](UINT position) {
            MENUITEMINFOW mii{};
            mii.cbSize = sizeof(mii);
            mii.fMask = MIIM_FTYPE | MIIM_DATA;
            // The item's current type flags are read back by position so MFT_OWNERDRAW is added to
            // them rather than replacing them.
            GetMenuItemInfoW(menu, position, TRUE, &mii);
            mii.fType |= MFT_OWNERDRAW;
            mii.dwItemData = reinterpret_cast<ULONG_PTR>(item);
            SetMenuItemInfoW(menu, position, TRUE, &mii);
        };
        if (item->IsSeparator()) {
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
            // The item was just appended, so it sits at the last position.
            ownerDraw(static_cast<UINT>(GetMenuItemCount(menu) - 1));
            continue;
        }
        std::wstring text = item->Caption;
        if (!item->ShortCut.empty()) text += L"\t" + item->ShortCut;
        UINT flags = MF_STRING | (item->Enabled ? 0 : MF_GRAYED) | (item->Checked() ? MF_CHECKED : 0);
        if (item->GetCount() > 0) {
            HMENU sub = CreatePopupMenu();
            // The sub-menu is filled before it is appended, and it shares `ids` with every level,
            // so ids stay unique across the whole tree.
            AddMenuItems(sub, item, popup, ids);
            AppendMenuW(menu, flags | MF_POPUP, reinterpret_cast<UINT_PTR>(sub), text.c_str());
            ownerDraw(static_cast<UINT>(GetMenuItemCount(menu) - 1));
            continue;
        }
        ids.push_back(item);
        UINT id = static_cast<UINT>(ids.size());
        AppendMenuW(menu, flags, id, text.c_str());
        ownerDraw(static_cast<UINT>(GetMenuItemCount(menu) - 1));
    }
}
}  // namespace

namespace {
// The menu's own colour manager wins, then its owner form's; null means the painter falls back to
// default colours.
TQorColorManager* MenuColors(const TQorMenuItem& item) {
    if (item.Menu().ColorManager) return item.Menu().ColorManager;
    if (TQorForm* owner = item.Menu().OwnerForm()) return owner->ColorManager;
    return nullptr;
}
}  // namespace

// Sizes an owner-drawn item from its menu's settings. A separator is 2 × Margin + 1 design pixels
// high. An item is its measured text plus a 24-pixel check column, two margins and 16 pixels for
// the sub-menu arrow, and never narrower than MinWidth. With Margin 4 at 96 DPI, that adds 48
// pixels to the text. An item without data is left alone.
void MeasureQorMenuItem(MEASUREITEMSTRUCT* mis, unsigned dpi, TQorFontCache& fonts) {
    auto* item = reinterpret_cast<TQorMenuItem*>(mis->itemData);
    if (!item) return;
    const TQorMenuSetting& set = item->Menu().MenuSetting;
    if (item->IsSeparator()) {
        mis->itemHeight = static_cast<UINT>(ScaleByDpi(2 * set.Margin + 1, dpi));
        mis->itemWidth = static_cast<UINT>(ScaleByDpi(set.MinWidth, dpi));
        return;
    }
    // Six spaces stand in for the tab that separates the shortcut in the menu text, so the measure
    // leaves a gap between caption and shortcut.
    std::wstring text = item->Caption + (item->ShortCut.empty() ? L"" : L"      " + item->ShortCut);
    SIZE sz = fonts.TextSize(text, set.MenuFont, dpi);
    int width = sz.cx + ScaleByDpi(24 + 2 * set.Margin + 16, dpi);
    mis->itemWidth = static_cast<UINT>(std::max(width, ScaleByDpi(set.MinWidth, dpi)));
    mis->itemHeight = static_cast<UINT>(ScaleByDpi(set.ItemHeight, dpi));
}

namespace {
// Paints one owner-drawn item through a canvas over the item's device context: the menu background
// first, then the hover fill, then the check mark, the caption, the right-aligned shortcut and the
// sub-menu arrow, all in the one text colour chosen from the enabled and selected state.
void PaintMenuItem(const DRAWITEMSTRUCT* dis, unsigned dpi, TQorFontCache& fonts) {
    auto* item = reinterpret_cast<TQorMenuItem*>(dis->itemData);
    if (!item) return;
    const TQorMenuSetting& set = item->Menu().MenuSetting;
    // Stands in when neither the menu nor its owner form has a colour manager.
    TQorColorManager defaults;
    const TQorColorManager& cm = MenuColors(*item) ? *MenuColors(*item) : defaults;
    TGdiCanvas canvas(dis->hDC, dis->rcItem.right, dis->rcItem.bottom, dpi, fonts);
    TRect rc{dis->rcItem.left, dis->rcItem.top, dis->rcItem.right, dis->rcItem.bottom};
    // A disabled item never shows as selected, so it gets neither the hover fill nor the hover
    // text colour.
    bool selected = (dis->itemState & ODS_SELECTED) && item->Enabled;
    canvas.FillRect(rc, cm.Form.Menu);
    if (item->IsSeparator()) {
        double y = (rc.Top + rc.Bottom) / 2.0;
        canvas.Line(rc.Left + ScaleByDpi(set.Margin, dpi), y, rc.Right - ScaleByDpi(set.Margin, dpi), y, cm.Line.MenuSplit, 1);
        return;
    }
    // clNone as the hover colour leaves the selected item on the plain menu background.
    if (selected && cm.MenuBar.Over != clNone) canvas.FillRect(rc, cm.MenuBar.Over);
    TFont font = set.MenuFont;
    font.Color = item->Enabled ? (selected ? cm.Font.Menu.Over : cm.Font.Menu.Normal) : cm.Font.Menu.Disable;
    int mark = ScaleByDpi(24, dpi);
    if (item->Checked()) {
        // `u` is one design pixel at this DPI, so the marks scale with the menu; a radio item gets
        // a filled diamond, any other checked item a tick.
        double cx = rc.Left + mark / 2.0, cy = (rc.Top + rc.Bottom) / 2.0, u = ScaleByDpi(1, dpi);
        if (item->RadioItem)
            canvas.FillPolygons({{{cx - 3 * u, cy}, {cx, cy - 3 * u}, {cx + 3 * u, cy}, {cx, cy + 3 * u}}}, font.Color, 1, false);
        else
            canvas.StrokePolyline({{cx - 4 * u, cy}, {cx - 1 * u, cy + 3 * u}, {cx + 4 * u, cy - 3 * u}}, false, font.Color,
                                  1.6 * u, 1);
    }
    // The caption starts after the check column and a margin and stops 16 pixels short of the
    // right edge, which leaves room for the arrow; the shortcut is drawn right-aligned in the same
    // rectangle.
    TRect text{rc.Left + mark + ScaleByDpi(set.Margin, dpi), rc.Top, rc.Right - ScaleByDpi(16, dpi), rc.Bottom};
    canvas.Text(text, item->Caption, font, tfVCenter | tfEndEllipsis);
    if (!item->ShortCut.empty()) canvas.Text(text, item->ShortCut, font, tfVCenter | tfRight);
    if (item->GetCount() > 0) {
        // The sub-menu's arrow in the item's text colour, where the system puts its own.
        const double u = ScaleByDpi(1, dpi), cx = rc.Right - ScaleByDpi(10, dpi), cy = (rc.Top + rc.Bottom) / 2.0;
        canvas.StrokePolyline({{cx - 2 * u, cy - 4 * u}, {cx + 2 * u, cy}, {cx - 2 * u, cy + 4 * u}}, false, font.Color,
                              1.4 * u, 1);
    }
}
}  // namespace

void DrawQorMenuItem(const DRAWITEMSTRUCT* dis, unsigned dpi, TQorFontCache& fonts) {
    PaintMenuItem(dis, dpi, fonts);
    // The system draws a sub-menu's arrow after the item, on a light square of its
    // own; the item has its arrow already, so the system's is clipped away.
    auto* item = reinterpret_cast<TQorMenuItem*>(dis->itemData);
    if (item && item->GetCount() > 0)
        ExcludeClipRect(dis->hDC, dis->rcItem.left, dis->rcItem.top, dis->rcItem.right, dis->rcItem.bottom);
}

// Installs itself as the application's host and keeps the host it replaced, which the destructor
// puts back.
TQorWinHost::TQorWinHost() : FPrevious(QorApplication().Host) {
    QorApplication().Host = this;
    gHost = this;
}

TQorWinHost::~TQorWinHost() {
    // Every running thread timer is killed first, so no tick can reach a timer after its host is
    // gone; the peers are released before the previous host returns.
    for (auto& [id, timer] : FTimers) KillTimer(nullptr, id);
    FPeers.clear();
    QorApplication().Host = FPrevious;
    if (gHost == this) gHost = nullptr;
}

TQorFormPeer* TQorWinHost::PeerOf(const TQorForm& form) const {
    auto it = FPeers.find(&form);
    return it == FPeers.end() ? nullptr : it->second.get();
}

// Any window, child control or not, is mapped to its top-level ancestor and matched against each
// peer's window by a linear scan.
TQorFormPeer* TQorWinHost::PeerOfWindow(HWND hwnd) const {
    HWND root = GetAncestor(hwnd, GA_ROOT);
    for (const auto& [form, peer] : FPeers)
        if (peer->Handle() == root) return peer.get();
    return nullptr;
}

namespace {
constexpr int kMsgTextSlack96 = 6;
}  // namespace

// Returns the existing window when the form is already realised, so repeated calls are cheap and
// never make a second window. Every form other than the main form is owned by the main form's
// window once that window exists. The peer is stored only after Create succeeds; otherwise it is
// destroyed and null comes back. It must be stored before Place, which looks it up through PeerOf.
HWND TQorWinHost::Realise(TQorForm& form, const wchar_t* className, bool controlsLater) {
    if (TQorFormPeer* peer = PeerOf(form)) return peer->Handle();
    HWND owner = nullptr;
    if (TQorForm* main = QorApplication().MainForm; main && main != &form)
        if (TQorFormPeer* mp = PeerOf(*main)) owner = mp->Handle();
    if (auto* box = dynamic_cast<TQorMsgForm*>(&form)) {
        // The box grows for a long message: measured at 96 DPI, in design pixels.
        TQorFontCache fonts;
        const TFont& font = box->MessageLabel().Font();
        const std::wstring& text = box->MessageLabel().Caption();
        SIZE line = fonts.TextSize(text, font, 96);
        int maxWidth = TQorMsgForm::MaxWidth96 - TQorMsgForm::TextLeft96 - 16;
        // The wrap width is the single-line width capped at the box's room, so a short message
        // stays on one line and a long one wraps at the maximum width.
        SIZE wrapped = fonts.TextSize(text, font, 96, std::min(static_cast<int>(line.cx), maxWidth));
        // A few pixels of room: the static control draws the line a little wider than
        // the measure at the screen's DPI, and its last letter was cut.
        box->FitText(wrapped.cx + kMsgTextSlack96, wrapped.cy);
    }
    auto peer = std::make_unique<TQorFormPeer>(form);
    if (!peer->Create(className, owner, controlsLater)) return nullptr;
    HWND hwnd = peer->Handle();
    FPeers[&form] = std::move(peer);
    Place(form, hwnd);
    return hwnd;
}

HWND TQorWinHost::WindowOf(const TQorForm& form) const {
    TQorFormPeer* peer = PeerOf(form);
    return peer ? peer->Handle() : nullptr;
}

// Null when the control belongs to no form, the form has no window yet, or the control has no
// window of its own.
HWND TQorWinHost::ControlWindow(const TQorControl& control) const {
    TQorForm* form = control.Form();
    TQorFormPeer* peer = form ? PeerOf(*form) : nullptr;
    return peer ? peer->ControlWindow(control) : nullptr;
}

// Scales design pixels by the form's DPI, or 96 without a form; at 144 DPI, x = 10 becomes 15. A
// control with its own window converts straight from that window's client area.
POINT TQorWinHost::ControlToScreen(const TQorControl& control, int x, int y) const {
    TQorForm* form = control.Form();
    unsigned dpi = form ? form->Dpi() : 96;
    POINT p{ScaleByDpi(x, dpi), ScaleByDpi(y, dpi)};
    if (HWND own = ControlWindow(control)) {
        ClientToScreen(own, &p);
        return p;
    }
    // A control drawn by its form: add the offsets up to the client frame.
    for (const TQorControl* c = &control; c && c->Parent(); c = c->Parent()) {
        p.x += ScaleByDpi(c->Left(), dpi);
        p.y += ScaleByDpi(c->Top(), dpi);
    }
    if (form)
        if (HWND frame = ControlWindow(form->WorkFrame())) ClientToScreen(frame, &p);
    return p;
}

// Fits the window to the work area first, so WindowSize reports the size at any lowered DPI. A
// message box goes where it asked to be, a Designed form goes at its own Left and Top, and any
// other form is placed with no requested position (-1, -1), over the main form only for
// MainFormCenter. The main form never counts as shown for its own placement.
void TQorWinHost::Place(TQorForm& form, HWND hwnd) {
    TQorFormPeer* peer = PeerOf(form);
    TRect work = WorkArea();
    peer->FitInto(work.Width(), work.Height());
    SIZE sz = peer->WindowSize();
    TRect main{};
    bool mainShown = &form != QorApplication().MainForm && MainFormScreenRect(main);
    TRect r;
    if (auto* box = dynamic_cast<TQorMsgForm*>(&form)) {
        r = MsgBoxPlacement(sz.cx, sz.cy, box->Box().RequestedLeft(), box->Box().RequestedTop(), mainShown, main,
                            WorkArea());
    } else if (form.Position == TQorPosition::Designed) {
        r = {form.Left, form.Top, form.Left + sz.cx, form.Top + sz.cy};
    } else {
        r = MsgBoxPlacement(sz.cx, sz.cy, -1, -1, form.Position == TQorPosition::MainFormCenter && mainShown, main,
                            WorkArea());
    }
    SetWindowPos(hwnd, nullptr, r.Left, r.Top, sz.cx, sz.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Only key-downs in a window under a realised form are looked at. Enter and Escape always go to
// the form's KeyDown first; arrow keys do only while a button has the focus, so edits, pickers and
// lists keep them otherwise. A key the form does not use is left for normal dispatch, except Tab,
// which IsDialogMessageW turns into moving the focus.
bool TQorWinHost::PreTranslateMessage(MSG& msg) {
    if (msg.message != WM_KEYDOWN) return false;
    TQorFormPeer* peer = PeerOfWindow(msg.hwnd);
    if (!peer) return false;
    TQorKey key;
    if (ToKitKey(msg.wParam, key)) {
        // Arrow keys belong to edits, pickers and lists unless a button has the focus.
        bool buttonFocused = dynamic_cast<TQorButton*>(peer->Form().ActiveControl()) != nullptr;
        bool arrow = key != TQorKey::Enter && key != TQorKey::Escape;
        if ((!arrow || buttonFocused) && peer->Form().KeyDown(key)) return true;
    }
    if (msg.wParam == VK_TAB) return IsDialogMessageW(peer->Handle(), &msg) != FALSE;
    return false;
}

void CALLBACK TQorWinHost::TimerProc(HWND, UINT, UINT_PTR id, DWORD) {
    if (!gHost) return;
    auto it = gHost->FTimers.find(id);
    // A timer stopped since its tick was queued is no longer in the map, so its tick is dropped.
    if (it == gHost->FTimers.end()) return;
    try {
        it->second->Fire();
    } catch (...) {
        // A handler's failure must not cross the message loop; the tick's faults are reported, not lost.
        ReportCaught("timer");
    }
}

unsigned TQorWinHost::TimerDivisor = 1;

void TQorWinHost::StartTimer(TQorTimer& timer) {
    // The interval is divided by TimerDivisor, with a divisor of 0 read as 1, and is at least 1
    // ms; 60000 ms with a divisor of 60 runs every 1000 ms.
    UINT interval = std::max(1u, static_cast<unsigned>(timer.Interval()) / std::max(1u, TimerDivisor));
    // A thread timer with no window lets the system choose the id; 0 means failure, and then
    // nothing is recorded.
    UINT_PTR id = SetTimer(nullptr, 0, interval, &TQorWinHost::TimerProc);
    if (id) FTimers[id] = &timer;
}

void TQorWinHost::StopTimer(TQorTimer& timer) {
    for (auto it = FTimers.begin(); it != FTimers.end(); ++it) {
        if (it->second != &timer) continue;
        KillTimer(nullptr, it->first);
        FTimers.erase(it);
        return;
    }
}

// The owner is the main form's window, or failing that the window of the first peer in the map.
// The owner is made the foreground window before tracking and posted WM_NULL afterwards, the usual
// steps that let a tracked popup close when the user clicks elsewhere. TPM_RETURNCMD hands back
// the chosen id instead of sending a command. The handle menu is destroyed before the choice is
// acted on; `ids` keeps pointers to the model items, not to the menu.
void TQorWinHost::ShowPopupMenu(TQorPopupMenu& menu, int x, int y) {
    HMENU hmenu = CreatePopupMenu();
    std::vector<TQorMenuItem*> ids;
    AddMenuItems(hmenu, nullptr, menu, ids);
    HWND owner = nullptr;
    if (TQorForm* main = QorApplication().MainForm) owner = WindowOf(*main);
    if (!owner && !FPeers.empty()) owner = FPeers.begin()->second->Handle();
    if (owner) SetForegroundWindow(owner);
    // While set, ClosePopupMenu can end this menu and no other.
    FTracking = &menu;
    // Tips are quieted on every form for the whole time the menu is tracked, and restored right
    // after.
    for (const auto& [form, peer] : FPeers) peer->QuietTips(true);
    UINT id = TrackPopupMenuEx(hmenu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, x, y, owner, nullptr);
    for (const auto& [form, peer] : FPeers) peer->QuietTips(false);
    FTracking = nullptr;
    DestroyMenu(hmenu);
    if (owner) PostMessageW(owner, WM_NULL, 0, 0);
    // An id of 0 (no choice) or one outside `ids` closes the menu without choosing.
    if (id >= 1 && id <= ids.size())
        menu.ChooseItem(*ids[id - 1]);
    else
        menu.CloseUp();
}

void TQorWinHost::ClosePopupMenu(TQorPopupMenu& menu) {
    if (FTracking == &menu) EndMenu();
}

void TQorWinHost::ShowForm(TQorForm& form) {
    HWND hwnd = Realise(form);
    if (!hwnd) return;
    // A minimised window is restored, not merely shown.
    ShowWindow(hwnd, IsIconic(hwnd) ? SW_RESTORE : SW_SHOW);
    UpdateWindow(hwnd);
}

void TQorWinHost::HideForm(TQorForm& form) {
    if (HWND hwnd = WindowOf(form)) ShowWindow(hwnd, SW_HIDE);
}

void TQorWinHost::MinimizeForm(TQorForm& form) {
    if (HWND hwnd = WindowOf(form)) ShowWindow(hwnd, SW_MINIMIZE);
}

// A window that must be seen now (the reminder) while the program sits in the
// notification area: the system lets only the foreground thread hand over the
// foreground, so share its input state for the moment of the switch.
void BringToFrontFromBackground(HWND hwnd) {
    SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    HWND foreground = GetForegroundWindow();
    DWORD theirs = foreground ? GetWindowThreadProcessId(foreground, nullptr) : 0;
    DWORD ours = GetCurrentThreadId();
    // Input is shared only when the foreground window belongs to another thread, and it is
    // detached again right after the switch.
    bool attached = theirs && theirs != ours && AttachThreadInput(theirs, ours, TRUE);
    BringWindowToTop(hwnd);
    SetForegroundWindow(hwnd);
    if (attached) AttachThreadInput(theirs, ours, FALSE);
}

// Realises the form and runs a nested message loop until the form has a modal result, or until
// WM_QUIT or an error from GetMessage. Only other windows that were visible and enabled are
// disabled, and exactly those are re-enabled afterwards. On WM_QUIT the fade-out is skipped and
// the quit is posted again with its exit code, so the outer loop ends too. The result is mrCancel
// when no window could be made or no modal result was set.
int TQorWinHost::RunModal(TQorForm& form) {
    HWND hwnd = Realise(form);
    if (!hwnd) return mrCancel;
    // The other windows of the program stay visible but take no input meanwhile.
    std::vector<HWND> disabled;
    for (const auto& [other, peer] : FPeers)
        if (other != &form && IsWindowVisible(peer->Handle()) && IsWindowEnabled(peer->Handle())) {
            EnableWindow(peer->Handle(), FALSE);
            disabled.push_back(peer->Handle());
        }
    auto* box = dynamic_cast<TQorMsgForm*>(&form);
    if (box) Fade(hwnd, box->Box(), true);
    ShowWindow(hwnd, SW_SHOW);
    if (form.TopMost)
        BringToFrontFromBackground(hwnd);
    else
        SetForegroundWindow(hwnd);
    if (form.ActiveControl())
        if (HWND focus = ControlWindow(*form.ActiveControl())) SetFocus(focus);
    MSG msg{};
    bool quit = false;
    while (form.ModalResult() == mrNone) {
        BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0 || got == -1) {
            quit = got == 0;
            break;
        }
        if (PreTranslateMessage(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    if (box && !quit && IsWindow(hwnd)) Fade(hwnd, box->Box(), false);
    for (HWND h : disabled)
        if (IsWindow(h)) EnableWindow(h, TRUE);
    if (IsWindow(hwnd)) ShowWindow(hwnd, SW_HIDE);
    if (quit) PostQuitMessage(static_cast<int>(msg.wParam));
    return form.ModalResult() != mrNone ? form.ModalResult() : mrCancel;
}

// Handles messages (timers included) for about `ms` milliseconds; false after WM_QUIT.
bool TQorWinHost::PumpFor(unsigned ms) {
    ULONGLONG deadline = GetTickCount64() + ms;
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(msg.wParam));
                return false;
            }
            if (PreTranslateMessage(msg)) continue;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        ULONGLONG now = GetTickCount64();
        if (now >= deadline) return true;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(deadline - now), QS_ALLINPUT);
    }
}

// The message box fades in and out; meanwhile the box answers 0 to another call.
void TQorWinHost::Fade(HWND hwnd, TQorMsgBox& box, bool in) {
    LONG_PTR ex = GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
    SetWindowLongPtrW(hwnd, GWL_EXSTYLE, ex | WS_EX_LAYERED);
    box.SetAnimating(true);
    constexpr int kSteps = 6;
    bool running = true;
    for (int i = 1; i <= kSteps && running; ++i) {
        int alpha = in ? i * 255 / kSteps : 255 - i * 255 / kSteps;
        SetLayeredWindowAttributes(hwnd, 0, static_cast<BYTE>(alpha), LWA_ALPHA);
        if (in && i == 1) ShowWindow(hwnd, SW_SHOW);
        running = PumpFor(20);
    }
    if (IsWindow(hwnd)) SetWindowLongPtrW(hwnd, GWL_EXSTYLE, ex);
    box.SetAnimating(false);
}

// Realises the form first, so a message can be posted to a form that has never been shown.
void TQorWinHost::PostFormMessage(TQorForm& form, unsigned msg, uintptr_t wParam, intptr_t lParam) {
    if (HWND hwnd = Realise(form)) PostMessageW(hwnd, msg, wParam, lParam);
}

// Destroys the form's peer; a later Realise makes a new one.
void TQorWinHost::ForgetForm(TQorForm& form) { FPeers.erase(&form); }

void TQorWinHost::FormClosed(TQorForm& form) {
    // Closing the main window ends the program's message loop with exit code 0.
    if (form.IsMainWindow) PostQuitMessage(0);
}

bool TQorWinHost::MainFormScreenRect(TRect& rect) {
    TQorForm* main = QorApplication().MainForm;
    HWND hwnd = main ? WindowOf(*main) : nullptr;
    // False when there is no main form, it has no window, or the window is hidden or minimised.
    if (!hwnd || !IsWindowVisible(hwnd) || IsIconic(hwnd)) return false;
    RECT r;
    GetWindowRect(hwnd, &r);
    rect = {r.left, r.top, r.right, r.bottom};
    return true;
}

TRect TQorWinHost::WorkArea() {
    POINT cursor{};
    GetCursorPos(&cursor);
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    // The work area of the monitor under the cursor, or of the primary monitor when the cursor is
    // on none.
    GetMonitorInfoW(MonitorFromPoint(cursor, MONITOR_DEFAULTTOPRIMARY), &mi);
    return {mi.rcWork.left, mi.rcWork.top, mi.rcWork.right, mi.rcWork.bottom};
}
