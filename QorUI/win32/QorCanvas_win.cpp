#include "QorUI/win32/QorCanvas_win.h"

#include <objidl.h>
#include <gdiplus.h>

#include <algorithm>

#include "QorUI/QorSVG.h"

namespace {
Gdiplus::Color ToGdiColor(TColor c, double opacity = 1) {
    auto alpha = static_cast<BYTE>(std::clamp(opacity, 0.0, 1.0) * 255 + 0.5);
    return Gdiplus::Color(alpha, RedOf(c), GreenOf(c), BlueOf(c));
}
}  // namespace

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
            FGraphics->SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
            FGraphics->SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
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
    Gdiplus::Graphics* g = color == clNone ? nullptr : Graphics();
    if (!g) return;
    Gdiplus::Pen pen(ToGdiColor(color), static_cast<Gdiplus::REAL>(width));
    pen.SetAlignment(Gdiplus::PenAlignmentInset);
    g->SetSmoothingMode(Gdiplus::SmoothingModeNone);
    g->DrawRectangle(&pen, r.Left, r.Top, r.Width() - 1, r.Height() - 1);
    g->SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
}

void TGdiCanvas::Line(double x1, double y1, double x2, double y2, TColor color, double width) {
    Gdiplus::Graphics* g = color == clNone ? nullptr : Graphics();
    if (!g) return;
    Gdiplus::Pen pen(ToGdiColor(color), static_cast<Gdiplus::REAL>(width));
    g->DrawLine(&pen, static_cast<Gdiplus::REAL>(x1), static_cast<Gdiplus::REAL>(y1),
                        static_cast<Gdiplus::REAL>(x2), static_cast<Gdiplus::REAL>(y2));
}

void TGdiCanvas::FillPolygons(const std::vector<std::vector<TPointF>>& figures, TColor color, double opacity,
                              bool evenOdd) {
    Gdiplus::Graphics* g = color == clNone ? nullptr : Graphics();
    if (!g) return;
    Gdiplus::GraphicsPath path(evenOdd ? Gdiplus::FillModeAlternate : Gdiplus::FillModeWinding);
    for (const auto& f : figures) {
        if (f.size() < 3) continue;
        std::vector<Gdiplus::PointF> pts;
        for (const TPointF& p : f) pts.emplace_back(static_cast<Gdiplus::REAL>(p.X), static_cast<Gdiplus::REAL>(p.Y));
        path.AddPolygon(pts.data(), static_cast<INT>(pts.size()));
    }
    Gdiplus::SolidBrush brush(ToGdiColor(color, opacity));
    g->FillPath(&brush, &path);
}

void TGdiCanvas::StrokePolyline(const std::vector<TPointF>& points, bool closed, TColor color, double width,
                                double opacity) {
    Gdiplus::Graphics* g = color == clNone || points.size() < 2 ? nullptr : Graphics();
    if (!g) return;
    std::vector<Gdiplus::PointF> pts;
    for (const TPointF& p : points) pts.emplace_back(static_cast<Gdiplus::REAL>(p.X), static_cast<Gdiplus::REAL>(p.Y));
    Gdiplus::Pen pen(ToGdiColor(color, opacity), static_cast<Gdiplus::REAL>(width));
    pen.SetLineJoin(Gdiplus::LineJoinRound);
    pen.SetStartCap(Gdiplus::LineCapRound);
    pen.SetEndCap(Gdiplus::LineCapRound);
    if (closed)
        g->DrawPolygon(&pen, pts.data(), static_cast<INT>(pts.size()));
    else
        g->DrawLines(&pen, pts.data(), static_cast<INT>(pts.size()));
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

void PaintBuffered(HWND hwnd, unsigned dpi, TQorFontCache& fonts,
                   const std::function<void(TGdiCanvas&, const RECT&)>& draw) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT rc;
    GetClientRect(hwnd, &rc);
    {
        TMemoryDc memDc(dc);
        HDC mem = memDc.Get();
        TGdiObject bitmap(CreateCompatibleBitmap(dc, std::max(1L, rc.right), std::max(1L, rc.bottom)));
        TSelectedObject selected(mem, bitmap.get());
        {
            TGdiCanvas canvas(mem, rc.right, rc.bottom, dpi, fonts);
            draw(canvas, rc);
        }
        BitBlt(dc, 0, 0, rc.right, rc.bottom, mem, 0, 0, SRCCOPY);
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
    svg->DrawPart(canvas, dest, svg->ViewLeft() + state * item->Width(), svg->ViewTop(), item->Width(), item->Height(),
                  currentColor);
    return true;
}
