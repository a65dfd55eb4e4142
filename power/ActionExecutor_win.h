#pragma once
// The Win32 side of ActionExecutor.h.

#include "power/ActionExecutor.h"

bool IsXPOrLater();
TPowerVersion CurrentPowerVersion();
