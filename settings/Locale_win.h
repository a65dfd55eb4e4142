#pragma once
// The Win32 side of Locale.h.

#include "settings/Locale.h"

// Asks the OS on every call, so a change of the regional settings is seen at once.
class TUserLocale final : public ILocale {
public:
    TFormatSettings FormatSettings() const override;
    uint16_t UserUILanguage() const override;
};
