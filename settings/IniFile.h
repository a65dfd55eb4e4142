#pragma once
// An INI file held in memory, read and written by the private-profile rules the
// program relies on: section and key names compared without regard to case, the
// first matching section and the first matching key in it win, values trimmed
// and freed of one pair of enclosing quotes, at most 2047 characters read.
// Used for the settings file and the language files.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "settings/TextCodec.h"

constexpr size_t kIniMaxValueChars = 2047;
// What a settings or language file may hold: far beyond any real one (a few
// hundred lines), and small enough that a file made to cost more than its size
// is refused instead of read.
constexpr size_t kIniMaxLines = 200000;
constexpr size_t kIniMaxSections = 4096;

class TIniFile {
public:
    TIniFile() = default;
    // Reading is linear in the text. False for a text past kIniMaxLines or
    // kIniMaxSections: the file then holds nothing.
    bool LoadFromText(std::wstring_view text);
    bool LoadFromBytes(std::string_view bytes, const ICodePageConverter& codePage);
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
        std::wstring Key;    // trimmed; for a line without a key, the whole line as read
        std::wstring Value;  // as it stands after "=", trimmed
        bool HasValue = false;
    };
    struct TSection {
        std::wstring Name;
        bool HasHeader = true;  // false for the lines before the first header
        std::vector<TLine> Lines;
        // Folded key -> its first line, made when first asked.
        mutable std::unordered_map<std::wstring, size_t> KeyIndex;
        mutable bool Indexed = false;
    };

    const TSection* FindSection(std::wstring_view name) const;
    TSection* FindSection(std::wstring_view name);
    const TLine* FindKey(std::wstring_view section, std::wstring_view key) const;
    const TLine* FindKeyIn(const TSection& section, std::wstring_view key) const;
    void Reindex();

    std::vector<TSection> FSections;
    // Folded section name -> its first section with a header.
    std::unordered_map<std::wstring, size_t> FSectionIndex;
};

// Whole-number parsing shared with the settings: decimal with an optional sign,
// or hexadecimal after "0x"/"$"; blanks around are allowed, nothing else.
bool TryParseInt(std::wstring_view text, int& value);
