#pragma once
// Helpers for the tests that run under Wine: temporary folders, paths of the
// programs beside the runner, starting and watching Dormero.exe.

#include <windows.h>

#include <string>

class TTempFolder {
public:
    TTempFolder();
    ~TTempFolder();
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;
    const std::wstring& Path() const { return FPath; }

private:
    std::wstring FPath;
};

void WriteBytes(const std::wstring& path, const std::string& bytes);
std::wstring DormeroTestRunnerPath();
std::wstring DormeroExePath();
// True when this runner was started with a single --gtest_filter naming one test,
// as the tests do when they need a child process.
bool IsChildRun();

// A started process with its handle; ended (if still running) when it goes.
class TStartedProcess {
public:
    TStartedProcess() = default;
    TStartedProcess(TStartedProcess&& other) noexcept;
    ~TStartedProcess();
    TStartedProcess(const TStartedProcess&) = delete;
    TStartedProcess& operator=(const TStartedProcess&) = delete;
    bool Start(const std::wstring& exe, const std::wstring& args);
    DWORD Pid() const { return FPid; }
    HANDLE Process() const { return FProcess; }
    // The exit code, or STILL_ACTIVE when it did not end within the time.
    DWORD WaitExit(DWORD timeoutMs);
    void Kill();

private:
    HANDLE FProcess = nullptr;
    DWORD FPid = 0;
};

// The main window of a running Dormero, waiting up to `timeoutMs` for it.
HWND WaitForMainWindow(DWORD timeoutMs, bool mustBeVisible = false);
DWORD WindowProcessId(HWND hwnd);
int CountProcessesNamed(const wchar_t* exeName);
// Ends every Dormero.exe of the prefix, and waits until none is left.
void EndAllDormero();
