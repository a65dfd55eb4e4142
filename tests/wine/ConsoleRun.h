#pragma once
// Runs a console program with its input and output through pipes, as a script would.

#include <windows.h>

#include <string>

struct TConsoleRun {
    DWORD Exit = STILL_ACTIVE;  // still so when it did not end within 90 s
    std::string Out, Err;
};

TConsoleRun RunConsole(const std::wstring& exe, const std::wstring& args, const std::string& input = {});
