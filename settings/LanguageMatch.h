#pragma once
// The shipped language that reads best for one of Windows' UI languages, by its
// language identifier (0x0c0a) or its locale name ("es-ES"): through the primary
// language, so that every country's Spanish reads Spanish and a Portuguese user
// reads the Brazilian file rather than English. Chinese in the traditional script
// matches nothing: the shipped Chinese is the simplified one.

#include <cstdint>
#include <string>
#include <string_view>

// The base name of the language file ("Spanish"), or empty when no shipped
// language fits.
std::wstring ShippedLanguageForLangId(uint16_t langId);
// Names as Windows writes them, any letter case, with '-' or '_' between the
// parts ("pt-BR", "zh-Hant-TW", "de-DE_phoneb").
std::wstring ShippedLanguageForLocaleName(std::wstring_view localeName);
