#include <windows.h>
#include <winhttp.h>

#include <algorithm>

#include "online/HttpText_win.h"
#include "system/LateBound_win.h"
#include "system/OsFacts_win.h"
#include "system/TextUtil.h"
#include "system/WinHandles_win.h"

namespace {

// WinHTTP, bound on first use.
struct TWinHttpApi {
    LATE_BOUND(L"winhttp.dll", WinHttpCloseHandle);
    LATE_BOUND(L"winhttp.dll", WinHttpConnect);
    LATE_BOUND(L"winhttp.dll", WinHttpCrackUrl);
    LATE_BOUND(L"winhttp.dll", WinHttpOpen);
    LATE_BOUND(L"winhttp.dll", WinHttpOpenRequest);
    LATE_BOUND(L"winhttp.dll", WinHttpQueryDataAvailable);
    LATE_BOUND(L"winhttp.dll", WinHttpQueryHeaders);
    LATE_BOUND(L"winhttp.dll", WinHttpReadData);
    LATE_BOUND(L"winhttp.dll", WinHttpReceiveResponse);
    LATE_BOUND(L"winhttp.dll", WinHttpSendRequest);
    LATE_BOUND(L"winhttp.dll", WinHttpSetOption);
    LATE_BOUND(L"winhttp.dll", WinHttpSetTimeouts);
    bool Ready = WinHttpCloseHandle && WinHttpConnect && WinHttpCrackUrl && WinHttpOpen && WinHttpOpenRequest && WinHttpQueryDataAvailable && WinHttpQueryHeaders && WinHttpReadData && WinHttpReceiveResponse && WinHttpSendRequest && WinHttpSetOption && WinHttpSetTimeouts;
};

const TWinHttpApi& Api() {
    static const TWinHttpApi api;
    return api;
}

struct TWinHttpTraits {
    using handle_type = HINTERNET;
    static HINTERNET invalid() { return nullptr; }
    static void close(HINTERNET h) { Api().WinHttpCloseHandle(h); }
};
using TWinHttpHandle = TUniqueHandle<TWinHttpTraits>;

constexpr DWORD kTls12And13 = WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_2 | WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_3;

// TLS 1.2 and 1.3; a WinHTTP that does not know 1.3 gets 1.2 alone.
bool RestrictToModernTls(HINTERNET session) {
    DWORD protocols = kTls12And13;
    if (Api().WinHttpSetOption(session, WINHTTP_OPTION_SECURE_PROTOCOLS, &protocols, sizeof(protocols))) return true;
    protocols = WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_2;
    return Api().WinHttpSetOption(session, WINHTTP_OPTION_SECURE_PROTOCOLS, &protocols, sizeof(protocols)) != FALSE;
}

std::wstring ErrorText(DWORD error) {
    wchar_t* text = nullptr;
    DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_HMODULE |
                                 FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                             GetModuleHandleW(L"winhttp.dll"), error, 0, reinterpret_cast<wchar_t*>(&text), 0,
                             nullptr);
    std::wstring message = n && text ? Trim(std::wstring_view(text, n)) : std::wstring();
    if (text) LocalFree(text);
    if (message.empty()) message = L"WinHTTP error " + std::to_wstring(error);
    return message;
}

THttpResponse Failed() {
    THttpResponse r;
    r.Error = GetLastError();
    if (r.Error == 0) r.Error = ERROR_WINHTTP_INTERNAL_ERROR;
    return r;
}

}  // namespace

namespace {

THttpResponse Exchange(const wchar_t* verb, const std::wstring& url, const std::string& body,
                       const THttpOptions& options, const TDeadline& deadline, std::wstring& location) {
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof(parts);
    parts.dwHostNameLength = static_cast<DWORD>(-1);
    parts.dwUrlPathLength = static_cast<DWORD>(-1);
    parts.dwExtraInfoLength = static_cast<DWORD>(-1);
    if (url.empty() || !Api().WinHttpCrackUrl(url.c_str(), static_cast<DWORD>(url.size()), 0, &parts)) return Failed();
    if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS) {
        SetLastError(ERROR_WINHTTP_UNRECOGNIZED_SCHEME);
        return Failed();
    }
    const bool secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
    std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
    std::wstring path(parts.lpszUrlPath, parts.dwUrlPathLength);
    path.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
    if (path.empty()) path = L"/";

    TWinHttpHandle session(Api().WinHttpOpen(options.UserAgent.c_str(), WINHTTP_ACCESS_TYPE_DEFAULT_PROXY,
                                       WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
    if (!session) return Failed();
    if (!RestrictToModernTls(session.get())) return Failed();
    // Every wait ends by the deadline at the latest: a server that answers a byte at a time
    // restarts the receive time-out with each byte, never the deadline.
    auto within = [&](DWORD ms) { return static_cast<int>(std::min<DWORD>(ms, deadline.LeftMs())); };
    if (!Api().WinHttpSetTimeouts(session.get(), within(options.ConnectTimeoutMs), within(options.ConnectTimeoutMs),
                                  within(options.ResponseTimeoutMs), within(options.ResponseTimeoutMs)))
        return Failed();

    TWinHttpHandle connection(Api().WinHttpConnect(session.get(), host.c_str(), parts.nPort, 0));
    if (!connection) return Failed();
    TWinHttpHandle request(Api().WinHttpOpenRequest(connection.get(), verb, path.c_str(), nullptr, WINHTTP_NO_REFERER,
                                              WINHTTP_DEFAULT_ACCEPT_TYPES, secure ? WINHTTP_FLAG_SECURE : 0));
    if (!request) return Failed();
    // Redirects are the caller's to judge; a client that cannot leave them alone is not used.
    DWORD noRedirects = WINHTTP_DISABLE_REDIRECTS;
    DWORD neverRedirect = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
    if (!Api().WinHttpSetOption(request.get(), WINHTTP_OPTION_DISABLE_FEATURE, &noRedirects, sizeof(noRedirects)) &&
        !Api().WinHttpSetOption(request.get(), WINHTTP_OPTION_REDIRECT_POLICY, &neverRedirect, sizeof(neverRedirect)))
        return Failed();
    // The wait for the answer's headers has an option of its own; it gets the same limit.
    DWORD responseMs = static_cast<DWORD>(within(options.ResponseTimeoutMs));
    Api().WinHttpSetOption(request.get(), WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &responseMs, sizeof(responseMs));
    if (secure && options.IgnoreUnknownCA) {
        DWORD flags = SECURITY_FLAG_IGNORE_UNKNOWN_CA;
        Api().WinHttpSetOption(request.get(), WINHTTP_OPTION_SECURITY_FLAGS, &flags, sizeof(flags));
    }

    std::wstring headers;
    if (options.AcceptCharsetUtf8) headers += L"Accept-Charset: utf-8\r\n";
    const bool hasBody = SameText(verb, L"POST") || !body.empty();
    if (hasBody && !options.ContentType.empty()) headers += L"Content-Type: " + options.ContentType + L"\r\n";

    const DWORD bodySize = static_cast<DWORD>(body.size());
    if (!Api().WinHttpSendRequest(request.get(), headers.empty() ? WINHTTP_NO_ADDITIONAL_HEADERS : headers.c_str(),
                            headers.empty() ? 0 : static_cast<DWORD>(-1),
                            bodySize ? const_cast<char*>(body.data()) : WINHTTP_NO_REQUEST_DATA, bodySize, bodySize,
                            0)) {
        return Failed();
    }
    if (!Api().WinHttpReceiveResponse(request.get(), nullptr)) return Failed();

    THttpResponse result;
    DWORD status = 0;
    DWORD size = sizeof(status);
    Api().WinHttpQueryHeaders(request.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                        WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX);
    result.Status = status;
    location.clear();
    if (status >= 300 && status < 400) {
        wchar_t buffer[2048];
        DWORD bytes = sizeof(buffer);
        if (Api().WinHttpQueryHeaders(request.get(), WINHTTP_QUERY_LOCATION, WINHTTP_HEADER_NAME_BY_INDEX, buffer,
                                      &bytes, WINHTTP_NO_HEADER_INDEX))
            location.assign(buffer, bytes / sizeof(wchar_t));
    }
    const TBodyChunkReader read = [&](char* buffer, size_t room, uint32_t waitMs, size_t& got) {
        DWORD wait = waitMs;
        Api().WinHttpSetOption(request.get(), WINHTTP_OPTION_RECEIVE_TIMEOUT, &wait, sizeof(wait));
        // Only what has arrived is asked for: a read of more waits for all of it,
        // and a server that sends a byte at a time would hold it past the deadline.
        DWORD available = 0;
        if (!Api().WinHttpQueryDataAvailable(request.get(), &available)) return false;
        DWORD n = 0;
        if (available == 0) {
            got = 0;
            return true;
        }
        if (!Api().WinHttpReadData(request.get(), buffer, std::min<DWORD>(available, static_cast<DWORD>(room)), &n))
            return false;
        got = n;
        return true;
    };
    switch (ReadBoundedBody(read, options.Limits.MaxBodyBytes, deadline, result.Body)) {
        case TBodyRead::brComplete:
            result.Ok = true;
            return result;
        case TBodyRead::brTooLarge:
            SetLastError(ERROR_WINHTTP_HEADER_SIZE_OVERFLOW);
            return Failed();
        case TBodyRead::brTimedOut:
            SetLastError(ERROR_WINHTTP_TIMEOUT);
            return Failed();
        case TBodyRead::brFailed:
            break;
    }
    return Failed();
}

constexpr int kMaxRedirects = 5;

}  // namespace

THttpResponse HttpExchange(const wchar_t* verb, const std::wstring& url, const std::string& body,
                           const THttpOptions& options) {
    if (!Api().Ready) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return Failed();
    }
    const TDeadline deadline(options.Limits.DeadlineMs, [] { return static_cast<uint64_t>(GetTickCount64()); });
    std::wstring target = url, method = verb, location;
    std::string content = body;
    for (int hop = 0;; ++hop) {
        THttpResponse r = Exchange(method.c_str(), target, content, options, deadline, location);
        if (!r.Ok || location.empty() || hop == kMaxRedirects || !IsRedirectAllowed(target, location)) return r;
        // 307 and 308 repeat the request as it was; the others ask for the new address.
        if (r.Status != 307 && r.Status != 308) {
            method = L"GET";
            content.clear();
        }
        target = RedirectTarget(target, location);
    }
}

std::wstring HttpGetText(const std::wstring& url, const THttpLimits& limits) {
    if (!IsWin7OrLater()) return WinInetGetText(DowngradeHttps(url), limits);
    THttpOptions options;
    options.Limits = limits;
    THttpResponse r = HttpExchange(L"GET", url, {}, options);
    if (!r.Ok) {
        DebugOut(L"%s %s", {url, ErrorText(r.Error)});
        return {};
    }
    return Utf8ToWide(r.Body);
}

std::wstring HttpPostText(const std::wstring& url, const std::vector<std::wstring>& fields, const THttpLimits& limits) {
    std::wstring target = IsWin7OrLater() ? url : DowngradeHttps(url);
    THttpOptions options;
    options.Limits = limits;
    THttpResponse r = HttpExchange(L"POST", target, EncodeFormFields(fields), options);
    return r.Ok ? Utf8ToWide(r.Body) : std::wstring();
}

void DebugOut(std::wstring_view format, const std::vector<TFormatArg>& values) {
    OutputDebugStringW(DebugLine(format, values).c_str());
}
