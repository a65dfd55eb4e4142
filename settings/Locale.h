#pragma once
// The current user's regional formats, as the locale seam hands them over.
// Formats are Windows pictures ("M/d/yyyy", "h:mm:ss tt", "dd.MM.yyyy").

#include <array>
#include <cstdint>
#include <string>

struct TFormatSettings {
    std::wstring ShortDateFormat = L"M/d/yyyy";
    std::wstring LongTimeFormat = L"h:mm:ss tt";
    std::wstring TimeAMString = L"AM";
    std::wstring TimePMString = L"PM";
    bool TwelveHourClock = true;  // the user's clock counts hours 1..12
    wchar_t DecimalSeparator = L'.';
    std::array<std::wstring, 7> ShortDayNames{L"Sun", L"Mon", L"Tue", L"Wed", L"Thu", L"Fri", L"Sat"};  // Sunday first
    std::array<std::wstring, 7> LongDayNames{L"Sunday",   L"Monday", L"Tuesday", L"Wednesday",
                                             L"Thursday", L"Friday", L"Saturday"};
    std::array<std::wstring, 12> ShortMonthNames{L"Jan", L"Feb", L"Mar", L"Apr", L"May", L"Jun",
                                                 L"Jul", L"Aug", L"Sep", L"Oct", L"Nov", L"Dec"};
    std::array<std::wstring, 12> LongMonthNames{L"January", L"February", L"March",     L"April",
                                                L"May",     L"June",     L"July",      L"August",
                                                L"September", L"October", L"November", L"December"};
};

class ILocale {
public:
    virtual ~ILocale() = default;
    virtual TFormatSettings FormatSettings() const = 0;
    virtual uint16_t UserUILanguage() const = 0;
};

// --- Win32 layer (Locale_win.cpp) -------------------------------------------------
