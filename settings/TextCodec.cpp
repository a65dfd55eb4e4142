#include "settings/TextCodec.h"

#include <cstdint>

#include "system/TextUtil.h"

std::wstring TLatin1Converter::Decode(std::string_view bytes) const {
    std::wstring out;
    out.reserve(bytes.size());
    for (char c : bytes) out.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
    return out;
}

namespace {

bool StartsWithBytes(std::string_view bytes, std::string_view mark) { return bytes.substr(0, mark.size()) == mark; }

// A trailing odd byte is not a whole code unit and is dropped.
std::wstring DecodeUtf16(std::string_view bytes, bool bigEndian) {
    std::wstring out;
    out.reserve(bytes.size() / 2);
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        unsigned lo = static_cast<unsigned char>(bytes[bigEndian ? i + 1 : i]);
        unsigned hi = static_cast<unsigned char>(bytes[bigEndian ? i : i + 1]);
        out.push_back(static_cast<wchar_t>(lo | (hi << 8)));
    }
    return out;
}

// The text in UTF-16 code units, as a UTF-16 file reads: where wchar_t is 32-bit
// (natively), a character beyond the BMP becomes its surrogate pair, so that a
// file saved as UTF-16 reads back to the same text.
std::wstring AsUtf16Units(std::wstring text) {
    if constexpr (sizeof(wchar_t) == 4) {
        std::wstring out;
        out.reserve(text.size());
        for (wchar_t c : text) {
            uint32_t cp = static_cast<uint32_t>(c);
            if (cp > 0xFFFF && cp <= 0x10FFFF) {
                cp -= 0x10000;
                out.push_back(static_cast<wchar_t>(0xD800 + (cp >> 10)));
                out.push_back(static_cast<wchar_t>(0xDC00 + (cp & 0x3FF)));
            } else {
                out.push_back(c);
            }
        }
        return out;
    }
    return text;
}

enum class TUnmarkedUtf16 { None, LittleEndian, BigEndian };

// Settings and language files are mostly Latin letters, digits and signs: in
// UTF-16 at least a quarter of their code units carry a zero high byte, while
// zero low bytes stay rare.
TUnmarkedUtf16 GuessUnmarkedUtf16(std::string_view bytes) {
    const size_t units = bytes.size() / 2;
    size_t zeroEven = 0, zeroOdd = 0;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        zeroEven += bytes[i] == '\0';
        zeroOdd += bytes[i + 1] == '\0';
    }
    if (zeroOdd * 4 >= units && zeroEven * 4 < zeroOdd && zeroOdd > 0) return TUnmarkedUtf16::LittleEndian;
    if (zeroEven * 4 >= units && zeroOdd * 4 < zeroEven && zeroEven > 0) return TUnmarkedUtf16::BigEndian;
    return TUnmarkedUtf16::None;
}

}  // namespace

std::wstring DecodeTextFile(std::string_view bytes, const ICodePageConverter& codePage) {
    if (StartsWithBytes(bytes, "\xEF\xBB\xBF")) return AsUtf16Units(Utf8ToWide(bytes.substr(3)));
    if (StartsWithBytes(bytes, "\xFF\xFE")) return DecodeUtf16(bytes.substr(2), false);
    if (StartsWithBytes(bytes, "\xFE\xFF")) return DecodeUtf16(bytes.substr(2), true);
    switch (GuessUnmarkedUtf16(bytes)) {
        case TUnmarkedUtf16::LittleEndian: return DecodeUtf16(bytes, false);
        case TUnmarkedUtf16::BigEndian: return DecodeUtf16(bytes, true);
        case TUnmarkedUtf16::None: break;
    }
    return codePage.Decode(bytes);
}

std::string EncodeUtf16File(std::wstring_view text) {
    std::string out;
    out.reserve(2 + text.size() * 2);
    out.push_back(static_cast<char>(0xFF));
    out.push_back(static_cast<char>(0xFE));
    for (wchar_t c : text) {
        // wchar_t is 32-bit natively: characters beyond the BMP become a surrogate pair.
        uint32_t cp = static_cast<uint32_t>(c);
        auto put = [&out](uint32_t unit) {
            out.push_back(static_cast<char>(unit & 0xFF));
            out.push_back(static_cast<char>((unit >> 8) & 0xFF));
        };
        if (cp > 0xFFFF && cp <= 0x10FFFF) {
            cp -= 0x10000;
            put(0xD800 + (cp >> 10));
            put(0xDC00 + (cp & 0x3FF));
        } else {
            put(cp & 0xFFFF);
        }
    }
    return out;
}
