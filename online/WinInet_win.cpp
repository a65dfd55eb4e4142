#include <windows.h>
#include <wininet.h>

#include "online/HttpText.h"
#include "system/TextUtil.h"
#include "system/WinHandles.h"

namespace {

struct TInternetTraits {
    using handle_type = HINTERNET;
    static HINTERNET invalid() { return nullptr; }
    static void close(HINTERNET h) { InternetCloseHandle(h); }
};
using TInternetHandle = TUniqueHandle<TInternetTraits>;

}  // namespace

bool WinInetGetBytes(const std::wstring& url, unsigned long flags, std::string& bytes) {
    bytes.clear();
    TInternetHandle root(InternetOpenW(L"", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    if (!root) return false;
    static const wchar_t kHeaders[] = L"Accept-Charset: utf-8\r\n";
    // Declared after the root handle, so that it closes first.
    TInternetHandle file(InternetOpenUrlW(root.get(), url.c_str(), kHeaders, 23, flags, 0));
    if (!file) return false;
    char buffer[1025];
    for (;;) {
        DWORD read = 0;
        if (!InternetReadFile(file.get(), buffer, sizeof(buffer), &read)) return false;
        if (read == 0) return true;
        bytes.append(buffer, read);
    }
}

std::wstring WinInetGetText(const std::wstring& url) {
    std::string bytes;
    if (!WinInetGetBytes(url, 0, bytes)) return {};
    return Utf8ToWide(UpToFirstZero(bytes));
}
