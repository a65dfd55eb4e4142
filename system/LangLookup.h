#pragma once
// How every visible text is found: (section, key, English default) in the
// active language, then English, then the default.

#include <functional>
#include <string>

using TLangLookup = std::function<std::wstring(const std::wstring&, const std::wstring&, const std::wstring&)>;
