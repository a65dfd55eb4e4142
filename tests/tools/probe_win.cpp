// A small helper run in the same Wine prefix as Dormero.exe: it waits for the
// main window, and closes it, so that scripts can drive the real program.
//   dormero_probe wait <seconds>   exit 0 once a "TFrmASMain" window exists and is visible
//   dormero_probe close            asks the main window to close, waits for it to go
//   dormero_probe list             prints the top-level windows: class, visible, title
//   dormero_probe click <text> [s] clicks the button of that text in a visible window of the
//                                  program, waiting up to s seconds (default 10) for it
//   dormero_probe find <text> [s]  waits like click, without clicking
//   dormero_probe menu up|down <n> moves n items in the open menu and chooses that item
//   dormero_probe show             brings the main window back (as a second start does)
//   dormero_probe sleep <seconds>  only runs that long (a program for "when a program ends")
#include <windows.h>

#include <cstdio>
#include <cwchar>

static HWND MainWindow() { return FindWindowW(L"TFrmASMain", nullptr); }

struct TButtonSearch {
    DWORD pid;
    const wchar_t* text;
    HWND found;
};

static BOOL CALLBACK FindButtonIn(HWND w, LPARAM lp) {
    auto* s = reinterpret_cast<TButtonSearch*>(lp);
    wchar_t cls[64] = {}, title[256] = {};
    GetClassNameW(w, cls, 64);
    GetWindowTextW(w, title, 256);
    if (_wcsicmp(cls, L"Button") == 0 && wcscmp(title, s->text) == 0 && IsWindowVisible(w)) {
        s->found = w;
        return FALSE;
    }
    return TRUE;
}

// A visible button of that text in any visible top-level window of the program.
static HWND FindButton(const wchar_t* text) {
    HWND main = MainWindow();
    if (!main) return nullptr;
    TButtonSearch search{0, text, nullptr};
    GetWindowThreadProcessId(main, &search.pid);
    EnumWindows(
        [](HWND w, LPARAM lp) -> BOOL {
            auto* s = reinterpret_cast<TButtonSearch*>(lp);
            DWORD pid = 0;
            GetWindowThreadProcessId(w, &pid);
            if (pid == s->pid && IsWindowVisible(w)) EnumChildWindows(w, FindButtonIn, lp);
            return s->found ? FALSE : TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

int wmain(int argc, wchar_t** argv) {
    // A program that just runs for a while: something for "when a program ends" to wait for.
    if (argc >= 3 && wcscmp(argv[1], L"sleep") == 0) {
        Sleep(static_cast<DWORD>(_wtoi(argv[2])) * 1000);
        return 0;
    }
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
    if (argc >= 3 && wcscmp(argv[1], L"find") == 0) {
        int seconds = argc >= 4 ? _wtoi(argv[3]) : 10;
        for (int i = 0; i <= seconds * 10; ++i) {
            if (FindButton(argv[2])) return 0;
            Sleep(100);
        }
        return 1;
    }
    if (argc >= 3 && wcscmp(argv[1], L"click") == 0) {
        int seconds = argc >= 4 ? _wtoi(argv[3]) : 10;
        for (int i = 0; i <= seconds * 10; ++i) {
            if (HWND b = FindButton(argv[2])) {
                // Posted: the click may open a modal window that this call must not wait for.
                PostMessageW(b, BM_CLICK, 0, 0);
                return 0;
            }
            Sleep(100);
        }
        return 1;
    }
    if (argc >= 4 && wcscmp(argv[1], L"menu") == 0) {
        // Menus live in their own process here, so the item is reached by keys:
        // "up 1" is the last item, "down 1" the first (separators are skipped).
        UINT key = wcscmp(argv[2], L"up") == 0 ? VK_UP : VK_DOWN;
        int steps = _wtoi(argv[3]);
        for (int i = 0; i < 50; ++i) {
            HWND menuWnd = FindWindowW(L"#32768", nullptr);
            if (menuWnd && IsWindowVisible(menuWnd)) {
                for (int d = 0; d < steps; ++d) PostMessageW(menuWnd, WM_KEYDOWN, key, 0);
                PostMessageW(menuWnd, WM_KEYDOWN, VK_RETURN, 0);
                return 0;
            }
            Sleep(100);
        }
        return 1;
    }
    if (argc >= 2 && wcscmp(argv[1], L"show") == 0) {
        HWND w = MainWindow();
        if (!w) return 1;
        SendMessageW(w, 0x4EA, 0, 0);
        return 0;
    }
    return 2;
}
