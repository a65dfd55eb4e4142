/*
 * Finds and watches running processes by program file name on Win32. Attach walks a Toolhelp
 * process snapshot and keeps a SYNCHRONIZE-only handle, keyed by process id, for each matching
 * process it does not already hold. StillRunning polls those handles with a zero wait and drops
 * the ended ones, so its count reaches zero once every attached process has exited. List builds
 * one row per program name, with a window title and a small icon; the source owns those icons and
 * destroys them at the next List call or on destruction, so a row's Icon is valid only until then.
 */
#include "engine/ProgramWatch_win.h"

#include <windows.h>
#include <shellapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <map>

#include "system/ComOnDemand_win.h"
#include "system/TextUtil.h"
#include "system/WinHandles_win.h"

namespace {

// CreateToolhelp32Snapshot reports failure as INVALID_HANDLE_VALUE rather than null, so its handle
// needs traits with that as the empty value.
struct TSnapshotTraits {
    using handle_type = HANDLE;
    static HANDLE invalid() { return INVALID_HANDLE_VALUE; }
    static void close(HANDLE h) { CloseHandle(h); }
};
using TSnapshot = TUniqueHandle<TSnapshotTraits>;
using THandle = TUniqueHandle<THandleTraits>;

// Calls `each` with every process of the system but this one.
template <class F>
void ForEachProcess(F each) {
    TSnapshot snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    // When no snapshot can be taken, `each` is simply never called and callers see no processes.
    if (!snapshot) return;
    PROCESSENTRY32W entry{};
    // Process32FirstW fails unless dwSize is set to the structure's size first.
    entry.dwSize = sizeof(entry);
    const DWORD self = GetCurrentProcessId();
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry)) {
        // Process id 0 is the system idle pseudo-process; it and the calling process are both
        // skipped.
        if (entry.th32ProcessID != 0 && entry.th32ProcessID != self) each(entry.th32ProcessID, std::wstring(entry.szExeFile));
    }
}

// The small icon of a process's program file: read from the file, never run.
HICON ProgramIcon(DWORD pid) {
    THandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
    if (!process) return nullptr;
    wchar_t path[MAX_PATH];
    DWORD size = MAX_PATH;
    // A process that cannot be opened or whose image name cannot be read gets no icon rather than
    // an error.
    if (!QueryFullProcessImageNameW(process.get(), 0, path, &size)) return nullptr;
    SHFILEINFOW info{};
    // SHGetFileInfoW needs COM initialised on the calling thread.
    EnsureCom();
    if (!SHGetFileInfoW(path, 0, &info, sizeof(info), SHGFI_ICON | SHGFI_SMALLICON)) return nullptr;
    // The caller owns the returned icon and must release it with DestroyIcon; List records it in
    // FIcons for that.
    return info.hIcon;
}

}  // namespace

struct TWinProcessSource::TWaits {
    // While a handle is held, the process object stays alive and its id cannot be reused, so the
    // key stays meaningful.
    std::map<DWORD, THandle> Processes;  // by process id
};

TWinProcessSource::TWinProcessSource() : FWaits(std::make_unique<TWaits>()) {}
// Handles close with FWaits' map; only the icons need an explicit release.
TWinProcessSource::~TWinProcessSource() { DropIcons(); }

void TWinProcessSource::DropIcons() {
    for (uintptr_t icon : FIcons) DestroyIcon(reinterpret_cast<HICON>(icon));
    FIcons.clear();
}

// Returns how many attached processes still run, including any attached by earlier calls.
int TWinProcessSource::Attach(const std::wstring& name) {
    ForEachProcess([&](DWORD pid, const std::wstring& exe) {
        // Names are compared with SameText, and a process already held is not opened again, so
        // repeated Attach calls add no duplicates.
        if (!SameText(exe, name) || FWaits->Processes.count(pid)) return;
        // A process we may not wait on (another user's, a protected one) is left out.
        THandle process(OpenProcess(SYNCHRONIZE, FALSE, pid));
        if (process) FWaits->Processes.emplace(pid, std::move(process));
    });
    return StillRunning();
}

int TWinProcessSource::StillRunning() {
    // A zero-length wait returns WAIT_TIMEOUT only while the process runs; a signalled or failed
    // wait removes the entry.
    std::erase_if(FWaits->Processes,
                  [](const auto& entry) { return WaitForSingleObject(entry.second.get(), 0) != WAIT_TIMEOUT; });
    return static_cast<int>(FWaits->Processes.size());
}

// After this, StillRunning reports 0 until Attach is called again.
void TWinProcessSource::Release() { FWaits->Processes.clear(); }

std::vector<TRunningProgram> TWinProcessSource::List() {
    // Icons of the previous list are destroyed first, so Icon values from an earlier List must not
    // be used after this call.
    DropIcons();
    // One visible, titled window per process, for the list's second column.
    std::map<DWORD, std::wstring> titles;
    EnumWindows(
        [](HWND w, LPARAM lp) -> BOOL {
            // Invisible windows and owned windows (dialogs, tool windows) are skipped, leaving
            // visible top-level windows.
            if (!IsWindowVisible(w) || GetWindow(w, GW_OWNER)) return TRUE;
            wchar_t title[128] = {};
            // An untitled window is skipped, and titles longer than 127 characters are cut to fit
            // the buffer.
            if (GetWindowTextW(w, title, 128) <= 0) return TRUE;
            DWORD pid = 0;
            GetWindowThreadProcessId(w, &pid);
            // emplace keeps the first titled window found for a process; later windows of the same
            // process are ignored.
            reinterpret_cast<std::map<DWORD, std::wstring>*>(lp)->emplace(pid, title);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&titles));
    std::vector<TRunningProgram> programs;
    ForEachProcess([&](DWORD pid, const std::wstring& exe) {
        // The first process seen with a name makes the row and supplies its icon; later processes
        // of the same name only fill a title the row still lacks.
        auto same = std::find_if(programs.begin(), programs.end(),
                                 [&](const TRunningProgram& p) { return SameText(p.Name, exe); });
        auto title = titles.find(pid);
        if (same == programs.end()) {
            programs.push_back({exe, title == titles.end() ? std::wstring() : title->second});
            if (HICON icon = ProgramIcon(pid)) {
                programs.back().Icon = reinterpret_cast<uintptr_t>(icon);
                FIcons.push_back(programs.back().Icon);
            }
        } else if (same->Title.empty() && title != titles.end()) {
            same->Title = title->second;
        }
    });
    // Programs with a window first: those are the ones a user looks for.
    std::sort(programs.begin(), programs.end(), [](const TRunningProgram& a, const TRunningProgram& b) {
        // Titled rows come before untitled ones, then by lowercased name within each group: a
        // titled "zed.exe" sorts before an untitled "app.exe".
        if (a.Title.empty() != b.Title.empty()) return !a.Title.empty();
        return LowerCase(a.Name) < LowerCase(b.Name);
    });
    return programs;
}
