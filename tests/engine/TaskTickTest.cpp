/*
 * Drives TaskTick, the periodic step that decides whether an armed task reminds, fires, moves on
 * or waits, against FakeHost, which stands in for the window: it supplies the clocks and settings
 * and records reminders, actions, status redraws and stops. Countdown tasks measure milliseconds
 * awake, clock kinds compare Now with the task's moment within a three-second window, and idle
 * tasks compare the tick count with the last input. ApplyNoticeResult applies the reminder's
 * answer and may run inside ShowNotice, so a tick sees a cancel or postponement before acting.
 * RearmForNextOccurrence and TMomentsDealtWith move repeating moments on.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/TaskTick.h"

namespace {

TDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return EncodeDate(y, mo, d) + EncodeTime(h, mi, s);
}
// One second as a fraction of a day, the unit TDateTime counts in.
constexpr double kSecond = 1.0 / SecsPerDay;

// A main window stand-in: a wall clock that stays put, a time awake that each
// countdown tick moves on by `tickMs` as it reads it, and a record of the
// reminders and actions asked for.
struct FakeHost : ITickHost, INoticeHost {
    // tick and lastInput are 32-bit millisecond counters that the cases let wrap; awake is a
    // separate 64-bit millisecond count that only grows.
    TDateTime now = At(2026, 12, 13, 12);
    uint32_t tick = 100000, lastInput = 100000;
    uint64_t awake = 1000000, tickMs = 1000;
    int leadMinutes = 5;
    bool remind = true;
    bool armed = true;
    std::vector<int64_t> notices;
    int actions = 0, statusRedraws = 0, missed = 0;
    std::vector<bool> stops;
    std::function<void(int64_t)> onNotice;  // what the user does in the reminder

    TDateTime Now() override { return now; }
    uint32_t TickCount() override { return tick; }
    // Each read advances the awake time by tickMs, so one read stands for one timer interval
    // having passed.
    uint64_t AwakeMs() override { return awake += tickMs; }
    uint32_t LastInputTick() override { return lastInput; }
    int ReminderLeadMinutes() override { return leadMinutes; }
    bool ReminderChecked() override { return remind; }
    bool StillArmed() override { return armed; }
    // Records the seconds left, then runs onNotice, so a test can answer the reminder while the
    // tick that showed it is still running.
    void ShowNotice(int64_t seconds) override {
        notices.push_back(seconds);
        if (onNotice) onNotice(seconds);
    }
    void DoShutAction() override { ++actions; }
    void ShowTaskInfo() override { ++statusRedraws; }
    void MomentMissed() override { ++missed; }
    // Records the cancel flag and disarms, which StillArmed then reports to the tick.
    void StopTask(bool cancel) override {
        stops.push_back(cancel);
        armed = false;
    }
};

// A countdown task of the given seconds; hint says whether it should remind.
TShutDownTask Countdown(int64_t seconds, bool hint) {
    TShutDownTask t;
    t.IsAt = stFromnow;
    t.AfterTime = seconds;
    t.HintMe = hint;
    return t;
}

// With one-second ticks, a countdown of n seconds fires on exactly the nth tick and redraws the
// status once on each tick.
TEST(TaskTick, CountdownOfNSecondsFiresOnTickN) {
    for (int64_t n : {1, 2, 10, 400}) {
        FakeHost host;
        host.leadMinutes = 5;
        TShutDownTask task = Countdown(n, false);
        int tick = 0;
        // The 1000-tick cap ends the loop if nothing ever fires.
        while (host.actions == 0 && tick < 1000) {
            ++tick;
            TaskTick(task, host);
        }
        EXPECT_EQ(tick, n) << n;
        EXPECT_EQ(host.statusRedraws, n);
    }
}

TEST(TaskTick, CountdownCountsTheTimeAwakeNotTheTicks) {
    // An hour's countdown armed at a known moment, with ticks that come on time,
    // from a timer a little slower than a second, and late behind a busy window.
    for (uint64_t interval : {1000u, 1016u, 1500u, 2056u, 7000u}) {
        FakeHost host;
        host.tickMs = interval;
        TShutDownTask task = Countdown(3600, false);
        // The mark is the awake time at arming, and the ticks measure elapsed awake time from it.
        // With a 7000 ms interval the elapsed time after k ticks is 7000k, so tick 515 (3 605 000
        // ms) is the first at or past the hour, under 3 607 000.
        task.CountdownMark = host.awake;
        const uint64_t armedAt = host.awake;
        while (host.actions == 0 && host.awake - armedAt < 2 * 3600 * 1000) TaskTick(task, host);
        uint64_t firedAfter = host.awake - armedAt;
        EXPECT_GE(firedAfter, 3600u * 1000) << interval;
        EXPECT_LT(firedAfter, 3600u * 1000 + interval) << "within one tick; interval " << interval;
    }
}

// A zero countdown reminds with -1 seconds left, clears HintMe so the reminder comes once, and
// fires on the same tick.
TEST(TaskTick, CountdownOfZeroRemindsWithMinusOneThenFires) {
    FakeHost host;
    TShutDownTask task = Countdown(0, true);
    TaskTick(task, host);
    EXPECT_EQ(host.notices, std::vector<int64_t>{-1});
    EXPECT_FALSE(task.HintMe);
    EXPECT_EQ(host.actions, 1);
}

// 180 s is under the five-minute lead, so the first tick reminds, with 179 s left after one second
// awake; ten more ticks bring neither another reminder nor the action.
TEST(TaskTick, CountdownShorterThanTheLeadRemindsOnTheFirstTick) {
    FakeHost host;
    TShutDownTask task = Countdown(180, true);
    TaskTick(task, host);
    EXPECT_EQ(host.notices, std::vector<int64_t>{179});
    for (int i = 0; i < 10; ++i) TaskTick(task, host);
    EXPECT_EQ(host.notices.size(), 1u) << "one reminder only";
    EXPECT_EQ(host.actions, 0);
}

TEST(TaskTick, CountdownCancelledInTheReminderDoesNotFire) {
    FakeHost host;
    TShutDownTask task = Countdown(0, true);
    // ApplyNoticeResult passes its third argument on to StopTask as the cancel flag, as stops
    // shows.
    host.onNotice = [&](int64_t) { ApplyNoticeResult(task, nrCancel, false, 0, host); };
    TaskTick(task, host);
    EXPECT_EQ(host.stops, std::vector<bool>{false});
    EXPECT_EQ(host.actions, 0);
}

// 301 s reminds on the first tick at 300 s left. Postponing by 10 minutes adds 600 s to those 300,
// giving 900, and sets HintMe again, so after 600 more ticks the lead is reached once more and a
// second reminder comes.
TEST(TaskTick, CountdownPostponedFromTheReminder) {
    FakeHost host;
    TShutDownTask task = Countdown(301, true);
    host.onNotice = [&](int64_t) { ApplyNoticeResult(task, nrPostpone, false, 10, host); };
    TaskTick(task, host);
    EXPECT_EQ(task.AfterTime, 300 + 600);
    EXPECT_TRUE(task.HintMe) << "the reminder comes again";
    // It reminds again once the lead is reached once more.
    for (int i = 0; i < 600; ++i) TaskTick(task, host);
    EXPECT_EQ(host.notices.size(), 2u);
}

struct ClockCase {
    const char* name;
    // Positive when now is past the moment.
    double offsetSecs;  // now - at
    bool fires;
};

TEST(TaskTick, ClockKindsFireWithinThreeSecondsOfTheMoment) {
    const ClockCase cases[] = {
        {"three seconds before", -3.0, false}, {"2.9 s before", -2.9, true}, {"exactly at", 0.0, true},
        {"2.5 s after", 2.5, true},            {"three seconds after", 3.0, false},
        {"an hour before", -3600, false},
    };
    for (TShutTime kind : {stSpacial, stDaily, stWeekly, stMonthly}) {
        for (const auto& c : cases) {
            FakeHost host;
            // Reminders are off, so only the fire window decides.
            host.remind = false;
            TShutDownTask task;
            task.IsAt = kind;
            task.dailyTime = EncodeTime(12, 0, 0);
            task.weekly = 0xFE;
            task.monthly = static_cast<int32_t>(0xFFFFFFFE);
            task.at = At(2026, 12, 13, 12);
            host.now = task.at + c.offsetSecs * kSecond;
            TaskTick(task, host);
            EXPECT_EQ(host.actions, c.fires ? 1 : 0) << c.name << " kind " << int(kind);
        }
    }
}

// With a five-minute lead, nothing comes at 301 s before; at 300 s the reminder comes and HintMe
// clears. Firing re-arms the repeating task and sets HintMe again for its next moment.
TEST(TaskTick, ClockKindRemindsOnceAtTheLeadAndSetsTheReminderBeforeFiring) {
    FakeHost host;
    TShutDownTask task;
    task.IsAt = stDaily;
    task.dailyTime = EncodeTime(22, 0, 0);
    task.at = At(2026, 12, 13, 22);
    task.HintMe = true;
    host.now = task.at - 301 * kSecond;
    TaskTick(task, host);
    EXPECT_TRUE(host.notices.empty());
    host.now += kSecond;
    TaskTick(task, host);
    EXPECT_EQ(host.notices, std::vector<int64_t>{300});
    EXPECT_FALSE(task.HintMe);
    host.now = task.at;
    TaskTick(task, host);
    EXPECT_EQ(host.actions, 1);
    EXPECT_TRUE(task.HintMe) << "a re-armed repeating task reminds again";
}

// A one-time moment an hour past is neither fired nor moved; the task keeps its stale moment.
TEST(TaskTick, OneTimeMomentMissedIsNeverActedOnLate) {
    FakeHost host;
    TShutDownTask task;
    task.IsAt = stSpacial;
    task.at = At(2026, 12, 13, 8);
    host.now = At(2026, 12, 13, 9);
    TaskTick(task, host);
    EXPECT_EQ(host.actions, 0);
    EXPECT_EQ(task.at, At(2026, 12, 13, 8)) << "one-time kinds keep their moment";
}

// A repeating moment missed outside the fire window is not acted on. The tick moves at to the
// pattern's next moment after now, sets HintMe and redraws the status. For the weekly case,
// 22:00:05 on Sunday is past the window, so Sunday plus Wednesday (bits 1 and 4) moves on to
// Wednesday the 16th.
TEST(TaskTick, RepeatingMomentMissedMovesToItsNextOccurrence) {
    struct Case {
        const char* name;
        TShutTime kind;
        int32_t weekly, monthly;
        TDateTime now, expected;
    } cases[] = {
        // 2026-12-13 is a Sunday.
        {"daily, clock moved an hour on", stDaily, 0, 0, At(2026, 12, 13, 23), At(2026, 12, 14, 22)},
        {"daily, slept past midnight", stDaily, 0, 0, At(2026, 12, 14, 6), At(2026, 12, 14, 22)},
        {"weekly Sunday+Wednesday", stWeekly, (1 << 1) | (1 << 4), 0, At(2026, 12, 13, 22, 0, 5),
         At(2026, 12, 16, 22)},
        {"monthly the 13th", stMonthly, 0, 1 << 13, At(2026, 12, 13, 22, 1), At(2027, 1, 13, 22)},
    };
    for (const auto& c : cases) {
        FakeHost host;
        TShutDownTask task;
        task.IsAt = c.kind;
        task.dailyTime = EncodeTime(22, 0, 0);
        task.weekly = c.weekly;
        task.monthly = c.monthly;
        task.at = At(2026, 12, 13, 22);
        host.now = c.now;
        TaskTick(task, host);
        EXPECT_EQ(host.actions, 0) << c.name;
        EXPECT_NEAR(task.at, c.expected, 1e-9) << c.name;
        EXPECT_TRUE(task.HintMe) << c.name;
        EXPECT_GE(host.statusRedraws, 1) << c.name;
    }
}

TEST(TaskTick, ClockKindCancelledInTheReminderDoesNotFire) {
    FakeHost host;
    host.leadMinutes = 0;  // the reminder comes at the moment itself
    TShutDownTask task;
    task.IsAt = stDaily;
    task.dailyTime = EncodeTime(22, 0, 0);
    task.at = At(2026, 12, 13, 22);
    task.HintMe = true;
    host.now = task.at;
    // The cancel runs inside the reminder with flag true; the stop gets true and the same tick
    // does not fire.
    host.onNotice = [&](int64_t) { ApplyNoticeResult(task, nrCancel, true, 0, host); };
    TaskTick(task, host);
    EXPECT_EQ(host.stops, std::vector<bool>{true});
    EXPECT_EQ(host.actions, 0);
}

// Idle time is the unsigned 32-bit difference tick - lastInput, and the task fires once it reaches
// AfterTime seconds. 100000 - 40000 = 60000 ms reaches 60 s, while 59999 ms does not. In the
// wrapped case 5000 - (2^32 - 55000) is 60000 mod 2^32, so it fires; 59000 does not.
TEST(TaskTick, IdleCountsWithAWrappedTickCounter) {
    struct Case {
        uint32_t tick, lastInput;
        int64_t need;
        bool fires;
    } cases[] = {
        {100000, 40000, 60, true},
        {100000, 40001, 60, false},
        {5000, 0xFFFFFFFFu - 54999, 60, true},  // the counter wrapped 55 s + 5 s ago
        {5000, 0xFFFFFFFFu - 53999, 60, false},
        {100000, 100000, 0, true},
        // Input stamped after the tick count was read is input now, not 49 days ago.
        {100000, 100016, 60, false},
        {100000, 101000, 60, false},
    };
    for (const auto& c : cases) {
        FakeHost host;
        host.tick = c.tick;
        host.lastInput = c.lastInput;
        TShutDownTask task;
        task.IsAt = stOnidle;
        task.AfterTime = c.need;
        task.HintMe = true;
        TaskTick(task, host);
        EXPECT_EQ(host.actions, c.fires ? 1 : 0) << c.tick << " " << c.lastInput;
        // HintMe is set, yet no idle case shows a reminder.
        EXPECT_TRUE(host.notices.empty()) << "idle tasks never remind";
    }
}

// A kind value of 9 and stNone neither act, redraw the status nor remind.
TEST(TaskTick, NoKindDoesNothing) {
    FakeHost host;
    TShutDownTask task;
    task.IsAt = static_cast<TShutTime>(9);
    TaskTick(task, host);
    task.IsAt = stNone;
    TaskTick(task, host);
    EXPECT_EQ(host.actions + host.statusRedraws + static_cast<int>(host.notices.size()), 0);
}

// Postponing a daily task by 10 minutes moves 22:00 to 22:10, and re-arming from 22:10 goes to the
// 14th's 22:00, so the postponed run costs no day.
TEST(TaskTick, PostponedDailyRunKeepsTheFollowingDay) {
    FakeHost host;
    TShutDownTask task;
    task.IsAt = stDaily;
    task.dailyTime = EncodeTime(22, 0, 0);
    task.at = At(2026, 12, 13, 22);
    ApplyNoticeResult(task, nrPostpone, false, 10, host);
    EXPECT_NEAR(task.at, At(2026, 12, 13, 22, 10), 1e-9);
    ASSERT_TRUE(RearmForNextOccurrence(task, At(2026, 12, 13, 22, 10)));
    EXPECT_NEAR(task.at, At(2026, 12, 14, 22), 1e-9);
}

// Wherever in its fire window a run lands, and however late the system comes back
// from a suspend, the next moment is the pattern's next one after the run.
TEST(TaskTick, RearmGoesToThePatternsNextMomentAfterTheRun) {
    const TDateTime moment = At(2026, 12, 13, 22);  // a Sunday
    // One millisecond as a fraction of a day.
    const double ms = 1.0 / MSecsPerDay;
    // Sunday is bit 1 and Monday bit 2; the 13th and 14th are bits 13 and 14. The same mask fills
    // both the weekly and the monthly field, since each kind reads only its own.
    const int32_t sunday = 1 << 1, sundayMonday = (1 << 1) | (1 << 2), the13th14th = (1 << 13) | (1 << 14);
    struct Case {
        const char* name;
        TShutTime kind;
        int32_t days;  // weekdays or days of the month
        TDateTime now, next;
    } cases[] = {
        {"daily, run 2.9 s early", stDaily, 0, moment - 2900 * ms, At(2026, 12, 14, 22)},
        {"daily, run 0.3 s late", stDaily, 0, moment + 300 * ms, At(2026, 12, 14, 22)},
        {"daily, run 2.9 s late", stDaily, 0, moment + 2900 * ms, At(2026, 12, 14, 22)},
        {"daily, resumed the next morning", stDaily, 0, At(2026, 12, 14, 7), At(2026, 12, 14, 22)},
        {"daily, resumed after the next moment", stDaily, 0, At(2026, 12, 14, 23), At(2026, 12, 15, 22)},
        {"weekly Sunday and Monday, run late", stWeekly, sundayMonday, moment + 500 * ms, At(2026, 12, 14, 22)},
        {"weekly Sunday only, run late", stWeekly, sunday, moment + 500 * ms, At(2026, 12, 20, 22)},
        {"monthly 13th and 14th, run late", stMonthly, the13th14th, moment + 500 * ms, At(2026, 12, 14, 22)},
    };
    // Each case lands on the first pattern moment later than both the old moment and the run. Even
    // a run 2.9 s early moves to the 14th, while a resume on the 14th at 23:00 moves to the 15th.
    for (const auto& c : cases) {
        TShutDownTask task;
        task.IsAt = c.kind;
        task.dailyTime = EncodeTime(22, 0, 0);
        task.weekly = c.days;
        task.monthly = c.days;
        task.at = moment;
        ASSERT_TRUE(RearmForNextOccurrence(task, c.now)) << c.name;
        EXPECT_NEAR(task.at, c.next, 1e-9) << c.name;
    }
}

// The editor's moment given again after a clock change keeps what the reminder's
// answers and the runs did with it.
TEST(TaskTick, MomentsDealtWithSurviveTheEditorsMomentGivenAgain) {
    // Answered records, for a moment the reminder answered, the task's new at, the result and
    // whether the task is still armed, and Ran records a run. KeepMomentsDealtWith then replaces a
    // given moment with its recorded outcome: the latest postponement, the next day for a skip, or
    // the next day after a run. A cancel for good, or a moment with no record, is kept as given.
    const TDateTime moment = At(2026, 12, 13, 22);
    struct Step {
        TDateTime before, after;
        int result;
        bool stillArmed;
    };
    struct Case {
        const char* name;
        TShutTime kind;
        std::vector<Step> answers;
        TDateTime ran;  // 0: nothing ran
        TDateTime given, expected;
    } cases[] = {
        {"postponed", stDaily, {{moment, moment + 10 / 1440.0, nrPostpone, true}}, 0, moment, moment + 10 / 1440.0},
        {"postponed twice",
         stDaily,
         {{moment, moment + 10 / 1440.0, nrPostpone, true}, {moment + 10 / 1440.0, moment + 20 / 1440.0, nrPostpone, true}},
         0,
         moment,
         moment + 20 / 1440.0},
        {"one-time, postponed", stSpacial, {{moment, moment + 5 / 1440.0, nrPostpone, true}}, 0, moment, moment + 5 / 1440.0},
        {"skipped", stDaily, {{moment, At(2026, 12, 14, 22), nrCancel, true}}, 0, moment, At(2026, 12, 14, 22)},
        {"postponed, then ran", stDaily, {{moment, moment + 10 / 1440.0, nrPostpone, true}}, moment + 10 / 1440.0, moment,
         At(2026, 12, 14, 22)},
        {"cancelled for good", stDaily, {{moment, 0, nrCancel, false}}, 0, moment, moment},
        {"another day's moment", stDaily, {{moment, moment + 10 / 1440.0, nrPostpone, true}}, 0, At(2026, 12, 14, 22),
         At(2026, 12, 14, 22)},
    };
    for (const auto& c : cases) {
        TMomentsDealtWith dealt;
        TShutDownTask task;
        task.IsAt = c.kind;
        task.dailyTime = EncodeTime(22, 0, 0);
        for (const Step& step : c.answers) {
            // at is set to where the answer put it before recording, because Answered reads the
            // new moment from the task.
            task.at = step.after;
            dealt.Answered(step.before, task, step.result, step.stillArmed);
        }
        if (c.ran) dealt.Ran(c.ran);
        task.at = c.given;
        KeepMomentsDealtWith(task, dealt);
        EXPECT_NEAR(task.at, c.expected, 1e-9) << c.name;
    }
}

// Non-repeating kinds return false and leave at untouched. Daily from 2 s before 22:00 goes to the
// 14th's 22:00, not to the 13th's two seconds away.
TEST(TaskTick, RearmOnlyRepeatingKinds) {
    TShutDownTask task;
    task.dailyTime = EncodeTime(22, 0, 0);
    for (TShutTime kind : {stSpacial, stFromnow, stOnidle, stNone}) {
        task.IsAt = kind;
        task.at = 5;
        EXPECT_FALSE(RearmForNextOccurrence(task, At(2026, 12, 13, 21, 59, 58)));
        EXPECT_EQ(task.at, 5);
    }
    task.IsAt = stDaily;
    EXPECT_TRUE(RearmForNextOccurrence(task, At(2026, 12, 13, 21, 59, 58)));
    EXPECT_NEAR(task.at, At(2026, 12, 14, 22), 1e-9);
}

// nrNoChoice leaves the moment alone and stops nothing; postponing by 240 minutes moves 12:00 to
// 16:00; cancelling stops the task with the flag given.
TEST(TaskTick, ReminderAnswers) {
    FakeHost host;
    TShutDownTask task;
    task.IsAt = stSpacial;
    task.at = At(2026, 12, 13, 12);
    ApplyNoticeResult(task, nrNoChoice, false, 30, host);
    EXPECT_EQ(task.at, At(2026, 12, 13, 12));
    EXPECT_TRUE(host.stops.empty());
    ApplyNoticeResult(task, nrPostpone, false, 240, host);
    EXPECT_NEAR(task.at, At(2026, 12, 13, 16), 1e-9);
    ApplyNoticeResult(task, nrCancel, false, 0, host);
    EXPECT_EQ(host.stops, std::vector<bool>{false});
}

}  // namespace
