#pragma once
// The kit's drawing surface on a device context, anti-aliased through GDI+,
// and the skin pictures by state that the peers share.

#include <windows.h>

#include <functional>
#include <memory>

#include "QorUI/QorManagers.h"
#include "QorUI/QorTypes.h"
#include "QorUI/win32/QorGdi_win.h"

namespace Gdiplus {
class Graphics;
}

class TGdiCanvas : public TQorCanvas {
public:
    // Texts are drawn at `dpi` in fonts from `fonts`, which outlives the canvas.
    TGdiCanvas(HDC dc, int width, int height, unsigned dpi, TQorFontCache& fonts);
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
    unsigned Dpi() const { return FDpi; }
    TQorFontCache& Fonts() const { return FFonts; }

private:
    // Made at the first anti-aliased drawing: most paintings only fill and write.
    Gdiplus::Graphics* Graphics();

    HDC FDc;
    int FWidth, FHeight;
    unsigned FDpi;
    TQorFontCache& FFonts;
    std::unique_ptr<Gdiplus::Graphics> FGraphics;
    bool FGraphicsTried = false;
    bool FClipped = false;
    TRect FClip{};
};

// Starts GDI+ once for the process.
bool EnsureGdiPlus();

// Paints a window's client area through a memory bitmap, so that it never flickers.
void PaintBuffered(HWND hwnd, unsigned dpi, TQorFontCache& fonts,
                   const std::function<void(TGdiCanvas&, const RECT&)>& draw);

// Draws state `state` of a skin strip into `dest`; false when the skin does not exist.
// On a device context the picture comes from a bitmap drawn once per size, state and colour.
bool DrawSkin(TQorCanvas& canvas, const TQorSkinManager* skins, int index, int state, const TRect& dest,
              TColor currentColor = clBlack);

// Lets go of the skin pictures' bitmaps: a new theme, language or scale draws them anew.
void DropSkinBitmaps();
