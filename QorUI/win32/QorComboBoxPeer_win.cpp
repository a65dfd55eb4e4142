// Drop-down lists, plain or with a check mark on each item; the kit draws the items.
#include <windowsx.h>

#include "QorUI/win32/QorControlPeer_win.h"
#include "QorUI/win32/QorFormPeer_win.h"

namespace {

class TQorComboBoxPeer : public TQorControlPeer {
public:
    TQorComboBoxPeer(TQorComboBox& model, TQorFormPeer& form) : TQorControlPeer(model, form), C(model) {}
    void DrawItem(DRAWITEMSTRUCT* dis) override;

protected:
    TWindowKind Kind() const override {
        return {L"COMBOBOX", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP, 0, false};
    }
    TPlace Placement() const override;
    void Moving(const TPlace& p) override;
    // A new font makes the box measure its field again: it keeps the height it was given.
    void FontApplied() override { Moving(Placement()); }
    void Created(const TPlace&) override;
    void ShowValue() override;
    void SyncText() override { InvalidateRect(H, nullptr, TRUE); }
    void SyncItems() override;
    void SyncDropped() override;
    LRESULT Commanded(WORD code) override;
    bool Message(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    // The open list shows at most this many rows and scrolls the rest.
    static constexpr int kVisibleRows = 8, kRowHeight96 = 20;
    bool IsOpenCheckList() const { return C.Setting.ShowCheckBox && SendMessageW(H, CB_GETDROPPEDSTATE, 0, 0); }
    void ClickListItem(int index, bool onCheck);
    void PaintBox(TGdiCanvas& canvas, const TRect& rc);
    TQorComboBox& C;
    HWND FList = nullptr;
    bool FListClick = false;
};

TQorControlPeer::TPlace TQorComboBoxPeer::Placement() const {
    TPlace p = TQorControlPeer::Placement();
    p.ItemHeight = p.Height - 6;
    p.Height = S(kRowHeight96) * kVisibleRows;  // the dropped list
    return p;
}

void TQorComboBoxPeer::Moving(const TPlace& p) {
    SendMessageW(H, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), p.ItemHeight);
    SendMessageW(H, CB_SETITEMHEIGHT, 0, S(kRowHeight96));
}

void TQorComboBoxPeer::Created(const TPlace&) {
    // With the version 6 controls the open list's height follows this count
    // (30 rows by default), not the window's height.
    SendMessageW(H, CB_SETMINVISIBLE, kVisibleRows, 0);
    COMBOBOXINFO info{};
    info.cbSize = sizeof(info);
    if (GetComboBoxInfo(H, &info) && info.hwndList) {
        FList = info.hwndList;
        Subclass(FList);
    }
    SyncItems();
}

void TQorComboBoxPeer::ShowValue() {
    // An open check list keeps its highlight while its marks change.
    if (!IsOpenCheckList()) SendMessageW(H, CB_SETCURSEL, static_cast<WPARAM>(C.ItemIndex()), 0);
}

void TQorComboBoxPeer::SyncItems() {
    // The same texts (a mark changed): the list stays as it is, open and highlighted,
    // and only draws the marks again.
    bool same = SendMessageW(H, CB_GETCOUNT, 0, 0) == C.GetCount();
    for (int i = 0; same && i < C.GetCount(); ++i) {
        const std::wstring& caption = C.GetItem(i)->Caption();
        LRESULT len = SendMessageW(H, CB_GETLBTEXTLEN, i, 0);
        std::wstring shown(len > 0 ? static_cast<size_t>(len) : 0, L'\0');
        if (len > 0) SendMessageW(H, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(shown.data()));
        same = shown == caption;
    }
    FSyncing = true;
    if (!same) {
        SendMessageW(H, CB_RESETCONTENT, 0, 0);
        for (int i = 0; i < C.GetCount(); ++i)
            SendMessageW(H, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(C.GetItem(i)->Caption().c_str()));
    }
    if (!same || !IsOpenCheckList()) SendMessageW(H, CB_SETCURSEL, static_cast<WPARAM>(C.ItemIndex()), 0);
    FSyncing = false;
    InvalidateRect(H, nullptr, TRUE);
    if (FList) InvalidateRect(FList, nullptr, TRUE);
}

void TQorComboBoxPeer::SyncDropped() {
    if (!!SendMessageW(H, CB_GETDROPPEDSTATE, 0, 0) != C.DroppedDown()) SendMessageW(H, CB_SHOWDROPDOWN, C.DroppedDown(), 0);
}

LRESULT TQorComboBoxPeer::Commanded(WORD code) {
    if (code == CBN_DROPDOWN) C.DropDown();
    if (code == CBN_CLOSEUP) C.CloseUp();
    if (code == CBN_SELCHANGE && !FListClick) {
        int sel = static_cast<int>(SendMessageW(H, CB_GETCURSEL, 0, 0));
        // In a check list the keys only move the highlight (Space and Enter act on
        // it); the list shows the model's item again once it is closed.
        if (!C.Setting.ShowCheckBox)
            C.SetItemIndex(sel);
        else if (!IsOpenCheckList())
            SyncValue();
    }
    if (code == CBN_CLOSEUP && C.Setting.ShowCheckBox) SyncValue();
    return 0;
}

// An item of the open list clicked, by the mouse or the keys, on its check mark or on its text.
void TQorComboBoxPeer::ClickListItem(int index, bool onCheck) {
    if (index < 0) return;
    FListClick = true;
    if (onCheck) {
        C.ClickItemCheck(index);
    } else {
        C.ClickItemText(index);
        if (!C.DroppedDown()) SendMessageW(H, CB_SHOWDROPDOWN, FALSE, 0);
    }
    FListClick = false;
    if (FList) InvalidateRect(FList, nullptr, TRUE);
    InvalidateRect(H, nullptr, TRUE);
}

bool TQorComboBoxPeer::Message(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (hwnd == FList) {
        // The open list: a press on a check mark checks, on a text clicks.
        if (msg != WM_LBUTTONUP) return false;
        POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        RECT rc;
        GetClientRect(hwnd, &rc);
        if (!PtInRect(&rc, pt)) return false;
        LRESULT hit = SendMessageW(hwnd, LB_ITEMFROMPOINT, 0, MAKELPARAM(pt.x, pt.y));
        if (HIWORD(hit)) return false;
        ClickListItem(LOWORD(hit), C.Setting.ShowCheckBox && pt.x < S(22));
        result = 0;
        return true;
    }
    // The kit draws the closed box, frame and button, in the theme's colours like the
    // text boxes (the system's box is light whatever the theme, and empty while disabled).
    if (hwnd == H && msg == WM_PAINT && !IsHighContrast()) {
        PaintBuffered(H, Dpi(), Fonts(), [this](TGdiCanvas& canvas, const RECT& client) { PaintBox(canvas, ToRect(client)); });
        result = 0;
        return true;
    }
    // Enter on the highlighted item of an open check list: a click on its text;
    // Space: a click on its check mark.
    bool enter = msg == WM_KEYDOWN && wParam == VK_RETURN, space = msg == WM_CHAR && wParam == L' ';
    if ((enter || space) && IsOpenCheckList()) {
        ClickListItem(static_cast<int>(SendMessageW(H, CB_GETCURSEL, 0, 0)), space);
        result = 0;
        return true;
    }
    return false;
}

void TQorComboBoxPeer::PaintBox(TGdiCanvas& canvas, const TRect& rc) {
    TQorColorManager* cm = Colors();
    const bool open = SendMessageW(H, CB_GETDROPPEDSTATE, 0, 0) != 0;
    const bool focused = GetFocus() == H || open;
    TColor border = !M.IsEnabled() ? (cm ? cm->Border.Disable : RGBHex(0xEDEDED))
                    : focused      ? (cm ? cm->Border.Active : RGBHex(0x83B3E8))
                                   : (cm ? cm->Border.Normal : RGBHex(0xD9D9D9));
    canvas.FillRect(rc, BoxColor());
    canvas.FrameRect(rc, border, 1);
    const int arrow = S(14), pad = S(6);
    TFont font = M.Font();
    font.Color = TextColor(&TQorFontColors::Item);
    canvas.Text(TRect{rc.Left + pad, rc.Top, rc.Right - arrow - 2 * pad, rc.Bottom}, C.Text(), font,
                tfVCenter | tfEndEllipsis);
    const int top = rc.Top + (rc.Height() - arrow) / 2;
    DrawSkin(canvas, M.SkinManager(), skArrowDown, M.IsEnabled() ? (open ? 2 : 0) : 3,
             TRect{rc.Right - arrow - pad, top, rc.Right - pad, top + arrow});
}

void TQorComboBoxPeer::DrawItem(DRAWITEMSTRUCT* dis) {
    TGdiCanvas canvas(dis->hDC, dis->rcItem.right, dis->rcItem.bottom, Dpi(), Fonts());
    TRect rc = ToRect(dis->rcItem);
    TQorColorManager* cm = Colors();
    TFont font = M.Font();
    font.Color = TextColor(&TQorFontColors::Item);
    bool editPart = (dis->itemState & ODS_COMBOBOXEDIT) || dis->itemID == static_cast<UINT>(-1);
    TColor bg = BoxColor();
    if (editPart) {
        canvas.FillRect(rc, bg);
        canvas.Text(TRect{rc.Left + S(3), rc.Top, rc.Right, rc.Bottom}, C.Text(), font, tfVCenter | tfEndEllipsis);
        return;
    }
    TQorCboxItem* item = C.GetItem(static_cast<int>(dis->itemID));
    if (!item) return;
    TColor back = (dis->itemState & ODS_SELECTED) ? (cm ? cm->Item.Over : RGBHex(0xE1EDF2)) : (cm ? cm->Form.Drop : clWhite);
    canvas.FillRect(rc, back == clNone ? bg : back);
    int left = rc.Left + S(3);
    if (C.Setting.ShowCheckBox) {
        int box = S(16);
        TRect mark{left, rc.Top + (rc.Height() - box) / 2, left + box, rc.Top + (rc.Height() + box) / 2};
        DrawSkin(canvas, M.SkinManager(), skCheckbox, item->Checked() ? 4 : 0, mark);
        left = mark.Right + S(5);
    }
    if (item->Icon) {
        const int icon = S(16);
        DrawIconEx(dis->hDC, left, rc.Top + (rc.Height() - icon) / 2, reinterpret_cast<HICON>(item->Icon), icon, icon, 0,
                   nullptr, DI_NORMAL);
        left += icon + S(5);
    }
    canvas.Text(TRect{left, rc.Top, rc.Right, rc.Bottom}, item->Caption(), font, tfVCenter | tfEndEllipsis);
}

}  // namespace

std::unique_ptr<TQorControlPeer> MakeComboBoxPeer(TQorComboBox& model, TQorFormPeer& form) {
    return std::make_unique<TQorComboBoxPeer>(model, form);
}
