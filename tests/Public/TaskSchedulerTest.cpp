#include <gtest/gtest.h>

#include "Public/TaskScheduler.h"

namespace {

TEST(TaskSchedulerText, StartBoundaryIsFixedWhateverTheRegionalFormats) {
    struct Case {
        int y, mo, d, h, mi, s;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {2025, 1, 5, 9, 7, 3, L"2025-01-05T09:07:03"},
        {2024, 2, 29, 0, 0, 0, L"2024-02-29T00:00:00"},
        {2025, 12, 31, 23, 59, 59, L"2025-12-31T23:59:59"},
        {2030, 10, 10, 12, 0, 0, L"2030-10-10T12:00:00"},
    };
    for (const Case& c : cases) {
        // The date may carry a time of its own; the start time may carry a date.
        TDateTime date = EncodeDate(c.y, c.mo, c.d) + EncodeTime(18, 30, 0);
        TTime start = EncodeDate(1999, 7, 7) + EncodeTime(c.h, c.mi, c.s);
        EXPECT_EQ(FormatStartBoundary(date, start), c.expected);
    }
    // 999 ms must not round up into the next second's text.
    EXPECT_EQ(FormatStartBoundary(EncodeDate(2025, 1, 5), EncodeTime(9, 7, 3, 999)), L"2025-01-05T09:07:03");
}

TEST(TaskSchedulerText, WorkingFolderDropsTheTrailingBackslashButNotARoot) {
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"C:\\Program Files\\Dormero\\Dormero.exe", L"C:\\Program Files\\Dormero"},
        {L"C:\\Dormero.exe", L"C:\\"},
        {L"\\\\server\\share\\Dormero.exe", L"\\\\server\\share"},
        {L"Dormero.exe", L""},
    };
    for (auto [path, folder] : cases) EXPECT_EQ(TaskWorkingFolder(path), folder) << path;
}

TEST(TaskSchedulerText, LogonTriggerBeginsTodayAtMidnight) {
    TTaskTrigger1 t = MakeLogonTrigger(EncodeDate(2024, 2, 29) + EncodeTime(22, 15, 0));
    EXPECT_EQ(t.cbTriggerSize, 48);
    EXPECT_EQ(t.TriggerType, kTaskEventTriggerAtLogon);
    EXPECT_EQ(t.wBeginYear, 2024);
    EXPECT_EQ(t.wBeginMonth, 2);
    EXPECT_EQ(t.wBeginDay, 29);
    EXPECT_EQ(t.wStartHour + t.wStartMinute + t.wEndYear + t.wEndMonth + t.wEndDay, 0);
    EXPECT_EQ(t.MinutesDuration + t.MinutesInterval + t.rgFlags, 0u);
}

TEST(TaskSchedulerText, FallbackKindByTriggerKind) {
    struct Case {
        int32_t trigger;
        uint16_t week;
        uint32_t month;
        std::optional<TSchtasksPlan> plan;
    };
    const Case cases[] = {
        {tkIdle, 0, 0, TSchtasksPlan{skOnIdle, 0, 0}},
        {tkLogon, 0, 0, TSchtasksPlan{skOnLogon, 0, 0}},
        {tkDaily, 0, 0, TSchtasksPlan{skDaily, 0, 0}},
        {tkMonthly, 0, 1u, TSchtasksPlan{skMonthly, 1, 0}},
        {tkMonthly, 0, 1u << 30, TSchtasksPlan{skMonthly, 31, 0}},
        {tkMonthly, 0, 0x80000000u, std::nullopt},  // no day 32
        {tkMonthly, 0, 0, std::nullopt},
        {tkMonthly, 0, 0b101u, std::nullopt},
        {tkWeekly, 1, 0, TSchtasksPlan{skWeekly, 0, 6}},   // Sunday
        {tkWeekly, 2, 0, TSchtasksPlan{skWeekly, 0, 0}},   // Monday
        {tkWeekly, 8, 0, TSchtasksPlan{skWeekly, 0, 2}},   // Wednesday
        {tkWeekly, 64, 0, TSchtasksPlan{skWeekly, 0, 5}},  // Saturday
        {tkWeekly, 128, 0, std::nullopt},
        {tkWeekly, 3, 0, std::nullopt},
        {tkWeekly, 0, 0, std::nullopt},
        {tkTime, 0, 0, std::nullopt},
        {8, 0, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        auto plan = PlanSchtasksFallback(c.trigger, c.week, c.month);
        SCOPED_TRACE(testing::Message() << "trigger " << c.trigger << " week " << c.week << " month " << c.month);
        ASSERT_EQ(plan.has_value(), c.plan.has_value());
        if (!plan) continue;
        EXPECT_EQ(plan->Kind, c.plan->Kind);
        EXPECT_EQ(plan->DayNumber, c.plan->DayNumber);
        EXPECT_EQ(plan->WeekdayIndex, c.plan->WeekdayIndex);
    }
}

const std::wstring kExe = L"C:\\Program Files\\Dormero\\Dormero.exe";

TEST(TaskSchedulerText, FallbackCommandLineForEachKind) {
    const std::wstring head =
        L"schtasks /create /tn \"Dormero Task.job\" /tr \"'C:\\Program Files\\Dormero\\Dormero.exe' -a\" /RL HIGHEST";
    struct Case {
        int32_t kind;
        uint32_t day;
        int32_t weekday;
        std::wstring tail;
    };
    const Case cases[] = {
        {skOnIdle, 0, 0, L" /sc onidle /i 10"},
        {skOnLogon, 0, 0, L" /sc onlogon"},
        {skDaily, 0, 0, L" /sc daily /st 07:05:09"},
        {skMonthly, 1, 0, L" /sc monthly /mo 1 /d 1"},
        {skMonthly, 31, 0, L" /sc monthly /mo 1 /d 31"},
        {skWeekly, 0, 0, L" /sc weekly /d Mon"},
        {skWeekly, 0, 3, L" /sc weekly /d Thu"},
        {skWeekly, 0, 6, L" /sc weekly /d Sun"},
    };
    for (const Case& c : cases) {
        auto line = BuildSchtasksCommandLine(L"Dormero Task.job", kExe, L"-a", EncodeTime(7, 5, 9), c.day,
                                             c.weekday, c.kind);
        ASSERT_TRUE(line.has_value()) << c.kind;
        EXPECT_EQ(*line, head + c.tail);
        EXPECT_EQ(line->find(L" /f"), std::wstring::npos);
    }
}

TEST(TaskSchedulerText, FallbackCommandLineRefusesWhatWouldChangeTheCommand) {
    struct Case {
        const wchar_t* what;
        std::wstring name, program, arguments;
        int32_t kind;
        uint32_t day;
        int32_t weekday;
    };
    const Case cases[] = {
        {L"apostrophe in the path", L"T", L"C:\\Users\\O'Brien\\Dormero.exe", L"-a", skOnLogon, 0, 0},
        {L"quote in the path", L"T", L"C:\\x\" /sc onstart /tr \"calc.exe", L"-a", skOnLogon, 0, 0},
        {L"quote in the name", L"T\" /ru SYSTEM /tn \"U", kExe, L"-a", skOnLogon, 0, 0},
        {L"quote in the arguments", L"T", kExe, L"-a\" /ru \"SYSTEM", skOnLogon, 0, 0},
        {L"line break in the path", L"T", L"C:\\x\r\n.exe", L"-a", skOnLogon, 0, 0},
        {L"empty program", L"T", L"", L"-a", skOnLogon, 0, 0},
        {L"empty name", L"", kExe, L"-a", skOnLogon, 0, 0},
        {L"unknown kind", L"T", kExe, L"-a", 5, 0, 0},
        {L"negative kind", L"T", kExe, L"-a", -1, 0, 0},
        {L"day 0", L"T", kExe, L"-a", skMonthly, 0, 0},
        {L"day 32", L"T", kExe, L"-a", skMonthly, 32, 0},
        {L"weekday 7", L"T", kExe, L"-a", skWeekly, 0, 7},
        {L"weekday -1", L"T", kExe, L"-a", skWeekly, 0, -1},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(BuildSchtasksCommandLine(c.name, c.program, c.arguments, 0, c.day, c.weekday, c.kind))
            << testing::PrintToString(std::wstring(c.what));
    }
}

TEST(TaskSchedulerText, FallbackCommandLineKeepsOtherCharactersInsideTheQuotes) {
    // No shell reads this line: &, |, ^ and % stay plain text inside the quotes.
    auto line = BuildSchtasksCommandLine(L"A & B", L"D:\\R&D %TEMP% ^|\\Dormero.exe", L"-a", 0, 0, 0, skOnLogon);
    ASSERT_TRUE(line);
    EXPECT_EQ(*line,
              L"schtasks /create /tn \"A & B\" /tr \"'D:\\R&D %TEMP% ^|\\Dormero.exe' -a\" /RL HIGHEST /sc onlogon");
    // Backslashes before a closing quote are doubled so that the quote still closes.
    line = BuildSchtasksCommandLine(L"Folder\\", kExe, L"-dir C:\\", 0, 0, 0, skOnLogon);
    ASSERT_TRUE(line);
    EXPECT_EQ(*line, L"schtasks /create /tn \"Folder\\\\\" /tr \"'" + kExe + L"' -dir C:\\\\\" /RL HIGHEST /sc onlogon");
    // Without arguments no blank is left behind.
    line = BuildSchtasksCommandLine(L"T", kExe, L"", 0, 0, 0, skOnLogon);
    ASSERT_TRUE(line);
    EXPECT_EQ(*line, L"schtasks /create /tn \"T\" /tr \"'" + kExe + L"'\" /RL HIGHEST /sc onlogon");
}

TEST(TaskSchedulerText, ErrorDetailIsTheSystemTextAndTheCode) {
    EXPECT_EQ(FormatSchedulerErrorDetail(static_cast<int32_t>(0x80004001), L"Not implemented.\r\n"),
              L"Not implemented. (0x80004001)");
    EXPECT_EQ(FormatSchedulerErrorDetail(static_cast<int32_t>(0x80070005), L""), L"0x80070005");
}

}  // namespace
