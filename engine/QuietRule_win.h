#pragma once
// The Win32 side of QuietRule.h.

#include "engine/QuietRule.h"

// GetSystemTimes for the processor; GetIfTable2 (64-bit counters) for the
// network, or GetIfTable (32-bit) where it is missing, both looked up at run time.
class TWinSystemCounters final : public ISystemCounters {
public:
    TCounterReading Read() override;
};
