// Edits: a text box with a hint while empty, an optional extra button at its right
// (the password's eye) and the kit's own context menu in the program's language.
#include <windowsx.h>

#include <algorithm>

#include "QorUI/win32/QorFormPeer_win.h"
#include "QorUI/win32/QorTextBoxPeer_win.h"

namespace {

class TQorEditPeer : public TQorTextBoxPeer {
public:
    TQorEditPeer(TQorEdit& model, TQorFormPeer& form) : TQorTextBoxPeer(model, form), E(model) {}

protected:
    TFont WindowFont() override { return E.PaintFont(); }
    TFont TextFont(TColor color) override {
        TFont font = M.Font();
        font.Color = color;
        return E.PaintFont(font);
    }
    // The extra button is drawn in the text room: it keeps its full height.
    int LineRoom() const override {
        return E.ExtraSet.ShowExtra ? std::max(TQorTextBoxPeer::LineRoom(), S(16)) : TQorTextBoxPeer::LineRoom();
    }
    void Moved(const TPlace&) override {
        SendMessageW(H, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN,
                     MAKELPARAM(S(3), E.ExtraSet.ShowExtra ? S(E.ExtraSet.Width) : S(3)));
    }
    void ShowValue() override { SendMessageW(H, EM_SETPASSWORDCHAR, E.PassWordChar(), 0); }
    void LookChanged() override {
        SendMessageW(H, EM_SETPASSWORDCHAR, E.PassWordChar(), 0);
        ApplyBounds();
    }
    bool Typed(const std::wstring& text) override { return E.UserReplaceText(text); }
    bool Message(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void PaintOverText();
    void ShowContextMenu(LPARAM lParam);
    TQorEdit& E;
};

// The hint of an empty box and the extra button, over what the edit drew.
void TQorEditPeer::PaintOverText() {
    RECT rc;
    GetClientRect(H, &rc);
    TWindowDc dc(H);
    TGdiCanvas canvas(dc.Get(), rc.right, rc.bottom, Dpi(), Fonts());
    if (E.Text().empty() && GetFocus() != H && !E.TxtHint.empty()) {
        TFont hint = E.Font();
        hint.Color = E.TxtHintColor(RGBHex(0xA0A0A0));
        canvas.Text(TRect{rc.left + S(4), rc.top, rc.right, rc.bottom}, E.TxtHint, hint, tfVCenter | tfEndEllipsis);
    }
    if (E.ExtraSet.ShowExtra) {
        int w = S(E.ExtraSet.Width), sz = S(16);
        TRect r2{rc.right - w + (w - sz) / 2, (rc.bottom - sz) / 2, rc.right - w + (w + sz) / 2, (rc.bottom + sz) / 2};
        DrawSkin(canvas, M.SkinManager(), M.SkinSet().ExtraBtn, 0, r2);
    }
}

void TQorEditPeer::ShowContextMenu(LPARAM lParam) {
    TQorCaptionHintManager defaults;
    const TQorEditCaptionSet& c =
        (M.Form() && M.Form()->CaptionHintManager ? *M.Form()->CaptionHintManager : defaults).EditCaptionSet;
    HMENU menu = CreatePopupMenu();
    bool masked = E.PassWordChar() != 0;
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
}

bool TQorEditPeer::Message(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (msg) {
        case WM_PAINT:
            result = CallDefault(hwnd, msg, wParam, lParam);
            PaintOverText();
            return true;
        case WM_CONTEXTMENU:
            ShowContextMenu(lParam);
            result = 0;
            return true;
        case WM_LBUTTONDOWN:
            if (E.ExtraSet.ShowExtra) {
                RECT rc;
                GetClientRect(H, &rc);
                if (GET_X_LPARAM(lParam) >= rc.right - S(E.ExtraSet.Width)) {
                    E.ClickExtraButton();
                    result = 0;
                    return true;
                }
            }
            return false;
        default:
            return TQorTextBoxPeer::Message(hwnd, msg, wParam, lParam, result);
    }
}

}  // namespace

std::unique_ptr<TQorControlPeer> MakeEditPeer(TQorEdit& model, TQorFormPeer& form) {
    return std::make_unique<TQorEditPeer>(model, form);
}
