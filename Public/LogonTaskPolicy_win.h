#pragma once
// The Win32 side of LogonTaskPolicy.h.

#include <string>

#include "Public/LogonTaskPolicy.h"

// Reads the security of the program at `programPath`, its folder and the folders above.
TFolderWriters ProgramFolderWriters(const std::wstring& programPath);
