// The plain floor of the benchmark: the main window as a plain Win32 program
// would make it. The same window classes, places, sizes and styles as Dormero's
// main window, read from the table that `dormero_benchprobe layout` takes from
// the running program, but drawn by the system: no owner drawing, no painting of
// its own, one font for all. A one-second timer, as the floor has.
//
//   dormero_plain <table> [dll...]   the DLLs are loaded first, as the floor does
//
// The program's own window classes are registered here with the default window
// procedure and background. Windows that a control makes itself (a date picker's
// up-down and month calendar) are left to the control.
#include <windows.h>
#include <commctrl.h>

#include <cwchar>
#include <cwctype>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr UINT_PTR kTickTimer = 1;

LRESULT CALLBACK PlainProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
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

// The words after the program's own name, quotes taken off. Split by hand, as
// the floor does: the usual splitter would bring in a DLL of its own.
std::vector<std::wstring> Arguments(const wchar_t* line) {
    std::vector<std::wstring> words;
    const wchar_t* p = line;
    while (*p) {
        while (*p == L' ' || *p == L'\t') ++p;
        if (!*p) break;
        std::wstring word;
        bool quoted = false;
        for (; *p && (quoted || (*p != L' ' && *p != L'\t')); ++p) {
            if (*p == L'"')
                quoted = !quoted;
            else
                word += *p;
        }
        words.push_back(word);
    }
    if (!words.empty()) words.erase(words.begin());
    return words;
}

struct TRecord {
    std::wstring Kind;  // "main", "child" or "owned"
    int Parent = -1;
    std::wstring Class;
    DWORD Style = 0;
    DWORD ExStyle = 0;
    int X = 0, Y = 0, Width = 0, Height = 0;
    int Id = 0;
    std::wstring Text;
};

std::wstring Unescaped(const std::wstring& field) {
    std::wstring out;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] != L'\\' || i + 1 == field.size()) {
            out += field[i];
            continue;
        }
        wchar_t c = field[++i];
        out += c == L't' ? L'\t' : c == L'n' ? L'\n' : c == L'r' ? L'\r' : c;
    }
    return out;
}

std::vector<std::wstring> Split(const std::wstring& line) {
    std::vector<std::wstring> fields;
    size_t start = 0;
    for (;;) {
        size_t tab = line.find(L'\t', start);
        fields.push_back(line.substr(start, tab == std::wstring::npos ? std::wstring::npos : tab - start));
        if (tab == std::wstring::npos) return fields;
        start = tab + 1;
    }
}

bool ReadTable(const std::wstring& path, TRecord& main, std::vector<TRecord>& records) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD fileSize = GetFileSize(h, nullptr);
    std::string bytes(fileSize == INVALID_FILE_SIZE ? 0 : fileSize, '\0');
    DWORD read = 0;
    BOOL ok = !bytes.empty() && ReadFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    CloseHandle(h);
    if (!ok || read != bytes.size()) return false;
    int size = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring text(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), size);
    bool haveMain = false;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos) end = text.size();
        std::vector<std::wstring> f = Split(text.substr(start, end - start));
        start = end + 1;
        if (f[0] == L"main" && f.size() == 9) {
            main.Kind = f[0];
            main.Class = f[1];
            main.Style = wcstoul(f[2].c_str(), nullptr, 16);
            main.ExStyle = wcstoul(f[3].c_str(), nullptr, 16);
            main.X = _wtoi(f[4].c_str());
            main.Y = _wtoi(f[5].c_str());
            main.Width = _wtoi(f[6].c_str());
            main.Height = _wtoi(f[7].c_str());
            main.Text = Unescaped(f[8]);
            haveMain = true;
        } else if ((f[0] == L"child" || f[0] == L"owned") && f.size() == 12) {
            TRecord r;
            r.Kind = f[0];
            r.Parent = _wtoi(f[1].c_str());
            r.Class = f[2];
            r.Style = wcstoul(f[3].c_str(), nullptr, 16);
            r.ExStyle = wcstoul(f[4].c_str(), nullptr, 16);
            r.X = _wtoi(f[5].c_str());
            r.Y = _wtoi(f[6].c_str());
            r.Width = _wtoi(f[7].c_str());
            r.Height = _wtoi(f[8].c_str());
            r.Id = _wtoi(f[9].c_str());
            r.Text = Unescaped(f[11]);
            // A parent is the main window or a child that comes before the windows it holds.
            if (r.Parent < -1 || r.Parent >= static_cast<int>(records.size())) return false;
            if (r.Parent >= 0 && records[static_cast<size_t>(r.Parent)].Kind != L"child") return false;
            records.push_back(r);
        } else if (!(f.size() == 1 && f[0].empty())) {
            return false;
        }
    }
    return haveMain;
}

bool SameName(const std::wstring& a, const wchar_t* b) { return _wcsicmp(a.c_str(), b) == 0; }

// Class names are compared without case.
std::wstring Lower(std::wstring name) {
    for (wchar_t& c : name) c = static_cast<wchar_t>(towlower(c));
    return name;
}

// The common controls' classes, by the group InitCommonControlsEx registers them in.
DWORD CommonControlGroup(const std::wstring& cls) {
    static const struct {
        const wchar_t* Class;
        DWORD Group;
    } kGroups[] = {
        {L"Button", ICC_STANDARD_CLASSES},           {L"Static", ICC_STANDARD_CLASSES},
        {L"Edit", ICC_STANDARD_CLASSES},             {L"ComboBox", ICC_STANDARD_CLASSES},
        {L"ListBox", ICC_STANDARD_CLASSES},          {L"ScrollBar", ICC_STANDARD_CLASSES},
        {DATETIMEPICK_CLASSW, ICC_DATE_CLASSES},     {MONTHCAL_CLASSW, ICC_DATE_CLASSES},
        {UPDOWN_CLASSW, ICC_UPDOWN_CLASS},           {TOOLTIPS_CLASSW, ICC_BAR_CLASSES},
        {STATUSCLASSNAMEW, ICC_BAR_CLASSES},         {TOOLBARCLASSNAMEW, ICC_BAR_CLASSES},
        {TRACKBAR_CLASSW, ICC_BAR_CLASSES},          {PROGRESS_CLASSW, ICC_PROGRESS_CLASS},
        {WC_LISTVIEWW, ICC_LISTVIEW_CLASSES},        {WC_HEADERW, ICC_LISTVIEW_CLASSES},
        {WC_TREEVIEWW, ICC_TREEVIEW_CLASSES},        {WC_TABCONTROLW, ICC_TAB_CLASSES},
        {WC_LINK, ICC_LINK_CLASS},                   {WC_COMBOBOXEXW, ICC_USEREX_CLASSES},
        {REBARCLASSNAMEW, ICC_COOL_CLASSES},         {HOTKEY_CLASSW, ICC_HOTKEY_CLASS},
        {ANIMATE_CLASSW, ICC_ANIMATE_CLASS},         {WC_IPADDRESSW, ICC_INTERNET_CLASSES},
        {WC_PAGESCROLLERW, ICC_PAGESCROLLER_CLASS},  {WC_NATIVEFONTCTLW, ICC_NATIVEFNTCTL_CLASS},
    };
    for (const auto& g : kGroups)
        if (SameName(cls, g.Class)) return g.Group;
    return 0;
}

// The style without owner drawing, so that the system draws the control.
DWORD PlainStyle(const std::wstring& cls, DWORD style) {
    if (SameName(cls, L"Button") && (style & BS_TYPEMASK) == BS_OWNERDRAW)
        return (style & ~BS_TYPEMASK) | BS_PUSHBUTTON;
    if (SameName(cls, L"Static") && (style & SS_TYPEMASK) == SS_OWNERDRAW) return (style & ~SS_TYPEMASK) | SS_LEFT;
    if (SameName(cls, L"ComboBox")) return style & ~(CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE);
    if (SameName(cls, L"ListBox")) return style & ~(LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE);
    if (SameName(cls, WC_LISTVIEWW)) return style & ~LVS_OWNERDRAWFIXED;
    if (SameName(cls, WC_TABCONTROLW)) return style & ~TCS_OWNERDRAWFIXED;
    return style;
}

// A combo box is as tall as its selection field, which the font sets unless the
// items are measured by their owner: set to the height the program's has, and
// showing its text.
void FitComboBox(HWND combo, const TRecord& r) {
    // Corrected from what was set, not from what is read back: Wine answers the
    // field's height with its border.
    LRESULT field = SendMessageW(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
    for (int tries = 0; tries < 3 && field > 0; ++tries) {
        RECT now{};
        GetWindowRect(combo, &now);
        int off = r.Height - static_cast<int>(now.bottom - now.top);
        if (off == 0 || field + off <= 0) break;
        field += off;
        SendMessageW(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), field);
    }
    if (r.Text.empty()) return;
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(r.Text.c_str()));
    SendMessageW(combo, CB_SETCURSEL, 0, 0);
}

bool IsSystemClass(const std::wstring& cls) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    return GetClassInfoExW(nullptr, cls.c_str(), &wc) != 0;
}

// Owned top-level windows of this thread, counted by class.
std::map<std::wstring, int> OwnedWindows(HWND main) {
    struct TCount {
        HWND Main;
        std::map<std::wstring, int> ByClass;
    } count{main, {}};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND w, LPARAM lp) -> BOOL {
            auto* c = reinterpret_cast<TCount*>(lp);
            wchar_t cls[256] = {};
            if (GetWindow(w, GW_OWNER) == c->Main && GetClassNameW(w, cls, 256)) ++c->ByClass[Lower(cls)];
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&count));
    return count.ByClass;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
    std::vector<std::wstring> args = Arguments(GetCommandLineW());
    if (args.empty()) return 2;
    for (size_t i = 1; i < args.size(); ++i) LoadLibraryW(args[i].c_str());
    TRecord main;
    std::vector<TRecord> records;
    if (!ReadTable(args[0], main, records)) return 1;

    INITCOMMONCONTROLSEX icc{sizeof(icc), 0};
    for (const TRecord& r : records) icc.dwICC |= CommonControlGroup(r.Class);
    if (icc.dwICC) InitCommonControlsEx(&icc);

    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = PlainProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = main.Class.c_str();
    if (!RegisterClassExW(&wc)) return 1;
    // Each of the program's own classes once, drawn by default.
    std::vector<bool> own(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        own[i] = !IsSystemClass(records[i].Class);
        if (!own[i]) continue;
        WNDCLASSEXW cc = wc;
        cc.lpfnWndProc = DefWindowProcW;
        cc.lpszClassName = records[i].Class.c_str();
        if (!RegisterClassExW(&cc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return 1;
    }

    HWND wnd = CreateWindowExW(main.ExStyle, main.Class.c_str(), main.Text.c_str(), main.Style & ~WS_VISIBLE, main.X,
                               main.Y, main.Width, main.Height, nullptr, nullptr, instance, nullptr);
    if (!wnd) return 1;
    SetTimer(wnd, kTickTimer, 1000, nullptr);
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    HFONT font = CreateFontIndirectW(&metrics.lfMessageFont);
    SendMessageW(wnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);

    std::vector<HWND> windows(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        const TRecord& r = records[i];
        if (r.Kind != L"child") continue;
        HWND parent = r.Parent < 0 ? wnd : windows[static_cast<size_t>(r.Parent)];
        // Inside a system control: the control makes it itself.
        if (!parent || (r.Parent >= 0 && !own[static_cast<size_t>(r.Parent)])) continue;
        POINT at{r.X, r.Y};
        if (parent != wnd) MapWindowPoints(wnd, parent, &at, 1);
        auto id = reinterpret_cast<HMENU>(static_cast<INT_PTR>(r.Id));
        windows[i] = CreateWindowExW(r.ExStyle, r.Class.c_str(), r.Text.c_str(), PlainStyle(r.Class, r.Style), at.x,
                                     at.y, r.Width, r.Height, parent, id, instance, nullptr);
        if (!windows[i]) continue;
        SendMessageW(windows[i], WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        if (SameName(r.Class, L"ComboBox")) FitComboBox(windows[i], r);
    }
    // The owned windows that no control has made by now, such as the tool tips.
    std::map<std::wstring, int> made = OwnedWindows(wnd);
    for (const TRecord& r : records) {
        if (r.Kind != L"owned") continue;
        int& already = made[Lower(r.Class)];
        if (already > 0) {
            --already;
            continue;
        }
        POINT at{r.X, r.Y};
        ClientToScreen(wnd, &at);
        HWND owned = CreateWindowExW(r.ExStyle, r.Class.c_str(), r.Text.c_str(), PlainStyle(r.Class, r.Style), at.x,
                                     at.y, r.Width, r.Height, wnd, nullptr, instance, nullptr);
        if (owned) SendMessageW(owned, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }

    ShowWindow(wnd, show);
    UpdateWindow(wnd);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    DeleteObject(font);
    return 0;
}
