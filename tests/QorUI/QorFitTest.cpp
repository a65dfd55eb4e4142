/*
 * Checks two fitting helpers. DpiToFit picks the DPI at which a frame still fits a work area, and
 * CheckBoxLayout decides whether a check box caption wraps inside its box. For every DPI answer
 * between the floor and the requested DPI, the test also confirms that the frame fits and that one
 * DPI more would not.
 */
#include <gtest/gtest.h>

#include "QorUI/QorFit.h"

namespace {

// At 96 DPI this frame measures 812 by 559, which is the work area the exact-size case treats as
// just fitting.
constexpr TQorFrameSize kMainWindow{810, 526, 1, 32};

TEST(QorFit, AWindowShrinksOnlyAsFarAsTheWorkAreaNeeds) {
    struct TCase {
        const char* name;
        unsigned dpi;
        int workWidth, workHeight;
        unsigned want;
    } cases[] = {
        {"150 % on 1280x800 with a taskbar: the height decides", 144, 1280, 760, 130},
        {"100 % on the same screen fits as it is", 96, 1280, 760, 96},
        {"150 % on a large screen fits as it is", 144, 1920, 1040, 144},
        {"200 % on a narrow screen: the width decides", 192, 1024, 2000, 121},
        {"exactly the window's size fits", 96, 812, 559, 96},
        {"a screen smaller than half the window stops at the floor", 96, 200, 100, kMinFitDpi},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        unsigned fit = DpiToFit(kMainWindow, c.dpi, c.workWidth, c.workHeight);
        EXPECT_EQ(fit, c.want);
        // Only a shrunk answer above the floor must be the tightest fit; an unchanged DPI needs no
        // such check, and the floor may not fit at all.
        if (fit > kMinFitDpi && fit < c.dpi) {
            // The highest DPI that fits: one more and it would not.
            EXPECT_TRUE(FrameWidth(kMainWindow, fit + 1) > c.workWidth || FrameHeight(kMainWindow, fit + 1) > c.workHeight);
        }
        // At kMinFitDpi the frame may still overflow, as the 200 by 100 case shows, so the fit is
        // checked only above the floor.
        if (fit > kMinFitDpi) {
            EXPECT_LE(FrameWidth(kMainWindow, fit), c.workWidth);
            EXPECT_LE(FrameHeight(kMainWindow, fit), c.workHeight);
        }
    }
}

// The countdown's caption carries the date and time: in its box of two lines'
// height it wraps instead of losing its end.
TEST(QorFit, ACheckBoxCaptionWrapsWhereItsBoxHasRoom) {
    const TRect box{0, 46, 150, 82};  // 36 high, 16 mark, 5 gap: 129 for the text
    struct TCase {
        const char* name;
        int lineWidth, wrappedHeight;
        bool wrapped;
        TRect text;
        int markTop;
    } cases[] = {
        {"fits on one line", 60, 15, false, {21, 46, 150, 82}, 56},
        {"too wide, two lines fit", 220, 30, true, {21, 49, 150, 79}, 48},
        {"exactly the text's width stays one line", 129, 30, false, {21, 46, 150, 82}, 56},
        {"three lines do not fit: one line, cut", 400, 45, false, {21, 46, 150, 82}, 56},
        {"one long word does not wrap", 200, 15, false, {21, 46, 150, 82}, 56},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Wrapped text 30 high is centred in the 36-high box, giving 49 to 79, and the mark moves
        // up from the centred 46 + (36 - 16) / 2 = 56 to 48. A wrapped height over 36, or one no
        // taller than a single line, keeps one line.
        TQorCheckLayout l = CheckBoxLayout(box, 16, 5, c.lineWidth, 15, c.wrappedHeight);
        EXPECT_EQ(l.Wrapped, c.wrapped);
        EXPECT_EQ(l.Text, c.text);
        EXPECT_EQ(l.Mark.Top, c.markTop);
        EXPECT_EQ(l.Mark.Height(), 16);
        EXPECT_EQ(l.Mark.Left, 0);
    }
}

}  // namespace
