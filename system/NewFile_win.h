#pragma once
// The Win32 side of NewFile.h.

#include "system/NewFile.h"

// Creates folder + NumberedFileName(prefix, n, suffix) new for the first free
// n from `first` on (a few tries), writes `bytes` through that handle and
// flushes it. The path, or empty when no name was free or the writing failed
// (then nothing is left behind).
std::wstring WriteNewFile(const std::wstring& folder, std::wstring_view prefix, std::wstring_view suffix,
                          const std::string& bytes, uint32_t first);
// A number to start from that differs from run to run.
uint32_t FreshFileNumber();
