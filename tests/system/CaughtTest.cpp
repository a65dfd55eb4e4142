// What the boundaries catch is reported and kept, not swallowed.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "system/HandOverQueue.h"
#include "system/Caught.h"

namespace {

std::vector<std::string> gSunk;
void Sink(const std::string& line) noexcept { gSunk.push_back(line); }

TEST(Caught, ABoundaryReportsWhatItCaughtAndKeepsTheLatest) {
    gSunk.clear();
    SetCaughtSink(&Sink);
    try {
        throw std::runtime_error("the tick failed");
    } catch (...) {
        ReportCaught("timer");
    }
    try {
        throw 42;
    } catch (...) {
        ReportCaught("window procedure");
    }
    ASSERT_EQ(gSunk.size(), 2u);
    EXPECT_EQ(gSunk[0], "timer: the tick failed");
    EXPECT_EQ(gSunk[1], "window procedure: an exception of an unknown type");
    for (size_t i = 0; i < kKeptCaught + 3; ++i) {
        try {
            throw std::runtime_error(std::to_string(i));
        } catch (...) {
            ReportCaught("worker thread");
        }
    }
    std::vector<std::string> kept = RecentCaught();
    ASSERT_EQ(kept.size(), kKeptCaught);
    EXPECT_EQ(kept.back(), "worker thread: " + std::to_string(kKeptCaught + 2)) << "the newest last";
    SetCaughtSink(nullptr);
}

// A call handed to the window thread that throws is reported, and the queue goes on.
TEST(Caught, AFailingHandedOverCallIsReported) {
    gSunk.clear();
    SetCaughtSink(&Sink);
    THandOverQueue queue;
    const std::function<void()> failing = [] { throw std::runtime_error("no window"); };
    bool ran = false;
    const std::function<void()> next = [&] { ran = true; };
    auto first = queue.Push(failing);
    auto second = queue.Push(next);
    EXPECT_TRUE(queue.Wake(0, 0));
    EXPECT_TRUE(ran);
    ASSERT_EQ(gSunk.size(), 1u);
    EXPECT_EQ(gSunk[0], "call handed to the window thread: no window");
    queue.Finish(first);
    queue.Finish(second);
    SetCaughtSink(nullptr);
}

}  // namespace
