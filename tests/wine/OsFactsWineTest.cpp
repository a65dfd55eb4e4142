// The OS facts against the real system calls (Wine's, in CI).
#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>

#include <fstream>

#include <algorithm>

#include "engine/ProgramWatch_win.h"
#include "resources/version.h"
#include "system/OsFacts_win.h"
#include "tests/wine/WineTestSupport.h"

namespace {

TEST(OsFactsWine, VersionFromTheKernel) {
    TOSVersion v;
    ASSERT_TRUE(GetOSVersionInfo(v));
    EXPECT_GE(v.Major, 5u);
    EXPECT_EQ(GetOSVersionText(), FormatOSVersion(v));
    EXPECT_EQ(IsWindowsAtLeast(static_cast<uint16_t>(v.Major), static_cast<uint16_t>(v.Minor), 0), true);
    EXPECT_FALSE(IsWindowsAtLeast(static_cast<uint16_t>(v.Major + 1), 0, 0));
    EXPECT_TRUE(IsVistaOrLater());
    EXPECT_EQ(IsWin10OrLater(), v.Major >= 10);
    EXPECT_TRUE(Is64BitWindows());
}

TEST(OsFactsWine, FileExistsAndSize) {
    TTempFolder dir;
    std::wstring file = dir.Path() + L"\\five.bin";
    WriteBytes(file, "12345");
    EXPECT_TRUE(FileExistsEx(file));
    EXPECT_TRUE(FileExistsEx(dir.Path()));
    EXPECT_FALSE(FileExistsEx(dir.Path() + L"\\missing.bin"));
    EXPECT_EQ(GetFileSize64(file), 5u);
    EXPECT_EQ(GetFileSize64(dir.Path() + L"\\missing.bin"), 0u);
    // A relative path is taken from the current folder.
    wchar_t cwd[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, cwd);
    SetCurrentDirectoryW(dir.Path().c_str());
    EXPECT_EQ(GetFileSize64(L"five.bin"), 5u);
    SetCurrentDirectoryW(cwd);
    // Only the 64-bit view holds it on 64-bit Windows.
    wchar_t sys[MAX_PATH];
    GetSystemDirectoryW(sys, MAX_PATH);
    EXPECT_TRUE(FileExistsEx(std::wstring(sys) + L"\\kernel32.dll"));
}

TEST(OsFactsWine, OwnVersionBlock) {
    std::wstring exe = DormeroExePath();
    ASSERT_TRUE(FileExistsEx(exe)) << "Dormero.exe beside the test runner";
    TFixedFileInfo info;
    ReadVersionInfo(exe, info);
    EXPECT_EQ(info.dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(info.wFileVersionLS, DORMERO_VERSION_MAJOR);
    EXPECT_EQ(info.wFileVersionMS, DORMERO_VERSION_MINOR);
    EXPECT_EQ(info.wProductVersionLS, DORMERO_VERSION_RELEASE);
    EXPECT_EQ(info.wProductVersionMS, DORMERO_VERSION_BUILD);
    EXPECT_EQ(FormatFileVersion(info), L"" DORMERO_VERSION_TEXT);

    // A file without a version block leaves the record untouched.
    TTempFolder dir;
    std::wstring plain = dir.Path() + L"\\plain.txt";
    WriteBytes(plain, "no version here");
    TFixedFileInfo untouched;
    untouched.dwSignature = 42;
    ReadVersionInfo(plain, untouched);
    EXPECT_EQ(untouched.dwSignature, 42u);
}

TEST(OsFactsWine, AppDataFolderEndsWithBackslash) {
    const std::wstring& folder = AppDataFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), L'\\');
    wchar_t expected[MAX_PATH];
    ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, 0, expected), S_OK);
    EXPECT_EQ(folder, std::wstring(expected) + L"\\");
}

TEST(OsFactsWine, ExpandEnvPathUsesProgramFiles) {
    wchar_t pf[MAX_PATH];
    ASSERT_GT(GetEnvironmentVariableW(L"ProgramFiles", pf, MAX_PATH), 0u);
    EXPECT_EQ(ExpandEnvPath(L"%programfiles%\\internet explorer\\IEXPLORE.EXE"),
              std::wstring(pf) + L"\\internet explorer\\IEXPLORE.EXE");
    EXPECT_EQ(ExpandEnvPath(L"%Unknown_Place%\\a"), L"%Unknown_Place%\\a");
}

TEST(OsFactsWine, RunAndWait) {
    EXPECT_EQ(RunAndWait(L"cmd.exe /c exit 7", SW_HIDE, 30000), 7);
    EXPECT_EQ(RunAndWait(L"cmd.exe /c exit 0", SW_HIDE, INFINITE), 0);
    EXPECT_EQ(RunAndWait(L"no-such-program-here.exe", SW_HIDE, 1000), -1);
    // A time-out answers the wait's own result, not an exit code.
    std::wstring sleeper = L"\"" + DormeroTestRunnerPath() + L"\" --gtest_filter=WineHelpers.SleepLong";
    EXPECT_EQ(RunAndWait(sleeper, SW_HIDE, 300), kRunAndWaitTimedOut);
    // A command line longer than the buffer is refused, never cut.
    std::wstring longLine = L"cmd.exe /c exit 3 " + std::wstring(kRunAndWaitMaxChars, L'x');
    EXPECT_EQ(RunAndWait(longLine, SW_HIDE, 30000), -1);
    std::wstring exactly = L"cmd.exe /c exit 5";
    exactly += L" & rem " + std::wstring(kRunAndWaitMaxChars - exactly.size() - 7, L'x');
    ASSERT_EQ(exactly.size(), kRunAndWaitMaxChars);
    EXPECT_EQ(RunAndWait(exactly, SW_HIDE, 30000), 5);
}

// Started by RunAndWait above as a child that outlives its time-out.
// The editor's list of running programs: one entry per program file, each with the
// small icon of its file where the system gives one, renewed with every list.
TEST(OsFactsWine, RunningProgramsComeWithTheirIcons) {
    TWinProcessSource source;
    for (int round = 0; round < 2; ++round) {
        std::vector<TRunningProgram> list = source.List();
        ASSERT_FALSE(list.empty());
        EXPECT_GT(std::count_if(list.begin(), list.end(), [](const TRunningProgram& p) { return p.Icon != 0; }), 0);
        for (const TRunningProgram& p : list) {
            ICONINFO info{};
            if (!p.Icon) continue;
            EXPECT_TRUE(GetIconInfo(reinterpret_cast<HICON>(p.Icon), &info)) << "a live icon for the list";
            if (info.hbmColor) DeleteObject(info.hbmColor);
            if (info.hbmMask) DeleteObject(info.hbmMask);
        }
    }
}

TEST(WineHelpers, SleepLong) {
    if (!IsChildRun()) GTEST_SKIP() << "only as a child of RunAndWait";
    Sleep(5000);
}

}  // namespace
