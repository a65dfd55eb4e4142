// The kit's own pictures, drawn as SVG by this file. Strips of state images lie
// side by side: buttons have normal, over, down and disabled; check marks have
// those four unchecked and then the same four checked.

#include <cstdio>
#include <string>

#include "QorUI/QorManagers.h"

namespace {

// Writes two decimals and then strips trailing zeros, so 6.50 gives "6.5" and 24.00 gives "24".
std::string N(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    std::string s = buf;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
}

std::string Open(double w, double h) {
    // Only a viewBox is written, so the loader takes the picture size from it.
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + N(w) + " " + N(h) + "\">";
}
const char* Close() { return "</svg>"; }

std::string Circle(double cx, double cy, double r, const std::string& paint) {
    return "<circle cx=\"" + N(cx) + "\" cy=\"" + N(cy) + "\" r=\"" + N(r) + "\" " + paint + "/>";
}
std::string Rect(double x, double y, double w, double h, double r, const std::string& paint) {
    // rx is always written, and the loader applies it to ry as well.
    return "<rect x=\"" + N(x) + "\" y=\"" + N(y) + "\" width=\"" + N(w) + "\" height=\"" + N(h) + "\" rx=\"" + N(r) +
           "\" " + paint + "/>";
}
std::string Line(double x1, double y1, double x2, double y2, const std::string& paint) {
    return "<line x1=\"" + N(x1) + "\" y1=\"" + N(y1) + "\" x2=\"" + N(x2) + "\" y2=\"" + N(y2) + "\" " + paint + "/>";
}
// xy alternates x and y values, with dx added to each x and dy to each y, so one shape can be
// placed in any strip cell. For example, {3,5,7,9} with dx 14 gives "17,5 21,9 ".
std::string Poly(const std::string& kind, std::initializer_list<double> xy, double dx, double dy,
                 const std::string& paint) {
    std::string pts;
    bool isX = true;
    for (double v : xy) {
        pts += N(v + (isX ? dx : dy)) + (isX ? "," : " ");
        isX = !isX;
    }
    return "<" + kind + " points=\"" + pts + "\" " + paint + "/>";
}
std::string Stroke(const std::string& color, double width, double opacity = 1) {
    // Writes fill none so stroked shapes stay unfilled. It uses opacity, not stroke-opacity, and
    // the loader multiplies that into both fill and stroke.
    return "fill=\"none\" stroke=\"" + color + "\" stroke-width=\"" + N(width) + "\" opacity=\"" + N(opacity) + "\"";
}
std::string Fill(const std::string& color, double opacity = 1) {
    return "fill=\"" + color + "\" opacity=\"" + N(opacity) + "\"";
}

// A title-bar button strip: a state backdrop and a white glyph.
template <class Glyph>
std::string FrameButton(Glyph glyph, const char* downColor = "#FFFFFF") {
    // Lays out four 24-unit cells. Cell 0 has no backdrop, cell 1 a faint white one and cell 2 the
    // down colour, at partial strength for white and full strength otherwise. The glyph in cell 3
    // drops to 0.45 opacity.
    std::string s = Open(24 * 4, 24);
    for (int st = 0; st < 4; ++st) {
        double x = st * 24;
        if (st == 1) s += Rect(x + 1, 1, 22, 22, 3, Fill("#FFFFFF", 0.22));
        if (st == 2) s += Rect(x + 1, 1, 22, 22, 3, Fill(downColor, std::string(downColor) == "#FFFFFF" ? 0.38 : 1));
        // The glyph callable receives the cell's x offset and the opacity to use.
        s += glyph(x, st == 3 ? 0.45 : 1.0);
    }
    return s + Close();
}

std::string CheckStrip(bool radio) {
    // Draws eight 16-unit cells: look picks one of four state colours, and the second half draws
    // the checked forms.
    std::string s = Open(16 * 8, 16);
    const char* border[4] = {"#8D99AE", "#4A90E2", "#2F6FB8", "#C8C8C8"};
    const char* mark[4] = {"#2F80D1", "#3C8FE0", "#2466AD", "#B5B5B5"};
    for (int st = 0; st < 8; ++st) {
        double x = st * 16;
        int look = st % 4;
        bool checked = st >= 4;
        if (radio) {
            // A radio is an outline ring, with a filled dot added when checked.
            s += Circle(x + 8, 8, 6.5, std::string(Stroke(border[look], 1.2)));
            if (checked) s += Circle(x + 8, 8, 3.6, Fill(mark[look]));
        } else if (checked) {
            // A checked box is a filled square with a white tick drawn on it; an unchecked box is
            // only its outline.
            s += Rect(x + 1.5, 1.5, 13, 13, 2.5, Fill(mark[look]));
            s += Poly("polyline", {4.2, 8.3, 6.8, 10.8, 11.8, 5.3}, x, 0, Stroke("#FFFFFF", 1.8));
        } else {
            s += Rect(x + 1.5, 1.5, 13, 13, 2.5, Stroke(border[look], 1.2));
        }
    }
    return s + Close();
}

std::string Clock(double cx, double cy, double r, const std::string& color, double width) {
    // The hands form one polyline from above the centre, through the centre, to the lower right;
    // the offsets are zero because the coordinates are already absolute.
    return Circle(cx, cy, r, Stroke(color, width)) +
           Poly("polyline", {cx, cy - r * 0.6, cx, cy, cx + r * 0.45, cy + r * 0.3}, 0, 0, Stroke(color, width));
}

std::string PowerGlyph(double cx, double cy, double r, const std::string& color, double width) {
    // An open ring with a bar through its gap.
    std::string d = "M" + N(cx - r * 0.62) + " " + N(cy - r * 0.78) + " A" + N(r) + " " + N(r) + " 0 1 0 " +
                    N(cx + r * 0.62) + " " + N(cy - r * 0.78);
    // With the large flag set, the arc takes the long way round, leaving the gap between its two
    // upper endpoints at the top, where the bar stands.
    return "<path d=\"" + d + "\" " + Stroke(color, width) + "/>" + Line(cx, cy - r * 1.15, cx, cy - r * 0.1, Stroke(color, width));
}

std::string ArrowStrip(bool upDown) {
    // Draws four 14-unit cells, each using its own state colour.
    std::string s = Open(14 * 4, 14);
    const char* color[4] = {"#7A8699", "#4A90E2", "#2F6FB8", "#C8C8C8"};
    for (int st = 0; st < 4; ++st) {
        double x = st * 14;
        if (upDown) {
            // The up/down form is two filled triangles; the other form is a stroked chevron.
            s += Poly("polygon", {3.5, 6, 7, 2.5, 10.5, 6}, x, 0, Fill(color[st]));
            s += Poly("polygon", {3.5, 8, 7, 11.5, 10.5, 8}, x, 0, Fill(color[st]));
        } else {
            s += Poly("polyline", {3, 5, 7, 9, 11, 5}, x, 0, Stroke(color[st], 1.6));
        }
    }
    return s + Close();
}

std::string BubbleStrip(bool envelope) {
    return FrameButton([envelope](double x, double o) {
        // The envelope is a box with a V flap; the bubble is a box with a tail and three dots.
        if (envelope)
            return Rect(x + 4, 6.5, 16, 11, 1.5, Stroke("#FFFFFF", 1.6, o)) +
                   Poly("polyline", {4.5, 7.5, 12, 13, 19.5, 7.5}, x, 0, Stroke("#FFFFFF", 1.6, o));
        return Rect(x + 4, 5, 16, 11, 3, Stroke("#FFFFFF", 1.6, o)) +
               Poly("polyline", {8, 16, 8, 20, 12, 16}, x, 0, Stroke("#FFFFFF", 1.6, o)) +
               Circle(x + 8.5, 10.5, 1.1, Fill("#FFFFFF", o)) + Circle(x + 12, 10.5, 1.1, Fill("#FFFFFF", o)) +
               Circle(x + 15.5, 10.5, 1.1, Fill("#FFFFFF", o));
    });
}

std::string DialogIcons() {
    // The four icons sit in 32-unit cells centred at x = 16, 48, 80 and 112.
    std::string s = Open(32 * 4, 32);
    // warning, error, information, confirmation
    s += Poly("polygon", {16, 3, 30, 28, 2, 28}, 0, 0, Fill("#F2A100"));
    s += Line(16, 11, 16, 20, Stroke("#FFFFFF", 3)) + Circle(16, 24, 1.7, Fill("#FFFFFF"));
    s += Circle(48, 16, 13.5, Fill("#D9372B"));
    s += Line(42.5, 10.5, 53.5, 21.5, Stroke("#FFFFFF", 3)) + Line(53.5, 10.5, 42.5, 21.5, Stroke("#FFFFFF", 3));
    s += Circle(80, 16, 13.5, Fill("#2F80D1"));
    s += Circle(80, 9.5, 1.9, Fill("#FFFFFF")) + Line(80, 14, 80, 24, Stroke("#FFFFFF", 3.2));
    s += Circle(112, 16, 13.5, Fill("#3B9A3E"));
    // An arc and a quadratic curve form the hook of the question mark, and the circle below adds
    // its dot.
    s += "<path d=\"M107 12.5 A5 5 0 1 1 114.5 16.8 Q112 18.2 112 21\" " + Stroke("#FFFFFF", 3) + "/>";
    s += Circle(112, 25.2, 1.8, Fill("#FFFFFF"));
    return s + Close();
}

std::string Eye(bool slashed) {
    std::string s = Open(16, 16);
    // Two quadratic curves closed by Z form the almond outline.
    s += "<path d=\"M1.5 8 Q8 1.5 14.5 8 Q8 14.5 1.5 8 Z\" " + Stroke("#8D99AE", 1.3) + "/>";
    s += Circle(8, 8, 2.3, Fill("#8D99AE"));
    if (slashed) s += Line(3, 13, 13, 3, Stroke("#8D99AE", 1.4));
    return s + Close();
}

}  // namespace

void LoadDefaultSkins(TQorSkinManager& manager) {
    TQorSkinList& k = manager.Skins;
    // Clearing first means each call replaces the whole list.
    k.Clear();
    // The count and cell size passed to Add match the cells each string lays out; here it is four
    // 24x24 cells in a 96-wide strip.
    k.Add(L"close", 4, 24, 24, FrameButton([](double x, double o) {
              return Line(x + 7.5, 7.5, x + 16.5, 16.5, Stroke("#FFFFFF", 1.6, o)) +
                     Line(x + 16.5, 7.5, x + 7.5, 16.5, Stroke("#FFFFFF", 1.6, o));
          }, "#E0473C"));
    k.Add(L"menu", 4, 24, 24, FrameButton([](double x, double o) {
              return Line(x + 6.5, 8, x + 17.5, 8, Stroke("#FFFFFF", 1.6, o)) +
                     Line(x + 6.5, 12, x + 17.5, 12, Stroke("#FFFFFF", 1.6, o)) +
                     Line(x + 6.5, 16, x + 17.5, 16, Stroke("#FFFFFF", 1.6, o));
          }));
    k.Add(L"radio", 8, 16, 16, CheckStrip(true));
    k.Add(L"support", 4, 24, 24, BubbleStrip(false));
    k.Add(L"message", 4, 24, 24, BubbleStrip(true));
    k.Add(L"checkbox", 8, 16, 16, CheckStrip(false));
    k.Add(L"about_logo", 1, 128, 128,
          Open(128, 128) + Circle(64, 64, 60, Fill("#2F80D1")) + Circle(64, 64, 50, Fill("#FFFFFF", 0.12)) +
              PowerGlyph(64, 68, 30, "#FFFFFF", 8) + Close());
    k.Add(L"msgdlg", 1, 32, 32, DialogIcons());
    k.Add(L"orva-logo", 1, 140, 30,
          Open(140, 30) + Circle(15, 15, 13, Fill("#2F80D1")) + PowerGlyph(15, 16, 6.5, "#FFFFFF", 2.2) +
              Rect(34, 8, 58, 5, 2.5, Fill("#FFFFFF", 0.9)) + Rect(34, 17, 96, 5, 2.5, Fill("#FFFFFF", 0.55)) + Close());
    k.Add(L"min", 4, 24, 24,
          FrameButton([](double x, double o) { return Line(x + 7, 12.5, x + 17, 12.5, Stroke("#FFFFFF", 1.6, o)); }));
    k.Add(L"time", 1, 24, 24, Open(24, 24) + Clock(12, 12, 8.5, "#FFFFFF", 1.8) + Close());
    k.Add(L"captionlogo", 1, 24, 24,
          Open(24, 24) + Circle(12, 12, 10.5, Fill("#FFFFFF")) + PowerGlyph(12, 13, 5.5, "#447BA7", 2) + Close());
    k.Add(L"info", 1, 32, 32,
          Open(32, 32) + Circle(16, 16, 14, Fill("#2F80D1")) + Circle(16, 9.5, 2, Fill("#FFFFFF")) +
              Line(16, 14, 16, 24, Stroke("#FFFFFF", 3.2)) + Close());
    k.Add(L"formlogo", 1, 64, 64,
          Open(64, 64) + Circle(32, 32, 29, Fill("#2F80D1")) + Clock(32, 33, 17, "#FFFFFF", 3.5) +
              Line(20, 10, 14, 15, Stroke("#FFFFFF", 3.5)) + Line(44, 10, 50, 15, Stroke("#FFFFFF", 3.5)) + Close());
    k.Add(L"hint", 1, 220, 56,
          Open(220, 56) + Rect(2, 30, 216, 24, 3, Fill("#2B3445")) + Rect(150, 34, 16, 16, 3, Fill("#2F80D1")) +
              PowerGlyph(158, 43, 4, "#FFFFFF", 1.5) + Rect(172, 38, 10, 8, 1, Fill("#8D99AE")) +
              Rect(188, 38, 22, 8, 1, Fill("#8D99AE")) + Rect(10, 36, 12, 12, 2, Fill("#8D99AE")) +
              "<path d=\"M110 6 Q150 4 156 26\" " + Stroke("#F2A100", 2.5) + "/>" +
              Poly("polygon", {151, 22, 157, 31, 161, 21}, 0, 0, Fill("#F2A100")) + Close());
    k.Add(L"arrowdown", 4, 14, 14, ArrowStrip(false));
    k.Add(L"arrowupdown", 4, 14, 14, ArrowStrip(true));
    {
        // Draws four 128x32 cells, each a rounded face in its own state colour.
        std::string s = Open(128 * 4, 32);
        const char* face[4] = {"#359930", "#4FBC4C", "#4BAE48", "#C8C8C8"};
        for (int st = 0; st < 4; ++st) s += Rect(st * 128 + 1, 1, 126, 30, 4, Fill(face[st]));
        k.Add(L"newitem18", 4, 128, 32, s + Close());
    }
    {
        std::string s = Open(12 * 3, 12);
        const char* face[3] = {"#8D99AE", "#4A90E2", "#2F6FB8"};
        // Only three state cells: the disabled cell is not drawn.
        for (int st = 0; st < 3; ++st)
            s += Circle(st * 12 + 6, 6, 5.5, Fill(face[st])) + Circle(st * 12 + 6, 3.4, 0.9, Fill("#FFFFFF")) +
                 Line(st * 12 + 6, 5.2, st * 12 + 6, 9, Stroke("#FFFFFF", 1.4));
        k.Add(L"newitem19", 3, 12, 12, s + Close());
    }
    k.Add(L"newitem20", 1, 12, 12, Open(12, 12) + Circle(6, 6, 4, Fill("#E0473C")) + Close());
    k.Add(L"time-ico-dark", 1, 24, 24,
          Open(24, 24) + Circle(12, 12, 8.5, Stroke("#ABABAB", 1.8)) + Rect(9, 9, 6, 6, 1, Fill("#ABABAB")) + Close());
    {
        std::string s = Open(24 * 4, 24);
        const char* border[4] = {"#3D4663", "#42577F", "#1EA1ED", "#414550"};
        // The 0.5 inset keeps the default 1-unit stroke inside each 24-unit cell, from 0 to 24.
        for (int st = 0; st < 4; ++st) s += Rect(st * 24 + 0.5, 0.5, 23, 23, 3, "fill=\"#1F2330\" stroke=\"" + std::string(border[st]) + "\"");
        k.Add(L"dark_box", 4, 24, 24, s + Close());
    }
    k.Add(L"newitem23", 1, 16, 16, Eye(false));
    k.Add(L"newitem24", 1, 16, 16, Eye(true));
}
