#include <gtest/gtest.h>

#include "system/NewFile.h"

namespace {

TEST(NewFile, NumberedNamesAndTheirRecognition) {
    EXPECT_EQ(NumberedFileName(L"config.ini.~", 0x1A2B, L".tmp"), L"config.ini.~00001a2b.tmp");
    EXPECT_EQ(NumberedFileName(L"orva", 0xFFFFFFFFu, L".png"), L"orvaffffffff.png");
    struct Case {
        const wchar_t* name;
        bool ours;
    } cases[] = {
        {L"config.ini.~00001a2b.tmp", true},
        {L"CONFIG.INI.~00001A2B.TMP", true},
        {L"config.ini.~0001a2b.tmp", false},   // seven digits
        {L"config.ini.~00001a2g.tmp", false},  // not a digit
        {L"config.ini.~00001a2b.tmp.lnk", false},
        {L"config.ini", false},
        {L"other.ini.~00001a2b.tmp", false},
        {L"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsNumberedFileName(c.name, L"config.ini.~", L".tmp"), c.ours) << c.name;
}

}  // namespace
