#pragma once
// The red dot on the news button while an unread message waits.

#include "QorUI/QorTypes.h"
#include "online/News.h"

constexpr TColor kNewsDotColor = 0x0000FF;  // pure red

// The filled red circle in the button's dot square (`button` in the canvas's
// pixels, `dpi` the window's); the messages and the support buttons share it.
void DrawUnreadDot(TQorCanvas& canvas, const TRect& button, unsigned dpi);
// Draws nothing when `news` is the empty record (id -1); else a filled red circle
// in the button's dot square (`button` in the canvas's pixels, `dpi` the window's).
void btnNewsAfterDraw(const TNewsInfo& news, TQorCanvas& canvas, const TRect& button, unsigned dpi);
