#pragma once
// The Win32 side of IEEmulation.h.

#include <string>

#include "online/IEEmulation.h"

inline constexpr wchar_t kIEEmulationKey[] =
    L"SOFTWARE\\Microsoft\\Internet Explorer\\MAIN\\FeatureControl\\FEATURE_BROWSER_EMULATION";

// The major number of "%programfiles%\internet explorer\IEXPLORE.EXE"; 0 when it is missing.
int GetIEMajorVersion();
// Writes the value named after the executable under HKEY_LOCAL_MACHINE; without
// the rights to the key nothing happens.
void SetIEEmulation();
