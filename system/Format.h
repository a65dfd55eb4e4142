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

// Nothing when the format names an argument that is missing or of the wrong kind,
// or is cut off; the caller then falls back to its built-in text.
std::optional<std::wstring> FormatText(std::wstring_view format, const std::vector<TFormatArg>& args);
