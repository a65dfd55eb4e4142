#include "settings/PasswordStore.h"

#include <cstdint>

#include "system/TextUtil.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Sextet(wchar_t c) {
    if (c >= L'A' && c <= L'Z') return c - L'A';
    if (c >= L'a' && c <= L'z') return c - L'a' + 26;
    if (c >= L'0' && c <= L'9') return c - L'0' + 52;
    if (c == L'+') return 62;
    if (c == L'/') return 63;
    return -1;
}

}  // namespace

std::wstring Base64Encode(const std::string& bytes) {
    std::wstring out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t n = static_cast<uint8_t>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) n |= static_cast<uint8_t>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) n |= static_cast<uint8_t>(bytes[i + 2]);
        out += static_cast<wchar_t>(kAlphabet[(n >> 18) & 63]);
        out += static_cast<wchar_t>(kAlphabet[(n >> 12) & 63]);
        out += i + 1 < bytes.size() ? static_cast<wchar_t>(kAlphabet[(n >> 6) & 63]) : L'=';
        out += i + 2 < bytes.size() ? static_cast<wchar_t>(kAlphabet[n & 63]) : L'=';
    }
    return out;
}

bool Base64Decode(std::wstring_view text, std::string& bytes) {
    bytes.clear();
    if (text.size() % 4 != 0) return false;
    for (size_t i = 0; i < text.size(); i += 4) {
        bool last = i + 4 == text.size();
        int pad = last ? (text[i + 3] == L'=') + (text[i + 2] == L'=') : 0;
        if (pad == 1 && text[i + 2] == L'=') return false;  // "x=" then a digit
        uint32_t n = 0;
        for (int k = 0; k < 4; ++k) {
            int v = k >= 4 - pad ? 0 : Sextet(text[i + k]);
            if (v < 0) return false;
            n = (n << 6) | static_cast<uint32_t>(v);
        }
        bytes.push_back(static_cast<char>((n >> 16) & 0xFF));
        if (pad < 2) bytes.push_back(static_cast<char>((n >> 8) & 0xFF));
        if (pad < 1) bytes.push_back(static_cast<char>(n & 0xFF));
    }
    return true;
}

bool ProtectPassword(const std::wstring& password, IPasswordProtector& protector, std::wstring& stored) {
    if (password.empty()) {
        stored.clear();
        return true;
    }
    std::string blob;
    if (!protector.Protect(WideToUtf8(password), blob)) return false;
    stored = std::wstring(kProtectedPasswordMark) + Base64Encode(blob);
    return true;
}

bool UnprotectPassword(const std::wstring& stored, IPasswordProtector& protector, std::wstring& password) {
    password.clear();
    if (!StartsText(kProtectedPasswordMark, stored)) {
        password = stored;
        return true;
    }
    std::string blob, plain;
    if (!Base64Decode(std::wstring_view(stored).substr(kProtectedPasswordMark.size()), blob) || blob.empty() ||
        !protector.Unprotect(blob, plain)) {
        return false;
    }
    password = Utf8ToWide(plain);
    return true;
}
