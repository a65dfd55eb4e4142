#pragma once
// The first 44 bytes of a file's fixed version block. The OS stores each version
// as two 32-bit words with the higher number in the upper half, so the four
// 16-bit fields hold minor, major, build, release in this order.

#include <cstdint>
#include <string>

struct TFixedFileInfo {
    uint32_t dwSignature = 0;
    uint32_t dwStrucVersion = 0;
    uint16_t wFileVersionMS = 0;     // minor
    uint16_t wFileVersionLS = 0;     // major
    uint16_t wProductVersionMS = 0;  // build
    uint16_t wProductVersionLS = 0;  // release
    uint32_t dwFileFlagsMask = 0;
    uint32_t dwFileFlags = 0;
    uint32_t dwFileOS = 0;
    uint32_t dwFileType = 0;
    uint32_t dwFileSubtype = 0;
    uint32_t dwFileDateMS = 0;
    uint32_t dwFileDateLS = 0;
};
static_assert(sizeof(TFixedFileInfo) == 44, "the record is the OS block's first 44 bytes");

// "major.minor.release.build", as the about box shows it.
std::wstring FormatFileVersion(const TFixedFileInfo& info);
// The build number, which the update check compares.
inline int BuildNumber(const TFixedFileInfo& info) { return info.wProductVersionMS; }
