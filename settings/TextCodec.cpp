#include "settings/TextCodec.h"

#include <cstdint>

std::wstring TLatin1Converter::Decode(std::string_view bytes) const {
    std::wstring out;
    out.reserve(bytes.size());
    for (char c : bytes) out.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
    return out;
}

std::wstring DecodeTextFile(std::string_view bytes, const ICodePageConverter& codePage) {
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE) {
        std::wstring out;
        out.reserve((bytes.size() - 2) / 2);
        // A trailing odd byte is not a whole code unit and is dropped.
        for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
            out.push_back(static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) |
                                               (static_cast<unsigned char>(bytes[i + 1]) << 8)));
        }
        return out;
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
