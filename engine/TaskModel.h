#pragma once
// The one task Dormero holds: an action and a schedule, and the rules that give
// the next fire moment of a repeating schedule.

#include <cstdint>

#include "system/DateTime.h"

enum TShutAction : uint8_t {
    csShutdown = 0,
    csReboot = 1,
    csLoginoff = 2,
    csHibernation = 3,
    csPoweroff = 4,
    cssleep = 5,
    csLock = 6,
};

enum TShutTime : uint8_t {
    stNone = 0,
    stSpacial = 1,
    stFromnow = 2,
    stDaily = 3,
    stOnidle = 4,
    stWeekly = 5,
    stMonthly = 6,
    stProgramEnds = 7,  // when the last process of a program has ended
    stQuiet = 8,        // when processor and network use stay low for a while
};

struct TShutDownTask {
    TShutTime IsAt = stNone;
    bool HintMe = false;
    TDateTime at = 0;         // next fire moment, or the moment a countdown/idle watch began
    int64_t AfterTime = 0;    // seconds: countdown left, or idle time needed
    uint64_t CountdownMark = 0;  // awake milliseconds the countdown last counted to; 0: not yet
    TShutAction Action = csShutdown;
    TTime dailyTime = 0;      // time of day of the repeating kinds, 0 <= x < 1
    int32_t weekly = 0;       // bit d = weekday d, 1 = Sunday .. 7 = Saturday
    int32_t monthly = 0;      // bit d = day d of the month; day 31 is the sign bit
    // The waited-for moment of a program-ends or quiet task has come: from then
    // on the task counts down AfterTime like a countdown, so the reminder can stop it.
    bool EventMet = false;
    // An idle task counts its idle time from the later of the last input and this
    // tick (its last run, refusal or resume): a machine woken and left alone is
    // not sent back to sleep at once, nor locked again every second.
    bool HasIdleFrom = false;
    uint32_t IdleFromTick = 0;
};

// The kinds that wait for something to happen rather than for a moment.
inline bool IsEventKind(TShutTime kind) { return kind == stProgramEnds || kind == stQuiet; }

// Whether a schedule kind comes back after a run (and so after a logon).
bool IsRepeatingKind(TShutTime kind);

// Next fire moment of a daily, weekly or monthly task seen from `now`;
// 0 for the other kinds. A time of day equal to now's still counts as today.
TDateTime NextOccurrence(TShutDownTask task, TDateTime now);

// `weekday` is now's day of the week (1 = Sunday); 0 when no weekday is chosen.
TDateTime NextWeeklyTime(int weekday, TTime dailyTime, int32_t weekly, TDateTime now);

// `day` is now's day of the month. Searches up to a year ahead, skipping months
// that lack a chosen day; -1 only when the set holds no day at all.
TDateTime NextMonthlyTime(int day, TTime dailyTime, int32_t monthly, TDateTime now);

inline bool HasDayBit(int32_t set, int bit) {
    return (static_cast<uint32_t>(set) >> bit) & 1u;
}
