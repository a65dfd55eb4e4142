#pragma once
// What the program asks about the operating system: version, folders, files,
// opening targets through the shell, running a hidden child process. The
// decisions live here, portable; OsFacts_win.cpp makes the calls.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "system/DateTime.h"
#include "system/FileVersion.h"

struct TOSVersion {
    uint32_t Major = 0, Minor = 0, Build = 0;
};

// (running) >= (major, minor, build), compared in that order of weight.
bool IsVersionAtLeast(const TOSVersion& running, uint16_t major, uint16_t minor, uint16_t build);
std::wstring FormatOSVersion(const TOSVersion& v);  // "10.0.19045"

// Placeholders "%NAME%" and their values; the first value added for a name wins.
struct TEnvironmentStringRec {
    std::wstring Name;
    std::wstring Value;
};

class TEnvironmentStrings {
public:
    void Add(const std::wstring& name, const std::wstring& value);
    int PathCount() const { return static_cast<int>(PathList.size()); }
    const std::vector<TEnvironmentStringRec>& Records() const { return PathList; }
    // Every "%Name%" replaced by its value without regard to case, in list order.
    std::wstring ExpandPath(const std::wstring& text) const;

private:
    std::vector<TEnvironmentStringRec> PathList;
};

// CSIDL constant names (without "CSIDL_") by their value 0..61; empty where none.
const wchar_t* SpecialFolderName(int csidl);
constexpr int kSpecialFolderSlots = 62;
// Environment variables added after the special folders, in this order.
const std::vector<std::wstring>& EnvironmentPlaceholderNames();

// How a target is handed to the shell's "open" verb.
struct TShellOpenCall {
    std::wstring File;
    std::wstring Parameters;
    std::wstring Directory;
};
// Nothing for a blank target. Plain-HTTP addresses go through "iexplore.exe".
std::optional<TShellOpenCall> PlanShellOpen(const std::wstring& target);

// The child's command line is copied into a buffer of this many characters;
// a longer line is refused, never cut.
constexpr size_t kRunAndWaitMaxChars = 512;
constexpr int32_t kRunAndWaitTimedOut = 258;

// --- Win32 layer (OsFacts_win.cpp) ---------------------------------------------
