#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>

#include "shell/Entry.h"
#include "shell/EntryWin_win.h"
#include "shell/MainWindow_win.h"
#include "system/OsFacts.h"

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

    bool InstanceMutexExisted() override {
        // Kept for the life of the process; the system drops it when the process ends.
        HANDLE mutex = CreateMutexW(nullptr, FALSE, kInstanceMutexName);
        return mutex && GetLastError() == ERROR_ALREADY_EXISTS;
    }

    void RunApplication() override {
        INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_WIN95_CLASSES | ICC_DATE_CLASSES | ICC_STANDARD_CLASSES};
        InitCommonControlsEx(&icc);
        HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        InitOsFacts();

        TFrmASMain main;
        if (main.Create(FArgs.size() >= 1 && FArgs[0] == L"-a")) {
            MSG msg;
            while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        }
        if (SUCCEEDED(com)) CoUninitialize();
    }

    std::vector<std::wstring> FArgs;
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

int RunDormero() {
    TWinEntryOs os;
    os.FArgs = CommandLineArguments();
    return RunEntry(os.FArgs, os);
}
