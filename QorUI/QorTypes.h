#pragma once
// Plain values the control kit passes around: colours, fonts, rectangles, keys,
// and the drawing surface that paint events hand to their handlers.

#include <cstdint>
#include <string>
#include <vector>

// A colour in blue-green-red layout (the low byte is red); clNone paints nothing.
using TColor = uint32_t;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;

// #RRGGBB as written in the themes, turned into the blue-green-red layout.
constexpr TColor RGBHex(uint32_t rrggbb) {
    return ((rrggbb >> 16) & 0xFF) | (rrggbb & 0x00FF00) | ((rrggbb & 0xFF) << 16);
}
constexpr uint8_t RedOf(TColor c) { return static_cast<uint8_t>(c & 0xFF); }
constexpr uint8_t GreenOf(TColor c) { return static_cast<uint8_t>((c >> 8) & 0xFF); }
constexpr uint8_t BlueOf(TColor c) { return static_cast<uint8_t>((c >> 16) & 0xFF); }

enum TFontStyle : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
constexpr int DEFAULT_FONT_CHARSET = 1;

// Size is in points at 96 DPI; the window peer scales it for its screen.
struct TFont {
    std::wstring Name = L"Tahoma";
    int Size = 8;
    int Charset = DEFAULT_FONT_CHARSET;
    TColor Color = RGBHex(0x383838);
    uint8_t Style = 0;
    bool operator==(const TFont&) const = default;
};

struct TRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool Contains(int x, int y) const { return x >= Left && x < Right && y >= Top && y < Bottom; }
    bool operator==(const TRect&) const = default;
};

struct TPointF {
    double X = 0, Y = 0;
};

// Keys the kit's windows react to themselves; everything else goes to the native control.
enum class TQorKey { Enter, Escape, Space, Left, Right, Up, Down, Tab };

// The drawing surface of the paint events (window bitmap, button face).
// Coordinates are device pixels of the surface.
class TQorCanvas {
public:
    virtual ~TQorCanvas() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual void FillRect(const TRect& r, TColor color) = 0;
    virtual void FrameRect(const TRect& r, TColor color, double width) = 0;
    virtual void Line(double x1, double y1, double x2, double y2, TColor color, double width) = 0;
    // Fills the figures together (even-odd rule when `evenOdd`), with an opacity of 0..1.
    virtual void FillPolygons(const std::vector<std::vector<TPointF>>& figures, TColor color, double opacity,
                              bool evenOdd) = 0;
    virtual void StrokePolyline(const std::vector<TPointF>& points, bool closed, TColor color, double width,
                                double opacity) = 0;
    virtual void Text(const TRect& r, const std::wstring& text, const TFont& font, unsigned flags) = 0;
    // Limits the figures drawn after it to `r`; null lifts the limit.
    virtual void ClipTo(const TRect* r) = 0;
};

// Flags of TQorCanvas::Text.
enum : unsigned {
    tfLeft = 0,
    tfCenter = 1,
    tfRight = 2,
    tfVCenter = 4,
    tfWordBreak = 8,
    tfSingleLine = 16,
    tfEndEllipsis = 32,
};

// Integer scaling with rounding, as the frames scale design sizes.
constexpr int MulDivRound(int n, int num, int den) {
    long long v = static_cast<long long>(n) * num;
    return static_cast<int>(v >= 0 ? (v + den / 2) / den : -((-v + den / 2) / den));
}

// Design pixels (96 DPI) at a screen's DPI: the one scaling of the kit.
constexpr int ScaleByDpi(int designPixels, unsigned dpi) {
    return MulDivRound(designPixels, static_cast<int>(dpi), 96);
}
