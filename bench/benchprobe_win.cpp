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
//   dormero_benchprobe layout <exe> <table> [args]  starts the program, waits
//       until its main window is painted and has settled, writes that window and
//       the windows it holds to <table> (UTF-8, read by bench/plain_win.cpp),
//       then ends it.
// Every output line is "key=value" pairs, flushed at once for the script reading it.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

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
    // Asked to close first; ended if it has not within the time given.
    void Close(HWND main, DWORD waitMs) {
        if (main) PostMessageW(main, WM_CLOSE, 0, 0);
        if (Info.hProcess) WaitForSingleObject(Info.hProcess, waitMs);
        End();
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

// One field of the table: tabs, line breaks and backslashes escaped, so that a
// record stays one line of tab-separated fields.
std::wstring Escaped(const std::wstring& text) {
    std::wstring out;
    for (wchar_t c : text) {
        switch (c) {
            case L'\\': out += L"\\\\"; break;
            case L'\t': out += L"\\t"; break;
            case L'\n': out += L"\\n"; break;
            case L'\r': out += L"\\r"; break;
            default: out += c;
        }
    }
    return out;
}

std::wstring ClassOf(HWND w) {
    wchar_t cls[256] = {};
    GetClassNameW(w, cls, 256);
    return cls;
}

// Asked of the window itself: a combo box or a date picker keeps its text in
// its own state, not in the window's caption.
std::wstring TextOf(HWND w) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(w, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 1000, &length) || length == 0) return L"";
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(w, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG, 1000,
                             &copied))
        return L"";
    text.resize(copied < text.size() ? copied : text.size() - 1);
    return text;
}

// Place and size in the main window's client coordinates.
RECT PlaceIn(HWND w, HWND main) {
    RECT r{};
    GetWindowRect(w, &r);
    MapWindowPoints(nullptr, main, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

std::wstring Hex(LONG value) {
    wchar_t text[16];
    swprintf(text, 16, L"0x%08lX", static_cast<unsigned long>(value));
    return text;
}

std::wstring Fields(std::initializer_list<std::wstring> fields) {
    std::wstring line;
    for (const std::wstring& f : fields) line += (line.empty() ? L"" : L"\t") + f;
    return line + L"\n";
}

std::wstring Record(HWND w, HWND main, const wchar_t* kind, int parent) {
    RECT r = PlaceIn(w, main);
    return Fields({kind, std::to_wstring(parent), ClassOf(w), Hex(GetWindowLongW(w, GWL_STYLE)),
                   Hex(GetWindowLongW(w, GWL_EXSTYLE)), std::to_wstring(r.left), std::to_wstring(r.top),
                   std::to_wstring(r.right - r.left), std::to_wstring(r.bottom - r.top),
                   std::to_wstring(GetDlgCtrlID(w)), IsWindowVisible(w) ? L"1" : L"0", Escaped(TextOf(w))});
}

// One record a line:
//   main   class   style  exstyle  x  y  width  height  text        (x, y on the screen)
//   child  parent  class  style  exstyle  x  y  width  height  id  visible  text
//   owned  -1      ...    as a child: a top-level window it owns, such as its tool tips
// A child's parent is -1 for the main window or the number of an earlier child
// record, counted from 0; x and y are in the main window's client coordinates.
std::wstring LayoutTable(HWND main) {
    struct TWalk {
        HWND Main = nullptr;
        std::vector<HWND> Windows;
        std::map<HWND, int> Index;
        bool Ordered = true;
    } walk;
    walk.Main = main;
    // The walk goes down a child's own children before its next sibling, in Z
    // order (the Tab order), so that a parent always comes before what it holds.
    EnumChildWindows(
        main,
        [](HWND w, LPARAM lp) -> BOOL {
            auto* walk = reinterpret_cast<TWalk*>(lp);
            HWND parent = GetParent(w);
            if (parent != walk->Main && walk->Index.count(parent) == 0) {
                walk->Ordered = false;
                return FALSE;
            }
            walk->Index[w] = static_cast<int>(walk->Windows.size());
            walk->Windows.push_back(w);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&walk));
    if (!walk.Ordered) return L"";
    RECT r{};
    GetWindowRect(main, &r);
    std::wstring table =
        Fields({L"main", ClassOf(main), Hex(GetWindowLongW(main, GWL_STYLE)), Hex(GetWindowLongW(main, GWL_EXSTYLE)),
                std::to_wstring(r.left), std::to_wstring(r.top), std::to_wstring(r.right - r.left),
                std::to_wstring(r.bottom - r.top), Escaped(TextOf(main))});
    for (HWND w : walk.Windows) {
        HWND parent = GetParent(w);
        table += Record(w, main, L"child", parent == main ? -1 : walk.Index[parent]);
    }
    DWORD pid = 0;
    GetWindowThreadProcessId(main, &pid);
    HWND w = nullptr;
    while ((w = FindWindowExW(nullptr, w, nullptr, nullptr)) != nullptr) {
        DWORD owner = 0;
        GetWindowThreadProcessId(w, &owner);
        if (owner == pid && GetWindow(w, GW_OWNER) == main) table += Record(w, main, L"owned", -1);
    }
    return table;
}

bool WriteUtf8(const std::wstring& path, const std::wstring& text) {
    int length = static_cast<int>(text.size());
    int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), length, bytes.data(), size, nullptr, nullptr);
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    BOOL ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(h);
    return ok && written == bytes.size();
}

int Layout(const std::wstring& exe, const std::wstring& tablePath, const std::wstring& args) {
    TChild child;
    if (!child.Start(exe, args)) return 3;
    HWND w = nullptr;
    double t0 = NowMs();
    while (NowMs() - t0 < 60000) {
        if (!w) w = MainWindowOf(child.Info.dwProcessId);
        if (w && IsWindowVisible(w) && !GetUpdateRect(w, nullptr, FALSE)) break;
        if (WaitForSingleObject(child.Info.hProcess, 10) != WAIT_TIMEOUT) break;
    }
    if (!w || !IsWindowVisible(w)) {
        std::printf("error=no-window\n");
        std::fflush(stdout);
        child.End();
        return 1;
    }
    // What it does in its first seconds (late layout, a language, the status line) settles first.
    Sleep(2000);
    std::wstring table = LayoutTable(w);
    child.Close(w, 5000);
    if (table.empty() || !WriteUtf8(tablePath, table)) {
        std::printf("error=no-table\n");
        std::fflush(stdout);
        return 1;
    }
    int records = 0;
    for (wchar_t c : table) records += c == L'\n';
    std::printf("windows=%d\n", records - 1);
    std::fflush(stdout);
    return 0;
}

// The arguments from argv[first] on, for the child's command line.
std::wstring JoinArguments(int argc, wchar_t** argv, int first) {
    std::wstring args;
    for (int i = first; i < argc; ++i) {
        std::wstring arg = argv[i];
        if (arg.find_first_of(L" \t") != std::wstring::npos) arg = L"\"" + arg + L"\"";
        args += (args.empty() ? L"" : L" ") + arg;
    }
    return args;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc >= 3 && wcscmp(argv[1], L"start") == 0) return ColdStart(argv[2], JoinArguments(argc, argv, 3));
    if (argc >= 4 && wcscmp(argv[1], L"arm") == 0) return Arm(argv[2], _wtoi(argv[3]));
    if (argc >= 4 && wcscmp(argv[1], L"layout") == 0) return Layout(argv[2], argv[3], JoinArguments(argc, argv, 4));
    std::fprintf(stderr,
                 "usage: dormero_benchprobe start <exe> [args] | arm <exe> <minutes> | layout <exe> <table> [args]\n");
    return 2;
}
