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
