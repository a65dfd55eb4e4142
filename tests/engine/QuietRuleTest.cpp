// The quiet-computer rule over scripted readings of the system's counters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/QuietRule.h"

namespace {

// One second of use as the counters show it: processor percent busy (of 1000
// units of time) and bytes moved on one interface.
struct TSecond {
    int CpuPermille;
    uint64_t Bytes;
};

// Builds readings one second apart from seconds of use, on a 64-bit interface
// that starts at `startOctets`.
std::vector<TCounterReading> Script(const std::vector<TSecond>& seconds, uint64_t startOctets = 0, bool wide = true) {
    std::vector<TCounterReading> out;
    TCounterReading r;
    r.AwakeMs = 5000;
    r.HasCpu = r.HasNet = true;
    r.Interfaces = {{7, startOctets, wide}};
    out.push_back(r);
    for (const TSecond& s : seconds) {
        r.AwakeMs += 1000;
        // Half of the busy time is the user's; kernel time holds the rest and the idle time.
        r.UserTime += s.CpuPermille / 2;
        r.KernelTime += 1000 - s.CpuPermille / 2;
        r.IdleTime += 1000 - s.CpuPermille;
        r.Interfaces[0].Octets = wide ? r.Interfaces[0].Octets + s.Bytes
                                      : static_cast<uint32_t>(r.Interfaces[0].Octets + s.Bytes);
        out.push_back(r);
    }
    return out;
}

// Runs the rule over the readings; the second (1-based) at which it is met, 0 for never.
int MetAtSecond(const std::vector<TCounterReading>& readings, const TQuietLimits& limits) {
    TQuietMeter meter;
    TQuietRule rule;
    for (size_t i = 0; i < readings.size(); ++i) {
        if (rule.Add(meter.Take(readings[i]), limits)) return static_cast<int>(i);
    }
    return 0;
}

std::vector<TSecond> Repeat(TSecond s, int n) { return std::vector<TSecond>(n, s); }
std::vector<TSecond> Join(std::vector<std::vector<TSecond>> parts) {
    std::vector<TSecond> all;
    for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

constexpr TSecond kQuiet{20, 1000};       // 2 %, about 1 KB/s
constexpr TSecond kBusyCpu{500, 1000};    // 50 %
constexpr TSecond kBusyNet{20, 500000};   // about 488 KB/s

TEST(QuietRule, MetOnlyAfterTheWholePeriodOfLowUse) {
    // Limits: below 10 %, below 100 KB/s, for 1 minute (60 readings).
    const TQuietLimits limits{10, 100, 1};
    struct Case {
        const char* Name;
        std::vector<TSecond> Seconds;
        int MetAt;
    } cases[] = {
        {"quiet throughout", Repeat(kQuiet, 70), 60},
        {"busy, then quiet: counted from the end of the work", Join({Repeat(kBusyCpu, 30), Repeat(kQuiet, 70)}), 90},
        {"a quiet dip inside busy work is not enough", Join({Repeat(kBusyCpu, 10), Repeat(kQuiet, 59), Repeat(kBusyCpu, 40)}), 0},
        {"one processor spike starts the count again", Join({Repeat(kQuiet, 59), {kBusyCpu}, Repeat(kQuiet, 60)}), 120},
        {"one network spike starts the count again", Join({Repeat(kQuiet, 59), {kBusyNet}, Repeat(kQuiet, 60)}), 120},
        {"processor exactly at the limit is not quiet", Repeat({100, 0}, 70), 0},
        {"just below the processor limit is", Repeat({99, 0}, 70), 60},
        {"traffic exactly at the limit is not quiet", Repeat({0, 100 * 1024}, 70), 0},
        {"just below the traffic limit is", Repeat({0, 100 * 1024 - 1}, 70), 60},
        {"a busy download with an idle processor", Repeat(kBusyNet, 70), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(MetAtSecond(Script(c.Seconds), limits), c.MetAt) << c.Name;
}

TEST(QuietRule, CountersThatWrapOrResetGiveTheTrafficBetweenReadings) {
    struct Case {
        const char* Name;
        TInterfaceOctets Before, After;
        uint64_t Bytes;
    } cases[] = {
        {"64-bit, growing", {1, 1000, true}, {1, 5000, true}, 4000},
        {"32-bit, growing", {1, 1000, false}, {1, 5000, false}, 4000},
        {"32-bit, wrapped past 2^32", {1, 0xFFFFFF00u, false}, {1, 0x100, false}, 0x200},
        {"32-bit, wrapped to exactly 0", {1, 0xFFFFFFFFu, false}, {1, 0, false}, 1},
        {"64-bit, reset by the adapter: nothing, not 2^64", {1, 900000, true}, {1, 10, true}, 0},
        {"unchanged", {1, 77, false}, {1, 77, false}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(OctetsBetween(c.Before, c.After), c.Bytes) << c.Name;

    // A 32-bit counter that wraps while the machine is quiet stays quiet.
    EXPECT_EQ(MetAtSecond(Script(Repeat(kQuiet, 70), 0xFFFF0000u, false), {10, 100, 1}), 60);
}

TEST(QuietRule, MeterCoversLateTicksAndInterfacesThatComeAndGo) {
    TQuietMeter meter;
    TCounterReading a;
    a.AwakeMs = 1000;
    a.HasCpu = a.HasNet = true;
    a.KernelTime = 1000;
    a.IdleTime = 900;
    a.Interfaces = {{1, 100, true}, {2, 100, true}};
    EXPECT_FALSE(meter.Take(a).Valid) << "the first reading has nothing to compare with";

    TCounterReading b = a;
    b.AwakeMs = 4000;  // a tick three seconds late
    b.KernelTime = 4000;
    b.UserTime = 0;
    b.IdleTime = 900 + 2700;
    b.Interfaces = {{1, 3100, true}, {3, 999999, true}};  // interface 2 gone, 3 new
    TQuietUse use = meter.Take(b);
    ASSERT_TRUE(use.Valid);
    EXPECT_EQ(use.Ms, 3000u);
    EXPECT_EQ(use.CpuPercent(), 10);
    EXPECT_EQ(use.Bytes, 3000u) << "only interface 1 is in both readings";
    EXPECT_EQ(use.BytesPerSecond(), 1000u);

    // Three quiet seconds count as three seconds towards the period.
    TQuietRule rule;
    rule.Add(use, {11, 100, 1});
    EXPECT_EQ(rule.QuietMs(), 3000u);

    // Kernel time that does not hold the idle time (as Wine reports it) gives the same use.
    TQuietMeter apart;
    TCounterReading c = a, d = b;
    c.KernelTime = 100;  // 1000 - 900 idle
    d.KernelTime = 100 + 300;
    apart.Take(c);
    EXPECT_EQ(apart.Take(d).CpuPercent(), 10);

    // Without network counters the processor alone decides.
    TQuietUse cpuOnly = use;
    cpuOnly.HasNet = false;
    cpuOnly.Bytes = 1u << 30;
    EXPECT_TRUE(IsQuiet(cpuOnly, {11, 1, 1}));
    // Without processor counters nothing is ever quiet.
    TQuietUse noCpu = use;
    noCpu.HasCpu = false;
    EXPECT_FALSE(IsQuiet(noCpu, {100, 100000, 1}));
}

}  // namespace
