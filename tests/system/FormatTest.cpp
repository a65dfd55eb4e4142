#include <gtest/gtest.h>

#include "system/Format.h"

namespace {

using Args = std::vector<TFormatArg>;

TEST(FormatText, Table) {
    struct Case {
        const wchar_t* format;
        Args args;
        const wchar_t* expected;  // nullptr: the format fails
    } cases[] = {
        {L"plain", {}, L"plain"},
        {L"%s and %s", {std::wstring(L"a"), std::wstring(L"b")}, L"a and b"},
        {L"%1:s before %0:s", {std::wstring(L"a"), std::wstring(L"b")}, L"b before a"},
        {L"%0:s %s", {std::wstring(L"a"), std::wstring(L"b")}, L"a b"},  // an index moves the next one
        {L"Your PC will %s after %1d hour(s) and %2d minute(s).",
         {std::wstring(L"Shut down"), int64_t{1}, int64_t{29}},
         L"Your PC will Shut down after 1 hour(s) and 29 minute(s)."},
        {L"%s after %1d hour(s) and %2d minute(s)", {std::wstring(L"x"), int64_t{-2}, int64_t{-5}},
         L"x after -2 hour(s) and -5 minute(s)"},
        {L"[%5d|%-5d|%.3d]", {int64_t{42}, int64_t{42}, int64_t{7}}, L"[   42|42   |007]"},
        {L"%x", {int64_t{255}}, L"FF"},
        {L"100%%", {}, L"100%"},
        {L"%.2s", {std::wstring(L"abc")}, L"ab"},
        {L"%d", {int64_t{INT64_MIN}}, L"-9223372036854775808"},
        {L"%s", {}, nullptr},                   // missing argument
        {L"%d", {std::wstring(L"a")}, nullptr},  // wrong kind
        {L"%s", {int64_t{1}}, nullptr},
        {L"%3:s", {std::wstring(L"a")}, nullptr},
        {L"tail %", {}, nullptr},
        {L"%q", {int64_t{1}}, nullptr},
        // A format that leaves an argument out was written for other values.
        {L"{0} after {1}", {std::wstring(L"a"), int64_t{1}}, nullptr},
        {L"%s", {std::wstring(L"a"), std::wstring(L"b")}, nullptr},
        {L"%1:s", {std::wstring(L"a"), std::wstring(L"b")}, nullptr},
        // The whole text is bounded.
        {L"%999999s", {std::wstring(L"a")}, nullptr},
        {L"%.999999d", {int64_t{1}}, nullptr},
        {L"%4001s", {std::wstring(L"a")}, nullptr},
        {L"%4000s|", {std::wstring(L"a")}, nullptr},
    };
    for (const auto& c : cases) {
        auto got = FormatText(c.format, c.args);
        if (!c.expected) {
            EXPECT_FALSE(got.has_value()) << c.format;
        } else {
            ASSERT_TRUE(got.has_value()) << c.format;
            EXPECT_EQ(*got, c.expected) << c.format;
        }
    }
}

TEST(FormatText, TheWholeTextStaysWithinItsBound) {
    EXPECT_EQ(FormatText(L"%4000s", {std::wstring(L"a")}).value_or(L"").size(), kMaxFormattedChars);
    EXPECT_EQ(FormatText(L"%3999s|", {std::wstring(L"a")}).value_or(L"").size(), kMaxFormattedChars);
    EXPECT_EQ(FormatText(L"%4000s|", {std::wstring(L"a")}), std::nullopt);
    // Two hundred wide placeholders, each within the bound on its own.
    std::wstring many;
    Args args;
    for (int i = 0; i < 200; ++i) {
        many += L"%" + std::to_wstring(i) + L":3000s";
        args.push_back(std::wstring(L"x"));
    }
    EXPECT_EQ(FormatText(many, args), std::nullopt);
    EXPECT_EQ(FormatText(L"%s", {std::wstring(kMaxFormattedChars + 1, L'v')}), std::nullopt) << "a long value too";
}

}  // namespace
