#pragma once
// Turning the bytes of a settings or language file into text. A file that
// begins with a byte-order mark is UTF-8, UTF-16 LE or UTF-16 BE as the mark
// says; a file without one whose every other byte is mostly zero is UTF-16 of
// that order (an 8-bit text never holds a zero byte); any other file is in the
// system's 8-bit code page, which the code-page converter stands for.

#include <memory>
#include <string>
#include <string_view>

class ICodePageConverter {
public:
    virtual ~ICodePageConverter() = default;
    virtual std::wstring Decode(std::string_view bytes) const = 0;
};

// ISO 8859-1: every byte is the code point of the same value.
class TLatin1Converter final : public ICodePageConverter {
public:
    std::wstring Decode(std::string_view bytes) const override;
};

std::wstring DecodeTextFile(std::string_view bytes, const ICodePageConverter& codePage);
// UTF-16 LE with the byte-order mark: the form both our reader and the OS's
// profile functions read back without loss.
std::string EncodeUtf16File(std::wstring_view text);

// --- Win32 layer (TextCodec_win.cpp) --------------------------------------------
