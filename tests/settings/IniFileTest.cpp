/*
 * Checks how TIniFile reads, writes and loads INI text: first-match lookup that ignores case,
 * trimming and unquoting of values, integers and booleans, byte encodings and damaged input, the
 * layout of saved text, values that cannot break onto new lines, stable round trips, load bounds
 * and large files. Most tests fill an object through Parse (LoadFromText) or through LoadFromBytes
 * with a TLatin1Converter for 8-bit text, then probe it with the Read calls. Round-trip tests save
 * with SaveToText or SaveToBytes and load the result again. A load replaces what the object held,
 * and a refused load leaves it empty.
 */
#include <gtest/gtest.h>

#include "settings/IniFile.h"
#include "system/TextUtil.h"

namespace {

// EncodeUtf16File output begins with a two-byte mark (FF FE, see the last test of this group), so
// dropping two bytes gives the same text without a mark.
std::string Utf16Bytes(const std::wstring& text, bool bom) {
    std::string bytes = EncodeUtf16File(text);
    return bom ? bytes : bytes.substr(2);
}

// The bool that LoadFromText returns is ignored here. Callers that need it call LoadFromText
// directly.
TIniFile Parse(const std::wstring& text) {
    TIniFile ini;
    ini.LoadFromText(text);
    return ini;
}

TEST(IniFile, NamesIgnoreCaseAndTheFirstMatchWins) {
    TIniFile ini = Parse(
        L"[Settings]\r\nLanguage=English\r\nlanguage=Deutsch\r\n"
        L"[settings]\r\nNews=0\r\n"
        L"[Other]\r\nNews=1\r\n");
    EXPECT_EQ(ini.ReadString(L"SETTINGS", L"LANGUAGE", L"x"), L"English");
    // The second "Settings" section is never searched, as the OS's reader does.
    EXPECT_EQ(ini.ReadString(L"Settings", L"News", L"none"), L"none");
    EXPECT_EQ(ini.ReadString(L"other", L"news", L"none"), L"1");
    // Sections and Keys list each folded name once, spelled as it first appears. The later
    // "[settings]" and "language=" add nothing.
    EXPECT_EQ(ini.Sections(), (std::vector<std::wstring>{L"Settings", L"Other"}));
    EXPECT_EQ(ini.Keys(L"settings"), (std::vector<std::wstring>{L"Language"}));
    EXPECT_TRUE(ini.ValueExists(L"Settings", L"language"));
    EXPECT_FALSE(ini.ValueExists(L"Settings", L"News"));
}

// A section name is trimmed inside its brackets. A value is trimmed of blanks and tabs and split
// at its first '='. One pair of matching outer quotes of either kind is removed, while a
// mismatched or lone quote stays. The value is cut to kIniMaxValueChars. A line without '=' and a
// line with an empty key store nothing.
TEST(IniFile, ValuesAreTrimmedUnquotedAndCut) {
    std::wstring longValue(3000, L'x');
    TIniFile ini = Parse(L"  [ Main ]  \n"
                         L"  spaced  =   a b  \t\n"
                         L"dq=\"quoted \"\n"
                         L"sq='single'\n"
                         L"mixed=\"half'\n"
                         L"lone=\"\n"
                         L"empty=\n"
                         L"eq=a=b\n"
                         L"long=" + longValue + L"\n"
                         L"no equals sign here\n"
                         L"=nokey\n");
    struct Case {
        const wchar_t* key;
        std::wstring expected;
    } cases[] = {
        {L"spaced", L"a b"}, {L"dq", L"quoted "}, {L"sq", L"single"}, {L"mixed", L"\"half'"},
        {L"lone", L"\""},    {L"empty", L""},     {L"eq", L"a=b"},   {L"long", std::wstring(kIniMaxValueChars, L'x')},
    };
    for (const auto& c : cases) EXPECT_EQ(ini.ReadString(L"main", c.key, L"default"), c.expected) << c.key;
    EXPECT_EQ(ini.ReadString(L"main", L"", L"default"), L"default");
    EXPECT_EQ(ini.ReadString(L"main", L"no equals sign here", L"default"), L"default");
}

TEST(IniFile, NumbersAndBooleans) {
    struct Case {
        const wchar_t* text;
        int asInteger;  // with default 77
        bool asBool;    // with default true
    } cases[] = {
        {L"0", 0, false},          {L"1", 1, true},          {L"-3", -3, true},
        {L"+12", 12, true},        {L" 7 ", 7, true},        {L"0x10", 16, true},
        {L"$FFFFFFFF", -1, true},  {L"2147483647", 2147483647, true},
        {L"-2147483648", INT32_MIN, true},
        {L"2147483648", 77, true}, {L"abc", 77, true},       {L"1.5", 77, true},
        {L"", 77, true},           {L"12abc", 77, true},     {L"-", 77, true},
        {L"true", 77, true},       {L"0x", 77, true},
        // A sign before hexadecimal applies to its 32 bits.
        {L"-0x80000000", INT32_MIN, true}, {L"-$FFFFFFFF", 1, true}, {L"-0x7FFFFFFF", -2147483647, true},
    };
    // The sign applies after hexadecimal is taken as 32 bits. $FFFFFFFF is -1, so -$FFFFFFFF gives
    // 1, and 0x80000000 is INT32_MIN, whose negation wraps back to INT32_MIN. Any text that is not
    // a whole number in range, such as 2147483648, 1.5 or "true", gives the default 77. ReadBool
    // is false only for a value that reads as 0.
    for (const auto& c : cases) {
        TIniFile ini;
        ini.WriteString(L"S", L"k", c.text);
        EXPECT_EQ(ini.ReadInteger(L"S", L"k", 77), c.asInteger) << c.text;
        EXPECT_EQ(ini.ReadBool(L"S", L"k", true), c.asBool) << c.text;
    }
    TIniFile ini;
    ini.WriteString(L"S", L"zero", L"0");
    ini.WriteString(L"S", L"word", L"yes");
    EXPECT_FALSE(ini.ReadBool(L"S", L"zero", true));
    // ReadBool does not read words: "yes" is not a number, so the default false comes back.
    EXPECT_FALSE(ini.ReadBool(L"S", L"word", false));  // not a whole number: the default
    EXPECT_FALSE(ini.ReadBool(L"S", L"missing", false));
}

// UTF-16 of either byte order, with or without its mark.
std::string Utf16Bytes(const std::wstring& text, bool bom, bool bigEndian) {
    std::string bytes = Utf16Bytes(text, bom);
    if (bigEndian) {
        // Swaps each byte pair, mark included, to turn the little-endian output into big-endian.
        // The loop stops before an odd final byte.
        for (size_t i = 0; i + 1 < bytes.size(); i += 2) std::swap(bytes[i], bytes[i + 1]);
    }
    return bytes;
}

// One text holding characters outside Latin-1 is fed in five encodings, and each must load to the
// same section and values. UTF-16 is recognised even without a mark.
TEST(IniFile, EncodingsAndDamagedFiles) {
    const std::wstring text = L"[Settings]\r\nLanguage=\x010C" L"e\x0161tina\r\nPsw=\x5BC6\x7801\r\n";
    TLatin1Converter latin1;

    struct Case {
        const char* name;
        std::string bytes;
    } encodings[] = {
        {"UTF-16 LE with mark", Utf16Bytes(text, true, false)},
        {"UTF-16 LE without mark", Utf16Bytes(text, false, false)},
        {"UTF-16 BE with mark", Utf16Bytes(text, true, true)},
        {"UTF-16 BE without mark", Utf16Bytes(text, false, true)},
        {"UTF-8 with mark", "\xEF\xBB\xBF" + WideToUtf8(text)},
    };
    for (const auto& c : encodings) {
        TIniFile ini;
        ini.LoadFromBytes(c.bytes, latin1);
        EXPECT_EQ(ini.Sections(), std::vector<std::wstring>{L"Settings"}) << c.name;
        EXPECT_EQ(ini.ReadString(L"Settings", L"Language", L""), L"\x010C" L"e\x0161tina") << c.name;
        EXPECT_EQ(ini.ReadString(L"Settings", L"Psw", L""), L"\x5BC6\x7801") << c.name;
    }

    // Without a mark and without zero bytes: the 8-bit code page, UTF-8 included.
    TIniFile eightBit;
    eightBit.LoadFromBytes("[Settings]\nLanguage=Fran\xE7" "ais\nName=\xC3\xA9\n", latin1);
    EXPECT_EQ(eightBit.ReadString(L"Settings", L"Language", L""), L"Fran\x00E7" L"ais");
    // Without a mark the bytes C3 A9 go through the code page as the two characters U+00C3 U+00A9,
    // not as UTF-8.
    EXPECT_EQ(eightBit.ReadString(L"Settings", L"Name", L""), L"\x00C3\x00A9");

    // Files that hold no readable key: every read gives its default.
    const std::string damaged[] = {
        "",                                  // empty
        std::string(4096, '\0'),             // NUL bytes
        std::string("\xFF\xFE", 2),          // the mark alone
        std::string("\xFF\xFE\x5B", 3),      // the mark and half a character
        std::string("\xEF\xBB\xBF", 3),      // the UTF-8 mark alone
        std::string("\xEF\xBB\xBF\xC0\x80\xFF=\n", 8),
        std::string("\x00\x5B\x00", 3),      // half a big-endian file
        "\x01\x89\xFE\x00\x7F[[[==]]\n=\n\r\r\x00\x00garbage",
    };
    // The byte count identifies the failing input. Both a string read and an integer read must
    // fall back to their defaults.
    for (const auto& bytes : damaged) {
        TIniFile ini;
        ini.LoadFromBytes(bytes, latin1);
        EXPECT_EQ(ini.ReadString(L"Settings", L"Language", L"none"), L"none") << bytes.size();
        EXPECT_EQ(ini.ReadInteger(L"Settings", L"TimeCase", 1), 1);
    }
}

// Appends pseudo-random bytes after valid keys and checks that the keys still read and that no
// value, even one made of garbage, exceeds kIniMaxValueChars.
TEST(IniFile, GarbageAfterTheKeysLosesNothingBeforeIt) {
    TLatin1Converter latin1;
    uint32_t seed = 12345;
    auto next = [&seed] {
        // A fixed seed makes the runs repeat exactly. The cast keeps the low 8 bits of the shifted
        // state.
        seed = seed * 1103515245u + 12345u;
        return static_cast<char>(seed >> 16);
    };
    for (int round = 0; round < 200; ++round) {
        std::string bytes = "[Settings]\r\nTimeCase=6\r\nLanguage=English\r\n";
        bool wide = round % 2 == 1;
        // Odd rounds use UTF-16 with a mark, where an odd number of appended bytes leaves half a
        // code unit at the end.
        if (wide) bytes = EncodeUtf16File(L"[Settings]\r\nTimeCase=6\r\nLanguage=English\r\n");
        // The lengths vary by round, e.g. round 199 gives 199*37 % 4000 = 3363 bytes.
        size_t length = static_cast<size_t>(round * 37 % 4000);
        for (size_t i = 0; i < length; ++i) bytes.push_back(next());
        TIniFile ini;
        ini.LoadFromBytes(bytes, latin1);
        ASSERT_EQ(ini.ReadInteger(L"Settings", L"TimeCase", 1), 6) << round;
        ASSERT_EQ(ini.ReadString(L"Settings", L"Language", L""), L"English") << round;
        for (const auto& section : ini.Sections()) {
            for (const auto& key : ini.Keys(section)) {
                ASSERT_LE(ini.ReadString(section, key, L"").size(), kIniMaxValueChars);
            }
        }
    }
}

TEST(IniFile, WritingKeepsOrderAndOtherSections) {
    TIniFile ini = Parse(L"; kept comment\r\n[Other]\r\nx=1\r\n[Settings]\r\nA=1\r\nB=2\r\n[settings]\r\nC=3\r\n");
    ini.WriteString(L"other", L"X", L"changed");
    ini.WriteString(L"Other", L"y", L"new");
    // A write to an existing key keeps the key's first spelling and its place. A new key goes at
    // the end of the first matching section. Saving puts a blank line before each section and
    // keeps the comment line.
    EXPECT_EQ(ini.SaveToText(), L"; kept comment\r\n\r\n[Other]\r\nx=changed\r\ny=new\r\n\r\n[Settings]\r\nA=1\r\nB=2\r\n"
                                L"\r\n[settings]\r\nC=3\r\n");

    ini.EraseSection(L"SETTINGS");  // both of them
    ini.WriteInteger(L"Settings", L"Z", -5);
    ini.WriteBool(L"Settings", L"Y", true);
    ini.DeleteKey(L"Other", L"x");
    // EraseSection removes every section of that folded name. A new section is added at the end,
    // and WriteBool true saves as 1.
    EXPECT_EQ(ini.SaveToText(), L"; kept comment\r\n\r\n[Other]\r\ny=new\r\n\r\n[Settings]\r\nZ=-5\r\nY=1\r\n");
}

TEST(IniFile, AValueCannotStartALineOfItsOwn) {
    TIniFile ini;
    ini.WriteString(L"Settings", L"MsgIDs", L"1,2\r\nstarted=1\n[Evil]\r\nx=\0y");
    ini.WriteString(L"Settings", L"started", L"0");
    TIniFile back = Parse(ini.SaveToText());
    // If the "started=1" or "[Evil]" inside the value became lines of their own, first-match
    // lookup would give "1" here and the Evil section would exist. Settings must hold exactly its
    // two keys.
    EXPECT_EQ(back.ReadString(L"Settings", L"started", L""), L"0");
    EXPECT_FALSE(back.SectionExists(L"Evil"));
    EXPECT_EQ(back.Keys(L"Settings"), (std::vector<std::wstring>{L"MsgIDs", L"started"}));
}

// Whatever is written is what the next read gives: the reader's trimming and
// unquoting never take anything from a value, over any number of saves.
TEST(IniFile, AWrittenValueReadsBackAsItWas) {
    const std::wstring values[] = {
        L"German",   L"'German'", L"''German''", L"\"x\"",   L"\"",      L"''",  L"'a\"", L"a\"b'",
        L" lead",    L"trail\t", L"  both  ",   L"\" a \"", L"'",       L"",    L"=",    L"a=b",
        L"\"\"\"\"", L"'x' ",
    };
    for (const auto& value : values) {
        TIniFile ini;
        ini.WriteString(L"Settings", L"Language", value);
        // Three save, reload and rewrite cycles check that the writer's quoting and the reader's
        // unquoting neither add nor strip anything as they repeat.
        for (int save = 0; save < 3; ++save) {
            ini = Parse(ini.SaveToText());
            ASSERT_EQ(ini.ReadString(L"Settings", L"Language", L"default"), value) << WideToUtf8(value) << save;
            ini.WriteString(L"Settings", L"Language", ini.ReadString(L"Settings", L"Language", L""));
        }
    }
    // No longer than the reader takes: the value as it reads back, also when
    // its cut end is a blank or a quote.
    for (wchar_t edge : {L'x', L' ', L'\''}) {
        // The value is kIniMaxValueChars + 5 characters long. What reads back is its first
        // kIniMaxValueChars: the quote, the run of v, then the edge character, which the writer
        // must protect from trimming and unquoting.
        std::wstring value = L"'" + std::wstring(kIniMaxValueChars - 2, L'v') + edge + L"tail'";
        TIniFile ini;
        ini.WriteString(L"S", L"K", value);
        std::wstring text = ini.SaveToText();
        // The saved text stays within 16 characters of the value bound, so nothing past the cut is
        // written.
        EXPECT_LE(text.size(), kIniMaxValueChars + 16);
        EXPECT_EQ(Parse(text).ReadString(L"S", L"K", L""), value.substr(0, kIniMaxValueChars)) << int(edge);
    }
}

TEST(IniFile, BytesRoundTripAsUtf16WithMark) {
    TIniFile ini;
    ini.WriteString(L"Settings", L"Language", L"\x65E5\x672C\x8A9E");
    ini.WriteString(L"Settings", L"Psw", L"p\x00E4ss");
    std::string bytes = ini.SaveToBytes();
    ASSERT_GE(bytes.size(), 2u);
    // SaveToBytes always starts with the little-endian UTF-16 mark.
    EXPECT_EQ(bytes.substr(0, 2), std::string("\xFF\xFE", 2));
    TLatin1Converter latin1;
    TIniFile back;
    back.LoadFromBytes(bytes, latin1);
    EXPECT_EQ(back.ReadString(L"settings", L"language", L""), L"\x65E5\x672C\x8A9E");
    EXPECT_EQ(back.ReadString(L"settings", L"psw", L""), L"p\x00E4ss");
}

}  // namespace

// A character beyond the BMP in a UTF-8 file reads as the same code units as the
// UTF-16 file it is saved as, so a section named with it survives a save.
TEST(IniFileRoundTrip, ACharacterBeyondTheBmpSurvivesASaveAsUtf16) {
    TLatin1Converter codePage;
    TIniFile ini;
    // A four-byte UTF-8 sequence in a section name. The name is taken from Sections() rather than
    // spelled out, so the check holds however it decodes, as long as the save and reload keep the
    // same code units.
    ini.LoadFromBytes("\xEF\xBB\xBF[A\xF0\x9F\x98\x80]\r\nHex=1\r\n", codePage);
    ASSERT_EQ(ini.Sections().size(), 1u);
    const std::wstring section = ini.Sections().front();
    TIniFile copy;
    copy.LoadFromBytes(ini.SaveToBytes(), codePage);
    EXPECT_TRUE(copy.ValueExists(section, L"Hex"));
    EXPECT_EQ(copy.ReadString(section, L"Hex", L""), L"1");
}

namespace {

std::wstring Lines(size_t count, const std::wstring& line) {
    std::wstring text;
    // Reserves room for each line plus its CR LF.
    text.reserve(count * (line.size() + 2));
    for (size_t i = 0; i < count; ++i) text += line + L"\r\n";
    return text;
}

std::wstring Sections(size_t count) {
    std::wstring text;
    // Sections S0 to S(count-1), each with the single key k=v.
    for (size_t i = 0; i < count; ++i) text += L"[S" + std::to_wstring(i) + L"]\r\nk=v\r\n";
    return text;
}

}  // namespace

// Files made to cost far more than their size: past the bounds a file is
// refused whole (and holds nothing), up to them it is read as it stands.
TEST(IniFile, AFilePastTheBoundsIsRefusedWhole) {
    struct TCase {
        const char* Name;
        std::wstring Text;
        bool Loaded;
    };
    // The head counts as two lines and one section, so the cases below add kIniMaxLines - 2 lines
    // to reach the line bound exactly, and kIniMaxSections - 1 sections to reach the section
    // bound.
    const std::wstring head = L"[Settings]\r\nLanguage=English\r\n";
    const TCase cases[] = {
        {"lines at the bound", head + Lines(kIniMaxLines - 2, L"a=b"), true},
        {"one line more", head + Lines(kIniMaxLines - 1, L"a=b"), false},
        {"a key repeated past the bound", head + Lines(kIniMaxLines, L"Language=German"), false},
        {"blank lines do not count", head + Lines(kIniMaxLines, L"  \t"), true},
        {"sections at the bound", head + Sections(kIniMaxSections - 1), true},
        {"one section more", head + Sections(kIniMaxSections), false},
    };
    for (const auto& c : cases) {
        TIniFile ini;
        // Prefilled so the test can check that every load, accepted or refused, drops what was
        // held before.
        ini.WriteString(L"Before", L"x", L"1");
        EXPECT_EQ(ini.LoadFromText(c.Text), c.Loaded) << c.Name;
        EXPECT_EQ(ini.ReadString(L"Settings", L"Language", L"none"), c.Loaded ? L"English" : L"none") << c.Name;
        EXPECT_FALSE(ini.SectionExists(L"Before")) << c.Name << ": a load replaces what was held";
        if (!c.Loaded) EXPECT_TRUE(ini.Sections().empty()) << c.Name;
    }
}

// Many sections and many keys are found as the first of their name, whatever
// their number (the lookups go through an index of the folded names).
TEST(IniFile, ManySectionsAndKeysKeepTheFirstMatch) {
    // Sections S0 to S2999 come first, then a second s7 whose k must lose to the first. Big holds
    // 20000 lines over 10000 key names, so each name appears twice.
    std::wstring text = Sections(3000) + L"[s7]\r\nk=later\r\n[Big]\r\n";
    for (int i = 0; i < 20000; ++i) text += L"Key" + std::to_wstring(i % 10000) + L"=" + std::to_wstring(i) + L"\r\n";
    TIniFile ini;
    ASSERT_TRUE(ini.LoadFromText(text));
    EXPECT_EQ(ini.Sections().size(), 3001u);
    EXPECT_EQ(ini.ReadString(L"S7", L"K", L""), L"v");
    EXPECT_EQ(ini.Keys(L"big").size(), 10000u);
    EXPECT_EQ(ini.ReadString(L"BIG", L"key9999", L""), L"9999");
    ini.WriteString(L"Big", L"KEY5", L"new");
    ini.DeleteKey(L"Big", L"key6");
    ini.WriteString(L"Fresh", L"k", L"1");
    EXPECT_EQ(ini.ReadString(L"big", L"key5", L""), L"new");
    // DeleteKey removes only the first line of that name, so Key6's second line (6 + 10000 =
    // 10006) becomes the one read.
    EXPECT_EQ(ini.ReadString(L"big", L"key6", L""), L"10006") << "the next line of that name";
    EXPECT_EQ(ini.ReadString(L"fresh", L"K", L""), L"1");
    ini.EraseSection(L"s7");
    EXPECT_FALSE(ini.SectionExists(L"S7"));
    // Erasing s7 removes both of its sections and leaves the neighbouring sections readable.
    EXPECT_EQ(ini.ReadString(L"s8", L"k", L""), L"v");
}
