#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

#include "system/HandOverQueue.h"

namespace {

// A wake-up that carries anything did not come from the queue's own workers:
// it runs nothing, and the call it may point at is never taken for one.
TEST(HandOverQueue, AWakeUpCarryingAnythingRunsNothing) {
    struct Case {
        uintptr_t wParam;
        intptr_t lParam;
    } cases[] = {{0, 0x4141414141}, {1, 0}, {UINTPTR_MAX, -1}, {0, 1}};
    for (const auto& c : cases) {
        THandOverQueue queue;
        int ran = 0;
        std::function<void()> call = [&] { ++ran; };
        // The message's own parameter names a live call: still not run.
        std::function<void()> foreign = [&] { ran += 100; };
        auto ticket = queue.Push(call);
        EXPECT_FALSE(queue.Wake(c.wParam, c.lParam)) << c.lParam;
        EXPECT_FALSE(queue.Wake(reinterpret_cast<uintptr_t>(&foreign), reinterpret_cast<intptr_t>(&foreign)));
        EXPECT_EQ(ran, 0);
        EXPECT_FALSE(queue.Finish(ticket)) << "a call never woken is withdrawn";
        EXPECT_TRUE(queue.Wake(0, 0));
        EXPECT_EQ(ran, 0) << "and does not run later";
    }
}

TEST(HandOverQueue, AnEmptyWakeUpRunsEveryQueuedCallInOrder) {
    THandOverQueue queue;
    std::string order;
    std::function<void()> a = [&] { order += 'a'; };
    std::function<void()> b = [&] { throw 1; };
    std::function<void()> c = [&] { order += 'c'; };
    auto ta = queue.Push(a), tb = queue.Push(b), tc = queue.Push(c);
    EXPECT_TRUE(queue.Wake(0, 0));
    EXPECT_EQ(order, "ac");
    EXPECT_TRUE(queue.Finish(ta));
    EXPECT_TRUE(queue.Finish(tb)) << "a call that threw still ran";
    EXPECT_TRUE(queue.Finish(tc));
    EXPECT_TRUE(queue.Wake(0, 0)) << "an empty queue: nothing to do";
    EXPECT_EQ(order, "ac");
}

// A worker whose wake-up came back while its call runs (woken by another
// worker's message) waits for the call to end before its stack goes.
TEST(HandOverQueue, FinishWaitsForACallThatIsRunning) {
    THandOverQueue queue;
    std::atomic<bool> started{false}, release{false}, finished{false};
    std::thread worker([&] {
        std::function<void()> call = [&] {
            started = true;
            while (!release) std::this_thread::yield();
        };
        auto ticket = queue.Push(call);
        while (!started) std::this_thread::yield();
        EXPECT_TRUE(queue.Finish(ticket));
        finished = true;
    });
    std::thread ui([&] {
        // Woken before the worker's own message arrives.
        while (!queue.Wake(0, 0) || !started) std::this_thread::yield();
    });
    while (!started) std::this_thread::yield();
    for (int i = 0; i < 1000; ++i) std::this_thread::yield();
    EXPECT_FALSE(finished);
    release = true;
    ui.join();
    worker.join();
    EXPECT_TRUE(finished);
}

// A posted wake-up that will never be handled (the window is gone): the call is
// withdrawn and does not run later; one that is handled is waited for.
TEST(HandOverQueue, WaitForWithdrawsACallNoWakeUpWillReach) {
    THandOverQueue queue;
    bool ran = false;
    std::function<void()> call = [&] { ran = true; };
    auto ticket = queue.Push(call);
    EXPECT_FALSE(queue.WaitFor(ticket, [] { return false; }));
    EXPECT_TRUE(queue.Wake(0, 0));
    EXPECT_FALSE(ran);

    std::atomic<bool> woken{true};
    auto second = queue.Push(call);
    std::thread ui([&] {
        for (int i = 0; i < 1000; ++i) std::this_thread::yield();
        queue.Wake(0, 0);
    });
    EXPECT_TRUE(queue.WaitFor(second, [&] { return woken.load(); }));
    EXPECT_TRUE(ran);
    ui.join();
}

}  // namespace
