// Images: one picture of a skin strip, on the container's background.
#include <oleacc.h>

#include "QorUI/win32/QorControlPeer_win.h"
#include "QorUI/win32/QorFormPeer_win.h"

namespace {

class TQorImagePeer : public TQorControlPeer {
public:
    TQorImagePeer(TQorImage& model, TQorFormPeer& form) : TQorControlPeer(model, form), I(model) {}

protected:
    void Paint(TGdiCanvas& canvas, const TRect& rc) override {
        TQorControlPeer::Paint(canvas, rc);
        DrawSkin(canvas, M.SkinManager(), M.SkinSet().Graph, I.ImageIndex, rc);
        if (I.OnAfterDraw) I.OnAfterDraw(&I, canvas, rc);
    }
    // A picture that acts on a click is a button to a reader.
    LONG AccessibleRole() const override { return I.OnClick ? ROLE_SYSTEM_PUSHBUTTON : ROLE_SYSTEM_GRAPHIC; }

private:
    TQorImage& I;
};

}  // namespace

std::unique_ptr<TQorControlPeer> MakeImagePeer(TQorImage& model, TQorFormPeer& form) {
    return std::make_unique<TQorImagePeer>(model, form);
}
