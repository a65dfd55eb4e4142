// A small helper run in the same Wine prefix as Dormero.exe: it waits for the
// main window, and closes it, so that scripts can drive the real program.
//   dormero_probe wait <seconds>   exit 0 once a "TFrmASMain" window exists and is visible
//   dormero_probe close            asks the main window to close, waits for it to go
//   dormero_probe list             prints the top-level windows: class, visible, title
#include <windows.h>

#include <cstdio>
#include <cwchar>

static HWND MainWindow() { return FindWindowW(L"TFrmASMain", nullptr); }

int wmain(int argc, wchar_t** argv) {
    if (argc >= 2 && wcscmp(argv[1], L"wait") == 0) {
        int seconds = argc >= 3 ? _wtoi(argv[2]) : 30;
        for (int i = 0; i < seconds * 10; ++i) {
            HWND w = MainWindow();
            if (w && IsWindowVisible(w)) {
                UpdateWindow(w);
                return 0;
            }
            Sleep(100);
        }
        return 1;
    }
    if (argc >= 2 && wcscmp(argv[1], L"close") == 0) {
        HWND w = MainWindow();
        if (!w) return 0;
        PostMessageW(w, WM_CLOSE, 0, 0);
        for (int i = 0; i < 100 && IsWindow(w); ++i) Sleep(100);
        return IsWindow(w) ? 1 : 0;
    }
    if (argc >= 2 && wcscmp(argv[1], L"list") == 0) {
        EnumWindows(
            [](HWND w, LPARAM) -> BOOL {
                wchar_t cls[256] = {}, title[256] = {};
                GetClassNameW(w, cls, 256);
                GetWindowTextW(w, title, 256);
                wprintf(L"%ls %d %ls\n", cls, IsWindowVisible(w) ? 1 : 0, title);
                return TRUE;
            },
            0);
        return 0;
    }
    return 2;
}
