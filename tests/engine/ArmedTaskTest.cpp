// The armed task's whole life without any window: each step from each state,
// and what it leaves behind (armed or not, the next moment, saves, the logon
// task, what the view is told).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/ArmedTask.h"

namespace {

// The date is a whole number of days and EncodeTime adds the time of day as a fraction of a day.
TDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return EncodeDate(y, mo, d) + EncodeTime(h, mi, s);
}
// The shift is done on an unsigned 1, so Bit(31) becomes the int32 sign bit without signed
// overflow. RearmAtStart relies on this for day 31.
constexpr int32_t Bit(int d) { return static_cast<int32_t>(1u << d); }

// Sunday 2026-12-13, noon.
const TDateTime kNoon = At(2026, 12, 13, 12, 0, 0);

// A port that records every call the task makes. answer runs inside a reminder and whileRunning
// runs inside a run, so a case can move the clock or tick the task in the middle of either.
struct FakePort : IArmedTaskPort {
    TDateTime clock = kNoon;
    uint64_t awake = 5000000;
    // tick and lastInput start equal, so idle time is zero at arming and grows one second per Pass
    // step.
    uint32_t tick = 100000, lastInput = 100000;
    std::function<TNoticeAnswer(int64_t)> answer;
    // By default a run reports that the session ends.
    TRunResult result{TRunOutcome::SessionEnds, {}};
    std::function<void()> whileRunning;
    bool saveWorks = true;

    int saves = 0, taskChanges = 0, ended = 0;
    std::vector<int64_t> reminders;
    std::vector<TShutAction> runs;
    std::vector<bool> gentleRuns;
    IProcessSource* processes = nullptr;
    std::function<TQuietUse()> quiet;
    std::vector<bool> logon, armed;
    std::vector<std::wstring> refusals;

    TDateTime Now() override { return clock; }
    uint32_t TickCount() override { return tick; }
    uint64_t AwakeMs() override { return awake; }
    uint32_t LastInputTick() override { return lastInput; }
    TNoticeAnswer ShowReminder(int64_t seconds) override {
        reminders.push_back(seconds);
        // With no answer hook, the reminder returns a value-initialized TNoticeAnswer.
        return answer ? answer(seconds) : TNoticeAnswer{};
    }
    TRunResult RunAction(TShutAction action, bool gentle) override {
        runs.push_back(action);
        gentleRuns.push_back(gentle);
        if (whileRunning) whileRunning();
        return result;
    }
    void ReportRefusal(const std::wstring& text) override { refusals.push_back(text); }
    void EndOwnProcess() override { ++ended; }
    void ArmedChanged(bool on) override { armed.push_back(on); }
    void TaskChanged() override { ++taskChanges; }
    bool Save() override {
        ++saves;
        // The save is counted even when it is made to fail.
        return saveWorks;
    }
    void RegisterLogonTask(bool on) override { logon.push_back(on); }
    IProcessSource* Processes() override { return processes; }
    TQuietUse ReadQuiet() override { return quiet ? quiet() : TQuietUse{}; }

    // Each step advances the wall clock by one second as a fraction of a day, and advances awake
    // and tick by 1000 ms. lastInput is left alone, so each step counts as idle, and the task
    // ticks after each advance.
    void Pass(TArmedTask& task, int seconds) {
        for (int i = 0; i < seconds; ++i) {
            clock += 1.0 / SecsPerDay;
            awake += 1000;
            tick += 1000;
            task.Tick();
        }
    }
};

// From Sunday noon, these defaults give a one-time run at 13:00 today, a 30-minute countdown, a
// 15-minute idle period, 22:00 for the daily, weekly and monthly kinds, and a 5-minute reminder.
TEditorValues Editor(TShutTime kind, TShutAction action = csShutdown) {
    TEditorValues v;
    v.Kind = kind;
    v.Action = action;
    v.CheckedAction = action;
    v.SpecialDate = At(2026, 12, 13);
    v.SpecialTime = EncodeTime(13, 0, 0);
    v.FromHours = L"0";
    v.FromMinutes = L"30";
    v.IdleHours = L"0";
    v.IdleMinutes = L"15";
    v.DailyTime = EncodeTime(22, 0, 0);
    v.DayBits = kind == stWeekly ? Bit(2) | Bit(5) : Bit(13) | Bit(20);  // Mon, Thu / the 13th, the 20th
    v.Remind = true;
    v.RemindMinutes = 5;
    return v;
}

TNoticeAnswer Answer(int result, bool all = false, int later = 0) { return {result, all, later}; }

class ArmedTaskTest : public testing::Test {
protected:
    FakePort port;
    // Each test gets a fresh port and task from the fixture.
    TArmedTask task{port, nullptr};

    void Arm(TShutTime kind, TShutAction action = csShutdown) {
        ASSERT_EQ(task.Arm(Editor(kind, action)), TArmVerdict::Armed);
        // The counts start after arming.
        port.saves = port.taskChanges = 0;
        port.logon.clear();
        port.armed.clear();
    }
};

// Countdown and idle record the arming moment itself. Weekly skips Sunday, which is not in its
// bits, and moves to Monday 22:00, while monthly's 13th is today and 22:00 has not yet passed.
// Only the repeating kinds register the logon task.
TEST_F(ArmedTaskTest, ArmingValidatesRegistersRepeatingKindsAndSaves) {
    struct Case {
        TShutTime kind;
        TDateTime at;
        std::vector<bool> logon;
    } cases[] = {
        {stSpacial, At(2026, 12, 13, 13), {}},
        {stFromnow, kNoon, {}},
        {stOnidle, kNoon, {}},
        {stDaily, At(2026, 12, 13, 22), {true}},
        {stWeekly, At(2026, 12, 14, 22), {true}},
        {stMonthly, At(2026, 12, 13, 22), {true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind));
        FakePort p;
        TArmedTask t(p, nullptr);
        EXPECT_EQ(t.Arm(Editor(c.kind, csReboot)), TArmVerdict::Armed);
        EXPECT_TRUE(t.IsArmed());
        EXPECT_EQ(t.Task().at, c.at);
        EXPECT_EQ(t.Task().Action, csReboot);
        EXPECT_EQ(p.logon, c.logon);
        EXPECT_EQ(p.armed, std::vector<bool>{true});
        EXPECT_EQ(p.saves, 1);
        // A second Start while armed changes nothing.
        EXPECT_EQ(t.Arm(Editor(stDaily)), TArmVerdict::Armed);
        EXPECT_EQ(p.saves, 1);
        EXPECT_EQ(t.Task().IsAt, c.kind);
    }
}

// 11:00 today and yesterday's date both fall before Sunday noon. A weekly task with no day bits is
// expected to give the date message.
TEST_F(ArmedTaskTest, RefusalsLeaveItDisarmedAndSayWhy) {
    struct Case {
        const char* what;
        TEditorValues editor;
        std::wstring error;
    } cases[] = {
        {"a moment in the past", [] { auto v = Editor(stSpacial); v.SpecialTime = EncodeTime(11, 0, 0); return v; }(),
         L"The time is less than the current time."},
        {"a date in the past", [] { auto v = Editor(stSpacial); v.SpecialDate = At(2026, 12, 12); return v; }(),
         L"The Date is less than the current Date."},
        {"no weekday", [] { auto v = Editor(stWeekly); v.DayBits = 0; return v; }(),
         L"The Date is less than the current Date."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakePort p;
        TArmedTask t(p, nullptr);
        EXPECT_EQ(t.Arm(c.editor), TArmVerdict::Refused);
        EXPECT_FALSE(t.IsArmed());
        EXPECT_EQ(t.LastError(), c.error);
        EXPECT_EQ(p.saves, 0);
        EXPECT_TRUE(p.logon.empty());
        EXPECT_TRUE(p.armed.empty());
    }
}

// A failed save gives ArmedNotSaved, but the task still arms and registers the logon task.
TEST_F(ArmedTaskTest, AFailedSaveAtArmingKeepsTheTaskArmed) {
    port.saveWorks = false;
    EXPECT_EQ(task.Arm(Editor(stDaily)), TArmVerdict::ArmedNotSaved);
    EXPECT_TRUE(task.IsArmed());
    EXPECT_EQ(port.logon, std::vector<bool>{true});
}

// Each step of an armed task's life, from each kind: armed or not afterwards,
// its next moment, saves, the logon task, and whether the view heard of a disarm
// (which gives the editor and the password box back).
TEST_F(ArmedTaskTest, Lifecycle) {
    using TStep = std::function<void(FakePort&, TArmedTask&)>;
    struct Case {
        const char* what;
        TShutTime kind;
        TShutAction action;
        TStep step;
        bool armed;
        TDateTime at;  // -1: not checked
        int saves;
        std::vector<bool> logon;
        std::vector<bool> view;
        int runs;
    };
    // Each case arms a fresh task at Sunday noon, clears the counters, runs its step, then checks
    // armed, the next moment, saves, logon calls, view notices and the number of runs.
    const TDateTime tomorrow22 = At(2026, 12, 14, 22);
    const TDateTime today22 = At(2026, 12, 13, 22);
    // A single tick 2 s before 22:00 is expected to run the daily occurrence, as the cases that
    // use it with runs = 1 show.
    auto untilFire = [](FakePort& p, TArmedTask& t) {
        p.clock = At(2026, 12, 13, 21, 59, 58);
        t.Tick();
    };
    // 21:55 is exactly the 5-minute reminder point before 22:00.
    auto reminderAt = [](FakePort& p, TArmedTask& t) {
        p.clock = At(2026, 12, 13, 21, 55, 0);
        t.Tick();
    };
    const Case cases[] = {
        // The tick and the reminder.
        {"daily: a tick long before", stDaily, csShutdown, [](FakePort& p, TArmedTask& t) { p.Pass(t, 3); }, true,
         today22, 0, {}, {}, 0},
        {"daily: reminder, no choice", stDaily, csShutdown, reminderAt, true, today22, 0, {}, {}, 0},
        {"daily: reminder, postponed 10 minutes", stDaily, csShutdown,
         [&](FakePort& p, TArmedTask& t) {
             // Postponing by 10 minutes moves the moment to 22:10 without saving.
             p.answer = [](int64_t) { return Answer(nrPostpone, false, 10); };
             reminderAt(p, t);
         },
         true, At(2026, 12, 13, 22, 10), 0, {}, {}, 0},
        {"daily: reminder, cancelled this time", stDaily, csShutdown,
         [&](FakePort& p, TArmedTask& t) {
             p.answer = [](int64_t) { return Answer(nrCancel); };
             reminderAt(p, t);
         },
         true, tomorrow22, 1, {}, {}, 0},
        {"daily: reminder, cancelled for good", stDaily, csShutdown,
         [&](FakePort& p, TArmedTask& t) {
             // Cancelling for good disarms, unregisters the logon task and tells the view, after
             // one save.
             p.answer = [](int64_t) { return Answer(nrCancel, true); };
             reminderAt(p, t);
         },
         false, 0, 1, {false}, {false}, 0},
        {"one-time: reminder, cancelled", stSpacial, csShutdown,
         [](FakePort& p, TArmedTask& t) {
             // A one-time task cancelled at its reminder disarms without saving. It had no logon
             // task, so there are no logon calls.
             p.answer = [](int64_t) { return Answer(nrCancel); };
             p.clock = At(2026, 12, 13, 12, 55);
             t.Tick();
         },
         false, 0, 0, {}, {false}, 0},
        // The fire moment and each outcome.
        {"daily shut down: saved before the run", stDaily, csShutdown, untilFire, true, today22, 1, {}, {}, 1},
        {"one-time shut down", stSpacial, csShutdown,
         [](FakePort& p, TArmedTask& t) {
             p.clock = At(2026, 12, 13, 13);
             t.Tick();
         },
         true, At(2026, 12, 13, 13), 0, {}, {}, 1},
        {"daily sleep, resumed the next morning", stDaily, cssleep,
         [&](FakePort& p, TArmedTask& t) {
             // The run returns the next morning at 07:00, and the next moment is counted from that
             // clock, which gives 22:00 the next day.
             p.result = {TRunOutcome::Resumed, {}};
             p.whileRunning = [&p] { p.clock = At(2026, 12, 14, 7); };
             untilFire(p, t);
         },
         true, tomorrow22, 1, {}, {}, 1},
        {"daily lock", stDaily, csLock,
         [&](FakePort& p, TArmedTask& t) {
             p.result = {TRunOutcome::Locked, {}};
             untilFire(p, t);
         },
         true, tomorrow22, 1, {}, {}, 1},
        {"countdown lock: over for good", stFromnow, csLock,
         [](FakePort& p, TArmedTask& t) {
             p.result = {TRunOutcome::Locked, {}};
             // Thirty minutes of one-second steps reach the countdown's moment. After the lock the
             // countdown is over, and the case expects one save and a false logon call.
             p.Pass(t, 30 * 60);
         },
         false, 0, 1, {false}, {false}, 1},
        {"idle lock: watches again", stOnidle, csLock,
         [](FakePort& p, TArmedTask& t) {
             p.result = {TRunOutcome::Locked, {}};
             // Moving only the tick count by 15 minutes makes the machine look idle for the full
             // period in one tick.
             p.tick += 15 * 60 * 1000;
             t.Tick();
         },
         true, 0, 0, {}, {}, 1},
        {"daily refused: the next occurrence", stDaily, csReboot,
         [&](FakePort& p, TArmedTask& t) {
             p.result = {TRunOutcome::Refused, L"Access is denied."};
             untilFire(p, t);
         },
         true, tomorrow22, 1, {}, {}, 1},
        {"one-time refused: disarmed, logon task kept", stSpacial, csReboot,
         [](FakePort& p, TArmedTask& t) {
             // A one-time refusal disarms and tells the view, but makes no logon call.
             p.result = {TRunOutcome::Refused, L""};
             p.clock = At(2026, 12, 13, 13);
             t.Tick();
         },
         false, 0, 0, {}, {false}, 1},
        // The clock, the system and the user.
        {"one-time: clock set past its moment", stSpacial, csShutdown,
         [](FakePort& p, TArmedTask& t) {
             p.clock = At(2026, 12, 13, 14);
             t.ClockChanged();
         },
         false, 0, 0, {}, {false}, 0},
        {"one-time: resumed past its moment disarms, as a clock change", stSpacial, csShutdown,
         [](FakePort& p, TArmedTask& t) {
             // A resume past the moment is handled like a clock change.
             p.clock = At(2026, 12, 13, 14);
             t.Resumed();
         },
         false, 0, 0, {}, {false}, 0},
        {"one-time: the clock moved past its moment without a word", stSpacial, csShutdown,
         [](FakePort& p, TArmedTask& t) {
             // No notice is given: the next tick sees the moment has passed and disarms without
             // running.
             p.clock = At(2026, 12, 14, 7, 30);
             t.Tick();
         },
         false, 0, 0, {}, {false}, 0},
        {"daily: clock set forward past its moment", stDaily, csShutdown,
         [](FakePort& p, TArmedTask& t) {
             // A daily task whose clock jumps past 22:00 moves to the next day's 22:00 and runs
             // nothing.
             p.clock = At(2026, 12, 13, 23);
             t.ClockChanged();
         },
         true, tomorrow22, 0, {}, {}, 0},
        {"countdown: a clock change changes nothing", stFromnow, csShutdown,
         [](FakePort& p, TArmedTask& t) {
             // A countdown keeps its moment even when the clock jumps a week.
             p.clock = At(2026, 12, 20);
             t.ClockChanged();
         },
         true, kNoon, 0, {}, {}, 0},
        {"daily: the session ends", stDaily, csShutdown,
         [&](FakePort& p, TArmedTask& t) {
             // After SessionEnding, the tick at 21:59:58 runs nothing and the moment stays at
             // 22:00 today.
             t.SessionEnding();
             untilFire(p, t);
         },
         true, today22, 0, {}, {}, 0},
        {"daily: cancelled this time, the skip kept", stDaily, csShutdown,
         [](FakePort&, TArmedTask& t) { t.Cancel(false); }, true, tomorrow22, 1, {}, {}, 0},
        {"daily: cancelled for good", stDaily, csShutdown, [](FakePort&, TArmedTask& t) { t.Cancel(true); }, false, 0,
         1, {false}, {false}, 0},
        {"countdown: cancelled this time", stFromnow, csShutdown, [](FakePort&, TArmedTask& t) { t.Cancel(false); },
         false, 0, 0, {}, {false}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakePort p;
        TArmedTask t(p, nullptr);
        ASSERT_EQ(t.Arm(Editor(c.kind, c.action)), TArmVerdict::Armed);
        p.saves = 0;
        p.logon.clear();
        p.armed.clear();
        c.step(p, t);
        EXPECT_EQ(t.IsArmed(), c.armed);
        if (c.at >= 0) {
            EXPECT_NEAR(t.Task().at, c.at, 1e-9);
        }
        EXPECT_EQ(p.saves, c.saves);
        EXPECT_EQ(p.logon, c.logon);
        EXPECT_EQ(p.armed, c.view);
        EXPECT_EQ(static_cast<int>(p.runs.size()), c.runs);
    }
}

// The refusal reaches ReportRefusal once the occurrence is finished and the one-time task is
// disarmed.
TEST_F(ArmedTaskTest, ARefusalIsToldAfterTheOccurrenceIsDone) {
    Arm(stSpacial, csReboot);
    port.result = {TRunOutcome::Refused, L"Access is denied."};
    port.clock = At(2026, 12, 13, 13);
    task.Tick();
    EXPECT_EQ(port.refusals, std::vector<std::wstring>{L"Access is denied."});
    EXPECT_FALSE(task.IsArmed());
    // Nothing fires twice: the next ticks do nothing.
    port.Pass(task, 3);
    EXPECT_EQ(port.runs.size(), 1u);
}

TEST_F(ArmedTaskTest, AOneTimeSleepEndsTheProgramOnceTheSystemIsBack) {
    Arm(stSpacial, cssleep);
    port.result = {TRunOutcome::Resumed, {}};
    port.clock = At(2026, 12, 13, 13);
    task.Tick();
    // A one-time sleep that returns as Resumed ends the program once, through EndOwnProcess.
    EXPECT_EQ(port.ended, 1);
}

// The next moment is taken from the clock after the system has resumed.
TEST_F(ArmedTaskTest, RearmsFromTheClockAfterResume) {
    struct Case {
        TShutAction action;
        TShutTime kind;
        TDateTime resumedAt, nextAt;
    } cases[] = {
        {cssleep, stDaily, At(2026, 12, 14, 7), At(2026, 12, 14, 22)},
        // Monday the 14th and Thursday the 17th: woken after Monday's moment, Thursday's.
        {csHibernation, stWeekly, At(2026, 12, 14, 23), At(2026, 12, 17, 22)},
        // The 13th and the 20th: woken on the 31st, the search goes on into January.
        {cssleep, stMonthly, At(2026, 12, 31, 23), At(2027, 1, 13, 22)},
        // Woken at once (2 s before the moment): tomorrow, not the moment just run.
        {cssleep, stDaily, At(2026, 12, 13, 21, 59, 58), At(2026, 12, 14, 22)},
    };
    for (const Case& c : cases) {
        FakePort p;
        TArmedTask t(p, nullptr);
        TEditorValues editor = Editor(c.kind, c.action);
        // Arming on Monday noon makes Monday 22:00 the weekly moment that is run.
        if (c.kind == stWeekly) p.clock = At(2026, 12, 14, 12);
        ASSERT_EQ(t.Arm(editor), TArmVerdict::Armed);
        p.result = {TRunOutcome::Resumed, {}};
        // Setting the clock to the moment makes the next tick run it; whileRunning then moves the
        // clock to the resume time.
        p.clock = t.Task().at;
        p.whileRunning = [&] { p.clock = c.resumedAt; };
        t.Tick();
        EXPECT_TRUE(t.IsArmed());
        EXPECT_EQ(t.Task().at, c.nextAt) << int(c.action) << " " << int(c.kind);
    }
}

// A task the settings hold as armed comes back at start, but never with a
// value the user did not choose, and never runs a moment that already ran.
TEST_F(ArmedTaskTest, RearmAtStart) {
    // The arguments after the kind are whether a time is held, the weekday mask and the month-day
    // mask. Bit 0 counts as no day in either mask.
    EXPECT_EQ(MissingPartOfSavedTask(stDaily, false, 0, 0), TMissingPart::Time);
    EXPECT_EQ(MissingPartOfSavedTask(stWeekly, true, 1, 0), TMissingPart::Days) << "bit 0 is no weekday";
    EXPECT_EQ(MissingPartOfSavedTask(stMonthly, true, Bit(3), 1), TMissingPart::Days);
    EXPECT_EQ(MissingPartOfSavedTask(stMonthly, true, 0, Bit(31)), TMissingPart::None) << "day 31, the sign bit";
    EXPECT_EQ(MissingPartOfSavedTask(stWeekly, true, Bit(7), 0), TMissingPart::None);
    EXPECT_EQ(MissingPartOfSavedTask(stSpacial, false, 0, 0), TMissingPart::None);

    // A saved task with a missing part is refused and the view is not told.
    EXPECT_EQ(task.Rearm(Editor(stDaily), TMissingPart::Time), TArmVerdict::Refused);
    EXPECT_FALSE(task.IsArmed());
    EXPECT_TRUE(port.armed.empty());

    // Re-arming a complete task tells the view but neither saves nor registers the logon task.
    EXPECT_EQ(task.Rearm(Editor(stDaily), TMissingPart::None), TArmVerdict::Armed);
    EXPECT_EQ(task.Task().at, At(2026, 12, 13, 22));
    EXPECT_EQ(port.saves, 0) << "re-arming at start writes nothing";
    EXPECT_TRUE(port.logon.empty());
    EXPECT_EQ(port.armed, std::vector<bool>{true});
}

// The autumn's repeated hour: 02:30 runs, the computer is started again at 02:10
// of the second pass; the same 02:30 must not run again.
TEST_F(ArmedTaskTest, AMomentThatRanBeforeARestartDoesNotRunAgain) {
    TEditorValues editor = Editor(stDaily);
    editor.DailyTime = EncodeTime(2, 30, 0);
    // The task is armed at 02:20 and a tick at 02:30:01 runs the 02:30 moment. LastRun records the
    // moment itself, not the tick time.
    port.clock = At(2026, 10, 25, 2, 20);
    ASSERT_EQ(task.Arm(editor), TArmVerdict::Armed);
    port.clock = At(2026, 10, 25, 2, 30, 1);
    task.Tick();
    ASSERT_EQ(port.runs.size(), 1u);
    const TDateTime lastRun = task.LastRun();
    EXPECT_EQ(lastRun, At(2026, 10, 25, 2, 30));
    EXPECT_GE(port.saves, 2) << "kept before the shut-down took the session";

    FakePort again;
    again.clock = At(2026, 10, 25, 2, 10);
    TArmedTask restarted(again, nullptr);
    // The restarted task is given the last run. Even at 02:10 of the repeated hour, the next
    // moment is 02:30 of the next day, and half an hour of ticks runs nothing.
    restarted.Restore(TShutDownTask{}, lastRun);
    ASSERT_EQ(restarted.Rearm(editor, TMissingPart::None), TArmVerdict::Armed);
    EXPECT_EQ(restarted.Task().at, At(2026, 10, 26, 2, 30));
    again.Pass(restarted, 30 * 60);
    EXPECT_TRUE(again.runs.empty());
}

TEST_F(ArmedTaskTest, PreviewWritesTheTaskOnlyWhileNotArmed) {
    // Preview fills in the task while it is disarmed. While armed, it leaves the kind and the
    // moment as they are.
    EXPECT_TRUE(task.Preview(Editor(stDaily)));
    EXPECT_EQ(task.Task().at, At(2026, 12, 13, 22));
    Arm(stWeekly);
    TDateTime armedAt = task.Task().at;
    EXPECT_TRUE(task.Preview(Editor(stDaily)));
    EXPECT_EQ(task.Task().IsAt, stWeekly);
    EXPECT_EQ(task.Task().at, armedAt);
}

}  // namespace

namespace {

// Processes by name; a wait is held until its process ends.
struct FakeProcesses : IProcessSource {
    std::vector<std::wstring> running;
    int waited = 0;
    // Names must match exactly. "render" is armed only once "render.exe" runs, so the task is
    // expected to add the extension.
    int Attach(const std::wstring& name) override {
        waited = static_cast<int>(std::count(running.begin(), running.end(), name));
        return waited;
    }
    // waited is capped at the number of running names, so clearing the list drops it to zero at
    // the next poll.
    int StillRunning() override { return waited = std::min<int>(waited, static_cast<int>(running.size())); }
    void Release() override { waited = 0; }
    std::vector<TRunningProgram> List() override { return {}; }
};

TEditorValues ProgramEditor(const std::wstring& name, bool remind) {
    TEditorValues v = Editor(stProgramEnds);
    v.ProgramName = name;
    v.Remind = remind;
    return v;
}

}  // namespace

TEST_F(ArmedTaskTest, ProgramEndsIsRefusedWhenNotRunningAndCountsDownFromItsEnd) {
    FakeProcesses processes;
    port.processes = &processes;
    TArmedTask t(port, nullptr);
    EXPECT_EQ(t.Arm(ProgramEditor(L"render", true)), TArmVerdict::Refused);
    EXPECT_NE(t.LastError().find(L"render.exe is not running"), std::wstring::npos);
    EXPECT_FALSE(t.IsArmed());
    EXPECT_EQ(t.Arm(ProgramEditor(L"", true)), TArmVerdict::Refused);
    EXPECT_EQ(t.LastError(), L"Choose the program to wait for, or type its name.");

    processes.running = {L"render.exe"};
    ASSERT_EQ(t.Arm(ProgramEditor(L"render", true)), TArmVerdict::Armed);
    port.Pass(t, 100);
    EXPECT_TRUE(port.reminders.empty());
    EXPECT_TRUE(port.runs.empty()) << "nothing while the program runs";

    processes.running.clear();  // seen ended at the next tick
    // The end is seen at the first of these ticks. Fifteen seconds of restart grace follow with no
    // reminder.
    port.Pass(t, 15);
    EXPECT_TRUE(port.reminders.empty()) << "the restart grace is still running";
    EXPECT_EQ(t.ProgramState(), TProgramState::Grace);
    port.Pass(t, 1);
    // The 5 minutes' reminder counts from the end, 15 seconds ago.
    ASSERT_EQ(port.reminders, std::vector<int64_t>{300 - 15});
    EXPECT_TRUE(port.runs.empty());
    port.Pass(t, 284);
    EXPECT_TRUE(port.runs.empty());
    port.Pass(t, 1);
    EXPECT_EQ(port.runs, std::vector<TShutAction>{csShutdown});
}

TEST_F(ArmedTaskTest, ProgramThatRestartsWithinTheGraceIsWaitedForAgain) {
    FakeProcesses processes;
    processes.running = {L"setup.exe"};
    port.processes = &processes;
    TArmedTask t(port, nullptr);
    ASSERT_EQ(t.Arm(ProgramEditor(L"setup.exe", false)), TArmVerdict::Armed);
    processes.running.clear();
    port.Pass(t, 10);
    // The program reappears within the grace, so the task goes back to Running and the earlier end
    // no longer counts.
    processes.running = {L"setup.exe"};  // the updater started its new copy
    port.Pass(t, 60);
    EXPECT_TRUE(port.runs.empty());
    EXPECT_EQ(t.ProgramState(), TProgramState::Running);
    processes.running.clear();
    port.Pass(t, 15);
    EXPECT_TRUE(port.runs.empty()) << "the grace of the second end";
    port.Pass(t, 1);
    // A second end gets its own 15-second grace. With no reminder, the run happens at the first
    // tick after it.
    EXPECT_EQ(port.runs, std::vector<TShutAction>{csShutdown}) << "without a reminder it runs once the grace is over";
    EXPECT_TRUE(port.reminders.empty());
}

TEST_F(ArmedTaskTest, QuietRunsAfterTheQuietPeriodAndItsReminder) {
    TEditorValues editor = Editor(stQuiet);
    editor.QuietCpuPercent = 10;
    editor.QuietNetKBps = 100;
    editor.QuietMinutes = 2;
    editor.RemindMinutes = 1;
    // Busy readings use 900 of 1000 ms, which is 90% against a 10% limit. Quiet ones use 50, which
    // is 5%. The 2048 bytes per second stay under 100 KB/s.
    int busyUntil = 30;  // the first 30 readings are busy
    int readings = 0;
    port.quiet = [&] {
        TQuietUse use;
        use.Valid = use.HasCpu = use.HasNet = true;
        use.Ms = 1000;
        use.TotalTime = 1000;
        use.BusyTime = ++readings <= busyUntil ? 900 : 50;
        use.Bytes = 2048;
        return use;
    };
    TArmedTask t(port, nullptr);
    ASSERT_EQ(t.Arm(editor), TArmVerdict::Armed);
    port.Pass(t, 30 + 119);
    EXPECT_TRUE(port.reminders.empty());
    // 119 quiet ticks of 1000 ms give 119000. The expected value assumes one reading per tick.
    EXPECT_EQ(t.QuietMs(), 119000u);
    port.Pass(t, 1);
    // The 2-minute quiet period is reached at the next tick. The 1-minute reminder then counts
    // down from that moment, and the run follows 60 s later.
    EXPECT_EQ(port.reminders, std::vector<int64_t>{60}) << "the reminder counts down from the quiet moment";
    port.Pass(t, 60);
    EXPECT_EQ(port.runs, std::vector<TShutAction>{csShutdown});

    // Invalid limits are refused before anything is armed.
    FakePort p;
    TArmedTask refused(p, nullptr);
    // A zero CPU limit is refused at arming.
    editor.QuietCpuPercent = 0;
    EXPECT_EQ(refused.Arm(editor), TArmVerdict::Refused);
}

TEST_F(ArmedTaskTest, GentleRequestThatAProgramRefusesIsReportedAndHandledAsARefusal) {
    struct Case {
        const char* Name;
        TShutTime Kind;
        bool CancelledBySystem;  // the system says so; else no answer comes
        bool StaysArmed;
    } cases[] = {
        {"countdown, the session end is cancelled", stFromnow, true, false},
        {"countdown, no answer for two minutes", stFromnow, false, false},
        {"daily, cancelled: waits for tomorrow", stDaily, true, true},
    };
    for (const Case& c : cases) {
        FakePort p;
        p.result = {TRunOutcome::EndRequested, {}};
        TArmedTask t(p, nullptr);
        TEditorValues editor = Editor(c.Kind);
        editor.Gentle = true;
        editor.Remind = false;
        // The countdown of 1 minute and the daily time of 12:01 both fall 60 s after noon, so the
        // same Pass reaches either.
        editor.FromMinutes = L"1";
        editor.DailyTime = EncodeTime(12, 1, 0);
        ASSERT_EQ(t.Arm(editor), TArmVerdict::Armed) << c.Name;
        p.Pass(t, 60);
        ASSERT_EQ(p.runs.size(), 1u) << c.Name;
        EXPECT_EQ(p.gentleRuns, std::vector<bool>{true}) << c.Name;
        EXPECT_TRUE(t.IsEndRequested()) << c.Name;
        // For 30 s after the gentle request no refusal is reported, while the task waits on the
        // session.
        p.Pass(t, 30);
        EXPECT_TRUE(p.refusals.empty()) << c.Name << ": still waiting for the session to end";
        if (c.CancelledBySystem) {
            t.SessionEndCancelled();
        } else {
            // Passing the whole answer window in seconds, on top of the 30 already passed, lets
            // the wait run out.
            p.Pass(t, static_cast<int>(kGentleAnswerMs / 1000));
        }
        EXPECT_EQ(p.refusals.size(), 1u) << c.Name;
        EXPECT_FALSE(t.IsEndRequested()) << c.Name;
        EXPECT_EQ(t.IsArmed(), c.StaysArmed) << c.Name;
        EXPECT_EQ(p.runs.size(), 1u) << c.Name << ": the request is not made again";
        if (c.StaysArmed) {
            // The cancelled daily request moves to 12:01 the next day and is not made again.
            EXPECT_EQ(t.Task().at, At(2026, 12, 14, 12, 1)) << c.Name;
        }
    }
    // Forced (the default) asks for no answer.
    FakePort forced;
    TArmedTask t(forced, nullptr);
    TEditorValues editor = Editor(stFromnow);
    editor.FromMinutes = L"1";
    ASSERT_EQ(t.Arm(editor), TArmVerdict::Armed);
    forced.Pass(t, 60);
    // Without Gentle, the run is asked for as forced.
    EXPECT_EQ(forced.gentleRuns, std::vector<bool>{false});
}

// After it ran, an idle task counts its idle time from the run (or the resume, or
// a refusal): a machine left alone is not locked or put to sleep every second.
TEST_F(ArmedTaskTest, AnIdleTaskWaitsAFullIdlePeriodAfterEachRun) {
    struct Case {
        const char* what;
        TShutAction action;
        TRunResult result;
    } cases[] = {
        {"lock", csLock, {TRunOutcome::Locked, {}}},
        {"sleep, resumed", cssleep, {TRunOutcome::Resumed, {}}},
        {"sleep refused: stays armed", cssleep, {TRunOutcome::Refused, L"No."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakePort p;
        TArmedTask t(p, nullptr);
        ASSERT_EQ(t.Arm(Editor(stOnidle, c.action)), TArmVerdict::Armed);  // 15 minutes
        p.result = c.result;
        // lastInput never changes, so raw idle time keeps growing. The second run waiting a full
        // 15 minutes shows the idle time is counted from the first run.
        p.Pass(t, 15 * 60);  // nobody touches the machine
        ASSERT_EQ(p.runs.size(), 1u);
        p.Pass(t, 14 * 60 + 58);
        EXPECT_EQ(p.runs.size(), 1u) << "again before a new idle period";
        EXPECT_TRUE(t.IsArmed());
        p.Pass(t, 3);
        EXPECT_EQ(p.runs.size(), 2u) << "again after one";
    }
}

TEST_F(ArmedTaskTest, AResumeStartsTheIdlePeriodAgain) {
    Arm(stOnidle, cssleep);
    port.Pass(task, 10 * 60);
    // The tick count jumps 8 hours as if asleep. Resumed then restarts the idle period, so the run
    // comes 15 minutes after the resume.
    port.tick += 8 * 3600 * 1000;  // asleep all night: the tick count runs on
    task.Resumed();
    port.Pass(task, 60);
    EXPECT_TRUE(port.runs.empty()) << "woken for a backup, the machine stays up";
    port.Pass(task, 14 * 60);
    EXPECT_EQ(port.runs.size(), 1u);
}

// The reminder's message loop delivers ticks while it is open; they run nothing,
// and the occurrence runs once whichever tick gets to it.
TEST_F(ArmedTaskTest, OneOccurrenceRunsOnceWhileItsReminderIsOpen) {
    for (TRunOutcome outcome : {TRunOutcome::EndRequested, TRunOutcome::Refused, TRunOutcome::Locked}) {
        SCOPED_TRACE(int(outcome));
        FakePort p;
        TArmedTask t(p, nullptr);
        TEditorValues editor = Editor(stDaily, csShutdown);
        editor.Gentle = true;
        ASSERT_EQ(t.Arm(editor), TArmVerdict::Armed);
        p.result = {outcome, {}};
        // Open for the five minutes up to the moment, ticking, then closed by its own count.
        p.answer = [&](int64_t) {
            p.Pass(t, 5 * 60);
            return Answer(nrNoChoice);
        };
        p.clock = At(2026, 12, 13, 21, 55);
        t.Tick();
        EXPECT_EQ(p.reminders.size(), 1u);
        EXPECT_EQ(p.runs.size(), 1u);
        p.answer = nullptr;
        p.Pass(t, 5);
        EXPECT_EQ(p.runs.size(), 1u);
    }
}

// A reminder left open while the computer slept closes long after its moment:
// the moment is missed, never run late.
TEST_F(ArmedTaskTest, AMomentLongGoneWhenTheReminderClosesIsNotRun) {
    Arm(stSpacial, csShutdown);
    // The reminder closes the next morning. The one-time moment is then missed, and the task
    // disarms without running.
    port.answer = [&](int64_t) {
        port.clock = At(2026, 12, 14, 7);
        return Answer(nrNoChoice);
    };
    port.clock = At(2026, 12, 13, 12, 56);
    task.Tick();
    port.answer = nullptr;
    task.Tick();
    EXPECT_TRUE(port.runs.empty());
    EXPECT_FALSE(task.IsArmed());
}

// A skipped occurrence stays skipped through a resume or a clock change.
TEST_F(ArmedTaskTest, ASkipFromAnyDoorIsKept) {
    Arm(stDaily, csLock);
    // Skipping at noon moves the moment to the next day's 22:00. LastRun records tonight's skipped
    // moment.
    task.Cancel(false);  // at noon: tonight's 22:00 is skipped
    EXPECT_EQ(task.Task().at, At(2026, 12, 14, 22));
    EXPECT_EQ(task.LastRun(), At(2026, 12, 13, 22)) << "kept for the settings";
    port.clock = At(2026, 12, 13, 21);
    task.Resumed();
    EXPECT_EQ(task.Task().at, At(2026, 12, 14, 22));
    // A resume at 21:00 and one hour and five seconds of ticks past 22:00 run nothing. A later
    // clock change keeps the skip as well.
    port.Pass(task, 3600 + 5);
    EXPECT_TRUE(port.runs.empty());
    port.clock = At(2026, 12, 13, 21, 30);
    task.ClockChanged();
    EXPECT_EQ(task.Task().at, At(2026, 12, 14, 22));
}
