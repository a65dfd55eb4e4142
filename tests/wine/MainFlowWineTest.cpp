// The real program under Wine, in its test copy whose power requests go to a
// journal: a task armed through the window's own controls, a saved daily task
// re-armed hidden after a start with "-a", and closing while armed.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>

#include "shell/Entry.h"
#include "system/TextUtil.h"
#include "tests/wine/WineTestSupport.h"

namespace {

std::string ReadFileBytes(const std::wstring& path) {
    std::ifstream in(WideToUtf8(path), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// UTF-16 LE file contents as text (the settings file is written that way).
std::wstring Utf16FileText(const std::wstring& path) {
    std::string bytes = ReadFileBytes(path);
    std::wstring text;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
        text.push_back(static_cast<wchar_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8)));
    }
    return text;
}

HWND FindControl(HWND parent, const wchar_t* cls, const std::wstring& text) {
    struct Search {
        const wchar_t* cls;
        std::wstring text;
        HWND found = nullptr;
    } search{cls, text};
    EnumChildWindows(
        parent,
        [](HWND w, LPARAM lp) -> BOOL {
            auto* s = reinterpret_cast<Search*>(lp);
            wchar_t c[64] = {}, t[256] = {};
            GetClassNameW(w, c, 64);
            GetWindowTextW(w, t, 256);
            if (SameText(c, s->cls) && (s->text.empty() || s->text == t)) {
                s->found = w;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// A folder of its own with the test copy, the language files and (when given)
// a settings file beside it, which keeps the settings there.
class MainFlow : public testing::Test {
protected:
    TTempFolder dir;
    std::wstring exe, journal, config;

    void SetUp() override {
        EndAllDormero();
        std::wstring from = ExtractFolderPart(DormeroExePath());
        exe = dir.Path() + L"\\DormeroTest.exe";
        ASSERT_TRUE(CopyFileW((from + L"DormeroTest.exe").c_str(), exe.c_str(), FALSE));
        std::wstring langs = dir.Path() + L"\\Languages";
        CreateDirectoryW(langs.c_str(), nullptr);
        ASSERT_TRUE(CopyFileW((from + L"Languages\\English.ini").c_str(), (langs + L"\\English.ini").c_str(), FALSE));
        journal = dir.Path() + L"\\power-journal.txt";
        config = dir.Path() + L"\\config.ini";
    }
    void TearDown() override {
        EndAllDormero();
        DeleteFileW((dir.Path() + L"\\Languages\\English.ini").c_str());
        RemoveDirectoryW((dir.Path() + L"\\Languages").c_str());
    }
    void WriteConfig(const std::string& settings) { WriteBytes(config, "[Settings]\r\nLanguage=English\r\n" + settings); }

    static std::wstring UserTimeText(const SYSTEMTIME& st) {
        wchar_t buf[64] = {};
        GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, 0, &st, nullptr, buf, 64);
        return buf;
    }
};

TEST_F(MainFlow, CountdownArmedThroughTheWindowIsCarriedOut) {
    // A countdown of zero hours and zero minutes: the first tick carries it out.
    SYSTEMTIME midnight{};
    midnight.wYear = 2000;
    midnight.wMonth = 1;
    midnight.wDay = 1;
    WriteConfig("ShowFuture=0\r\nFiveRember=0\r\nFromTime=" + WideToUtf8(UserTimeText(midnight)) + "\r\n");
    TStartedProcess app;
    ASSERT_TRUE(app.Start(exe, L""));
    HWND main = WaitForMainWindow(30000, true);
    ASSERT_NE(main, nullptr);

    HWND fromNow = FindControl(main, L"Button", L"From now");
    HWND start = FindControl(main, L"Button", L"Start Task");
    ASSERT_TRUE(fromNow && start);
    SendMessageW(fromNow, BM_CLICK, 0, 0);
    Sleep(500);
    SendMessageW(start, BM_CLICK, 0, 0);

    EXPECT_EQ(app.WaitExit(20000), 0u) << "the process ends right after the request";
    std::string lines = ReadFileBytes(journal);
    EXPECT_NE(lines.find("SetThreadExecutionState 0x80000001"), std::string::npos) << lines;
    EXPECT_NE(lines.find("ExitWindowsEx 0x5"), std::string::npos) << lines;
    EXPECT_NE(lines.find("EndOwnProcess"), std::string::npos) << lines;
    std::wstring saved = Utf16FileText(config);
    EXPECT_NE(saved.find(L"started=1"), std::wstring::npos) << WideToUtf8(saved);
    EXPECT_NE(saved.find(L"TimeCase=2"), std::wstring::npos) << WideToUtf8(saved);
}

TEST_F(MainFlow, SavedDailyTaskIsReArmedHiddenAfterALogonStart) {
    SYSTEMTIME st;
    GetLocalTime(&st);
    // Eight seconds from now, on the same day (the test avoids the last minute before midnight).
    if (st.wHour == 23 && st.wMinute == 59) GTEST_SKIP() << "too close to midnight";
    FILETIME ft;
    SystemTimeToFileTime(&st, &ft);
    ULARGE_INTEGER t{{ft.dwLowDateTime, ft.dwHighDateTime}};
    t.QuadPart += 8ull * 10000000ull;
    ft = {t.LowPart, t.HighPart};
    SYSTEMTIME fire;
    FileTimeToSystemTime(&ft, &fire);
    WriteConfig("started=1\r\nTimeCase=3\r\nAction=0\r\nFiveRember=0\r\nShowFuture=0\r\nDialyTime=" +
                WideToUtf8(UserTimeText(fire)) + "\r\n");

    TStartedProcess app;
    ASSERT_TRUE(app.Start(exe, L"-a"));
    HWND main = WaitForMainWindow(30000);
    ASSERT_NE(main, nullptr);
    Sleep(1000);
    EXPECT_FALSE(IsWindowVisible(main)) << "a logon start stays out of sight";
    EXPECT_EQ(app.WaitExit(30000), 0u) << "the re-armed task ran";
    std::string lines = ReadFileBytes(journal);
    EXPECT_NE(lines.find("ExitWindowsEx 0x5"), std::string::npos) << lines;
    EXPECT_EQ(lines.find("SetThreadExecutionState"), std::string::npos) << "re-arming at start asks nothing of the system";
}

TEST_F(MainFlow, ClosingWhileArmedOnlyHides) {
    WriteConfig("ShowFuture=0\r\n");
    TStartedProcess app;
    ASSERT_TRUE(app.Start(exe, L""));
    HWND main = WaitForMainWindow(30000, true);
    ASSERT_NE(main, nullptr);
    SendMessageW(FindControl(main, L"Button", L"From now"), BM_CLICK, 0, 0);
    SendMessageW(FindControl(main, L"Button", L"Start Task"), BM_CLICK, 0, 0);
    Sleep(1000);
    EXPECT_FALSE(IsWindowVisible(main));
    SendMessageW(main, kHandOverMessage, 0, 0);
    ASSERT_TRUE(IsWindowVisible(main));
    PostMessageW(main, WM_CLOSE, 0, 0);
    Sleep(1500);
    EXPECT_TRUE(IsWindow(main)) << "an armed task keeps the program running";
    EXPECT_FALSE(IsWindowVisible(main));
    EXPECT_EQ(app.WaitExit(0), static_cast<DWORD>(STILL_ACTIVE));

    // A second start brings it back.
    ASSERT_FALSE(IsWindowVisible(main));
    TStartedProcess second;
    ASSERT_TRUE(second.Start(exe, L""));
    EXPECT_EQ(second.WaitExit(20000), 0u);
    EXPECT_TRUE(IsWindowVisible(main));
}

}  // namespace
