#pragma once
// Blocking HTTP routines for the worker threads of the web services. Each call
// owns its client and buffers; nothing is shared between calls. Every failure
// gives an empty text, and an error status is no failure: its body comes back.

#include <string>
#include <string_view>
#include <vector>

#include "online/HttpLimits.h"
#include "system/Format.h"

// The fields of a form ("name=value", one per entry) as an
// application/x-www-form-urlencoded body: UTF-8, percent-escaped, a blank as
// "+", pairs joined by "&" in list order.
std::string EncodeFormFields(const std::vector<std::wstring>& fields);

// The first "https://" (exact case) turned into "http://"; later ones stay.
std::wstring DowngradeHttps(std::wstring_view url);

// The bytes before the first zero byte (all of them when there is none).
std::string_view UpToFirstZero(std::string_view bytes);

// The line the debugger output receives: the format filled with the values and
// a line break; the bare format when the values do not fit it.
std::wstring DebugLine(std::wstring_view format, const std::vector<TFormatArg>& values);

#ifdef _WIN32
#include <windows.h>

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
#endif
