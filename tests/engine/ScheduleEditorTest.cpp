#include <gtest/gtest.h>

#include "engine/ScheduleEditor.h"

namespace {

const std::vector<std::wstring> kDays{L"Sun", L"Mon", L"Tue", L"Wed", L"Thu", L"Fri", L"Sat"};

TLangLookup English() {
    return [](const std::wstring&, const std::wstring&, const std::wstring& def) { return def; };
}

TEST(DayList, FillFromSets) {
    auto sat = FillDayList(0x80, kDays);
    EXPECT_EQ(DayListText(sat), L"Sat");
    EXPECT_EQ(DayListBits(sat), 0x80);

    auto month31 = FillDayList(static_cast<int32_t>(1u << 31), MonthDayCaptions());
    ASSERT_EQ(month31.size(), 31u);
    EXPECT_TRUE(month31[30].Checked);
    EXPECT_EQ(DayListText(month31), L"31");
    EXPECT_EQ(DayListBits(month31), static_cast<int32_t>(1u << 31));

    // The stored default 1 holds no day: the first item is checked, and the set becomes 2.
    auto fromDefault = FillDayList(1, MonthDayCaptions());
    EXPECT_EQ(DayListText(fromDefault), L"1");
    EXPECT_EQ(DayListBits(fromDefault), 2);

    auto sunWed = FillDayList((1 << 1) | (1 << 4), kDays);
    EXPECT_EQ(DayListText(sunWed), L"Sun;Wed");
    auto several = FillDayList((1 << 1) | (1 << 15) | static_cast<int32_t>(1u << 31), MonthDayCaptions());
    EXPECT_EQ(DayListText(several), L"1;15;31");
}

TEST(DayList, LastCheckedItemStays) {
    auto items = FillDayList(1 << 3, kDays);  // Tuesday only
    EXPECT_FALSE(DayItemMayChange(items, 2, false));
    EXPECT_TRUE(DayItemMayChange(items, 2, true));
    EXPECT_TRUE(DayItemMayChange(items, 0, true));
    items[0].Checked = true;
    EXPECT_TRUE(DayItemMayChange(items, 2, false));
}

TEST(ScheduleEditor, NumberBoxes) {
    EXPECT_EQ(ReadBoxNumber(L"12"), 12);
    EXPECT_EQ(ReadBoxNumber(L""), 0);
    EXPECT_EQ(ReadBoxNumber(L"x"), 0);
    EXPECT_EQ(ReadBoxNumber(L"1x"), 0);
    EXPECT_EQ(ReadBoxNumber(L"abc", 5), 5);
    EXPECT_EQ(ReadBoxNumber(L"99999999999", 5), 5);
    EXPECT_EQ(ReadBoxNumber(L"-3"), -3);
}

TEST(ScheduleEditor, SurplusMinutesCarryIntoTheHours) {
    struct Case {
        int hours, minutes, maxHours;
        THoursMinutes shown;
    } cases[] = {
        {0, 0, 24, {0, 0}},    {0, 59, 24, {0, 59}},  {0, 60, 24, {1, 0}},   {0, 99, 24, {1, 39}},
        {2, 99, 24, {3, 39}},  {23, 99, 24, {24, 39}}, {24, 99, 24, {24, 59}}, {99, 0, 24, {24, 0}},
        {99, 99, 24, {24, 59}}, {-3, 5, 24, {0, 5}},   {1, -5, 24, {1, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CarryMinutesIntoHours(c.hours, c.minutes, c.maxHours), c.shown) << c.hours << ":" << c.minutes;
    }
}

struct CheckCase {
    const char* name;
    TShutTime kind;
    TEditorValues editor;
    bool accepted;
    const wchar_t* error;
    TDateTime at;  // -2: not checked
    int64_t afterTime;
};

TEST(ScheduleEditor, CheckTask) {
    const TDateTime today = EncodeDate(2026, 12, 13);  // a Sunday
    const TDateTime now = today + EncodeTime(14, 30, 0);
    auto special = [](TDateTime date, TTime time) {
        TEditorValues v;
        v.SpecialDate = date;
        v.SpecialTime = time;
        return v;
    };
    auto boxes = [](const wchar_t* h, const wchar_t* m) {
        TEditorValues v;
        v.FromHours = v.IdleHours = h;
        v.FromMinutes = v.IdleMinutes = m;
        return v;
    };
    auto daily = [](TTime time, int32_t bits) {
        TEditorValues v;
        v.DailyTime = EncodeDate(2020, 1, 1) + time;  // only the time of day counts
        v.DayBits = bits;
        return v;
    };
    const CheckCase cases[] = {
        {"special one minute ago", stSpacial, special(today, EncodeTime(14, 29, 0)), false,
         L"The time is less than the current time.", today + EncodeTime(14, 29, 0), 0},
        {"special yesterday", stSpacial, special(today - 1, EncodeTime(18, 0, 0)), false,
         L"The Date is less than the current Date.", today - 1 + EncodeTime(18, 0, 0), 0},
        {"special now exactly", stSpacial, special(today, EncodeTime(14, 30, 0)), true, L"", now, 0},
        {"special tomorrow early", stSpacial, special(today + 1, EncodeTime(1, 0, 0)), true, L"",
         today + 1 + EncodeTime(1, 0, 0), 0},
        // Under a minute the action would come at once: refused.
        {"countdown 0 h 0 min", stFromnow, boxes(L"0", L"0"), false, L"The countdown must be at least one minute.", now,
         0},
        {"countdown with both boxes blank", stFromnow, boxes(L"", L""), false,
         L"The countdown must be at least one minute.", now, 0},
        {"countdown 0 h 1 min", stFromnow, boxes(L"0", L"1"), true, L"", now, 60},
        {"idle 0 h 0 min", stOnidle, boxes(L"0", L"0"), false, L"The idle time must be at least one minute.", now, 0},
        {"idle 0 h 1 min", stOnidle, boxes(L"0", L"1"), true, L"", now, 60},
        {"countdown 1 h 30 min", stFromnow, boxes(L"1", L"30"), true, L"", now, 5400},
        {"countdown with a blank box", stFromnow, boxes(L"", L"5"), true, L"", now, 300},
        {"idle 24 h", stOnidle, boxes(L"24", L"0"), true, L"", now, 86400},
        {"daily at the current time", stDaily, daily(EncodeTime(14, 30, 0), 0), true, L"", now, 0},
        {"daily earlier: tomorrow", stDaily, daily(EncodeTime(8, 0, 0), 0), true, L"",
         today + 1 + EncodeTime(8, 0, 0), 0},
        {"weekly without a day", stWeekly, daily(EncodeTime(8, 0, 0), 0), false,
         L"The Date is less than the current Date.", -2, 0},
        {"weekly Wednesday", stWeekly, daily(EncodeTime(8, 0, 0), 1 << 4), true, L"",
         today + 3 + EncodeTime(8, 0, 0), 0},
        {"monthly the 31st", stMonthly, daily(EncodeTime(8, 0, 0), static_cast<int32_t>(1u << 31)), true, L"",
         EncodeDate(2026, 12, 31) + EncodeTime(8, 0, 0), 0},
        {"no kind", stNone, TEditorValues{}, true, L"", -2, 0},
    };
    for (const auto& c : cases) {
        TShutDownTask task;
        task.IsAt = c.kind;
        task.at = -2;
        std::wstring error;
        EXPECT_EQ(CheckTaskValues(task, c.editor, now, English(), error), c.accepted) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
        EXPECT_NEAR(task.at, c.at, 1e-9) << c.name;
        if (c.kind == stFromnow || c.kind == stOnidle) {
            EXPECT_EQ(task.AfterTime, c.afterTime) << c.name;
        }
    }
}

TEST(ScheduleEditor, CheckTaskKeepsTheSetOfTheKind) {
    TShutDownTask task;
    task.IsAt = stMonthly;
    task.weekly = 0x80;
    TEditorValues v;
    v.DailyTime = EncodeTime(9, 0, 0);
    v.DayBits = 2;
    std::wstring error;
    ASSERT_TRUE(CheckTaskValues(task, v, EncodeDate(2026, 12, 13), English(), error));
    EXPECT_EQ(task.monthly, 2);
    EXPECT_EQ(task.weekly, 0x80);
}

}  // namespace
