// The star rater: five stars, filled in halves, pressed by the mouse.
#include <oleacc.h>

#include <algorithm>
#include <cmath>

#include "QorUI/win32/QorControlPeer_win.h"
#include "QorUI/win32/QorFormPeer_win.h"

namespace {

class TQorRaterPeer : public TQorControlPeer {
public:
    TQorRaterPeer(TQorRater& model, TQorFormPeer& form) : TQorControlPeer(model, form), R(model) {}

protected:
    void Paint(TGdiCanvas& canvas, const TRect& rc) override;
    void Released(int x, int) override {
        RECT rc;
        GetClientRect(H, &rc);
        int star = std::max(1L, rc.right / 5);
        R.PressStar(x / star + 1, x % star < star / 2);
        InvalidateRect(H, nullptr, FALSE);
    }
    LONG AccessibleRole() const override { return ROLE_SYSTEM_SLIDER; }
    bool HasAccessibleValue() const override { return true; }
    // Stars of five: "3/5", "3.5/5".
    std::wstring AccessibleValue() const override {
        int halves = R.HalfStars();
        return std::to_wstring(halves / 2) + (halves % 2 ? L".5" : L"") + L"/5";
    }

private:
    TQorRater& R;
};

void TQorRaterPeer::Paint(TGdiCanvas& canvas, const TRect& rc) {
    TQorControlPeer::Paint(canvas, rc);
    constexpr double kPi = 3.14159265358979;
    int star = rc.Width() / 5, halves = R.HalfStars();
    for (int i = 0; i < 5; ++i) {
        double cx = star * i + star / 2.0, cy = rc.Height() / 2.0, outer = std::min(star, rc.Height()) * 0.45;
        std::vector<TPointF> pts;
        for (int k = 0; k < 10; ++k) {
            double a = -kPi / 2 + k * kPi / 5, r = k % 2 ? outer * 0.45 : outer;
            pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
        }
        TColor fill = halves >= 2 * (i + 1) ? RGBHex(0xF2A100) : halves == 2 * i + 1 ? RGBHex(0xF7C766) : RGBHex(0xD9D9D9);
        canvas.FillPolygons({pts}, fill, 1, false);
    }
}

}  // namespace

std::unique_ptr<TQorControlPeer> MakeRaterPeer(TQorRater& model, TQorFormPeer& form) {
    return std::make_unique<TQorRaterPeer>(model, form);
}
