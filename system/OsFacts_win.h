#pragma once
// The Win32 side of OsFacts.h.

#include <windows.h>

#include "system/OsFacts.h"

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
