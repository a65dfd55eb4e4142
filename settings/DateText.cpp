/*
 * Converts between times or date-times and text in the user's regional pictures. Tokenize splits a
 * picture into runs of pattern letters and literal text; RoundTripTimeFormat and
 * RoundTripDateFormat rewrite the user's pictures so that FormatWithPicture's output can be read
 * back, and Picture turns tokens into a picture string again. Reading runs TParser over the
 * tokens, filling a TParsed whose fields ComposeTime and ComposeDate then check and encode.
 * TextToTime and TextToDateTime try the round-trip picture first and the user's own picture
 * second, keeping the first that parses.
 */
#include "settings/DateText.h"

#include <cmath>
#include <vector>

#include "system/TextUtil.h"

namespace {

// One element of a picture: a run of one pattern letter, or literal text.
struct TToken {
    wchar_t Letter = 0;  // 0 for literal text
    // Length of the letter run, so "dddd" gives Count 4; it stays 0 for literal tokens.
    int Count = 0;
    std::wstring Literal;
};

// The letters that Tokenize groups into runs; any other character outside quotes is literal text.
bool IsPatternLetter(wchar_t c) {
    return c == L'd' || c == L'M' || c == L'y' || c == L'g' || c == L'h' || c == L'H' || c == L'm' ||
           c == L's' || c == L't';
}

// Literal characters, quoted or not, are appended to the last token while it is literal, so "d.
// M." gives d, ". ", M and ".".
void AddLiteral(std::vector<TToken>& tokens, wchar_t c) {
    if (tokens.empty() || tokens.back().Letter != 0) tokens.push_back({});
    tokens.back().Literal.push_back(c);
}

// Splits a picture into tokens in order; a quote left open runs to the end of the picture, and
// adjacent different letters such as "HHmm" give two tokens, HH and mm.
std::vector<TToken> Tokenize(std::wstring_view picture) {
    std::vector<TToken> tokens;
    for (size_t i = 0; i < picture.size();) {
        wchar_t c = picture[i];
        if (c == L'\'') {
            // Quoted text; two quotes stand for one.
            ++i;
            while (i < picture.size()) {
                if (picture[i] == L'\'') {
                    if (i + 1 < picture.size() && picture[i + 1] == L'\'') {
                        AddLiteral(tokens, L'\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                AddLiteral(tokens, picture[i++]);
            }
        } else if (IsPatternLetter(c)) {
            TToken t;
            t.Letter = c;
            // Only the same letter extends the run, so "yyyyMM" becomes yyyy then MM.
            while (i < picture.size() && picture[i] == c) {
                ++t.Count;
                ++i;
            }
            tokens.push_back(t);
        } else {
            AddLiteral(tokens, c);
            ++i;
        }
    }
    return tokens;
}

// Builds a picture string from tokens: letters repeat Count times, and any ASCII letter inside
// literal text is put in quotes so Tokenize reads it as literal text, not as a pattern letter.
std::wstring Picture(const std::vector<TToken>& tokens) {
    std::wstring out;
    for (const auto& t : tokens) {
        if (t.Letter) {
            out.append(static_cast<size_t>(t.Count), t.Letter);
            continue;
        }
        for (wchar_t c : t.Literal) {
            if (c == L'\'') {
                out += L"''";
            } else if (IsPatternLetter(c) || (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z')) {
                out += L'\'';
                out += c;
                out += L'\'';
            } else {
                out += c;
            }
        }
    }
    // The trim drops blanks left at an end when RoundTripTimeFormat removes a designator, so
    // "H:mm:ss tt" without its designator yields "H:mm:ss".
    return Trim(out);
}

// True when some run of the letter has a length within minCount to maxCount; RoundTripDateFormat
// passes 1 and 2 for d to ask for a numeric day, since "ddd" and "dddd" are weekday names.
bool Has(const std::vector<TToken>& tokens, wchar_t letter, int minCount = 1, int maxCount = 1000) {
    for (const auto& t : tokens) {
        if (t.Letter == letter && t.Count >= minCount && t.Count <= maxCount) return true;
    }
    return false;
}

// The AM and PM strings, trimmed, must both be non-empty and not SameText one another, or a
// designator read back could not decide the half of the day.
bool DesignatorsUsable(const TFormatSettings& fs) {
    return !Trim(fs.TimeAMString).empty() && !Trim(fs.TimePMString).empty() &&
           !SameText(Trim(fs.TimeAMString), Trim(fs.TimePMString));
}

// Left-pads with zeros to width but never cuts: Padded(5, 2) is "05", Padded(123, 2) stays "123".
std::wstring Padded(int value, int width) {
    std::wstring s = std::to_wstring(value);
    while (static_cast<int>(s.size()) < width) s.insert(s.begin(), L'0');
    return s;
}

// Fields are -1 until the parser sets them; Minute and Second start at 0 so a picture without them
// still composes, while a missing Hour, Year, Month or Day makes ComposeTime or ComposeDate fail.
struct TParsed {
    int Year = -1, Month = -1, Day = -1;
    int Hour = -1, Minute = 0, Second = 0;
    bool TwelveHour = false;
    int Half = -1;  // 0 before noon, 1 after, -1 not given
};

// Reads FText from FPos onward against a token list; each step moves FPos past what it matched,
// and blanks in the text are skipped before every number, name and literal character.
class TParser {
public:
    TParser(std::wstring_view text, const TFormatSettings& fs) : FText(text), FFs(fs) {}

    bool Run(const std::vector<TToken>& tokens, TParsed& out) {
        for (const auto& t : tokens) {
            if (!Step(t, out)) return false;
        }
        return true;
    }
    // Blanks are space, tab, no-break space U+00A0 and narrow no-break space U+202F.
    void SkipBlanks() {
        while (FPos < FText.size() && (FText[FPos] == L' ' || FText[FPos] == L'\t' || FText[FPos] == 0xA0 ||
                                       FText[FPos] == 0x202F))
            ++FPos;
    }
    // Trailing blanks are allowed: the text counts as ended when only blanks remain.
    bool AtEnd() {
        SkipBlanks();
        return FPos == FText.size();
    }
    size_t Pos() const { return FPos; }

private:
    // Reads at most maxDigits digits, so "1230" against "HHmm" gives 12 then 30; fewer than
    // minDigits fails. No sign is accepted, so values are never negative.
    bool Number(int maxDigits, int& value, int minDigits = 1) {
        SkipBlanks();
        int digits = 0;
        value = 0;
        while (digits < maxDigits && FPos < FText.size() && FText[FPos] >= L'0' && FText[FPos] <= L'9') {
            value = value * 10 + (FText[FPos++] - L'0');
            ++digits;
        }
        return digits >= minDigits;
    }
    // The longest of the names that the text continues with; its index or -1.
    template <size_t N>
    int Name(const std::array<std::wstring, N>& names, size_t prefixOnly = 0) {
        SkipBlanks();
        int best = -1;
        size_t bestLength = 0;
        for (size_t i = 0; i < N; ++i) {
            // With prefixOnly each name is cut to that many characters, so a one-letter "t"
            // matches "A" for "AM".
            std::wstring name = prefixOnly ? names[i].substr(0, prefixOnly) : names[i];
            // A name no longer than the best so far is skipped, so among equal lengths the first
            // index wins, and "June" beats "Jun" when the text reads "June".
            if (name.empty() || name.size() <= bestLength || FPos + name.size() > FText.size()) continue;
            if (SameText(FText.substr(FPos, name.size()), name)) {
                best = static_cast<int>(i);
                bestLength = name.size();
            }
        }
        // On no match bestLength is 0, so FPos stays where it was.
        FPos += bestLength;
        return best;
    }
    // Matches one token and stores what it read in out; false on a mismatch.
    bool Step(const TToken& t, TParsed& out) {
        int v = 0;
        switch (t.Letter) {
        case 0:
            for (wchar_t c : t.Literal) {
                SkipBlanks();
                // Blanks in the picture's literal text are not required in the text, so "12:30"
                // reads with "HH : mm"; other characters must match after FoldCase of both sides.
                if (c == L' ' || c == L'\t' || c == 0xA0 || c == 0x202F) continue;
                if (FPos >= FText.size() || FoldCase(FText[FPos]) != FoldCase(c)) return false;
                ++FPos;
            }
            return true;
        case L'd':
            if (t.Count >= 3) {
                std::array<std::wstring, 14> names;
                for (int i = 0; i < 7; ++i) {
                    names[i] = FFs.ShortDayNames[i];
                    names[7 + i] = FFs.LongDayNames[i];
                }
                // A weekday name is consumed and not stored, so it is never checked against the
                // date.
                return Name(names) >= 0;
            }
            if (!Number(2, v)) return false;
            out.Day = v;
            return true;
        case L'M':
            if (t.Count >= 3) {
                std::array<std::wstring, 24> names;
                for (int i = 0; i < 12; ++i) {
                    names[i] = FFs.ShortMonthNames[i];
                    names[12 + i] = FFs.LongMonthNames[i];
                }
                int found = Name(names);
                if (found < 0) return false;
                // Short and long names share the index modulo 12: index 14 is the long name of
                // month 3.
                out.Month = found % 12 + 1;
                return true;
            }
            if (!Number(2, v)) return false;
            out.Month = v;
            return true;
        case L'y':
            // Four-digit years are always written whole, so "26" is no year 26.
            if (!Number(t.Count <= 2 ? 2 : 4, v, t.Count <= 2 ? 1 : 4)) return false;
            // Two-digit years pivot at 50: "49" is 2049, "50" is 1950.
            out.Year = t.Count <= 2 ? (v < 50 ? 2000 + v : 1900 + v) : v;
            return true;
        case L'g':
            // The era consumes no text.
            return true;
        case L'h':
        case L'H':
            if (!Number(2, v)) return false;
            out.Hour = v;
            out.TwelveHour = t.Letter == L'h';
            return true;
        case L'm':
            if (!Number(2, v)) return false;
            out.Minute = v;
            return true;
        case L's':
            if (!Number(2, v)) return false;
            out.Second = v;
            return true;
        case L't': {
            std::array<std::wstring, 2> names{Trim(FFs.TimeAMString), Trim(FFs.TimePMString)};
            // With no designators set, a "t" matches empty text and Half stays -1.
            if (names[0].empty() && names[1].empty()) return true;
            // A single "t" compares only the first letter of each designator, the same as
            // FormatWithPicture writes for it.
            int found = Name(names, t.Count == 1 ? 1 : 0);
            if (found < 0) return false;
            out.Half = found;
            return true;
        }
        }
        return false;
    }

    std::wstring_view FText;
    const TFormatSettings& FFs;
    size_t FPos = 0;
};

// Turns the parsed clock into a day fraction: a 12-hour reading needs hour 1 to 12 and a
// designator, so 12 AM becomes 0 and 7 PM becomes 19 (7 % 12 + 12).
bool ComposeTime(const TParsed& p, TDateTime& value) {
    int hour = p.Hour;
    if (hour < 0 || p.Minute < 0 || p.Minute > 59 || p.Second < 0 || p.Second > 59) return false;
    if (p.TwelveHour) {
        if (hour < 1 || hour > 12 || p.Half < 0) return false;
        hour = hour % 12 + (p.Half == 1 ? 12 : 0);
    } else if (hour > 23) {
        return false;
    }
    value = EncodeTime(hour, p.Minute, p.Second);
    return true;
}

bool ComposeDate(const TParsed& p, TDateTime& value) {
    if (p.Year < 1 || p.Year > 9999 || p.Month < 1 || p.Month > 12) return false;
    // The day is checked against the month's length, so a 31st in a 30-day month fails.
    if (p.Day < 1 || p.Day > DaysInAMonth(p.Year, p.Month)) return false;
    value = EncodeDate(p.Year, p.Month, p.Day);
    return true;
}

bool ParseTime(std::wstring_view text, const TFormatSettings& fs, const std::vector<TToken>& picture,
               TDateTime& value) {
    TParser parser(text, fs);
    TParsed p;
    // The whole text must be consumed, apart from trailing blanks.
    return parser.Run(picture, p) && parser.AtEnd() && ComposeTime(p, value);
}

}  // namespace

// Makes the user's long time picture readable: a picture lacking hours or minutes is replaced by a
// fixed one, seconds are added when absent, h turns into H unless a designator is present and
// usable, and designators are written in full or dropped.
std::wstring RoundTripTimeFormat(const TFormatSettings& fs) {
    std::vector<TToken> tokens = Tokenize(fs.LongTimeFormat);
    bool usable = DesignatorsUsable(fs);
    if (!(Has(tokens, L'h') || Has(tokens, L'H')) || !Has(tokens, L'm')) {
        // Only a 12-hour clock with usable designators falls back to the 12-hour picture.
        tokens = Tokenize(fs.TwelveHourClock && usable ? L"h:mm:ss tt" : L"HH:mm:ss");
    }
    if (!Has(tokens, L's')) {
        // Seconds go right after the last minutes, with the separator before them.
        size_t last = 0;
        for (size_t i = 0; i < tokens.size(); ++i) {
            if (tokens[i].Letter == L'm') last = i;
        }
        std::wstring separator = L":";
        // The separator is the one-character literal just before the last minutes, so "HH.mm"
        // becomes "HH.mm.ss" and "h:mm tt" becomes "h:mm:ss tt"; otherwise ":" is used.
        if (last > 0 && tokens[last - 1].Letter == 0 && Trim(tokens[last - 1].Literal).size() == 1) {
            separator = Trim(tokens[last - 1].Literal);
        }
        TToken sep;
        sep.Literal = separator;
        TToken seconds;
        seconds.Letter = L's';
        seconds.Count = 2;
        tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(last) + 1, {sep, seconds});
    }
    bool twelve = Has(tokens, L'h') && Has(tokens, L't') && usable;
    std::vector<TToken> out;
    for (auto t : tokens) {
        // Without a usable designator the hour is written 0 to 23, so the text cannot be
        // ambiguous.
        if (t.Letter == L'h' && !twelve) t.Letter = L'H';
        if (t.Letter == L't') {
            if (!usable) continue;
            t.Count = 2;  // designators may share their first letter
        }
        out.push_back(t);
    }
    return Picture(out);
}

// Makes the user's short date readable: without a numeric day, a month and a year it becomes
// "yyyy-MM-dd"; the era is dropped and the year widened to four digits, so "d/M/yy" becomes
// "d/M/yyyy".
std::wstring RoundTripDateFormat(const TFormatSettings& fs) {
    std::vector<TToken> tokens = Tokenize(fs.ShortDateFormat);
    if (!Has(tokens, L'd', 1, 2) || !Has(tokens, L'M') || !Has(tokens, L'y')) tokens = Tokenize(L"yyyy-MM-dd");
    std::vector<TToken> out;
    for (auto t : tokens) {
        if (t.Letter == L'g') continue;
        if (t.Letter == L'y') t.Count = 4;
        out.push_back(t);
    }
    return Picture(out);
}

// Records the order in which Y, M and D first appear and the literal right after each of the first
// two; "dd.MM.yyyy" gives "DMY" with ".".
TDateLayout ShortDateLayout(const TFormatSettings& fs) {
    std::wstring order;
    std::vector<std::wstring> between;
    for (const auto& t : Tokenize(RoundTripDateFormat(fs))) {
        wchar_t part = t.Letter == L'y' ? L'Y' : t.Letter == L'M' ? L'M' : t.Letter == L'd' ? L'D' : 0;
        if (part && order.find(part) == std::wstring::npos) order += part;
        // A literal counts only when it directly follows a newly seen part whose separator is not
        // yet recorded, so text before the first part and after the third is ignored.
        if (!t.Letter && order.size() == between.size() + 1 && order.size() < 3) between.push_back(t.Literal);
    }
    // One separator between all three parts ("2026年12月14日" has none such).
    if (order.size() != 3 || between.size() != 2 || between[0] != between[1] || between[0].empty()) return {};
    return {order, between[0]};
}

namespace {

// A text is read with the round-trip picture first, then with the user's own,
// which files of older versions were written with (hours count to 23 when it
// has no designator).
std::vector<std::vector<TToken>> TimeReadPictures(const TFormatSettings& fs) {
    std::vector<TToken> own = Tokenize(fs.LongTimeFormat);
    // With no designator in it, an h picture reads hours up to 23: "h:mm" reads "17:30".
    if (!Has(own, L't')) {
        for (auto& t : own) {
            if (t.Letter == L'h') t.Letter = L'H';
        }
    }
    return {Tokenize(RoundTripTimeFormat(fs)), own};
}

std::vector<std::vector<TToken>> DateReadPictures(const TFormatSettings& fs) {
    // The round-trip picture first, then the user's short date unchanged, so a two-digit year or
    // an era letter still reads.
    return {Tokenize(RoundTripDateFormat(fs)), Tokenize(fs.ShortDateFormat)};
}

}  // namespace

// Writes each token in turn; number widths follow the run length and are capped at two for clock
// fields, names come from fs, and the era is written as nothing.
std::wstring FormatWithPicture(std::wstring_view picture, TDateTime value, const TFormatSettings& fs) {
    TDateParts d = DecodeDate(value);
    TTimeParts tm = DecodeTime(value);
    // DayOfWeek's result less one indexes the seven day names.
    int weekday = DayOfWeek(value) - 1;
    std::wstring out;
    for (const auto& t : Tokenize(picture)) {
        int n = t.Count;
        switch (t.Letter) {
        case 0: out += t.Literal; break;
        case L'd':
            out += n >= 4 ? fs.LongDayNames[weekday] : n == 3 ? fs.ShortDayNames[weekday] : Padded(d.Day, n);
            break;
        case L'M':
            out += n >= 4 ? fs.LongMonthNames[d.Month - 1]
                   : n == 3 ? fs.ShortMonthNames[d.Month - 1]
                            : Padded(d.Month, n);
            break;
        // A one- or two-letter year writes the last two digits, so 1999 under "yy" is "99"; longer
        // runs always write four.
        case L'y': out += n <= 2 ? Padded(d.Year % 100, n) : Padded(d.Year, 4); break;
        case L'g': break;
        // Hour 0 writes 12, and 13 writes 1.
        case L'h': out += Padded(tm.Hour % 12 == 0 ? 12 : tm.Hour % 12, n > 2 ? 2 : n); break;
        case L'H': out += Padded(tm.Hour, n > 2 ? 2 : n); break;
        case L'm': out += Padded(tm.Minute, n > 2 ? 2 : n); break;
        case L's': out += Padded(tm.Second, n > 2 ? 2 : n); break;
        case L't': {
            std::wstring designator = tm.Hour < 12 ? fs.TimeAMString : fs.TimePMString;
            // A single "t" writes only the designator's first character.
            out += n == 1 ? designator.substr(0, 1) : designator;
            break;
        }
        }
    }
    return out;
}

std::wstring TimeToText(TDateTime value, const TFormatSettings& fs) {
    // TimeOf drops the date part before formatting.
    return FormatWithPicture(RoundTripTimeFormat(fs), TimeOf(value), fs);
}

std::wstring DateTimeToText(TDateTime value, const TFormatSettings& fs) {
    std::wstring text = FormatWithPicture(RoundTripDateFormat(fs), value, fs);
    // Leaving out midnight lets the text read back through the date-only path of TextToDateTime.
    if (TimeOfDayMSecs(value) != 0) text += L" " + FormatWithPicture(RoundTripTimeFormat(fs), value, fs);
    return text;
}

bool TextToTime(std::wstring_view text, const TFormatSettings& fs, TDateTime& value) {
    // The first picture that reads the whole text wins; value is set only then.
    for (const auto& picture : TimeReadPictures(fs)) {
        if (ParseTime(text, fs, picture, value)) return true;
    }
    return false;
}

// Reads the date with each date picture; a date that composes and ends the text is returned alone,
// else the rest must read as a time under one of the time pictures, and a date whose following
// time does not read falls through to the next date picture.
bool TextToDateTime(std::wstring_view text, const TFormatSettings& fs, TDateTime& value) {
    const auto times = TimeReadPictures(fs);
    for (const auto& datePicture : DateReadPictures(fs)) {
        TParser parser(text, fs);
        TParsed date;
        TDateTime day = 0;
        if (!parser.Run(datePicture, date) || !ComposeDate(date, day)) continue;
        if (parser.AtEnd()) {
            value = day;
            return true;
        }
        for (const auto& timePicture : times) {
            TDateTime clock = 0;
            // The time is read from where the date reading stopped, after AtEnd has skipped the
            // blanks between them.
            if (!ParseTime(text.substr(parser.Pos()), fs, timePicture, clock)) continue;
            // For a negative day count the clock is subtracted, so the fraction's size is the time
            // of day on either side of zero: day -1 with 06:00 (0.25) gives -1.25.
            value = day >= 0 ? day + clock : day - clock;
            return true;
        }
    }
    return false;
}
