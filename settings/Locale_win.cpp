#include <windows.h>

#include "settings/Locale_win.h"

namespace {

std::wstring LocaleText(LCTYPE type, const std::wstring& fallback) {
    wchar_t buffer[128] = {};
    int n = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, type, buffer, static_cast<int>(std::size(buffer)));
    return n > 1 ? std::wstring(buffer, static_cast<size_t>(n - 1)) : fallback;
}

}  // namespace

TFormatSettings TUserLocale::FormatSettings() const {
    TFormatSettings fs;
    fs.ShortDateFormat = LocaleText(LOCALE_SSHORTDATE, fs.ShortDateFormat);
    fs.LongTimeFormat = LocaleText(LOCALE_STIMEFORMAT, fs.LongTimeFormat);
    // Empty designators are real (24-hour locales), so no fallback for them.
    fs.TimeAMString = LocaleText(LOCALE_S1159, L"");
    fs.TimePMString = LocaleText(LOCALE_S2359, L"");
    fs.TwelveHourClock = LocaleText(LOCALE_ITIME, L"0") == L"0";
    std::wstring decimal = LocaleText(LOCALE_SDECIMAL, L".");
    fs.DecimalSeparator = decimal.empty() ? L'.' : decimal.front();
    // The OS counts weekdays from Monday (1) to Sunday (7).
    for (int i = 0; i < 7; ++i) {
        int os = (i + 6) % 7;  // Sunday first
        fs.ShortDayNames[i] = LocaleText(LOCALE_SABBREVDAYNAME1 + os, fs.ShortDayNames[i]);
        fs.LongDayNames[i] = LocaleText(LOCALE_SDAYNAME1 + os, fs.LongDayNames[i]);
    }
    for (int i = 0; i < 12; ++i) {
        fs.ShortMonthNames[i] = LocaleText(LOCALE_SABBREVMONTHNAME1 + i, fs.ShortMonthNames[i]);
        fs.LongMonthNames[i] = LocaleText(LOCALE_SMONTHNAME1 + i, fs.LongMonthNames[i]);
    }
    return fs;
}

uint16_t TUserLocale::UserUILanguage() const { return GetUserDefaultUILanguage(); }
