// Labels of styled text runs, flowing left to right and wrapping at word ends.
#include <oleacc.h>

#include <algorithm>

#include "QorUI/win32/QorControlPeer_win.h"
#include "QorUI/win32/QorFormPeer_win.h"

namespace {

class TQorAdvLabelPeer : public TQorControlPeer {
public:
    TQorAdvLabelPeer(TQorAdvLabel& model, TQorFormPeer& form) : TQorControlPeer(model, form), A(model) {}

protected:
    void Paint(TGdiCanvas& canvas, const TRect& rc) override;
    LONG AccessibleRole() const override { return ROLE_SYSTEM_STATICTEXT; }
    void SyncText() override {
        const bool renamed = TextOf(H) != WindowText();
        TQorControlPeer::SyncText();
        // A reader hears a new sentence once, as the line's new name.
        if (renamed) NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, H, OBJID_CLIENT, CHILDID_SELF);
    }

private:
    TQorAdvLabel& A;
};

void TQorAdvLabelPeer::Paint(TGdiCanvas& canvas, const TRect& rc) {
    TQorControlPeer::Paint(canvas, rc);
    int x = 0, y = 0, lineH = 0;
    for (const TQorTextRun& run : A.Runs()) {
        TQorTxtStyle* style = A.Styles.GetItem(run.StyleIndex);
        TFont font = style ? style->Font : M.Font();
        size_t pos = 0;
        while (pos < run.Text.size()) {
            size_t end = run.Text.find(L' ', pos);
            end = end == std::wstring::npos ? run.Text.size() : end + 1;
            std::wstring word = run.Text.substr(pos, end - pos);
            SIZE sz = Fonts().TextSize(word, font, Dpi());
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
    }
}

}  // namespace

std::unique_ptr<TQorControlPeer> MakeAdvLabelPeer(TQorAdvLabel& model, TQorFormPeer& form) {
    return std::make_unique<TQorAdvLabelPeer>(model, form);
}
