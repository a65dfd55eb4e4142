#include "QorUI/QorManagers.h"

#include "QorUI/QorSVG.h"

TQorColorManager::TQorColorManager() {
    // The light theme; slots it does not name keep these values in both themes.
    const TColor grey = RGBHex(0x383838), greyText = RGBHex(0x6D6D6D);
    Border = {RGBHex(0xD9D9D9), RGBHex(0x83B3E8), RGBHex(0x83B3E8), RGBHex(0x83B3E8), RGBHex(0xEDEDED),
              RGBHex(0x83B3E8), RGBHex(0x83B3E8), clNone, clNone};
    Btn = {RGBHex(0xF8F8F8), RGBHex(0xE6F0FD), RGBHex(0xE6F0FD), RGBHex(0xE6F0FD), RGBHex(0xF3F3F3),
           RGBHex(0xE6F0FD), RGBHex(0xCCE8FF), clNone, clNone};
    Caption = {RGBHex(0x447BA7), RGBHex(0x447BA7), RGBHex(0x447BA7), RGBHex(0x447BA7), RGBHex(0x447BA7),
               clNone, clNone, clNone, clNone};
    Item = {clNone, RGBHex(0xE1EDF2), RGBHex(0xCCE8FF), clNone, RGBHex(0xC0C0C0),
            RGBHex(0xCCE8FF), RGBHex(0xCCE8FF), clNone, clNone};
    Triangle = {clNone, RGBHex(0xE1EDF2), RGBHex(0xCCE8FF), clNone, RGBHex(0xC0C0C0), clNone, clNone, clNone, clNone};
    Check = {clNone, RGBHex(0xE1EDF2), RGBHex(0xCCE8FF), clNone, RGBHex(0xC0C0C0), clNone, clNone, clNone, clNone};
    MenuBar = {clNone, RGBHex(0xECF1F8), RGBHex(0xECF1F8), clNone, clNone, clNone, RGBHex(0xECF1F8), clNone, clNone};
    Font.Common = {grey, grey, grey, grey, greyText, grey, grey, RGBHex(0x1A66A2), grey};
    Font.Btn = {grey, grey, grey, grey, greyText, grey, grey, clNone, clNone};
    Font.Edit = {grey, RGBHex(0xA6CAF0), RGBHex(0xA6CAF0), grey, greyText, grey, clWhite, RGBHex(0xA6CAF0), grey};
    Font.Item = {grey, grey, grey, grey, greyText, grey, grey, clNone, clNone};
    Font.Menu = {grey, grey, grey, grey, greyText, grey, grey, clNone, clNone};
    Font.Caption = {clWhite, clWhite, clWhite, clWhite, RGBHex(0xD9D9D9), clNone, clNone, clNone, clNone};
}

const TQorSVG* TQorSkinItem::Picture() const {
    if (!FPictureRead || FPictureVersion != FVersion) {
        auto picture = std::make_shared<TQorSVG>();
        FPicture = picture->LoadFromXml(FSvg) ? std::move(picture) : nullptr;
        FPictureVersion = FVersion;
        FPictureRead = true;
    }
    return FPicture.get();
}

TQorSkinItem& TQorSkinList::Add(std::wstring name, int states, int width, int height, std::string svg) {
    FItems.push_back(std::make_unique<TQorSkinItem>(std::move(name), states, width, height, std::move(svg)));
    return *FItems.back();
}

TQorSkinItem* TQorSkinList::GetItem(int index) {
    if (index < 0 || index >= Count()) return nullptr;
    return FItems[static_cast<size_t>(index)].get();
}

const TQorSkinItem* TQorSkinList::GetItem(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return FItems[static_cast<size_t>(index)].get();
}
