#pragma once
// The light and the dark colour theme of every window.

#include "QorUI/QorForms.h"

#include <optional>

#include "settings/Config.h"

// Whether the choice shows the dark theme: "as Windows" takes the system's apps
// setting (`systemAppsDark`), light when the system has none.
bool ThemeIsDark(TThemeChoice choice, std::optional<bool> systemAppsDark);

// Writes every slot of the colour table for the light or the dark theme.
void ApplyThemeColors(TQorColorManager& colors, bool dark);
