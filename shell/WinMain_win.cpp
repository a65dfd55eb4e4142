#include <windows.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "QorUI/win32/QorHost_win.h"
#include "power/PowerOpsJournal_win.h"
#include "power/PowerOps_win.h"
#include "shell/EntryWin_win.h"
#include "system/OsFacts_win.h"
#include "system/TextUtil.h"
#include "system/WinHandles_win.h"

#ifdef DORMERO_TEST_POWER
namespace {

[[noreturn]] void ThrowOnPurpose() { throw std::runtime_error("crash on purpose"); }

// The test copy's unexpected error: an exception that reaches std::terminate
// in a window procedure, as one of the program's would.
LRESULT CALLBACK CrashOnPurpose(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_TIMER) {
        KillTimer(hwnd, wp);
        PostMessageW(hwnd, WM_APP, 0, 0);
        return 0;
    }
    if (msg == WM_APP) [&]() noexcept { ThrowOnPurpose(); }();
    return DefWindowProcW(hwnd, msg, wp, lp);
}

void CrashTwoSecondsIn() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = CrashOnPurpose;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"DormeroCrashOnPurpose";
    RegisterClassW(&wc);
    HWND window = CreateWindowW(wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    if (window) SetTimer(window, 1, 2000, nullptr);
}

}  // namespace
#endif

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    // First thing: DLLs loaded from now on come from the system folder, never from the
    // program's folder or the current one, where someone else may have put a DLL of
    // the same name. (The DLLs the program imports and that are no known DLLs are
    // bound on first use, see system/LateBound_win.h.)
    using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);
    if (auto setDefault = ProcAddress<SetDefaultDllDirectoriesFn>(GetModuleHandleW(L"kernel32.dll"),
                                                                  "SetDefaultDllDirectories")) {
        setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32);
    } else {
        SetDllDirectoryW(L"");  // at least not the current folder
    }
#ifdef DORMERO_TEST_POWER
    // The test copy: power requests go to a journal beside the program, and its
    // timers may run faster; DORMERO_TEST_CRASH makes it fail two seconds in.
    wchar_t scale[16] = {};
    if (GetEnvironmentVariableW(L"DORMERO_TEST_TIME_SCALE", scale, 16) > 0)
        TQorWinHost::TimerDivisor = static_cast<unsigned>(std::max(1, _wtoi(scale)));
    if (GetEnvironmentVariableW(L"DORMERO_TEST_CRASH", nullptr, 0) > 0) CrashTwoSecondsIn();
    return RunDormero([] { return MakeJournalPowerOps(ExtractFolderPart(ModuleFileName()) + L"power-journal.txt"); });
#else
    return RunDormero([] { return std::make_unique<TPowerOpsWin>(); });
#endif
}
