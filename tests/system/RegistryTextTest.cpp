#include <gtest/gtest.h>

#include "system/Registry.h"
#include "system/TextUtil.h"

namespace {

std::string Wide(const std::wstring& text, bool terminator) {
    std::string bytes;
    for (wchar_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>((c >> 8) & 0xFF));
    }
    if (terminator) bytes.append(2, '\0');
    return bytes;
}

TEST(RegistryText, ValueToTextByType) {
    const std::string dword10("\x0A\x00\x00\x00", 4);
    const std::string dwordMax("\xFF\xFF\xFF\xFF", 4);
    const std::string qword("\x01\x00\x00\x00\x01\x00\x00\x00", 8);
    const std::string binary("\x01\x02\xFF", 3);
    struct Case {
        uint32_t type;
        std::string bytes;
        const wchar_t* plain;
        const wchar_t* prefixed;
    } cases[] = {
        {kRegSz, Wide(L"{ABC}", true), L"{ABC}", L"{ABC}"},
        {kRegSz, Wide(L"no end", false), L"no end", L"no end"},
        {kRegSz, Wide(L"a", true) + Wide(L"hidden", true), L"a", L"a"},
        {kRegSz, "", L"", L""},
        {kRegSz, std::string("A\0B", 3), L"A", L"A"},  // the odd last byte is no character
        {kRegExpandSz, Wide(L"%TEMP%", true), L"%TEMP%", L"hex(2):25,00,54,00,45,00,4D,00,50,00,25,00,00,00"},
        {kRegDword, dword10, L"10", L"dword:0000000A"},
        {kRegDword, dwordMax, L"4294967295", L"dword:FFFFFFFF"},
        {kRegDword, std::string("\x0A\x00", 2), L"0A,00", L"hex(4):0A,00"},
        {kRegDwordBigEndian, dword10, L"10", L"hex(5):0A,00,00,00"},
        {kRegQword, qword, L"4294967297", L"hex(b):01,00,00,00,01,00,00,00"},
        {kRegQword, dword10, L"0A,00,00,00", L"hex(b):0A,00,00,00"},
        {kRegBinary, binary, L"01,02,FF", L"hex(3):01,02,FF"},
        {kRegBinary, "", L"", L"hex(3):"},
        {kRegMultiSz, Wide(L"a", true) + Wide(L"", true), L"61,00,00,00,00,00", L"hex(7):61,00,00,00,00,00"},
        {kRegNone, std::string("J\x00\xFF", 3), L"4A,00,FF", L"hex(0):4A,00,FF"},
        {0x1A, "\x10", L"10", L"hex(1a):10"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RegDataToText(c.type, c.bytes, false), c.plain) << c.type << " " << WideToUtf8(c.plain);
        EXPECT_EQ(RegDataToText(c.type, c.bytes, true), c.prefixed) << c.type << " " << WideToUtf8(c.prefixed);
    }
}

TEST(RegistryText, AccessFlags) {
    struct Case {
        const wchar_t* path;
        bool readOnly, useView, is64, early64;
        uint32_t expected;
    } cases[] = {
        {L"SOFTWARE\\Talvane\\QTX", true, false, true, false, 0x20019},
        {L"SOFTWARE\\Talvane\\QTX", false, false, true, false, 0xF003F},
        {L"SOFTWARE\\Talvane\\QTX", true, true, true, false, 0x20119},
        {L"SOFTWARE\\Talvane\\QTX", false, true, true, true, 0xF013F},
        {L"SOFTWARE\\Wow6432Node\\X", true, true, true, true, 0x20219},
        {L"SOFTWARE\\WOW6432NODE\\X", false, true, true, true, 0xF023F},
        {L"SOFTWARE\\Wow6432Node\\X", true, true, true, false, 0x20119},
        // 32-bit Windows never gets a view bit.
        {L"SOFTWARE\\Wow6432Node\\X", true, true, false, false, 0x20019},
        {L"SOFTWARE\\X", false, true, false, false, 0xF003F},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ComputeRegistryAccessFlags(c.path, c.readOnly, c.useView, c.is64, c.early64), c.expected)
            << WideToUtf8(c.path) << c.readOnly << c.useView << c.is64 << c.early64;
    }
}

}  // namespace
