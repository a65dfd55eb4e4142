#pragma once
// Helpers shared by the fuzz targets: the raw input seen as bytes or as text.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "system/TextUtil.h"

inline std::string_view FuzzBytes(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// An answer of a web service arrives as UTF-8 and is turned into text before parsing.
inline std::wstring FuzzUtf8Text(const uint8_t* data, size_t size) { return Utf8ToWide(FuzzBytes(data, size)); }

// The bytes with the UTF-16 LE byte-order mark in front (unless they have it), so
// that every input also takes the UTF-16 path of the file reader.
inline std::string WithUtf16Mark(std::string_view bytes) {
    if (bytes.size() >= 2 && static_cast<uint8_t>(bytes[0]) == 0xFF && static_cast<uint8_t>(bytes[1]) == 0xFE)
        return std::string(bytes);
    return std::string("\xFF\xFE", 2) + std::string(bytes);
}
