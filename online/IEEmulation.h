#pragma once
// The embedded browser renders in the mode of the installed Internet Explorer
// when the program's executable has a browser-emulation value; without it the
// control falls back to its legacy mode.

#include <cstdint>
#include <optional>

// 8 to 12 map to 8000 ... 12000; any other major version has no value.
std::optional<uint32_t> IEEmulationValue(int ieMajorVersion);
