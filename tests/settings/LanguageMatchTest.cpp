// The shipped language of a Windows UI language, by identifier and by locale name.
#include <gtest/gtest.h>

#include "settings/LanguageMatch.h"

namespace {

TEST(LanguageMatch, ByLanguageIdentifier) {
    struct Case {
        uint16_t id;
        const wchar_t* expected;
    } cases[] = {
        {0x0409, L"English"},   {0x0809, L"English"},   {0x4809, L"English"},
        {0x0407, L"German"},    {0x0807, L"German"},    {0x1407, L"German"},
        {0x0c0a, L"Spanish"},   {0x040a, L"Spanish"},   {0x080a, L"Spanish"},   {0x540a, L"Spanish"},
        {0x040c, L"French"},    {0x0c0c, L"French"},    {0x100c, L"French"},
        {0x0416, L"Portuguese (Brazil)"},               {0x0816, L"Portuguese (Brazil)"},
        {0x0410, L"Italian"},   {0x0810, L"Italian"},
        {0x0419, L"Russian"},   {0x0819, L"Russian"},
        {0x0415, L"Polish"},    {0x041f, L"Turkish"},   {0x0411, L"Japanese"},
        {0x0401, L"Arabic"},    {0x0c01, L"Arabic"},    {0x3801, L"Arabic"},
        // Chinese by script: simplified in the PRC, Singapore and the neutral zh-Hans and zh.
        {0x0804, L"Chinese (Simplified)"},              {0x1004, L"Chinese (Simplified)"},
        {0x0004, L"Chinese (Simplified)"},              {0x7804, L"Chinese (Simplified)"},
        {0x0404, L""},          {0x0c04, L""},          {0x1404, L""},          {0x7c04, L""},
        // Languages without a file of their own, and the neutral and invariant identifiers.
        {0x0413, L""},          {0x0403, L""},          {0x0422, L""},          {0x0412, L""},
        {0x0000, L""},          {0x007f, L""},          {0x0400, L""},          {0xffff, L""},
        // Only the low ten bits name the language: the sublanguage bits never make one.
        {0x0409 | 0xfc00, L"English"},                  {0x0016 | 0x0400, L"Portuguese (Brazil)"},
    };
    for (const auto& c : cases) EXPECT_EQ(ShippedLanguageForLangId(c.id), c.expected) << std::hex << c.id;
}

TEST(LanguageMatch, ByLocaleName) {
    struct Case {
        const wchar_t* name;
        const wchar_t* expected;
    } cases[] = {
        {L"en-US", L"English"},          {L"EN-gb", L"English"},  {L"en", L"English"},
        {L"de-AT", L"German"},           {L"de-DE_phoneb", L"German"},
        {L"es-419", L"Spanish"},         {L"es-ES_tradnl", L"Spanish"}, {L"es_MX", L"Spanish"},
        {L"fr-CA", L"French"},           {L"pt-BR", L"Portuguese (Brazil)"}, {L"pt-PT", L"Portuguese (Brazil)"},
        {L"it-CH", L"Italian"},          {L"ru-RU", L"Russian"},  {L"pl-PL", L"Polish"},
        {L"tr-TR", L"Turkish"},          {L"ja-JP", L"Japanese"}, {L"ar-SA", L"Arabic"}, {L"ar-MA", L"Arabic"},
        {L"zh-CN", L"Chinese (Simplified)"},      {L"zh-SG", L"Chinese (Simplified)"},
        {L"zh-Hans", L"Chinese (Simplified)"},    {L"zh-Hans-HK", L"Chinese (Simplified)"},
        {L"zh", L"Chinese (Simplified)"},
        {L"zh-TW", L""},                 {L"zh-HK", L""},         {L"zh-MO", L""},
        {L"zh-Hant", L""},               {L"zh-Hant-CN", L""},
        // Not a shipped language, nor a prefix of one.
        {L"nl-NL", L""},                 {L"ca-ES", L""},         {L"eng", L""},  {L"e", L""},
        {L"esperanto", L""},             {L"", L""},              {L"-", L""},    {L"x-en", L""},
    };
    for (const auto& c : cases) EXPECT_EQ(ShippedLanguageForLocaleName(c.name), c.expected) << c.name;
}

}  // namespace
