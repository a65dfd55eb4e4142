#pragma once
// Time and date-time texts in the user's regional formats, as the settings file
// stores them. The pictures are taken from the locale and made safe for a round
// trip first: seconds are always present, the year has four digits, a 12-hour
// clock always carries its designator (else the hours count to 23). So a value
// written and read with the same formats comes back to the second.

#include <string>
#include <string_view>

#include "system/DateTime.h"
#include "settings/Locale.h"

std::wstring RoundTripTimeFormat(const TFormatSettings& fs);
std::wstring RoundTripDateFormat(const TFormatSettings& fs);

// Any Windows picture ("dd.MM.yyyy", "tt h:mm:ss", "dddd, MMMM d") applied to a value.
std::wstring FormatWithPicture(std::wstring_view picture, TDateTime value, const TFormatSettings& fs);

// How the user's short date lays out a numeric date: "MDY", "DMY" or "YMD", and the
// text between the parts ("/" for "M/d/yyyy"). Pictures without all three parts read
// as year first with "-".
struct TDateLayout {
    std::wstring Order = L"YMD";
    std::wstring Separator = L"-";
};
TDateLayout ShortDateLayout(const TFormatSettings& fs);

// The time of day only.
std::wstring TimeToText(TDateTime value, const TFormatSettings& fs);
// Date, a blank and the time; the time is left out when it is exactly midnight.
std::wstring DateTimeToText(TDateTime value, const TFormatSettings& fs);

// A time of day (0 <= value < 1); false for a text that does not parse.
bool TextToTime(std::wstring_view text, const TFormatSettings& fs, TDateTime& value);
// A date with an optional time; false for a text that does not parse.
bool TextToDateTime(std::wstring_view text, const TFormatSettings& fs, TDateTime& value);
