#pragma once
// The kit's drawing surface on a device context, anti-aliased through GDI+,
// and the helpers the peers share: fonts at a DPI, skin pictures by state.

#include <windows.h>

#include <memory>

#include "QorUI/QorManagers.h"
#include "QorUI/QorTypes.h"

namespace Gdiplus {
class Graphics;
}

class TGdiCanvas : public TQorCanvas {
public:
    TGdiCanvas(HDC dc, int width, int height);
    ~TGdiCanvas() override;
    TGdiCanvas(const TGdiCanvas&) = delete;
    TGdiCanvas& operator=(const TGdiCanvas&) = delete;

    int Width() const override { return FWidth; }
    int Height() const override { return FHeight; }
    void FillRect(const TRect& r, TColor color) override;
    void FrameRect(const TRect& r, TColor color, double width) override;
    void Line(double x1, double y1, double x2, double y2, TColor color, double width) override;
    void FillPolygons(const std::vector<std::vector<TPointF>>& figures, TColor color, double opacity,
                      bool evenOdd) override;
    void StrokePolyline(const std::vector<TPointF>& points, bool closed, TColor color, double width,
                        double opacity) override;
    void Text(const TRect& r, const std::wstring& text, const TFont& font, unsigned flags) override;
    void ClipTo(const TRect* r) override;

    HDC Dc() const { return FDc; }
    // The DPI the text of this surface is measured at.
    unsigned Dpi = 96;

private:
    HDC FDc;
    int FWidth, FHeight;
    std::unique_ptr<Gdiplus::Graphics> FGraphics;
};

// Starts GDI+ once for the process.
bool EnsureGdiPlus();

// A font for the model's TFont at the given DPI (the caller owns it).
HFONT CreateQorFont(const TFont& font, unsigned dpi);
inline COLORREF ToColorRef(TColor c) { return static_cast<COLORREF>(c & 0xFFFFFF); }

// Draws state `state` of a skin strip into `dest`; false when the skin does not exist.
bool DrawSkin(TQorCanvas& canvas, const TQorSkinManager* skins, int index, int state, const TRect& dest,
              TColor currentColor = clBlack);
