// What other processes and hostile input can do to the program under Wine:
// messages whose parameters pretend to be pointers, ...
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "online/OnlineSeams.h"
#include "system/TextUtil.h"
#include "tests/wine/WineTestSupport.h"

namespace {

constexpr UINT kHandOverWake = WM_APP + 0x2D0;

std::vector<HWND> HandOverWindows(DWORD pid) {
    std::vector<HWND> found;
    for (HWND w = nullptr; (w = FindWindowExW(HWND_MESSAGE, w, L"DormeroUiHandOver", nullptr)) != nullptr;) {
        if (WindowProcessId(w) == pid) found.push_back(w);
    }
    return found;
}

// Sent from a thread of its own, as another process would: the window's
// thread handles it while this one pumps.
LRESULT SendFromElsewhere(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT result = -1;
    std::thread sender([&] { result = SendMessageW(wnd, msg, wParam, lParam); });
    while (WaitForSingleObject(sender.native_handle(), 0) == WAIT_TIMEOUT) PumpMessagesFor(10);
    sender.join();
    return result;
}

TEST(HostileMessages, TheHandOverRunsNoCallThatAMessageNames) {
    auto handOver = TWindowHandOver::Create();
    ASSERT_TRUE(handOver);
    std::vector<HWND> windows = HandOverWindows(GetCurrentProcessId());
    ASSERT_FALSE(windows.empty());
    bool called = false;
    std::function<void()> chosen = [&] { called = true; };
    for (HWND w : windows) {
        EXPECT_EQ(SendFromElsewhere(w, kHandOverWake, 0, reinterpret_cast<LPARAM>(&chosen)), 0);
        EXPECT_EQ(SendFromElsewhere(w, kHandOverWake, reinterpret_cast<WPARAM>(&chosen), 0), 0);
        EXPECT_EQ(SendFromElsewhere(w, kHandOverWake, 0, static_cast<LPARAM>(0x4141414141)), 0);
    }
    EXPECT_FALSE(called);
    // The hand-over still works for the program's own workers.
    bool ran = false;
    std::thread worker([&] { EXPECT_TRUE(handOver->Synchronize([&] { ran = true; })); });
    while (WaitForSingleObject(worker.native_handle(), 0) == WAIT_TIMEOUT) PumpMessagesFor(10);
    worker.join();
    EXPECT_TRUE(ran);
}

// The real program, sent what a hostile process of the same level would send:
// it keeps running and keeps answering.
class HostileProgram : public testing::Test {
protected:
    TTempFolder dir;
    std::wstring exe;

    void SetUp() override {
        EndAllDormero();
        std::wstring from = ExtractFolderPart(DormeroExePath());
        exe = dir.Path() + L"\\DormeroTest.exe";
        ASSERT_TRUE(CopyFileW((from + L"DormeroTest.exe").c_str(), exe.c_str(), FALSE));
        std::wstring langs = dir.Path() + L"\\Languages";
        CreateDirectoryW(langs.c_str(), nullptr);
        ASSERT_TRUE(CopyFileW((from + L"Languages\\English.ini").c_str(), (langs + L"\\English.ini").c_str(), FALSE));
        WriteBytes(dir.Path() + L"\\config.ini", "[Settings]\r\nLanguage=English\r\nShowFuture=0\r\n");
    }
    void TearDown() override {
        EndAllDormero();
        DeleteFileW((dir.Path() + L"\\Languages\\English.ini").c_str());
        RemoveDirectoryW((dir.Path() + L"\\Languages").c_str());
    }
};

TEST_F(HostileProgram, MessagesThatPretendToCarryPointersChangeNothing) {
    TStartedProcess app;
    ASSERT_TRUE(app.Start(exe, L""));
    HWND main = WaitForMainWindow(30000, true);
    ASSERT_NE(main, nullptr);
    std::vector<HWND> handOvers = HandOverWindows(app.Pid());
    ASSERT_FALSE(handOvers.empty());
    const LPARAM chosen = static_cast<LPARAM>(0x4141414141);
    for (HWND w : handOvers) SendMessageTimeoutW(w, kHandOverWake, 0, chosen, SMTO_ABORTIFHUNG, 5000, nullptr);

    // Pointer messages of the window's own controls and menus, from outside.
    DRAWITEMSTRUCT draw{};
    draw.CtlType = ODT_MENU;
    draw.itemData = static_cast<ULONG_PTR>(0x4141414141);
    MEASUREITEMSTRUCT measure{};
    measure.CtlType = ODT_MENU;
    measure.itemData = static_cast<ULONG_PTR>(0x4141414141);
    struct Sent {
        UINT msg;
        LPARAM lParam;
    } sent[] = {
        {WM_NOTIFY, chosen},
        {WM_DRAWITEM, reinterpret_cast<LPARAM>(&draw)},
        {WM_MEASUREITEM, reinterpret_cast<LPARAM>(&measure)},
    };
    std::vector<HWND> targets{main};
    for (HWND c = GetWindow(main, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) targets.push_back(c);
    for (HWND target : targets) {
        for (const auto& s : sent) SendMessageTimeoutW(target, s.msg, 0, s.lParam, SMTO_ABORTIFHUNG, 5000, nullptr);
    }
    DWORD_PTR answer = 0;
    EXPECT_NE(SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &answer), 0)
        << "the window still answers";
    EXPECT_EQ(app.WaitExit(0), static_cast<DWORD>(STILL_ACTIVE)) << "the program still runs";
}

}  // namespace
