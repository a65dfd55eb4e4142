#include "system/DateTime.h"

#include <cmath>

namespace {

// Days from 0001-01-01 to 1899-12-30 in the proleptic Gregorian calendar.
constexpr int64_t kDelta = 693594;

int64_t DaysBeforeYear(int64_t y) {
    --y;
    return y * 365 + y / 4 - y / 100 + y / 400;
}

}  // namespace

bool IsLeapYear(int year) {
    return (year % 4 == 0) && (year % 100 != 0 || year % 400 == 0);
}

int DaysInAMonth(int year, int month) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

TDateTime EncodeDate(int year, int month, int day) {
    int64_t days = DaysBeforeYear(year);
    for (int m = 1; m < month; ++m) days += DaysInAMonth(year, m);
    days += day - 1;
    return static_cast<double>(days - kDelta + 1);
}

TTime EncodeTime(int hour, int minute, int second, int msec) {
    return ((hour * 3600.0 + minute * 60.0 + second) * 1000.0 + msec) / MSecsPerDay;
}

TDateParts DecodeDate(TDateTime value) {
    // Days since 0001-01-01 (day 0), then peel off 400/100/4/1-year cycles.
    int64_t d = static_cast<int64_t>(std::floor(value)) + kDelta - 1;
    int64_t y = 1;
    y += (d / 146097) * 400;
    d %= 146097;
    int64_t c = d / 36524;
    if (c == 4) c = 3;
    y += c * 100;
    d -= c * 36524;
    y += (d / 1461) * 4;
    d %= 1461;
    int64_t r = d / 365;
    if (r == 4) r = 3;
    y += r;
    d -= r * 365;
    TDateParts parts;
    parts.Year = static_cast<int>(y);
    int month = 1;
    while (d >= DaysInAMonth(parts.Year, month)) {
        d -= DaysInAMonth(parts.Year, month);
        ++month;
    }
    parts.Month = month;
    parts.Day = static_cast<int>(d) + 1;
    return parts;
}

int64_t TimeOfDayMSecs(TDateTime value) {
    int64_t ms = std::llround(TimeOf(value) * MSecsPerDay);
    return ms >= static_cast<int64_t>(MSecsPerDay) ? static_cast<int64_t>(MSecsPerDay) - 1 : ms;
}

TTimeParts DecodeTime(TDateTime value) {
    int64_t ms = TimeOfDayMSecs(value);
    TTimeParts t;
    t.Hour = static_cast<int>(ms / 3600000);
    t.Minute = static_cast<int>(ms / 60000 % 60);
    t.Second = static_cast<int>(ms / 1000 % 60);
    t.MSec = static_cast<int>(ms % 1000);
    return t;
}

TDateTime DateOf(TDateTime value) { return std::trunc(value); }
TTime TimeOf(TDateTime value) { return std::fabs(value - std::trunc(value)); }

int DayOfWeek(TDateTime value) {
    // 1899-12-30 was a Saturday (7).
    int64_t days = static_cast<int64_t>(std::floor(value));
    int64_t w = ((days + 6) % 7 + 7) % 7;  // 0 = Sunday
    return static_cast<int>(w) + 1;
}

int DayOfMonth(TDateTime value) { return DecodeDate(value).Day; }
