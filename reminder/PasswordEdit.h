#pragma once
// What the three password edits (main window, prompt, reminder) share: the
// show/hide button and the theme's colours.

#include <functional>
#include <string>

#include "QorUI/QorControls.h"

constexpr wchar_t kPswMaskChar = L'*';

// Masked, with the show/hide button (20 wide, the masked picture).
void SetUpPasswordEdit(TQorEdit& edt);

// The show/hide button: masked text becomes clear with picture skin 22, clear
// text masked again with skin 23; the text itself never changes.
void TogglePasswordShown(TQorEdit& edt);

TColor PswFontColor(bool dark);      // #C3C3C3 dark, #383838 light
TColor PswTxtHintColor(bool dark);   // #AAAAAA dark, #DFE0E2 light

// The look a window gives its password edit when shown: text colour, box
// picture (21 dark, none light) and placeholder.
void ApplyPswEditLook(TQorEdit& edt, bool dark, const std::wstring& placeholder);

// After wrong answers (`waitMs` from the throttle): the edit and its confirming
// button are off until `wait` fires; then back on, the edit focused by the caller.
void StartPasswordWait(TQorEdit& edt, TQorButton& confirm, TQorTimer& wait, unsigned waitMs);
void EndPasswordWait(TQorEdit& edt, TQorButton& confirm, TQorTimer& wait);

// Binds the show/hide button and the placeholder colour; with `fontSelect` also
// the text colour at paint time (the main window's edits follow a theme switch).
void BindPasswordEdit(TQorEdit& edt, std::function<bool()> isDark, bool fontSelect);
