#pragma once
// The Win32 side of Language.h.

#include "settings/Language.h"

// Directory search, the profile functions, the UI language and the plain message box.
std::unique_ptr<ILanguageHost> MakeWin32LanguageHost();
