#pragma once
// A small SVG reader for the kit's own pictures: svg, g, path, rect, circle,
// ellipse, line, polyline and polygon with fill, stroke and opacity (attributes
// or style), curves and arcs flattened to points. "currentColor" takes the colour
// the caller passes, so one picture serves every theme.

#include <string>
#include <vector>

#include "QorUI/QorTypes.h"

struct TQorSvgShape {
    std::vector<std::vector<TPointF>> Figures;
    std::vector<bool> Closed;
    TColor Fill = clBlack;
    bool FillCurrent = false, HasFill = true;
    TColor Stroke = clNone;
    bool StrokeCurrent = false, HasStroke = false;
    double StrokeWidth = 1, FillOpacity = 1, StrokeOpacity = 1;
    bool EvenOdd = false;
};

class TQorSVG {
public:
    // False (and an empty picture) for text that is no SVG.
    bool LoadFromXml(const std::string& svg);
    bool Empty() const { return FShapes.empty(); }
    double ViewLeft() const { return FViewLeft; }
    double ViewTop() const { return FViewTop; }
    double ViewWidth() const { return FViewWidth; }
    double ViewHeight() const { return FViewHeight; }
    const std::vector<TQorSvgShape>& Shapes() const { return FShapes; }

    // Draws the whole picture scaled into `dest`, keeping its proportions, centred.
    void DrawTo(TQorCanvas& canvas, const TRect& dest, TColor currentColor = clBlack) const;
    // Draws the part `srcLeft, srcTop, srcWidth, srcHeight` (picture units) into `dest`:
    // one state image of a skin strip.
    void DrawPart(TQorCanvas& canvas, const TRect& dest, double srcLeft, double srcTop, double srcWidth,
                  double srcHeight, TColor currentColor = clBlack) const;

private:
    std::vector<TQorSvgShape> FShapes;
    double FViewLeft = 0, FViewTop = 0, FViewWidth = 0, FViewHeight = 0;
};

// Parses "#RGB", "#RRGGBB" and a few names; false for anything else.
bool ParseSvgColor(const std::string& text, TColor& color);
