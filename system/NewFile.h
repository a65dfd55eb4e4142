#pragma once
// Files the elevated program writes into folders that the user can write (the
// temporary folder, the folder of a portable copy) are made new, under a name
// nobody used before: a file or a link planted under the name is never opened,
// so nothing is written through it to a place of someone else's choosing.

#include <cstdint>
#include <string>
#include <string_view>

// prefix + 8 hexadecimal digits of `number` + suffix.
std::wstring NumberedFileName(std::wstring_view prefix, uint32_t number, std::wstring_view suffix);
// True for a name NumberedFileName makes with this prefix and suffix (letter case ignored).
bool IsNumberedFileName(std::wstring_view name, std::wstring_view prefix, std::wstring_view suffix);
