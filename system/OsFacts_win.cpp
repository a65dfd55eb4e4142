#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <vector>

#include "system/ComOnDemand_win.h"
#include "system/LateBound_win.h"
#include "system/OsFacts_win.h"
#include "system/TextUtil.h"
#include "system/WinHandles_win.h"

namespace {

using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOEXW*);

RtlGetVersionFn RtlGetVersionAddress() {
    static RtlGetVersionFn fn = [] {
        HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
        return ProcAddress<RtlGetVersionFn>(ntdll, "RtlGetVersion");
    }();
    return fn;
}

template <typename Fn>
Fn Kernel32Proc(const char* name) {
    HMODULE k = GetModuleHandleW(L"kernel32.dll");
    if (!k) k = LoadLibraryW(L"kernel32.dll");
    return ProcAddress<Fn>(k, name);
}

bool ComputeIs64BitWindows() {
#ifdef _WIN64
    return true;  // a 64-bit process only runs on 64-bit Windows
#else
    using IsWow64ProcessFn = BOOL(WINAPI*)(HANDLE, PBOOL);
    using GetNativeSystemInfoFn = void(WINAPI*)(LPSYSTEM_INFO);
    auto isWow64 = Kernel32Proc<IsWow64ProcessFn>("IsWow64Process");
    auto nativeInfo = Kernel32Proc<GetNativeSystemInfoFn>("GetNativeSystemInfo");
    BOOL wow = FALSE;
    if (!isWow64 || !nativeInfo || !isWow64(GetCurrentProcess(), &wow) || !wow) return false;
    SYSTEM_INFO si{};
    nativeInfo(&si);
    WORD arch = si.wProcessorArchitecture;
    return arch == PROCESSOR_ARCHITECTURE_AMD64 || arch == PROCESSOR_ARCHITECTURE_IA64 || arch == 12;
#endif
}

bool g_is64 = false;
std::wstring g_appData;

std::wstring SpecialFolderPath(HWND owner, int csidl) {
    PIDLIST_ABSOLUTE pidl = nullptr;
    if (FAILED(SHGetSpecialFolderLocation(owner, csidl, &pidl)) || !pidl) return {};
    wchar_t buf[MAX_PATH] = {};
    BOOL ok = SHGetPathFromIDListW(pidl, buf);
    CoTaskMemFree(pidl);
    return ok ? std::wstring(buf) : std::wstring();
}

std::wstring EnvValue(const std::wstring& name) {
    DWORD n = GetEnvironmentVariableW(name.c_str(), nullptr, 0);
    if (n == 0) return {};
    std::wstring v(n, L'\0');
    n = GetEnvironmentVariableW(name.c_str(), v.data(), n);
    v.resize(n);
    return v;
}

std::unique_ptr<TEnvironmentStrings> BuildEnvironmentStrings() {
    auto env = std::make_unique<TEnvironmentStrings>();
    for (int csidl = 0; csidl < kSpecialFolderSlots; ++csidl) {
        std::wstring name = SpecialFolderName(csidl);
        if (name.empty()) continue;
        std::wstring path = SpecialFolderPath(nullptr, name == L"MYDOCUMENTS" ? CSIDL_PERSONAL : csidl);
        if (!path.empty()) env->Add(name, path);
    }
    std::wstring profile = SpecialFolderPath(nullptr, CSIDL_PROFILE);
    if (!profile.empty()) env->Add(L"LOCAL_APPDATA_LOW", profile + L"\\AppData\\LocalLow");
    for (const auto& name : EnvironmentPlaceholderNames()) {
        std::wstring value = EnvValue(name);
        if (!value.empty()) env->Add(name, value);
    }
    return env;
}

bool PathExistsOrDenied(const std::wstring& path) {
    SetLastError(0);
    if (PathFileExistsW(path.c_str())) return true;
    return GetLastError() == ERROR_ACCESS_DENIED;
}

bool SetWow64Redirection(BOOL enable) {
    if (!Is64BitWindows()) return false;
    using Fn = BOOLEAN(WINAPI*)(BOOLEAN);
    auto fn = Kernel32Proc<Fn>("Wow64EnableWow64FsRedirection");
    return fn && fn(static_cast<BOOLEAN>(enable));
}

}  // namespace

void InitOsFacts() {
    g_is64 = ComputeIs64BitWindows();
    std::wstring appData = SpecialFolderPath(GetDesktopWindow(), CSIDL_APPDATA);
    g_appData = appData.empty() ? std::wstring() : IncludeTrailingBackslash(appData);
}

bool GetOSVersionInfo(TOSVersion& out) {
    out = {};
    OSVERSIONINFOEXW info{};
    info.dwOSVersionInfoSize = sizeof(info);
    static_assert(sizeof(OSVERSIONINFOEXW) == 284);
    auto fn = RtlGetVersionAddress();
    if (!fn || fn(&info) != 0) return false;
    out.Major = info.dwMajorVersion;
    out.Minor = info.dwMinorVersion;
    out.Build = info.dwBuildNumber;
    return true;
}

bool IsWindowsAtLeast(uint16_t major, uint16_t minor, uint16_t build) {
    TOSVersion v;
    GetOSVersionInfo(v);
    return IsVersionAtLeast(v, major, minor, build);
}

bool IsVistaOrLater() { return IsWindowsAtLeast(6, 0, 0); }
bool IsWin7OrLater() { return IsWindowsAtLeast(6, 1, 0); }
bool IsWin8OrLater() { return IsWindowsAtLeast(6, 2, 0); }
bool IsWin10OrLater() { return IsWindowsAtLeast(10, 0, 0); }

std::wstring GetOSVersionText() {
    TOSVersion v;
    return GetOSVersionInfo(v) ? FormatOSVersion(v) : std::wstring();
}

bool Is64BitWindows() { return g_is64; }

bool GetReportedVersion(uint32_t& major, uint32_t& minor) {
    OSVERSIONINFOW v{};
    v.dwOSVersionInfoSize = sizeof(v);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    if (!GetVersionExW(&v)) return false;
#pragma GCC diagnostic pop
    major = v.dwMajorVersion;
    minor = v.dwMinorVersion;
    return true;
}

bool IsEarly64BitWindows() {
    uint32_t major = 0, minor = 0;
    if (!Is64BitWindows() || !GetReportedVersion(major, minor)) return false;
    return (major == 6 && minor == 0) || (major == 5 && minor == 2);
}

bool DisableWow64Redirection() { return SetWow64Redirection(FALSE); }
bool EnableWow64Redirection() { return SetWow64Redirection(TRUE); }

bool FileExistsEx(const std::wstring& path) {
    bool found = PathExistsOrDenied(path);
    if (!found && Is64BitWindows()) {
        DisableWow64Redirection();
        found = PathExistsOrDenied(path);
        EnableWow64Redirection();
    }
    return found;
}

namespace {

// version.dll is no known DLL: bound from the system folder, never the program's.
struct TVersionApi {
    LATE_BOUND(L"version.dll", GetFileVersionInfoSizeW);
    LATE_BOUND(L"version.dll", GetFileVersionInfoW);
    LATE_BOUND(L"version.dll", VerQueryValueW);
    bool Ready = GetFileVersionInfoSizeW && GetFileVersionInfoW && VerQueryValueW;
};

}  // namespace

void ReadVersionInfo(const std::wstring& file, TFixedFileInfo& info) {
    static const TVersionApi api;
    if (!api.Ready) return;
    DWORD handle = 0;
    DWORD size = api.GetFileVersionInfoSizeW(file.c_str(), &handle);
    if (size == 0) return;
    std::vector<BYTE> buffer(size);
    if (!api.GetFileVersionInfoW(file.c_str(), 0, size, buffer.data())) return;
    void* block = nullptr;
    UINT len = 0;
    if (!api.VerQueryValueW(buffer.data(), L"\\", &block, &len) || !block || len < sizeof(TFixedFileInfo)) return;
    memcpy(&info, block, sizeof(TFixedFileInfo));
}

uint64_t GetFileSize64(const std::wstring& path) {
    DWORD n = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (n == 0) return 0;
    std::wstring full(n, L'\0');
    n = GetFullPathNameW(path.c_str(), n, full.data(), nullptr);
    full.resize(n);
    WIN32_FIND_DATAW fd{};
    TFindHandle find(FindFirstFileW(full.c_str(), &fd));
    if (!find) return 0;
    return (static_cast<uint64_t>(fd.nFileSizeHigh) << 32) | fd.nFileSizeLow;
}

const std::wstring& AppDataFolder() { return g_appData; }

std::wstring ExpandEnvPath(const std::wstring& text) {
    // Looking up every special folder is slow; only the web windows need it, so not at start.
    static const std::unique_ptr<TEnvironmentStrings> env = BuildEnvironmentStrings();
    return env->ExpandPath(text);
}

void ShellOpen(HWND /*owner*/, const std::wstring& target) {
    auto call = PlanShellOpen(target);
    if (!call) return;
    auto orNull = [](const std::wstring& s) { return s.empty() ? nullptr : s.c_str(); };
    // The shell hands some targets to COM handlers.
    EnsureCom();
    ShellExecuteW(nullptr, L"open", call->File.c_str(), orNull(call->Parameters), orNull(call->Directory),
                  SW_SHOWNORMAL);
}

bool StartChildProcess(const std::wstring& commandLine, int showMode, PROCESS_INFORMATION& pi) {
    if (commandLine.size() > kRunAndWaitMaxChars) return false;
    wchar_t buffer[kRunAndWaitMaxChars + 1] = {};
    commandLine.copy(buffer, commandLine.size());
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = static_cast<WORD>(showMode);
    pi = {};
    return CreateProcessW(nullptr, buffer, nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS | CREATE_NEW_CONSOLE,
                          nullptr, nullptr, &si, &pi) != FALSE;
}

int32_t RunAndWait(const std::wstring& commandLine, int showMode, uint32_t timeoutMs) {
    PROCESS_INFORMATION pi{};
    if (!StartChildProcess(commandLine, showMode, pi)) return -1;
    THandle process(pi.hProcess);
    THandle thread(pi.hThread);
    DWORD wait = WaitForSingleObject(pi.hProcess, timeoutMs);
    if (wait != WAIT_OBJECT_0) return static_cast<int32_t>(wait);
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    return static_cast<int32_t>(code);
}

std::wstring ModuleFileName() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return {};
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

TDateTime LocalNow() {
    SYSTEMTIME st{};
    GetLocalTime(&st);
    return EncodeDate(st.wYear, st.wMonth, st.wDay) + EncodeTime(st.wHour, st.wMinute, st.wSecond, st.wMilliseconds);
}
