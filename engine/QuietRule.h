#pragma once
// "When the computer is quiet": processor use below a percentage and network
// traffic below a rate, both for a number of minutes. The tick reads the
// system's counters once a second; the meter turns two readings into the use
// between them, and the rule counts how long the use has stayed low.

#include <cstdint>
#include <vector>

// One network interface's byte counter (received and sent together).
struct TInterfaceOctets {
    uint64_t Index = 0;   // the interface's number, to pair readings
    uint64_t Octets = 0;
    bool Wide = true;     // a 64-bit counter; else a 32-bit one that wraps
};

// The system's counters at one moment.
struct TCounterReading {
    uint64_t AwakeMs = 0;  // when, in awake milliseconds
    bool HasCpu = false;
    uint64_t IdleTime = 0, KernelTime = 0, UserTime = 0;  // 100 ns units; on Windows kernel time includes idle time
    bool HasNet = false;
    std::vector<TInterfaceOctets> Interfaces;
};

class ISystemCounters {
public:
    virtual ~ISystemCounters() = default;
    virtual TCounterReading Read() = 0;
};

// The use between two readings.
struct TQuietUse {
    bool Valid = false;      // two readings with time between them
    uint64_t Ms = 0;         // the time they cover
    bool HasCpu = false;
    uint64_t BusyTime = 0, TotalTime = 0;  // processor time used and available
    bool HasNet = false;
    uint64_t Bytes = 0;      // network bytes moved
    int CpuPercent() const;  // rounded, for display
    uint64_t BytesPerSecond() const;
};

// Differences of counters: a 32-bit counter that went back has wrapped; a 64-bit
// one that went back was reset (an adapter restarted) and counts nothing.
uint64_t OctetsBetween(const TInterfaceOctets& before, const TInterfaceOctets& after);

class TQuietMeter {
public:
    // The use since the previous reading; invalid for the first.
    TQuietUse Take(const TCounterReading& reading);
    const TQuietUse& Last() const { return FLast; }
    bool HasReading() const { return FHasPrevious; }

private:
    bool FHasPrevious = false;
    TCounterReading FPrevious;
    TQuietUse FLast;
};

struct TQuietLimits {
    int CpuPercent = 10;    // use must stay below this
    int NetKBps = 100;      // traffic must stay below this many KB/s (1 KB = 1024 bytes)
    int Minutes = 5;        // for this long
};

// Below both limits: strictly below, so a reading exactly at a limit is not quiet.
// Without network counters the processor alone decides.
bool IsQuiet(const TQuietUse& use, const TQuietLimits& limits);

class TQuietRule {
public:
    // Adds one stretch of use; true once the use has stayed quiet for the whole
    // period. One busy stretch starts the count again.
    bool Add(const TQuietUse& use, const TQuietLimits& limits);
    uint64_t QuietMs() const { return FQuietMs; }
    void Reset() { FQuietMs = 0; }

private:
    uint64_t FQuietMs = 0;
};

// --- Win32 layer (QuietRule_win.cpp) ----------------------------------------------
