#include "QorUI/win32/QorPeers_win.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <cmath>

#include "QorUI/win32/QorCanvas_win.h"
#include "QorUI/win32/QorHost_win.h"
#include "system/DateTime.h"

namespace {

constexpr wchar_t kCustomClass[] = L"QorControl";
constexpr UINT_PTR kSubclassId = 0x51;

bool IsHighContrast() {
    HIGHCONTRASTW hc{};
    hc.cbSize = sizeof(hc);
    return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof(hc), &hc, 0) && (hc.dwFlags & HCF_HIGHCONTRASTON);
}

TRect ToRect(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

SYSTEMTIME ToSystemTime(TDateTime v) {
    TDateParts d = DecodeDate(v);
    TTimeParts t = DecodeTime(v);
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(d.Year);
    st.wMonth = static_cast<WORD>(d.Month);
    st.wDay = static_cast<WORD>(d.Day);
    st.wHour = static_cast<WORD>(t.Hour);
    st.wMinute = static_cast<WORD>(t.Minute);
    st.wSecond = static_cast<WORD>(t.Second);
    return st;
}

// Double-buffered painting of a window's client area through the kit's canvas.
template <class Fn>
void PaintBuffered(HWND hwnd, unsigned dpi, Fn draw) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT rc;
    GetClientRect(hwnd, &rc);
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP bmp = CreateCompatibleBitmap(dc, std::max(1L, rc.right), std::max(1L, rc.bottom));
    HGDIOBJ old = SelectObject(mem, bmp);
    {
        TGdiCanvas canvas(mem, rc.right, rc.bottom);
        canvas.Dpi = dpi;
        draw(canvas, rc);
    }
    BitBlt(dc, 0, 0, rc.right, rc.bottom, mem, 0, 0, SRCCOPY);
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    EndPaint(hwnd, &ps);
}

}  // namespace

// ---- Control peers ----

class TQorControlPeer : public IQorPeer {
public:
    TQorControlPeer(TQorControl& model, TQorFormPeer& form) : M(model), F(form) {}
    ~TQorControlPeer() override { M.AttachPeer(nullptr); }

    // The peer follows the model from the start; its windows are made by Create,
    // which a hidden control waits with until it is first shown.
    void Attach(HWND parent, int id);
    bool Create();
    HWND Window() const { return H; }
    HWND Buddy() const { return FBuddy; }
    TQorControl& Model() { return M; }
    void ApplyBounds();
    void ApplyFont(bool redraw = true);
    void ModelChanged(TQorChange change) override;

    LRESULT Command(WORD code);
    LRESULT Notify(NMHDR* hdr, bool& handled);
    HBRUSH CtlColor(HDC dc);
    void DrawItem(DRAWITEMSTRUCT* dis);

    static LRESULT CALLBACK CustomProc(HWND, UINT, WPARAM, LPARAM);

private:
    static LRESULT CALLBACK SubclassProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR ref);
    static LRESULT CALLBACK ListProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR ref);
    LRESULT Subclassed(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) noexcept;
    LRESULT Custom(UINT msg, WPARAM wParam, LPARAM lParam) noexcept;
    LRESULT ListMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) noexcept;
    LRESULT CustomDrawButton(NMCUSTOMDRAW* cd);
    void PaintCustom(TGdiCanvas& canvas, const RECT& rc);
    // Device pixels: the control's window, the spin buddy beside it, a list's item height.
    struct TPlace {
        int X, Y, Width, Height;
        int BuddyWidth = 0, ItemHeight = 0;
    };
    TPlace Placement() const;
    void ApplyItemHeight(const TPlace& p);
    void ApplyMargins();
    // A text box keeps its one line in the middle of its height: the room above and
    // below is frame, painted in the box's colour.
    bool IsTextBox() const { return dynamic_cast<TQorEdit*>(&M) || dynamic_cast<TQorUpDown*>(&M); }
    void FitTextLine();
    int TextPadding(int innerHeight) const;
    void PaintTextPadding(HDC windowDc);
    bool IsOpenCheckList() const;
    void ClickListItem(int index, bool onCheck);
    void SyncValue();
    void SyncItems();
    void SyncText();
    int S(int v) const { return ScaleByDpi(v, F.Form().Dpi()); }
    TQorColorManager* Colors() const { return M.ColorManager(); }
    TColor TextColor(const TQorStateColors TQorFontColors::*group);

    TQorControl& M;
    TQorFormPeer& F;
    HWND H = nullptr, FBuddy = nullptr, FList = nullptr, FParent = nullptr;
    int FId = 0;
    int FLineHeight = 0;  // of the text box's font, in device pixels
    bool FMousePressed = false, FSyncing = false, FSpin = false, FListMouse = false;
    int FClickX = 0;
};

TColor TQorControlPeer::TextColor(const TQorStateColors TQorFontColors::*group) {
    TQorColorManager* cm = Colors();
    if (!M.AcceptColorManager || !cm) return M.Font().Color;
    const TQorStateColors& c = cm->Font.*group;
    TColor v = M.IsEnabled() ? c.Normal : c.Disable;
    return v == clNone ? M.Font().Color : v;
}

void TQorControlPeer::Attach(HWND parent, int id) {
    FParent = parent;
    FId = id;
    M.AttachPeer(this);
}

bool TQorControlPeer::Create() {
    HWND parent = FParent;
    int id = FId;
    HINSTANCE inst = GetModuleHandleW(nullptr);
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS | (M.Visible() ? WS_VISIBLE : 0);
    const wchar_t* cls = kCustomClass;
    std::wstring text = M.Caption();
    DWORD ex = 0;
    if (dynamic_cast<TQorButton*>(&M)) {
        cls = L"BUTTON";
        style |= BS_PUSHBUTTON | WS_TABSTOP;
    } else if (auto* ck = dynamic_cast<TQorCheckBox*>(&M)) {
        cls = L"BUTTON";
        style |= (ck->RadioItem ? BS_RADIOBUTTON : BS_CHECKBOX) | WS_TABSTOP;
    } else if (dynamic_cast<TQorComboBox*>(&M)) {
        cls = L"COMBOBOX";
        style |= CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP;
        text.clear();
    } else if (auto* pk = dynamic_cast<TQorDateTimePicker*>(&M)) {
        cls = DATETIMEPICK_CLASSW;
        style |= WS_TABSTOP | (pk->Kind == TQorDateTimeKind::Time ? DTS_TIMEFORMAT : DTS_SHORTDATEFORMAT);
        text.clear();
    } else if (dynamic_cast<TQorUpDown*>(&M) || dynamic_cast<TQorEdit*>(&M)) {
        cls = L"EDIT";
        // No WS_BORDER: the box's frame is the peer's, around the room it keeps for the line.
        style |= ES_AUTOHSCROLL | WS_TABSTOP;
    } else if (dynamic_cast<TQorAdvLabel*>(&M)) {
        cls = kCustomClass;
    } else if (auto* lbl = dynamic_cast<TQorLabel*>(&M)) {
        cls = L"STATIC";
        style |= SS_NOTIFY | SS_NOPREFIX | (lbl->WordBreak() ? SS_LEFT : SS_LEFTNOWORDWRAP);
    } else if (dynamic_cast<TQorPanel*>(&M)) {
        style |= WS_CLIPCHILDREN;
        ex |= WS_EX_CONTROLPARENT;
    }
    // Made where it stays and with its font: moving each window again costs more than making it.
    TPlace place = Placement();
    H = CreateWindowExW(ex, cls, text.c_str(), style, place.X, place.Y, place.Width, place.Height, parent,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), inst, this);
    if (!H) return false;
    if (cls == kCustomClass)
        SetWindowLongPtrW(H, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    else
        SetWindowSubclass(H, &TQorControlPeer::SubclassProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
    ApplyFont(false);
    ApplyItemHeight(place);
    ApplyMargins();
    if (auto* ud = dynamic_cast<TQorUpDown*>(&M)) {
        FBuddy = CreateWindowExW(0, UPDOWN_CLASSW, L"", WS_CHILD | UDS_ARROWKEYS | UDS_NOTHOUSANDS |
                                 (M.Visible() ? WS_VISIBLE : 0), place.X + place.Width, place.Y, place.BuddyWidth,
                                 place.Height, parent,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id + 5000)), inst, nullptr);
        SendMessageW(FBuddy, UDM_SETRANGE32, static_cast<WPARAM>(ud->Min), static_cast<LPARAM>(ud->Max));
    }
    if (auto* cb = dynamic_cast<TQorComboBox*>(&M)) {
        (void)cb;
        COMBOBOXINFO info{};
        info.cbSize = sizeof(info);
        if (GetComboBoxInfo(H, &info) && info.hwndList) {
            FList = info.hwndList;
            SetWindowSubclass(FList, &TQorControlPeer::ListProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
        }
        SyncItems();
    }
    if (auto* pk = dynamic_cast<TQorDateTimePicker*>(&M)) {
        (void)pk;
        // The picker's own spin buttons: a press there is a step by the user.
        if (HWND spin = FindWindowExW(H, nullptr, UPDOWN_CLASSW, nullptr))
            SetWindowSubclass(spin, &TQorControlPeer::SubclassProc, kSubclassId + 1, reinterpret_cast<DWORD_PTR>(this));
    }
    if (!M.Hint().empty() && F.Tooltip()) {
        TOOLINFOW ti{};
        ti.cbSize = sizeof(ti);
        ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        ti.hwnd = F.Handle();
        ti.uId = reinterpret_cast<UINT_PTR>(H);
        ti.lpszText = const_cast<wchar_t*>(M.Hint().c_str());
        SendMessageW(F.Tooltip(), TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    }
    EnableWindow(H, M.Enabled());
    // The spin buttons look disabled with their panel, as a later change would leave them.
    if (FBuddy) EnableWindow(FBuddy, M.IsEnabled());
    SyncValue();
    return true;
}

TQorControlPeer::TPlace TQorControlPeer::Placement() const {
    TRect b = M.BoundsRect();
    TPlace p{S(b.Left), S(b.Top), S(b.Width()), S(b.Height())};
    if (dynamic_cast<TQorUpDown*>(&M)) {
        p.BuddyWidth = std::min(p.Width / 2, S(16));
        p.Width -= p.BuddyWidth;
    }
    if (dynamic_cast<TQorComboBox*>(&M)) {
        p.ItemHeight = p.Height - 6;
        p.Height = S(20) * 8;  // the dropped list
    }
    return p;
}

void TQorControlPeer::ApplyBounds() {
    if (!H) return;
    TPlace p = Placement();
    if (FBuddy) MoveWindow(FBuddy, p.X + p.Width, p.Y, p.BuddyWidth, p.Height, TRUE);
    ApplyItemHeight(p);
    MoveWindow(H, p.X, p.Y, p.Width, p.Height, TRUE);
    ApplyMargins();
}

void TQorControlPeer::ApplyItemHeight(const TPlace& p) {
    if (!p.ItemHeight) return;
    SendMessageW(H, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), p.ItemHeight);
    SendMessageW(H, CB_SETITEMHEIGHT, 0, S(20));
}

void TQorControlPeer::ApplyMargins() {
    if (auto* e = dynamic_cast<TQorEdit*>(&M))
        SendMessageW(H, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN,
                     MAKELPARAM(S(3), e->ExtraSet.ShowExtra ? S(e->ExtraSet.Width) : S(3)));
}

void TQorControlPeer::ApplyFont(bool redraw) {
    if (!H) return;
    TFont font = M.Font();
    if (auto* b = dynamic_cast<TQorButton*>(&M)) font = b->PaintFont();
    if (auto* e = dynamic_cast<TQorEdit*>(&M)) font = e->PaintFont();
    SendMessageW(H, WM_SETFONT, reinterpret_cast<WPARAM>(F.FontFor(font)), redraw);
    if (IsTextBox()) FitTextLine();
}

void TQorControlPeer::FitTextLine() {
    HDC dc = GetDC(H);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(H, WM_GETFONT, 0, 0)));
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(H, dc);
    FLineHeight = tm.tmHeight;
    // The frame is measured again with the new line.
    SetWindowPos(H, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// Rows above (and as many below) the line, out of the height inside the border.
int TQorControlPeer::TextPadding(int innerHeight) const {
    int line = FLineHeight;
    // The extra button is drawn in the text room: it keeps its full height.
    if (auto* e = dynamic_cast<TQorEdit*>(&M); e && e->ExtraSet.ShowExtra) line = std::max(line, S(16));
    return line > 0 ? std::max(0, (innerHeight - line) / 2) : 0;
}

void TQorControlPeer::PaintTextPadding(HDC windowDc) {
    RECT window, client;
    GetWindowRect(H, &window);
    GetClientRect(H, &client);
    MapWindowPoints(H, nullptr, reinterpret_cast<POINT*>(&client), 2);
    OffsetRect(&client, -window.left, -window.top);
    OffsetRect(&window, -window.left, -window.top);
    InflateRect(&window, -1, -1);
    if (client.top <= window.top && client.bottom >= window.bottom) return;
    // The box's own colour, as the box itself asks its parent for it.
    UINT ask = IsWindowEnabled(H) && !(GetWindowLongW(H, GWL_STYLE) & ES_READONLY) ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC;
    auto brush = reinterpret_cast<HBRUSH>(SendMessageW(GetParent(H), ask, reinterpret_cast<WPARAM>(windowDc),
                                                       reinterpret_cast<LPARAM>(H)));
    if (!brush) brush = GetSysColorBrush(ask == WM_CTLCOLOREDIT ? COLOR_WINDOW : COLOR_BTNFACE);
    int saved = SaveDC(windowDc);
    ExcludeClipRect(windowDc, client.left, client.top, client.right, client.bottom);
    FillRect(windowDc, &window, brush);
    RestoreDC(windowDc, saved);
}

void TQorControlPeer::SyncText() {
    if (dynamic_cast<TQorComboBox*>(&M) || dynamic_cast<TQorDateTimePicker*>(&M)) {
        InvalidateRect(H, nullptr, TRUE);
        return;
    }
    int len = GetWindowTextLengthW(H);
    std::wstring shown(static_cast<size_t>(len), L'\0');
    if (len) GetWindowTextW(H, shown.data(), len + 1);
    if (shown != M.Caption()) {
        FSyncing = true;
        SetWindowTextW(H, M.Caption().c_str());
        if (dynamic_cast<TQorEdit*>(&M) || dynamic_cast<TQorUpDown*>(&M))
            SendMessageW(H, EM_SETSEL, M.Caption().size(), M.Caption().size());
        FSyncing = false;
    }
    InvalidateRect(H, nullptr, TRUE);
}

void TQorControlPeer::SyncItems() {
    auto* cb = dynamic_cast<TQorComboBox*>(&M);
    if (!cb) return;
    // The same texts (a mark changed): the list stays as it is, open and highlighted,
    // and only draws the marks again.
    bool same = SendMessageW(H, CB_GETCOUNT, 0, 0) == cb->GetCount();
    for (int i = 0; same && i < cb->GetCount(); ++i) {
        const std::wstring& caption = cb->GetItem(i)->Caption();
        LRESULT len = SendMessageW(H, CB_GETLBTEXTLEN, i, 0);
        std::wstring shown(len > 0 ? static_cast<size_t>(len) : 0, L'\0');
        if (len > 0) SendMessageW(H, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(shown.data()));
        same = shown == caption;
    }
    FSyncing = true;
    if (!same) {
        SendMessageW(H, CB_RESETCONTENT, 0, 0);
        for (int i = 0; i < cb->GetCount(); ++i)
            SendMessageW(H, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(cb->GetItem(i)->Caption().c_str()));
    }
    if (!same || !IsOpenCheckList()) SendMessageW(H, CB_SETCURSEL, static_cast<WPARAM>(cb->ItemIndex()), 0);
    FSyncing = false;
    InvalidateRect(H, nullptr, TRUE);
    if (FList) InvalidateRect(FList, nullptr, TRUE);
}

void TQorControlPeer::SyncValue() {
    FSyncing = true;
    if (auto* ck = dynamic_cast<TQorCheckBox*>(&M)) SendMessageW(H, BM_SETCHECK, ck->Checked() ? BST_CHECKED : BST_UNCHECKED, 0);
    if (auto* pk = dynamic_cast<TQorDateTimePicker*>(&M)) {
        std::wstring fmt;
        if (pk->Kind == TQorDateTimeKind::Time) {
            fmt = pk->TimeFmt12() ? L"hh':'mm':'ss tt" : L"HH':'mm':'ss";
        } else {
            std::wstring s = L"'" + pk->DateSeparator + L"'";
            fmt = pk->DateOrder == TQorDateOrder::MDY   ? L"MM" + s + L"dd" + s + L"yyyy"
                  : pk->DateOrder == TQorDateOrder::DMY ? L"dd" + s + L"MM" + s + L"yyyy"
                                                        : L"yyyy" + s + L"MM" + s + L"dd";
        }
        SendMessageW(H, DTM_SETFORMATW, 0, reinterpret_cast<LPARAM>(fmt.c_str()));
        SYSTEMTIME st = ToSystemTime(pk->DateTime());
        SendMessageW(H, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&st));
    }
    // An open check list keeps its highlight while its marks change.
    if (auto* cb = dynamic_cast<TQorComboBox*>(&M); cb && !IsOpenCheckList())
        SendMessageW(H, CB_SETCURSEL, static_cast<WPARAM>(cb->ItemIndex()), 0);
    if (auto* e = dynamic_cast<TQorEdit*>(&M)) SendMessageW(H, EM_SETPASSWORDCHAR, e->PassWordChar(), 0);
    FSyncing = false;
    SyncText();
}

void TQorControlPeer::ModelChanged(TQorChange change) {
    if (!H) {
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
        case TQorChange::Dropped:
            if (auto* cb = dynamic_cast<TQorComboBox*>(&M))
                if (!!SendMessageW(H, CB_GETDROPPEDSTATE, 0, 0) != cb->DroppedDown())
                    SendMessageW(H, CB_SHOWDROPDOWN, cb->DroppedDown(), 0);
            break;
        case TQorChange::Look:
        case TQorChange::Focus:
            ApplyFont();
            if (auto* e = dynamic_cast<TQorEdit*>(&M)) {
                SendMessageW(H, EM_SETPASSWORDCHAR, e->PassWordChar(), 0);
                ApplyBounds();
            }
            RedrawWindow(H, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
            break;
    }
}

LRESULT TQorControlPeer::Command(WORD code) {
    if (FSyncing) return 0;
    if (dynamic_cast<TQorButton*>(&M) || dynamic_cast<TQorCheckBox*>(&M)) {
        if (code != BN_CLICKED) return 0;
        bool mouse = FMousePressed;
        FMousePressed = false;
        if (auto* mb = dynamic_cast<TQorMenuButton*>(&M)) {
            RECT rc;
            GetClientRect(H, &rc);
            if (!mouse)
                mb->Click();
            else if (FClickX >= rc.right - S(22))
                mb->ClickRightPart();
            else
                mb->ClickLeftPart();
            mb->MouseUp(false);
        } else if (auto* b = dynamic_cast<TQorButton*>(&M)) {
            if (mouse)
                b->MouseUp(true);
            else
                b->Click();
        } else if (auto* ck = dynamic_cast<TQorCheckBox*>(&M)) {
            if (mouse)
                ck->MouseUp(true);
            else
                ck->Click();
        }
        return 0;
    }
    if (auto* cb = dynamic_cast<TQorComboBox*>(&M)) {
        if (code == CBN_DROPDOWN) cb->DropDown();
        if (code == CBN_CLOSEUP) cb->CloseUp();
        if (code == CBN_SELCHANGE && !FListMouse) {
            int sel = static_cast<int>(SendMessageW(H, CB_GETCURSEL, 0, 0));
            // In a check list the keys only move the highlight (Space and Enter act on
            // it); the list shows the model's item again once it is closed.
            if (!cb->Setting.ShowCheckBox)
                cb->SetItemIndex(sel);
            else if (!IsOpenCheckList())
                SyncValue();
        }
        if (code == CBN_CLOSEUP && cb->Setting.ShowCheckBox) SyncValue();
        return 0;
    }
    if (code == EN_CHANGE) {
        int len = GetWindowTextLengthW(H);
        std::wstring text(static_cast<size_t>(len), L'\0');
        if (len) GetWindowTextW(H, text.data(), len + 1);
        if (text == M.Caption()) return 0;
        bool accepted = false;
        if (auto* e = dynamic_cast<TQorEdit*>(&M)) accepted = e->UserReplaceText(text);
        if (auto* u = dynamic_cast<TQorUpDown*>(&M)) accepted = u->UserEditText(text);
        if (!accepted) {
            MessageBeep(MB_OK);
            SyncText();
        }
        return 0;
    }
    if (code == STN_CLICKED) M.ClickByUser();
    return 0;
}

LRESULT TQorControlPeer::Notify(NMHDR* hdr, bool& handled) {
    handled = true;
    if (hdr->code == NM_CUSTOMDRAW && hdr->hwndFrom == H &&
        (dynamic_cast<TQorButton*>(&M) || dynamic_cast<TQorCheckBox*>(&M)))
        return CustomDrawButton(reinterpret_cast<NMCUSTOMDRAW*>(hdr));
    if (auto* ud = dynamic_cast<TQorUpDown*>(&M); ud && hdr->code == UDN_DELTAPOS) {
        auto* nm = reinterpret_cast<NMUPDOWN*>(hdr);
        if (nm->iDelta > 0)
            ud->UpClick();
        else if (nm->iDelta < 0)
            ud->DownClick();
        return 1;  // the number box keeps its own text
    }
    if (auto* pk = dynamic_cast<TQorDateTimePicker*>(&M)) {
        if (hdr->code == DTN_DATETIMECHANGE && !FSyncing) {
            auto* nm = reinterpret_cast<NMDATETIMECHANGE*>(hdr);
            if (nm->dwFlags != GDT_VALID) return 0;
            const SYSTEMTIME& st = nm->st;
            TDateTime v = pk->Kind == TQorDateTimeKind::Time
                              ? pk->Date() + EncodeTime(st.wHour, st.wMinute, st.wSecond)
                              : EncodeDate(st.wYear, st.wMonth, st.wDay) + pk->Time();
            bool spin = FSpin;
            FSpin = false;
            pk->UserSetDateTime(v, spin);
            return 0;
        }
        if (hdr->code == DTN_DROPDOWN) {
            if (TQorCalendar* cal = pk->DropDownCalendar()) {
                HWND mc = reinterpret_cast<HWND>(SendMessageW(H, DTM_GETMONTHCAL, 0, 0));
                if (mc) {
                    SendMessageW(mc, MCM_SETCOLOR, MCSC_BACKGROUND, ToColorRef(cal->BackColor));
                    SendMessageW(mc, MCM_SETCOLOR, MCSC_MONTHBK, ToColorRef(cal->BackColor));
                    SendMessageW(mc, MCM_SETCOLOR, MCSC_TEXT, ToColorRef(cal->DayNameColor));
                    SendMessageW(mc, MCM_SETCOLOR, MCSC_TITLEBK, ToColorRef(cal->SelectColor));
                    SendMessageW(mc, MCM_SETCOLOR, MCSC_TITLETEXT, ToColorRef(cal->YearMonthColor));
                    SendMessageW(mc, MCM_SETCOLOR, MCSC_TRAILINGTEXT, ToColorRef(cal->WeekDayColor));
                }
            }
            return 0;
        }
        if (hdr->code == DTN_CLOSEUP) {
            pk->CloseCalendar();
            return 0;
        }
    }
    handled = false;
    return 0;
}

LRESULT TQorControlPeer::CustomDrawButton(NMCUSTOMDRAW* cd) {
    if (cd->dwDrawStage != CDDS_PREPAINT || IsHighContrast()) return CDRF_DODEFAULT;
    TGdiCanvas canvas(cd->hdc, cd->rc.right, cd->rc.bottom);
    canvas.Dpi = F.Form().Dpi();
    TRect rc = ToRect(cd->rc);
    TQorColorManager* cm = Colors();
    TQorSkinManager* skins = M.SkinManager();
    bool focused = (cd->uItemState & CDIS_FOCUS) != 0;
    if (auto* b = dynamic_cast<TQorButton*>(&M)) {
        TQorBtnInfo st = b->State();
        TColor face = !b->IsEnabled() ? (cm ? cm->Btn.Disable : RGBHex(0xF3F3F3))
                      : st.Down       ? (cm ? cm->Btn.Down : RGBHex(0xE6F0FD))
                      : st.MouseIn    ? (cm ? cm->Btn.Over : RGBHex(0xE6F0FD))
                                      : (cm ? cm->Btn.Normal : RGBHex(0xF8F8F8));
        face = b->PaintColor(face);
        TColor border = b->PaintBorder(cm ? (focused ? cm->Border.Active : cm->Border.Normal) : RGBHex(0xD9D9D9));
        canvas.FillRect(rc, F.BackgroundOf(M.Parent()));
        canvas.FillRect(rc, face);
        if (border != clNone) canvas.FrameRect(rc, border, 1);
        TFont font = M.Font();
        font.Color = TextColor(&TQorFontColors::Btn);
        font = b->PaintFont(font);
        TRect textRect = rc;
        int state = !b->IsEnabled() ? 3 : st.Down ? 2 : st.MouseIn ? 1 : 0;
        if (M.SkinSet().Btn >= 0) DrawSkin(canvas, skins, M.SkinSet().Btn, state, rc);
        if (M.SkinSet().Graph >= 0 && skins && skins->Skins.GetItem(M.SkinSet().Graph)) {
            const TQorSkinItem* g = skins->Skins.GetItem(M.SkinSet().Graph);
            int gw = S(g->Width()), gh = S(g->Height());
            int textW = M.Caption().empty() ? 0 : std::min(rc.Width() - gw, static_cast<int>(M.Caption().size()) * S(7));
            int left = rc.Left + (rc.Width() - gw - textW - (textW ? S(6) : 0)) / 2;
            DrawSkin(canvas, skins, M.SkinSet().Graph, g->States() > 1 ? state : 0,
                     TRect{left, rc.Top + (rc.Height() - gh) / 2, left + gw, rc.Top + (rc.Height() + gh) / 2});
            textRect.Left = left + gw + S(6);
            textRect.Right = textRect.Left + textW + S(8);
        }
        if (auto* mb = dynamic_cast<TQorMenuButton*>(&M)) {
            int aw = S(22);
            TColor line = mb->SplitLineColor(cm ? cm->Border.Normal : RGBHex(0xD9D9D9));
            if (line != clNone) canvas.Line(rc.Right - aw, rc.Top + S(4), rc.Right - aw, rc.Bottom - S(4), line, 1);
            int cx = rc.Right - aw / 2, cy = (rc.Top + rc.Bottom) / 2;
            canvas.FillPolygons({{{cx - S(4) * 1.0, cy - S(2) * 1.0}, {cx + S(4) * 1.0, cy - S(2) * 1.0}, {cx * 1.0, cy + S(3) * 1.0}}},
                                font.Color, 1, false);
            textRect.Right -= aw;
        }
        canvas.Text(textRect, M.Caption(), font, tfCenter | tfVCenter | tfEndEllipsis);
        if (focused && !(cd->uItemState & CDIS_SHOWKEYBOARDCUES)) {
            RECT fr = cd->rc;
            InflateRect(&fr, -S(3), -S(3));
            DrawFocusRect(cd->hdc, &fr);
        }
        if (b->OnAfterDraw) b->OnAfterDraw(b, canvas, rc);
        return CDRF_SKIPDEFAULT;
    }
    auto* ck = static_cast<TQorCheckBox*>(&M);
    canvas.FillRect(rc, F.BackgroundOf(M.Parent()));
    int box = S(16);
    TRect mark{rc.Left, rc.Top + (rc.Height() - box) / 2, rc.Left + box, rc.Top + (rc.Height() + box) / 2};
    bool hot = (cd->uItemState & CDIS_HOT) != 0, down = (cd->uItemState & CDIS_SELECTED) != 0;
    int look = !ck->IsEnabled() ? 3 : down ? 2 : hot ? 1 : 0;
    int skin = M.SkinSet().Check >= 0 ? M.SkinSet().Check : ck->RadioItem ? skRadio : skCheckbox;
    if (!DrawSkin(canvas, skins, skin, (ck->Checked() ? 4 : 0) + look, mark)) {
        canvas.FrameRect(mark, RGBHex(0x8D99AE), 1);
        if (ck->Checked()) canvas.FillRect(TRect{mark.Left + S(4), mark.Top + S(4), mark.Right - S(4), mark.Bottom - S(4)}, RGBHex(0x2F80D1));
    }
    TFont font = M.Font();
    font.Color = TextColor(&TQorFontColors::Common);
    TRect text{mark.Right + S(5), rc.Top, rc.Right, rc.Bottom};
    canvas.Text(text, M.Caption(), font, tfVCenter | tfEndEllipsis);
    if (focused) {
        RECT fr{text.Left - 1, rc.Top + 1, rc.Right - 1, rc.Bottom - 1};
        DrawFocusRect(cd->hdc, &fr);
    }
    return CDRF_SKIPDEFAULT;
}

HBRUSH TQorControlPeer::CtlColor(HDC dc) {
    TQorColorManager* cm = Colors();
    if (dynamic_cast<TQorEdit*>(&M) || dynamic_cast<TQorUpDown*>(&M)) {
        TColor bg = M.Color() != clNone ? M.Color() : cm ? cm->Form.Main : clWhite;
        TFont font = M.Font();
        if (M.AcceptColorManager && cm) font.Color = M.IsEnabled() ? cm->Font.Common.Normal : cm->Font.Common.Disable;
        if (auto* e = dynamic_cast<TQorEdit*>(&M)) font = e->PaintFont(font);
        SetTextColor(dc, ToColorRef(font.Color));
        SetBkColor(dc, ToColorRef(bg));
        return F.SolidBrush(bg);
    }
    SetTextColor(dc, ToColorRef(TextColor(&TQorFontColors::Common)));
    SetBkMode(dc, TRANSPARENT);
    return F.BackgroundBrush(M.Parent());
}

void TQorControlPeer::DrawItem(DRAWITEMSTRUCT* dis) {
    auto* cb = dynamic_cast<TQorComboBox*>(&M);
    if (!cb) return;
    TGdiCanvas canvas(dis->hDC, dis->rcItem.right, dis->rcItem.bottom);
    canvas.Dpi = F.Form().Dpi();
    TRect rc = ToRect(dis->rcItem);
    TQorColorManager* cm = Colors();
    TFont font = M.Font();
    font.Color = TextColor(&TQorFontColors::Item);
    bool editPart = (dis->itemState & ODS_COMBOBOXEDIT) || dis->itemID == static_cast<UINT>(-1);
    TColor bg = M.Color() != clNone ? M.Color() : cm ? cm->Form.Main : clWhite;
    if (editPart) {
        canvas.FillRect(rc, bg);
        canvas.Text(TRect{rc.Left + S(3), rc.Top, rc.Right, rc.Bottom}, cb->Text(), font, tfVCenter | tfEndEllipsis);
        return;
    }
    TQorCboxItem* item = cb->GetItem(static_cast<int>(dis->itemID));
    if (!item) return;
    TColor back = (dis->itemState & ODS_SELECTED) ? (cm ? cm->Item.Over : RGBHex(0xE1EDF2)) : (cm ? cm->Form.Drop : clWhite);
    canvas.FillRect(rc, back == clNone ? bg : back);
    int left = rc.Left + S(3);
    if (cb->Setting.ShowCheckBox) {
        int box = S(16);
        TRect mark{left, rc.Top + (rc.Height() - box) / 2, left + box, rc.Top + (rc.Height() + box) / 2};
        DrawSkin(canvas, M.SkinManager(), skCheckbox, item->Checked() ? 4 : 0, mark);
        left = mark.Right + S(5);
    }
    canvas.Text(TRect{left, rc.Top, rc.Right, rc.Bottom}, item->Caption(), font, tfVCenter | tfEndEllipsis);
}

LRESULT CALLBACK TQorControlPeer::SubclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                               DWORD_PTR ref) {
    return reinterpret_cast<TQorControlPeer*>(ref)->Subclassed(hwnd, msg, wParam, lParam);
}

LRESULT TQorControlPeer::Subclassed(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) noexcept {
    if (hwnd != H) {
        // The picker's spin buttons.
        if (msg == WM_LBUTTONDOWN) FSpin = true;
        return DefSubclassProc(hwnd, msg, wParam, lParam);
    }
    auto* button = dynamic_cast<TQorButton*>(&M);
    auto* check = dynamic_cast<TQorCheckBox*>(&M);
    switch (msg) {
        case WM_SETFOCUS:
            F.Form().FocusChangedByUser(&M);
            break;
        case WM_MOUSEMOVE:
            if (button && !button->MouseIn()) {
                button->MouseEnter();
                TRACKMOUSEEVENT tme{sizeof(tme), TME_LEAVE, H, 0};
                TrackMouseEvent(&tme);
            }
            break;
        case WM_MOUSELEAVE:
            if (button) button->MouseLeave();
            break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            if (button || check) {
                FMousePressed = true;
                FClickX = GET_X_LPARAM(lParam);
                if (button) button->MouseDown();
                if (check) check->MouseDown();
                if (!M.IsEnabled()) FMousePressed = false;
            }
            break;
        case WM_LBUTTONUP:
            if (button || check) {
                LRESULT r = DefSubclassProc(hwnd, msg, wParam, lParam);
                // Released away from the control: no BN_CLICKED came.
                if (FMousePressed) {
                    FMousePressed = false;
                    if (button) button->MouseUp(false);
                    if (check) check->MouseUp(false);
                }
                return r;
            }
            break;
        case WM_KEYDOWN:
            if (dynamic_cast<TQorDateTimePicker*>(&M) && (wParam == VK_UP || wParam == VK_DOWN)) FSpin = true;
            // Enter on the highlighted item of an open check list: a click on its text.
            if (wParam == VK_RETURN && IsOpenCheckList()) {
                ClickListItem(static_cast<int>(SendMessageW(H, CB_GETCURSEL, 0, 0)), false);
                return 0;
            }
            break;
        case WM_CHAR:
            // Space on the highlighted item of an open check list: a click on its check mark.
            if (wParam == L' ' && IsOpenCheckList()) {
                ClickListItem(static_cast<int>(SendMessageW(H, CB_GETCURSEL, 0, 0)), true);
                return 0;
            }
            break;
        case WM_SETCURSOR:
            if (M.Cursor == TQorCursor::HandPoint) {
                SetCursor(LoadCursorW(nullptr, IDC_HAND));
                return TRUE;
            }
            break;
        case WM_CONTEXTMENU:
            if (auto* e = dynamic_cast<TQorEdit*>(&M)) {
                TQorCaptionHintManager defaults;
                const TQorEditCaptionSet& c =
                    (M.Form() && M.Form()->CaptionHintManager ? *M.Form()->CaptionHintManager : defaults).EditCaptionSet;
                HMENU menu = CreatePopupMenu();
                bool masked = e->PassWordChar() != 0;
                AppendMenuW(menu, MF_STRING, WM_UNDO, c.Undo.c_str());
                AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
                AppendMenuW(menu, MF_STRING | (masked ? MF_GRAYED : 0), WM_CUT, c.Cut.c_str());
                AppendMenuW(menu, MF_STRING | (masked ? MF_GRAYED : 0), WM_COPY, c.Copy.c_str());
                AppendMenuW(menu, MF_STRING, WM_PASTE, c.Paste.c_str());
                AppendMenuW(menu, MF_STRING, WM_CLEAR, c.Delete.c_str());
                AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
                AppendMenuW(menu, MF_STRING, EM_SETSEL, c.SelectAll.c_str());
                POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
                if (pt.x == -1 && pt.y == -1) {
                    pt = {0, 0};
                    ClientToScreen(H, &pt);
                }
                UINT cmd = TrackPopupMenuEx(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, pt.x, pt.y, H, nullptr);
                DestroyMenu(menu);
                if (cmd == EM_SETSEL)
                    SendMessageW(H, EM_SETSEL, 0, -1);
                else if (cmd)
                    SendMessageW(H, cmd, 0, 0);
                return 0;
            }
            break;
        case WM_PAINT:
            if (auto* e = dynamic_cast<TQorEdit*>(&M)) {
                LRESULT r = DefSubclassProc(hwnd, msg, wParam, lParam);
                RECT rc;
                GetClientRect(H, &rc);
                HDC dc = GetDC(H);
                {
                    TGdiCanvas canvas(dc, rc.right, rc.bottom);
                    canvas.Dpi = F.Form().Dpi();
                    if (e->Text().empty() && GetFocus() != H && !e->TxtHint.empty()) {
                        TFont hint = e->Font();
                        hint.Color = e->TxtHintColor(RGBHex(0xA0A0A0));
                        canvas.Text(TRect{rc.left + S(4), rc.top, rc.right, rc.bottom}, e->TxtHint, hint,
                                    tfVCenter | tfEndEllipsis);
                    }
                    if (e->ExtraSet.ShowExtra) {
                        int w = S(e->ExtraSet.Width), sz = S(16);
                        TRect r2{rc.right - w + (w - sz) / 2, (rc.bottom - sz) / 2, rc.right - w + (w + sz) / 2, (rc.bottom + sz) / 2};
                        DrawSkin(canvas, M.SkinManager(), M.SkinSet().ExtraBtn, 0, r2);
                    }
                }
                ReleaseDC(H, dc);
                return r;
            }
            if (auto* pk = dynamic_cast<TQorDateTimePicker*>(&M); pk && GetFocus() != H && !IsHighContrast()) {
                // The native picker draws its text in the system colours; away from the focus the
                // kit draws the shown text itself in the theme's colours.
                LRESULT r = DefSubclassProc(hwnd, msg, wParam, lParam);
                RECT rc;
                GetClientRect(H, &rc);
                rc.right -= S(pk->Kind == TQorDateTimeKind::Time ? 16 : 20);
                HDC dc = GetDC(H);
                {
                    TGdiCanvas canvas(dc, rc.right, rc.bottom);
                    canvas.Dpi = F.Form().Dpi();
                    TQorColorManager* cm = Colors();
                    TRect text = ToRect(rc);
                    canvas.FillRect(TRect{text.Left + 1, text.Top + 1, text.Right, text.Bottom - 1},
                                    M.Color() != clNone ? M.Color() : cm ? cm->Form.Main : clWhite);
                    TFont font = M.Font();
                    font.Color = TextColor(&TQorFontColors::Common);
                    canvas.Text(TRect{text.Left + S(4), text.Top, text.Right, text.Bottom}, pk->DisplayText(), font,
                                tfVCenter | tfEndEllipsis);
                }
                ReleaseDC(H, dc);
                return r;
            }
            break;
        case WM_NCCALCSIZE:
            if (IsTextBox()) {
                LRESULT r = DefSubclassProc(hwnd, msg, wParam, lParam);
                RECT& rc = wParam ? reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : *reinterpret_cast<RECT*>(lParam);
                InflateRect(&rc, -1, -1);
                int pad = TextPadding(rc.bottom - rc.top);
                rc.top += pad;
                rc.bottom -= pad;
                return r;
            }
            break;
        case WM_NCHITTEST:
            // A press above or below the line is a press in the box.
            if (IsTextBox()) return HTCLIENT;
            break;
        case WM_NCPAINT:
            if (IsTextBox()) {
                HDC dc = GetWindowDC(H);
                PaintTextPadding(dc);
                RECT rc;
                GetWindowRect(H, &rc);
                OffsetRect(&rc, -rc.left, -rc.top);
                if (IsHighContrast()) {
                    FrameRect(dc, &rc, GetSysColorBrush(COLOR_WINDOWFRAME));
                } else {
                    TQorColorManager* cm = Colors();
                    TColor c = !M.IsEnabled() ? (cm ? cm->Border.Disable : RGBHex(0xEDEDED))
                               : GetFocus() == H ? (cm ? cm->Border.Active : RGBHex(0x83B3E8))
                                                 : (cm ? cm->Border.Normal : RGBHex(0xD9D9D9));
                    FrameRect(dc, &rc, F.SolidBrush(c));
                }
                ReleaseDC(H, dc);
                return 0;
            }
            break;
        case WM_KILLFOCUS:
            if (dynamic_cast<TQorEdit*>(&M) || dynamic_cast<TQorUpDown*>(&M))
                RedrawWindow(H, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
            break;
        case WM_NCDESTROY:
            RemoveWindowSubclass(hwnd, &TQorControlPeer::SubclassProc, kSubclassId);
            break;
        default:
            break;
    }
    if (msg == WM_LBUTTONDOWN) {
        if (auto* e = dynamic_cast<TQorEdit*>(&M); e && e->ExtraSet.ShowExtra) {
            RECT rc;
            GetClientRect(H, &rc);
            if (GET_X_LPARAM(lParam) >= rc.right - S(e->ExtraSet.Width)) {
                e->ClickExtraButton();
                return 0;
            }
        }
    }
    if (msg == WM_SETFOCUS && (dynamic_cast<TQorEdit*>(&M) || dynamic_cast<TQorUpDown*>(&M))) {
        LRESULT r = DefSubclassProc(hwnd, msg, wParam, lParam);
        RedrawWindow(H, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
        return r;
    }
    return DefSubclassProc(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK TQorControlPeer::ListProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                           DWORD_PTR ref) {
    return reinterpret_cast<TQorControlPeer*>(ref)->ListMessage(hwnd, msg, wParam, lParam);
}

bool TQorControlPeer::IsOpenCheckList() const {
    auto* cb = dynamic_cast<TQorComboBox*>(&M);
    return cb && cb->Setting.ShowCheckBox && SendMessageW(H, CB_GETDROPPEDSTATE, 0, 0);
}

// An item of the open list clicked, by the mouse or the keys, on its check mark or on its text.
void TQorControlPeer::ClickListItem(int index, bool onCheck) {
    auto* cb = static_cast<TQorComboBox*>(&M);
    if (index < 0) return;
    FListMouse = true;
    if (onCheck) {
        cb->ClickItemCheck(index);
    } else {
        cb->ClickItemText(index);
        if (!cb->DroppedDown()) SendMessageW(H, CB_SHOWDROPDOWN, FALSE, 0);
    }
    FListMouse = false;
    if (FList) InvalidateRect(FList, nullptr, TRUE);
    InvalidateRect(H, nullptr, TRUE);
}

// The open list of a combo box: a press on a check mark checks, on a text clicks.
LRESULT TQorControlPeer::ListMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) noexcept {
    auto* cb = static_cast<TQorComboBox*>(&M);
    if (msg == WM_LBUTTONUP) {
        POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        RECT rc;
        GetClientRect(hwnd, &rc);
        if (PtInRect(&rc, pt)) {
            LRESULT hit = SendMessageW(hwnd, LB_ITEMFROMPOINT, 0, MAKELPARAM(pt.x, pt.y));
            if (!HIWORD(hit)) {
                ClickListItem(LOWORD(hit), cb->Setting.ShowCheckBox && pt.x < S(22));
                return 0;
            }
        }
    }
    if (msg == WM_NCDESTROY) RemoveWindowSubclass(hwnd, &TQorControlPeer::ListProc, kSubclassId);
    return DefSubclassProc(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK TQorControlPeer::CustomProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (IsForeignPointerMessage(msg)) return DefWindowProcW(hwnd, msg, wParam, lParam);
    if (msg == WM_NCCREATE) {
        auto* self = static_cast<TQorControlPeer*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        self->H = hwnd;
    }
    auto* self = reinterpret_cast<TQorControlPeer*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self || !self->H) return DefWindowProcW(hwnd, msg, wParam, lParam);
    return self->Custom(msg, wParam, lParam);
}

LRESULT TQorControlPeer::Custom(UINT msg, WPARAM wParam, LPARAM lParam) noexcept {
    switch (msg) {
        case WM_PAINT:
            PaintBuffered(H, F.Form().Dpi(), [this](TGdiCanvas& c, const RECT& rc) { PaintCustom(c, rc); });
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_LBUTTONUP: {
            if (auto* rater = dynamic_cast<TQorRater*>(&M)) {
                RECT rc;
                GetClientRect(H, &rc);
                int star = std::max(1L, rc.right / 5);
                int x = GET_X_LPARAM(lParam);
                rater->PressStar(x / star + 1, x % star < star / 2);
                InvalidateRect(H, nullptr, FALSE);
            } else {
                M.ClickByUser();
            }
            return 0;
        }
        case WM_SETCURSOR:
            if (M.Cursor == TQorCursor::HandPoint) {
                SetCursor(LoadCursorW(nullptr, IDC_HAND));
                return TRUE;
            }
            break;
        case WM_COMMAND:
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

void TQorControlPeer::PaintCustom(TGdiCanvas& canvas, const RECT& r) {
    TRect rc = ToRect(r);
    TQorSkinManager* skins = M.SkinManager();
    if (auto* panel = dynamic_cast<TQorPanel*>(&M)) {
        TColor c = panel->PaintColor();
        canvas.FillRect(rc, c != clNone ? c : F.BackgroundOf(M.Parent()));
        return;
    }
    canvas.FillRect(rc, F.BackgroundOf(M.Parent()));
    if (auto* img = dynamic_cast<TQorImage*>(&M)) {
        DrawSkin(canvas, skins, M.SkinSet().Graph, img->ImageIndex, rc);
        if (img->OnAfterDraw) img->OnAfterDraw(img, canvas, rc);
        return;
    }
    if (auto* rater = dynamic_cast<TQorRater*>(&M)) {
        int star = rc.Width() / 5, halves = rater->HalfStars();
        for (int i = 0; i < 5; ++i) {
            double cx = star * i + star / 2.0, cy = rc.Height() / 2.0, R = std::min(star, rc.Height()) * 0.45;
            std::vector<TPointF> pts;
            for (int k = 0; k < 10; ++k) {
                double a = -3.14159265358979 / 2 + k * 3.14159265358979 / 5, rr = k % 2 ? R * 0.45 : R;
                pts.push_back({cx + rr * std::cos(a), cy + rr * std::sin(a)});
            }
            TColor fill = halves >= 2 * (i + 1) ? RGBHex(0xF2A100) : halves == 2 * i + 1 ? RGBHex(0xF7C766) : RGBHex(0xD9D9D9);
            canvas.FillPolygons({pts}, fill, 1, false);
        }
        return;
    }
    if (auto* adv = dynamic_cast<TQorAdvLabel*>(&M)) {
        // Runs flow left to right, wrapping at word ends.
        HDC dc = canvas.Dc();
        int x = 0, y = 0, lineH = 0;
        for (const TQorTextRun& run : adv->Runs()) {
            TQorTxtStyle* style = adv->Styles.GetItem(run.StyleIndex);
            TFont font = style ? style->Font : M.Font();
            HFONT hf = CreateQorFont(font, F.Form().Dpi());
            HGDIOBJ old = SelectObject(dc, hf);
            size_t pos = 0;
            while (pos < run.Text.size()) {
                size_t end = run.Text.find(L' ', pos);
                end = end == std::wstring::npos ? run.Text.size() : end + 1;
                std::wstring word = run.Text.substr(pos, end - pos);
                SIZE sz{};
                GetTextExtentPoint32W(dc, word.c_str(), static_cast<int>(word.size()), &sz);
                if (x > 0 && x + sz.cx > rc.Right) {
                    x = 0;
                    y += lineH;
                }
                canvas.Text(TRect{x, y, x + sz.cx + 2, y + sz.cy}, word, font, tfSingleLine);
                x += sz.cx;
                lineH = std::max(lineH, static_cast<int>(sz.cy));
                pos = end;
            }
            if (run.NewLine) {
                x = 0;
                y += lineH;
            }
            SelectObject(dc, old);
            DeleteObject(hf);
        }
    }
}

// ---- The form peer ----

TQorFormPeer::TQorFormPeer(TQorForm& form) : FForm(form) {}

TQorFormPeer::~TQorFormPeer() {
    FForm.AttachPeer(nullptr);
    // The child windows still call their peers while they are destroyed.
    if (Handle()) DestroyWindow(Handle());
    FControls.clear();
    for (auto& [color, brush] : FBrushes) DeleteObject(brush);
    for (auto& [key, font] : FFonts) DeleteObject(font);
}

bool TQorFormPeer::Create(const wchar_t* className, HWND owner, bool controlsLater) {
    static bool registered = [] {
        INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_STANDARD_CLASSES | ICC_DATE_CLASSES | ICC_UPDOWN_CLASS | ICC_BAR_CLASSES |
                                                  ICC_WIN95_CLASSES};
        InitCommonControlsEx(&icc);
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = &TQorControlPeer::CustomProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.lpszClassName = kCustomClass;
        RegisterClassExW(&wc);
        return true;
    }();
    (void)registered;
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
    auto peer = std::make_unique<TQorControlPeer>(container, *this);
    TQorControlPeer* p = peer.get();
    FControls.push_back(std::move(peer));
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

SIZE TQorFormPeer::WindowSize() const {
    int b = Scale(FForm.BorderWidth);
    return {Scale(FForm.ClientWidth) + 2 * b, Scale(FForm.CaptionSet.Height) + Scale(FForm.ClientHeight) + b};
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

// Tool tips of the frame buttons, from the caption-hint manager.
void TQorFormPeer::UpdateFrameButtonTips() {
    if (!FTooltip) return;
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

HFONT TQorFormPeer::FontFor(const TFont& font) {
    TFontKey key{font.Name, font.Size, font.Charset, font.Style, FForm.Dpi()};
    auto it = FFonts.find(key);
    if (it != FFonts.end()) return it->second;
    HFONT made = CreateQorFont(font, FForm.Dpi());
    FFonts[key] = made;
    return made;
}

HBRUSH TQorFormPeer::SolidBrush(TColor c) {
    auto it = FBrushes.find(c);
    if (it != FBrushes.end()) return it->second;
    HBRUSH b = CreateSolidBrush(ToColorRef(c));
    FBrushes[c] = b;
    return b;
}

void TQorFormPeer::ModelChanged(TQorChange change) {
    if (change == TQorChange::Text) SetWindowTextW(Handle(), FForm.Caption().c_str());
    if (change == TQorChange::Look) UpdateFrameButtonTips();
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
    PaintBuffered(Handle(), FForm.Dpi(), [this](TGdiCanvas& canvas, const RECT& r) {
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

LRESULT TQorFormPeer::ChildMessage(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) noexcept {
    handled = true;
    switch (msg) {
        case WM_COMMAND:
            if (TQorControlPeer* p = PeerOfWindow(reinterpret_cast<HWND>(lParam))) return p->Command(HIWORD(wParam));
            break;
        case WM_NOTIFY: {
            auto* hdr = reinterpret_cast<NMHDR*>(lParam);
            if (TQorControlPeer* p = PeerOfWindow(hdr->hwndFrom)) {
                bool done = false;
                LRESULT r = p->Notify(hdr, done);
                if (done) return r;
            }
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

LRESULT TQorFormPeer::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) noexcept {
    try {
        if (msg == WM_MEASUREITEM && reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->CtlType == ODT_MENU) {
            MeasureQorMenuItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam), FForm.Dpi());
            return TRUE;
        }
        if (msg == WM_DRAWITEM && reinterpret_cast<DRAWITEMSTRUCT*>(lParam)->CtlType == ODT_MENU) {
            DrawQorMenuItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam), FForm.Dpi());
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
                break;
            case WM_SETFOCUS:
                if (FForm.ActiveControl())
                    if (HWND h = ControlWindow(*FForm.ActiveControl())) SetFocus(h);
                return 0;
            case WM_DPICHANGED: {
                FForm.SetDpi(LOWORD(wParam));
                const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
                SetWindowPos(Handle(), nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                             suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
                Relayout();
                return 0;
            }
            default: {
                intptr_t result = 0;
                if (FForm.OnMessage && FForm.OnMessage(&FForm, msg, wParam, lParam, result)) return result;
                break;
            }
        }
    } catch (...) {
        // Nothing crosses the window procedure; the message gets its default handling.
    }
    return DefaultHandler(msg, wParam, lParam);
}
