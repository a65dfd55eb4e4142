/*
 * Checks the date arithmetic and the next-occurrence rules of the task model. TDateTime counts
 * days from 1899-12-30, with the time of day as a fraction, and DayOfWeek numbers Sunday 1 through
 * Saturday 7. For the daily, weekly and monthly kinds, NextOccurrence returns the first matching
 * moment at or after now. Weekly and monthly days come from bit masks, where bit d stands for
 * weekday d or day of month d. Other kinds and a weekly mask without a day return 0, while a
 * monthly mask without a day returns -1.
 */
#include <gtest/gtest.h>

#include "engine/TaskModel.h"

namespace {

// Builds a moment from a date and a time of day down to the millisecond.
TDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    return EncodeDate(y, mo, d) + EncodeTime(h, mi, s, ms);
}

// Builds a task of the given kind with its time of day and day masks; the other fields keep their
// defaults.
TShutDownTask Task(TShutTime kind, TTime time, int32_t weekly = 0, int32_t monthly = 0) {
    TShutDownTask t;
    t.IsAt = kind;
    t.dailyTime = time;
    t.weekly = weekly;
    t.monthly = monthly;
    return t;
}

// The shift is done unsigned, so Bit(31) sets the sign bit of the mask without signed overflow.
constexpr int32_t Bit(int d) { return static_cast<int32_t>(1u << d); }

TEST(DateTime, CalendarFacts) {
    // Day 0 is 1899-12-30, so 1900-01-01 is day 2, and day 0 falls on a Saturday (7).
    EXPECT_EQ(EncodeDate(1899, 12, 30), 0);
    EXPECT_EQ(EncodeDate(1900, 1, 1), 2);
    EXPECT_EQ(EncodeDate(2026, 12, 13), 46369);
    EXPECT_EQ(DayOfWeek(EncodeDate(2026, 12, 13)), 1);  // a Sunday
    EXPECT_EQ(DayOfWeek(EncodeDate(2026, 12, 19)), 7);  // a Saturday
    EXPECT_EQ(DayOfWeek(0), 7);
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_TRUE(IsLeapYear(2028));
    EXPECT_EQ(DaysInAMonth(2028, 2), 29);
    EXPECT_EQ(DaysInAMonth(2027, 2), 28);
    EXPECT_EQ(DaysInAMonth(2027, 13), 0);

    // A round trip over every day from 1999 through 2031, across several leap years, shows
    // DecodeDate undoing EncodeDate.
    for (TDateTime d = EncodeDate(1999, 1, 1); d < EncodeDate(2032, 1, 1); d += 1) {
        TDateParts p = DecodeDate(d);
        ASSERT_EQ(EncodeDate(p.Year, p.Month, p.Day), d);
    }
    // 999 ms before midnight must stay in the last second of the day, not round up into the next
    // day.
    TTimeParts t = DecodeTime(At(2026, 3, 1, 23, 59, 59, 999));
    EXPECT_EQ(t.Hour, 23);
    EXPECT_EQ(t.Minute, 59);
    EXPECT_EQ(t.Second, 59);
    EXPECT_EQ(t.MSec, 999);
}

struct OccurrenceCase {
    const char* name;
    TShutDownTask task;
    TDateTime now;
    TDateTime expected;
};

// Now exactly at the time returns now itself, while one millisecond later moves to the next day.
// Weekly bit 1 is Sunday, 0x80 Saturday, 0xFE every day, and bit 0 alone counts as no day. A
// monthly day missing from the next month is skipped until a month has it: day 31 after 31 January
// lands on 31 March. The re-arm rows trace 21:59:58 + 1 day to the 14th at 22:00, and 22:10 + 1
// day, past the 14th's 22:00, to the 15th.
TEST(NextOccurrence, Table) {
    const TTime eight = EncodeTime(8, 0, 0);
    const TTime ten = EncodeTime(22, 0, 0);
    // 2026-12-19 is a Saturday, 2026-12-20 a Sunday.
    const OccurrenceCase cases[] = {
        {"daily, now exactly at the time", Task(stDaily, eight), At(2026, 12, 13, 8), At(2026, 12, 13, 8)},
        {"daily, one ms after", Task(stDaily, eight), At(2026, 12, 13, 8, 0, 0, 1), At(2026, 12, 14, 8)},
        {"daily, across the year end", Task(stDaily, eight), At(2026, 12, 31, 9), At(2027, 1, 1, 8)},
        {"daily re-arm from now + 1 day, ran on time", Task(stDaily, ten),
         At(2026, 12, 13, 21, 59, 58) + 1, At(2026, 12, 14, 22)},
        {"daily re-arm after a postponed run", Task(stDaily, ten), At(2026, 12, 13, 22, 10) + 1,
         At(2026, 12, 15, 22)},
        {"weekly Saturday only, before the time", Task(stWeekly, eight, 0x80), At(2026, 12, 19, 7),
         At(2026, 12, 19, 8)},
        {"weekly Saturday only, after the time", Task(stWeekly, eight, 0x80), At(2026, 12, 19, 9),
         At(2026, 12, 26, 8)},
        {"weekly Sunday only, Saturday after the time", Task(stWeekly, eight, 2), At(2026, 12, 19, 9),
         At(2026, 12, 20, 8)},
        {"weekly every day, Saturday after the time", Task(stWeekly, eight, 0xFE), At(2026, 12, 19, 9),
         At(2026, 12, 20, 8)},
        {"weekly Monday only, Monday at the time", Task(stWeekly, eight, Bit(2)), At(2026, 12, 14, 8),
         At(2026, 12, 14, 8)},
        {"weekly no day", Task(stWeekly, eight, 0), At(2026, 12, 19, 7), 0},
        {"weekly bit 0 only", Task(stWeekly, eight, 1), At(2026, 12, 19, 7), 0},
        {"monthly 31 on 30 April, before", Task(stMonthly, eight, 0, Bit(31)), At(2027, 4, 30, 7),
         At(2027, 5, 31, 8)},
        {"monthly 31 on 30 April, after", Task(stMonthly, eight, 0, Bit(31)), At(2027, 4, 30, 9),
         At(2027, 5, 31, 8)},
        {"monthly 1 on the 1st, before", Task(stMonthly, eight, 0, Bit(1)), At(2027, 3, 1, 7),
         At(2027, 3, 1, 8)},
        {"monthly 1 on the 1st, after", Task(stMonthly, eight, 0, Bit(1)), At(2027, 3, 1, 9),
         At(2027, 4, 1, 8)},
        {"monthly 1 on 31 December", Task(stMonthly, eight, 0, Bit(1)), At(2026, 12, 31, 9),
         At(2027, 1, 1, 8)},
        {"monthly 29, leap year", Task(stMonthly, eight, 0, Bit(29)), At(2028, 1, 29, 9),
         At(2028, 2, 29, 8)},
        // A short month in between no longer loses the task: search on.
        {"monthly 31 on 31 January after the time", Task(stMonthly, eight, 0, Bit(31)),
         At(2027, 1, 31, 9), At(2027, 3, 31, 8)},
        {"monthly 29 in a common year", Task(stMonthly, eight, 0, Bit(29)), At(2027, 1, 29, 9),
         At(2027, 3, 29, 8)},
        {"monthly 30 on 30 January after the time", Task(stMonthly, eight, 0, Bit(30)),
         At(2027, 1, 30, 9), At(2027, 3, 30, 8)},
        {"monthly 31 on 31 July after: August has one", Task(stMonthly, eight, 0, Bit(31)),
         At(2027, 7, 31, 9), At(2027, 8, 31, 8)},
        {"monthly every day on the 31st after", Task(stMonthly, eight, 0, static_cast<int32_t>(0xFFFFFFFE)),
         At(2027, 1, 31, 9), At(2027, 2, 1, 8)},
        {"monthly no day", Task(stMonthly, eight, 0, 0), At(2027, 1, 5, 7), -1},
        {"monthly bit 0 only (the stored default)", Task(stMonthly, eight, 0, 1), At(2027, 1, 5, 7), -1},
        {"special kind has no rule", Task(stSpacial, eight), At(2027, 1, 5, 7), 0},
        {"countdown has no rule", Task(stFromnow, eight), At(2027, 1, 5, 7), 0},
        {"no kind", Task(stNone, eight), At(2027, 1, 5, 7), 0},
    };
    // Moments are doubles built from different sums, so they are compared within a tolerance.
    for (const auto& c : cases) {
        TDateTime got = NextOccurrence(c.task, c.now);
        EXPECT_NEAR(got, c.expected, 1e-9) << c.name;
    }
}

// Bit(31) makes the mask negative, so the search must treat it as bits, not as a count.
TEST(NextOccurrence, DayThirtyOneIsTheSignBit) {
    TShutDownTask t = Task(stMonthly, EncodeTime(6, 30, 0), 0, Bit(31));
    ASSERT_LT(t.monthly, 0);
    EXPECT_NEAR(NextOccurrence(t, At(2027, 10, 2, 12)), At(2027, 10, 31, 6, 30), 1e-9);
}

// Now is at noon and the time is 08:00, so a match on today's date is already past and must move
// on. The 63-day bound covers the longest skip, such as day 31 searched from 31 January.
TEST(NextOccurrence, MonthlyAlwaysFindsANonEmptySetWithinAYear) {
    // Every single-day set, from every day of a leap and a common year, must give a
    // moment in the future that falls on the chosen day.
    for (int day = 1; day <= 31; ++day) {
        for (TDateTime d = EncodeDate(2027, 1, 1); d < EncodeDate(2029, 1, 1); d += 1) {
            TDateTime now = d + EncodeTime(12, 0, 0);
            // NextMonthlyTime takes today's day of month, the time of day, the mask and now.
            TDateTime next = NextMonthlyTime(DayOfMonth(now), EncodeTime(8, 0, 0), Bit(day), now);
            ASSERT_GT(next, now) << day;
            ASSERT_LT(next - now, 63);
            ASSERT_EQ(DayOfMonth(next), day);
        }
    }
}

// Steps every six hours over two weeks; with one weekday chosen, the result may equal now but is
// never more than seven days later.
TEST(NextOccurrence, WeeklyReachesEveryChosenDay) {
    for (int wd = 1; wd <= 7; ++wd) {
        for (TDateTime d = EncodeDate(2027, 1, 1); d < EncodeDate(2027, 1, 15); d += 0.25) {
            TDateTime next = NextWeeklyTime(DayOfWeek(d), EncodeTime(9, 0, 0), Bit(wd), d);
            ASSERT_GE(next, d);
            ASSERT_LE(next - d, 7.0);
            ASSERT_EQ(DayOfWeek(next), wd);
        }
    }
}

// Only daily, weekly and monthly repeat; the special, countdown, idle and no-kind tasks do not.
TEST(TaskModel, RepeatingKinds) {
    EXPECT_TRUE(IsRepeatingKind(stDaily));
    EXPECT_TRUE(IsRepeatingKind(stWeekly));
    EXPECT_TRUE(IsRepeatingKind(stMonthly));
    EXPECT_FALSE(IsRepeatingKind(stSpacial));
    EXPECT_FALSE(IsRepeatingKind(stFromnow));
    EXPECT_FALSE(IsRepeatingKind(stOnidle));
    EXPECT_FALSE(IsRepeatingKind(stNone));
}

}  // namespace
