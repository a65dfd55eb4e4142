#pragma once
// The format strings of the language files: "%s" and "%d" take the next
// argument, "%1:s" names one by index, an optional "-", width and ".precision"
// may come before the letter, "%%" is a percent sign.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

using TFormatArg = std::variant<int64_t, std::wstring>;

// The longest text a format may make: the formats come from language files,
// and a width of a million on each placeholder must not take the memory.
constexpr size_t kMaxFormattedChars = 4000;

// Nothing when the format names an argument that is missing or of the wrong kind,
// leaves an argument out (a format written for another syntax, "{0}"), is cut
// off, or makes a text longer than kMaxFormattedChars; the caller then falls
// back to its English text.
std::optional<std::wstring> FormatText(std::wstring_view format, const std::vector<TFormatArg>& args);
