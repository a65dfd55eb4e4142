#pragma once
// The three managers every frame names: skins (pictures), colours (the theme's
// slots) and captions/hints (texts the kit draws itself).

#include <memory>
#include <string>
#include <vector>

#include "QorUI/QorTypes.h"

// Colour slots by control state. Each group uses the states that make sense for it;
// the others keep their defaults and are never painted.
struct TQorStateColors {
    TColor Normal = clNone, Over = clNone, Down = clNone, Active = clNone, Disable = clNone, Focus = clNone,
           Select = clNone, Link = clNone, Pass = clNone;
};
struct TQorFormColors {
    TColor Msg = clWhite, Main = clWhite, Drop = clWhite, Menu = clWhite, Hint = clWhite;
};
struct TQorFontColors {
    TQorStateColors Common, Btn, Edit, Item, Menu, Caption;
};
struct TQorLineColors {
    TColor Input = clBlack, MenuSplit = RGBHex(0xC0C0C0);
};
struct TQorSelectColors {
    TColor Edit = RGBHex(0x88B7EB), ListBox = RGBHex(0xA6CAF0);
};

// Starts with the light theme, so that a window without a theme switch looks right.
class TQorColorManager {
public:
    TQorColorManager();
    TQorFormColors Form;
    TQorStateColors Border, Btn, Caption, Item, Triangle, Check, MenuBar;
    TQorFontColors Font;
    TQorLineColors Line;
    TQorSelectColors Select;
};

class TQorSVG;

class TQorSkinItem {
public:
    TQorSkinItem(std::wstring name, int states, int width, int height, std::string svg)
        : FName(std::move(name)), FStates(states), FWidth(width), FHeight(height), FSvg(std::move(svg)) {}
    const std::wstring& Name() const { return FName; }
    int States() const { return FStates; }  // state images laid side by side
    int Width() const { return FWidth; }    // one state image, design pixels
    int Height() const { return FHeight; }
    const std::string& GetSvgSource() const { return FSvg; }
    void LoadSvgTxt(const std::string& svg) {
        FSvg = svg;
        ++FVersion;
    }
    // Changes with every LoadSvgTxt, so that peers know their cached pictures are old.
    unsigned Version() const { return FVersion; }
    // The picture read from the text once, not at every drawing; null when the
    // text is no picture.
    const TQorSVG* Picture() const;

private:
    std::wstring FName;
    int FStates, FWidth, FHeight;
    std::string FSvg;
    unsigned FVersion = 0;
    mutable std::shared_ptr<const TQorSVG> FPicture;
    mutable unsigned FPictureVersion = 0;
    mutable bool FPictureRead = false;
};

class TQorSkinList {
public:
    TQorSkinItem& Add(std::wstring name, int states, int width, int height, std::string svg);
    // Null for an index outside the list: the part is then painted from colours.
    TQorSkinItem* GetItem(int index);
    const TQorSkinItem* GetItem(int index) const;
    int Count() const { return static_cast<int>(FItems.size()); }
    void Clear() { FItems.clear(); }

private:
    std::vector<std::unique_ptr<TQorSkinItem>> FItems;
};

class TQorSkinManager {
public:
    TQorSkinList Skins;
};

// The kit's own pictures: the 24 skins of the main window, indexes as the windows name them.
void LoadDefaultSkins(TQorSkinManager& manager);

// Skin indexes the windows use.
enum : int {
    skNone = -1,
    skClose = 0,
    skMenu = 1,
    skRadio = 2,
    skSupport = 3,
    skMessage = 4,
    skCheckbox = 5,
    skAboutLogo = 6,
    skMsgDlg = 7,
    skOrvaLogo = 8,
    skMin = 9,
    skTime = 10,
    skCaptionLogo = 11,
    skInfo = 12,
    skFormLogo = 13,
    skHint = 14,
    skArrowDown = 15,
    skArrowUpDown = 16,
    skNewItem18 = 17,
    skInfoButton = 18,
    skNewItem20 = 19,
    skTimeDark = 20,
    skDarkBox = 21,
    skEyeOpen = 22,
    skEyeClosed = 23,
};

struct TQorFormBtnHintSet {
    std::wstring Min = L"Minimize", Close = L"Close", Menu = L"Menu";
};
struct TQorBtnCaptionSet {
    std::wstring BtnOk = L"Ok", BtnYes = L"Yes", BtnNo = L"No", BtnCancel = L"Cancel", BtnAbort = L"Abort",
                 BtnRetry = L"Retry", BtnIgnore = L"Ignore", BtnAll = L"All", BtnClose = L"Close", BtnHelp = L"Help";
};
struct TQorEditCaptionSet {
    std::wstring Undo = L"Undo", Cut = L"Cut", Copy = L"Copy", Paste = L"Paste", Delete = L"Delete",
                 SelectAll = L"Select All";
};

class TQorCaptionHintManager {
public:
    TQorFormBtnHintSet FormBtnHintSet;
    TQorBtnCaptionSet BtnCaptionSet;
    TQorEditCaptionSet EditCaptionSet;
};
