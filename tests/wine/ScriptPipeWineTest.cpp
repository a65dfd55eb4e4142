// The console's pipe as another process of this machine can use it: a program
// that makes the pipe's name first, clients that connect and say nothing, a
// copy that does not answer, arguments too long to travel.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/ScriptCommand.h"
#include "shell/ScriptPipe_win.h"
#include "system/TextUtil.h"
#include "tests/wine/ConsoleRun.h"
#include "tests/wine/WineTestSupport.h"

namespace {

constexpr DWORD kLetGoWithinMs = 10000;  // a silent client is dropped well within this

// Dormero.exe (the test copy), Dormero.com and the English texts in a folder of their own.
class ScriptPipe : public testing::Test {
protected:
    TTempFolder dir;
    std::wstring program, companion, config;

    void SetUp() override {
        EndAllDormero();
        const std::wstring from = ExtractFolderPart(DormeroExePath());
        program = dir.Path() + L"\\Dormero.exe";
        companion = dir.Path() + L"\\Dormero.com";
        config = dir.Path() + L"\\config.ini";
        ASSERT_TRUE(CopyFileW((from + L"DormeroTest.exe").c_str(), program.c_str(), FALSE));
        ASSERT_TRUE(CopyFileW((from + L"Dormero.com").c_str(), companion.c_str(), FALSE));
        CreateDirectoryW((dir.Path() + L"\\Languages").c_str(), nullptr);
        ASSERT_TRUE(CopyFileW((from + L"Languages\\English.ini").c_str(),
                              (dir.Path() + L"\\Languages\\English.ini").c_str(), FALSE));
        WriteBytes(config, "[Settings]\r\nLanguage=English\r\nShowFuture=0\r\n");
    }
    void TearDown() override {
        EndAllDormero();
        DeleteFileW((dir.Path() + L"\\Languages\\English.ini").c_str());
        RemoveDirectoryW((dir.Path() + L"\\Languages").c_str());
    }
    TConsoleRun Run(const std::wstring& args, const std::string& input = {}) { return RunConsole(companion, args, input); }
};

// A message box of the process whose text holds `part`.
HWND FindBoxOf(DWORD pid, const std::wstring& part) {
    struct TSearch {
        DWORD Pid;
        const std::wstring* Part;
        HWND Found = nullptr;
    } search{pid, &part};
    EnumWindows(
        [](HWND w, LPARAM p) -> BOOL {
            auto* s = reinterpret_cast<TSearch*>(p);
            DWORD owner = 0;
            GetWindowThreadProcessId(w, &owner);
            wchar_t cls[32] = {};
            GetClassNameW(w, cls, 32);
            if (owner != s->Pid || std::wstring(cls) != L"#32770") return TRUE;
            EnumChildWindows(
                w,
                [](HWND child, LPARAM p) -> BOOL {
                    auto* s = reinterpret_cast<TSearch*>(p);
                    wchar_t text[512] = {};
                    GetWindowTextW(child, text, 512);
                    if (std::wstring(text).find(*s->Part) == std::wstring::npos) return TRUE;
                    s->Found = GetAncestor(child, GA_ROOT);
                    return FALSE;
                },
                p);
            return s->Found ? FALSE : TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.Found;
}

// What an attacker's program does with the name: it answers every request as
// the program would, asks for the password and keeps what it is sent.
class TSquatter {
public:
    TSquatter() {
        FPipe = CreateNamedPipeW(ScriptPipeName().c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_FIRST_PIPE_INSTANCE,
                                 PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT, 1, 65536, 65536, 0, nullptr);
        if (FPipe != INVALID_HANDLE_VALUE) FThread = std::thread([this] { Serve(); });
    }
    ~TSquatter() {
        FStop = true;
        // Wakes a waiting connect; a read waiting for bytes ends with its client.
        HANDLE wake = CreateFileW(ScriptPipeName().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                                  nullptr);
        if (wake != INVALID_HANDLE_VALUE) CloseHandle(wake);
        if (FThread.joinable()) FThread.join();
        if (FPipe != INVALID_HANDLE_VALUE) CloseHandle(FPipe);
    }
    bool Holds() const { return FPipe != INVALID_HANDLE_VALUE; }
    size_t BytesReceived() const { return FBytes; }

private:
    void Serve() {
        while (!FStop) {
            if (!ConnectNamedPipe(FPipe, nullptr) && GetLastError() != ERROR_PIPE_CONNECTED) break;
            std::vector<wchar_t> buffer(kScriptWireLimit + 64);
            DWORD got = 0;
            if (ReadFile(FPipe, buffer.data(), static_cast<DWORD>(buffer.size() * sizeof(wchar_t)), &got, nullptr) && got) {
                FBytes += got;
                std::optional<TScriptRequest> request =
                    DecodeScriptRequest(std::wstring(buffer.data(), got / sizeof(wchar_t)));
                TScriptAnswer answer{seDone, L"The task is cancelled.", request && request->Password.empty()};
                const std::wstring wire = EncodeScriptAnswer(answer);
                DWORD written = 0;
                WriteFile(FPipe, wire.data(), static_cast<DWORD>(wire.size() * sizeof(wchar_t)), &written, nullptr);
                FlushFileBuffers(FPipe);
            }
            DisconnectNamedPipe(FPipe);
        }
    }
    HANDLE FPipe = INVALID_HANDLE_VALUE;
    std::thread FThread;
    std::atomic<bool> FStop{false};
    std::atomic<size_t> FBytes{0};
};

// Fault: the squatter was sent the password and the companion reported success.
TEST_F(ScriptPipe, AProgramThatMadeTheNameFirstIsSentNothing) {
    TSquatter squatter;
    ASSERT_TRUE(squatter.Holds());
    // With no copy running, an arming request finds the name taken and starts no copy either.
    struct Case {
        const wchar_t* Args;
        const char* Input;
    } cases[] = {{L"cancel", "s3cret\n"}, {L"status --json", ""}, {L"shutdown --in 5m", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.Args));
        TConsoleRun run = Run(c.Args, c.Input);
        EXPECT_EQ(run.Exit, 4u) << run.Out;
        EXPECT_EQ(run.Out, "");
        EXPECT_NE(run.Err.find("another program holds its name"), std::string::npos) << run.Err;
    }
    EXPECT_EQ(squatter.BytesReceived(), 0u);
    EXPECT_EQ(CountProcessesNamed(L"Dormero.exe"), 0);

    // The program, started meanwhile, cannot make its pipe and says so without waiting on it.
    TStartedProcess app;
    ASSERT_TRUE(app.Start(program, L"-a"));
    HWND box = nullptr;
    for (int i = 0; i < 300 && !box; ++i) {
        Sleep(100);
        box = FindBoxOf(app.Pid(), L"cannot reach this copy");
    }
    EXPECT_NE(box, nullptr) << "the program tells that the console cannot reach it";
    EXPECT_NE(WaitForMainWindow(30000), nullptr) << "and starts all the same";
    TConsoleRun cancel = Run(L"cancel", "s3cret\n");
    EXPECT_EQ(cancel.Exit, 4u) << cancel.Out;
    EXPECT_EQ(squatter.BytesReceived(), 0u);
    EXPECT_EQ(app.WaitExit(0), static_cast<DWORD>(STILL_ACTIVE));
}

// The test runner's own server: it stands for the program's pipe, without the window.
TScriptPipeServer MakeServer(std::atomic<int>& calls) {
    return TScriptPipeServer([](const std::function<void()>& call) { call(); return true; },
                             [&calls](const TScriptRequest& request) {
                                 ++calls;
                                 TScriptReply reply;
                                 reply.Answer = {seDone, L"ok " + (request.Args.empty() ? L"" : request.Args[0]), false};
                                 return reply;
                             });
}

HANDLE OpenClient() {
    return CreateFileW(ScriptPipeName().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                       FILE_FLAG_OVERLAPPED, nullptr);
}

// One request and its answer the plain way, as any client may; nullopt when none came within 5 s.
std::optional<TScriptAnswer> AskPlainly(const std::wstring& verb) {
    HANDLE pipe = OpenClient();
    if (pipe == INVALID_HANDLE_VALUE) return std::nullopt;
    DWORD mode = PIPE_READMODE_MESSAGE;
    SetNamedPipeHandleState(pipe, &mode, nullptr, nullptr);
    OVERLAPPED ov{};
    ov.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::optional<TScriptAnswer> answer;
    const std::wstring wire = EncodeScriptRequest(L"", {verb});
    DWORD done = 0;
    std::vector<wchar_t> buffer(4096);
    if ((WriteFile(pipe, wire.data(), static_cast<DWORD>(wire.size() * sizeof(wchar_t)), nullptr, &ov) ||
         GetLastError() == ERROR_IO_PENDING) &&
        WaitForSingleObject(ov.hEvent, 5000) == WAIT_OBJECT_0 && GetOverlappedResult(pipe, &ov, &done, FALSE)) {
        ResetEvent(ov.hEvent);
        if ((ReadFile(pipe, buffer.data(), static_cast<DWORD>(buffer.size() * sizeof(wchar_t)), nullptr, &ov) ||
             GetLastError() == ERROR_IO_PENDING) &&
            WaitForSingleObject(ov.hEvent, 5000) == WAIT_OBJECT_0 && GetOverlappedResult(pipe, &ov, &done, FALSE))
            answer = DecodeScriptAnswer(std::wstring(buffer.data(), done / sizeof(wchar_t)));
    }
    CancelIoEx(pipe, nullptr);
    GetOverlappedResult(pipe, &ov, &done, TRUE);
    CloseHandle(ov.hEvent);
    CloseHandle(pipe);
    return answer;
}

// Whether the server let the client go (its read ends) within `ms`.
bool LetGoWithin(HANDLE pipe, DWORD ms) {
    OVERLAPPED ov{};
    ov.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    char byte = 0;
    DWORD got = 0;
    bool ended = ReadFile(pipe, &byte, 1, nullptr, &ov) || GetLastError() != ERROR_IO_PENDING ||
                 WaitForSingleObject(ov.hEvent, ms) == WAIT_OBJECT_0;
    if (!ended) CancelIoEx(pipe, &ov);
    GetOverlappedResult(pipe, &ov, &got, TRUE);
    CloseHandle(ov.hEvent);
    return ended;
}

// Fault: one client that connected and wrote nothing held the only instance for 90 s.
TEST(ScriptPipeServer, ASilentClientHoldsNobodyUpAndIsLetGo) {
    EndAllDormero();
    std::atomic<int> calls{0};
    TScriptPipeServer server = MakeServer(calls);
    ASSERT_TRUE(server.Listening());
    HANDLE silent = OpenClient();
    ASSERT_NE(silent, INVALID_HANDLE_VALUE);
    std::optional<TScriptAnswer> answer = AskPlainly(L"status");
    ASSERT_TRUE(answer) << "a second client is served while the first says nothing";
    EXPECT_EQ(answer->Text, L"ok status");
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(LetGoWithin(silent, kLetGoWithinMs));
    CloseHandle(silent);
}

// Every instance taken by silent clients: the companion hears "busy", not "not running",
// and a foreign server (this runner is no Dormero.exe) is sent nothing.
TEST(ScriptPipeServer, TheCompanionTellsBusyAndForeignApart) {
    EndAllDormero();
    std::atomic<int> calls{0};
    TScriptPipeServer server = MakeServer(calls);
    ASSERT_TRUE(server.Listening());
    std::vector<HANDLE> silent;
    for (DWORD i = 0; i < TScriptPipeServer::kInstances; ++i) {
        silent.push_back(OpenClient());
        ASSERT_NE(silent.back(), INVALID_HANDLE_VALUE);
    }
    EXPECT_EQ(OpenClient(), INVALID_HANDLE_VALUE);
    EXPECT_EQ(ExchangeWithRunningCopy(EncodeScriptRequest(L"", {L"status"}), 500, 500).Outcome, TExchangeOutcome::Busy);
    for (HANDLE h : silent) CloseHandle(h);
    // Served again once they are gone; this runner's server is not the program beside it.
    TExchange foreign;
    for (int i = 0; i < 50; ++i) {
        foreign = ExchangeWithRunningCopy(EncodeScriptRequest(L"pw", {L"cancel"}), 2000, 2000);
        if (foreign.Outcome != TExchangeOutcome::Busy) break;
        Sleep(100);
    }
    EXPECT_EQ(foreign.Outcome, TExchangeOutcome::Impostor);
    EXPECT_EQ(calls, 0);
}

// Fault: a long argument could not travel, the companion said "not running" and
// started a second copy. Refused by the companion itself, before anything starts.
TEST_F(ScriptPipe, ArgumentsTooLongToTravelAreRefusedBeforeAnythingStarts) {
    std::wstring many = L"status";
    for (int i = 0; i < 24; ++i) many += L" --json";
    struct Case {
        std::wstring Args;
        const char* Said;
    } cases[] = {
        {L"shutdown --ends " + std::wstring(20000, L'x') + L".exe", "longer than 512 characters"},
        {many, "Too many arguments (more than 24)"},
    };
    for (const Case& c : cases) {
        TConsoleRun run = Run(c.Args);
        EXPECT_EQ(run.Exit, 1u) << run.Err.substr(0, 200);
        EXPECT_NE(run.Err.find(c.Said), std::string::npos) << run.Err.substr(0, 200);
        EXPECT_LT(run.Err.size(), 200u) << "the argument is not echoed";
    }
    EXPECT_EQ(CountProcessesNamed(L"Dormero.exe"), 0) << "no copy started";
}

// A copy that takes the request and never answers (here the test runner under the
// program's name, beside the companion): the companion gives up at its stated deadline.
TEST_F(ScriptPipe, ACopyThatNeverAnswersIsGivenUpWithExitCodeFour) {
    ASSERT_TRUE(CopyFileW(DormeroTestRunnerPath().c_str(), program.c_str(), FALSE));
    TStartedProcess mute;
    ASSERT_TRUE(mute.Start(program, L"--gtest_filter=WineHelpers.MuteServer"));
    bool up = false;
    for (int i = 0; i < 300 && !up; ++i) {
        Sleep(100);
        up = WaitNamedPipeW(ScriptPipeName().c_str(), 0) || GetLastError() != ERROR_FILE_NOT_FOUND;
    }
    ASSERT_TRUE(up);
    const ULONGLONG start = GetTickCount64();
    TConsoleRun run = Run(L"shutdown --daily 23:00");
    const ULONGLONG took = GetTickCount64() - start;
    EXPECT_EQ(run.Exit, 4u);
    EXPECT_NE(run.Err.find("did not answer within 20 seconds"), std::string::npos) << run.Err;
    EXPECT_LT(took, 60000u);
    EXPECT_EQ(mute.WaitExit(0), static_cast<DWORD>(STILL_ACTIVE)) << "the mute copy was reached, not replaced";
}

TEST(WineHelpers, MuteServer) {
    if (!IsChildRun()) GTEST_SKIP() << "only as a child of ACopyThatNeverAnswersIsGivenUpWithExitCodeFour";
    TScriptPipeServer server([](const std::function<void()>&) { Sleep(120000); return false; },
                             [](const TScriptRequest&) { return TScriptReply{}; });
    Sleep(120000);
}

}  // namespace
