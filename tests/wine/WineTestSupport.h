#pragma once
// Helpers for the tests that run under Wine: temporary folders, paths of the
// programs beside the runner, starting and watching Dormero.exe.

#include <windows.h>

#include <string>
#include <vector>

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

// Handles this thread's messages for that long.
void PumpMessagesFor(DWORD ms);
// The tray's windows that stand for icons (Wine draws each icon in a child
// window of its stand-alone tray when no desktop task bar is shown).
std::vector<HWND> TrayIconWindows();
// Moves the cursor to `at` and clicks with `button` as a hand would, paced so
// that the press does not arrive together with the move.
void ClickAt(POINT at, DWORD downFlag, DWORD upFlag);
