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
#ifdef _WIN32
#include <windows.h>

bool GetOSVersionInfo(TOSVersion& out);
bool IsWindowsAtLeast(uint16_t major, uint16_t minor, uint16_t build);
bool IsVistaOrLater();
bool IsWin7OrLater();
bool IsWin8OrLater();
bool IsWin10OrLater();
std::wstring GetOSVersionText();
// The version the run-time library is told (GetVersionExW: the manifest's supportedOS
// shims it); false when it cannot be read.
bool GetReportedVersion(uint32_t& major, uint32_t& minor);
bool Is64BitWindows();
bool IsEarly64BitWindows();
bool DisableWow64Redirection();
bool EnableWow64Redirection();
bool FileExistsEx(const std::wstring& path);
void ReadVersionInfo(const std::wstring& file, TFixedFileInfo& info);
uint64_t GetFileSize64(const std::wstring& path);
const std::wstring& AppDataFolder();
std::wstring ExpandEnvPath(const std::wstring& text);
void ShellOpen(HWND owner, const std::wstring& target);
int32_t RunAndWait(const std::wstring& commandLine, int showMode, uint32_t timeoutMs);
// Starts a command line as RunAndWait does (refused when longer than its buffer);
// false when no process started. The caller owns both handles.
bool StartChildProcess(const std::wstring& commandLine, int showMode, PROCESS_INFORMATION& pi);
std::wstring ModuleFileName();  // full path of Dormero.exe (or the running program)
TDateTime LocalNow();           // the local clock

// Takes the values kept for the life of the process; called once at start.
void InitOsFacts();
#endif
