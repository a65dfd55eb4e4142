#include "settings/Theme.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// WCAG's contrast of two colours: 1 (the same) to 21 (black on white).
double Contrast(TColor a, TColor b) {
    auto luminance = [](TColor c) {
        auto channel = [](int v) {
            double s = v / 255.0;
            return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(RedOf(c)) + 0.7152 * channel(GreenOf(c)) + 0.0722 * channel(BlueOf(c));
    };
    double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Every text stays readable on the face it is drawn on, enabled or not, in both themes.
TEST(Theme, TextsStayReadableOnTheirFacesInBothThemes) {
    for (bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        TQorColorManager m;
        ApplyThemeColors(m, dark);
        struct Pair {
            const char* what;
            TColor face, text;
        } pairs[] = {
            {"button", m.Btn.Normal, m.Font.Btn.Normal},
            {"disabled button", m.Btn.Disable, m.Font.Btn.Disable},
            {"window", m.Form.Main, m.Font.Common.Normal},
            {"disabled label", m.Form.Main, m.Font.Common.Disable},
            {"list item", m.Form.Main, m.Font.Item.Normal},
        };
        for (const Pair& p : pairs) EXPECT_GE(Contrast(p.face, p.text), 3.0) << p.what;
    }
}

// A disabled field looks disabled in both themes: its text stands well apart from
// the enabled text, and its frame is fainter than an enabled one's.
TEST(Theme, DisabledFieldsLookDisabledInBothThemes) {
    for (bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        TQorColorManager m;
        ApplyThemeColors(m, dark);
        EXPECT_GE(Contrast(m.Font.Common.Normal, m.Font.Common.Disable), 2.0) << "label text";
        EXPECT_GE(Contrast(m.Font.Edit.Pass, m.Font.Edit.Disable), 2.0) << "field text";
        EXPECT_LT(Contrast(m.Form.Main, m.Border.Disable), Contrast(m.Form.Main, m.Border.Normal) - 0.2) << "frame";
    }
}

}  // namespace
