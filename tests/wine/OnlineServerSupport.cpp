#include "tests/wine/OnlineServerSupport.h"

#include <windows.h>

#include "online/HttpText_win.h"
#include "system/OsFacts_win.h"
#include "system/TextUtil.h"

namespace {

std::wstring Quote(const std::wstring& s) { return L"\"" + s + L"\""; }

std::string ReadSmallFile(const std::wstring& path) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return {};
    char buffer[64] = {};
    DWORD read = 0;
    ReadFile(h, buffer, sizeof(buffer) - 1, &read, nullptr);
    CloseHandle(h);
    return std::string(buffer, read);
}

}  // namespace

std::string UnixPathOf(const std::wstring& path) {
    using Fn = char*(CDECL*)(LPCWSTR);
    auto fn = reinterpret_cast<Fn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!fn) return {};
    char* unix = fn(path.c_str());
    if (!unix) return {};
    std::string result(unix);
    HeapFree(GetProcessHeap(), 0, unix);
    return result;
}

std::wstring SourceFile(const std::wstring& relative) {
    std::wstring folder = ExtractFolderPart(ModuleFileName());
    for (int up = 0; up < 6 && !folder.empty(); ++up) {
        std::wstring candidate = folder + relative;
        if (GetFileAttributesW(candidate.c_str()) != INVALID_FILE_ATTRIBUTES) return candidate;
        folder = ExtractFolderPart(folder.substr(0, folder.size() - 1));
    }
    return {};
}

bool RunUnixProgramFor(const std::wstring& commandLine, const std::wstring& outputFile, unsigned timeoutMs) {
    DeleteFileW(outputFile.c_str());
    std::wstring cmd = commandLine;
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return false;
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    LONGLONG lastSize = -1;
    while (GetTickCount64() < end) {
        Sleep(200);
        WIN32_FILE_ATTRIBUTE_DATA data;
        if (!GetFileAttributesExW(outputFile.c_str(), GetFileExInfoStandard, &data)) continue;
        LONGLONG size = (static_cast<LONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
        if (size > 0 && size == lastSize) return true;
        lastSize = size;
    }
    return false;
}

bool PumpMessagesUntil(const std::function<bool()>& done, unsigned timeoutMs) {
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    while (!done()) {
        if (GetTickCount64() > end) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    return true;
}

TLoopbackServer::TLoopbackServer(const std::wstring& extraArgs) {
    FSecure = extraArgs.find(L"--cert") != std::wstring::npos;
    std::wstring script = SourceFile(L"tests\\tools\\online_server.py");
    if (script.empty()) return;
    // A loaded machine can take its time to start Python: a start that gave no port
    // within its time is tried once more under a new name.
    for (int attempt = 0; attempt < 2 && FPort == 0; ++attempt) {
        static int counter = 0;
        // The name carries the tick count too: Wine's process ids repeat from run to run,
        // and /tmp is shared with every other run on the machine.
        FPortFile = L"Z:\\tmp\\dormero-online-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                    std::to_wstring(GetTickCount64()) + L"-" + std::to_wstring(++counter) + L".port";
        DeleteFileW(FPortFile.c_str());
        std::wstring cmd = L"Z:\\usr\\bin\\python3 " + Quote(Utf8ToWide(UnixPathOf(script))) + L" --port-file " +
                           Quote(Utf8ToWide(UnixPathOf(FPortFile))) + L" --lifetime 600 " + extraArgs;
        STARTUPINFOW si{};
        si.cb = sizeof(si);
        PROCESS_INFORMATION pi{};
        if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return;
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
        for (int i = 0; i < 600 && FPort == 0; ++i) {
            std::string text = ReadSmallFile(FPortFile);
            if (!text.empty()) FPort = atoi(text.c_str());
            if (FPort == 0) Sleep(50);
        }
    }
}

TLoopbackServer::~TLoopbackServer() {
    if (FPort) {
        THttpOptions options;
        options.IgnoreUnknownCA = true;
        options.ResponseTimeoutMs = 3000;
        HttpExchange(L"GET", Base() + L"/_quit", {}, options);
    }
    DeleteFileW(FPortFile.c_str());
}

std::wstring TLoopbackServer::Base() const {
    return (FSecure ? L"https://127.0.0.1:" : L"http://127.0.0.1:") + std::to_wstring(FPort);
}

bool TLoopbackServer::SetAnswer(const std::wstring& pathAndQuery, const std::string& body) {
    THttpOptions options;
    options.IgnoreUnknownCA = true;
    options.ContentType = L"application/octet-stream";
    return HttpExchange(L"PUT", Base() + L"/_answer" + pathAndQuery, body, options).Status == 200;
}

std::string TLoopbackServer::TakeRequests() {
    THttpOptions options;
    options.IgnoreUnknownCA = true;
    return HttpExchange(L"GET", Base() + L"/_requests", {}, options).Body;
}

std::string TLoopbackServer::TakePosts() {
    THttpOptions options;
    options.IgnoreUnknownCA = true;
    return HttpExchange(L"GET", Base() + L"/_posts", {}, options).Body;
}
