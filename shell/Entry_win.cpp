#include <windows.h>
#include <shellapi.h>
#include <objbase.h>

#include "shell/Entry.h"
#include "shell/EntryWin_win.h"
#include "shell/App_win.h"
#include "Public/SystemTask_win.h"
#include "system/ComOnDemand_win.h"
#include "system/OsFacts_win.h"

namespace {

class TWinEntryOs : public IEntryOs {
public:
    bool HandOverToRunningCopy() override {
        HWND running = FindWindowW(kMainWindowClass, nullptr);
        if (!running) return false;
        // Let the running copy take the foreground when it handles the message.
        DWORD pid = 0;
        GetWindowThreadProcessId(running, &pid);
        AllowSetForegroundWindow(pid);
        SendMessageW(running, kHandOverMessage, 0, 0);
        return true;
    }

    void StartPlainCopy() override {
        ShellExecuteW(nullptr, L"open", ModuleFileName().c_str(), L"", L"", SW_SHOWNORMAL);
    }

    void RemoveLogonTask() override {
        // No window to report to: a failure leaves nothing more to do.
        struct TSilent final : TSystemTaskMessages {
            void ShowTaskError(const TLangKey&, const TLangKey&, const std::wstring&) override {}
        } silent;
        InitOsFacts();
        bool autoRun = false;
        RegisterSystemTask(false, silent, autoRun);
        ReleaseTaskSchedulers();
        EndCom();
    }

    bool InstanceMutexExisted() override {
        // Kept for the life of the process; the system drops it when the process ends.
        HANDLE mutex = CreateMutexW(nullptr, FALSE, kInstanceMutexName);
        return mutex && GetLastError() == ERROR_ALREADY_EXISTS;
    }

    void RunApplication() override { ::RunApplication(FArgs, FMakePowerOps); }

    void EndRunningCopies() override {
        // One copy per logon, but a copy that does not end in time must not keep
        // this loop going: at most a few rounds.
        for (int round = 0; round < 4; ++round) {
            HWND running = FindWindowW(kMainWindowClass, nullptr);
            if (!running) return;
            DWORD pid = 0;
            GetWindowThreadProcessId(running, &pid);
            HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
            // Posted: the copy ends while handling it, so a sent message would not return cleanly.
            PostMessageW(running, kEndAtOnceMessage, 0, 0);
            if (!process) return;
            const DWORD waited = WaitForSingleObject(process, kCloseWaitMs);
            CloseHandle(process);
            if (waited != WAIT_OBJECT_0) return;
        }
    }

    std::vector<std::wstring> FArgs;
    TPowerOpsFactory FMakePowerOps;
};

}  // namespace

std::vector<std::wstring> CommandLineArguments() {
    std::vector<std::wstring> args;
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv) return args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    LocalFree(argv);
    return args;
}

int RunDormero(const TPowerOpsFactory& makePowerOps) {
    TWinEntryOs os;
    os.FArgs = CommandLineArguments();
    os.FMakePowerOps = makePowerOps;
    return RunEntry(os.FArgs, os);
}
