#include <gtest/gtest.h>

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

}  // namespace
