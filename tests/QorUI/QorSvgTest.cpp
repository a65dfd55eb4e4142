// The SVG reader and the kit's own skin pictures.
#include <gtest/gtest.h>

#include <algorithm>

#include "QorUI/QorManagers.h"
#include "QorUI/QorSVG.h"

namespace {

// Keeps what was drawn and the box around every point.
class TRecordingCanvas : public TQorCanvas {
public:
    // A fixed 64 by 64 surface; only the fill, stroke and clip calls record anything.
    int Width() const override { return 64; }
    int Height() const override { return 64; }
    void FillRect(const TRect&, TColor) override {}
    void FrameRect(const TRect&, TColor, double) override {}
    void Line(double, double, double, double, TColor, double) override {}
    // Records one colour per call, however many figures the call has, and widens the bounds over
    // the points of every figure.
    void FillPolygons(const std::vector<std::vector<TPointF>>& figures, TColor color, double, bool) override {
        Fills.push_back(color);
        for (const auto& f : figures) Grow(f);
    }
    void StrokePolyline(const std::vector<TPointF>& points, bool, TColor color, double width, double) override {
        Strokes.push_back(color);
        Widths.push_back(width);
        Grow(points);
    }
    void Text(const TRect&, const std::wstring&, const TFont&, unsigned) override {}
    // A null clip, which removes clipping, is recorded as an empty TRect. That is why a clip
    // followed by an unclip reads as {rect, TRect{}}.
    void ClipTo(const TRect* r) override { Clips.push_back(r ? *r : TRect{}); }
    std::vector<TRect> Clips;

    std::vector<TColor> Fills, Strokes;
    std::vector<double> Widths;
    // The sentinels make the first recorded point set all four bounds.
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
};

// The 64-unit viewBox is drawn into a 128-pixel square at (10,20), so the scale is 2. The disc's
// left edge, 32-29=3, lands at 10+3*2=16, and its bottom, 32+29=61, lands at 20+61*2=142. The
// stroke width 5 scales to 10.
TEST(QorSVG, QuestionMarkPictureScalesIntoTheRectangle) {
    // The password prompt's picture: a green disc with a white question mark.
    const std::string svg =
        "<?xml version=\"1.0\"?><svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 64 64\">"
        "<!-- disc --><circle cx=\"32\" cy=\"32\" r=\"29\" fill=\"#5ABC26\"/>"
        "<path d=\"M24 24a8 8 0 1 1 12 7c-3 2-4 3-4 7\" style=\"fill:none;stroke:#fff;stroke-width:5\"/>"
        "<circle cx=\"32\" cy=\"47\" r=\"3.5\" fill=\"white\"/></svg>";
    TQorSVG pic;
    ASSERT_TRUE(pic.LoadFromXml(svg));
    // The XML declaration and the comment are skipped; the two circles and the path are the three
    // shapes.
    ASSERT_EQ(pic.Shapes().size(), 3u);
    TRecordingCanvas canvas;
    pic.DrawTo(canvas, TRect{10, 20, 138, 148});  // twice the size
    // The path has fill:none, so only the two circles fill. The path gives the single stroke,
    // whose "#fff" is expected to read as clWhite.
    EXPECT_EQ(canvas.Fills, (std::vector<TColor>{RGBHex(0x5ABC26), clWhite}));
    EXPECT_EQ(canvas.Strokes, std::vector<TColor>{clWhite});
    EXPECT_DOUBLE_EQ(canvas.Widths[0], 10);
    EXPECT_NEAR(canvas.MinX, 10 + 3 * 2, 0.01);
    EXPECT_NEAR(canvas.MaxY, 20 + 61 * 2, 0.01);
}

// The path covers absolute and relative moves and lines, H and V, z, implicit repeats after l, Q
// and T, C and S, and an arc. currentColor takes the colour passed to DrawTo.
TEST(QorSVG, PathCommandsAndCurrentColor) {
    TQorSVG pic;
    ASSERT_TRUE(pic.LoadFromXml("<svg viewBox='0 0 10 10'><path fill='currentColor' "
                                "d='M1,1 H9 V9 h-8 z M3 3 l4 0 0 4 -4 0 Z Q5 0 9 1 T9 9 C8 8 2 8 1 9 S1 2 1 1 "
                                "A4 4 0 0 1 9 1'/></svg>"));
    ASSERT_EQ(pic.Shapes().size(), 1u);
    // Each z followed by a new M starts another figure, so at least three are expected.
    EXPECT_GE(pic.Shapes()[0].Figures.size(), 3u);
    TRecordingCanvas canvas;
    pic.DrawTo(canvas, TRect{0, 0, 10, 10}, RGBHex(0x123456));
    EXPECT_EQ(canvas.Fills, std::vector<TColor>{RGBHex(0x123456)});
    // The arc's chord from (1,1) to (9,1) is 8, which equals twice the radius 4. Its centre is
    // therefore (5,1) and its top is at 1-4=-3. With a 10-unit viewBox drawn into a 10-pixel rect
    // the scale is 1, so the canvas sees y=-3 unchanged.
    EXPECT_NEAR(canvas.MinY, -3, 0.01);  // the half circle from (1,1) to (9,1) passes over the top
}

TEST(QorSVG, RefusesTextThatIsNoPicture) {
    TQorSVG pic;
    // Refused inputs are empty text, plain text, a bare opening tag, an unknown path command, an
    // unterminated attribute quote and a zero-sized viewBox. After each refusal the picture is
    // left empty.
    for (const char* bad : {"", "hello", "<svg>", "<svg viewBox='0 0 1 1'><path d='M 1 1 X 3'/></svg>",
                            "<svg viewBox='0 0 1 1'><rect x='1/></svg>", "<svg viewBox='0 0 0 0'><rect/></svg>"}) {
        EXPECT_FALSE(pic.LoadFromXml(bad)) << bad;
        EXPECT_TRUE(pic.Empty());
    }
    TColor c = 0;
    // The three-digit form doubles each digit, so #abc reads as AABBCC. A five-digit hex value and
    // the rgb() form are refused.
    EXPECT_TRUE(ParseSvgColor("#abc", c));
    EXPECT_EQ(c, RGBHex(0xAABBCC));
    EXPECT_FALSE(ParseSvgColor("#12345", c));
    EXPECT_FALSE(ParseSvgColor("rgb(1,2,3)", c));
}

TEST(QorSkins, TheTwentyFourPicturesInTheirSizesAndStates) {
    struct {
        const wchar_t* name;
        int states, width, height;
    } table[] = {{L"close", 4, 24, 24},         {L"menu", 4, 24, 24},          {L"radio", 8, 16, 16},
                 {L"support", 4, 24, 24},       {L"message", 4, 24, 24},       {L"checkbox", 8, 16, 16},
                 {L"about_logo", 1, 128, 128},  {L"msgdlg", 1, 32, 32},        {L"orva-logo", 1, 140, 30},
                 {L"min", 4, 24, 24},           {L"time", 1, 24, 24},          {L"captionlogo", 1, 24, 24},
                 {L"info", 1, 32, 32},          {L"formlogo", 1, 64, 64},      {L"hint", 1, 220, 56},
                 {L"arrowdown", 4, 14, 14},     {L"arrowupdown", 4, 14, 14},   {L"newitem18", 4, 128, 32},
                 {L"newitem19", 3, 12, 12},     {L"newitem20", 1, 12, 12},     {L"time-ico-dark", 1, 24, 24},
                 {L"dark_box", 4, 24, 24},      {L"newitem23", 1, 16, 16},     {L"newitem24", 1, 16, 16}};
    TQorSkinManager skins;
    LoadDefaultSkins(skins);
    ASSERT_EQ(skins.Skins.Count(), 24);
    // The table lists the items in index order, so item i is checked against row i.
    for (int i = 0; i < 24; ++i) {
        const TQorSkinItem* item = skins.Skins.GetItem(i);
        SCOPED_TRACE(i);
        EXPECT_EQ(item->Name(), table[i].name);
        EXPECT_EQ(item->States(), table[i].states);
        EXPECT_EQ(item->Width(), table[i].width);
        EXPECT_EQ(item->Height(), table[i].height);
        TQorSVG pic;
        ASSERT_TRUE(pic.LoadFromXml(item->GetSvgSource()));
        // The strip holds its states side by side (the dialog icons four images).
        int images = i == skMsgDlg ? 4 : table[i].states;
        EXPECT_DOUBLE_EQ(pic.ViewWidth(), images * table[i].width);
        EXPECT_DOUBLE_EQ(pic.ViewHeight(), table[i].height);
    }
    // One state image of a strip: drawn scaled into the rectangle and clipped to it.
    TQorSVG strip;
    ASSERT_TRUE(strip.LoadFromXml(skins.Skins.GetItem(skCheckbox)->GetSvgSource()));
    TRecordingCanvas canvas;
    // The source cell starts at 4*16 = 64 in the strip, which is the fifth image, and is 16 units
    // square. Drawn into a 32-pixel rect it scales by 2. The clip is set to the rect and removed
    // afterwards.
    strip.DrawPart(canvas, TRect{100, 10, 132, 42}, 4 * 16, 0, 16, 16);
    EXPECT_EQ(canvas.Clips, (std::vector<TRect>{TRect{100, 10, 132, 42}, TRect{}}));
    // The expected 1.5 is where the fifth image's leftmost point sits inside its cell, which lands
    // at 100+1.5*2 = 103.
    EXPECT_NEAR(canvas.MinX, 100 + 1.5 * 2, 0.01);  // only the fifth image's shapes
    // An index outside the list is no picture (painted from colours).
    EXPECT_EQ(skins.Skins.GetItem(25), nullptr);
    EXPECT_EQ(skins.Skins.GetItem(-1), nullptr);
}

TEST(QorSkins, OneWindowsLogoCopiedIntoAnother) {
    TQorSkinManager mainSkins, feedbackSkins;
    LoadDefaultSkins(mainSkins);
    LoadDefaultSkins(feedbackSkins);
    TQorSkinItem* target = feedbackSkins.Skins.GetItem(0);
    unsigned before = target->Version();
    const TQorSVG* old = target->Picture();
    ASSERT_NE(old, nullptr);
    // Two calls returning the same pointer show that the parsed picture is cached on the item.
    EXPECT_EQ(target->Picture(), old) << "read once, not at every drawing";
    const double oldWidth = old->ViewWidth();
    // Loading new text replaces the source, changes Version and re-parses, so the picture takes on
    // the new item's width.
    target->LoadSvgTxt(mainSkins.Skins.GetItem(skCaptionLogo)->GetSvgSource());
    EXPECT_EQ(target->GetSvgSource(), mainSkins.Skins.GetItem(skCaptionLogo)->GetSvgSource());
    EXPECT_NE(target->Version(), before);
    // The new text is the picture from now on.
    ASSERT_NE(target->Picture(), nullptr);
    EXPECT_EQ(target->Picture()->ViewWidth(), mainSkins.Skins.GetItem(skCaptionLogo)->Picture()->ViewWidth());
    EXPECT_NE(target->Picture()->ViewWidth(), oldWidth);
    // Text that does not parse leaves the item with no picture.
    target->LoadSvgTxt("no picture");
    EXPECT_EQ(target->Picture(), nullptr);
}

TEST(QorColorManager, StartsWithTheLightTheme) {
    TQorColorManager cm;
    EXPECT_EQ(cm.Form.Main, RGBHex(0xFFFFFF));
    EXPECT_EQ(cm.Caption.Normal, RGBHex(0x447BA7));
    EXPECT_EQ(cm.Border.Active, RGBHex(0x83B3E8));
    EXPECT_EQ(cm.Item.Normal, clNone);
    EXPECT_EQ(cm.Font.Btn.Normal, RGBHex(0x383838));
    EXPECT_EQ(cm.Font.Caption.Active, RGBHex(0xFFFFFF));
    EXPECT_EQ(cm.Line.MenuSplit, RGBHex(0xC0C0C0));
    EXPECT_EQ(cm.Select.Edit, RGBHex(0x88B7EB));
    // RedOf and BlueOf read the first and last pairs of the hex value given to RGBHex.
    EXPECT_EQ(RedOf(RGBHex(0x123456)), 0x12);
    EXPECT_EQ(BlueOf(RGBHex(0x123456)), 0x56);
}

}  // namespace
