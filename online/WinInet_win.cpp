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

std::wstring WinInetGetText(const std::wstring& url) {
    // Declared first so that the address handle closes before the root handle.
    TInternetHandle root(InternetOpenW(L"", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    if (!root) return {};
    static const wchar_t kHeaders[] = L"Accept-Charset: utf-8\r\n";
    TInternetHandle file(InternetOpenUrlW(root.get(), url.c_str(), kHeaders, 23, 0, 0));
    if (!file) return {};
    std::string bytes;
    char buffer[1025];
    for (;;) {
        DWORD read = 0;
        if (!InternetReadFile(file.get(), buffer, sizeof(buffer), &read)) return {};
        if (read == 0) break;
        bytes.append(buffer, read);
    }
    return Utf8ToWide(UpToFirstZero(bytes));
}
