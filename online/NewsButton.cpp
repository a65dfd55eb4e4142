#include "online/NewsButton.h"

#include <cmath>
#include <vector>

#include "online/OnlineServices.h"

void DrawUnreadDot(TQorCanvas& canvas, const TRect& button, unsigned dpi) {
    const TDotSquare dot = NewsDotSquare(button.Width(), dpi);
    const double r = dot.Size / 2.0;
    const double cx = button.Left + dot.Left + r, cy = button.Top + dot.Top + r;
    // Enough corners that the anti-aliased edge reads as a circle at any scale.
    constexpr int kCorners = 32;
    constexpr double kPi = 3.14159265358979323846;
    std::vector<TPointF> circle;
    circle.reserve(kCorners);
    for (int i = 0; i < kCorners; ++i) {
        const double a = 2 * kPi * i / kCorners;
        circle.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    canvas.FillPolygons({circle}, kNewsDotColor, 1.0, false);
    canvas.StrokePolyline(circle, true, kNewsDotColor, 1.0, 1.0);
}

void btnNewsAfterDraw(const TNewsInfo& news, TQorCanvas& canvas, const TRect& button, unsigned dpi) {
    if (news.id != -1) DrawUnreadDot(canvas, button, dpi);
}
