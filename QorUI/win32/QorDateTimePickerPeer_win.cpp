// Date and time pickers: the native picker, its text drawn in the theme's colours
// away from the focus, its calendar in the model's colours.
#include "QorUI/win32/QorControlPeer_win.h"
#include "QorUI/win32/QorFormPeer_win.h"

namespace {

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

class TQorDateTimePickerPeer : public TQorControlPeer {
public:
    TQorDateTimePickerPeer(TQorDateTimePicker& model, TQorFormPeer& form) : TQorControlPeer(model, form), P(model) {}
    bool Notify(NMHDR* hdr, LRESULT& result) override;

protected:
    TWindowKind Kind() const override {
        return {DATETIMEPICK_CLASSW,
                static_cast<DWORD>(WS_TABSTOP | (P.Kind == TQorDateTimeKind::Time ? DTS_TIMEFORMAT : DTS_SHORTDATEFORMAT)),
                0, false};
    }
    void Created(const TPlace&) override {
        // The picker's own spin buttons: a press there is a step by the user.
        if (HWND spin = FindWindowExW(H, nullptr, UPDOWN_CLASSW, nullptr)) Subclass(spin);
    }
    void ShowValue() override;
    void SyncText() override { InvalidateRect(H, nullptr, TRUE); }
    bool Message(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void PaintText(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);
    void PaintFrame();
    void PaintDropButton();
    TQorDateTimePicker& P;
    bool FSpin = false;  // the change under way comes from the up and down buttons or keys
};

void TQorDateTimePickerPeer::ShowValue() {
    const std::wstring fmt = P.Format();
    SendMessageW(H, DTM_SETFORMATW, 0, reinterpret_cast<LPARAM>(fmt.c_str()));
    SYSTEMTIME st = ToSystemTime(P.DateTime());
    SendMessageW(H, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&st));
}

bool TQorDateTimePickerPeer::Notify(NMHDR* hdr, LRESULT& result) {
    result = 0;
    if (hdr->code == DTN_DATETIMECHANGE) {
        auto* nm = reinterpret_cast<NMDATETIMECHANGE*>(hdr);
        if (FSyncing || nm->dwFlags != GDT_VALID) return !FSyncing;
        const SYSTEMTIME& st = nm->st;
        TDateTime v = P.Kind == TQorDateTimeKind::Time ? P.Date() + EncodeTime(st.wHour, st.wMinute, st.wSecond)
                                                       : EncodeDate(st.wYear, st.wMonth, st.wDay) + P.Time();
        bool spin = FSpin;
        FSpin = false;
        P.UserSetDateTime(v, spin);
        return true;
    }
    if (hdr->code == DTN_DROPDOWN) {
        TQorCalendar* cal = P.DropDownCalendar();
        HWND mc = cal ? reinterpret_cast<HWND>(SendMessageW(H, DTM_GETMONTHCAL, 0, 0)) : nullptr;
        if (mc) {
            SendMessageW(mc, MCM_SETCOLOR, MCSC_BACKGROUND, ToColorRef(cal->BackColor));
            SendMessageW(mc, MCM_SETCOLOR, MCSC_MONTHBK, ToColorRef(cal->BackColor));
            SendMessageW(mc, MCM_SETCOLOR, MCSC_TEXT, ToColorRef(cal->DayNameColor));
            SendMessageW(mc, MCM_SETCOLOR, MCSC_TITLEBK, ToColorRef(cal->SelectColor));
            SendMessageW(mc, MCM_SETCOLOR, MCSC_TITLETEXT, ToColorRef(cal->YearMonthColor));
            SendMessageW(mc, MCM_SETCOLOR, MCSC_TRAILINGTEXT, ToColorRef(cal->WeekDayColor));
        }
        return true;
    }
    if (hdr->code == DTN_CLOSEUP) {
        P.CloseCalendar();
        return true;
    }
    return false;
}

bool TQorDateTimePickerPeer::Message(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (hwnd != H) {
        // The picker's spin buttons.
        if (msg == WM_LBUTTONDOWN) FSpin = true;
        if (msg == WM_PAINT && !IsHighContrast()) {
            PaintSpin(hwnd);
            result = 0;
            return true;
        }
        if (msg == WM_ERASEBKGND && !IsHighContrast()) {
            result = 1;
            return true;
        }
        return false;
    }
    if (msg == WM_KEYDOWN && (wParam == VK_UP || wParam == VK_DOWN)) FSpin = true;
    if (msg == WM_SETFOCUS || msg == WM_KILLFOCUS) {
        // The frame shows the focus.
        result = CallDefault(hwnd, msg, wParam, lParam);
        RedrawWindow(H, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
        return true;
    }
    if (msg == WM_NCPAINT && !IsHighContrast() && (GetWindowLongW(H, GWL_EXSTYLE) & WS_EX_CLIENTEDGE)) {
        PaintFrame();
        result = 0;
        return true;
    }
    if (msg == WM_PAINT && !IsHighContrast()) {
        if (GetFocus() != H)
            PaintText(hwnd, msg, wParam, lParam, result);
        else
            result = CallDefault(hwnd, msg, wParam, lParam);
        PaintDropButton();
        return true;
    }
    return false;
}

// The system's sunken edge is drawn in the theme's border and box colours instead.
void TQorDateTimePickerPeer::PaintFrame() {
    TWindowDc dc(H, true);
    RECT rc;
    GetWindowRect(H, &rc);
    OffsetRect(&rc, -rc.left, -rc.top);
    TQorColorManager* cm = Colors();
    TColor border = !M.IsEnabled() ? (cm ? cm->Border.Disable : RGBHex(0xEDEDED))
                                   : GetFocus() == H ? (cm ? cm->Border.Active : RGBHex(0x83B3E8))
                                                     : (cm ? cm->Border.Normal : RGBHex(0xD9D9D9));
    FrameRect(dc.Get(), &rc, F.SolidBrush(border));
    InflateRect(&rc, -1, -1);
    FrameRect(dc.Get(), &rc, F.SolidBrush(BoxColor()));
}

// The native picker draws its text in the system colours; away from the focus the
// kit draws the shown text itself in the theme's colours.
void TQorDateTimePickerPeer::PaintText(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    result = CallDefault(hwnd, msg, wParam, lParam);
    RECT rc;
    GetClientRect(H, &rc);
    rc.right -= S(P.Kind == TQorDateTimeKind::Time ? 16 : 20);
    // Up to the spin buttons, which may stand a little further right.
    if (HWND spin = FindWindowExW(H, nullptr, UPDOWN_CLASSW, nullptr)) {
        RECT sr;
        GetWindowRect(spin, &sr);
        MapWindowPoints(nullptr, H, reinterpret_cast<POINT*>(&sr), 2);
        if (sr.left > rc.right) rc.right = sr.left;
    }
    TWindowDc dc(H);
    TGdiCanvas canvas(dc.Get(), rc.right, rc.bottom, Dpi(), Fonts());
    TRect text = ToRect(rc);
    canvas.FillRect(text, BoxColor());
    TFont font = M.Font();
    font.Color = TextColor(&TQorFontColors::Common);
    canvas.Text(TRect{text.Left + S(4), text.Top, text.Right, text.Bottom}, P.DisplayText(), font,
                tfVCenter | tfEndEllipsis);
}

// The date picker's drop button drawn as the lists' is: the native one keeps the
// system's light face, a white box in the dark theme.
void TQorDateTimePickerPeer::PaintDropButton() {
    if (P.Kind == TQorDateTimeKind::Time) return;  // its spin buttons are a window of their own
    RECT rc;
    GetClientRect(H, &rc);
    TWindowDc dc(H);
    TGdiCanvas canvas(dc.Get(), rc.right, rc.bottom, Dpi(), Fonts());
    const TRect button{rc.right - S(20), rc.top, rc.right, rc.bottom};
    canvas.FillRect(button, BoxColor());
    const bool open = SendMessageW(H, DTM_GETMONTHCAL, 0, 0) != 0;
    const int arrow = S(14), left = button.Left + (button.Width() - arrow) / 2, top = button.Top + (button.Height() - arrow) / 2;
    DrawSkin(canvas, M.SkinManager(), skArrowDown, M.IsEnabled() ? (open ? 2 : 0) : 3,
             TRect{left, top, left + arrow, top + arrow});
}

}  // namespace

std::unique_ptr<TQorControlPeer> MakeDateTimePickerPeer(TQorDateTimePicker& model, TQorFormPeer& form) {
    return std::make_unique<TQorDateTimePickerPeer>(model, form);
}
