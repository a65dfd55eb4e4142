#include "system/Format.h"

namespace {

bool ReadNumber(std::wstring_view f, size_t& i, int& value) {
    size_t start = i;
    value = 0;
    while (i < f.size() && f[i] >= L'0' && f[i] <= L'9') {
        if (value < 100000) value = value * 10 + (f[i] - L'0');
        ++i;
    }
    return i > start;
}

std::wstring Pad(std::wstring text, int width, bool leftAlign) {
    if (width > 0 && static_cast<int>(text.size()) < width) {
        std::wstring fill(width - text.size(), L' ');
        text = leftAlign ? text + fill : fill + text;
    }
    return text;
}

std::wstring Decimal(int64_t v, int minDigits) {
    bool negative = v < 0;
    uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    std::wstring digits = std::to_wstring(magnitude);
    if (minDigits > 0 && static_cast<int>(digits.size()) < minDigits) digits.insert(0, minDigits - digits.size(), L'0');
    return negative ? L"-" + digits : digits;
}

std::wstring Hex(int64_t v, int minDigits) {
    static const wchar_t* kDigits = L"0123456789ABCDEF";
    uint64_t u = static_cast<uint64_t>(v);
    std::wstring out;
    do {
        out.insert(out.begin(), kDigits[u & 15]);
        u >>= 4;
    } while (u);
    if (minDigits > 0 && static_cast<int>(out.size()) < minDigits) out.insert(0, minDigits - out.size(), L'0');
    return out;
}

}  // namespace

std::optional<std::wstring> FormatText(std::wstring_view f, const std::vector<TFormatArg>& args) {
    std::wstring out;
    std::vector<bool> used(args.size(), false);
    size_t next = 0;
    size_t i = 0;
    while (i < f.size()) {
        wchar_t c = f[i++];
        if (c != L'%') {
            out.push_back(c);
            continue;
        }
        if (i >= f.size()) return std::nullopt;
        if (f[i] == L'%') {
            out.push_back(L'%');
            ++i;
            continue;
        }
        // [index ":"] ["-"] [width] ["." precision] type
        int number = 0;
        size_t mark = i;
        if (ReadNumber(f, i, number) && i < f.size() && f[i] == L':') {
            next = static_cast<size_t>(number);
            ++i;
        } else {
            i = mark;
        }
        bool leftAlign = false;
        if (i < f.size() && f[i] == L'-') {
            leftAlign = true;
            ++i;
        }
        int width = 0, precision = -1;
        ReadNumber(f, i, width);
        if (i < f.size() && f[i] == L'.') {
            ++i;
            ReadNumber(f, i, precision);
        }
        if (i >= f.size()) return std::nullopt;
        if (static_cast<size_t>(width) > kMaxFormattedChars || precision > static_cast<int>(kMaxFormattedChars))
            return std::nullopt;
        wchar_t type = static_cast<wchar_t>(f[i++] | 0x20);
        if (next >= args.size()) return std::nullopt;
        used[next] = true;
        const TFormatArg& arg = args[next++];
        std::wstring piece;
        switch (type) {
            case L'd':
            case L'u':
                if (!std::holds_alternative<int64_t>(arg)) return std::nullopt;
                piece = Decimal(std::get<int64_t>(arg), precision);
                break;
            case L'x':
                if (!std::holds_alternative<int64_t>(arg)) return std::nullopt;
                piece = Hex(std::get<int64_t>(arg), precision);
                break;
            case L's':
                if (!std::holds_alternative<std::wstring>(arg)) return std::nullopt;
                piece = std::get<std::wstring>(arg);
                if (precision >= 0 && static_cast<int>(piece.size()) > precision) piece.resize(precision);
                break;
            default:
                return std::nullopt;
        }
        out += Pad(std::move(piece), width, leftAlign);
        if (out.size() > kMaxFormattedChars) return std::nullopt;
    }
    if (out.size() > kMaxFormattedChars) return std::nullopt;
    for (bool u : used)
        if (!u) return std::nullopt;
    return out;
}
