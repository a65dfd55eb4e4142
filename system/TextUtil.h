#pragma once
// Small text helpers shared by every subsystem. Case folding is ordinal and
// covers the letters that names, keys and placeholders use.

#include <string>
#include <string_view>

wchar_t FoldCase(wchar_t c);
std::wstring LowerCase(std::wstring_view text);
bool SameText(std::wstring_view a, std::wstring_view b);
bool StartsText(std::wstring_view prefix, std::wstring_view text);
std::wstring Trim(std::wstring_view text);

// Replaces every occurrence of `pattern`, compared without regard to case.
std::wstring ReplaceTextNoCase(std::wstring_view text, std::wstring_view pattern, std::wstring_view with);

std::wstring IncludeTrailingBackslash(std::wstring_view path);

// Everything up to and including the last backslash or colon ("" when none).
std::wstring ExtractFolderPart(std::wstring_view path);

std::string WideToUtf8(std::wstring_view text);
std::wstring Utf8ToWide(std::string_view text);
