/*
 * Turns two system counter readings into the processor and network use between them and decides
 * whether that use stays under the quiet limits. TQuietMeter::Take must be fed readings in time
 * order and keeps the previous one to subtract from. IsQuiet judges one stretch against the
 * limits, and TQuietRule::Add sums the lengths of consecutive quiet stretches, clearing the sum on
 * any busy one.
 */
#include "engine/QuietRule.h"

int TQuietUse::CpuPercent() const {
    if (!HasCpu || TotalTime == 0) return 0;
    // Rounds half up: busy 1 and total 8 give (100 + 4) / 8 = 13, where plain division of 12.5 %
    // would give 12.
    return static_cast<int>((BusyTime * 100 + TotalTime / 2) / TotalTime);
}

uint64_t TQuietUse::BytesPerSecond() const { return Ms == 0 ? 0 : Bytes * 1000 / Ms; }

uint64_t OctetsBetween(const TInterfaceOctets& before, const TInterfaceOctets& after) {
    if (!after.Wide || !before.Wide) {
        // If either reading is narrow, only the low 32 bits are subtracted, modulo 2^32: before
        // 0xFFFFFFF0 and after 0x10 give 0x20, that is 32 bytes.
        return static_cast<uint32_t>(static_cast<uint32_t>(after.Octets) - static_cast<uint32_t>(before.Octets));
    }
    return after.Octets >= before.Octets ? after.Octets - before.Octets : 0;
}

TQuietUse TQuietMeter::Take(const TCounterReading& reading) {
    TQuietUse use;
    // A first reading, or one whose time did not advance, yields an invalid use but still becomes
    // the new previous reading.
    if (FHasPrevious && reading.AwakeMs > FPrevious.AwakeMs) {
        use.Valid = true;
        use.Ms = reading.AwakeMs - FPrevious.AwakeMs;
        if (reading.HasCpu && FPrevious.HasCpu) {
            const uint64_t idle = reading.IdleTime - FPrevious.IdleTime;
            const uint64_t kernel = reading.KernelTime - FPrevious.KernelTime;
            const uint64_t user = reading.UserTime - FPrevious.UserTime;
            // Windows counts idle time inside kernel time; kernel time that grew less than
            // idle time cannot hold it (Wine reports the two apart), so it is added.
            const uint64_t total = kernel >= idle ? kernel + user : kernel + idle + user;
            use.HasCpu = total > 0;
            use.TotalTime = total;
            // Busy time is clamped at zero when idle time grew as much as the total.
            use.BusyTime = total > idle ? total - idle : 0;
        }
        if (reading.HasNet && FPrevious.HasNet) {
            use.HasNet = true;
            // Interfaces that came or went between the readings count nothing.
            for (const TInterfaceOctets& now : reading.Interfaces) {
                for (const TInterfaceOctets& before : FPrevious.Interfaces) {
                    // Interfaces are paired by index; one present in only one of the two readings
                    // adds nothing.
                    if (before.Index == now.Index) use.Bytes += OctetsBetween(before, now);
                }
            }
        }
    }
    FPrevious = reading;
    FHasPrevious = true;
    // FLast keeps the last valid use, so a first or same-moment reading does not clear what Last
    // shows.
    if (use.Valid) FLast = use;
    return use;
}

bool IsQuiet(const TQuietUse& use, const TQuietLimits& limits) {
    if (!use.Valid || !use.HasCpu) return false;
    // Compared as products, so that "exactly at the limit" is exact.
    if (use.BusyTime * 100 >= static_cast<uint64_t>(limits.CpuPercent) * use.TotalTime) return false;
    // Bytes / Ms * 1000 against NetKBps * 1024 bytes per second, cross-multiplied: 100 KB/s over
    // 1000 ms allows fewer than 102400 bytes.
    if (use.HasNet && use.Bytes * 1000 >= static_cast<uint64_t>(limits.NetKBps) * 1024 * use.Ms) return false;
    return true;
}

bool TQuietRule::Add(const TQuietUse& use, const TQuietLimits& limits) {
    if (!use.Valid) return false;
    if (IsQuiet(use, limits)) {
        FQuietMs += use.Ms;
    } else {
        FQuietMs = 0;
    }
    // With Minutes 5, 300000 ms of unbroken quiet are needed; with Minutes 0, any valid use
    // returns true, even a busy one.
    return FQuietMs >= static_cast<uint64_t>(limits.Minutes) * 60000;
}
