/*
 * Holds an INI text as ordered sections of lines and reads and writes values in it. LoadFromText
 * splits the text into sections and key lines, keeping lines without a key as they are, and
 * SaveToText writes them back in the same order with CRLF breaks. Lookups go through
 * case-insensitive indexes: FSectionIndex is rebuilt by Reindex after the section list changes,
 * and each section's KeyIndex is built on first use and marked stale when its lines change.
 * ReadString returns what WriteString was given, cut to kIniMaxValueChars and with line breaks
 * turned to blanks.
 */
#include "settings/IniFile.h"

#include <climits>

#include "system/TextUtil.h"

namespace {

// Only space and tab count as blanks here.
bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

std::wstring TrimBlanks(std::wstring_view s) {
    size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b])) ++b;
    while (e > b && IsBlank(s[e - 1])) --e;
    return std::wstring(s.substr(b, e - b));
}

// Drops one pair of matching enclosing quotes, double or single, so a in double quotes gives a,
// while a mixed pair of quotes is kept.
std::wstring Unquote(const std::wstring& value) {
    if (value.size() >= 2 && (value.front() == L'"' || value.front() == L'\'') && value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

// CR, LF and NUL each become a blank, since LoadFromText breaks lines at all three.
std::wstring OneLine(std::wstring_view value) {
    std::wstring out(value);
    for (auto& c : out) {
        if (c == L'\r' || c == L'\n' || c == L'\0') c = L' ';
    }
    return out;
}

// The text to write for a value, so that reading gives the value back: the
// reader trims blanks and drops one pair of enclosing quotes, so a value it
// would change goes inside a pair of its own; and the reader takes no more
// than the longest value, so no more is written.
std::wstring StoredValue(std::wstring_view value) {
    std::wstring out = OneLine(value.substr(0, kIniMaxValueChars));
    const bool changedByReading =
        !out.empty() && (IsBlank(out.front()) || IsBlank(out.back()) || Unquote(out).size() != out.size());
    // A value with a leading blank, or one already in quotes such as 'x', gets an extra pair of
    // double quotes, so reading strips only the added pair.
    return changedByReading ? L"\"" + out + L"\"" : out;
}

int HexDigit(wchar_t c) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    return -1;
}

}  // namespace

// Accepts an optional sign, then decimal digits or hexadecimal after "$" or "0x"; no digits after
// them, or any other character, fails and leaves value unchanged.
bool TryParseInt(std::wstring_view text, int& value) {
    std::wstring s = Trim(text);
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == L'+' || s[i] == L'-')) negative = s[i++] == L'-';
    int base = 10;
    if (i < s.size() && s[i] == L'$') {
        base = 16;
        ++i;
    } else if (i + 1 < s.size() && s[i] == L'0' && (s[i + 1] == L'x' || s[i + 1] == L'X')) {
        base = 16;
        i += 2;
    }
    if (i >= s.size()) return false;
    long long n = 0;
    for (; i < s.size(); ++i) {
        int d = base == 16 ? HexDigit(s[i]) : (s[i] >= L'0' && s[i] <= L'9' ? s[i] - L'0' : -1);
        if (d < 0) return false;
        n = n * base + d;
        // Stopping above 32 bits keeps n far from long long overflow for any length of input.
        if (n > 0xFFFFFFFFLL) return false;
    }
    if (base == 10) {
        // Decimal must fit int: "-2147483648" reads, "2147483648" fails.
        if (negative ? -n < INT_MIN : n > INT_MAX) return false;
        value = static_cast<int>(negative ? -n : n);
    } else {
        // Hexadecimal spells the 32 bits, so $FFFFFFFF is -1; the sign is applied
        // to those bits, so that -0x80000000 is the lowest int, not an overflow.
        uint32_t bits = static_cast<uint32_t>(n);
        value = static_cast<int32_t>(negative ? 0u - bits : bits);
    }
    return true;
}

// Replaces the contents with the parsed text; when the line or section limit is exceeded the file
// is left empty and false is returned.
bool TIniFile::LoadFromText(std::wstring_view text) {
    FSections.clear();
    size_t lines = 0;
    bool refused = false;
    TSection* current = nullptr;
    size_t pos = 0;
    // Using <= reads a final line with no break after it; each CR, LF or NUL ends a line, and CRLF
    // counts as one break.
    while (pos <= text.size()) {
        size_t end = pos;
        while (end < text.size() && text[end] != L'\r' && text[end] != L'\n' && text[end] != L'\0') ++end;
        std::wstring_view line = text.substr(pos, end - pos);
        if (end < text.size() && text[end] == L'\r' && end + 1 < text.size() && text[end + 1] == L'\n') ++end;
        pos = end + 1;

        std::wstring trimmed = TrimBlanks(line);
        if (trimmed.empty()) continue;  // blank lines are not kept; sections are spaced when written
        // Only non-blank lines count toward kIniMaxLines.
        if (++lines > kIniMaxLines) {
            refused = true;
            break;
        }
        if (trimmed.front() == L'[') {
            if (FSections.size() >= kIniMaxSections) {
                refused = true;
                break;
            }
            size_t close = trimmed.rfind(L']');
            // The name runs from after "[" to the last "]", or to the end of the line when there
            // is none, so "[a]x" names a.
            size_t length = close == std::wstring::npos ? std::wstring::npos : close - 1;
            std::wstring_view name = std::wstring_view(trimmed).substr(1, length);
            FSections.push_back({TrimBlanks(name), true, {}});
            current = &FSections.back();
            continue;
        }
        // Lines before the first header go in a section with no header, which SaveToText writes
        // back without one.
        if (!current) {
            FSections.push_back({L"", false, {}});
            current = &FSections.back();
        }
        TLine entry;
        size_t eq = line.find(L'=');
        if (eq != std::wstring_view::npos) {
            entry.Key = TrimBlanks(line.substr(0, eq));
            entry.Value = TrimBlanks(line.substr(eq + 1));
            // A line whose key is empty, such as "=x", is not a key line.
            entry.HasValue = !entry.Key.empty();
        }
        if (!entry.HasValue) {
            // A line without a key is kept whole and untrimmed in Key and written back unchanged.
            entry.Key = std::wstring(line);
            entry.Value.clear();
        }
        current->Lines.push_back(std::move(entry));
    }
    // Clearing keeps a refused file from being half loaded.
    if (refused) FSections.clear();
    Reindex();
    return !refused;
}

bool TIniFile::LoadFromBytes(std::string_view bytes, const ICodePageConverter& codePage) {
    return LoadFromText(DecodeTextFile(bytes, codePage));
}

std::wstring TIniFile::SaveToText() const {
    std::wstring out;
    bool first = true;
    for (const auto& section : FSections) {
        if (section.HasHeader) {
            // A blank line goes before every header except one that opens the file.
            if (!first) out += L"\r\n";
            out += L"[" + section.Name + L"]\r\n";
        }
        first = false;
        for (const auto& line : section.Lines) {
            out += line.HasValue ? line.Key + L"=" + line.Value : line.Key;
            out += L"\r\n";
        }
    }
    return out;
}

std::string TIniFile::SaveToBytes() const { return EncodeUtf16File(SaveToText()); }

// With duplicate section names try_emplace keeps the first, so every lookup finds the first; all
// key indexes are marked stale, as section positions may have shifted.
void TIniFile::Reindex() {
    FSectionIndex.clear();
    for (size_t i = 0; i < FSections.size(); ++i) {
        FSections[i].Indexed = false;
        if (FSections[i].HasHeader) FSectionIndex.try_emplace(LowerCase(FSections[i].Name), i);
    }
}

const TIniFile::TSection* TIniFile::FindSection(std::wstring_view name) const {
    auto it = FSectionIndex.find(LowerCase(name));
    return it == FSectionIndex.end() ? nullptr : &FSections[it->second];
}

TIniFile::TSection* TIniFile::FindSection(std::wstring_view name) {
    return const_cast<TSection*>(static_cast<const TIniFile*>(this)->FindSection(name));
}

const TIniFile::TLine* TIniFile::FindKeyIn(const TSection& section, std::wstring_view key) const {
    // Built on first lookup; as with sections, the first of duplicate keys wins, compared after
    // LowerCase.
    if (!section.Indexed) {
        section.KeyIndex.clear();
        for (size_t i = 0; i < section.Lines.size(); ++i)
            if (section.Lines[i].HasValue) section.KeyIndex.try_emplace(LowerCase(section.Lines[i].Key), i);
        section.Indexed = true;
    }
    auto it = section.KeyIndex.find(LowerCase(key));
    return it == section.KeyIndex.end() ? nullptr : &section.Lines[it->second];
}

const TIniFile::TLine* TIniFile::FindKey(std::wstring_view section, std::wstring_view key) const {
    const TSection* s = FindSection(section);
    return s ? FindKeyIn(*s, key) : nullptr;
}

bool TIniFile::SectionExists(std::wstring_view section) const { return FindSection(section) != nullptr; }

bool TIniFile::ValueExists(std::wstring_view section, std::wstring_view key) const {
    return FindKey(section, key) != nullptr;
}

std::vector<std::wstring> TIniFile::Sections() const {
    std::vector<std::wstring> names;
    for (const auto& section : FSections) {
        // A duplicate name is listed once, for the section the index points at.
        if (section.HasHeader && FindSection(section.Name) == &section) names.push_back(section.Name);
    }
    return names;
}

std::vector<std::wstring> TIniFile::Keys(std::wstring_view section) const {
    std::vector<std::wstring> keys;
    const TSection* s = FindSection(section);
    if (!s) return keys;
    for (const auto& line : s->Lines) {
        // A duplicate key is listed once, for the line the index points at.
        if (line.HasValue && FindKeyIn(*s, line.Key) == &line) keys.push_back(line.Key);
    }
    return keys;
}

std::wstring TIniFile::ReadString(std::wstring_view section, std::wstring_view key, std::wstring_view def) const {
    const TLine* line = FindKey(section, key);
    if (!line) return std::wstring(def);
    // The stored quotes come off and the length is capped as when writing.
    std::wstring value = Unquote(line->Value);
    if (value.size() > kIniMaxValueChars) value.resize(kIniMaxValueChars);
    return value;
}

int TIniFile::ReadInteger(std::wstring_view section, std::wstring_view key, int def) const {
    int value = 0;
    // A missing key reads as an empty text, which does not parse, so def is returned; so does text
    // such as "abc".
    return TryParseInt(ReadString(section, key, L""), value) ? value : def;
}

bool TIniFile::ReadBool(std::wstring_view section, std::wstring_view key, bool def) const {
    int value = 0;
    // Any nonzero integer is true; words such as "true" do not parse and give def.
    return TryParseInt(ReadString(section, key, L""), value) ? value != 0 : def;
}

void TIniFile::WriteString(std::wstring_view section, std::wstring_view key, std::wstring_view value) {
    TSection* s = FindSection(section);
    if (!s) {
        // A new section goes at the end, so existing indexes stay valid and only its own entry is
        // added.
        FSections.push_back({std::wstring(section), true, {}});
        FSectionIndex.try_emplace(LowerCase(section), FSections.size() - 1);
        s = &FSections.back();
    }
    if (const TLine* found = FindKeyIn(*s, key)) {
        // An existing key keeps its position and spelling; only its value changes.
        const_cast<TLine*>(found)->Value = StoredValue(value);
        return;
    }
    TLine line;
    line.Key = OneLine(key);
    line.Value = StoredValue(value);
    line.HasValue = true;
    s->Lines.push_back(std::move(line));
    // The new line is not yet in KeyIndex, so the index is rebuilt on the next lookup.
    s->Indexed = false;
}

void TIniFile::WriteInteger(std::wstring_view section, std::wstring_view key, int value) {
    WriteString(section, key, std::to_wstring(value));
}

void TIniFile::WriteBool(std::wstring_view section, std::wstring_view key, bool value) {
    // Stored as 1 or 0, which ReadBool reads back through TryParseInt.
    WriteString(section, key, value ? L"1" : L"0");
}

void TIniFile::EraseSection(std::wstring_view section) {
    // Every headed section of that name goes, duplicates included, while the headerless section
    // never matches; Reindex follows because positions shift.
    std::erase_if(FSections, [&](const TSection& s) { return s.HasHeader && SameText(s.Name, section); });
    Reindex();
}

void TIniFile::DeleteKey(std::wstring_view section, std::wstring_view key) {
    TSection* s = FindSection(section);
    if (!s) return;
    // Only the first matching key line is removed; a later duplicate then becomes the one lookups
    // find.
    for (auto it = s->Lines.begin(); it != s->Lines.end(); ++it) {
        if (it->HasValue && SameText(it->Key, key)) {
            s->Lines.erase(it);
            s->Indexed = false;
            return;
        }
    }
}
