/*
 * Turns SVG text into flattened point shapes and draws them scaled onto a canvas. LoadFromXml
 * finds tags by searching for '<' and '>', and ParseTag splits each tag into attributes, with
 * style declarations folded in. A stack of TPaint values carries fill, stroke and opacity down
 * from svg and g groups to each shape. Paths, rects, circles, ellipses, lines and polygons become
 * point lists in picture units, and ParsePath and AddArc sample curves and arcs into points.
 * DrawPart later maps those points into a destination rectangle, fills and then strokes each
 * shape, and uses the caller's colour wherever currentColor was given.
 */
#include "QorUI/QorSVG.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>

namespace {

constexpr double kPi = 3.14159265358979323846;
// Each cubic or quadratic segment becomes this many straight pieces, whatever its size.
constexpr int kCurveSteps = 12;

using TAttrs = std::map<std::string, std::string>;

// Style inherited from the enclosing groups.
struct TPaint {
    // These defaults apply to shapes outside any styled group: black fill, no stroke and the
    // nonzero rule.
    std::string Fill = "#000000", Stroke = "none", FillRule = "nonzero";
    double StrokeWidth = 1, Opacity = 1, FillOpacity = 1, StrokeOpacity = 1;
};

// Text that is all whitespace gives an empty string.
std::string TrimAscii(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// strtod reads only a leading number, so "12px" gives 12, while text with no leading number gives
// the fallback.
double ToNumber(const std::string& s, double fallback = 0) {
    if (s.empty()) return fallback;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    return end == s.c_str() ? fallback : v;
}

// Splits "<name a='1' b="2"/>" into its name and attributes.
bool ParseTag(const std::string& tag, std::string& name, TAttrs& attrs) {
    size_t i = 0;
    while (i < tag.size() && !std::isspace(static_cast<unsigned char>(tag[i])) && tag[i] != '/') ++i;
    name = tag.substr(0, i);
    while (i < tag.size()) {
        while (i < tag.size() && (std::isspace(static_cast<unsigned char>(tag[i])) || tag[i] == '/')) ++i;
        size_t ks = i;
        while (i < tag.size() && tag[i] != '=' && !std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
        std::string key = tag.substr(ks, i - ks);
        while (i < tag.size() && tag[i] != '=') ++i;
        // If no '=' remains, the rest holds no more attributes; the loop stops and the tag still
        // succeeds.
        if (i >= tag.size()) break;
        ++i;
        while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
        // An unquoted value fails the whole tag, and LoadFromXml then rejects the document.
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) return false;
        char quote = tag[i++];
        size_t vs = i;
        while (i < tag.size() && tag[i] != quote) ++i;
        if (i >= tag.size()) return false;
        // A repeated attribute keeps its last value.
        attrs[key] = tag.substr(vs, i - vs);
        ++i;
    }
    // style="fill:#fff;stroke:none" counts like attributes.
    if (auto it = attrs.find("style"); it != attrs.end()) {
        std::string style = it->second;
        size_t p = 0;
        while (p < style.size()) {
            size_t semi = style.find(';', p);
            std::string decl = style.substr(p, semi == std::string::npos ? std::string::npos : semi - p);
            size_t colon = decl.find(':');
            // Style declarations are written after the plain attributes, so they override an
            // attribute of the same name.
            if (colon != std::string::npos) attrs[TrimAscii(decl.substr(0, colon))] = TrimAscii(decl.substr(colon + 1));
            if (semi == std::string::npos) break;
            p = semi + 1;
        }
    }
    // A tag with no name, such as "< x='1'>", is rejected.
    return !name.empty();
}

TPaint Inherit(const TPaint& parent, const TAttrs& a) {
    TPaint p = parent;
    if (auto it = a.find("fill"); it != a.end()) p.Fill = it->second;
    if (auto it = a.find("stroke"); it != a.end()) p.Stroke = it->second;
    if (auto it = a.find("fill-rule"); it != a.end()) p.FillRule = it->second;
    if (auto it = a.find("stroke-width"); it != a.end()) p.StrokeWidth = ToNumber(it->second, 1);
    // Opacity multiplies with the parent value while every other field replaces it, so a group at
    // 0.5 holding a shape at 0.5 gives 0.25.
    if (auto it = a.find("opacity"); it != a.end()) p.Opacity *= ToNumber(it->second, 1);
    if (auto it = a.find("fill-opacity"); it != a.end()) p.FillOpacity = ToNumber(it->second, 1);
    if (auto it = a.find("stroke-opacity"); it != a.end()) p.StrokeOpacity = ToNumber(it->second, 1);
    return p;
}

// Reads the numbers of a points list or a path, with "," or spaces between them.
class TNumberReader {
public:
    // The reader keeps only a reference, so the string must outlive it.
    explicit TNumberReader(const std::string& s) : FText(s) {}
    // Separators are skipped before every read, so commas, spaces and runs of either are all
    // equivalent.
    void SkipSeparators() {
        while (FPos < FText.size() && (std::isspace(static_cast<unsigned char>(FText[FPos])) || FText[FPos] == ','))
            ++FPos;
    }
    bool AtEnd() {
        SkipSeparators();
        return FPos >= FText.size();
    }
    bool NextIsNumber() {
        SkipSeparators();
        if (FPos >= FText.size()) return false;
        char c = FText[FPos];
        // Only a digit, sign or '.' counts as a number start, so strtod never takes letters such
        // as "inf" that would otherwise be read as path commands.
        return std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.';
    }
    bool Number(double& v) {
        if (!NextIsNumber()) return false;
        const char* start = FText.c_str() + FPos;
        char* end = nullptr;
        v = std::strtod(start, &end);
        if (end == start) return false;
        FPos += static_cast<size_t>(end - start);
        return true;
    }
    // Arc flags may be written without separators ("a1 1 0 00 5 5").
    bool Flag(double& v) {
        SkipSeparators();
        // Reads exactly one character, so "00" gives two flags.
        if (FPos >= FText.size() || (FText[FPos] != '0' && FText[FPos] != '1')) return false;
        v = FText[FPos++] == '1' ? 1 : 0;
        return true;
    }
    bool Command(char& c) {
        SkipSeparators();
        if (FPos >= FText.size() || !std::isalpha(static_cast<unsigned char>(FText[FPos]))) return false;
        c = FText[FPos++];
        return true;
    }

private:
    const std::string& FText;
    size_t FPos = 0;
};

void AddArc(std::vector<TPointF>& fig, TPointF p0, double rx, double ry, double angleDeg, bool large, bool sweep,
            TPointF p1) {
    // A zero radius makes the arc a straight line to the endpoint.
    if (rx == 0 || ry == 0) {
        fig.push_back(p1);
        return;
    }
    rx = std::fabs(rx);
    ry = std::fabs(ry);
    double phi = angleDeg * kPi / 180, cs = std::cos(phi), sn = std::sin(phi);
    // The half-difference of the endpoints is rotated into the ellipse's own axes.
    double dx = (p0.X - p1.X) / 2, dy = (p0.Y - p1.Y) / 2;
    double x1 = cs * dx + sn * dy, y1 = -sn * dx + cs * dy;
    double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
    // When lambda exceeds 1, the radii cannot span the endpoints and are scaled up evenly until
    // they just do. For example, (0,0) to (10,0) with rx = ry = 1 gives x1 = -5 and lambda = 25,
    // so both radii become 5; then num is 0 and the centre lands on the midpoint (5,0).
    if (lambda > 1) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    double num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
    double den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
    // The sign chooses between the two possible centres: it is negative when the large and sweep
    // flags are equal. The max absorbs small negative rounding, and den is zero when the endpoints
    // coincide.
    double co = den == 0 ? 0 : std::sqrt(std::max(0.0, num / den)) * (large == sweep ? -1 : 1);
    double cxp = co * rx * y1 / ry, cyp = -co * ry * x1 / rx;
    double cx = cs * cxp - sn * cyp + (p0.X + p1.X) / 2, cy = sn * cxp + cs * cyp + (p0.Y + p1.Y) / 2;
    auto angle = [](double ux, double uy, double vx, double vy) {
        return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
    };
    // Start and swept angles are measured on the unit circle after dividing out the radii.
    double t1 = angle(1, 0, (x1 - cxp) / rx, (y1 - cyp) / ry);
    double dt = angle((x1 - cxp) / rx, (y1 - cyp) / ry, (-x1 - cxp) / rx, (-y1 - cyp) / ry);
    // The swept angle is forced to the sign the sweep flag requires, going the long way round if
    // necessary.
    if (!sweep && dt > 0) dt -= 2 * kPi;
    if (sweep && dt < 0) dt += 2 * kPi;
    // One step per 15 degrees, with at least 4; a half turn of pi gives 12 steps. Points start at
    // i = 1 because the start point is already in the figure.
    int steps = std::max(4, static_cast<int>(std::ceil(std::fabs(dt) / (kPi / 12))));
    for (int i = 1; i <= steps; ++i) {
        double t = t1 + dt * i / steps;
        fig.push_back({cx + rx * std::cos(t) * cs - ry * std::sin(t) * sn, cy + rx * std::cos(t) * sn + ry * std::sin(t) * cs});
    }
}

bool ParsePath(const std::string& d, TQorSvgShape& shape) {
    TNumberReader r(d);
    // lastCtrl holds the previous curve control point, which S and T reflect.
    TPointF cur{}, start{}, lastCtrl{};
    char cmd = 0, prev = 0;
    std::vector<TPointF> fig;
    // Figures with fewer than two points, such as a lone moveto, are dropped.
    auto flush = [&](bool closed) {
        if (fig.size() >= 2) {
            shape.Figures.push_back(fig);
            shape.Closed.push_back(closed);
        }
        fig.clear();
    };
    while (!r.AtEnd()) {
        char c;
        // Numbers without a command letter repeat the previous command. They fail when there is
        // none, including right after Z, which sets cmd to 0.
        if (r.Command(c))
            cmd = c;
        else if (!cmd || !r.NextIsNumber())
            return false;
        bool rel = std::islower(static_cast<unsigned char>(cmd));
        char up = static_cast<char>(std::toupper(static_cast<unsigned char>(cmd)));
        // Relative commands offset from the current point; absolute ones from the origin.
        TPointF base = rel ? cur : TPointF{0, 0};
        double a, b, c1, d1, e, f, g;
        switch (up) {
            case 'Z':
                flush(true);
                // The current point returns to the start of the subpath.
                cur = start;
                fig.push_back(cur);
                fig.clear();
                cmd = 0;
                break;
            case 'M':
                if (!r.Number(a) || !r.Number(b)) return false;
                flush(false);
                cur = {base.X + a, base.Y + b};
                start = cur;
                fig.push_back(cur);
                cmd = rel ? 'l' : 'L';  // further pairs are lines
                break;
            case 'L':
                if (!r.Number(a) || !r.Number(b)) return false;
                cur = {base.X + a, base.Y + b};
                fig.push_back(cur);
                break;
            case 'H':
                if (!r.Number(a)) return false;
                // An absolute H replaces X, and a relative one adds to it.
                cur.X = (rel ? cur.X : 0) + a;
                fig.push_back(cur);
                break;
            case 'V':
                if (!r.Number(a)) return false;
                cur.Y = (rel ? cur.Y : 0) + a;
                fig.push_back(cur);
                break;
            case 'C':
            case 'S': {
                TPointF p1;
                if (up == 'C') {
                    if (!r.Number(a) || !r.Number(b)) return false;
                    p1 = {base.X + a, base.Y + b};
                } else {
                    // The first control point is reflected only after C or S; otherwise it is the
                    // current point. For example, cur (10,10) with lastCtrl (8,6) gives p1
                    // (12,14).
                    bool smooth = prev == 'C' || prev == 'S';
                    p1 = smooth ? TPointF{2 * cur.X - lastCtrl.X, 2 * cur.Y - lastCtrl.Y} : cur;
                }
                if (!r.Number(c1) || !r.Number(d1) || !r.Number(e) || !r.Number(f)) return false;
                TPointF p2{base.X + c1, base.Y + d1}, p3{base.X + e, base.Y + f};
                // After Z or at the start of a path, the curve begins its figure at the current
                // point.
                if (fig.empty()) fig.push_back(cur);
                // Samples the Bezier at t = 1/12 through 1; the t = 0 point is already the
                // figure's last point.
                for (int i = 1; i <= kCurveSteps; ++i) {
                    double t = static_cast<double>(i) / kCurveSteps, u = 1 - t;
                    fig.push_back({u * u * u * cur.X + 3 * u * u * t * p1.X + 3 * u * t * t * p2.X + t * t * t * p3.X,
                                   u * u * u * cur.Y + 3 * u * u * t * p1.Y + 3 * u * t * t * p2.Y + t * t * t * p3.Y});
                }
                lastCtrl = p2;
                cur = p3;
                break;
            }
            case 'Q':
            case 'T': {
                TPointF p1;
                if (up == 'Q') {
                    if (!r.Number(a) || !r.Number(b)) return false;
                    p1 = {base.X + a, base.Y + b};
                } else {
                    bool smooth = prev == 'Q' || prev == 'T';
                    p1 = smooth ? TPointF{2 * cur.X - lastCtrl.X, 2 * cur.Y - lastCtrl.Y} : cur;
                }
                if (!r.Number(e) || !r.Number(f)) return false;
                TPointF p2{base.X + e, base.Y + f};
                if (fig.empty()) fig.push_back(cur);
                for (int i = 1; i <= kCurveSteps; ++i) {
                    double t = static_cast<double>(i) / kCurveSteps, u = 1 - t;
                    fig.push_back({u * u * cur.X + 2 * u * t * p1.X + t * t * p2.X, u * u * cur.Y + 2 * u * t * p1.Y + t * t * p2.Y});
                }
                // A quadratic's single control point is stored, so a chain of T commands stays
                // smooth.
                lastCtrl = p1;
                cur = p2;
                break;
            }
            case 'A': {
                double large, sweep;
                // The order is rx, ry, rotation, large flag, sweep flag, then the endpoint.
                if (!r.Number(a) || !r.Number(b) || !r.Number(g) || !r.Flag(large) || !r.Flag(sweep) || !r.Number(e) ||
                    !r.Number(f))
                    return false;
                TPointF end{base.X + e, base.Y + f};
                if (fig.empty()) fig.push_back(cur);
                AddArc(fig, cur, a, b, g, large != 0, sweep != 0, end);
                cur = end;
                break;
            }
            default:
                return false;
        }
        // The upper-case letter is recorded, so relative and absolute smooth commands chain with
        // each other.
        prev = up;
    }
    // Whatever figure is still open is kept as an open figure.
    flush(false);
    return true;
}

std::vector<TPointF> ReadPoints(const std::string& s) {
    TNumberReader r(s);
    std::vector<TPointF> pts;
    double x, y;
    while (r.Number(x) && r.Number(y)) pts.push_back({x, y});
    return pts;
}

std::vector<TPointF> EllipsePoints(double cx, double cy, double rx, double ry) {
    std::vector<TPointF> pts;
    const int steps = 48;
    // 48 points starting at (cx + rx, cy); the first is not repeated at the end, because the
    // shape's Closed flag closes it.
    for (int i = 0; i < steps; ++i) {
        double t = 2 * kPi * i / steps;
        pts.push_back({cx + rx * std::cos(t), cy + ry * std::sin(t)});
    }
    return pts;
}

std::vector<TPointF> RoundRectPoints(double x, double y, double w, double h, double rx, double ry) {
    // Radii are clamped to half the size; a zero or negative radius gives the plain four-corner
    // rectangle.
    rx = std::min(rx, w / 2);
    ry = std::min(ry, h / 2);
    if (rx <= 0 || ry <= 0) return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    std::vector<TPointF> pts;
    const int steps = 8;
    auto corner = [&](double cx, double cy, double from) {
        for (int i = 0; i <= steps; ++i) {
            double t = from + (kPi / 2) * i / steps;
            pts.push_back({cx + rx * std::cos(t), cy + ry * std::sin(t)});
        }
    };
    // Corners run clockwise on a y-down canvas, starting at the top right, with 9 points each; the
    // straight edges come from joining the corners. The first corner runs from (x + w - rx, y) to
    // (x + w, y + ry).
    corner(x + w - rx, y + ry, -kPi / 2);
    corner(x + w - rx, y + h - ry, 0);
    corner(x + rx, y + h - ry, kPi / 2);
    corner(x + rx, y + ry, kPi);
    return pts;
}

}  // namespace

bool ParseSvgColor(const std::string& text, TColor& color) {
    std::string s = TrimAscii(text);
    static const std::map<std::string, uint32_t> names = {
        {"black", 0x000000}, {"white", 0xFFFFFF}, {"red", 0xFF0000},  {"green", 0x008000},
        {"blue", 0x0000FF},  {"gray", 0x808080},  {"grey", 0x808080}, {"yellow", 0xFFFF00}};
    // Names are matched before hex and are case-sensitive.
    if (auto it = names.find(s); it != names.end()) {
        color = RGBHex(it->second);
        return true;
    }
    if (s.size() != 4 && s.size() != 7) return false;
    if (s[0] != '#') return false;
    for (size_t i = 1; i < s.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
    uint32_t v = static_cast<uint32_t>(std::strtoul(s.c_str() + 1, nullptr, 16));
    // The short form repeats each digit: "#1A3" gives 0x1A3, which expands to 0x110000 | 0xAA00 |
    // 0x33 = 0x11AA33.
    if (s.size() == 4) v = ((v & 0xF00) * 0x1100) | ((v & 0x0F0) * 0x110) | ((v & 0x00F) * 0x11);
    color = RGBHex(v);
    return true;
}

bool TQorSVG::LoadFromXml(const std::string& svg) {
    // Resetting first means every failure path below leaves an empty picture.
    FShapes.clear();
    FViewLeft = FViewTop = FViewWidth = FViewHeight = 0;
    // The bottom entry holds the defaults and is never popped.
    std::vector<TPaint> stack{TPaint{}};
    bool sawSvg = false;
    size_t pos = 0;
    while ((pos = svg.find('<', pos)) != std::string::npos) {
        if (svg.compare(pos, 4, "<!--") == 0) {
            size_t end = svg.find("-->", pos);
            // An unterminated comment ends the scan; the checks after the loop then decide the
            // result.
            if (end == std::string::npos) break;
            pos = end + 3;
            continue;
        }
        size_t end = svg.find('>', pos);
        if (end == std::string::npos) {
            FShapes.clear();
            return false;
        }
        std::string tag = svg.substr(pos + 1, end - pos - 1);
        pos = end + 1;
        // Declarations and processing instructions are skipped.
        if (tag.empty() || tag[0] == '?' || tag[0] == '!') continue;
        if (tag[0] == '/') {
            // A closing tag pops one paint level without matching its name.
            if (stack.size() > 1) stack.pop_back();
            continue;
        }
        bool selfClosing = tag.back() == '/';
        std::string name;
        TAttrs a;
        if (!ParseTag(tag, name, a)) {
            FShapes.clear();
            return false;
        }
        // Paint is resolved for the svg element too, so its attributes cascade to everything
        // inside.
        TPaint paint = Inherit(stack.back(), a);
        if (name == "svg") {
            sawSvg = true;
            if (auto it = a.find("viewBox"); it != a.end()) {
                TNumberReader r(it->second);
                double v[4];
                if (r.Number(v[0]) && r.Number(v[1]) && r.Number(v[2]) && r.Number(v[3])) {
                    FViewLeft = v[0];
                    FViewTop = v[1];
                    FViewWidth = v[2];
                    FViewHeight = v[3];
                }
            }
            // width and height are used when viewBox is missing, unreadable or not positive.
            if (FViewWidth <= 0 || FViewHeight <= 0) {
                FViewWidth = ToNumber(a.count("width") ? a["width"] : "", 0);
                FViewHeight = ToNumber(a.count("height") ? a["height"] : "", 0);
            }
        }
        // A self-closing svg or g adds no level and then falls through to the final else, which
        // skips it.
        if (!selfClosing && (name == "svg" || name == "g")) {
            stack.push_back(paint);
            continue;
        }
        TQorSvgShape shape;
        // A missing attribute reads as 0.
        auto num = [&](const char* key) { return a.count(key) ? ToNumber(a[key]) : 0.0; };
        if (name == "path") {
            if (!ParsePath(a["d"], shape)) {
                FShapes.clear();
                return false;
            }
        } else if (name == "rect") {
            // Either rx or ry alone sets both radii.
            double rx = num("rx"), ry = a.count("ry") ? num("ry") : rx;
            if (!a.count("rx")) rx = ry;
            shape.Figures.push_back(RoundRectPoints(num("x"), num("y"), num("width"), num("height"), rx, ry));
            shape.Closed.push_back(true);
        } else if (name == "circle") {
            shape.Figures.push_back(EllipsePoints(num("cx"), num("cy"), num("r"), num("r")));
            shape.Closed.push_back(true);
        } else if (name == "ellipse") {
            shape.Figures.push_back(EllipsePoints(num("cx"), num("cy"), num("rx"), num("ry")));
            shape.Closed.push_back(true);
        } else if (name == "line") {
            shape.Figures.push_back({{num("x1"), num("y1")}, {num("x2"), num("y2")}});
            shape.Closed.push_back(false);
            if (!a.count("fill")) paint.Fill = "none";
        } else if (name == "polyline" || name == "polygon") {
            shape.Figures.push_back(ReadPoints(a["points"]));
            shape.Closed.push_back(name == "polygon");
        } else {
            // Any other element is ignored, and its attributes affect nothing.
            continue;
        }
        shape.HasFill = paint.Fill != "none" && name != "line";
        shape.FillCurrent = paint.Fill == "currentColor";
        // An unreadable colour turns the fill off instead of failing the load.
        if (shape.HasFill && !shape.FillCurrent && !ParseSvgColor(paint.Fill, shape.Fill)) shape.HasFill = false;
        shape.HasStroke = paint.Stroke != "none";
        shape.StrokeCurrent = paint.Stroke == "currentColor";
        if (shape.HasStroke && !shape.StrokeCurrent && !ParseSvgColor(paint.Stroke, shape.Stroke)) shape.HasStroke = false;
        shape.StrokeWidth = paint.StrokeWidth;
        // Group and element opacity scale both the fill and the stroke.
        shape.FillOpacity = paint.FillOpacity * paint.Opacity;
        shape.StrokeOpacity = paint.StrokeOpacity * paint.Opacity;
        shape.EvenOdd = paint.FillRule == "evenodd";
        FShapes.push_back(std::move(shape));
    }
    // Success needs an svg element and a positive size.
    if (!sawSvg || FViewWidth <= 0 || FViewHeight <= 0) {
        FShapes.clear();
        return false;
    }
    return true;
}

void TQorSVG::DrawTo(TQorCanvas& canvas, const TRect& dest, TColor currentColor) const {
    DrawPart(canvas, dest, FViewLeft, FViewTop, FViewWidth, FViewHeight, currentColor);
}

void TQorSVG::DrawPart(TQorCanvas& canvas, const TRect& dest, double srcLeft, double srcTop, double srcWidth,
                       double srcHeight, TColor currentColor) const {
    // Nothing is drawn when there are no shapes or either rectangle is empty.
    if (FShapes.empty() || srcWidth <= 0 || srcHeight <= 0 || dest.Width() <= 0 || dest.Height() <= 0) return;
    // One scale for both axes keeps the proportions. For example, a 96x24 source in a 48x48
    // destination gives min(0.5, 2) = 0.5, so it draws 48x12 with oy 18 below the top.
    double scale = std::min(dest.Width() / srcWidth, dest.Height() / srcHeight);
    double ox = dest.Left + (dest.Width() - srcWidth * scale) / 2 - srcLeft * scale;
    double oy = dest.Top + (dest.Height() - srcHeight * scale) / 2 - srcTop * scale;
    auto map = [&](const TPointF& p) { return TPointF{ox + p.X * scale, oy + p.Y * scale}; };
    for (const TQorSvgShape& s : FShapes) {
        std::vector<std::vector<TPointF>> figures;
        for (const auto& f : s.Figures) {
            std::vector<TPointF> mapped;
            mapped.reserve(f.size());
            for (const TPointF& p : f) mapped.push_back(map(p));
            figures.push_back(std::move(mapped));
        }
        // All figures are filled in one call, so the even-odd rule can cut holes between them; the
        // fill is drawn first so the stroke lies on top.
        if (s.HasFill) canvas.FillPolygons(figures, s.FillCurrent ? currentColor : s.Fill, s.FillOpacity, s.EvenOdd);
        // Each figure is stroked on its own with its Closed flag, and the stroke width scales with
        // the picture.
        if (s.HasStroke)
            for (size_t i = 0; i < figures.size(); ++i)
                canvas.StrokePolyline(figures[i], s.Closed[i], s.StrokeCurrent ? currentColor : s.Stroke,
                                      s.StrokeWidth * scale, s.StrokeOpacity);
    }
}
