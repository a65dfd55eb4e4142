#include "online/HttpText.h"

#include "system/TextUtil.h"

std::string EncodeFormFields(const std::vector<std::wstring>& fields) {
    static const char hex[] = "0123456789ABCDEF";
    auto escape = [](std::string& out, std::wstring_view text) {
        for (unsigned char c : WideToUtf8(text)) {
            if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
                c == '_' || c == '*') {
                out += static_cast<char>(c);
            } else if (c == ' ') {
                out += '+';
            } else {
                out += '%';
                out += hex[c >> 4];
                out += hex[c & 15];
            }
        }
    };
    std::string body;
    for (const auto& field : fields) {
        if (!body.empty()) body += '&';
        size_t eq = field.find(L'=');
        if (eq == std::wstring::npos) {
            escape(body, field);
            continue;
        }
        escape(body, std::wstring_view(field).substr(0, eq));
        body += '=';
        escape(body, std::wstring_view(field).substr(eq + 1));
    }
    return body;
}

std::wstring DowngradeHttps(std::wstring_view url) {
    std::wstring result(url);
    size_t at = result.find(L"https://");
    if (at != std::wstring::npos) result.replace(at, 8, L"http://");
    return result;
}

std::string_view UpToFirstZero(std::string_view bytes) {
    size_t zero = bytes.find('\0');
    return zero == std::string_view::npos ? bytes : bytes.substr(0, zero);
}

std::wstring DebugLine(std::wstring_view format, const std::vector<TFormatArg>& values) {
    if (values.empty()) return std::wstring(format) + L"\r\n";
    auto filled = FormatText(format, values);
    return filled ? *filled + L"\r\n" : std::wstring(format);
}
