// What other processes and hostile input can do to the program under Wine:
// messages whose parameters pretend to be pointers, files planted where the
// elevated program writes, a DLL planted beside the program, web answers of
// any size at any speed.
#include <gtest/gtest.h>
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "online/HttpText_win.h"
#include "online/News.h"
#include "online/OnlineSeams_win.h"
#include "online/UpdateCheck_win.h"
#include "settings/FileStore_win.h"
#include "system/NewFile_win.h"
#include "system/TextUtil.h"
#include "tests/wine/OnlineServerSupport.h"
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
    std::atomic<bool> sent{false};
    std::thread sender([&] {
        result = SendMessageW(wnd, msg, wParam, lParam);
        sent = true;
    });
    while (!sent) PumpMessagesFor(10);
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
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        EXPECT_TRUE(handOver->Synchronize([&] { ran = true; }));
        finished = true;
    });
    while (!finished) PumpMessagesFor(10);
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

// A file another handle keeps open for deletion: read with that sharing.
std::string CopyBytes(const std::wstring& path) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return {};
    std::string bytes(4096, '\0');
    DWORD got = 0;
    ReadFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
    CloseHandle(h);
    bytes.resize(got);
    return bytes;
}

std::string FileBytes(const std::wstring& path) {
    std::ifstream in(WideToUtf8(path), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// A version.dll beside the program (a portable copy in a folder the user can
// write) is never loaded. The plain importer shows that this loader would take it.
TEST_F(HostileProgram, ADllPlantedBesideTheProgramIsNotLoaded) {
    const std::wstring planted = ExtractFolderPart(DormeroExePath()) + L"planted\\";
    ASSERT_TRUE(CopyFileW((planted + L"version.dll").c_str(), (dir.Path() + L"\\version.dll").c_str(), FALSE));
    const std::wstring mark = dir.Path() + L"\\planted-dll-loaded.txt";
    const std::wstring victim = dir.Path() + L"\\planted_victim.exe";
    ASSERT_TRUE(CopyFileW((planted + L"planted_victim.exe").c_str(), victim.c_str(), FALSE));
    {
        TStartedProcess plain;
        ASSERT_TRUE(plain.Start(victim, L""));
        plain.WaitExit(20000);
    }
    if (!Exists(mark)) GTEST_SKIP() << "this loader does not take a DLL from the program's folder";
    ASSERT_TRUE(DeleteFileW(mark.c_str()));

    TStartedProcess app;
    ASSERT_TRUE(app.Start(exe, L""));
    HWND main = WaitForMainWindow(30000, true);
    ASSERT_NE(main, nullptr);
    // The version is read at start; the about box reads it again.
    Sleep(1000);
    EXPECT_FALSE(Exists(mark)) << "the planted version.dll was loaded";
    EXPECT_EQ(app.WaitExit(0), static_cast<DWORD>(STILL_ACTIVE));
    app.Kill();
    app.WaitExit(5000);
    DeleteFileW((dir.Path() + L"\\version.dll").c_str());
    DeleteFileW(victim.c_str());
}

// A file planted under the name the program would write leaves it untouched:
// the program takes the next free name (or none) instead of writing through it.
TEST(HostileFiles, NewFilesPassOverAPlantedName) {
    TTempFolder dir;
    const std::wstring planted = dir.Path() + L"\\" + NumberedFileName(L"orva", 7, L".png");
    WriteBytes(planted, "planted");
    const std::wstring made = WriteNewFile(dir.Path(), L"orva", L".png", "ours", 7);
    EXPECT_EQ(made, dir.Path() + L"\\" + NumberedFileName(L"orva", 8, L".png"));
    EXPECT_EQ(FileBytes(planted), "planted");
    EXPECT_EQ(FileBytes(made), "ours");
    DeleteFileW(planted.c_str());
    DeleteFileW(made.c_str());

    // The update answer's copy: a name that is there is refused, never written through.
    const std::wstring copy = dir.Path() + L"\\abcdefgh.ini";
    WriteBytes(copy, "planted");
    auto files = SystemUpdateFiles();
    EXPECT_FALSE(files->WriteNewAnsiText(copy, L"answer"));
    EXPECT_EQ(FileBytes(copy), "planted");
    files->RemoveCopy(copy);
    EXPECT_FALSE(Exists(copy));
    EXPECT_TRUE(files->WriteNewAnsiText(copy, L"one\ntwo"));
    EXPECT_EQ(CopyBytes(copy), "one\r\ntwo\r\n");
    files->RemoveCopy(copy);
    EXPECT_FALSE(Exists(copy));
}

// The child below: writes an update answer's copy where it is told and waits.
TEST(WineHelpers, UpdateCopyThenWait) {
    wchar_t path[MAX_PATH] = {};
    GetEnvironmentVariableW(L"DORMERO_TEST_COPY", path, MAX_PATH);
    ASSERT_TRUE(SystemUpdateFiles()->WriteNewAnsiText(path, L"answer"));
    Sleep(60000);
}

// A program ended while the update question is open (the copy still in use)
// leaves no copy in the temporary folder.
TEST(HostileFiles, AKilledProgramLeavesNoUpdateCopy) {
    TTempFolder dir;
    const std::wstring copy = dir.Path() + L"\qwertyui.ini";
    SetEnvironmentVariableW(L"DORMERO_TEST_COPY", copy.c_str());
    TStartedProcess child;
    ASSERT_TRUE(child.Start(DormeroTestRunnerPath(), L"--gtest_filter=WineHelpers.UpdateCopyThenWait"));
    for (int i = 0; i < 200 && !Exists(copy); ++i) Sleep(50);
    SetEnvironmentVariableW(L"DORMERO_TEST_COPY", nullptr);
    ASSERT_TRUE(Exists(copy));
    child.Kill();
    for (int i = 0; i < 100 && Exists(copy); ++i) Sleep(50);
    EXPECT_FALSE(Exists(copy));
}

TEST(HostileFiles, ASaveLeavesNoTemporaryFileAndALeftOneIsRemoved) {
    TTempFolder dir;
    const std::wstring config = dir.Path() + L"\\config.ini";
    TWinFileStore store;
    ASSERT_TRUE(store.ReplaceAll(config, "[Settings]\r\n"));
    ASSERT_TRUE(store.ReplaceAll(config, "[Settings]\r\nLanguage=English\r\n"));
    EXPECT_EQ(FileBytes(config), "[Settings]\r\nLanguage=English\r\n");
    // What a kill between writing and replacing leaves, and names that are not ours.
    const std::wstring left = dir.Path() + L"\\config.ini.~0badf00d.tmp";
    const std::wstring others[] = {dir.Path() + L"\\config.ini.~notours.tmp", dir.Path() + L"\\other.ini.~0badf00d.tmp"};
    WriteBytes(left, "half");
    for (const auto& o : others) WriteBytes(o, "keep");
    WIN32_FIND_DATAW found{};
    int temps = 0;
    HANDLE find = FindFirstFileW((dir.Path() + L"\\config.ini.~*").c_str(), &found);
    for (BOOL more = find != INVALID_HANDLE_VALUE; more; more = FindNextFileW(find, &found)) ++temps;
    if (find != INVALID_HANDLE_VALUE) FindClose(find);
    EXPECT_EQ(temps, 2) << "only the planted ones: the saves left nothing";
    store.RemoveLeftTemps(config);
    EXPECT_FALSE(Exists(left));
    for (const auto& o : others) {
        EXPECT_TRUE(Exists(o)) << WideToUtf8(o);
        DeleteFileW(o.c_str());
    }
    EXPECT_TRUE(Exists(config));
    DeleteFileW(config.c_str());
}

// While a worker fetches, another thread asks the window for an answer and
// watches the process's committed memory.
class TWatch {
public:
    explicit TWatch(HWND wnd) : FBase(Committed()), FThread([this, wnd] {
        while (!FDone) {
            DWORD_PTR answer = 0;
            if (!SendMessageTimeoutW(wnd, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &answer)) ++FLate;
            FPeak = std::max(FPeak.load(), Committed());
            Sleep(50);
        }
    }) {}
    ~TWatch() { Stop(); }
    void Stop() {
        FDone = true;
        if (FThread.joinable()) FThread.join();
    }
    size_t GrowthBytes() const { return FPeak > FBase ? FPeak - FBase : 0; }
    int Late() const { return FLate; }

private:
    static size_t Committed() {
        PROCESS_MEMORY_COUNTERS counters{};
        counters.cb = sizeof(counters);
        return GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters)) ? counters.PagefileUsage : 0;
    }
    size_t FBase;
    std::atomic<size_t> FPeak{0};
    std::atomic<int> FLate{0};
    std::atomic<bool> FDone{false};
    std::thread FThread;
};

constexpr size_t kMemoryBoundBytes = 64u * 1024 * 1024;

class HostileWeb : public TLoopbackServerSuite {};

// 200 MB of "[": the news fetch reads a little beyond its limit and stops; the
// window answers throughout and the memory stays within the bound.
TEST_F(HostileWeb, AHugeAnswerCostsNeitherMemoryNorTheWindow) {
    HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    auto handOver = TWindowHandOver::Create();
    bool done = false;
    size_t found = 99;
    TWatch watch(window);
    ASSERT_TRUE(TGetNews::Create(0, At(L"/huge?mb=200"), L"", false, {SystemOnlineHttp(), handOver, SystemWorkers()},
                                 [&](TGetNews* sender) {
                                     found = sender->DoFinish(L"", 0).size();
                                     done = true;
                                 }));
    EXPECT_TRUE(PumpMessagesUntil([&] { return done; }, 60000));
    watch.Stop();
    EXPECT_EQ(found, 0u);
    EXPECT_LT(watch.GrowthBytes(), kMemoryBoundBytes);
    EXPECT_EQ(watch.Late(), 0) << "the window did not answer within a second";
    // The same through WinINet and for every service's limits.
    std::string bytes;
    EXPECT_FALSE(WinInetGetBytes(At(L"/huge?mb=200"), 0, bytes, kSupportAnswerLimits));
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(HttpGetText(At(L"/huge?mb=200"), kUpdateAnswerLimits), L"");
    handOver->Close();
    DestroyWindow(window);
}

// One byte a second restarts every receive time-out; the deadline still ends the exchange.
TEST_F(HostileWeb, AnAnswerOfOneByteASecondEndsAtTheDeadline) {
    THttpOptions options;
    options.Limits = {kFeedbackAnswerLimits.MaxBodyBytes, 3000};
    const ULONGLONG start = GetTickCount64();
    THttpResponse r = HttpExchange(L"GET", At(L"/trickle?n=60"), {}, options);
    const ULONGLONG took = GetTickCount64() - start;
    EXPECT_FALSE(r.Ok);
    EXPECT_TRUE(r.Body.empty());
    EXPECT_LT(took, 3000u + 3000u) << "the deadline, not the receive time-out of 30 s";
    std::string bytes;
    const ULONGLONG again = GetTickCount64();
    EXPECT_FALSE(WinInetGetBytes(At(L"/trickle?n=60"), 0, bytes, {64 * 1024, 3000}));
    EXPECT_LT(GetTickCount64() - again, 3000u + 3000u);
}

// A redirect to plain HTTP is not followed: its own (empty) answer comes back.
TEST_F(HostileWeb, RedirectsToPlainHttpAreNotFollowed) {
    for (const std::wstring& to : {std::wstring(L"/hello"), At(L"/hello")}) {
        const std::wstring url = At(L"/redirect-to-http?to=") + to;
        EXPECT_EQ(HttpGetText(url, kNewsAnswerLimits), L"") << WideToUtf8(to);
        EXPECT_EQ(WinInetGetText(url, kNewsAnswerLimits), L"") << WideToUtf8(to);
        THttpResponse r = HttpExchange(L"GET", url, {}, THttpOptions{});
        EXPECT_TRUE(r.Ok);
        EXPECT_EQ(r.Status, 302u);
    }
    EXPECT_EQ(HttpGetText(At(L"/hello"), kNewsAnswerLimits), L"hello") << "a plain answer still arrives";
}

}  // namespace
