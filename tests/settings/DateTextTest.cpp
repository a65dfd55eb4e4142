/*
 * Checks that times and date-times written with a locale's format settings read back to the same
 * second, across locale settings chosen for awkward cases. It also checks the exact regional
 * texts, the inputs that must be refused, the pictures used for round trips and the field order
 * the date picker uses. Locales() builds the shared table that the two round-trip tests loop over,
 * while the other tests build their own TFormatSettings. Each failure prints the locale label and
 * the text as UTF-8, so the broken case can be seen at once.
 */
#include <gtest/gtest.h>

#include "settings/DateText.h"
#include "system/TextUtil.h"
#include "tests/settings/SettingsFakes.h"

namespace {

// Pairs the label printed on a failure with the settings under test.
struct TNamedFormats {
    const char* Name;
    TFormatSettings Fs;
};

// Built fresh on each call, so no test can change the settings another test sees. The cases cover
// designators in a 24-hour locale, a designator leading the time, pictures without seconds, a
// two-digit year, month names, quoted literal letters, empty designators under a tt picture, and a
// day name with an era.
std::vector<TNamedFormats> Locales() {
    std::vector<TNamedFormats> list;
    list.push_back({"en-US 12-hour", UsFormats()});
    list.push_back({"de-DE 24-hour", GermanFormats()});

    TFormatSettings zh;
    zh.ShortDateFormat = L"yyyy/M/d";
    zh.LongTimeFormat = L"H:mm:ss";
    // The picture has no tt field, so these designators are present but never asked for by the
    // picture.
    zh.TimeAMString = L"\x4E0A\x5348";
    zh.TimePMString = L"\x4E0B\x5348";
    zh.TwelveHourClock = false;
    list.push_back({"zh-CN 24-hour with designators", zh});

    TFormatSettings ko;  // designators first, sharing their first letter
    ko.ShortDateFormat = L"yyyy-MM-dd";
    ko.LongTimeFormat = L"tt h:mm:ss";
    // Both designators begin with the same code unit, so the reader has to compare whole
    // designators to tell them apart.
    ko.TimeAMString = L"\xC624\xC804";
    ko.TimePMString = L"\xC624\xD6C4";
    list.push_back({"ko-KR designator first", ko});

    TFormatSettings noSeconds;  // a user's own format without seconds
    noSeconds.ShortDateFormat = L"d/M/yy";
    noSeconds.LongTimeFormat = L"hh.mm tt";
    noSeconds.TimeAMString = L"a.m.";
    noSeconds.TimePMString = L"p.m.";
    list.push_back({"no seconds, two-digit year", noSeconds});

    TFormatSettings names;
    names.ShortDateFormat = L"dd-MMM-yy";
    // The quoted h, m and s are literal text, and they must be written and matched as such rather
    // than taken as hour, minute and second fields.
    names.LongTimeFormat = L"HH'h'mm'm'ss's'";
    list.push_back({"month names and quoted letters", names});

    TFormatSettings twelveNoDesignators;  // 12-hour picture but nothing to tell AM from PM
    twelveNoDesignators.LongTimeFormat = L"h:mm:ss tt";
    twelveNoDesignators.TimeAMString = L"";
    twelveNoDesignators.TimePMString = L"";
    list.push_back({"12-hour without designators", twelveNoDesignators});

    TFormatSettings eraAndDayName;
    eraAndDayName.ShortDateFormat = L"ddd gg yyyy.MM.dd";
    // The picture has no seconds and an unpadded minute, yet the round-trip tests below still
    // demand every second back, so the written text must carry more than the picture shows.
    eraAndDayName.LongTimeFormat = L"H:m";
    list.push_back({"day name and era, no seconds", eraAndDayName});
    return list;
}

TEST(DateText, EveryTimeOfDayComesBackToTheSecond) {
    for (const auto& locale : Locales()) {
        // s visits every 7th second, and the paired value counts down one second at a time from
        // the day's last second. With 86400 seconds this covers every second from 20:34:17 to
        // 23:59:59.
        for (int s = 0; s < SecsPerDay; s += 7) {
            for (int second : {s, SecsPerDay - 1 - s / 7}) {
                // Splits a second count into its fields, e.g. 45296 gives 45296/3600 = 12,
                // 45296/60 % 60 = 34 and 45296 % 60 = 56.
                TTime t = EncodeTime(second / 3600, second / 60 % 60, second % 60);
                std::wstring text = TimeToText(t, locale.Fs);
                // -1 lies outside the range of any encoded time of day.
                TDateTime back = -1;
                ASSERT_TRUE(TextToTime(text, locale.Fs, back)) << locale.Name << ": " << WideToUtf8(text);
                // Compares whole milliseconds, so even a fraction of a second of drift fails. The
                // cast puts both sides in 64 bits.
                ASSERT_EQ(TimeOfDayMSecs(back), static_cast<int64_t>(second) * 1000)
                    << locale.Name << ": " << WideToUtf8(text);
            }
        }
    }
}

TEST(DateText, DateTimesComeBackToTheSecond) {
    // Midnight dates are written as the date alone (see the regional forms below). 1899-12-31 and
    // 1.0 test values near the start of the date scale.
    const TDateTime moments[] = {
        EncodeDate(2026, 12, 24) + EncodeTime(18, 45, 30),
        EncodeDate(2024, 2, 29),                           // midnight: the date alone
        EncodeDate(2000, 1, 1) + EncodeTime(0, 0, 1),
        EncodeDate(1999, 12, 31) + EncodeTime(23, 59, 59),
        EncodeDate(2031, 10, 5) + EncodeTime(12, 0, 0),
        EncodeDate(1899, 12, 31) + EncodeTime(0, 10, 0),  // a length of 24 hours 10 minutes
        1.0,
    };
    for (const auto& locale : Locales()) {
        for (TDateTime m : moments) {
            std::wstring text = DateTimeToText(m, locale.Fs);
            TDateTime back = -1;
            ASSERT_TRUE(TextToDateTime(text, locale.Fs, back)) << locale.Name << ": " << WideToUtf8(text);
            // Half a second in day units, so rounding to the nearest second passes and a
            // one-second error fails.
            EXPECT_NEAR(back, m, 0.5 / SecsPerDay) << locale.Name << ": " << WideToUtf8(text);
        }
    }
}

// Midnight shows as 12:00:00 AM on its own but is dropped from the date-time. Hour 0 on a 12-hour
// clock is written as 12, as in 12:05:09 AM.
TEST(DateText, TextsInTheRegionalForms) {
    struct Case {
        TFormatSettings fs;
        TDateTime value;
        const wchar_t* time;
        const wchar_t* dateTime;
    } cases[] = {
        {UsFormats(), EncodeDate(2026, 3, 7) + EncodeTime(13, 30, 0), L"1:30:00 PM", L"3/7/2026 1:30:00 PM"},
        {UsFormats(), EncodeDate(2026, 3, 7) + EncodeTime(0, 5, 9), L"12:05:09 AM", L"3/7/2026 12:05:09 AM"},
        {UsFormats(), EncodeDate(2026, 3, 7), L"12:00:00 AM", L"3/7/2026"},
        {GermanFormats(), EncodeDate(2026, 3, 7) + EncodeTime(13, 30, 0), L"13:30:00", L"07.03.2026 13:30:00"},
        {GermanFormats(), EncodeDate(2026, 3, 7) + EncodeTime(1, 30, 0), L"01:30:00", L"07.03.2026 01:30:00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TimeToText(c.value, c.fs), c.time);
        EXPECT_EQ(DateTimeToText(c.value, c.fs), c.dateTime);
    }
    // Long day and month names come from the US settings.
    EXPECT_EQ(FormatWithPicture(L"dddd, MMMM d, yyyy", EncodeDate(2026, 3, 7), UsFormats()),
              L"Saturday, March 7, 2026");
}

// v starts at 42 so the check after the loops can prove that no refused text wrote to it.
TEST(DateText, TextsThatDoNotParse) {
    TDateTime v = 42;
    const TFormatSettings us = UsFormats();
    const TFormatSettings de = GermanFormats();
    // For the US picture a missing designator, an hour 0 or 13 with a designator, a minute or
    // second of 60, trailing text or missing seconds are each refused.
    for (const wchar_t* text : {L"", L"garbage", L"1:30:00", L"13:30:00 PM", L"0:30:00 AM", L"1:60:00 PM",
                                L"1:30:60 PM", L"1:30:00 PM extra", L"1:30 PM"}) {
        EXPECT_FALSE(TextToTime(text, us, v)) << WideToUtf8(text);
    }
    // For the German picture an hour of 24, missing seconds, a sign or a designator are each
    // refused.
    for (const wchar_t* text : {L"24:00:00", L"23:59", L"-1:00:00", L"1:30:00 PM"}) {
        EXPECT_FALSE(TextToTime(text, de, v)) << WideToUtf8(text);
    }
    // A day the month lacks, month 13 or 0, a missing year, hour 25, or a 12-hour time without its
    // designator makes the whole date-time fail.
    for (const wchar_t* text : {L"2/30/2026", L"13/1/2026", L"0/1/2026", L"3/7", L"3/7/2026 25:00:00",
                                L"3/7/2026 1:00:00"}) {
        EXPECT_FALSE(TextToDateTime(text, us, v)) << WideToUtf8(text);
    }
    EXPECT_EQ(v, 42);
    // Case and blanks around the designator do not matter.
    ASSERT_TRUE(TextToTime(L"  1:30:00pm ", us, v));
    // 13*3600 + 30*60 = 48600 seconds, i.e. 48,600,000 ms.
    EXPECT_EQ(TimeOfDayMSecs(v), (13 * 3600 + 30 * 60) * 1000);
}

TEST(DateText, TextsInTheUsersOwnFormatsStillRead) {
    // Files of older versions were written with the user's formats as they are.
    TFormatSettings fs;
    fs.ShortDateFormat = L"d/M/yy";
    fs.LongTimeFormat = L"HH:mm";
    fs.TimeAMString = L"";
    fs.TimePMString = L"";
    TDateTime v = 0;
    ASSERT_TRUE(TextToTime(L"22:05", fs, v));
    // 22*60 + 5 = 1325 minutes, times 60000 gives 79,500,000 ms.
    EXPECT_EQ(TimeOfDayMSecs(v), (22 * 60 + 5) * 60000);
    ASSERT_TRUE(TextToDateTime(L"24/12/26 18:45", fs, v));
    EXPECT_NEAR(v, EncodeDate(2026, 12, 24) + EncodeTime(18, 45, 0), 1e-8);
    ASSERT_TRUE(TextToDateTime(L"24/12/26", fs, v));
    // Exact equality: a date without a time carries no fraction at all.
    EXPECT_EQ(v, EncodeDate(2026, 12, 24));
    // An hour alone and a date without its year are still refused under the user's own pictures.
    EXPECT_FALSE(TextToTime(L"22", fs, v));
    EXPECT_FALSE(TextToDateTime(L"24/12 18:45", fs, v));

    TFormatSettings twelve;  // a 12-hour format with a one-letter designator
    twelve.LongTimeFormat = L"h:mm t";
    // With the one-letter t picture a lone P reads as PM, and the full form with seconds and
    // two-letter designator is accepted as well.
    ASSERT_TRUE(TextToTime(L"9:30 P", twelve, v));
    EXPECT_EQ(TimeOfDayMSecs(v), (21 * 60 + 30) * 60000);
    ASSERT_TRUE(TextToTime(L"9:30:15 PM", twelve, v));
    EXPECT_EQ(TimeOfDayMSecs(v), (21 * 3600 + 30 * 60 + 15) * 1000);
}

TEST(DateText, RoundTripPictures) {
    struct Case {
        std::wstring shortDate, longTime, am, pm;
        const wchar_t* date;
        const wchar_t* time;
    } cases[] = {
        {L"M/d/yyyy", L"h:mm:ss tt", L"AM", L"PM", L"M/d/yyyy", L"h:mm:ss tt"},
        {L"d/M/yy", L"HH:mm", L"", L"", L"d/M/yyyy", L"HH:mm:ss"},
        {L"dd.MM.yy", L"H.mm", L"", L"", L"dd.MM.yyyy", L"H.mm.ss"},
        {L"yyyy-MM-dd", L"h:mm t", L"AM", L"PM", L"yyyy-MM-dd", L"h:mm:ss tt"},
        {L"yyyy-MM-dd", L"h:mm:ss", L"AM", L"PM", L"yyyy-MM-dd", L"H:mm:ss"},
        {L"M/d/yyyy", L"h:mm:ss tt", L"X", L"x", L"M/d/yyyy", L"H:mm:ss"},
        {L"MMMM", L"ss", L"AM", L"PM", L"yyyy-MM-dd", L"h:mm:ss tt"},
    };
    // Two-digit years widen to yyyy. Missing seconds are added with the picture's own separator
    // (H.mm becomes H.mm.ss). A 12-hour picture with t becomes tt with seconds. A 12-hour picture
    // without a designator field, or with designators that differ only in case (which the reader
    // cannot tell apart), becomes H:mm:ss. Pictures without usable fields fall back to yyyy-MM-dd
    // and h:mm:ss tt.
    for (const auto& c : cases) {
        TFormatSettings fs;
        fs.ShortDateFormat = c.shortDate;
        fs.LongTimeFormat = c.longTime;
        fs.TimeAMString = c.am;
        fs.TimePMString = c.pm;
        EXPECT_EQ(RoundTripDateFormat(fs), c.date) << WideToUtf8(c.shortDate);
        EXPECT_EQ(RoundTripTimeFormat(fs), c.time) << WideToUtf8(c.longTime);
    }
}

// The date picker lays its numbers out as the user's short date does.
TEST(DateText, ShortDateLayouts) {
    struct Case {
        const wchar_t* picture;
        const wchar_t* order;
        const wchar_t* separator;
    } cases[] = {
        {L"M/d/yyyy", L"MDY", L"/"},
        {L"dd.MM.yyyy", L"DMY", L"."},
        {L"yyyy/M/d", L"YMD", L"/"},
        {L"d/M/yy", L"DMY", L"/"},
        {L"yyyy-MM-dd", L"YMD", L"-"},
        {L"dd-MMM-yy", L"DMY", L"-"},
        {L"yyyy'\x5E74'M'\x6708'd'\x65E5'", L"YMD", L"-"},  // no one separator: year first
        {L"MMMM", L"YMD", L"-"},                                 // no numeric date at all
    };
    // Order lists the day, month and year fields as they first appear, with a month name counting
    // as the month. When no single separator joins the fields, the separator falls back to "-".
    for (const auto& c : cases) {
        TFormatSettings fs;
        fs.ShortDateFormat = c.picture;
        TDateLayout layout = ShortDateLayout(fs);
        EXPECT_EQ(layout.Order, c.order) << WideToUtf8(c.picture);
        EXPECT_EQ(layout.Separator, c.separator) << WideToUtf8(c.picture);
    }
}

}  // namespace
