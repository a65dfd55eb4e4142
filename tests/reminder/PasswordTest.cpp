#include <gtest/gtest.h>

#include <cstdint>

#include "reminder/Password.h"

namespace {

TEST(Password, Protection) {
    EXPECT_TRUE(IsProtectionOn(true, L"x"));
    EXPECT_FALSE(IsProtectionOn(true, L""));
    EXPECT_FALSE(IsProtectionOn(false, L"x"));
}

TEST(Password, Acceptance) {
    struct Case {
        const wchar_t *typed, *psw;
        bool accepted;
    } cases[] = {
        {L"Secret", L"Secret", true},   {L"secret", L"Secret", false}, {L"Secret ", L"Secret", false},
        {L"Secret ", L"Secret ", true}, {L" Secret", L"Secret", false}, {L"", L"", false},
        {L"", L"Secret", false},        {L"Geheim\u00E4", L"Geheim\u00E4", true},
    };
    for (const auto& c : cases) EXPECT_EQ(IsPasswordAccepted(c.typed, c.psw), c.accepted) << c.typed;
}

TEST(PasswordThrottle, WaitGrowsAfterTheFirstFewWrongAnswers) {
    struct Case {
        int failures;
        unsigned waitMs;
    } cases[] = {{0, 0},    {1, 0},     {3, 0},     {4, 1000},  {5, 2000},  {6, 4000},
                 {8, 16000}, {9, 30000}, {10, 30000}, {1000, 30000}, {INT32_MAX, 30000}};
    for (const auto& c : cases) EXPECT_EQ(TPasswordThrottle::WaitAfter(c.failures), c.waitMs) << c.failures;
}

TEST(PasswordThrottle, ARightAnswerClearsTheCount) {
    TPasswordThrottle throttle;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(throttle.Answered(false), 0u);
    EXPECT_EQ(throttle.Answered(false), 1000u);
    EXPECT_EQ(throttle.Answered(false), 2000u);
    EXPECT_EQ(throttle.Answered(true), 0u);
    EXPECT_EQ(throttle.Answered(false), 0u) << "counting starts again";
}

}  // namespace
