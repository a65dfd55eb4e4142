// The power seams against the real system calls (Wine's, in CI). Only the calls
// that leave the session alone run here: the token's privileges, the execution
// state, file checks, child processes and ending a child runner. Shut down,
// restart, log off, power off, suspend, lock and display off are never called.
#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "power/ActionExecutor_win.h"
#include "power/Hibernation_win.h"
#include "power/PowerOps_win.h"
#include "system/OsFacts_win.h"
#include "tests/wine/WineTestSupport.h"

namespace {

// The privilege's state in the process token: -1 absent, 0 off, 1 on.
int PrivilegeState(const wchar_t* name) {
    LUID luid{};
    if (!LookupPrivilegeValueW(nullptr, name, &luid)) return -1;
    HANDLE raw = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &raw)) return -1;
    DWORD size = 0;
    GetTokenInformation(raw, TokenPrivileges, nullptr, 0, &size);
    std::vector<BYTE> buffer(size);
    int state = -1;
    if (GetTokenInformation(raw, TokenPrivileges, buffer.data(), size, &size)) {
        auto* privileges = reinterpret_cast<TOKEN_PRIVILEGES*>(buffer.data());
        for (DWORD i = 0; i < privileges->PrivilegeCount; ++i) {
            const LUID& l = privileges->Privileges[i].Luid;
            if (l.LowPart == luid.LowPart && l.HighPart == luid.HighPart) {
                state = (privileges->Privileges[i].Attributes & SE_PRIVILEGE_ENABLED) ? 1 : 0;
            }
        }
    }
    CloseHandle(raw);
    return state;
}

TEST(PowerOpsWine, ShutdownPrivilegeOnAndOff) {
    ASSERT_NE(PrivilegeState(kShutdownPrivilege), -1) << "the token holds the shutdown privilege";
    TPowerOpsWin ops;
    ASSERT_TRUE(ops.EnablePrivilege(kShutdownPrivilege, true));
    EXPECT_EQ(PrivilegeState(kShutdownPrivilege), 1);
    ASSERT_TRUE(ops.EnablePrivilege(kShutdownPrivilege, false));
    EXPECT_EQ(PrivilegeState(kShutdownPrivilege), 0);
    // Twice in a row changes nothing and still succeeds.
    EXPECT_TRUE(ops.EnablePrivilege(kShutdownPrivilege, false));
    EXPECT_EQ(PrivilegeState(kShutdownPrivilege), 0);
}

TEST(PowerOpsWine, UnknownPrivilegeFailsWithTheSystemsReason) {
    TPowerOpsWin ops;
    EXPECT_FALSE(ops.EnablePrivilege(L"SeNoSuchPrivilege", true));
    EXPECT_EQ(ops.LastErrorText(), SystemErrorText(ERROR_NO_SUCH_PRIVILEGE));
    EXPECT_NE(ops.LastErrorText(), L"Error 1313") << "the system has a text for it";
}

TEST(PowerOpsWine, SystemErrorText) {
    std::wstring denied = SystemErrorText(ERROR_ACCESS_DENIED);
    ASSERT_FALSE(denied.empty());
    EXPECT_NE(denied.back(), L'\n');
    EXPECT_NE(denied.back(), L'\r');
    EXPECT_EQ(SystemErrorText(0x2BADF00Du), L"Error 732819469");
    EXPECT_EQ(SystemErrorText(ERROR_SUCCESS), L"") << "no reason rather than \"completed successfully\"";
}

// Dropping the system-required state before hibernating keeps only ES_CONTINUOUS.
TEST(PowerOpsWine, ExecutionState) {
    TPowerOpsWin ops;
    ops.SetThreadExecutionState(kEsContinuous | kEsSystemRequired);
    EXPECT_EQ(ops.SetThreadExecutionState(kEsContinuous), kEsContinuous | kEsSystemRequired);
    EXPECT_EQ(ops.SetThreadExecutionState(kEsContinuous), kEsContinuous);
}

TEST(PowerOpsWine, VersionAnswers) {
    EXPECT_TRUE(IsXPOrLater());
    TPowerVersion v = CurrentPowerVersion();
    EXPECT_TRUE(v.XPOrLater);
    EXPECT_EQ(v.Win8OrLater, IsWindowsAtLeast(6, 2, 0));
}

std::string ReadAll(const std::wstring& path) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return {};
    char buffer[256];
    DWORD n = 0;
    std::string text = ReadFile(h, buffer, sizeof(buffer), &n, nullptr) ? std::string(buffer, n) : std::string();
    CloseHandle(h);
    return text;
}

// The own process ends at once with exit code 0: nothing after the call runs.
TEST(PowerOpsWine, EndOwnProcess) {
    TTempFolder dir;
    std::wstring marker = dir.Path() + L"\\marker.txt";
    ASSERT_TRUE(SetEnvironmentVariableW(L"DORMERO_POWER_MARKER", marker.c_str()));
    TStartedProcess child;
    ASSERT_TRUE(child.Start(DormeroTestRunnerPath(), L"--gtest_filter=WineHelpers.PowerEndOwnProcess"));
    EXPECT_EQ(child.WaitExit(30000), 0u);
    SetEnvironmentVariableW(L"DORMERO_POWER_MARKER", nullptr);
    EXPECT_EQ(ReadAll(marker), "before");
}

TEST(WineHelpers, PowerEndOwnProcess) {
    if (!IsChildRun()) GTEST_SKIP() << "only as a child of PowerOpsWine.EndOwnProcess";
    wchar_t marker[MAX_PATH] = {};
    ASSERT_GT(GetEnvironmentVariableW(L"DORMERO_POWER_MARKER", marker, MAX_PATH), 0u);
    WriteBytes(marker, "before");
    TPowerOpsWin ops;
    ops.EndOwnProcess();
    WriteBytes(marker, "after");
    ADD_FAILURE() << "still running";
}

TEST(HibernationWine, FileFactsAndChildProcesses) {
    THibernationSystemWin system;
    TTempFolder dir;
    std::wstring file = dir.Path() + L"\\hiberfil.sys";
    EXPECT_FALSE(system.FileExists(file));
    WriteBytes(file, "");
    EXPECT_TRUE(system.FileExists(file));

    wchar_t expected[MAX_PATH];
    ASSERT_GT(GetSystemDirectoryW(expected, MAX_PATH), 0u);
    EXPECT_EQ(system.SystemFolder(), expected);
    EXPECT_TRUE(system.FileExists(system.SystemFolder() + L"\\cmd.exe"));

    // The seam runs a quoted full path, as the switch-on command is built.
    std::wstring cmd = L"\"" + system.SystemFolder() + L"\\cmd.exe\" /c exit 3";
    EXPECT_EQ(system.RunAndWait(cmd, kShowHidden, kWaitInfinite), 3);
    EXPECT_EQ(system.RunAndWait(L"\"" + dir.Path() + L"\\missing.exe\" -H ON", kShowHidden, kWaitInfinite), -1);
}

}  // namespace
