#include "settings/Theme.h"

void ApplyThemeColors(TQorColorManager& m, bool dark) {
    auto c = [dark](uint32_t light, uint32_t darkColor) { return RGBHex(dark ? darkColor : light); };
    TColor form = c(0xFFFFFF, 0x1F2330);
    m.Form = {form, form, form, form, form};
    m.Border.Active = c(0x83B3E8, 0x42577F);
    // A disabled field's frame fades towards the window, in the dark theme as in the light.
    m.Border.Disable = c(0xEDEDED, 0x2C3140);
    m.Border.Normal = c(0xD9D9D9, 0x3D4663);
    m.Btn.Normal = c(0xF8F8F8, 0x1F2330);
    m.Btn.Over = m.Btn.Down = c(0xE6F0FD, 0x303C4F);
    // A disabled button stays a shade off the window, as the light theme's does.
    m.Btn.Disable = c(0xF3F3F3, 0x272B36);
    m.Item.Disable = c(0xC0C0C0, 0xC8C8C8);
    m.Item.Down = m.Item.Focus = m.Item.Select = c(0xCCE8FF, 0x303C4F);
    m.Item.Normal = dark ? RGBHex(0x1F2330) : clNone;
    m.Item.Over = c(0xE1EDF2, 0x303C4F);
    m.Triangle.Disable = c(0xC0C0C0, 0xC8C8C8);
    m.Triangle.Down = c(0xCCE8FF, 0x303C4F);
    m.Triangle.Normal = dark ? RGBHex(0x1F2330) : clNone;
    m.Triangle.Over = c(0xE1EDF2, 0x303C4F);
    m.Check.Normal = dark ? RGBHex(0x272C3C) : clNone;
    m.Check.Over = c(0xE1EDF2, 0x303C4F);
    m.Check.Down = c(0xCCE8FF, 0x303C4F);
    m.MenuBar.Down = m.MenuBar.Over = m.MenuBar.Select = c(0xECF1F8, 0x303C4F);
    m.Caption.Active = m.Caption.Normal = c(0x447BA7, 0x242E3D);
    TColor disabledText = c(0x6D6D6D, 0x878C99);
    TColor text = c(0x383838, 0xFFFFFF);
    m.Font.Btn.Disable = disabledText;
    m.Font.Btn.Down = m.Font.Btn.Focus = m.Font.Btn.Normal = m.Font.Btn.Select = m.Font.Btn.Over = text;
    m.Font.Common.Disable = disabledText;
    m.Font.Common.Down = m.Font.Common.Normal = m.Font.Common.Over = text;
    m.Font.Edit.Disable = disabledText;
    m.Font.Edit.Down = m.Font.Edit.Link = m.Font.Edit.Over = c(0xA6CAF0, 0xFFFFFF);
    m.Font.Edit.Pass = text;
    m.Font.Edit.Select = RGBHex(0xFFFFFF);
    m.Font.Item.Disable = disabledText;
    m.Font.Item.Down = m.Font.Item.Focus = m.Font.Item.Normal = m.Font.Item.Over = m.Font.Item.Select = text;
    m.Font.Menu.Disable = disabledText;
    m.Font.Menu.Down = m.Font.Menu.Normal = m.Font.Menu.Over = m.Font.Menu.Select = c(0x383838, 0xD9D9D9);
    m.Font.Caption.Active = m.Font.Caption.Normal = c(0xFFFFFF, 0xD9D9D9);
    m.Select.Edit = c(0x88B7EB, 0x1EA1ED);
    m.Select.ListBox = c(0xA6CAF0, 0x272C3C);
    m.Line.Input = c(0x000000, 0xFFFFFF);
    m.Line.MenuSplit = c(0xC0C0C0, 0x3D4663);
}

bool ThemeIsDark(TThemeChoice choice, std::optional<bool> systemAppsDark) {
    switch (choice) {
        case TThemeChoice::Dark:
            return true;
        case TThemeChoice::AsWindows:
            return systemAppsDark.value_or(false);
        default:
            return false;
    }
}
