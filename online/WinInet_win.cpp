#include <windows.h>
#include <wininet.h>

#include "online/HttpText.h"
#include "system/LateBound_win.h"
#include "system/TextUtil.h"
#include "system/WinHandles.h"

namespace {

// WinINet, bound on first use.
struct TWinInetApi {
    LATE_BOUND(L"wininet.dll", InternetCloseHandle);
    LATE_BOUND(L"wininet.dll", InternetOpenUrlW);
    LATE_BOUND(L"wininet.dll", InternetOpenW);
    LATE_BOUND(L"wininet.dll", InternetReadFile);
    bool Ready = InternetCloseHandle && InternetOpenUrlW && InternetOpenW && InternetReadFile;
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

bool WinInetGetBytes(const std::wstring& url, unsigned long flags, std::string& bytes) {
    bytes.clear();
    if (!Api().Ready) return false;
    TInternetHandle root(Api().InternetOpenW(L"", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    if (!root) return false;
    static const wchar_t kHeaders[] = L"Accept-Charset: utf-8\r\n";
    // Declared after the root handle, so that it closes first.
    TInternetHandle file(Api().InternetOpenUrlW(root.get(), url.c_str(), kHeaders, 23, flags, 0));
    if (!file) return false;
    char buffer[1025];
    for (;;) {
        DWORD read = 0;
        if (!Api().InternetReadFile(file.get(), buffer, sizeof(buffer), &read)) return false;
        if (read == 0) return true;
        bytes.append(buffer, read);
    }
}

std::wstring WinInetGetText(const std::wstring& url) {
    std::string bytes;
    if (!WinInetGetBytes(url, 0, bytes)) return {};
    return Utf8ToWide(UpToFirstZero(bytes));
}
