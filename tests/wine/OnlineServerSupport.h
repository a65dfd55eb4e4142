#pragma once
// The loopback web server of the online tests (tests/tools/online_server.py),
// started as a Unix process from the Wine test runner and ended with it.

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

private:
    int FPort = 0;
    bool FSecure = false;
    std::wstring FPortFile;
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
