// The real program against the loopback server: the update question at the
// first showing when the server offers a higher build, and the red dot on the
// news button once an unread message has arrived.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "online/ServiceAddresses.h"
#include "system/FileVersion.h"
#include "system/OsFacts_win.h"
#include "system/TextUtil.h"
#include "tests/wine/OnlineServerSupport.h"
#include "tests/wine/WineTestSupport.h"

namespace {

std::wstring WindowText(HWND w) {
    wchar_t text[512] = {};
    GetWindowTextW(w, text, 512);
    return text;
}

std::wstring ClassOf(HWND w) {
    wchar_t cls[64] = {};
    GetClassNameW(w, cls, 64);
    return cls;
}

std::vector<HWND> Children(HWND parent) {
    std::vector<HWND> all;
    EnumChildWindows(
        parent,
        [](HWND w, LPARAM p) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(p)->push_back(w);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&all));
    return all;
}

HWND ChildWithText(HWND parent, const wchar_t* cls, const std::wstring& text) {
    for (HWND w : Children(parent))
        if (SameText(ClassOf(w), cls) && WindowText(w) == text) return w;
    return nullptr;
}

// A visible top-level window of the process with that title.
HWND WaitForDialog(DWORD pid, const std::wstring& title, DWORD timeoutMs) {
    struct Search {
        DWORD pid;
        const std::wstring* title;
        HWND found = nullptr;
    };
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    do {
        Search s{pid, &title};
        EnumWindows(
            [](HWND w, LPARAM p) -> BOOL {
                auto* s = reinterpret_cast<Search*>(p);
                if (WindowProcessId(w) == s->pid && IsWindowVisible(w) && WindowText(w) == *s->title) {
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

// The two small buttons at the top right of the status band, left to right:
// the messages button and the support button.
std::vector<HWND> TopRightButtons(HWND main) {
    std::vector<std::pair<LONG, HWND>> small;
    for (HWND w : Children(main)) {
        RECT r;
        GetClientRect(w, &r);
        // Picture buttons: named for screen readers, 24 pixels square.
        if (SameText(ClassOf(w), L"Button") && r.right == 24 && r.bottom == 24) {
            RECT s;
            GetWindowRect(w, &s);
            small.push_back({s.left, w});
        }
    }
    std::sort(small.begin(), small.end());
    std::vector<HWND> result;
    for (size_t i = small.size() >= 2 ? small.size() - 2 : 0; i < small.size(); ++i) result.push_back(small[i].second);
    return result;
}

// The screen colour at the middle of the dot square (8 pixels, 1 from the right edge, 4 from the top).
COLORREF DotCentre(HWND button) {
    RECT r;
    GetClientRect(button, &r);
    POINT p{r.right - 1 - 4, 4 + 4};
    ClientToScreen(button, &p);
    HDC screen = GetDC(nullptr);
    COLORREF c = GetPixel(screen, p.x, p.y);
    ReleaseDC(nullptr, screen);
    return c;
}

// The names of the files in `folder` that match `pattern`.
std::vector<std::wstring> FilesIn(const std::wstring& folder, const std::wstring& pattern) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((folder + L"\\" + pattern).c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return names;
    do {
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(fd.cFileName);
    } while (FindNextFileW(h, &fd));
    FindClose(h);
    return names;
}

// An environment variable of this process (inherited by the programs it starts),
// put back when the owner goes.
class TEnvironmentOverride {
public:
    TEnvironmentOverride(const wchar_t* name, const std::wstring& value) : FName(name) {
        wchar_t old[32768];
        DWORD n = GetEnvironmentVariableW(name, old, 32768);
        FHad = n > 0 && n < 32768;
        if (FHad) FOld.assign(old, n);
        SetEnvironmentVariableW(name, value.c_str());
    }
    ~TEnvironmentOverride() { SetEnvironmentVariableW(FName.c_str(), FHad ? FOld.c_str() : nullptr); }
    TEnvironmentOverride(const TEnvironmentOverride&) = delete;
    TEnvironmentOverride& operator=(const TEnvironmentOverride&) = delete;

private:
    std::wstring FName, FOld;
    bool FHad = false;
};

class OnlineFlow : public testing::Test {
protected:
    TTempFolder dir;
    std::wstring exe;
    TLoopbackServer server;

    void SetUp() override {
        EndAllDormero();
        ASSERT_TRUE(server.IsRunning());
        std::wstring from = ExtractFolderPart(DormeroExePath());
        exe = dir.Path() + L"\\DormeroTest.exe";
        ASSERT_TRUE(CopyFileW((from + L"DormeroTest.exe").c_str(), exe.c_str(), FALSE));
        std::wstring langs = dir.Path() + L"\\Languages";
        CreateDirectoryW(langs.c_str(), nullptr);
        ASSERT_TRUE(CopyFileW((from + L"Languages\\English.ini").c_str(), (langs + L"\\English.ini").c_str(), FALSE));
        WriteBytes(dir.Path() + L"\\services.ini", "[Services]\r\nHost=" + WideToUtf8(server.Base()) + "\r\n");
        WriteBytes(dir.Path() + L"\\config.ini",
                   "[Settings]\r\nLanguage=English\r\nCheckNewVer=1\r\nNews=1\r\nMsgIDs=,7\r\nShowFuture=0\r\n");
        TFixedFileInfo info;
        ReadVersionInfo(exe, info);
        runningBuild = BuildNumber(info);
        ASSERT_GT(runningBuild, 0);
    }
    void TearDown() override {
        EndAllDormero();
        DeleteFileW((dir.Path() + L"\\Languages\\English.ini").c_str());
        RemoveDirectoryW((dir.Path() + L"\\Languages").c_str());
    }
    // The path and query of a service address, as the server stores answers by them.
    std::wstring PathOf(const std::wstring& url) const { return url.substr(server.Base().size()); }
    void OfferBuild(int build) {
        const TServiceHosts hosts = ApplyServiceOverrides(L"Host=" + server.Base());
        ASSERT_TRUE(server.SetAnswer(PathOf(UpdateServiceUrl(hosts)),
                                     "{\"stopped\":0,\"build\":" + std::to_string(build) +
                                         ",\"blog_url\":\"https://blog.invalid/\",\"url\":\"https://dl.invalid/setup.exe\",\"update_info\":\"a\\nb\"}"));
    }
    void OfferNews() {
        const TServiceHosts hosts = ApplyServiceOverrides(L"Host=" + server.Base());
        // Message 7 was seen already; message 9 is new and valid for a long time.
        ASSERT_TRUE(server.SetAnswer(
            PathOf(NewsServiceUrl(hosts, kNewsProductId)),
            "{\"servertime\":\"2024-05-01\",\"news\":["
            "{\"id\":7,\"expired\":\"2099-12-31\",\"title\":\"Old\",\"url\":\"https://news.invalid/7?x=1\"},"
            "{\"id\":9,\"expired\":\"2099-12-31\",\"title\":\"New\",\"url\":\"https://news.invalid/9?x=1\"}]}"));
    }

    int runningBuild = 0;
};

TEST_F(OnlineFlow, AHigherBuildOnTheServerIsOfferedAtTheFirstShowing) {
    OfferBuild(runningBuild + 1);
    OfferNews();
    TStartedProcess app;
    ASSERT_TRUE(app.Start(exe, L""));
    HWND main = WaitForMainWindow(30000, true);
    ASSERT_NE(main, nullptr);

    HWND box = WaitForDialog(app.Pid(), L"Confirm", 30000);
    ASSERT_NE(box, nullptr) << "the update question; the server saw: " << server.TakeRequests();
    EXPECT_NE(ChildWithText(box, L"Static", L"A new version is available. Do you want to upgrade now?"), nullptr);
    HWND no = ChildWithText(box, L"Button", L"No");
    ASSERT_NE(no, nullptr);
    ASSERT_NE(ChildWithText(box, L"Button", L"Yes"), nullptr);
    PostMessageW(no, BM_CLICK, 0, 0);
    for (int i = 0; i < 50 && IsWindow(box) && IsWindowVisible(box); ++i) Sleep(100);
    EXPECT_FALSE(IsWindow(box) && IsWindowVisible(box)) << "No closes the question";
    EXPECT_EQ(app.WaitExit(0), static_cast<DWORD>(STILL_ACTIVE)) << "the program goes on";

    // The unread message puts the red dot on the messages button, not on its neighbour.
    std::vector<HWND> buttons = TopRightButtons(main);
    ASSERT_EQ(buttons.size(), 2u);
    COLORREF dot = 0;
    for (int i = 0; i < 100 && (dot = DotCentre(buttons[0])) != RGB(255, 0, 0); ++i) Sleep(100);
    EXPECT_EQ(dot, RGB(255, 0, 0));
    EXPECT_NE(DotCentre(buttons[1]), RGB(255, 0, 0));
}

// The server's log of requests tells whether the update check asked; the news dot
// tells that the first showing's work has run at all.
TEST_F(OnlineFlow, NoQuestionForTheSameBuildOrWithTheCheckSwitchedOff) {
    struct Case {
        int offeredAbove;
        const char* checkNewVer;
        bool checks;
    } cases[] = {{0, "1", true}, {1, "0", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.checkNewVer);
        OfferBuild(runningBuild + c.offeredAbove);
        OfferNews();
        WriteBytes(dir.Path() + L"\\config.ini", std::string("[Settings]\r\nLanguage=English\r\nNews=1\r\nMsgIDs=,7\r\n") +
                                                   "ShowFuture=0\r\nCheckNewVer=" + c.checkNewVer + "\r\n");
        TTempFolder temp;
        TEnvironmentOverride tmp(L"TMP", temp.Path()), tempVar(L"TEMP", temp.Path());
        TStartedProcess app;
        ASSERT_TRUE(app.Start(exe, L""));
        HWND main = WaitForMainWindow(30000, true);
        ASSERT_NE(main, nullptr);
        std::vector<HWND> buttons = TopRightButtons(main);
        ASSERT_EQ(buttons.size(), 2u);
        for (int i = 0; i < 150 && DotCentre(buttons[0]) != RGB(255, 0, 0); ++i) Sleep(100);
        ASSERT_EQ(DotCentre(buttons[0]), RGB(255, 0, 0)) << "the first showing fetched the news";
        const std::string updatePath = WideToUtf8(PathOf(UpdateServiceUrl(ApplyServiceOverrides(L"Host=" + server.Base()))));
        std::string requests;
        bool asked = false;
        for (int i = 0; i < (c.checks ? 150 : 20) && !asked; ++i) {
            requests += server.TakeRequests();
            asked = requests.find("GET " + updatePath) != std::string::npos;
            if (!asked) Sleep(100);
        }
        EXPECT_EQ(asked, c.checks) << "the update check ran: " << requests;
        EXPECT_EQ(WaitForDialog(app.Pid(), L"Confirm", 2000), nullptr);
        EXPECT_EQ(app.WaitExit(0), static_cast<DWORD>(STILL_ACTIVE));
        for (const std::wstring& name : FilesIn(temp.Path(), L"*"))
            DeleteFileW((temp.Path() + L"\\" + name).c_str());
        EndAllDormero();
    }
}

// The window is up and painted before any service asks the server anything;
// then the update check, the news and the installation report all come.
TEST_F(OnlineFlow, TheServicesWaitUntilTheWindowIsUp) {
    OfferNews();
    WriteBytes(dir.Path() + L"\\config.ini",
               "[Settings]\r\nLanguage=English\r\nCheckNewVer=1\r\nNews=1\r\nShowFuture=0\r\n");
    server.TakeRequests();
    TStartedProcess app;
    ASSERT_TRUE(app.Start(exe, L""));
    HWND main = WaitForMainWindow(30000, true);
    ASSERT_NE(main, nullptr);
    RedrawWindow(main, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_EQ(server.TakeRequests(), "[]") << "nothing asked while the window was being made";
    std::string requests;
    for (int i = 0; i < 300 && (requests.find("checknews") == std::string::npos ||
                                requests.find("POST ") == std::string::npos || requests.find("getinfo") == std::string::npos);
         ++i) {
        Sleep(100);
        requests += server.TakeRequests();
    }
    EXPECT_NE(requests.find("getinfo"), std::string::npos) << requests;
    EXPECT_NE(requests.find("checknews"), std::string::npos) << requests;
    EXPECT_NE(requests.find("POST "), std::string::npos) << "the installation report: " << requests;
}

// With "News" and "CheckNewVer" off, the first showing asks the services nothing:
// no update check, no news, no support poll.
TEST_F(OnlineFlow, SwitchedOffServicesAskNothing) {
    OfferBuild(runningBuild + 1);
    OfferNews();
    WriteBytes(dir.Path() + L"\\config.ini",
               "[Settings]\r\nLanguage=English\r\nNews=0\r\nCheckNewVer=0\r\nShowFuture=0\r\n");
    server.TakeRequests();
    TStartedProcess app;
    ASSERT_TRUE(app.Start(exe, L""));
    ASSERT_NE(WaitForMainWindow(30000, true), nullptr);
    // The services would start a few seconds after the first paint.
    Sleep(8000);
    const std::string requests = server.TakeRequests();
    for (const char* service : {"getinfo.php", "checknews"})
        EXPECT_EQ(requests.find(service), std::string::npos) << service << " in " << requests;
    // Each switch stops its own service only: the support center still asks for its messages.
    EXPECT_NE(requests.find("fetch-unread-message"), std::string::npos) << requests;
    EXPECT_EQ(WaitForDialog(app.Pid(), L"Confirm", 500), nullptr);
}

}  // namespace
