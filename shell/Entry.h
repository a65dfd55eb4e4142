#pragma once
// The start of the process: one copy per logon, a second start hands over to
// the first, "$UAC" relaunches a plain copy, "/unregister" removes the logon
// task (the uninstaller calls it) and ends, "/close" ends the running copy
// (the installer calls it before it replaces or removes the program) and ends.

#include <string>
#include <vector>

constexpr const wchar_t* kMainWindowClass = L"TFrmASMain";
constexpr unsigned kHandOverMessage = 0x4EA;
constexpr const wchar_t* kRelaunchSwitch = L"$UAC";
constexpr const wchar_t* kUnregisterSwitch = L"/unregister";
constexpr const wchar_t* kCloseSwitch = L"/close";
// Message 0x80E: the running copy ends at once (its settings hold what arming saved).
constexpr unsigned kEndAtOnceMessage = 0x80E;
// How long "/close" waits for a copy to end; one that does not is left to the installer.
constexpr unsigned kCloseWaitMs = 10000;
constexpr const wchar_t* kInstanceMutexName = L"QTXMutex2012";

class IEntryOs {
public:
    virtual ~IEntryOs() = default;
    // Sends the hand-over message to a running copy; false when none runs.
    virtual bool HandOverToRunningCopy() = 0;
    virtual void StartPlainCopy() = 0;
    // Deletes the program's logon task, silently.
    virtual void RemoveLogonTask() = 0;
    // Creates or opens the instance mutex and keeps it for the process's life;
    // true when another copy already held it.
    virtual bool InstanceMutexExisted() = 0;
    // Creates the main window and runs the message loop until it closes.
    virtual void RunApplication() = 0;
    // Sends message 0x80E to each running copy's main window that this process
    // can reach and waits for its process to end, at most kCloseWaitMs each.
    virtual void EndRunningCopies() = 0;
};

// `args` are the command-line arguments after the program name.
int RunEntry(const std::vector<std::wstring>& args, IEntryOs& os);
