#pragma once
// The loopback web server of the online tests (tests/tools/online_server.py),
// started as a Unix process from the Wine test runner and ended with it.

#include <gtest/gtest.h>

#include <functional>
#include <string>

class TLoopbackServer {
public:
    // `extraArgs` for HTTPS: "--cert ... --key ... --tls-max 1.1".
    explicit TLoopbackServer(const std::wstring& extraArgs = L"");
    ~TLoopbackServer();
    TLoopbackServer(const TLoopbackServer&) = delete;
    TLoopbackServer& operator=(const TLoopbackServer&) = delete;

    bool IsRunning() const { return FPort != 0; }
    int Port() const { return FPort; }
    // "http://127.0.0.1:PORT" (or https).
    std::wstring Base() const;
    // Stores the answer the server gives for GET of `pathAndQuery`.
    bool SetAnswer(const std::wstring& pathAndQuery, const std::string& body);
    // The POSTs received since the last call, as the server's JSON list.
    std::string TakePosts();
    // The method and path of every request since the last call, as a JSON list of texts.
    std::string TakeRequests();

private:
    int FPort = 0;
    bool FSecure = false;
    std::wstring FPortFile;
};

// A test suite with one loopback server for all its tests; a test fails at once
// when the server did not start.
class TLoopbackServerSuite : public testing::Test {
protected:
    static void SetUpTestSuite() { Server = new TLoopbackServer(); }
    static void TearDownTestSuite() {
        delete Server;
        Server = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(Server && Server->IsRunning()) << "the loopback server did not start"; }
    std::wstring At(const std::wstring& path) const { return Server->Base() + path; }
    static inline TLoopbackServer* Server = nullptr;
};

// Starts a Unix program of the host and waits until `outputFile` (a Windows
// path) exists and is no longer growing. Wine gives no usable exit code for a
// Unix process, so its result is judged by its file.
bool RunUnixProgramFor(const std::wstring& commandLine, const std::wstring& outputFile, unsigned timeoutMs);
// The Unix path of a Windows path (Wine's own conversion).
std::string UnixPathOf(const std::wstring& path);
// The source tree's file, found upwards from the test runner's folder.
std::wstring SourceFile(const std::wstring& relative);
// Dispatches this thread's messages until `done` says so or the time is over.
bool PumpMessagesUntil(const std::function<bool()>& done, unsigned timeoutMs);
