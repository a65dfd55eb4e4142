// The capture window's rules on plain pixels: the rectangle of a drag, the
// drawn selection, and which input ends the window.
#include <gtest/gtest.h>

#include "support/CatchPicture.h"

namespace {

// A picture whose every pixel tells its own place.
TCatchPicture Numbered(int w, int h) {
    TCatchPicture p{w, h, {}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p.Pixels.push_back(static_cast<uint32_t>(0x100000 + y * 256 + x));
    return p;
}

TEST(CatchPicture, AnyDragDirectionGivesTheSameRectangle) {
    const TCatchRect expected{10, 20, 30, 40};
    const TCatchPoint tl{10, 20}, br{40, 60}, tr{40, 20}, bl{10, 60};
    for (auto [a, b] : {std::pair{tl, br}, std::pair{br, tl}, std::pair{tr, bl}, std::pair{bl, tr}}) {
        auto r = SelectionRect(a, b);
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(*r, expected);
    }
}

TEST(CatchPicture, NoWidthOrNoHeightIsNoRectangle) {
    EXPECT_FALSE(SelectionRect({5, 5}, {5, 5}).has_value());
    EXPECT_FALSE(SelectionRect({5, 5}, {50, 5}).has_value());
    EXPECT_FALSE(SelectionRect({5, 5}, {5, 50}).has_value());
    EXPECT_EQ(*SelectionRect({5, 5}, {6, 6}), (TCatchRect{5, 5, 1, 1}));
}

TEST(CatchPicture, TintOfBlackAtAlpha26) {
    EXPECT_EQ(DarkenBy(0x000000, 26), 0x000000u);
    EXPECT_EQ(DarkenBy(0xFFFFFF, 26), 0xE5E5E5u);  // 255 * 229 / 255
    EXPECT_EQ(DarkenBy(0x0A6480, 26), 0x095A73u);  // each channel * 229 / 255, rounded
    EXPECT_EQ(DarkenBy(0x123456, 0), 0x123456u);
}

TEST(CatchPicture, SelectionHasCyanEdgesAndADarkerInsideOnly) {
    TCatchPicture snap{20, 20, std::vector<uint32_t>(400, 0xFFFFFF)};
    // Drawn from bottom-right to top-left: the same figure.
    TCatchPicture work = DrawSelection(snap, {12, 15}, {4, 5});
    for (int x = 4; x <= 12; ++x) {
        EXPECT_EQ(work.At(x, 5), kSelectionEdge) << x;
        EXPECT_EQ(work.At(x, 15), kSelectionEdge) << x;
    }
    for (int y = 5; y <= 15; ++y) {
        EXPECT_EQ(work.At(4, y), kSelectionEdge) << y;
        EXPECT_EQ(work.At(12, y), kSelectionEdge) << y;
    }
    EXPECT_EQ(work.At(5, 6), 0xE5E5E5u);
    EXPECT_EQ(work.At(11, 14), 0xE5E5E5u);
    EXPECT_EQ(work.At(3, 10), 0xFFFFFFu);
    EXPECT_EQ(work.At(13, 10), 0xFFFFFFu);
    EXPECT_EQ(work.At(8, 16), 0xFFFFFFu);
    EXPECT_EQ(snap.At(8, 10), 0xFFFFFFu);  // the snapshot stays clean
}

TEST(CatchPicture, CutTakesTheRectanglesPixels) {
    TCatchPicture p = Numbered(8, 6);
    TCatchPicture cut = CutRect(p, {2, 1, 3, 4});
    ASSERT_EQ(cut.Width, 3);
    ASSERT_EQ(cut.Height, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(cut.At(x, y), p.At(x + 2, y + 1));
}

TEST(CatchSession, InputRules) {
    TCatchSession s;
    s.Begin(Numbered(50, 40));
    // Moving without the button draws nothing.
    EXPECT_EQ(s.MouseMove(false, {20, 20}), nullptr);
    // A click without a drag, and a drag along the start row, keep the window open.
    s.MouseDown(TCatchButton::cbLeft, {10, 10});
    EXPECT_EQ(s.MouseUp(TCatchButton::cbLeft, {10, 10}), TCatchEnd::ceOpen);
    s.MouseDown(TCatchButton::cbLeft, {10, 10});
    ASSERT_NE(s.MouseMove(true, {30, 10}), nullptr);
    EXPECT_EQ(s.MouseUp(TCatchButton::cbLeft, {30, 10}), TCatchEnd::ceOpen);
    EXPECT_EQ(s.Shown()->Pixels, s.Snapshot().Pixels);  // the clean snapshot again
    // The middle button does nothing; the right button's press is ignored.
    EXPECT_EQ(s.MouseUp(TCatchButton::cbMiddle, {1, 1}), TCatchEnd::ceOpen);
    EXPECT_EQ(s.KeyPress(L'a'), TCatchEnd::ceOpen);
    EXPECT_EQ(s.KeyPress(27), TCatchEnd::ceCancel);
    s.MouseDown(TCatchButton::cbLeft, {30, 25});
    s.MouseDown(TCatchButton::cbRight, {0, 0});
    ASSERT_NE(s.MouseMove(true, {5, 8}), nullptr);
    EXPECT_EQ(s.Shown()->At(5, 8), kSelectionEdge);
    EXPECT_EQ(s.MouseUp(TCatchButton::cbLeft, {5, 8}), TCatchEnd::ceOk);
    EXPECT_EQ(s.NewPng().Width, 25);
    EXPECT_EQ(s.NewPng().Height, 17);
    EXPECT_EQ(s.NewPng().At(0, 0), s.Snapshot().At(5, 8));
    EXPECT_EQ(s.MouseUp(TCatchButton::cbRight, {3, 3}), TCatchEnd::ceCancel);
}

TEST(CatchSession, ADragBeyondTheScreenEndsAtItsEdge) {
    TCatchSession s;
    s.Begin(Numbered(50, 40));
    s.MouseDown(TCatchButton::cbLeft, {45, 35});
    EXPECT_EQ(s.MouseUp(TCatchButton::cbLeft, {-20, 900}), TCatchEnd::ceOk);
    EXPECT_EQ(s.NewPng().Width, 45);
    EXPECT_EQ(s.NewPng().Height, 5);
    EXPECT_EQ(s.NewPng().At(0, 4), s.Snapshot().At(0, 39));
}

}  // namespace
