// Check boxes and radio items: native buttons with the kit's mark and text.
#include "QorUI/QorFit.h"
#include "QorUI/win32/QorFormPeer_win.h"
#include "QorUI/win32/QorPressPeer_win.h"

namespace {

// Wraps a native check box or radio button whose face the kit paints through custom draw; presses
// and clicks go to the model, which decides the checked state.
class TQorCheckBoxPeer : public TQorPressPeer {
public:
    TQorCheckBoxPeer(TQorCheckBox& model, TQorFormPeer& form) : TQorPressPeer(model, form), C(model) {}

protected:
    TWindowKind Kind() const override {
        return {L"BUTTON", static_cast<DWORD>((C.RadioItem ? BS_RADIOBUTTON : BS_CHECKBOX) | WS_TABSTOP)};
    }
    // A native button repaints on every BM_SETCHECK; most start as they are made.
    void ShowValue() override {
        // BM_SETCHECK, and the repaint it brings, is sent only when the button's current check
        // differs from the model's.
        if ((SendMessageW(H, BM_GETCHECK, 0, 0) == BST_CHECKED) != C.Checked())
            SendMessageW(H, BM_SETCHECK, C.Checked() ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    void Pressed() override { C.MouseDown(); }
    void ReleasedAway() override { C.MouseUp(false); }
    // A mouse click ends the press begun in Pressed through MouseUp(true); a keyboard click had no
    // press and goes straight to Click.
    void Clicked(bool byMouse, int) override {
        if (byMouse)
            C.MouseUp(true);
        else
            C.Click();
    }
    LRESULT DrawFace(NMCUSTOMDRAW* cd) override;

private:
    TQorCheckBox& C;
};

LRESULT TQorCheckBoxPeer::DrawFace(NMCUSTOMDRAW* cd) {
    TGdiCanvas canvas(cd->hdc, cd->rc.right, cd->rc.bottom, Dpi(), Fonts());
    TRect rc = ToRect(cd->rc);
    canvas.FillRect(rc, F.BackgroundOf(M.Parent()));
    TFont font = M.Font();
    font.Color = TextColor(&TQorFontColors::Common);
    // A caption too long for one line wraps where the box was given the height.
    const int box = S(16), gap = S(5);
    SIZE line = M.Caption().empty() ? SIZE{0, 0} : Fonts().TextSize(M.Caption(), font, Dpi());
    SIZE wrapped = line;
    // The second measure, wrapped to the room beside the mark, runs only when one line does not
    // fit; a 200-pixel box at 96 dpi leaves 200 - 16 - 5 = 179 pixels for the text.
    if (line.cx > rc.Width() - box - gap) wrapped = Fonts().TextSize(M.Caption(), font, Dpi(), rc.Width() - box - gap);
    TQorCheckLayout layout = CheckBoxLayout(rc, box, gap, line.cx, line.cy, wrapped.cy);
    const TRect& mark = layout.Mark;
    bool hot = (cd->uItemState & CDIS_HOT) != 0, down = (cd->uItemState & CDIS_SELECTED) != 0;
    // Look index 0 normal, 1 hot, 2 pressed, 3 disabled; a checked box adds 4, so a hot checked
    // box draws strip state 5.
    int look = !C.IsEnabled() ? 3 : down ? 2 : hot ? 1 : 0;
    int skin = M.SkinSet().Check >= 0 ? M.SkinSet().Check : C.RadioItem ? skRadio : skCheckbox;
    if (!DrawSkin(canvas, M.SkinManager(), skin, (C.Checked() ? 4 : 0) + look, mark)) {
        // Without a skin, a plain frame and a square inset by S(4) inside it stand in for the
        // mark.
        canvas.FrameRect(mark, RGBHex(0x8D99AE), 1);
        if (C.Checked())
            canvas.FillRect(TRect{mark.Left + S(4), mark.Top + S(4), mark.Right - S(4), mark.Bottom - S(4)}, RGBHex(0x2F80D1));
    }
    const TRect& text = layout.Text;
    canvas.Text(text, M.Caption(), font, layout.Wrapped ? tfWordBreak | tfEndEllipsis : tfVCenter | tfEndEllipsis);
    if (cd->uItemState & CDIS_FOCUS) {
        RECT fr{text.Left - 1, rc.Top + 1, rc.Right - 1, rc.Bottom - 1};
        DrawFocusRect(cd->hdc, &fr);
    }
    // CDRF_SKIPDEFAULT keeps the button from drawing its own face over the kit's.
    return CDRF_SKIPDEFAULT;
}

}  // namespace

std::unique_ptr<TQorControlPeer> MakeCheckBoxPeer(TQorCheckBox& model, TQorFormPeer& form) {
    return std::make_unique<TQorCheckBoxPeer>(model, form);
}
