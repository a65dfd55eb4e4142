// The show/hide button and the theme colours shared by the password edits.
#include <gtest/gtest.h>

#include "reminder/PasswordEdit.h"

namespace {

TEST(PasswordEdit, ShowHideButtonTogglesMaskAndPictureNeverTheText) {
    TQorEdit edtPsw(L"edtPsw");
    SetUpPasswordEdit(edtPsw);
    BindPasswordEdit(edtPsw, [] { return false; }, false);
    int changes = 0;
    edtPsw.OnChange = [&](TQorComponent*) { ++changes; };
    edtPsw.UserReplaceText(L"ab C ");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(edtPsw.DisplayText(), L"*****");
    EXPECT_EQ(edtPsw.SkinSet().ExtraBtn, 23);
    EXPECT_TRUE(edtPsw.ExtraSet.ShowExtra);
    EXPECT_EQ(edtPsw.ExtraSet.Width, 20);
    struct Step {
        wchar_t mask;
        int skin;
        const wchar_t* shown;
    } steps[] = {{L'\0', 22, L"ab C "}, {L'*', 23, L"*****"}, {L'\0', 22, L"ab C "}};
    for (const Step& s : steps) {
        edtPsw.ClickExtraButton();
        EXPECT_EQ(edtPsw.PassWordChar(), s.mask);
        EXPECT_EQ(edtPsw.SkinSet().ExtraBtn, s.skin);
        EXPECT_EQ(edtPsw.DisplayText(), s.shown);
        EXPECT_EQ(edtPsw.Text(), L"ab C ");
    }
    EXPECT_EQ(changes, 1);
}

TEST(PasswordEdit, ColoursFollowTheTheme) {
    bool dark = false;
    TQorEdit edtPsw(L"edtPsw");
    BindPasswordEdit(edtPsw, [&] { return dark; }, true);
    EXPECT_EQ(edtPsw.TxtHintColor(clBlack), RGBHex(0xDFE0E2));
    EXPECT_EQ(edtPsw.PaintFont().Color, RGBHex(0x383838));
    dark = true;  // a theme switch while the edit stands
    EXPECT_EQ(edtPsw.TxtHintColor(clBlack), RGBHex(0xAAAAAA));
    EXPECT_EQ(edtPsw.PaintFont().Color, RGBHex(0xC3C3C3));

    TQorEdit other(L"edtPsw");
    BindPasswordEdit(other, [] { return true; }, false);
    other.SetFontColor(RGBHex(0x123456));
    EXPECT_EQ(other.PaintFont().Color, RGBHex(0x123456));  // no font answer asked for
    ApplyPswEditLook(other, true, L"Enter Password");
    EXPECT_EQ(other.Font().Color, RGBHex(0xC3C3C3));
    EXPECT_EQ(other.SkinSet().Box, 21);
    EXPECT_EQ(other.TxtHint, L"Enter Password");
    ApplyPswEditLook(other, false, L"Kennwort");
    EXPECT_EQ(other.Font().Color, RGBHex(0x383838));
    EXPECT_EQ(other.SkinSet().Box, -1);
}

}  // namespace
