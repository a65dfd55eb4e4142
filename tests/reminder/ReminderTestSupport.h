#pragma once
// Small fixtures of the reminder tests: a language of a few texts, a canvas that
// records what is drawn on it, and a recorder of what the reminder's answer did.

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "QorUI/QorTypes.h"
#include "engine/StatusLine.h"
#include "engine/TaskTick.h"

// Texts by key; every other key gives its English default.
inline TLangLookup LanguageOf(std::map<std::wstring, std::wstring> texts) {
    return [texts](const std::wstring&, const std::wstring& key, const std::wstring& def) {
        auto it = texts.find(key);
        return it == texts.end() ? def : it->second;
    };
}

class TReminderCanvas : public TQorCanvas {
public:
    TReminderCanvas(int w, int h) : FW(w), FH(h) {}
    struct TLine {
        double X1, Y1, X2, Y2;
        TColor Color;
    };
    int Width() const override { return FW; }
    int Height() const override { return FH; }
    void FillRect(const TRect&, TColor color) override { Fills.push_back(color); }
    void FrameRect(const TRect&, TColor, double) override {}
    void Line(double x1, double y1, double x2, double y2, TColor color, double) override {
        Lines.push_back({x1, y1, x2, y2, color});
    }
    void FillPolygons(const std::vector<std::vector<TPointF>>& figures, TColor color, double, bool) override {
        Fills.push_back(color);
        for (const auto& f : figures) Grow(f);
    }
    void StrokePolyline(const std::vector<TPointF>& points, bool, TColor color, double, double) override {
        Strokes.push_back(color);
        Grow(points);
    }
    void Text(const TRect&, const std::wstring&, const TFont&, unsigned) override {}
    void ClipTo(const TRect*) override {}

    std::vector<TLine> Lines;
    std::vector<TColor> Fills, Strokes;
    double MinX = 1e9, MinY = 1e9, MaxX = -1e9, MaxY = -1e9;

private:
    void Grow(const std::vector<TPointF>& pts) {
        for (const TPointF& p : pts) {
            MinX = std::min(MinX, p.X);
            MinY = std::min(MinY, p.Y);
            MaxX = std::max(MaxX, p.X);
            MaxY = std::max(MaxY, p.Y);
        }
    }
    int FW, FH;
};

class TRecordingNoticeHost : public INoticeHost {
public:
    void StopTask(bool cancel) override { Stops.push_back(cancel); }
    void ShowTaskInfo() override { ++TaskInfoShown; }
    std::vector<bool> Stops;
    int TaskInfoShown = 0;
};
