// Starts a program in the same Wine as the benchmark and times it from inside:
//   dormero_benchprobe start <exe> [args]   cold start: prints the milliseconds
//       until its "TFrmASMain" window exists and until that window is first
//       painted, then waits for a line on standard input and ends the program.
//   dormero_benchprobe arm <exe> <minutes>  writes a settings file beside the
//       program with a countdown of that length (in the user's time format),
//       starts it, arms the countdown ("From now", "Start Task"), waits for
//       the window to hide, prints the local time of the click, then waits for
//       the program to end by itself (up to the seconds given by a line on
//       standard input, then ends it).
// Every output line is "key=value" pairs, flushed at once for the script reading it.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

double NowMs() {
    static LARGE_INTEGER freq = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER c;
    QueryPerformanceCounter(&c);
    return static_cast<double>(c.QuadPart) * 1000.0 / static_cast<double>(freq.QuadPart);
}

struct TChild {
    PROCESS_INFORMATION Info{};
    bool Start(const std::wstring& exe, const std::wstring& args) {
        std::wstring cmd = L"\"" + exe + L"\"" + (args.empty() ? L"" : L" " + args);
        std::wstring dir = exe.substr(0, exe.find_last_of(L"\\/") + 1);
        STARTUPINFOW si{};
        si.cb = sizeof(si);
        return CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr,
                              dir.empty() ? nullptr : dir.c_str(), &si, &Info) != 0;
    }
    void End() {
        if (Info.hProcess && WaitForSingleObject(Info.hProcess, 0) == WAIT_TIMEOUT) {
            TerminateProcess(Info.hProcess, 1);
            WaitForSingleObject(Info.hProcess, 5000);
        }
    }
};

// The child's main window: class "TFrmASMain", owned by that process.
HWND MainWindowOf(DWORD pid) {
    HWND w = nullptr;
    while ((w = FindWindowExW(nullptr, w, L"TFrmASMain", nullptr)) != nullptr) {
        DWORD owner = 0;
        GetWindowThreadProcessId(w, &owner);
        if (owner == pid) return w;
    }
    return nullptr;
}

HWND FindButton(HWND parent, const wchar_t* text) {
    struct TSearch {
        const wchar_t* Text;
        HWND Found = nullptr;
    } search{text};
    EnumChildWindows(
        parent,
        [](HWND w, LPARAM lp) -> BOOL {
            auto* s = reinterpret_cast<TSearch*>(lp);
            wchar_t cls[64] = {}, t[256] = {};
            GetClassNameW(w, cls, 64);
            GetWindowTextW(w, t, 256);
            if (_wcsicmp(cls, L"Button") == 0 && wcscmp(t, s->Text) == 0) {
                s->Found = w;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.Found;
}

void WaitForLine() {
    char line[64];
    if (!std::fgets(line, sizeof(line), stdin)) return;
}

void PrintLocalTime(const char* key) {
    SYSTEMTIME st;
    GetLocalTime(&st);
    std::printf("%s=%02u:%02u:%02u.%03u ", key, st.wHour, st.wMinute, st.wSecond, st.wMilliseconds);
}

int ColdStart(const std::wstring& exe, const std::wstring& args) {
    TChild child;
    double t0 = NowMs();
    if (!child.Start(exe, args)) return 3;
    double exists = -1, painted = -1;
    HWND w = nullptr;
    // Polled every millisecond for at most 60 seconds.
    while (NowMs() - t0 < 60000) {
        if (!w) {
            w = MainWindowOf(child.Info.dwProcessId);
            if (w) exists = NowMs() - t0;
        }
        // Painted once it is shown and nothing of it waits for a paint any more.
        if (w && IsWindowVisible(w) && !GetUpdateRect(w, nullptr, FALSE)) {
            painted = NowMs() - t0;
            break;
        }
        if (WaitForSingleObject(child.Info.hProcess, 1) != WAIT_TIMEOUT) break;
    }
    std::printf("window_ms=%.1f paint_ms=%.1f\n", exists, painted);
    std::fflush(stdout);
    WaitForLine();
    child.End();
    return painted < 0 ? 1 : 0;
}

// English, nothing shown at start, no reminder, and the countdown's length as
// the settings file stores it: a time of day in the user's format.
bool WriteCountdownSettings(const std::wstring& exe, int minutes) {
    SYSTEMTIME length{};
    length.wYear = 2000;
    length.wMonth = 1;
    length.wDay = 1;
    length.wHour = static_cast<WORD>(minutes / 60);
    length.wMinute = static_cast<WORD>(minutes % 60);
    wchar_t time[64] = {};
    GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, 0, &length, nullptr, time, 64);
    std::wstring text = L"\xFEFF[Settings]\r\nLanguage=English\r\nShowFuture=0\r\nFiveRember=0\r\nFromTime=" +
                        std::wstring(time) + L"\r\n";
    std::wstring path = exe.substr(0, exe.find_last_of(L"\\/") + 1) + L"config.ini";
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    BOOL ok = WriteFile(h, text.data(), static_cast<DWORD>(text.size() * sizeof(wchar_t)), &written, nullptr);
    CloseHandle(h);
    return ok != 0;
}

int Arm(const std::wstring& exe, int minutes) {
    if (!WriteCountdownSettings(exe, minutes)) return 3;
    TChild child;
    if (!child.Start(exe, L"")) return 3;
    HWND w = nullptr;
    for (int i = 0; i < 3000 && !(w && IsWindowVisible(w)); ++i) {
        w = MainWindowOf(child.Info.dwProcessId);
        Sleep(10);
    }
    HWND fromNow = w ? FindButton(w, L"From now") : nullptr;
    HWND start = w ? FindButton(w, L"Start Task") : nullptr;
    if (!fromNow || !start) {
        std::printf("error=no-controls\n");
        std::fflush(stdout);
        child.End();
        return 1;
    }
    SendMessageW(fromNow, BM_CLICK, 0, 0);
    Sleep(500);
    PrintLocalTime("click");
    SendMessageW(start, BM_CLICK, 0, 0);
    PrintLocalTime("clicked");
    for (int i = 0; i < 500 && IsWindowVisible(w); ++i) Sleep(10);
    std::printf("hidden=%d\n", IsWindowVisible(w) ? 0 : 1);
    std::fflush(stdout);
    char line[64] = {};
    int seconds = std::fgets(line, sizeof(line), stdin) ? std::atoi(line) : 0;
    DWORD waited = WaitForSingleObject(child.Info.hProcess, static_cast<DWORD>(seconds) * 1000);
    std::printf("ended=%d\n", waited == WAIT_OBJECT_0 ? 1 : 0);
    std::fflush(stdout);
    child.End();
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc >= 3 && wcscmp(argv[1], L"start") == 0) {
        std::wstring args;
        for (int i = 3; i < argc; ++i) args += (args.empty() ? L"" : L" ") + std::wstring(argv[i]);
        return ColdStart(argv[2], args);
    }
    if (argc >= 4 && wcscmp(argv[1], L"arm") == 0) return Arm(argv[2], _wtoi(argv[3]));
    std::fprintf(stderr, "usage: dormero_benchprobe start <exe> [args] | arm <exe> <minutes>\n");
    return 2;
}
