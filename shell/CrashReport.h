#pragma once
// The report an unexpected error leaves for the user to send: an entry appended
// to "bugreport.txt" in the data folder, which never grows past 100,000 bytes
// (its oldest part goes first), and a minidump "bugreport.dmp" beside it.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

inline constexpr wchar_t kCrashReportFile[] = L"bugreport.txt";
inline constexpr wchar_t kCrashDumpFile[] = L"bugreport.dmp";
inline constexpr size_t kCrashReportMaxBytes = 100000;

struct TCrashFacts {
    std::wstring Version;             // the program's file version, "2.0.7.108"
    std::wstring Time;                // local time, "yyyy-mm-dd hh:mm:ss"
    std::wstring What;                // the error: its kind, code and address, or the exception's text
    std::vector<std::wstring> Stack;  // one line per frame, innermost first
    std::vector<std::wstring> Caught; // what the program's boundaries caught before, oldest first
};

// One entry of the report, UTF-8 text with CRLF line ends.
std::string FormatCrashEntry(const TCrashFacts& facts);

// The report's new contents: the old ones with the entry after them, cut from
// the front to at most `maxBytes`, at the start of a line.
std::string AppendCrashEntry(std::string_view old, std::string_view entry, size_t maxBytes = kCrashReportMaxBytes);

// The message that tells the user where the report is: the language's text
// with its "%s" filled, or the built-in English text when the translation
// does not take the path.
std::wstring CrashMessageText(const std::wstring& translated, const std::wstring& reportPath);

// --- Win32 layer (CrashReport_win.cpp) --------------------------------------------
