#pragma once
// Addresses that came from a service's answer or a web page are handed to the
// shell only when they name a web page or a mail address: an answer must never
// make the shell start a local program or open a file.

#include <string_view>

// "http://", "https://" or "mailto:" (any case) with something after it, and no
// blank, quote or control character (a plain-HTTP address becomes a browser's
// command line).
bool IsOpenableWebAddress(std::wstring_view address);
// The same for a page to show in the program's own browser: "http://" or "https://" only.
bool IsWebPageAddress(std::wstring_view address);
