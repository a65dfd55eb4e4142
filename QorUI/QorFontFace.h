#pragma once
// A window's language: every control that shows a text takes the language's face,
// charset and size (colour and style stay the control's), so that no text is left
// in a face without the language's letters.

#include <string>

#include "QorUI/QorControls.h"

// The container and every control inside it, at any depth.
void SetFontFaceOfAll(TQorControl& container, const std::wstring& name, int charset, int size);
