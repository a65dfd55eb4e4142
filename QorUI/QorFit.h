#pragma once
// Keeping a window inside the work area of its screen. A window too big for the
// work area at its screen's scale is drawn at a lower DPI: every part shrinks
// alike, texts included, so nothing is cut and nothing needs scrolling.

#include "QorUI/QorTypes.h"

// The design sizes of a window frame (96 DPI).
struct TQorFrameSize {
    int ClientWidth96 = 0, ClientHeight96 = 0, Border96 = 0, Caption96 = 0;
};

// The whole window in device pixels at `dpi`: the client area, a border around it
// and the title above it.
inline int FrameWidth(const TQorFrameSize& s, unsigned dpi) {
    return ScaleByDpi(s.ClientWidth96, dpi) + 2 * ScaleByDpi(s.Border96, dpi);
}
inline int FrameHeight(const TQorFrameSize& s, unsigned dpi) {
    return ScaleByDpi(s.Caption96, dpi) + ScaleByDpi(s.ClientHeight96, dpi) + ScaleByDpi(s.Border96, dpi);
}

// The lowest DPI a window shrinks to: half its design size, still readable.
inline constexpr unsigned kMinFitDpi = 48;

// `dpi`, or the highest lower DPI at which the window fits into a work area of
// `workWidth` x `workHeight` device pixels (never below kMinFitDpi).
unsigned DpiToFit(const TQorFrameSize& size, unsigned dpi, int workWidth, int workHeight);

// Where a check box puts its mark and its caption inside `rc`: one line centred
// beside the mark when it fits; else, where the box is tall enough, the caption
// wrapped (`wrappedHeight` at the text's width) and centred, with the mark beside
// its first line (`lineHeight`). A caption fitting neither way stays one line and
// is cut with an ellipsis.
struct TQorCheckLayout {
    TRect Mark, Text;
    bool Wrapped = false;
};
TQorCheckLayout CheckBoxLayout(const TRect& rc, int mark, int gap, int lineWidth, int lineHeight, int wrappedHeight);
