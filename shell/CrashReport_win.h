#pragma once
// The Win32 side of CrashReport.h.

#include "shell/CrashReport.h"

// Catches unhandled exceptions and std::terminate for the whole process: writes
// the minidump and the report, tells the user where they are and ends the
// process at once, so that nothing the program would write on its way out
// (the settings, an armed task's state) changes what is on disk.
void InstallCrashReporter();
// Where the report goes and the version it names; until set, the program's folder.
void SetCrashReportPlace(const std::wstring& dataFolder, const std::wstring& version);
// The caption and text of the message, in the active language.
void SetCrashMessage(const std::wstring& caption, const std::wstring& translatedText);
// The full path of the report file.
std::wstring CrashReportPath();
