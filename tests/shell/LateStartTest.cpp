#include "shell/LateStart.h"

#include <gtest/gtest.h>

#include <string>

#include "QorUI/QorScriptedHost.h"

// Queued work waits for the timer, runs once in the order given, and what comes
// after the run (or a click that needs it earlier) runs at once.
TEST(LateStart, QueuedWorkRunsOnceAfterTheDelay) {
    TQorScriptedHost host;
    TLateStart late(2000);
    std::string ran;
    late.Add([&] { ran += "a"; });
    host.Advance(5000);
    EXPECT_EQ(ran, "") << "nothing runs before it is armed";
    late.Arm();
    late.Add([&] { ran += "b"; });
    host.Advance(1900);
    EXPECT_EQ(ran, "");
    host.Advance(200);
    EXPECT_EQ(ran, "ab");
    EXPECT_TRUE(late.Done());
    host.Advance(10000);
    late.Arm();
    host.Advance(10000);
    EXPECT_EQ(ran, "ab") << "one run only";
    late.Add([&] { ran += "c"; });
    EXPECT_EQ(ran, "abc") << "after the run, at once";
}

TEST(LateStart, RunNowTakesTheQueueAndTheTimerFindsNothingLeft) {
    TQorScriptedHost host;
    TLateStart late(2000);
    int runs = 0;
    late.Add([&] {
        ++runs;
        late.Add([&] { runs += 10; });  // queued by the work itself: runs at once
    });
    late.Arm();
    late.RunNow();
    EXPECT_EQ(runs, 11);
    host.Advance(5000);
    EXPECT_EQ(runs, 11) << "the timer finds nothing left";
}
