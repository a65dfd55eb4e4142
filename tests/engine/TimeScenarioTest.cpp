// The armed task through clock changes, daylight-saving shifts, sleep and a
// wrapped tick counter, with a fake wall clock that ticks once a second.
#include <gtest/gtest.h>

#include <vector>

#include "engine/ScheduleEditor.h"
#include "engine/TaskTick.h"

namespace {

constexpr double kSecond = 1.0 / SecsPerDay;

TDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return EncodeDate(y, mo, d) + EncodeTime(h, mi, s);
}

// The main window as far as time is concerned: it runs the tick, keeps the
// program alive after each run (a lock), re-arms like the executor does, and
// recomputes from the editor when the clock changes.
struct Scenario : ITickHost {
    TShutDownTask task;
    TEditorValues editor;
    TDateTime now = 0;
    uint32_t tick = 0, lastInput = 0;
    uint64_t awake = 1000000;  // sleep and clock changes leave it alone
    std::vector<TDateTime> runs;  // wall-clock moments of each action
    TDateTime lastRunAt = 0;
    bool armed = true;

    TDateTime Now() override { return now; }
    uint32_t TickCount() override { return tick; }
    uint64_t AwakeMs() override { return awake; }
    uint32_t LastInputTick() override { return lastInput; }
    int ReminderLeadMinutes() override { return 5; }
    bool ReminderChecked() override { return false; }
    bool StillArmed() override { return armed; }
    void ShowNotice(int64_t) override {}
    void ShowTaskInfo() override {}
    void MomentMissed() override { armed = false; }
    void DoShutAction() override {
        runs.push_back(now);
        if (IsRepeatingKind(task.IsAt)) {
            lastRunAt = task.at;
            RearmForNextOccurrence(task, now);
        } else if (task.IsAt != stOnidle) {
            armed = false;
        }
    }

    void Arm(TShutTime kind, TTime time, TDateTime start) {
        now = start;
        task.IsAt = kind;
        editor.DailyTime = time;
        editor.DayBits = task.IsAt == stWeekly ? 0xFE : static_cast<int32_t>(0xFFFFFFFE);
        std::wstring error;
        ASSERT_TRUE(CheckTaskValues(task, editor, now, English(), error));
    }
    // A countdown armed at noon, as the window arms it.
    void ArmCountdown(int64_t seconds) {
        now = At(2026, 12, 13, 12);
        task.IsAt = stFromnow;
        task.AfterTime = seconds;
        task.CountdownMark = awake;
    }
    // What the window does on a clock change or a resume.
    void ClockChanged() {
        std::wstring error;
        if (task.IsAt == stFromnow) return;  // the countdown counts on
        armed = CheckTaskValues(task, editor, now, English(), error) && armed;
        SkipOccurrencesAlreadyRun(task, lastRunAt);
    }
    void RunFor(int seconds) {
        for (int i = 0; i < seconds && armed; ++i) {
            now += kSecond;
            tick += 1000;
            awake += 1000;
            TaskTick(task, *this);
        }
    }
    static TLangLookup English() {
        return [](const std::wstring&, const std::wstring&, const std::wstring& d) { return d; };
    }
};

TEST(TimeScenario, SpringGapSkipsAMomentThatDoesNotExist) {
    // 2027-03-28: local clocks go from 02:00 to 03:00.
    Scenario s;
    s.Arm(stDaily, EncodeTime(2, 30, 0), At(2027, 3, 28, 1, 50));
    s.RunFor(10 * 60 - 1);  // up to 01:59:59
    s.now = At(2027, 3, 28, 3, 0, 0) - kSecond;
    s.ClockChanged();
    s.RunFor(3600);
    EXPECT_TRUE(s.runs.empty()) << "02:30 never came that night";
    EXPECT_NEAR(s.task.at, At(2027, 3, 29, 2, 30), 1e-9);
}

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
    EXPECT_NEAR(s.task.at, At(2027, 11, 1, 2, 30), 1e-9);
}

TEST(TimeScenario, ClockSetForwardPastAMoment) {
    Scenario daily;
    daily.Arm(stDaily, EncodeTime(22, 0, 0), At(2026, 12, 13, 21, 0));
    daily.now = At(2026, 12, 13, 23, 0);  // no clock-change message: the tick notices
    daily.RunFor(5);
    EXPECT_TRUE(daily.runs.empty());
    EXPECT_NEAR(daily.task.at, At(2026, 12, 14, 22), 1e-9);

    Scenario once;
    once.editor.SpecialDate = EncodeDate(2026, 12, 13);
    once.editor.SpecialTime = EncodeTime(22, 0, 0);
    once.Arm(stSpacial, 0, At(2026, 12, 13, 21, 0));
    once.now = At(2026, 12, 13, 23, 0);
    once.ClockChanged();
    EXPECT_FALSE(once.armed) << "a one-time moment in the past is refused, never run late";
    once.armed = true;
    once.RunFor(60);
    EXPECT_TRUE(once.runs.empty());
}

TEST(TimeScenario, ClockSetBackBeforeAMomentThatRan) {
    Scenario s;
    s.Arm(stDaily, EncodeTime(22, 0, 0), At(2026, 12, 13, 21, 59));
    s.RunFor(120);
    ASSERT_EQ(s.runs.size(), 1u);
    s.now = At(2026, 12, 13, 21, 50);
    s.ClockChanged();
    s.RunFor(30 * 60);
    EXPECT_EQ(s.runs.size(), 1u);
    EXPECT_NEAR(s.task.at, At(2026, 12, 14, 22), 1e-9);
}

TEST(TimeScenario, ResumeAfterAMissedMoment) {
    for (TShutTime kind : {stDaily, stWeekly, stMonthly}) {
        Scenario s;
        s.Arm(kind, EncodeTime(22, 0, 0), At(2026, 12, 13, 21, 0));
        s.now = At(2026, 12, 14, 7, 0);  // slept through the night
        s.ClockChanged();
        s.RunFor(10);
        EXPECT_TRUE(s.runs.empty()) << int(kind);
        EXPECT_NEAR(s.task.at, At(2026, 12, 14, 22), 1e-9) << int(kind);
    }
}

TEST(TimeScenario, CountdownFollowsTheTimeAwakeNotTheClock) {
    Scenario s;
    s.ArmCountdown(600);
    s.RunFor(300);
    s.now += 3600 * kSecond;  // clock set forward an hour, or an hour asleep
    s.ClockChanged();
    s.RunFor(299);
    EXPECT_TRUE(s.runs.empty());
    s.RunFor(1);
    EXPECT_EQ(s.runs.size(), 1u);
}

TEST(TimeScenario, CountdownLosesNothingToATickThatComesLate) {
    Scenario s;
    s.ArmCountdown(60);
    s.RunFor(10);
    // The window was busy for five seconds: one tick for all of them.
    s.awake += 4000;
    s.now += 4 * kSecond;
    s.RunFor(1);
    EXPECT_EQ(s.task.AfterTime, 45);
    s.RunFor(44);
    EXPECT_TRUE(s.runs.empty());
    s.RunFor(1);
    ASSERT_EQ(s.runs.size(), 1u);
    EXPECT_NEAR(s.runs[0], At(2026, 12, 13, 12, 1, 0), 1e-9) << "on the minute";
}

TEST(TimeScenario, IdleAcrossTheTickCounterWrap) {
    Scenario s;
    s.task.IsAt = stOnidle;
    s.task.AfterTime = 120;
    s.tick = 0xFFFFFFFFu - 60000;  // 49.7 days up
    s.lastInput = s.tick;
    s.RunFor(119);
    EXPECT_TRUE(s.runs.empty());
    s.RunFor(1);
    EXPECT_EQ(s.runs.size(), 1u);
}

TEST(TimeScenario, MonthlyThirtyFirstAcrossShortMonths) {
    Scenario s;
    s.Arm(stMonthly, EncodeTime(8, 0, 0), At(2027, 1, 31, 9));
    s.editor.DayBits = static_cast<int32_t>(1u << 31);
    std::wstring error;
    ASSERT_TRUE(CheckTaskValues(s.task, s.editor, s.now, Scenario::English(), error));
    std::vector<TDateTime> moments;
    for (int i = 0; i < 4; ++i) {
        moments.push_back(s.task.at);
        s.now = s.task.at;
        s.RunFor(1);
    }
    const std::vector<TDateTime> expected{At(2027, 3, 31, 8), At(2027, 5, 31, 8), At(2027, 7, 31, 8),
                                          At(2027, 8, 31, 8)};
    ASSERT_EQ(moments.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(moments[i], expected[i], 1e-9) << i;
    EXPECT_EQ(s.runs.size(), 4u);
}

}  // namespace
