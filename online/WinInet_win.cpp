#include <windows.h>
#include <wininet.h>

#include "online/HttpText_win.h"
#include "system/LateBound_win.h"
#include "system/TextUtil.h"
#include "system/WinHandles_win.h"

namespace {

// WinINet, bound on first use.
struct TWinInetApi {
    LATE_BOUND(L"wininet.dll", InternetCloseHandle);
    LATE_BOUND(L"wininet.dll", InternetOpenUrlW);
    LATE_BOUND(L"wininet.dll", InternetOpenW);
    LATE_BOUND(L"wininet.dll", InternetQueryDataAvailable);
    LATE_BOUND(L"wininet.dll", InternetReadFile);
    LATE_BOUND(L"wininet.dll", InternetSetOptionW);
    bool Ready = InternetCloseHandle && InternetOpenUrlW && InternetOpenW && InternetQueryDataAvailable && InternetReadFile && InternetSetOptionW;
};

const TWinInetApi& Api() {
    static const TWinInetApi api;
    return api;
}

struct TInternetTraits {
    using handle_type = HINTERNET;
    static HINTERNET invalid() { return nullptr; }
    static void close(HINTERNET h) { Api().InternetCloseHandle(h); }
};
using TInternetHandle = TUniqueHandle<TInternetTraits>;

}  // namespace

bool WinInetGetBytes(const std::wstring& url, unsigned long flags, std::string& bytes, const THttpLimits& limits) {
    bytes.clear();
    if (!Api().Ready) return false;
    const TDeadline deadline(limits.DeadlineMs, [] { return static_cast<uint64_t>(GetTickCount64()); });
    TInternetHandle root(Api().InternetOpenW(L"", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    if (!root) return false;
    // Every wait ends by the deadline at the latest.
    DWORD wait = deadline.LeftMs();
    for (DWORD option : {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT, INTERNET_OPTION_RECEIVE_TIMEOUT})
        Api().InternetSetOptionW(root.get(), option, &wait, sizeof(wait));
    static const wchar_t kHeaders[] = L"Accept-Charset: utf-8\r\n";
    // Declared after the root handle, so that it closes first. No redirect is followed:
    // where an answer comes from is not the server's to change.
    TInternetHandle file(
        Api().InternetOpenUrlW(root.get(), url.c_str(), kHeaders, 23, flags | INTERNET_FLAG_NO_AUTO_REDIRECT, 0));
    if (!file) return false;
    const TBodyChunkReader read = [&](char* buffer, size_t room, uint32_t waitMs, size_t& got) {
        DWORD left = waitMs;
        Api().InternetSetOptionW(file.get(), INTERNET_OPTION_RECEIVE_TIMEOUT, &left, sizeof(left));
        // Only what has arrived is asked for (see the WinHTTP reader).
        DWORD available = 0;
        if (!Api().InternetQueryDataAvailable(file.get(), &available, 0, 0)) return false;
        if (available == 0) {
            got = 0;
            return true;
        }
        DWORD n = 0;
        if (!Api().InternetReadFile(file.get(), buffer, std::min<DWORD>(available, static_cast<DWORD>(room)), &n))
            return false;
        got = n;
        return true;
    };
    return ReadBoundedBody(read, limits.MaxBodyBytes, deadline, bytes) == TBodyRead::brComplete;
}

std::wstring WinInetGetText(const std::wstring& url, const THttpLimits& limits) {
    std::string bytes;
    if (!WinInetGetBytes(url, 0, bytes, limits)) return {};
    return Utf8ToWide(UpToFirstZero(bytes));
}
