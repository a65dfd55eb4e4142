#pragma once
// The Win32 side of HttpText.h.

#include <windows.h>

#include "online/HttpText.h"

// What a request sets on its client.
struct THttpOptions {
    std::wstring UserAgent = L"Dormero";
    DWORD ConnectTimeoutMs = 60000;
    DWORD ResponseTimeoutMs = 30000;
    bool AcceptCharsetUtf8 = true;
    std::wstring ContentType = L"application/x-www-form-urlencoded";
    // Only for a throw-away test certificate; the program never sets it.
    bool IgnoreUnknownCA = false;
    // The size of the answer and the deadline of the whole exchange, redirects included.
    THttpLimits Limits{64 * 1024, kServiceDeadlineMs};
};

struct THttpResponse {
    bool Ok = false;  // false on a transport failure: no connection, timeout, TLS, bad address, an answer
                      // beyond the limits
    DWORD Status = 0;
    std::string Body;
    DWORD Error = 0;  // the WinHTTP error when !Ok
};

// One WinHTTP exchange; HTTPS allows TLS 1.2 and 1.3 only. Redirects are
// followed only where IsRedirectAllowed says so (a few at most); another one
// comes back as the answer it is.
THttpResponse HttpExchange(const wchar_t* verb, const std::wstring& url, const std::string& body,
                           const THttpOptions& options);

std::wstring HttpGetText(const std::wstring& url, const THttpLimits& limits);
std::wstring HttpPostText(const std::wstring& url, const std::vector<std::wstring>& fields, const THttpLimits& limits);
std::wstring WinInetGetText(const std::wstring& url, const THttpLimits& limits);
// The whole body of a WinINet GET with those open flags, within the limits; no
// redirect is followed; false on any failure.
bool WinInetGetBytes(const std::wstring& url, unsigned long flags, std::string& bytes, const THttpLimits& limits);
void DebugOut(std::wstring_view format, const std::vector<TFormatArg>& values = {});
