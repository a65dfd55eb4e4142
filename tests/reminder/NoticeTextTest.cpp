#include <gtest/gtest.h>

#include <map>

#include "reminder/NoticeText.h"

namespace {

TLangLookup Language(std::map<std::wstring, std::wstring> texts) {
    return [texts](const std::wstring&, const std::wstring& key, const std::wstring& def) {
        auto it = texts.find(key);
        return it == texts.end() ? def : it->second;
    };
}

TEST(NoticeText, Countdown) {
    auto lang = Language({{L"ShutdownHint_new", L"Your computer will %2:s in %0:d min %1:d s."}});
    struct Case {
        int mins;
        TShutAction act;
        const wchar_t* expected;
    } cases[] = {
        {125, csShutdown, L"Your computer will shutdown in 2 min 5 s. Open programs will be closed without asking."},
        {0, csReboot, L"Your computer will reboot in 0 min 0 s. Open programs will be closed without asking."},
        {-1, csLock, L"Your computer will Screen Off in 0 min -1 s."},
        {-61, cssleep, L"Your computer will Sleep in -1 min -1 s."},
        {3600, csPoweroff, L"Your computer will shutdown and power off in 60 min 0 s. Open programs will be closed without asking."},
    };
    for (const auto& c : cases) EXPECT_EQ(NoticeHintText(c.mins, c.act, lang), c.expected) << c.mins;
}

// The reminder says whether programs are closed at once or may ask first; the
// actions that keep the session say neither.
TEST(NoticeText, ForcedOrGentleClose) {
    auto lang = Language({{L"ShutdownHint_new", L"%2:s in %0:d:%1:d."}, {L"CloseGentle", L"Sanft."}});
    struct Case {
        TShutAction act;
        bool gentle;
        const wchar_t* expected;
    } cases[] = {
        {csShutdown, false, L"shutdown in 1:0. Open programs will be closed without asking."},
        {csShutdown, true, L"shutdown in 1:0. Sanft."},
        {csLoginoff, true, L"login off in 1:0. Sanft."},
        {csPoweroff, true, L"shutdown and power off in 1:0. Sanft."},
        {cssleep, true, L"Sleep in 1:0."},
        {csHibernation, false, L"hibernate in 1:0."},
        {csLock, false, L"Screen Off in 1:0."},
    };
    for (const auto& c : cases) EXPECT_EQ(NoticeHintText(60, c.act, lang, c.gentle), c.expected) << int(c.act);
}

TEST(NoticeText, TranslationOrderAndFallbacks) {
    // A translation may put the action first.
    EXPECT_EQ(NoticeHintText(90, csHibernation, Language({{L"ShutdownHint_new", L"%2:s: %0:d:%1:d"}})),
              L"hibernate: 1:30");
    // Placeholders that do not fit: the built-in sentence.
    EXPECT_EQ(NoticeHintText(90, csShutdown, Language({{L"ShutdownHint_new", L"%s %s %s"}})),
              L"Your computer will shutdown after 1 m 30 s. Open programs will be closed without asking.");
    // A sentence written for other placeholders, or one that would fill the memory.
    std::wstring wide;
    for (int i = 0; i < 200; ++i) wide += L"%" + std::to_wstring(i % 3) + L":999999" + (i % 3 == 2 ? L"s" : L"d");
    for (const std::wstring& broken : {std::wstring(L"{2} after {0} m {1} s"), std::wstring(L"%2:s"), wide}) {
        EXPECT_EQ(NoticeHintText(90, csShutdown, Language({{L"ShutdownHint_new", broken}})),
                  L"Your computer will shutdown after 1 m 30 s. Open programs will be closed without asking.")
            << broken.substr(0, 40);
    }
    // No sentence in the language: the label stays empty.
    EXPECT_EQ(NoticeHintText(90, csShutdown, Language({})), L"");
}

TEST(NoticeText, DelayChoices) {
    auto choices = DelayChoices(Language({{L"hours", L"Stunden"}}));
    ASSERT_EQ(choices.size(), 4u);
    EXPECT_EQ(choices[0].Caption, L"10 minutes");
    EXPECT_EQ(choices[1].Caption, L"30 minutes");
    EXPECT_EQ(choices[2].Caption, L"1 Stunden");
    EXPECT_EQ(choices[3].Caption, L"4 Stunden");
    for (const auto& c : choices) EXPECT_EQ(DelayMinutesForTag(c.Tag), c.Minutes);
    EXPECT_EQ(DelayMinutesForTag(4), 0);
    EXPECT_EQ(DelayMinutesForTag(-1), 0);
}

}  // namespace
