// Panels: a container window in its own colour (or its container's), holding
// the windows of its controls and passing their messages up to the form.
#include "QorUI/win32/QorControlPeer_win.h"
#include "QorUI/win32/QorFormPeer_win.h"

namespace {

class TQorPanelPeer : public TQorControlPeer {
public:
    TQorPanelPeer(TQorPanel& model, TQorFormPeer& form) : TQorControlPeer(model, form), P(model) {}

protected:
    TWindowKind Kind() const override {
        TWindowKind kind = TQorControlPeer::Kind();
        kind.Style = WS_CLIPCHILDREN;
        kind.ExStyle = WS_EX_CONTROLPARENT;
        return kind;
    }
    void Paint(TGdiCanvas& canvas, const TRect& rc) override {
        TColor c = P.PaintColor();
        canvas.FillRect(rc, c != clNone ? c : F.BackgroundOf(M.Parent()));
    }

private:
    TQorPanel& P;
};

}  // namespace

std::unique_ptr<TQorControlPeer> MakePanelPeer(TQorPanel& model, TQorFormPeer& form) {
    return std::make_unique<TQorPanelPeer>(model, form);
}
