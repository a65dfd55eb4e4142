#include "QorUI/win32/QorCanvas_win.h"

#include <objidl.h>
#include <gdiplus.h>

#include <algorithm>
#include <map>
#include <tuple>

#include "QorUI/QorSVG.h"

namespace {
constexpr int kMaxCachedSide = 256;

Gdiplus::Color ToGdiColor(TColor c, double opacity = 1) {
    auto alpha = static_cast<BYTE>(std::clamp(opacity, 0.0, 1.0) * 255 + 0.5);
    return Gdiplus::Color(alpha, RedOf(c), GreenOf(c), BlueOf(c));
}
}  // namespace

namespace {
void FillPolygonsOn(Gdiplus::Graphics& g, const std::vector<std::vector<TPointF>>& figures, TColor color,
                    double opacity, bool evenOdd) {
    Gdiplus::GraphicsPath path(evenOdd ? Gdiplus::FillModeAlternate : Gdiplus::FillModeWinding);
    for (const auto& f : figures) {
        if (f.size() < 3) continue;
        std::vector<Gdiplus::PointF> pts;
        for (const TPointF& p : f) pts.emplace_back(static_cast<Gdiplus::REAL>(p.X), static_cast<Gdiplus::REAL>(p.Y));
        path.AddPolygon(pts.data(), static_cast<INT>(pts.size()));
    }
    Gdiplus::SolidBrush brush(ToGdiColor(color, opacity));
    g.FillPath(&brush, &path);
}

void StrokePolylineOn(Gdiplus::Graphics& g, const std::vector<TPointF>& points, bool closed, TColor color,
                      double width, double opacity) {
    std::vector<Gdiplus::PointF> pts;
    for (const TPointF& p : points) pts.emplace_back(static_cast<Gdiplus::REAL>(p.X), static_cast<Gdiplus::REAL>(p.Y));
    Gdiplus::Pen pen(ToGdiColor(color, opacity), static_cast<Gdiplus::REAL>(width));
    pen.SetLineJoin(Gdiplus::LineJoinRound);
    pen.SetStartCap(Gdiplus::LineCapRound);
    pen.SetEndCap(Gdiplus::LineCapRound);
    if (closed)
        g.DrawPolygon(&pen, pts.data(), static_cast<INT>(pts.size()));
    else
        g.DrawLines(&pen, pts.data(), static_cast<INT>(pts.size()));
}

void PrepareGraphics(Gdiplus::Graphics& g) {
    g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    g.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
}

// A skin picture drawn once into a premultiplied 32-bit bitmap: only its figures,
// which is all a picture has.
class TPictureCanvas final : public TQorCanvas {
public:
    TPictureCanvas(Gdiplus::Graphics& g, int width, int height) : G(g), W(width), H(height) {}
    int Width() const override { return W; }
    int Height() const override { return H; }
    void FillRect(const TRect& r, TColor color) override {
        if (color == clNone) return;
        Gdiplus::SolidBrush brush(ToGdiColor(color));
        G.FillRectangle(&brush, r.Left, r.Top, r.Width(), r.Height());
    }
    void FrameRect(const TRect&, TColor, double) override {}
    void Line(double x1, double y1, double x2, double y2, TColor color, double width) override {
        StrokePolyline({{x1, y1}, {x2, y2}}, false, color, width, 1);
    }
    void FillPolygons(const std::vector<std::vector<TPointF>>& figures, TColor color, double opacity,
                      bool evenOdd) override {
        if (color != clNone) FillPolygonsOn(G, figures, color, opacity, evenOdd);
    }
    void StrokePolyline(const std::vector<TPointF>& points, bool closed, TColor color, double width,
                        double opacity) override {
        if (color != clNone && points.size() >= 2) StrokePolylineOn(G, points, closed, color, width, opacity);
    }
    void Text(const TRect&, const std::wstring&, const TFont&, unsigned) override {}
    void ClipTo(const TRect* r) override {
        if (r)
            G.SetClip(Gdiplus::Rect(r->Left, r->Top, r->Width(), r->Height()));
        else
            G.ResetClip();
    }

private:
    Gdiplus::Graphics& G;
    int W, H;
};

// The skin pictures by size, state and colour, each drawn once and then copied.
// A skin whose text changes (a new theme's pictures) has a new version and so new
// entries; the old ones go with the next drop.
class TSkinBitmaps {
public:
    // The bitmap of the picture, made when first asked for; null when it cannot be made.
    HBITMAP Get(const TQorSkinItem& item, const TQorSVG& svg, int state, int width, int height, TColor color) {
        const TKey key{&item, item.Version(), state, width, height, color};
        if (auto it = FBitmaps.find(key); it != FBitmaps.end()) return static_cast<HBITMAP>(it->second.get());
        if (FBitmaps.size() >= kMaxEntries) FBitmaps.clear();
        HBITMAP made = Draw(item, svg, state, width, height, color);
        if (made) FBitmaps.emplace(key, TGdiObject(made));
        return made;
    }
    void Drop() { FBitmaps.clear(); }
    HDC Dc() {
        if (!FDc) FDc = CreateCompatibleDC(nullptr);
        return FDc;
    }

private:
    static constexpr size_t kMaxEntries = 400;
    using TKey = std::tuple<const TQorSkinItem*, unsigned, int, int, int, TColor>;

    static HBITMAP Draw(const TQorSkinItem& item, const TQorSVG& svg, int state, int width, int height, TColor color) {
        if (!EnsureGdiPlus()) return nullptr;
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
        bi.bmiHeader.biWidth = width;
        bi.bmiHeader.biHeight = -height;  // top-down, as GDI+ reads the rows
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        bi.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        HBITMAP bitmap = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (!bitmap) return nullptr;
        if (!bits) {
            DeleteObject(bitmap);
            return nullptr;
        }
        GdiFlush();
        {
            // Drawn straight into the section's pixels, premultiplied as AlphaBlend takes them.
            Gdiplus::Bitmap image(width, height, width * 4, PixelFormat32bppPARGB, static_cast<BYTE*>(bits));
            Gdiplus::Graphics g(&image);
            PrepareGraphics(g);
            TPictureCanvas canvas(g, width, height);
            svg.DrawPart(canvas, TRect{0, 0, width, height}, svg.ViewLeft() + state * item.Width(), svg.ViewTop(),
                         item.Width(), item.Height(), color);
        }
        return bitmap;
    }

    std::map<TKey, TGdiObject> FBitmaps;
    HDC FDc = nullptr;
};

TSkinBitmaps& SkinBitmaps() {
    static TSkinBitmaps bitmaps;
    return bitmaps;
}
}  // namespace

void DropSkinBitmaps() { SkinBitmaps().Drop(); }

bool EnsureGdiPlus() {
    static bool started = [] {
        ULONG_PTR token = 0;
        Gdiplus::GdiplusStartupInput input;
        return Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok;
    }();
    return started;
}

TGdiCanvas::TGdiCanvas(HDC dc, int width, int height, unsigned dpi, TQorFontCache& fonts)
    : FDc(dc), FWidth(width), FHeight(height), FDpi(dpi), FFonts(fonts) {}

Gdiplus::Graphics* TGdiCanvas::Graphics() {
    if (!FGraphicsTried) {
        FGraphicsTried = true;
        if (EnsureGdiPlus()) {
            FGraphics = std::make_unique<Gdiplus::Graphics>(FDc);
            PrepareGraphics(*FGraphics);
            if (FClipped) FGraphics->SetClip(Gdiplus::Rect(FClip.Left, FClip.Top, FClip.Width(), FClip.Height()));
        }
    }
    return FGraphics.get();
}

TGdiCanvas::~TGdiCanvas() = default;

void TGdiCanvas::FillRect(const TRect& r, TColor color) {
    if (color == clNone) return;
    // The context's own brush takes any colour: nothing is made per fill.
    COLORREF old = SetDCBrushColor(FDc, ToColorRef(color));
    RECT rc{r.Left, r.Top, r.Right, r.Bottom};
    ::FillRect(FDc, &rc, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
    SetDCBrushColor(FDc, old);
}

void TGdiCanvas::FrameRect(const TRect& r, TColor color, double width) {
    if (color == clNone) return;
    // Square frames need no smoothing: the context's brush, one ring per pixel of width.
    COLORREF old = SetDCBrushColor(FDc, ToColorRef(color));
    RECT rc{r.Left, r.Top, r.Right, r.Bottom};
    for (int i = 0; i < std::max(1, static_cast<int>(width + 0.5)) && rc.right > rc.left && rc.bottom > rc.top; ++i) {
        ::FrameRect(FDc, &rc, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
        InflateRect(&rc, -1, -1);
    }
    SetDCBrushColor(FDc, old);
}

void TGdiCanvas::Line(double x1, double y1, double x2, double y2, TColor color, double width) {
    if (color == clNone) return;
    // A level or upright line of whole pixels is a filled strip.
    const bool level = y1 == y2, upright = x1 == x2;
    if ((level || upright) && width == static_cast<int>(width) && width >= 1) {
        const int w = static_cast<int>(width);
        if (level) {
            const int top = static_cast<int>(y1 - w / 2.0);
            FillRect(TRect{static_cast<int>(std::min(x1, x2)), top, static_cast<int>(std::max(x1, x2)), top + w}, color);
        } else {
            const int left = static_cast<int>(x1 - w / 2.0);
            FillRect(TRect{left, static_cast<int>(std::min(y1, y2)), left + w, static_cast<int>(std::max(y1, y2))}, color);
        }
        return;
    }
    Gdiplus::Graphics* g = Graphics();
    if (!g) return;
    Gdiplus::Pen pen(ToGdiColor(color), static_cast<Gdiplus::REAL>(width));
    g->DrawLine(&pen, static_cast<Gdiplus::REAL>(x1), static_cast<Gdiplus::REAL>(y1),
                        static_cast<Gdiplus::REAL>(x2), static_cast<Gdiplus::REAL>(y2));
}

void TGdiCanvas::FillPolygons(const std::vector<std::vector<TPointF>>& figures, TColor color, double opacity,
                              bool evenOdd) {
    Gdiplus::Graphics* g = color == clNone ? nullptr : Graphics();
    if (g) FillPolygonsOn(*g, figures, color, opacity, evenOdd);
}

void TGdiCanvas::StrokePolyline(const std::vector<TPointF>& points, bool closed, TColor color, double width,
                                double opacity) {
    Gdiplus::Graphics* g = color == clNone || points.size() < 2 ? nullptr : Graphics();
    if (g) StrokePolylineOn(*g, points, closed, color, width, opacity);
}

void TGdiCanvas::Text(const TRect& r, const std::wstring& text, const TFont& font, unsigned flags) {
    TSelectedObject selected(FDc, FFonts.Font(font, FDpi));
    SetBkMode(FDc, TRANSPARENT);
    SetTextColor(FDc, ToColorRef(font.Color));
    UINT fmt = DT_NOPREFIX;
    if (flags & tfCenter) fmt |= DT_CENTER;
    if (flags & tfRight) fmt |= DT_RIGHT;
    if (flags & tfVCenter) fmt |= DT_VCENTER | DT_SINGLELINE;
    if (flags & tfSingleLine) fmt |= DT_SINGLELINE;
    if (flags & tfWordBreak) fmt |= DT_WORDBREAK;
    if (flags & tfEndEllipsis) fmt |= DT_END_ELLIPSIS;
    RECT rc{r.Left, r.Top, r.Right, r.Bottom};
    DrawTextW(FDc, text.c_str(), static_cast<int>(text.size()), &rc, fmt);
}

void TGdiCanvas::ClipTo(const TRect* r) {
    FClipped = r != nullptr;
    if (r) FClip = *r;
    if (!FGraphics) return;  // taken when it is made
    if (r)
        FGraphics->SetClip(Gdiplus::Rect(r->Left, r->Top, r->Width(), r->Height()));
    else
        FGraphics->ResetClip();
}

namespace {
// One back buffer for every painting, grown to the largest window painted: making
// a bitmap for each painting of each control costs more than the painting.
class TBackBuffer {
public:
    HDC Get(HDC like, int width, int height) {
        if (!FDc) FDc = CreateCompatibleDC(like);
        if (!FDc) return nullptr;
        if (width > FWidth || height > FHeight || !FBitmap) {
            const int w = std::max(width, FWidth), h = std::max(height, FHeight);
            HBITMAP made = CreateCompatibleBitmap(like, w, h);
            if (!made) return nullptr;
            SelectObject(FDc, made);
            FBitmap.reset(made);
            FWidth = w;
            FHeight = h;
        }
        return FDc;
    }

private:
    HDC FDc = nullptr;
    TGdiObject FBitmap;
    int FWidth = 0, FHeight = 0;
};
}  // namespace

void PaintBuffered(HWND hwnd, unsigned dpi, TQorFontCache& fonts,
                   const std::function<void(TGdiCanvas&, const RECT&)>& draw) {
    static TBackBuffer buffer;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT rc;
    GetClientRect(hwnd, &rc);
    const int w = std::max(1L, rc.right), h = std::max(1L, rc.bottom);
    if (HDC mem = buffer.Get(dc, w, h)) {
        {
            TGdiCanvas canvas(mem, rc.right, rc.bottom, dpi, fonts);
            draw(canvas, rc);
        }
        BitBlt(dc, 0, 0, rc.right, rc.bottom, mem, 0, 0, SRCCOPY);
    } else {
        TGdiCanvas canvas(dc, rc.right, rc.bottom, dpi, fonts);
        draw(canvas, rc);
    }
    EndPaint(hwnd, &ps);
}

bool DrawSkin(TQorCanvas& canvas, const TQorSkinManager* skins, int index, int state, const TRect& dest,
              TColor currentColor) {
    if (!skins) return false;
    const TQorSkinItem* item = skins->Skins.GetItem(index);
    if (!item) return false;
    const TQorSVG* svg = item->Picture();
    if (!svg) return false;
    int images = static_cast<int>(svg->ViewWidth() / item->Width() + 0.5);
    state = std::clamp(state, 0, std::max(0, images - 1));
    const int w = dest.Width(), h = dest.Height();
    if (w <= 0 || h <= 0) return true;
    // On a device context the picture is copied from its bitmap, drawn once per size,
    // state and colour; large ones (seldom drawn) are drawn each time.
    if (auto* gdi = dynamic_cast<TGdiCanvas*>(&canvas); gdi && w <= kMaxCachedSide && h <= kMaxCachedSide) {
        TSkinBitmaps& bitmaps = SkinBitmaps();
        if (HBITMAP bitmap = bitmaps.Get(*item, *svg, state, w, h, currentColor)) {
            HDC mem = bitmaps.Dc();
            HGDIOBJ old = SelectObject(mem, bitmap);
            const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
            AlphaBlend(gdi->Dc(), dest.Left, dest.Top, w, h, mem, 0, 0, w, h, blend);
            SelectObject(mem, old);
            return true;
        }
    }
    svg->DrawPart(canvas, dest, svg->ViewLeft() + state * item->Width(), svg->ViewTop(), item->Width(), item->Height(),
                  currentColor);
    return true;
}
