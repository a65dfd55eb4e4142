/*
 * Checks how the status line and the tray hint are built. ComposeStatusLine turns the editor's
 * state (kind, checked action, times, day list, event settings), a language lookup and two locale
 * formatters into styled text runs. BuildStatusRuns splits a numbered-placeholder template into
 * plain runs and value runs. TrayHint builds the tooltip from a task and the current moment. Each
 * test passes a FakeLanguage whose lookup returns the default text unless a key is overridden, so
 * the expectations show the English defaults unless a case sets an override. PlainText joins the
 * runs back into one string for checks that ignore style.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/StatusLine.h"

namespace {

// A language with optional overrides; everything else falls back to the default.
struct FakeLanguage {
    // Overrides keyed by text key alone; the lookup ignores its first argument, so an override
    // applies whatever that argument is.
    std::map<std::wstring, std::wstring> texts;
    // The returned lambda captures this, so it must not outlive the FakeLanguage; every test keeps
    // lang alive across the call that uses it.
    TLangLookup Lookup() {
        return [this](const std::wstring&, const std::wstring& key, const std::wstring& def) {
            auto it = texts.find(key);
            return it == texts.end() ? def : it->second;
        };
    }
};

// Time formatter first, date formatter second. Both use fixed zero-padded fields, so the
// expectations do not depend on the machine's locale: 22:00 becomes "22:00:00" and 2027-1-2
// becomes "2027-01-02".
TLocaleFormatters Formatters() {
    return {[](TDateTime t) {
                TTimeParts p = DecodeTime(t);
                wchar_t buf[16];
                swprintf(buf, 16, L"%02d:%02d:%02d", p.Hour, p.Minute, p.Second);
                return std::wstring(buf);
            },
            [](TDateTime d) {
                TDateParts p = DecodeDate(d);
                wchar_t buf[16];
                swprintf(buf, 16, L"%04d-%02d-%02d", p.Year, p.Month, p.Day);
                return std::wstring(buf);
            }};
}

using Runs = std::vector<TTextRun>;

// With no overrides the daily sentence has two values: the action word in the first-value style
// and the formatted time in the later-value style, with plain text around them.
TEST(StatusLine, DailyEnglishDefaults) {
    FakeLanguage lang;
    TStatusLineInput in;
    in.Editor.Kind = stDaily;
    in.Editor.CheckedAction = csShutdown;
    in.Editor.DailyTime = EncodeTime(22, 0, 0);
    Runs expected{{L"Your PC will ", ssPlain}, {L"shut down", ssFirstValue}, {L" at ", ssPlain},
                  {L"22:00:00", ssLaterValue}, {L" every day.", ssPlain}};
    // The last argument holds the runs to return when there is no line to compose (see
    // NoKindKeepsTheLine); it is empty here.
    EXPECT_EQ(ComposeStatusLine(in, lang.Lookup(), Formatters(), {}), expected);
}

// Weekly adds the day list text as a third value after "every week " and closes with its own plain
// "." run; csReboot's default word is "Restart", capitalised, unlike "shut down".
TEST(StatusLine, WeeklyDayListThenTheClosingStop) {
    FakeLanguage lang;
    TStatusLineInput in;
    in.Editor.Kind = stWeekly;
    in.Editor.CheckedAction = csReboot;
    in.Editor.DailyTime = EncodeTime(7, 30, 0);
    in.Editor.DayListText = L"Sun;Wed";
    Runs expected{{L"Your PC will ", ssPlain}, {L"Restart", ssFirstValue}, {L" at ", ssPlain},
                  {L"07:30:00", ssLaterValue}, {L" every week ", ssPlain}, {L"Sun;Wed", ssLaterValue},
                  {L".", ssPlain}};
    EXPECT_EQ(ComposeStatusLine(in, lang.Lookup(), Formatters(), {}), expected);
}

TEST(StatusLine, TranslationMayReorderPlaceholders) {
    // The later placeholder in the sentence still gets its own value; the first
    // value drawn is in the first-value style.
    Runs runs = BuildStatusRuns(L"Um %1:s wird der PC %0:s.", {L"herunterfahren", L"22:00"});
    Runs expected{{L"Um ", ssPlain}, {L"22:00", ssFirstValue}, {L" wird der PC ", ssPlain},
                  {L"herunterfahren", ssLaterValue}, {L".", ssPlain}};
    EXPECT_EQ(runs, expected);
    // PlainText concatenates the run texts in order, so reordering changes only which value gets
    // which style, not the sentence.
    EXPECT_EQ(PlainText(runs), L"Um 22:00 wird der PC herunterfahren.");
}

// Each case gives a template, its values, and the expected plain text, or nullptr when no runs
// should come back: a template that leaves a value unused, uses unnumbered "%s", or is empty
// yields nothing. The last case shows that indices pick values wherever they stand.
TEST(StatusLine, TemplateCases) {
    struct Case {
        const wchar_t* templ;
        std::vector<std::wstring> values;
        const wchar_t* plain;  // nullptr: the line stays empty
    } cases[] = {
        {L"%0:s at %1:s", {L"A", L"B"}, L"A at B"},
        {L"%0:S AT %1:S", {L"A", L"B"}, L"A AT B"},           // case-insensitive
        {L"%0:s at %1:ss!", {L"A", L"B"}, L"A at B!"},          // "s+" swallows repeated letters s
        {L"%0:s only", {L"A", L"B"}, nullptr},                  // a placeholder is missing
        {L"%s scheduled to run on %s", {L"A", L"B"}, nullptr},  // unnumbered placeholders
        {L"", {L"A", L"B"}, nullptr},
        {L"%2:s, %0:s, %1:s", {L"A", L"B", L"C"}, L"C, A, B"},
    };
    // The template is streamed into each failure message, so a failing case names itself.
    for (const auto& c : cases) {
        Runs runs = BuildStatusRuns(c.templ, c.values);
        if (!c.plain) {
            EXPECT_TRUE(runs.empty()) << c.templ;
        } else {
            EXPECT_EQ(PlainText(runs), c.plain) << c.templ;
        }
    }
}

// For each of the six editor kinds, every field any kind reads is filled in, so each composes a
// non-empty line containing the hibernation word; ASSERT ends the test at the first kind with an
// empty line.
TEST(StatusLine, EveryKindHasALineWithTheEnglishDefaults) {
    FakeLanguage lang;
    for (TShutTime kind : {stDaily, stWeekly, stMonthly, stSpacial, stFromnow, stOnidle}) {
        TStatusLineInput in;
        in.Editor.Kind = kind;
        in.Editor.CheckedAction = csHibernation;
        // The chained assignment gives the countdown boxes and the idle boxes the same 1 h 30 min.
        in.Editor.FromHours = in.Editor.IdleHours = L"1";
        in.Editor.FromMinutes = in.Editor.IdleMinutes = L"30";
        // "1;15" serves as the day list for both the weekly and the monthly kind here.
        in.Editor.DayListText = L"1;15";
        Runs runs = ComposeStatusLine(in, lang.Lookup(), Formatters(), {});
        ASSERT_FALSE(runs.empty()) << kind;
        EXPECT_NE(PlainText(runs).find(L"hibernate"), std::wstring::npos) << kind;
    }
}

// Each override for the daily key lacks the two numbered "%n:s" placeholders the sentence needs
// (brace style, printf style, one placeholder only, empty), so the composer falls back to the
// English sentence.
TEST(StatusLine, ATranslationThatDoesNotFitGetsTheEnglishSentence) {
    for (const wchar_t* broken : {L"{0} at {1} every day", L"%s at %d every day", L"%0:s only", L""}) {
        // A fresh FakeLanguage each iteration, so one broken override never carries into the next
        // case.
        FakeLanguage lang;
        lang.texts[L"scheduleddialy"] = broken;
        TStatusLineInput in;
        in.Editor.Kind = stDaily;
        in.Editor.CheckedAction = csShutdown;
        in.Editor.DailyTime = EncodeTime(22, 0, 0);
        EXPECT_EQ(PlainText(ComposeStatusLine(in, lang.Lookup(), Formatters(), {})),
                  L"Your PC will shut down at 22:00:00 every day.")
            << broken;
    }
}

// While not started, the countdown line reads the editor's hours and minutes boxes; once started
// with a task of the same kind, it reads the task's remaining seconds instead.
TEST(StatusLine, CountdownShowsTimeLeftWhileArmed) {
    FakeLanguage lang;
    TStatusLineInput in;
    in.Editor.Kind = stFromnow;
    in.Editor.CheckedAction = csShutdown;
    in.Editor.FromHours = L"1";
    in.Editor.FromMinutes = L"30";
    EXPECT_EQ(PlainText(ComposeStatusLine(in, lang.Lookup(), Formatters(), {})),
              L"Your PC will shut down in 1 hour(s) and 30 minute(s).");
    in.Started = true;
    in.Task.IsAt = stFromnow;
    // 5400 - 61 = 5339 s, which is 1 h 28 min 59 s; the minutes are truncated, so the line shows
    // 28, not 29.
    in.Task.AfterTime = 5400 - 61;
    EXPECT_EQ(PlainText(ComposeStatusLine(in, lang.Lookup(), Formatters(), {})),
              L"Your PC will shut down in 1 hour(s) and 28 minute(s).");
    // At zero the boxes' texts come back.
    in.Task.AfterTime = 0;
    EXPECT_NE(PlainText(ComposeStatusLine(in, lang.Lookup(), Formatters(), {})).find(L"1 hour(s) and 30"),
              std::wstring::npos);
}

// The one-time kind shows the task's moment when it has one. With Task.at at 0, a moment long
// before Now, it shows the editor's date and time pickers instead. The time comes before the date,
// and csLock's default word is "Screen Off".
TEST(StatusLine, SpecialUsesTheTaskOrThePickersWhenPast) {
    FakeLanguage lang;
    TStatusLineInput in;
    in.Editor.Kind = stSpacial;
    in.Editor.CheckedAction = csLock;
    // TDateTime is whole days plus a fraction of a day, so adding a date and a time gives that
    // moment.
    in.Now = EncodeDate(2026, 12, 13) + EncodeTime(10, 0, 0);
    in.Task.at = EncodeDate(2026, 12, 14) + EncodeTime(9, 15, 0);
    in.Editor.SpecialDate = EncodeDate(2027, 1, 2);
    in.Editor.SpecialTime = EncodeTime(6, 0, 0);
    EXPECT_EQ(PlainText(ComposeStatusLine(in, lang.Lookup(), Formatters(), {})),
              L"Your PC will Screen Off at 09:15:00 2026-12-14.");
    in.Task.at = 0;
    EXPECT_EQ(PlainText(ComposeStatusLine(in, lang.Lookup(), Formatters(), {})),
              L"Your PC will Screen Off at 06:00:00 2027-01-02.");
}

// A default input has no kind, so the composer returns the given runs unchanged instead of an
// empty line.
TEST(StatusLine, NoKindKeepsTheLine) {
    FakeLanguage lang;
    Runs kept{{L"kept", ssPlain}};
    TStatusLineInput in;
    EXPECT_EQ(ComposeStatusLine(in, lang.Lookup(), Formatters(), kept), kept);
}

// ActionWord looks up a key per action with an English default: the overridden "shutdown" gives
// the translation, cssleep falls back to "Sleep", and an action index of -1 gives an empty string.
TEST(StatusLine, ActionWords) {
    FakeLanguage lang;
    lang.texts[L"shutdown"] = L"herunterfahren";
    EXPECT_EQ(ActionWord(csShutdown, lang.Lookup()), L"herunterfahren");
    EXPECT_EQ(ActionWord(cssleep, lang.Lookup()), L"Sleep");
    EXPECT_EQ(ActionWord(csPoweroff, lang.Lookup()), L"power off") << "power off has its word too";
    EXPECT_EQ(ActionWord(-1, lang.Lookup()), L"");
}

// TrayHint counts down to the moment for the countdown, daily and special kinds, and returns the
// given status text for idle, program-end, quiet and no kind.
TEST(TrayHint, Table) {
    FakeLanguage lang;
    const TDateTime now = EncodeDate(2026, 12, 13) + EncodeTime(10, 0, 0);
    struct Case {
        const char* name;
        TShutTime kind;
        TDateTime at;
        int64_t afterTime;
        const wchar_t* expected;
    } cases[] = {
        {"countdown one minute after arming 1:30", stFromnow, 0, 5400 - 60,
         L"Your PC will Shut down after 1 hour(s) and 29 minute(s)."},
        {"daily in 2 h 5 min", stDaily, now + EncodeTime(2, 5, 0), 0,
         L"Your PC will Shut down after 2 hour(s) and  5 minute(s)."},
        {"special in the past: negative", stSpacial, now - EncodeTime(1, 30, 0), 0,
         L"Your PC will Shut down after -1 hour(s) and -30 minute(s)."},
        {"idle: the status line", stOnidle, 0, 600, L"status"},
        {"program still running: the status line", stProgramEnds, 0, 0, L"status"},
        {"quiet not yet: the status line", stQuiet, 0, 0, L"status"},
        {"none: the status line", stNone, 0, 0, L"status"},
    };
    // The countdown takes the seconds left from AfterTime: 5340 s gives 1 h 29 min. The clock
    // kinds take at minus now: 2 h 5 min ahead gives "2 hour(s) and  5 minute(s)", with minutes
    // space-padded to two places, and 1 h 30 min behind gives -1 and -30.
    for (const auto& c : cases) {
        TShutDownTask task;
        task.IsAt = c.kind;
        task.at = c.at;
        task.AfterTime = c.afterTime;
        EXPECT_EQ(TrayHint(L"status", L"Shut down", task, now, lang.Lookup()), c.expected) << c.name;
    }
}

// Once EventMet is set, the program-end and quiet kinds count down from AfterTime like a
// countdown: 270 s shows as 0 hours and " 4" minutes, with the seconds dropped. The moment passed
// in is 0 because only AfterTime matters.
TEST(TrayHint, EventKindsCountDownOnceTheirEventCame) {
    FakeLanguage lang;
    for (TShutTime kind : {stProgramEnds, stQuiet}) {
        TShutDownTask task;
        task.IsAt = kind;
        task.EventMet = true;
        task.AfterTime = 4 * 60 + 30;
        EXPECT_EQ(TrayHint(L"status", L"Restart", task, 0, lang.Lookup()),
                  L"Your PC will Restart after 0 hour(s) and  4 minute(s).");
    }
}

// Before their event both kinds describe what they wait for. Once the event came and the task is
// started, they say so and count down in m:ss: 245 s gives "4:05", and a negative AfterTime gives
// "0:00". EventMet without Started still shows the waiting sentence.
TEST(StatusLine, EventKindsSayWhatTheyWaitForThenCountDown) {
    FakeLanguage lang;
    struct Case {
        const char* name;
        TShutTime kind;
        bool started, met;
        int64_t afterTime;
        const wchar_t* expected;
    } cases[] = {
        {"program, in the editor", stProgramEnds, false, false, 0, L"Your PC will shut down when render.exe has ended."},
        {"program, armed and running", stProgramEnds, true, false, 0, L"Your PC will shut down when render.exe has ended."},
        {"program ended", stProgramEnds, true, true, 245, L"render.exe has ended: your PC will shut down in 4:05."},
        {"no program yet", stProgramEnds, false, false, 0, L"Your PC will shut down when the chosen program has ended."},
        {"program ended, countdown over", stProgramEnds, true, true, -1, L"render.exe has ended: your PC will shut down in 0:00."},
        {"quiet, in the editor", stQuiet, false, false, 0,
         L"Your PC will shut down when the processor stays below 7 % and the network below 250 KB/s for 12 minute(s)."},
        {"quiet reached", stQuiet, true, true, 60, L"The computer is quiet: your PC will shut down in 1:00."},
        {"met only counts while armed", stQuiet, false, true, 60,
         L"Your PC will shut down when the processor stays below 7 % and the network below 250 KB/s for 12 minute(s)."},
    };
    for (const auto& c : cases) {
        TStatusLineInput in;
        in.Editor.Kind = c.kind;
        in.Editor.CheckedAction = csShutdown;
        // The line adds ".exe" to the program name; a name that is only a space is shown as "the
        // chosen program".
        in.Editor.ProgramName = std::string(c.name) == "no program yet" ? L" " : L"render";
        in.Editor.QuietCpuPercent = 7;
        in.Editor.QuietNetKBps = 250;
        in.Editor.QuietMinutes = 12;
        in.Started = c.started;
        in.Task.IsAt = c.kind;
        in.Task.EventMet = c.met;
        in.Task.AfterTime = c.afterTime;
        Runs runs = ComposeStatusLine(in, lang.Lookup(), Formatters(), {});
        EXPECT_EQ(PlainText(runs), c.expected) << c.name;
        // The text check comes first, so its message appears even when the runs are empty.
        ASSERT_FALSE(runs.empty()) << c.name;
    }
}

// The "%d %d %d" override cannot take the action text as its first argument, so TrayHint uses the
// English hint: 3600 s gives 1 hour and " 0" minutes.
TEST(TrayHint, BrokenTranslationFallsBackToEnglish) {
    FakeLanguage lang;
    lang.texts[L"Hintfromnow"] = L"%d %d %d";  // the first argument is text
    TShutDownTask task;
    task.IsAt = stFromnow;
    task.AfterTime = 3600;
    EXPECT_EQ(TrayHint(L"status", L"Restart", task, 0, lang.Lookup()),
              L"Your PC will Restart after 1 hour(s) and  0 minute(s).");
}

}  // namespace
