#pragma once
// The light and the dark colour theme of every window.

#include "QorUI/QorForms.h"

// Writes every slot of the colour table for the light or the dark theme.
void ApplyThemeColors(TQorColorManager& colors, bool dark);
