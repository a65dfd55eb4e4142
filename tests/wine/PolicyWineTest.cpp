// The real program under Wine with machine policies in the registry
// (HKLM\Software\Policies\Dormero): online services off means no request reaches
// the loopback server, and an enforced task is armed at start, registers the
// logon task, and refuses its cancel; "/unregister" removes the logon task.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "settings/Policies.h"
#include "shell/Entry.h"
#include "shell/ManagedSettings.h"
#include "system/TextUtil.h"
#include "tests/wine/OnlineServerSupport.h"
#include "tests/wine/WineTestSupport.h"

namespace {

// The policy key for one test, deleted whole when the test ends.
class TPolicyKey {
public:
    TPolicyKey() { RegCreateKeyExW(HKEY_LOCAL_MACHINE, kPolicyKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &FKey, nullptr); }
    ~TPolicyKey() {
        if (FKey) RegCloseKey(FKey);
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, kPolicyKey);
    }
    bool Dword(const wchar_t* name, DWORD value) {
        return FKey && RegSetValueExW(FKey, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4) == 0;
    }
    bool Text(const wchar_t* name, const std::wstring& value) {
        return FKey && RegSetValueExW(FKey, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                      static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) == 0;
    }

private:
    HKEY FKey = nullptr;
};

std::wstring WindowText(HWND w) {
    wchar_t text[512] = {};
    GetWindowTextW(w, text, 512);
    return text;
}

HWND ChildWithText(HWND parent, const wchar_t* cls, const std::wstring& text) {
    struct Search {
        const wchar_t* cls;
        const std::wstring* text;
        HWND found = nullptr;
    } search{cls, &text};
    EnumChildWindows(
        parent,
        [](HWND w, LPARAM p) -> BOOL {
            auto* s = reinterpret_cast<Search*>(p);
            wchar_t c[64] = {};
            GetClassNameW(w, c, 64);
            if (SameText(c, s->cls) && WindowText(w) == *s->text) {
                s->found = w;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// A visible top-level window of the process holding a static text.
HWND WaitForBoxWithText(DWORD pid, const std::wstring& text, DWORD timeoutMs) {
    struct Search {
        DWORD pid;
        const std::wstring* text;
        HWND found = nullptr;
    };
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    do {
        Search s{pid, &text};
        EnumWindows(
            [](HWND w, LPARAM p) -> BOOL {
                auto* s = reinterpret_cast<Search*>(p);
                if (WindowProcessId(w) == s->pid && IsWindowVisible(w) && ChildWithText(w, L"Static", *s->text)) {
                    s->found = w;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&s));
        if (s.found) return s.found;
        Sleep(100);
    } while (GetTickCount64() < end);
    return nullptr;
}

std::wstring LogonTaskFile() {
    wchar_t windows[MAX_PATH] = {};
    GetWindowsDirectoryW(windows, MAX_PATH);
    return std::wstring(windows) + L"\\Tasks\\Dormero Task.job";
}

class PolicyFlow : public testing::Test {
protected:
    TTempFolder dir;
    std::wstring exe;
    TLoopbackServer server;

    void SetUp() override {
        EndAllDormero();
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, kPolicyKey);
        ASSERT_TRUE(server.IsRunning());
        std::wstring from = ExtractFolderPart(DormeroExePath());
        exe = dir.Path() + L"\\DormeroTest.exe";
        ASSERT_TRUE(CopyFileW((from + L"DormeroTest.exe").c_str(), exe.c_str(), FALSE));
        std::wstring langs = dir.Path() + L"\\Languages";
        CreateDirectoryW(langs.c_str(), nullptr);
        ASSERT_TRUE(CopyFileW((from + L"Languages\\English.ini").c_str(), (langs + L"\\English.ini").c_str(), FALSE));
        WriteBytes(dir.Path() + L"\\services.ini", "[Services]\r\nHost=" + WideToUtf8(server.Base()) + "\r\n");
        server.TakeRequests();
    }
    void TearDown() override {
        EndAllDormero();
        DeleteFileW((dir.Path() + L"\\Languages\\English.ini").c_str());
        RemoveDirectoryW((dir.Path() + L"\\Languages").c_str());
    }
};

// The run without the policy comes first and shows how long the program takes
// to make its requests here; the run with it waits twice that, so an empty list
// means that none was made.
TEST_F(PolicyFlow, OnlineServicesOffMeansNoRequestReachesTheServer) {
    ULONGLONG control = 0;
    for (bool off : {false, true}) {
        SCOPED_TRACE(off ? "online services off" : "no policy");
        TPolicyKey policy;
        if (off) {
            ASSERT_TRUE(policy.Dword(policy::kDisableOnlineServices, 1));
        }
        // No "setupver": the installation report is due; the update check and the news are on.
        WriteBytes(dir.Path() + L"\\config.ini",
                   "[Settings]\r\nLanguage=English\r\nCheckNewVer=1\r\nNews=1\r\nShowFuture=0\r\n");
        // The first run may still have had a request on the way when it ended
        // (the loop below stops at the first GET): it is not the second run's.
        Sleep(500);
        server.TakeRequests();
        TStartedProcess app;
        const ULONGLONG started = GetTickCount64();
        ASSERT_TRUE(app.Start(exe, L""));
        HWND main = WaitForMainWindow(30000, true);
        ASSERT_NE(main, nullptr);
        std::string requests;
        if (off) {
            Sleep(static_cast<DWORD>(2 * control));
        } else {
            // Until the report (a POST) and a GET of the first showing have arrived.
            while (GetTickCount64() - started < 60000 &&
                   (requests.find("GET ") == std::string::npos || requests.find("POST ") == std::string::npos)) {
                Sleep(200);
                requests += server.TakeRequests();
            }
            control = GetTickCount64() - started;
        }
        PostMessageW(main, WM_CLOSE, 0, 0);
        EXPECT_EQ(app.WaitExit(20000), 0u);
        if (off) {
            EXPECT_EQ(server.TakeRequests(), "[]");
        } else {
            EXPECT_NE(requests.find("GET "), std::string::npos) << requests;
            EXPECT_NE(requests.find("POST "), std::string::npos) << "the installation report: " << requests;
        }
    }
}

TEST_F(PolicyFlow, AnEnforcedTaskIsArmedAtStartAndItsCancelIsRefused) {
    TPolicyKey policy;
    SYSTEMTIME st;
    GetLocalTime(&st);
    wchar_t at[8];
    swprintf(at, 8, L"%02u:%02u", (st.wHour + 2) % 24, st.wMinute);
    ASSERT_TRUE(policy.Dword(policy::kDisableOnlineServices, 1));
    ASSERT_TRUE(policy.Dword(policy::kTaskAction, 0));
    ASSERT_TRUE(policy.Dword(policy::kTaskKind, 3));
    ASSERT_TRUE(policy.Text(policy::kTaskTime, at));
    ASSERT_TRUE(policy.Dword(policy::kTaskReminder, 0));
    WriteBytes(dir.Path() + L"\\config.ini", "[Settings]\r\nLanguage=English\r\nShowFuture=0\r\n");
    DeleteFileW(LogonTaskFile().c_str());

    TStartedProcess app;
    ASSERT_TRUE(app.Start(exe, L""));
    HWND main = WaitForMainWindow(30000, true);
    ASSERT_NE(main, nullptr);
    HWND cancel = nullptr;
    for (int i = 0; i < 100 && !(cancel = ChildWithText(main, L"Button", L"Cancel Task")); ++i) Sleep(100);
    ASSERT_NE(cancel, nullptr) << "armed at start";
    EXPECT_NE(ChildWithText(main, L"Button", L"Daily"), nullptr);
    EXPECT_NE(GetFileAttributesW(LogonTaskFile().c_str()), INVALID_FILE_ATTRIBUTES) << "the logon task is there";

    PostMessageW(cancel, BM_CLICK, 0, 0);
    HWND box = WaitForBoxWithText(app.Pid(), lk::ManagedTask.Default, 20000);
    ASSERT_NE(box, nullptr) << "the cancel is refused with the managed note";
    PostMessageW(box, WM_CLOSE, 0, 0);
    for (int i = 0; i < 50 && IsWindow(box) && IsWindowVisible(box); ++i) Sleep(100);
    EXPECT_NE(ChildWithText(main, L"Button", L"Cancel Task"), nullptr) << "still armed";
    EXPECT_NE(GetFileAttributesW(LogonTaskFile().c_str()), INVALID_FILE_ATTRIBUTES) << "the logon task stays";
    EXPECT_EQ(app.WaitExit(0), static_cast<DWORD>(STILL_ACTIVE));
    app.Kill();
    EndAllDormero();

    // The uninstaller's call takes the logon task away, and nothing else runs.
    TStartedProcess unregister;
    ASSERT_TRUE(unregister.Start(exe, kUnregisterSwitch));
    EXPECT_EQ(unregister.WaitExit(30000), 0u);
    EXPECT_EQ(GetFileAttributesW(LogonTaskFile().c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(FindWindowW(kMainWindowClass, nullptr), nullptr);
}

}  // namespace
