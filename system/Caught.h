#pragma once
// What the program's boundaries catch — a window procedure, a timer, a worker
// thread, a call handed to the UI thread — is reported, never swallowed: told to
// the sink the program installs (the debugger output) and kept for the next crash
// report, so that a fault in the tick shows up instead of vanishing.

#include <string>
#include <vector>

// Call inside a catch block: names the boundary and what was caught.
void ReportCaught(const char* where) noexcept;

// Where reports go besides the kept list; none until the program sets one.
using TCaughtSink = void (*)(const std::string& line) noexcept;
void SetCaughtSink(TCaughtSink sink) noexcept;

// The latest reports, oldest first (at most kKeptCaught), for the crash report.
inline constexpr size_t kKeptCaught = 16;
std::vector<std::string> RecentCaught();
