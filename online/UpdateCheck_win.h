#pragma once
// The Win32 side of UpdateCheck.h.

#include "online/UpdateCheck.h"

// The temporary folder and the files of this system.
std::shared_ptr<IUpdateFiles> SystemUpdateFiles();
