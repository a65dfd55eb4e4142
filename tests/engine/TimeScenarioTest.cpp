// The armed task through clock changes, daylight-saving shifts, sleep and a
// wrapped tick counter, with a fake wall clock that ticks once a second.
#include <gtest/gtest.h>

#include <vector>

#include "app/TaskService.h"

namespace {

// One second as a fraction of a day, the unit TDateTime counts in; adding it to `now` moves the
// fake wall clock on by one second.
constexpr double kSecond = 1.0 / SecsPerDay;

// Builds a wall-clock moment by adding the time-of-day fraction to the date; hour, minute and
// second default to 0, so At(2026, 12, 13) is midnight.
TDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return EncodeDate(y, mo, d) + EncodeTime(h, mi, s);
}

// The task service with a fake program around it: a wall clock that ticks once a
// second, the tick count, the time awake, and an action that keeps the program
// running (a lock), whose moments are recorded.
struct Scenario : ITaskServicePort {
    TDateTime now = 0;
    // Both are 32-bit millisecond counts, so they wrap past 0xFFFFFFFF the way the test near the
    // wrap needs.
    uint32_t tick = 0, lastInput = 0;
    uint64_t awake = 1000000;  // sleep and clock changes leave it alone
    std::vector<TDateTime> runs;  // wall-clock moments of each action
    TEditorValues editor;
    TConfig config;
    // Members are built in declaration order, and the service takes `*this` and `config`, so it
    // has to stay below `config`.
    TTaskService service{*this, config, nullptr};

    TDateTime Now() override { return now; }
    uint32_t TickCount() override { return tick; }
    uint64_t AwakeMs() override { return awake; }
    uint32_t LastInputTick() override { return lastInput; }
    TNoticeAnswer ShowReminder(const TNoticeRequest&) override { return {}; }
    // Each action is recorded at the current fake time and answered as Locked, so `runs` counts
    // how often the service fired and when.
    TRunResult RunAction(TShutAction, bool) override {
        runs.push_back(now);
        return {TRunOutcome::Locked, {}};
    }
    void ReportRefusal(const std::wstring&) override {}
    void Tell(const std::wstring&) override {}
    void EndOwnProcess() override {}
    void KeepAwake(bool) override {}
    bool Save(const TShutDownTask&, const TEditorValues&) override { return true; }
    std::vector<std::wstring> RegisterLogonTask(bool) override { return {}; }
    std::vector<std::wstring> ShortDayNames() override { return {L"Su", L"Mo", L"Tu", L"We", L"Th", L"Fr", L"Sa"}; }
    TLocaleFormatters Formatters() override {
        return {[](TDateTime) { return std::wstring(L"t"); }, [](TDateTime) { return std::wstring(L"d"); }};
    }
    IProcessSource* Processes() override { return nullptr; }
    TQuietUse ReadQuiet() override { return {}; }
    void ArmedChanged(bool) override {}
    void TaskChanged() override {}

    const TShutDownTask& task() const { return service.Task(); }
    bool armed() const { return service.IsArmed(); }

    // `now` is set before arming so the service works out the next moment from `start`; DayBits is
    // filled only while it is 0, which lets a test choose its own days first; a failed ASSERT
    // returns from this helper only, not from the test.
    void Arm(TShutTime kind, TTime time, TDateTime start) {
        now = start;
        editor.Kind = kind;
        editor.Action = csLock;
        editor.CheckedAction = csLock;
        editor.DailyTime = time;
        if (editor.DayBits == 0) editor.DayBits = kind == stWeekly ? 0xFE : static_cast<int32_t>(0xFFFFFFFE);
        ASSERT_TRUE(service.Arm(editor, TDoor::Window).Ok());
    }
    // A countdown armed at noon.
    void ArmCountdown(int minutes) {
        now = At(2026, 12, 13, 12);
        editor.Kind = stFromnow;
        editor.FromHours = std::to_wstring(minutes / 60);
        editor.FromMinutes = std::to_wstring(minutes % 60);
        ASSERT_TRUE(service.Arm(editor, TDoor::Window).Ok());
    }
    void ClockChanged() { service.ClockChanged(); }
    void Resumed() { service.Resumed(); }
    // Each step moves the wall clock, the tick count and the time awake on by one second together,
    // then ticks the service; the loop stops early once the service disarms.
    void RunFor(int seconds) {
        for (int i = 0; i < seconds && armed(); ++i) {
            now += kSecond;
            tick += 1000;
            awake += 1000;
            service.Tick();
        }
    }
};

// Armed at 01:50 for 02:30: 599 seconds reach 01:59:59, the clock jumps to 02:59:59 and an hour is
// ticked, so 02:30 is never reached and the next moment is the following night.
TEST(TimeScenario, SpringGapSkipsAMomentThatDoesNotExist) {
    // 2027-03-28: local clocks go from 02:00 to 03:00.
    Scenario s;
    s.Arm(stDaily, EncodeTime(2, 30, 0), At(2027, 3, 28, 1, 50));
    s.RunFor(10 * 60 - 1);  // up to 01:59:59
    s.now = At(2027, 3, 28, 3, 0, 0) - kSecond;
    s.ClockChanged();
    s.RunFor(3600);
    EXPECT_TRUE(s.runs.empty()) << "02:30 never came that night";
    EXPECT_NEAR(s.task().at, At(2027, 3, 29, 2, 30), 1e-9);
}

// The same jump with 03:30 as the moment: the task runs once, and the test expects the recorded
// wall-clock moment to be two seconds before 03:30, within half a second.
TEST(TimeScenario, SpringGapLeavesLaterMomentsAlone) {
    Scenario s;
    s.Arm(stDaily, EncodeTime(3, 30, 0), At(2027, 3, 28, 1, 50));
    s.RunFor(10 * 60 - 1);
    s.now = At(2027, 3, 28, 3, 0, 0) - kSecond;
    s.ClockChanged();
    s.RunFor(3600);
    ASSERT_EQ(s.runs.size(), 1u);
    EXPECT_NEAR(s.runs[0], At(2027, 3, 28, 3, 30) - 2 * kSecond, kSecond / 2);
}

// 3599 seconds from 02:00 pass 02:30 once; the clock is then set back to 01:59:59 and another hour
// is ticked, which crosses 02:30 a second time.
TEST(TimeScenario, AutumnRepeatRunsOnce) {
    // 2027-10-31: local clocks go from 03:00 back to 02:00.
    Scenario s;
    s.Arm(stDaily, EncodeTime(2, 30, 0), At(2027, 10, 31, 2, 0));
    s.RunFor(3600 - 1);  // to 02:59:59, running at 02:30
    ASSERT_EQ(s.runs.size(), 1u);
    s.now = At(2027, 10, 31, 2, 0, 0) - kSecond;
    s.ClockChanged();
    s.RunFor(3600);
    EXPECT_EQ(s.runs.size(), 1u) << "the repeated hour must not run the task again";
    EXPECT_NEAR(s.task().at, At(2027, 11, 1, 2, 30), 1e-9);
}

// Three cases: a daily task with a silent jump past 22:00, a one-time task with a reported change,
// and a one-time task with a silent jump.
TEST(TimeScenario, ClockSetForwardPastAMoment) {
    Scenario daily;
    daily.Arm(stDaily, EncodeTime(22, 0, 0), At(2026, 12, 13, 21, 0));
    daily.now = At(2026, 12, 13, 23, 0);  // no clock-change message: the tick notices
    daily.RunFor(5);
    EXPECT_TRUE(daily.runs.empty());
    EXPECT_NEAR(daily.task().at, At(2026, 12, 14, 22), 1e-9);

    Scenario once;
    // The one-time moment goes in through SpecialDate and SpecialTime; the time passed to Arm is 0
    // for this kind.
    once.editor.SpecialDate = EncodeDate(2026, 12, 13);
    once.editor.SpecialTime = EncodeTime(22, 0, 0);
    once.Arm(stSpacial, 0, At(2026, 12, 13, 21, 0));
    once.now = At(2026, 12, 13, 23, 0);
    once.ClockChanged();
    EXPECT_FALSE(once.armed()) << "a one-time moment in the past is refused, never run late";
    once.RunFor(60);
    EXPECT_TRUE(once.runs.empty());

    // The same without a word from the system: the tick notices and disarms.
    Scenario silent;
    // Copies the editor so the silent case uses the same one-time date and time.
    silent.editor = once.editor;
    silent.Arm(stSpacial, 0, At(2026, 12, 13, 21, 0));
    silent.now = At(2026, 12, 14, 7, 30);
    silent.RunFor(5);
    EXPECT_FALSE(silent.armed());
    EXPECT_TRUE(silent.runs.empty());
}

// 120 seconds from 21:59 run the 22:00 task once; the clock is set back to 21:50 and 30 minutes
// are ticked, so 22:00 is passed again.
TEST(TimeScenario, ClockSetBackBeforeAMomentThatRan) {
    Scenario s;
    s.Arm(stDaily, EncodeTime(22, 0, 0), At(2026, 12, 13, 21, 59));
    s.RunFor(120);
    ASSERT_EQ(s.runs.size(), 1u);
    s.now = At(2026, 12, 13, 21, 50);
    s.ClockChanged();
    s.RunFor(30 * 60);
    EXPECT_EQ(s.runs.size(), 1u);
    EXPECT_NEAR(s.task().at, At(2026, 12, 14, 22), 1e-9);
}

// A new Scenario for each kind, so each one gets its own default DayBits.
TEST(TimeScenario, ResumeAfterAMissedMoment) {
    for (TShutTime kind : {stDaily, stWeekly, stMonthly}) {
        Scenario s;
        s.Arm(kind, EncodeTime(22, 0, 0), At(2026, 12, 13, 21, 0));
        s.now = At(2026, 12, 14, 7, 0);  // slept through the night
        s.Resumed();
        s.RunFor(10);
        EXPECT_TRUE(s.runs.empty()) << int(kind);
        EXPECT_NEAR(s.task().at, At(2026, 12, 14, 22), 1e-9) << int(kind);
    }
}

// 300 ticks plus 299 is 599 seconds awake, one short of 10 minutes, even though the wall clock
// gained an hour; the 600th second fires.
TEST(TimeScenario, CountdownFollowsTheTimeAwakeNotTheClock) {
    Scenario s;
    s.ArmCountdown(10);
    s.RunFor(300);
    s.now += 3600 * kSecond;  // clock set forward an hour, or an hour asleep
    s.ClockChanged();
    s.RunFor(299);
    EXPECT_TRUE(s.runs.empty());
    s.RunFor(1);
    EXPECT_EQ(s.runs.size(), 1u);
}

// 10 ticks, 4 seconds added without a tick, then one tick: 15 seconds elapsed, 45 left. After 44
// more, 59 have passed, and the 60th lands on 12:01:00 because the wall clock moved by the same
// amounts.
TEST(TimeScenario, CountdownLosesNothingToATickThatComesLate) {
    Scenario s;
    s.ArmCountdown(1);
    s.RunFor(10);
    // The window was busy for five seconds: one tick for all of them.
    s.awake += 4000;
    s.now += 4 * kSecond;
    s.RunFor(1);
    EXPECT_EQ(s.task().AfterTime, 45);
    s.RunFor(44);
    EXPECT_TRUE(s.runs.empty());
    s.RunFor(1);
    ASSERT_EQ(s.runs.size(), 1u);
    EXPECT_NEAR(s.runs[0], At(2026, 12, 13, 12, 1, 0), 1e-9) << "on the minute";
}

// lastInput equals tick, so idling starts at arming; the two minutes of idle (120000 ms) cross the
// wrap after 60000 ms, and the test expects the run on the 120th second.
TEST(TimeScenario, IdleAcrossTheTickCounterWrap) {
    Scenario s;
    s.tick = 0xFFFFFFFFu - 60000;  // 49.7 days up
    s.lastInput = s.tick;
    s.editor.IdleHours = L"0";
    s.editor.IdleMinutes = L"2";
    s.Arm(stOnidle, 0, At(2026, 12, 13, 12));
    s.RunFor(119);
    EXPECT_TRUE(s.runs.empty());
    s.RunFor(1);
    EXPECT_EQ(s.runs.size(), 1u);
}

// DayBits is set before Arm, so Arm keeps it; every expected moment falls on the 31st, and the
// months without one are passed over.
TEST(TimeScenario, MonthlyThirtyFirstAcrossShortMonths) {
    Scenario s;
    s.editor.DayBits = static_cast<int32_t>(1u << 31);
    s.Arm(stMonthly, EncodeTime(8, 0, 0), At(2027, 1, 31, 9));
    std::vector<TDateTime> moments;
    for (int i = 0; i < 4; ++i) {
        moments.push_back(s.task().at);
        // One second before each moment, a single tick reaches it, so all four moments run and
        // `runs` ends at 4.
        s.now = s.task().at - kSecond;
        s.RunFor(1);
    }
    const std::vector<TDateTime> expected{At(2027, 3, 31, 8), At(2027, 5, 31, 8), At(2027, 7, 31, 8),
                                          At(2027, 8, 31, 8)};
    ASSERT_EQ(moments.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(moments[i], expected[i], 1e-9) << i;
    EXPECT_EQ(s.runs.size(), 4u);
}

}  // namespace
