// The red dot on the news button.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "online/NewsButton.h"

namespace {

class TDotCanvas : public TQorCanvas {
public:
    int Width() const override { return 100; }
    int Height() const override { return 100; }
    void FillRect(const TRect&, TColor) override { ++Other; }
    void FrameRect(const TRect&, TColor, double) override { ++Other; }
    void Line(double, double, double, double, TColor, double) override { ++Other; }
    void FillPolygons(const std::vector<std::vector<TPointF>>& figures, TColor color, double opacity,
                      bool) override {
        Fills.push_back({color, opacity});
        for (const auto& f : figures) Grow(f);
    }
    void StrokePolyline(const std::vector<TPointF>& points, bool closed, TColor color, double width,
                        double opacity) override {
        Strokes.push_back({color, opacity});
        StrokeWidth = width;
        Closed = closed;
        Grow(points);
    }
    void Text(const TRect&, const std::wstring&, const TFont&, unsigned) override { ++Other; }
    void ClipTo(const TRect*) override {}

    struct TPaint {
        TColor Color;
        double Opacity;
    };
    std::vector<TPaint> Fills, Strokes;
    double StrokeWidth = 0;
    bool Closed = false;
    int Other = 0;
    double MinX = 1e9, MinY = 1e9, MaxX = -1e9, MaxY = -1e9;

private:
    void Grow(const std::vector<TPointF>& pts) {
        for (const TPointF& p : pts) {
            MinX = std::min(MinX, p.X);
            MaxX = std::max(MaxX, p.X);
            MinY = std::min(MinY, p.Y);
            MaxY = std::max(MaxY, p.Y);
        }
    }
};

TEST(NewsButtonTest, NoMessageNoDot) {
    TDotCanvas canvas;
    btnNewsAfterDraw(TNewsInfo{}, canvas, TRect{0, 0, 24, 24}, 96);
    EXPECT_TRUE(canvas.Fills.empty());
    EXPECT_TRUE(canvas.Strokes.empty());
    EXPECT_EQ(canvas.Other, 0);
}

// The circle stands in the square 1 pixel left of the right edge, 4 below the top,
// 8 wide, each length scaled to the window's DPI, on a button anywhere on the bitmap.
TEST(NewsButtonTest, DrawsAnOpaqueRedCircleInTheScaledSquare) {
    struct Case {
        TRect button;
        unsigned dpi;
        double left, top, size;
    } cases[] = {{{0, 0, 24, 24}, 96, 15, 4, 8},
                 {{10, 20, 46, 56}, 144, 10 + 36 - 2 - 12, 20 + 6, 12},
                 {{0, 0, 48, 48}, 192, 48 - 2 - 16, 8, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpi);
        TNewsInfo news;
        news.id = 3;
        TDotCanvas canvas;
        btnNewsAfterDraw(news, canvas, c.button, c.dpi);
        ASSERT_EQ(canvas.Fills.size(), 1u);
        EXPECT_EQ(canvas.Fills[0].Color, RGBHex(0xFF0000));
        EXPECT_EQ(canvas.Fills[0].Opacity, 1.0);
        ASSERT_EQ(canvas.Strokes.size(), 1u);
        EXPECT_EQ(canvas.Strokes[0].Color, RGBHex(0xFF0000));
        EXPECT_EQ(canvas.StrokeWidth, 1.0);
        EXPECT_TRUE(canvas.Closed);
        EXPECT_NEAR(canvas.MinX, c.left, 1e-9);
        EXPECT_NEAR(canvas.MaxX, c.left + c.size, 1e-9);
        EXPECT_NEAR(canvas.MinY, c.top, 1e-9);
        EXPECT_NEAR(canvas.MaxY, c.top + c.size, 1e-9);
    }
}

}  // namespace
