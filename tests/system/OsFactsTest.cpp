#include <gtest/gtest.h>

#include "system/OsFacts.h"
#include "system/TextUtil.h"

namespace {

TEST(OsFacts, VersionComparison) {
    struct Case {
        TOSVersion running;
        uint16_t major, minor, build;
        bool expected;
    } cases[] = {
        {{10, 0, 19045}, 10, 0, 0, true},
        {{10, 0, 0}, 10, 0, 0, true},
        {{6, 3, 9600}, 10, 0, 0, false},
        {{6, 2, 9200}, 6, 2, 0, true},
        {{6, 1, 7601}, 6, 2, 0, false},
        {{6, 1, 7601}, 6, 0, 0, true},
        {{6, 1, 7600}, 6, 1, 7601, false},
        {{6, 1, 7601}, 6, 1, 7601, true},
        {{7, 0, 0}, 6, 9, 9999, true},
        {{0, 0, 0}, 6, 0, 0, false},  // the kernel did not answer
        {{0, 0, 0}, 0, 0, 0, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsVersionAtLeast(c.running, c.major, c.minor, c.build), c.expected)
            << c.running.Major << "." << c.running.Minor << "." << c.running.Build << " vs " << c.major << "."
            << c.minor << "." << c.build;
    }
    EXPECT_EQ(FormatOSVersion({10, 0, 19045}), L"10.0.19045");
}

TEST(OsFacts, FileVersionWordOrder) {
    // The OS block of version 2.0.7.108 as it lies in memory: MS = 0x00020000, LS = 0x0007006C.
    TFixedFileInfo info;
    const uint32_t words[2] = {0x00020000u, 0x0007006Cu};
    memcpy(&info.wFileVersionMS, words, sizeof(words));
    EXPECT_EQ(info.wFileVersionMS, 0);
    EXPECT_EQ(info.wFileVersionLS, 2);
    EXPECT_EQ(info.wProductVersionMS, 108);
    EXPECT_EQ(info.wProductVersionLS, 7);
    EXPECT_EQ(FormatFileVersion(info), L"2.0.7.108");
    EXPECT_EQ(BuildNumber(info), 108);
}

TEST(OsFacts, EnvironmentStringsFirstWinsAndIgnoresCase) {
    TEnvironmentStrings env;
    env.Add(L"PROGRAM_FILES", L"C:\\Program Files");
    env.Add(L"ProgramFiles", L"D:\\Apps");
    env.Add(L"programfiles", L"E:\\Ignored");
    env.Add(L"TEMP", L"C:\\Temp");
    EXPECT_EQ(env.PathCount(), 3);

    const std::wstring expected = L"D:\\Apps\\internet explorer\\IEXPLORE.EXE";
    for (const wchar_t* text : {L"%programfiles%\\internet explorer\\IEXPLORE.EXE",
                                L"%PROGRAMFILES%\\internet explorer\\IEXPLORE.EXE",
                                L"%ProgramFiles%\\internet explorer\\IEXPLORE.EXE"}) {
        EXPECT_EQ(env.ExpandPath(text), expected) << text;
    }
    EXPECT_EQ(env.ExpandPath(L"%NoSuchName%\\x"), L"%NoSuchName%\\x");
    EXPECT_EQ(env.ExpandPath(L"%temp%;%TEMP%"), L"C:\\Temp;C:\\Temp");
    EXPECT_EQ(env.ExpandPath(L"no placeholders"), L"no placeholders");
}

TEST(OsFacts, SpecialFolderTable) {
    EXPECT_STREQ(SpecialFolderName(0), L"DESKTOP");
    EXPECT_STREQ(SpecialFolderName(5), L"PERSONAL");
    EXPECT_STREQ(SpecialFolderName(26), L"APPDATA");
    EXPECT_STREQ(SpecialFolderName(28), L"LOCAL_APPDATA");
    EXPECT_STREQ(SpecialFolderName(38), L"PROGRAM_FILES");
    EXPECT_STREQ(SpecialFolderName(40), L"PROFILE");
    EXPECT_STREQ(SpecialFolderName(61), L"COMPUTERSNEARME");
    for (int empty : {15, 50, 51, 52, 60}) EXPECT_STREQ(SpecialFolderName(empty), L"") << empty;
    EXPECT_STREQ(SpecialFolderName(62), L"");
    EXPECT_STREQ(SpecialFolderName(-1), L"");
}

TEST(OsFacts, ShellOpenRules) {
    struct Case {
        const wchar_t* target;
        bool opens;
        const wchar_t *file, *params, *dir;
    } cases[] = {
        {L"", false, L"", L"", L""},
        {L"   \t ", false, L"", L"", L""},
        {L"https://example.org/a", true, L"https://example.org/a", L"", L""},
        {L"HTTPS://example.org/a", true, L"HTTPS://example.org/a", L"", L""},
        {L"HTTP://example.org/a", true, L"iexplore.exe", L"HTTP://example.org/a", L""},
        {L"http://example.org/a", true, L"iexplore.exe", L"http://example.org/a", L""},
        {L"C:\\Program Files\\Dormero\\readme.txt", true, L"C:\\Program Files\\Dormero\\readme.txt", L"",
         L"C:\\Program Files\\Dormero\\"},
        {L"mailto:help@example.org", true, L"mailto:help@example.org", L"", L"mailto:"},
        {L"readme.txt", true, L"readme.txt", L"", L""},
    };
    for (const auto& c : cases) {
        auto call = PlanShellOpen(c.target);
        ASSERT_EQ(call.has_value(), c.opens) << c.target;
        if (!call) continue;
        EXPECT_EQ(call->File, c.file);
        EXPECT_EQ(call->Parameters, c.params);
        EXPECT_EQ(call->Directory, c.dir);
    }
}

TEST(TextUtil, Basics) {
    EXPECT_TRUE(SameText(L"Settings", L"SETTINGS"));
    EXPECT_TRUE(SameText(L"Übung", L"übung"));
    EXPECT_FALSE(SameText(L"abc", L"abd"));
    EXPECT_EQ(IncludeTrailingBackslash(L"C:\\Users\\me\\AppData\\Roaming"), L"C:\\Users\\me\\AppData\\Roaming\\");
    EXPECT_EQ(IncludeTrailingBackslash(L"C:\\"), L"C:\\");
    EXPECT_EQ(IncludeTrailingBackslash(L""), L"\\");
    EXPECT_EQ(Trim(L"  a b \r\n"), L"a b");
    EXPECT_EQ(ReplaceTextNoCase(L"aXbxc", L"x", L"--"), L"a--b--c");
}

TEST(TextUtil, Utf8RoundTrip) {
    const std::wstring samples[] = {L"", L"plain", L"Grüße", L"关机", L"\U0001F600 emoji"};
    for (const auto& s : samples) EXPECT_EQ(Utf8ToWide(WideToUtf8(s)), s);
    EXPECT_EQ(WideToUtf8(L"é"), "\xC3\xA9");
    // Broken sequences become U+FFFD instead of being dropped or read past the end.
    EXPECT_EQ(Utf8ToWide("a\xC3"), L"a\xFFFD");
    EXPECT_EQ(Utf8ToWide("\xFF" "b"), L"\xFFFD" L"b");
    EXPECT_EQ(Utf8ToWide("\xC0\xAF"), L"\xFFFD\xFFFD");  // overlong
}

}  // namespace
