// The real program under Wine, in its test copy whose power requests go to a
// journal: a task armed through the window's own controls, a saved daily task
// re-armed hidden after a start with "-a", and closing while armed.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <optional>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "shell/Entry.h"
#include "system/OsFacts_win.h"
#include "system/TextUtil.h"
#include "tests/wine/ConsoleRun.h"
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
// The test copy's timers run 25 times faster: a second of the program is 40 ms.
class ScaledTime {
public:
    ScaledTime() { SetEnvironmentVariableW(L"DORMERO_TEST_TIME_SCALE", L"25"); }
    ~ScaledTime() { SetEnvironmentVariableW(L"DORMERO_TEST_TIME_SCALE", nullptr); }
};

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
    // A countdown's length as the settings file keeps it (a time of day: "12:03:00 AM" is three minutes).
    static std::string CountdownText(int minutes) {
        SYSTEMTIME st{};
        st.wYear = 2000;
        st.wMonth = 1;
        st.wDay = 1;
        st.wMinute = static_cast<WORD>(minutes);
        return WideToUtf8(UserTimeText(st));
    }
    // Starts the test copy on the faster timers; its main window, or null when none came.
    HWND StartScaled(TStartedProcess& app) {
        {
            ScaledTime scaled;
            if (!app.Start(exe, L"")) return nullptr;
        }
        return WaitForMainWindow(30000, true);
    }
};

TEST_F(MainFlow, CountdownArmedThroughTheWindowIsCarriedOut) {
    // The shortest countdown, one minute, in the test copy's faster time (2.4 s).
    WriteConfig("ShowFuture=0\r\nFiveRember=0\r\nFromTime=" + CountdownText(1) + "\r\n");
    TStartedProcess app;
    HWND main = StartScaled(app);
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
    EXPECT_EQ(FindWindowExW(main, nullptr, nullptr, nullptr), nullptr) << "and makes no controls nobody sees";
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
    // Brought back from another process, by the hand-over or the message that brings
    // the window to the front, the buttons are still drawn by the program (the cancel
    // button in the window's colour with a grey frame), not by the system.
    for (UINT bringBack : {kHandOverMessage, 0x809u}) {
        Sleep(1000);
        EXPECT_FALSE(IsWindowVisible(main));
        SendMessageW(main, bringBack, 0, 0);
        for (int i = 0; i < 50 && !IsWindowVisible(main); ++i) Sleep(100);
        ASSERT_TRUE(IsWindowVisible(main)) << std::hex << bringBack;
        HWND cancel = FindControl(main, L"Button", L"Cancel Task");
        ASSERT_NE(cancel, nullptr);
        Sleep(500);
        POINT edge{0, 10};
        ClientToScreen(cancel, &edge);
        HDC screen = GetDC(nullptr);
        const COLORREF frame = GetPixel(screen, edge.x, edge.y);
        ReleaseDC(nullptr, screen);
        EXPECT_EQ(frame, RGB(0xC7, 0xC7, 0xC7)) << "the cancel button's frame after message " << std::hex << bringBack;
        if (bringBack == kHandOverMessage) {
            PostMessageW(main, WM_CLOSE, 0, 0);
            for (int i = 0; i < 50 && IsWindowVisible(main); ++i) Sleep(100);
        }
    }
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
    for (int i = 0; i < 50 && !IsWindowVisible(main); ++i) Sleep(100);
    EXPECT_TRUE(IsWindowVisible(main));
}

// A visible top-level window of the process, other than `except`, with a button of that text.
HWND FindWindowWithButton(DWORD pid, HWND except, const std::wstring& buttonText) {
    struct Search {
        DWORD pid;
        HWND except;
        const std::wstring* text;
        HWND found = nullptr;
    } search{pid, except, &buttonText};
    EnumWindows(
        [](HWND w, LPARAM lp) -> BOOL {
            auto* s = reinterpret_cast<Search*>(lp);
            DWORD owner = 0;
            GetWindowThreadProcessId(w, &owner);
            if (owner != s->pid || w == s->except || !IsWindowVisible(w)) return TRUE;
            if (!FindControl(w, L"Button", *s->text)) return TRUE;
            s->found = w;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND FindVisibleMenu(DWORD pid) {
    for (HWND w = FindWindowExW(nullptr, nullptr, L"#32768", nullptr); w;
         w = FindWindowExW(nullptr, w, L"#32768", nullptr)) {
        DWORD owner = 0;
        GetWindowThreadProcessId(w, &owner);
        if (owner == pid && IsWindowVisible(w)) return w;
    }
    return nullptr;
}

template <class F>
auto WaitFor(DWORD timeoutMs, F probe) -> decltype(probe()) {
    for (DWORD waited = 0;; waited += 50) {
        if (auto found = probe()) return found;
        if (waited >= timeoutMs) return {};
        Sleep(50);
    }
}


TEST_F(MainFlow, ReminderPostponedThroughItsMenuMovesTheActionLater) {
    // A countdown of three minutes with a reminder two minutes before: the reminder
    // comes after one program minute (2.4 s), the action would come after three (7.2 s).
    WriteConfig("ShowFuture=0\r\nTimeCase=2\r\nAction=0\r\nFiveRember=1\r\nRemberTime=2\r\nFromTime=" +
                CountdownText(3) + "\r\n");
    TStartedProcess app;
    HWND main = StartScaled(app);
    ASSERT_NE(main, nullptr);
    HWND start = FindControl(main, L"Button", L"Start Task");
    ASSERT_NE(start, nullptr);
    SendMessageW(FindControl(main, L"Button", L"From now"), BM_CLICK, 0, 0);
    Sleep(300);
    PostMessageW(start, BM_CLICK, 0, 0);
    DWORD armedAt = GetTickCount();

    HWND notice = WaitFor(15000, [&] { return FindWindowWithButton(app.Pid(), main, L"Delay alert"); });
    ASSERT_NE(notice, nullptr) << "the reminder came";
    EXPECT_TRUE(GetWindowLongW(notice, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(ReadFileBytes(journal).find("ExitWindowsEx"), std::string::npos);

    // "Delay alert" opens the postponement menu under the button; the first item is 10 minutes.
    HWND later = FindControl(notice, L"Button", L"Delay alert");
    RECT button;
    GetWindowRect(later, &button);
    PostMessageW(later, BM_CLICK, 0, 0);
    HWND menu = WaitFor(5000, [&] { return FindVisibleMenu(app.Pid()); });
    ASSERT_NE(menu, nullptr) << "the postponement menu opened";
    RECT menuRect;
    GetWindowRect(menu, &menuRect);
    EXPECT_LE(std::abs(menuRect.top - button.bottom), 4) << "the menu opens below the button";
    EXPECT_LE(std::abs(menuRect.left - button.left), 4);
    PostMessageW(menu, WM_KEYDOWN, VK_DOWN, 0);
    PostMessageW(menu, WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_TRUE(WaitFor(5000, [&] { return !IsWindow(notice) || !IsWindowVisible(notice); }))
        << "the reminder closed after the choice";

    // Past the first moment the program still waits: ten program minutes more (24 s).
    DWORD sinceArming = GetTickCount() - armedAt;
    if (sinceArming < 12000) Sleep(12000 - sinceArming);
    EXPECT_EQ(ReadFileBytes(journal).find("ExitWindowsEx"), std::string::npos) << "nothing at the old moment";
    EXPECT_EQ(app.WaitExit(0), static_cast<DWORD>(STILL_ACTIVE));

    // It reminds again before the new moment; left alone, that reminder runs out
    // and the action is carried out.
    EXPECT_EQ(app.WaitExit(90000), 0u);
    DWORD elapsed = GetTickCount() - armedAt;
    EXPECT_GE(elapsed, (180u + 600u) * 40u - 2000u) << "carried out at the new moment, not before";
    EXPECT_NE(ReadFileBytes(journal).find("ExitWindowsEx 0x5"), std::string::npos) << ReadFileBytes(journal);
}

// "When a program ends" on a helper program: nothing while it runs; once it has
// ended and the restart grace is over, the reminder counts down from its end and
// the action is carried out. The test copy's faster time makes the 15 s grace
// 0.6 s and the one-minute reminder 2.4 s.
TEST_F(MainFlow, ProgramEndsTaskRemindsAndRunsAfterTheProgramEnded) {
    std::wstring from = ExtractFolderPart(DormeroExePath());
    std::wstring helperExe = dir.Path() + L"\\render-job.exe";
    ASSERT_TRUE(CopyFileW((from + L"dormero_probe.exe").c_str(), helperExe.c_str(), FALSE));
    WriteConfig("ShowFuture=0\r\nTimeCase=7\r\nAction=1\r\nFiveRember=1\r\nRemberTime=1\r\nWatchProgram=Render-Job.exe\r\n");
    TStartedProcess app;
    HWND main = StartScaled(app);
    ASSERT_NE(main, nullptr);
    HWND start = FindControl(main, L"Button", L"Start Task");
    ASSERT_NE(start, nullptr);
    ASSERT_NE(FindControl(main, L"Button", L"When a program ends"), nullptr);

    // Not running yet: refused, with the program's name in the text, and nothing armed.
    PostMessageW(start, BM_CLICK, 0, 0);
    HWND refusal = WaitFor(10000, [&] { return FindWindowWithButton(app.Pid(), main, L"OK"); });
    ASSERT_NE(refusal, nullptr) << "the refusal is shown";
    PostMessageW(FindControl(refusal, L"Button", L"OK"), BM_CLICK, 0, 0);
    EXPECT_TRUE(WaitFor(5000, [&] { return !IsWindow(refusal) || !IsWindowVisible(refusal); }));
    EXPECT_NE(FindControl(main, L"Button", L"Start Task"), nullptr) << "still not armed";

    TStartedProcess helper;
    ASSERT_TRUE(helper.Start(helperExe, L"sleep 600"));
    Sleep(300);
    PostMessageW(start, BM_CLICK, 0, 0);
    EXPECT_TRUE(WaitFor(10000, [&] { return !IsWindowVisible(main); })) << "armed, the window goes to the tray";
    // Twenty program minutes pass while the helper runs: nothing happens.
    Sleep(2000);
    EXPECT_EQ(ReadFileBytes(journal).find("ExitWindowsEx"), std::string::npos) << ReadFileBytes(journal);
    EXPECT_EQ(FindWindowWithButton(app.Pid(), main, L"Delay alert"), nullptr) << "no reminder while it runs";
    ASSERT_EQ(app.WaitExit(0), static_cast<DWORD>(STILL_ACTIVE));

    helper.Kill();
    DWORD endedAt = GetTickCount();
    HWND notice = WaitFor(15000, [&] { return FindWindowWithButton(app.Pid(), main, L"Delay alert"); });
    ASSERT_NE(notice, nullptr) << "the reminder came after the program ended";
    EXPECT_EQ(ReadFileBytes(journal).find("ExitWindowsEx"), std::string::npos) << "the reminder comes first";

    // Left alone, the reminder runs out and the restart is asked for, forced as before.
    EXPECT_EQ(app.WaitExit(30000), 0u);
    EXPECT_GE(GetTickCount() - endedAt, 60u * 40u - 1000u) << "a minute of program time after the end";
    std::string lines = ReadFileBytes(journal);
    EXPECT_NE(lines.find("ExitWindowsEx 0x6"), std::string::npos) << lines;
    EXPECT_NE(Utf16FileText(config).find(L"TimeCase=7"), std::wstring::npos);
}

// A gentle close: the request forces only programs that hang, and the program
// stays to hear whether the session ends; asked whether it may end, it says yes
// without closing. No end comes (the test copy's request reaches no system), so
// the user is told that a program did not agree, and the one-time task is over.
TEST_F(MainFlow, GentleCloseThatNoSessionEndFollowsIsReportedAndEndsTheTask) {
    WriteConfig("ShowFuture=0\r\nFiveRember=0\r\nTimeCase=2\r\nAction=0\r\nGentleClose=1\r\nFromTime=" +
                CountdownText(1) + "\r\n");
    TStartedProcess app;
    HWND main = StartScaled(app);
    ASSERT_NE(main, nullptr);
    HWND start = FindControl(main, L"Button", L"Start Task");
    ASSERT_NE(start, nullptr);
    PostMessageW(start, BM_CLICK, 0, 0);

    ASSERT_TRUE(WaitFor(15000, [&] { return ReadFileBytes(journal).find("ExitWindowsEx") != std::string::npos; }));
    std::string lines = ReadFileBytes(journal);
    EXPECT_EQ(lines.find("ExitWindowsEx 0x5"), std::string::npos) << "not forced: " << lines;
    // Windows 8 and later shut down hybrid; the prefix says which the program runs on.
    const char* expected = IsWin8OrLater() ? "ExitWindowsEx 0x400011 " : "ExitWindowsEx 0x11 ";
    EXPECT_NE(lines.find(expected), std::string::npos) << "shut down forcing only hung programs: " << lines;
    EXPECT_EQ(lines.find("EndOwnProcess"), std::string::npos) << lines;

    DWORD_PTR answer = 0;
    ASSERT_TRUE(SendMessageTimeoutW(main, WM_QUERYENDSESSION, 0, 0, SMTO_BLOCK, 5000, &answer));
    EXPECT_EQ(answer, 1u) << "the session may end";
    Sleep(500);
    EXPECT_TRUE(IsWindow(main)) << "but the program waits for the answer instead of closing";
    EXPECT_EQ(app.WaitExit(0), static_cast<DWORD>(STILL_ACTIVE));

    HWND refusal = WaitFor(20000, [&] { return FindWindowWithButton(app.Pid(), main, L"OK"); });
    ASSERT_NE(refusal, nullptr) << "the user is told";
    PostMessageW(FindControl(refusal, L"Button", L"OK"), BM_CLICK, 0, 0);
    EXPECT_NE(WaitFor(5000, [&] { return FindControl(main, L"Button", L"Start Task"); }), nullptr)
        << "the one-time task is over, as after any refused request";
    EXPECT_EQ(app.WaitExit(0), static_cast<DWORD>(STILL_ACTIVE));
    EXPECT_EQ(ReadFileBytes(journal).find("EndOwnProcess"), std::string::npos);
}

// The language files of a folder in the order the system lists them, as the
// language menu shows them.
std::vector<std::wstring> ListedLanguages(const std::wstring& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((folder + L"\\Languages\\*.ini").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return names;
    do {
        std::wstring name = fd.cFileName;
        names.push_back(name.substr(0, name.size() - 4));
    } while (FindNextFileW(h, &fd));
    FindClose(h);
    return names;
}

TEST_F(MainFlow, LanguageChosenFromTheFrameMenuTranslatesTheWindowAtOnce) {
    std::wstring from = ExtractFolderPart(DormeroExePath());
    std::wstring german = dir.Path() + L"\\Languages\\German.ini";
    ASSERT_TRUE(CopyFileW((from + L"Languages\\German.ini").c_str(), german.c_str(), FALSE));
    std::vector<std::wstring> listed = ListedLanguages(dir.Path());
    auto at = std::find(listed.begin(), listed.end(), L"German");
    ASSERT_NE(at, listed.end());
    WriteConfig("ShowFuture=0\r\n");
    TStartedProcess app;
    ASSERT_TRUE(app.Start(exe, L""));
    HWND main = WaitForMainWindow(30000, true);
    ASSERT_NE(main, nullptr);
    ASSERT_NE(FindControl(main, L"Button", L"From now"), nullptr);

    // The frame's menu button is the third from the right in the caption bar.
    RECT rc;
    GetClientRect(main, &rc);
    LPARAM point = MAKELPARAM(rc.right - 74, 16);
    PostMessageW(main, WM_LBUTTONDOWN, MK_LBUTTON, point);
    PostMessageW(main, WM_LBUTTONUP, 0, point);
    HWND menu = WaitFor(5000, [&] { return FindVisibleMenu(app.Pid()); });
    ASSERT_NE(menu, nullptr) << "the frame's menu opened";
    // Up from no choice: "About..", "dark mode", then the language sub-menu.
    for (int i = 0; i < 3; ++i) PostMessageW(menu, WM_KEYDOWN, VK_UP, 0);
    PostMessageW(menu, WM_KEYDOWN, VK_RIGHT, 0);
    Sleep(300);
    HWND sub = nullptr;
    for (HWND w = FindWindowExW(nullptr, nullptr, L"#32768", nullptr); w;
         w = FindWindowExW(nullptr, w, L"#32768", nullptr))
        if (w != menu && IsWindowVisible(w)) sub = w;
    HWND keys = sub ? sub : menu;
    for (long i = 0; i < at - listed.begin(); ++i) PostMessageW(keys, WM_KEYDOWN, VK_DOWN, 0);
    PostMessageW(keys, WM_KEYDOWN, VK_RETURN, 0);

    EXPECT_NE(WaitFor(5000, [&] { return FindControl(main, L"Button", L"Ab jetzt"); }), nullptr)
        << "the kind choices speak German";
    // The window is translated control by control; the Start button comes later.
    EXPECT_NE(WaitFor(5000, [&] { return FindControl(main, L"Button", L"Aufgabe starten"); }), nullptr);
    EXPECT_EQ(FindControl(main, L"Button", L"From now"), nullptr);

    // The choice is kept with the settings.
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(app.WaitExit(20000), 0u);
    EXPECT_NE(Utf16FileText(config).find(L"Language=German"), std::wstring::npos) << WideToUtf8(Utf16FileText(config));
    DeleteFileW(german.c_str());
}

// Wine has no desktop shell window here; a window of its class stands for it, so
// that the program puts its icon into the notification area.
class TStandInShell {
public:
    TStandInShell() {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"Progman";
        RegisterClassW(&wc);
        FWnd = CreateWindowExW(WS_EX_TOOLWINDOW, L"Progman", L"Program Manager", WS_POPUP | WS_VISIBLE, 0, 0, 1, 1,
                               nullptr, nullptr, wc.hInstance, nullptr);
    }
    ~TStandInShell() {
        if (FWnd) DestroyWindow(FWnd);
        UnregisterClassW(L"Progman", GetModuleHandleW(nullptr));
    }

private:
    HWND FWnd = nullptr;
};

TEST_F(MainFlow, ArmedProgramWaitsInTheTrayAndItsMenuBringsTheWindowBack) {
    WriteConfig("ShowFuture=0\r\nTimeCase=2\r\n");
    TStandInShell shell;
    std::vector<HWND> before = TrayIconWindows();
    TStartedProcess app;
    ASSERT_TRUE(app.Start(exe, L""));
    HWND main = WaitForMainWindow(30000, true);
    ASSERT_NE(main, nullptr);
    SendMessageW(FindControl(main, L"Button", L"Start Task"), BM_CLICK, 0, 0);
    ASSERT_FALSE(IsWindowVisible(main)) << "armed, the window goes to the notification area";

    HWND icon = WaitFor(5000, [&]() -> HWND {
        PumpMessagesFor(50);
        for (HWND w : TrayIconWindows())
            if (std::find(before.begin(), before.end(), w) == before.end()) return w;
        return nullptr;
    });
    ASSERT_NE(icon, nullptr) << "the icon is drawn in the stand-alone tray of the virtual screen";
    RECT r{};
    GetWindowRect(icon, &r);
    ClickAt(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
    HWND menu = WaitFor(5000, [&] { return FindVisibleMenu(app.Pid()); });
    ASSERT_NE(menu, nullptr) << "a right click opens the tray menu";
    RECT m{};
    GetWindowRect(menu, &m);
    POINT cursor;
    GetCursorPos(&cursor);
    bool nearCorner = false;
    for (LONG x : {m.left, m.right})
        for (LONG y : {m.top, m.bottom}) nearCorner = nearCorner || (std::abs(x - cursor.x) <= 4 && std::abs(y - cursor.y) <= 4);
    EXPECT_TRUE(nearCorner)
        << "the menu opens where the pointer is";
    // "Show Main Form" comes first.
    PostMessageW(menu, WM_KEYDOWN, VK_DOWN, 0);
    PostMessageW(menu, WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_TRUE(WaitFor(5000, [&] { return IsWindowVisible(main) != FALSE; }));
    EXPECT_EQ(app.WaitExit(0), static_cast<DWORD>(STILL_ACTIVE)) << "the task stays armed";
}

// ---- The command line -----------------------------------------------------------

// The test copy beside the companion under the name the companion starts.
class CommandLine : public MainFlow {
protected:
    void SetUp() override {
        MainFlow::SetUp();
        std::wstring from = ExtractFolderPart(DormeroExePath());
        program = dir.Path() + L"\\Dormero.exe";
        companion = dir.Path() + L"\\Dormero.com";
        ASSERT_TRUE(CopyFileW(exe.c_str(), program.c_str(), FALSE));
        ASSERT_TRUE(CopyFileW((from + L"Dormero.com").c_str(), companion.c_str(), FALSE));
    }
    TConsoleRun Run(const std::wstring& args, const std::string& input = {}) { return RunConsole(companion, args, input); }
    nlohmann::json Status() {
        TConsoleRun run = Run(L"status --json");
        EXPECT_EQ(run.Exit, 0u) << run.Err;
        return nlohmann::json::parse(run.Out, nullptr, false);
    }
    std::wstring program, companion;
};

TEST_F(CommandLine, ACountdownArmedFromTheConsoleIsShownRemindedAndCarriedOut) {
    WriteConfig("ShowFuture=0\r\n");
    const std::string before = ReadFileBytes(config);
    // No copy runs: a bad value changes nothing and starts nothing; a status reaches nobody.
    TConsoleRun bad = Run(L"shutdown --in 5x");
    EXPECT_EQ(bad.Exit, 1u);
    EXPECT_NE(bad.Err.find("\"5x\""), std::string::npos) << bad.Err;
    EXPECT_EQ(bad.Out, "");
    TConsoleRun nobody = Run(L"status --json");
    EXPECT_EQ(nobody.Exit, 4u) << nobody.Out;
    EXPECT_EQ(CountProcessesNamed(L"Dormero.exe"), 0);
    EXPECT_EQ(ReadFileBytes(config), before);

    // Ten program minutes (24 s), reminded one minute before; the companion starts the program.
    TConsoleRun armed;
    {
        ScaledTime scaled;
        armed = Run(L"shutdown --in 10m --remind 1");
    }
    ASSERT_EQ(armed.Exit, 0u) << armed.Err;
    EXPECT_NE(armed.Out.find("shut down"), std::string::npos) << armed.Out;
    nlohmann::json status = Status();
    ASSERT_FALSE(status.is_discarded());
    EXPECT_EQ(status["armed"], true);
    EXPECT_EQ(status["action"], "shutdown");
    EXPECT_EQ(status["kind"], "countdown");
    EXPECT_GT(status["seconds_left"].get<int>(), 0);
    EXPECT_LE(status["seconds_left"].get<int>(), 600);
    EXPECT_NE(Utf16FileText(config).find(L"TimeCase=2"), std::wstring::npos) << "saved as Start saves";

    // Brought to the front, the window shows the armed countdown.
    HWND main = WaitForMainWindow(10000);
    ASSERT_NE(main, nullptr);
    DWORD pid = WindowProcessId(main);
    SendMessageW(main, kHandOverMessage, 0, 0);
    HWND cancel = WaitFor(10000, [&] { return FindControl(main, L"Button", L"Cancel Task"); });
    EXPECT_NE(cancel, nullptr) << "the window shows the task as armed";

    HWND notice = WaitFor(30000, [&] { return FindWindowWithButton(pid, main, L"Delay alert"); });
    EXPECT_NE(notice, nullptr) << "the reminder came";
    std::string lines;
    WaitFor(60000, [&] { return (lines = ReadFileBytes(journal)).find("ExitWindowsEx 0x5") != std::string::npos; });
    EXPECT_NE(lines.find("ExitWindowsEx 0x5"), std::string::npos) << lines;
}

TEST_F(CommandLine, CancellingAProtectedTaskTakesThePasswordFromStandardInput) {
    // The password comes back with a repeating task of the settings (here a daily one).
    WriteConfig("ShowFuture=0\r\nTimeCase=3\r\nenabPsw=1\r\nPsw=s3cret\r\n");
    TStartedProcess app;
    ASSERT_TRUE(app.Start(program, L"-a"));
    ASSERT_NE(WaitForMainWindow(30000), nullptr);
    TConsoleRun armed = Run(L"lock --in 2h");
    ASSERT_EQ(armed.Exit, 0u) << armed.Err;

    for (const char* wrong : {"", "wrong\n", "S3CRET\r\n"}) {
        TConsoleRun refused = Run(L"cancel", wrong);
        EXPECT_EQ(refused.Exit, 3u) << wrong;
        EXPECT_NE(refused.Err.find("password"), std::string::npos) << refused.Err;
    }
    EXPECT_EQ(Status()["armed"], true) << "still armed after wrong passwords";
    const std::string saved = ReadFileBytes(config);
    TConsoleRun bad = Run(L"cancel --for-ever", "s3cret\n");
    EXPECT_EQ(bad.Exit, 1u);
    EXPECT_EQ(ReadFileBytes(config), saved) << "a bad argument changes nothing";
    TConsoleRun twice = Run(L"restart --in 5m");
    EXPECT_EQ(twice.Exit, 2u) << "a second task is refused while one is armed";

    TConsoleRun cancelled = Run(L"cancel", "s3cret\r\n");
    EXPECT_EQ(cancelled.Exit, 0u) << cancelled.Err;
    nlohmann::json status = Status();
    EXPECT_EQ(status["armed"], false);
    EXPECT_EQ(app.WaitExit(0), static_cast<DWORD>(STILL_ACTIVE));
    EXPECT_EQ(ReadFileBytes(journal).find("LockWorkStation"), std::string::npos);
}

// The Windows version Wine reports to one program file, as its application defaults say.
class TAppVersion {
public:
    TAppVersion(const std::wstring& exeName, const wchar_t* version)
        : FKey(L"Software\\Wine\\AppDefaults\\" + exeName) {
        RegSetKeyValueW(HKEY_CURRENT_USER, FKey.c_str(), L"Version", REG_SZ, version,
                        static_cast<DWORD>((wcslen(version) + 1) * sizeof(wchar_t)));
    }
    ~TAppVersion() { RegDeleteKeyW(HKEY_CURRENT_USER, FKey.c_str()); }

private:
    std::wstring FKey;
};

// The console reaches the task itself, never the window's controls: a refused
// request leaves everything as it was, power off is power off, and a copy in a
// folder users can change (Windows 10: no logon task for it) hears the warning in
// its answer instead of a box that waits for a click.
TEST_F(CommandLine, EveryRequestReachesTheTaskAndNoneWaitsOnABox) {
    WriteConfig("ShowFuture=0\r\nTimeCase=3\r\nFiveRember=0\r\n");
    TAppVersion win10(L"Dormero.exe", L"win10");
    {
        TStartedProcess app;
        ASSERT_TRUE(app.Start(program, L"-a"));
        HWND main = WaitForMainWindow(30000);
        ASSERT_NE(main, nullptr);
        TConsoleRun refused = Run(L"shutdown --ends notrunning.exe");
        EXPECT_EQ(refused.Exit, 2u) << refused.Out;
        EXPECT_NE(refused.Err.find("notrunning.exe"), std::string::npos) << refused.Err;
        EXPECT_EQ(Status()["armed"], false);
        // Closed while nothing is armed, the program saves what its editor holds: still the daily kind.
        PostMessageW(main, WM_CLOSE, 0, 0);
        EXPECT_EQ(app.WaitExit(20000), 0u);
        const std::wstring saved = Utf16FileText(config);
        EXPECT_NE(saved.find(L"TimeCase=3"), std::wstring::npos) << WideToUtf8(saved);
        EXPECT_EQ(saved.find(L"notrunning"), std::wstring::npos);
    }

    // The program the companion finds beside it, on the faster timers.
    TStartedProcess app;
    {
        ScaledTime scaled;
        ASSERT_TRUE(app.Start(program, L""));
    }
    HWND main = WaitForMainWindow(30000, true);
    ASSERT_NE(main, nullptr);
    const DWORD started = GetTickCount();
    TConsoleRun daily = Run(L"poweroff --daily 23:00");
    EXPECT_EQ(daily.Exit, 0u) << daily.Err;
    EXPECT_LT(GetTickCount() - started, 30000u) << "no request waits for a click";
    EXPECT_NE(daily.Out.find("power off"), std::string::npos) << daily.Out;
    EXPECT_NE(daily.Out.find("administrator rights"), std::string::npos) << "the warning travels back: " << daily.Out;
    EXPECT_EQ(FindWindowWithButton(app.Pid(), main, L"OK"), nullptr) << "no box opened";
    nlohmann::json status = Status();
    EXPECT_EQ(status["action"], "poweroff");
    EXPECT_EQ(status["kind"], "daily");

    TConsoleRun cancelled = Run(L"cancel");
    EXPECT_EQ(cancelled.Exit, 0u) << cancelled.Err;
    TConsoleRun countdown = Run(L"poweroff --in 1m --no-remind");
    EXPECT_EQ(countdown.Exit, 0u) << countdown.Err;
    std::string lines;
    WaitFor(30000, [&] { return (lines = ReadFileBytes(journal)).find("ExitWindowsEx ") != std::string::npos; });
    EXPECT_TRUE(
lines.find("ExitWindowsEx 0xD ") != std::string::npos)
        << "shut down, forced, power off: " << lines;
}

// ---- The theme as Windows has it ----------------------------------------------------

void SetAppsUseLightTheme(std::optional<DWORD> value) {
    const wchar_t* key = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
    if (value)
        RegSetKeyValueW(HKEY_CURRENT_USER, key, L"AppsUseLightTheme", REG_DWORD, &*value, sizeof(DWORD));
    else
        RegDeleteKeyValueW(HKEY_CURRENT_USER, key, L"AppsUseLightTheme");
}

// The screen colour of a point of the window's body, left of the choices.
COLORREF BodyColour(HWND main) {
    POINT p{12, 300};
    ClientToScreen(main, &p);
    HDC screen = GetDC(nullptr);
    COLORREF c = GetPixel(screen, p.x, p.y);
    ReleaseDC(nullptr, screen);
    return c;
}

TEST_F(MainFlow, ANewSettingsFileFollowsWindowsThemeWhileTheProgramRuns) {
    const COLORREF dark = RGB(0x1F, 0x23, 0x30), light = RGB(0xFF, 0xFF, 0xFF);
    struct TRestore {
        ~TRestore() { SetAppsUseLightTheme(std::nullopt); }
    } restore;
    SetAppsUseLightTheme(0);
    WriteConfig("ShowFuture=0\r\n");  // no theme of its own
    TStartedProcess app;
    ASSERT_TRUE(app.Start(exe, L""));
    HWND main = WaitForMainWindow(30000, true);
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(WaitFor(5000, [&] { return BodyColour(main) == dark; })) << std::hex << BodyColour(main);

    SetAppsUseLightTheme(1);
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"ImmersiveColorSet"),
                        SMTO_ABORTIFHUNG, 5000, &ignored);
    EXPECT_TRUE(WaitFor(5000, [&] { return BodyColour(main) == light; })) << std::hex << BodyColour(main);
}

}  // namespace
