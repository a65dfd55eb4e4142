/*
 * Pixel logic for choosing and cutting a rectangle out of a frozen screen picture. TCatchSession
 * keeps the snapshot, the picture now shown and the two drag corners: MouseDown sets both corners,
 * MouseMove draws the selection on a fresh copy of the snapshot, and a left MouseUp cuts the
 * rectangle into NewPng. Every point is clamped to the picture first, which keeps CutRect's
 * rectangle inside it.
 */
#include "support/CatchPicture.h"

#include <algorithm>
#include <cstdlib>

// Minimum coordinates give the top-left corner and absolute differences the size; e.g. (30,40) to
// (10,50) gives left 10, top 40, width 20, height 10.
std::optional<TCatchRect> SelectionRect(TCatchPoint start, TCatchPoint end) {
    TCatchRect r{std::min(start.X, end.X), std::min(start.Y, end.Y), std::abs(end.X - start.X),
                 std::abs(end.Y - start.Y)};
    if (r.Width == 0 || r.Height == 0) return std::nullopt;
    return r;
}

TCatchPoint ClampToPicture(TCatchPoint p, const TCatchPicture& picture) {
    // Clamped to Width and Height inclusive, so a drag to the far edge selects through the last
    // column. E.g. width 100: x 150 becomes 100, and 0 to 100 cuts columns 0 to 99.
    return {std::clamp(p.X, 0, picture.Width), std::clamp(p.Y, 0, picture.Height)};
}

uint32_t DarkenBy(uint32_t colour, uint8_t alpha) {
    auto channel = [&](int shift) {
        uint32_t c = (colour >> shift) & 0xFF;
        // Each channel is scaled by (255 - alpha)/255 with rounding and the top byte dropped; e.g.
        // 200 with alpha 26: (200*229+127)/255 = 180.
        return ((c * (255u - alpha) + 127u) / 255u) << shift;
    };
    return channel(16) | channel(8) | channel(0);
}

TCatchPicture DrawSelection(const TCatchPicture& snapshot, TCatchPoint first, TCatchPoint second) {
    TCatchPicture work = snapshot;
    if (work.Width <= 0 || work.Height <= 0) return work;
    const int left = std::min(first.X, second.X), right = std::max(first.X, second.X);
    const int top = std::min(first.Y, second.Y), bottom = std::max(first.Y, second.Y);
    auto plot = [&](int x, int y) {
        // The edges may lie outside the picture, so each pixel is checked before it is set.
        if (x >= 0 && y >= 0 && x < work.Width && y < work.Height) work.At(x, y) = kSelectionEdge;
    };
    for (int x = left; x <= right; ++x) {
        plot(x, top);
        plot(x, bottom);
    }
    for (int y = top; y <= bottom; ++y) {
        plot(left, y);
        plot(right, y);
    }
    // The darkened area runs from left+1 up to right and top+1 up to bottom, cut to the picture,
    // so no edge pixel is tinted. E.g. left 2, right 5 darkens columns 3 and 4.
    const int x0 = std::max(left + 1, 0), x1 = std::min(right, work.Width);
    const int y0 = std::max(top + 1, 0), y1 = std::min(bottom, work.Height);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) work.At(x, y) = DarkenBy(work.At(x, y), kSelectionTintAlpha);
    return work;
}

TCatchPicture CutRect(const TCatchPicture& picture, const TCatchRect& rect) {
    TCatchPicture cut;
    cut.Width = rect.Width;
    cut.Height = rect.Height;
    cut.Pixels.reserve(static_cast<size_t>(rect.Width) * rect.Height);
    // Each row copies Width pixels starting at Top times the picture's Width plus Left.
    for (int y = rect.Top; y < rect.Top + rect.Height; ++y) {
        const auto row = picture.Pixels.begin() + static_cast<ptrdiff_t>(y) * picture.Width + rect.Left;
        cut.Pixels.insert(cut.Pixels.end(), row, row + rect.Width);
    }
    return cut;
}

void TCatchSession::Begin(TCatchPicture snapshot) {
    FSnapshot = std::move(snapshot);
    // Shown starts as the untouched snapshot.
    FShown = FSnapshot;
    FStart = FCurrent = {};
}

void TCatchSession::MouseDown(TCatchButton button, TCatchPoint p) {
    // A right press leaves the corners as they are; its release cancels.
    if (button == TCatchButton::cbRight) return;
    FStart = FCurrent = ClampToPicture(p, FSnapshot);
}

const TCatchPicture* TCatchSession::MouseMove(bool leftHeld, TCatchPoint p) {
    // Null without the left button held, so the window keeps what it shows.
    if (!leftHeld) return nullptr;
    FCurrent = ClampToPicture(p, FSnapshot);
    FShown = DrawSelection(FSnapshot, FStart, FCurrent);
    return &FShown;
}

TCatchEnd TCatchSession::MouseUp(TCatchButton button, TCatchPoint p) {
    if (button == TCatchButton::cbRight) return TCatchEnd::ceCancel;
    // A middle release keeps the window open and changes nothing.
    if (button != TCatchButton::cbLeft) return TCatchEnd::ceOpen;
    // The drawn selection is dropped whatever comes next.
    FShown = FSnapshot;
    auto rect = SelectionRect(FStart, ClampToPicture(p, FSnapshot));
    // A click without a drag has zero width or height and keeps the window open.
    if (!rect) return TCatchEnd::ceOpen;
    FNewPng = CutRect(FSnapshot, *rect);
    return TCatchEnd::ceOk;
}

// Escape (27) cancels; any other key leaves the window open.
TCatchEnd TCatchSession::KeyPress(wchar_t key) { return key == 27 ? TCatchEnd::ceCancel : TCatchEnd::ceOpen; }
