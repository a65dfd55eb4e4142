// The floor of the benchmark: what any program with one main window of the same
// class and a one-second timer costs under the same Wine, built with the same
// toolchain and flags. It does nothing else; DLL names given as arguments are
// loaded first, so that the benchmark can tell what loading them costs.
#include <windows.h>

namespace {

constexpr UINT_PTR kTickTimer = 1;

LRESULT CALLBACK FloorProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_TIMER:
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(wnd, msg, wp, lp);
    }
}

// The words after the program's own (quoted or not) name; DLL names hold no blanks.
// Split by hand, since the usual splitter would bring in a DLL of its own.
void LoadNamedDlls(const wchar_t* line) {
    const wchar_t* p = line;
    if (*p == L'"') {
        for (++p; *p && *p != L'"'; ++p) {
        }
        if (*p) ++p;
    } else {
        while (*p && *p != L' ' && *p != L'\t') ++p;
    }
    wchar_t word[MAX_PATH];
    int length = 0;
    for (;; ++p) {
        if (*p == L' ' || *p == L'\t' || *p == 0) {
            word[length] = 0;
            if (length > 0) LoadLibraryW(word);
            length = 0;
            if (*p == 0) break;
        } else if (length + 1 < MAX_PATH) {
            word[length++] = *p;
        }
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
    LoadNamedDlls(GetCommandLineW());
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = FloorProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = L"TFrmASMain";
    if (!RegisterClassExW(&wc)) return 1;
    HWND wnd = CreateWindowExW(0, wc.lpszClassName, L"Floor", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 480,
                               360, nullptr, nullptr, instance, nullptr);
    if (!wnd) return 1;
    SetTimer(wnd, kTickTimer, 1000, nullptr);
    ShowWindow(wnd, show);
    UpdateWindow(wnd);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
