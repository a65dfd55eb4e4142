#pragma once
// The embedded browser renders in the mode of the installed Internet Explorer
// when the program's executable has a browser-emulation value; without it the
// control falls back to its legacy mode.

#include <cstdint>
#include <optional>

// 8 to 12 map to 8000 ... 12000; any other major version has no value.
std::optional<uint32_t> IEEmulationValue(int ieMajorVersion);

#ifdef _WIN32
#include <string>

inline constexpr wchar_t kIEEmulationKey[] =
    L"SOFTWARE\\Microsoft\\Internet Explorer\\MAIN\\FeatureControl\\FEATURE_BROWSER_EMULATION";

// The major number of "%programfiles%\internet explorer\IEXPLORE.EXE"; 0 when it is missing.
int GetIEMajorVersion();
// Writes the value named after the executable under HKEY_LOCAL_MACHINE; without
// the rights to the key nothing happens.
void SetIEEmulation();
#endif
