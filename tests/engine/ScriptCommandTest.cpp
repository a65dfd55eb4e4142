#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/ScheduleEditor.h"
#include "engine/ScriptCommand.h"

namespace {

std::wstring English(const std::wstring&, const std::wstring&, const std::wstring& def) { return def; }

// 2026-12-14 10:30
const TDateTime kNow = EncodeDate(2026, 12, 14) + EncodeTime(10, 30, 0);

TScriptParse Parse(std::vector<std::wstring> args) { return ParseScriptArguments(args, kNow, English); }

TEST(ScriptCommand, EveryActionAndKindIsRead) {
    struct Case {
        std::vector<std::wstring> args;
        TShutAction action;
        TShutTime kind;
        TDateTime at;
        int minutes;
        TTime daily;
        int32_t days;
    } cases[] = {
        {{L"shutdown", L"--at", L"2026-12-24", L"18:00"}, csShutdown, stSpacial, EncodeDate(2026, 12, 24) + EncodeTime(18, 0, 0), 0, 0, 0},
        {{L"restart", L"--at", L"2026-12-24 18:00:30"}, csReboot, stSpacial, EncodeDate(2026, 12, 24) + EncodeTime(18, 0, 30), 0, 0, 0},
        {{L"LOGOFF", L"/AT", L"2026-12-24T07:05"}, csLoginoff, stSpacial, EncodeDate(2026, 12, 24) + EncodeTime(7, 5, 0), 0, 0, 0},
        // A time alone: today while it is ahead, else tomorrow.
        {{L"lock", L"--at", L"11:00"}, csLock, stSpacial, EncodeDate(2026, 12, 14) + EncodeTime(11, 0, 0), 0, 0, 0},
        {{L"lock", L"--at", L"09:00"}, csLock, stSpacial, EncodeDate(2026, 12, 15) + EncodeTime(9, 0, 0), 0, 0, 0},
        {{L"hibernate", L"--in", L"90"}, csHibernation, stFromnow, 0, 90, 0, 0},
        {{L"hibernate", L"-in", L"90m"}, csHibernation, stFromnow, 0, 90, 0, 0},
        {{L"sleep", L"--in", L"1h30m"}, cssleep, stFromnow, 0, 90, 0, 0},
        {{L"sleep", L"--in", L"2H"}, cssleep, stFromnow, 0, 120, 0, 0},
        {{L"sleep", L"--in", L"1h5"}, cssleep, stFromnow, 0, 65, 0, 0},
        {{L"poweroff", L"--in", L"24h59m"}, csPoweroff, stFromnow, 0, 24 * 60 + 59, 0, 0},
        {{L"poweroff", L"--idle", L"30m"}, csPoweroff, stOnidle, 0, 30, 0, 0},
        {{L"shutdown", L"--daily", L"23:30"}, csShutdown, stDaily, 0, 0, EncodeTime(23, 30, 0), 0},
        {{L"shutdown", L"--weekly", L"mon,wed-fri", L"22:00"}, csShutdown, stWeekly, 0, 0, EncodeTime(22, 0, 0),
         (1 << 2) | (1 << 4) | (1 << 5) | (1 << 6)},
        {{L"shutdown", L"--weekly", L"SUN", L"06:00"}, csShutdown, stWeekly, 0, 0, EncodeTime(6, 0, 0), 1 << 1},
        {{L"shutdown", L"--monthly", L"1,15,30-31", L"00:00"}, csShutdown, stMonthly, 0, 0, 0,
         static_cast<int32_t>((1u << 1) | (1u << 15) | (1u << 30) | (1u << 31))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        TScriptParse r = Parse(c.args);
        ASSERT_TRUE(r.Ok) << testing::PrintToString(r.Error);
        EXPECT_EQ(r.Command.Verb, TScriptVerb::Arm);
        EXPECT_EQ(r.Command.Action, c.action);
        EXPECT_EQ(r.Command.Kind, c.kind);
        EXPECT_NEAR(r.Command.At, c.at, 1e-9);
        EXPECT_EQ(r.Command.Minutes, c.minutes);
        EXPECT_NEAR(r.Command.DailyTime, c.daily, 1e-9);
        EXPECT_EQ(r.Command.Days, c.days);
        EXPECT_EQ(r.Command.RemindMinutes, -1);
    }
}

// The kinds that wait for something, and how programs are closed.
TEST(ScriptCommand, ProgramEndsQuietAndGentleAreRead) {
    struct Case {
        std::vector<std::wstring> args;
        TShutTime kind;
        std::wstring program;
        int minutes, cpu, net, gentle;
    } cases[] = {
        {{L"shutdown", L"--ends", L"render.exe"}, stProgramEnds, L"render.exe", 0, -1, -1, -1},
        {{L"shutdown", L"/ENDS", L"render"}, stProgramEnds, L"render.exe", 0, -1, -1, -1},
        {{L"restart", L"--ends", L"C:\\Tools\\backup.exe", L"--gentle"}, stProgramEnds, L"backup.exe", 0, -1, -1, 1},
        {{L"poweroff", L"--quiet", L"10m"}, stQuiet, L"", 10, -1, -1, -1},
        {{L"poweroff", L"--quiet", L"1h", L"--cpu", L"5%", L"--net", L"250KB/s", L"--forced"}, stQuiet, L"", 60, 5, 250, 0},
        {{L"sleep", L"--net", L"1", L"--quiet", L"999", L"--cpu", L"100"}, stQuiet, L"", 999, 100, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        TScriptParse r = Parse(c.args);
        ASSERT_TRUE(r.Ok) << testing::PrintToString(r.Error);
        EXPECT_EQ(r.Command.Kind, c.kind);
        EXPECT_EQ(r.Command.Program, c.program);
        EXPECT_EQ(r.Command.Minutes, c.minutes);
        EXPECT_EQ(r.Command.QuietCpu, c.cpu);
        EXPECT_EQ(r.Command.QuietNet, c.net);
        EXPECT_EQ(r.Command.Gentle, c.gentle);
    }
    EXPECT_EQ(std::wstring(ScriptKindName(stProgramEnds)), L"program-ends");
    EXPECT_EQ(std::wstring(ScriptKindName(stQuiet)), L"quiet");

    // The editor takes them; what the command leaves open stays as the window has it.
    TEditorValues base;
    base.QuietCpuPercent = 12;
    base.QuietNetKBps = 300;
    base.Gentle = true;
    TEditorValues v = EditorValuesFor(Parse({L"shutdown", L"--quiet", L"20m", L"--net", L"80"}).Command, base);
    EXPECT_EQ(v.Kind, stQuiet);
    EXPECT_EQ(v.QuietMinutes, 20);
    EXPECT_EQ(v.QuietCpuPercent, 12);
    EXPECT_EQ(v.QuietNetKBps, 80);
    EXPECT_TRUE(v.Gentle);
    v = EditorValuesFor(Parse({L"shutdown", L"--ends", L"a.exe", L"--forced"}).Command, base);
    EXPECT_EQ(v.ProgramName, L"a.exe");
    EXPECT_FALSE(v.Gentle);
}

TEST(ScriptCommand, CancelStatusHelpAndTheReminder) {
    EXPECT_EQ(Parse({L"/?"}).Command.Verb, TScriptVerb::Help);
    EXPECT_EQ(Parse({L"--help"}).Command.Verb, TScriptVerb::Help);
    EXPECT_EQ(Parse({L"-h"}).Command.Verb, TScriptVerb::Help);
    TScriptParse cancel = Parse({L"cancel"});
    ASSERT_TRUE(cancel.Ok);
    EXPECT_EQ(cancel.Command.Verb, TScriptVerb::Cancel);
    EXPECT_TRUE(cancel.Command.ForGood);
    EXPECT_FALSE(Parse({L"Cancel", L"--this-time"}).Command.ForGood);
    TScriptParse status = Parse({L"status", L"/json"});
    ASSERT_TRUE(status.Ok);
    EXPECT_EQ(status.Command.Verb, TScriptVerb::Status);
    EXPECT_TRUE(status.Command.Json);
    EXPECT_FALSE(Parse({L"status"}).Command.Json);
    EXPECT_EQ(Parse({L"shutdown", L"--remind", L"10", L"--in", L"1h"}).Command.RemindMinutes, 10);
    EXPECT_EQ(Parse({L"shutdown", L"--in", L"1h", L"--no-remind"}).Command.RemindMinutes, 0);
}

// Every refusal is one line that names the bad part.
TEST(ScriptCommand, BadArgumentsAreNamed) {
    struct Case {
        std::vector<std::wstring> args;
        const wchar_t* named;
    } cases[] = {
        {{}, L"Nothing to do"},
        {{L"reboot", L"--in", L"5m"}, L"\"reboot\""},
        {{L"shutdown"}, L"Say when"},
        {{L"shutdown", L"--in"}, L"\"--in\" needs a value"},
        {{L"shutdown", L"--in", L"--json"}, L"\"--in\" needs a value"},
        {{L"shutdown", L"--in", L"5x"}, L"\"5x\" is not a length"},
        {{L"shutdown", L"--in", L"25h"}, L"\"25h\""},
        {{L"shutdown", L"--in", L"1h60m"}, L"\"1h60m\""},
        {{L"shutdown", L"--in", L"-5"}, L"\"--in\" needs a value"},  // "-5" reads as a switch
        {{L"shutdown", L"--in", L"5m", L"--idle", L"5m"}, L"\"--idle\": give only one"},
        {{L"shutdown", L"--at", L"2026-02-30 10:00"}, L"\"2026-02-30 10:00\""},
        {{L"shutdown", L"--at", L"24:00"}, L"\"24:00\""},
        {{L"shutdown", L"--at", L"2026-12-24"}, L"\"2026-12-24\" is not a date and time"},
        {{L"shutdown", L"--daily", L"7pm"}, L"\"7pm\" is not a time of day"},
        {{L"shutdown", L"--weekly", L"mon,zday", L"10:00"}, L"\"mon,zday\" is not a list of weekdays"},
        {{L"shutdown", L"--weekly", L"fri-mon", L"10:00"}, L"\"fri-mon\""},
        {{L"shutdown", L"--weekly", L"mon"}, L"\"--weekly\" needs the days and a time"},
        {{L"shutdown", L"--monthly", L"0,32", L"10:00"}, L"\"0,32\" is not a list of days of the month"},
        {{L"shutdown", L"--monthly", L"1,", L"10:00"}, L"\"1,\""},
        {{L"shutdown", L"--in", L"5m", L"--remind", L"0"}, L"\"0\" is not a number of minutes"},
        {{L"shutdown", L"--in", L"5m", L"--remind", L"3", L"--no-remind"}, L"\"--no-remind\" is given twice"},
        {{L"shutdown", L"--in", L"5m", L"--force"}, L"Unknown switch \"--force\""},
        {{L"shutdown", L"--in", L"5m", L"extra"}, L"Unexpected argument \"extra\""},
        {{L"status", L"--this-time"}, L"Unknown switch \"--this-time\""},
        {{L"cancel", L"--json"}, L"Unknown switch \"--json\""},
        {{L"/?", L"x"}, L"\"x\""},
        {{L"shutdown", L"--ends"}, L"\"--ends\" needs a value"},
        {{L"shutdown", L"--ends", L"C:\\dir\\"}, L"is not the name of a program"},
        {{L"shutdown", L"--quiet", L"0m"}, L"\"0m\" is not a length from 1m to 999m"},
        {{L"shutdown", L"--quiet", L"17h"}, L"\"17h\""},
        {{L"shutdown", L"--quiet", L"5m", L"--cpu", L"0"}, L"\"0\" is not a percentage"},
        {{L"shutdown", L"--quiet", L"5m", L"--cpu", L"101%"}, L"\"101\" is not a percentage"},
        {{L"shutdown", L"--quiet", L"5m", L"--net", L"fast"}, L"\"fast\" is not a rate"},
        {{L"shutdown", L"--quiet", L"5m", L"--cpu", L"5", L"--cpu", L"6"}, L"\"--cpu\" is given twice"},
        {{L"shutdown", L"--in", L"5m", L"--cpu", L"5"}, L"--cpu and --net go with --quiet"},
        {{L"shutdown", L"--ends", L"a.exe", L"--quiet", L"5m"}, L"\"--quiet\": give only one"},
        {{L"shutdown", L"--in", L"5m", L"--gentle", L"--forced"}, L"\"--forced\" is given twice"},
        // What could not travel whole to the running copy is refused here, without being echoed.
        {{L"shutdown", L"--ends", std::wstring(20000, L'x')}, L"An argument is longer than 512 characters."},
        {{L"status", std::wstring(513, L'y')}, L"An argument is longer than 512 characters."},
        {std::vector<std::wstring>(25, L"--json"), L"Too many arguments (more than 24)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        TScriptParse r = Parse(c.args);
        EXPECT_FALSE(r.Ok);
        EXPECT_NE(r.Error.find(c.named), std::wstring::npos) << testing::PrintToString(r.Error);
        EXPECT_EQ(r.Error.find(L'\n'), std::wstring::npos);
        EXPECT_LT(r.Error.size(), 200u);
    }
    // At the limits a request still fits the wire, with the longest password.
    std::vector<std::wstring> longest(kScriptArgCountLimit, std::wstring(kScriptArgLengthLimit, L'z'));
    longest[0] = L"status";
    EXPECT_NE(Parse(longest).Error.find(L"\"zzz"), std::wstring::npos) << "read past the limits, as any argument";
    EXPECT_TRUE(DecodeScriptRequest(EncodeScriptRequest(std::wstring(kScriptPasswordLimit, L'p'), longest)));
}

// The command becomes the editor's values; validation then refuses what the window refuses.
TEST(ScriptCommand, TheEditorTakesTheCommandAndValidationStaysTheWindows) {
    TEditorValues base;
    base.Remind = true;
    base.RemindMinutes = 5;
    base.DayListText = L"Mon";
    TEditorValues v = EditorValuesFor(Parse({L"restart", L"--in", L"1h30m", L"--remind", L"7"}).Command, base);
    EXPECT_EQ(v.Kind, stFromnow);
    EXPECT_EQ(v.Action, csReboot);
    EXPECT_EQ(v.CheckedAction, csReboot);
    EXPECT_EQ(v.FromHours, L"1");
    EXPECT_EQ(v.FromMinutes, L"30");
    EXPECT_TRUE(v.Remind);
    EXPECT_EQ(v.RemindMinutes, 7);

    v = EditorValuesFor(Parse({L"lock", L"--idle", L"45", L"--no-remind"}).Command, base);
    EXPECT_EQ(v.IdleHours, L"0");
    EXPECT_EQ(v.IdleMinutes, L"45");
    EXPECT_FALSE(v.Remind);

    v = EditorValuesFor(Parse({L"shutdown", L"--weekly", L"tue", L"20:15"}).Command, base);
    EXPECT_EQ(v.DayBits, 1 << 3);
    EXPECT_NEAR(v.DailyTime, EncodeTime(20, 15, 0), 1e-9);
    EXPECT_TRUE(v.Remind) << "the reminder stays as the window has it";

    std::wstring error;
    TShutDownTask task;
    task.IsAt = stFromnow;
    v = EditorValuesFor(Parse({L"shutdown", L"--in", L"0m"}).Command, base);
    EXPECT_FALSE(CheckTaskValues(task, v, kNow, English, error));
    EXPECT_EQ(error, L"The countdown must be at least one minute.");
    task.IsAt = stSpacial;
    v = EditorValuesFor(Parse({L"shutdown", L"--at", L"2026-12-13 10:00"}).Command, base);
    EXPECT_FALSE(CheckTaskValues(task, v, kNow, English, error));
    EXPECT_EQ(error, L"The Date is less than the current Date.");
}

TEST(ScriptCommand, StatusAsJson) {
    TScriptStatus s;
    s.Text = L"Nothing is armed.";
    EXPECT_EQ(nlohmann::json::parse(ScriptStatusJson(s)), nlohmann::json::parse(R"({"armed":false,"text":"Nothing is armed."})"));
    s.Armed = true;
    s.Action = csHibernation;
    s.Kind = stFromnow;
    s.NextAt = EncodeDate(2026, 12, 14) + EncodeTime(12, 0, 5);
    s.SecondsLeft = 5405;
    s.Protected = true;
    s.Text = L"Hibernate at 12:00 \"ü\"";
    auto j = nlohmann::json::parse(ScriptStatusJson(s));
    EXPECT_EQ(j["action"], "hibernate");
    EXPECT_EQ(j["kind"], "countdown");
    EXPECT_EQ(j["next"], "2026-12-14T12:00:05");
    EXPECT_EQ(j["seconds_left"], 5405);
    EXPECT_EQ(j["protected"], true);
    EXPECT_EQ(j["text"], "Hibernate at 12:00 \"\xC3\xBC\"");
    s.Kind = stOnidle;
    s.NextAt = 0;
    s.SecondsLeft = -1;
    j = nlohmann::json::parse(ScriptStatusJson(s));
    EXPECT_TRUE(j["next"].is_null());
    EXPECT_TRUE(j["seconds_left"].is_null());
}

TEST(ScriptCommand, TheWireIsReadStrictly) {
    const std::vector<std::wstring> args{L"shutdown", L"--at", L"2026-12-24 18:00"};
    auto request = DecodeScriptRequest(EncodeScriptRequest(L"s3cret", args));
    ASSERT_TRUE(request);
    EXPECT_EQ(request->Password, L"s3cret");
    EXPECT_EQ(request->Args, args);
    EXPECT_FALSE(DecodeScriptRequest(L"other-version\0pw"));
    EXPECT_FALSE(DecodeScriptRequest(std::wstring(L"dormero-request-1")));
    EXPECT_FALSE(DecodeScriptRequest(EncodeScriptRequest(L"", {std::wstring(kScriptWireLimit, L'x')})));
    EXPECT_FALSE(DecodeScriptRequest(EncodeScriptRequest(L"", std::vector<std::wstring>(70, L"x"))));

    TScriptAnswer answer{seWrongPassword, L"Wrong password.", true};
    auto back = DecodeScriptAnswer(EncodeScriptAnswer(answer));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Exit, seWrongPassword);
    EXPECT_EQ(back->Text, L"Wrong password.");
    EXPECT_TRUE(back->NeedsPassword);
    std::wstring wire = EncodeScriptAnswer(answer);
    wire[wire.find(L'3')] = L'9';
    EXPECT_FALSE(DecodeScriptAnswer(wire));

    // A long answer travels whole; one past the limit becomes a line that says so.
    const std::wstring longText = std::wstring(12000, L'a') + L"end";
    back = DecodeScriptAnswer(EncodeScriptAnswer({seRefused, longText, false}));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Text, longText);
    back = DecodeScriptAnswer(EncodeScriptAnswer({seRefused, std::wstring(kScriptAnswerLimit + 1, L'a'), false}));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Exit, seRefused);
    EXPECT_EQ(back->Text, L"The answer is too long to be shown (65537 characters).");
    // A password past what the companion reads is not a request.
    EXPECT_FALSE(DecodeScriptRequest(EncodeScriptRequest(std::wstring(kScriptPasswordLimit + 1, L'p'), {L"cancel"})));
}

}  // namespace

namespace {

TEST(ScriptCommand, TheUsageIsOneLineOfTheLanguageFileBrokenIntoLines) {
    const std::wstring english = ScriptUsage(English);
    EXPECT_EQ(english.rfind(L"Usage:\n", 0), 0u);
    EXPECT_NE(english.find(L"\nExit codes: 0 done, 1 bad arguments"), std::wstring::npos);
    EXPECT_EQ(english.find(L"\\n"), std::wstring::npos);
    TLangLookup german = [](const std::wstring&, const std::wstring& key, const std::wstring& def) {
        return key == L"Usage" ? std::wstring(L"Aufruf:\\n  Dormero status") : def;
    };
    EXPECT_EQ(ScriptUsage(german), L"Aufruf:\n  Dormero status");
}

}  // namespace
