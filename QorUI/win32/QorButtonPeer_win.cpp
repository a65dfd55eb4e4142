// Push buttons and split (menu) buttons: native buttons with the kit's face.
#include <algorithm>

#include "QorUI/win32/QorFormPeer_win.h"
#include "QorUI/win32/QorPressPeer_win.h"

namespace {

class TQorButtonPeer : public TQorPressPeer {
public:
    TQorButtonPeer(TQorButton& model, TQorFormPeer& form) : TQorPressPeer(model, form), B(model) {}

protected:
    TWindowKind Kind() const override { return {L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP}; }
    TFont WindowFont() override { return B.PaintFont(); }
    void Pressed() override { B.MouseDown(); }
    void ReleasedAway() override { B.MouseUp(false); }
    void Clicked(bool byMouse, int x) override;
    bool Message(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    LRESULT DrawFace(NMCUSTOMDRAW* cd) override;

private:
    static constexpr int kArrowWidth96 = 22;  // the split button's arrow part
    TQorButton& B;
};

void TQorButtonPeer::Clicked(bool byMouse, int x) {
    auto* mb = dynamic_cast<TQorMenuButton*>(&B);
    if (!mb) {
        if (byMouse)
            B.MouseUp(true);
        else
            B.Click();
        return;
    }
    RECT rc;
    GetClientRect(H, &rc);
    if (!byMouse)
        mb->Click();
    else if (x >= rc.right - S(kArrowWidth96))
        mb->ClickRightPart();
    else
        mb->ClickLeftPart();
    mb->MouseUp(false);
}

bool TQorButtonPeer::Message(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (msg == WM_MOUSEMOVE && !B.MouseIn()) {
        B.MouseEnter();
        TRACKMOUSEEVENT tme{sizeof(tme), TME_LEAVE, H, 0};
        TrackMouseEvent(&tme);
    }
    if (msg == WM_MOUSELEAVE) B.MouseLeave();
    return TQorPressPeer::Message(hwnd, msg, wParam, lParam, result);
}

LRESULT TQorButtonPeer::DrawFace(NMCUSTOMDRAW* cd) {
    TGdiCanvas canvas(cd->hdc, cd->rc.right, cd->rc.bottom, Dpi(), Fonts());
    TRect rc = ToRect(cd->rc);
    TQorColorManager* cm = Colors();
    TQorSkinManager* skins = M.SkinManager();
    bool focused = (cd->uItemState & CDIS_FOCUS) != 0;
    TQorBtnInfo st = B.State();
    TColor face = !B.IsEnabled() ? (cm ? cm->Btn.Disable : RGBHex(0xF3F3F3))
                  : st.Down       ? (cm ? cm->Btn.Down : RGBHex(0xE6F0FD))
                  : st.MouseIn    ? (cm ? cm->Btn.Over : RGBHex(0xE6F0FD))
                                  : (cm ? cm->Btn.Normal : RGBHex(0xF8F8F8));
    face = B.PaintColor(face);
    TColor border = B.PaintBorder(cm ? (focused ? cm->Border.Active : cm->Border.Normal) : RGBHex(0xD9D9D9));
    canvas.FillRect(rc, F.BackgroundOf(M.Parent()));
    canvas.FillRect(rc, face);
    if (border != clNone) canvas.FrameRect(rc, border, 1);
    TFont font = M.Font();
    font.Color = TextColor(&TQorFontColors::Btn);
    font = B.PaintFont(font);
    TRect textRect = rc;
    int state = !B.IsEnabled() ? 3 : st.Down ? 2 : st.MouseIn ? 1 : 0;
    if (M.SkinSet().Btn >= 0) DrawSkin(canvas, skins, M.SkinSet().Btn, state, rc);
    if (M.SkinSet().Graph >= 0 && skins && skins->Skins.GetItem(M.SkinSet().Graph)) {
        const TQorSkinItem* g = skins->Skins.GetItem(M.SkinSet().Graph);
        int gw = S(g->Width()), gh = S(g->Height());
        // The caption's width in the font it is drawn in: a guess per character cuts wide scripts.
        const int measured = M.Caption().empty() ? 0 : static_cast<int>(canvas.Fonts().TextSize(M.Caption(), font, Dpi()).cx);
        int textW = std::min(rc.Width() - gw - S(14), measured);
        int left = rc.Left + (rc.Width() - gw - textW - (textW ? S(6) : 0)) / 2;
        DrawSkin(canvas, skins, M.SkinSet().Graph, g->States() > 1 ? state : 0,
                 TRect{left, rc.Top + (rc.Height() - gh) / 2, left + gw, rc.Top + (rc.Height() + gh) / 2});
        textRect.Left = left + gw + S(6);
        textRect.Right = textRect.Left + textW + S(8);
    }
    if (auto* mb = dynamic_cast<TQorMenuButton*>(&B)) {
        int aw = S(kArrowWidth96);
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
    if (B.OnAfterDraw) B.OnAfterDraw(&B, canvas, rc);
    return CDRF_SKIPDEFAULT;
}

}  // namespace

std::unique_ptr<TQorControlPeer> MakeButtonPeer(TQorButton& model, TQorFormPeer& form) {
    return std::make_unique<TQorButtonPeer>(model, form);
}
