// The real Dormero.exe under Wine: one copy per logon, hand-over, "$UAC".
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>

#include "shell/Entry.h"
#include "tests/wine/WineTestSupport.h"

namespace {

// The running copy shows itself from its own loop, a moment after the second
// start has handed over and ended.
bool SoonTrue(const std::function<bool()>& probe) {
    for (int i = 0; i < 50 && !probe(); ++i) Sleep(100);
    return probe();
}

class SingleInstance : public testing::Test {
protected:
    void SetUp() override { EndAllDormero(); }
    void TearDown() override { EndAllDormero(); }

    TStartedProcess StartDormero(const std::wstring& args = L"") {
        TStartedProcess p;
        EXPECT_TRUE(p.Start(DormeroExePath(), args));
        return p;
    }
};

TEST_F(SingleInstance, SecondStartBringsTheFirstToTheFront) {
    TStartedProcess first = StartDormero();
    HWND main = WaitForMainWindow(20000, true);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(WindowProcessId(main), first.Pid());

    // Hidden, as it waits in the notification area; the second start must show it.
    ShowWindow(main, SW_HIDE);
    ASSERT_FALSE(IsWindowVisible(main));
    TStartedProcess second = StartDormero();
    EXPECT_EQ(second.WaitExit(20000), 0u);
    EXPECT_TRUE(SoonTrue([main] { return IsWindowVisible(main) != FALSE; }));

    // Minimised is restored too.
    ShowWindow(main, SW_MINIMIZE);
    TStartedProcess third = StartDormero(L"-a");
    EXPECT_EQ(third.WaitExit(20000), 0u);
    EXPECT_TRUE(SoonTrue([main] { return !IsIconic(main); }));
    EXPECT_EQ(first.WaitExit(0), static_cast<DWORD>(STILL_ACTIVE));
    EXPECT_EQ(CountProcessesNamed(L"Dormero.exe"), 1);
}

TEST_F(SingleInstance, UacSwitchRelaunchesAPlainCopy) {
    TStartedProcess launcher = StartDormero(L"$UAC");
    EXPECT_EQ(launcher.WaitExit(20000), 0u);
    HWND main = WaitForMainWindow(20000, true);
    ASSERT_NE(main, nullptr) << "the relaunched copy runs";
    EXPECT_NE(WindowProcessId(main), launcher.Pid());
    EXPECT_EQ(CountProcessesNamed(L"Dormero.exe"), 1);
}

TEST_F(SingleInstance, UacSwitchWhileACopyRunsOnlyHandsOver) {
    TStartedProcess first = StartDormero();
    HWND main = WaitForMainWindow(20000, true);
    ASSERT_NE(main, nullptr);
    ShowWindow(main, SW_HIDE);
    TStartedProcess second = StartDormero(L"$UAC");
    EXPECT_EQ(second.WaitExit(20000), 0u);
    EXPECT_TRUE(SoonTrue([main] { return IsWindowVisible(main) != FALSE; }));
    Sleep(1500);  // a relaunched copy would have shown up by now
    EXPECT_EQ(CountProcessesNamed(L"Dormero.exe"), 1);
}

TEST_F(SingleInstance, SwitchInOtherCaseOrPlaceIsAnOrdinaryStart) {
    for (const wchar_t* args : {L"$uac", L"-x $UAC"}) {
        TStartedProcess p = StartDormero(args);
        HWND main = WaitForMainWindow(20000, true);
        ASSERT_NE(main, nullptr) << args;
        EXPECT_EQ(WindowProcessId(main), p.Pid()) << args << ": this process runs the program itself";
        EndAllDormero();
    }
}

TEST_F(SingleInstance, TwoStartsAtOnceLeaveOneProcess) {
    TStartedProcess a = StartDormero();
    TStartedProcess b = StartDormero();
    HWND main = WaitForMainWindow(20000, true);
    ASSERT_NE(main, nullptr);
    // One of the two ends by itself with 0, whichever lost the race.
    DWORD deadline = GetTickCount() + 20000;
    while (CountProcessesNamed(L"Dormero.exe") > 1 && GetTickCount() < deadline) Sleep(100);
    EXPECT_EQ(CountProcessesNamed(L"Dormero.exe"), 1);
    DWORD ownerPid = WindowProcessId(main);
    TStartedProcess& loser = ownerPid == a.Pid() ? b : a;
    EXPECT_EQ(loser.WaitExit(1000), 0u);
}

TEST_F(SingleInstance, StartWithAStaysHidden) {
    TStartedProcess p = StartDormero(L"-a");
    HWND main = WaitForMainWindow(20000);
    ASSERT_NE(main, nullptr);
    Sleep(500);
    EXPECT_FALSE(IsWindowVisible(main));
}

}  // namespace
