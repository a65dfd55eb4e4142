/*
 * Gives the next fire moment of daily, weekly and monthly tasks from a time of day and a bit set
 * of days. Every rule asks IsStillToday, so a time equal to now's fires today.
 */
#include "engine/TaskModel.h"

namespace {

// The comparison every rule uses: is the time of day still to come today?
bool IsStillToday(TTime dailyTime, TDateTime now) {
    return TimeOfDayMSecs(dailyTime) >= TimeOfDayMSecs(now);
}

constexpr int kMonthsSearched = 12;

}  // namespace

bool IsRepeatingKind(TShutTime kind) {
    return kind == stDaily || kind == stWeekly || kind == stMonthly;
}

TDateTime NextOccurrence(TShutDownTask task, TDateTime now) {
    switch (task.IsAt) {
        case stDaily:
            return DateOf(now) + (IsStillToday(task.dailyTime, now) ? 0 : 1) + task.dailyTime;
        case stWeekly:
            return NextWeeklyTime(DayOfWeek(now), task.dailyTime, task.weekly, now);
        case stMonthly:
            return NextMonthlyTime(DayOfMonth(now), task.dailyTime, task.monthly, now);
        default:
            return 0;
    }
}

TDateTime NextWeeklyTime(int weekday, TTime dailyTime, int32_t weekly, TDateTime now) {
    int first = IsStillToday(dailyTime, now) ? weekday : weekday + 1;
    for (int i = first; i <= 14; ++i) {
        // Indices run past 7, so the search wraps into next week. For example, Friday (6) after
        // its time with only Monday (bit 2) set tries 7, then 8→1, then 9→2, which is three days
        // on.
        int candidate = (i - 1) % 7 + 1;
        if (HasDayBit(weekly, candidate)) return DateOf(now) + (i - weekday) + dailyTime;
    }
    return 0;
}

TDateTime NextMonthlyTime(int day, TTime dailyTime, int32_t monthly, TDateTime now) {
    if ((static_cast<uint32_t>(monthly) & ~1u) == 0) return -1;

    TDateParts today = DecodeDate(now);
    int year = today.Year;
    int month = today.Month;
    int first = IsStillToday(dailyTime, now) ? day : day + 1;
    // Starting at -day makes DateOf(now)+daysBefore+d the date of day d. Adding each month's
    // length carries this into later months, and months too short for a chosen day are passed
    // over.
    int daysBefore = -day;  // days from now's date to day 0 of the month searched
    for (int searched = 0; searched <= kMonthsSearched; ++searched) {
        int len = DaysInAMonth(year, month);
        for (int d = first; d <= len; ++d) {
            if (HasDayBit(monthly, d)) return DateOf(now) + daysBefore + d + dailyTime;
        }
        daysBefore += len;
        first = 1;
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }
    return -1;
}
