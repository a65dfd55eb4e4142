#pragma once
// The look every window of the program takes from the main window: the active
// language's texts and font, the colour theme and the kit's managers.

#include "QorUI/QorForms.h"
#include "system/LangLookup.h"

struct TWindowLook {
    TLangLookup Lang;  // unset: the English defaults
    TFont LangFont;    // only face name, charset and size are used; empty name: Tahoma 8
    bool Dark = false;
    TQorSkinManager* SkinManager = nullptr;
    TQorColorManager* ColorManager = nullptr;
    TQorCaptionHintManager* CaptionHintManager = nullptr;
};
