#pragma once
// An INI file held in memory, read and written by the private-profile rules the
// program relies on: section and key names compared without regard to case, the
// first matching section and the first matching key in it win, values trimmed
// and freed of one pair of enclosing quotes, at most 2047 characters read.
// Used for the settings file and the language files.

#include <string>
#include <string_view>
#include <vector>

#include "settings/TextCodec.h"

constexpr size_t kIniMaxValueChars = 2047;

class TIniFile {
public:
    TIniFile() = default;
    void LoadFromText(std::wstring_view text);
    void LoadFromBytes(std::string_view bytes, const ICodePageConverter& codePage);
    std::wstring SaveToText() const;
    std::string SaveToBytes() const;  // UTF-16 LE with the byte-order mark

    bool SectionExists(std::wstring_view section) const;
    bool ValueExists(std::wstring_view section, std::wstring_view key) const;
    std::vector<std::wstring> Sections() const;  // in file order, each name once
    std::vector<std::wstring> Keys(std::wstring_view section) const;

    std::wstring ReadString(std::wstring_view section, std::wstring_view key, std::wstring_view def) const;
    // A whole decimal number (optionally signed, or "0x" hex), else the default.
    int ReadInteger(std::wstring_view section, std::wstring_view key, int def) const;
    // Any whole number other than 0 is true; anything else gives the default.
    bool ReadBool(std::wstring_view section, std::wstring_view key, bool def) const;

    // Line breaks and NULs in a value become blanks, so that a value can never
    // start a line of its own. What ReadString gives back is the value as
    // written, cut to the longest value it reads.
    void WriteString(std::wstring_view section, std::wstring_view key, std::wstring_view value);
    void WriteInteger(std::wstring_view section, std::wstring_view key, int value);
    void WriteBool(std::wstring_view section, std::wstring_view key, bool value);

    void EraseSection(std::wstring_view section);  // every section of that name
    void DeleteKey(std::wstring_view section, std::wstring_view key);

private:
    struct TLine {
        std::wstring Key;    // trimmed; empty for a line that holds no "="
        std::wstring Value;  // as it stands after "=", trimmed
        std::wstring Raw;    // the line as read, kept for lines without "="
        bool HasValue = false;
    };
    struct TSection {
        std::wstring Name;
        bool HasHeader = true;  // false for the lines before the first header
        std::vector<TLine> Lines;
    };

    const TSection* FindSection(std::wstring_view name) const;
    TSection* FindSection(std::wstring_view name);
    const TLine* FindKey(std::wstring_view section, std::wstring_view key) const;

    std::vector<TSection> FSections;
};

// Whole-number parsing shared with the settings: decimal with an optional sign,
// or hexadecimal after "0x"/"$"; blanks around are allowed, nothing else.
bool TryParseInt(std::wstring_view text, int& value);
