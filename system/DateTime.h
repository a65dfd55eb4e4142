#pragma once
// Local date-time as days since 1899-12-30 00:00: the whole part is the date,
// the fraction the time of day. Every time the program handles is local time.

#include <cstdint>

using TDateTime = double;
using TTime = double;

constexpr double MSecsPerDay = 86400000.0;
constexpr int SecsPerDay = 86400;

struct TDateParts {
    int Year = 0, Month = 0, Day = 0;
};
struct TTimeParts {
    int Hour = 0, Minute = 0, Second = 0, MSec = 0;
};

bool IsLeapYear(int year);
int DaysInAMonth(int year, int month);  // 0 for a month outside 1..12

TDateTime EncodeDate(int year, int month, int day);
TTime EncodeTime(int hour, int minute, int second, int msec = 0);
TDateParts DecodeDate(TDateTime value);
TTimeParts DecodeTime(TDateTime value);

TDateTime DateOf(TDateTime value);  // Trunc: the date at midnight
TTime TimeOf(TDateTime value);      // Frac: the time of day

// 1 = Sunday ... 7 = Saturday, as the weekly day bits count them.
int DayOfWeek(TDateTime value);
int DayOfMonth(TDateTime value);

// Time of day rounded to whole milliseconds, so that a time of day taken from a
// full date-time compares equal to the same time encoded on its own.
int64_t TimeOfDayMSecs(TDateTime value);
