// The text lookup, the caches, the language font, the language list, the
// first-run choice and loading a language, on an in-memory host.
#include <gtest/gtest.h>

#include "settings/Language.h"
#include "system/TextUtil.h"
#include "tests/settings/LanguageTestFiles.h"

namespace {

// The app folder ends in a backslash; the languages folder and each file path are built from it as
// folder plus name plus ".ini".
const std::wstring kApp = L"C:\\App\\";
const std::wstring kFolder = L"C:\\App\\Languages\\";
const std::wstring kEnglish = kFolder + L"English.ini";
const std::wstring kGerman = kFolder + L"German.ini";
const std::wstring kChinese = kFolder + L"Chinese (Simplified).ini";

// Each test gets a fresh fake host and a pack over it; host is declared before pack so it exists
// when pack is built from it.
class LanguagePack : public testing::Test {
protected:
    TFakeLanguageHost host;
    TLanguagePack pack{host};
    // language starts as "old" so a test can see whether LoadLanguage wrote a new name or left it.
    std::wstring language = L"old", langFile;

    // ASSERT inside a void helper returns only from the helper; the calling test carries on after
    // a failed load.
    void Load(const std::wstring& name) { ASSERT_TRUE(pack.LoadLanguage(kApp, name, language, langFile)); }
};

TEST_F(LanguagePack, LookupFallsBackToEnglishThenToTheDefault) {
    host.AddFile(kEnglish, {{L"Message", L"Minutes", L"minutes (en)"},
                            {L"Message", L"hours", L"hours (en)"},
                            {L"Message", L"NoNews", L""}});
    // German's hours is present but empty, which the lookup treats like a missing key.
    host.AddFile(kGerman, {{L"Message", L"Minutes", L"Minuten"}, {L"Message", L"hours", L""}});
    Load(L"German");

    struct Case {
        const wchar_t *section, *key, *expected;
    } cases[] = {
        {L"Message", L"Minutes", L"Minuten"},      // the active file
        {L"message", L"MINUTES", L"Minuten"},      // names without regard to case
        {L"Message", L"hours", L"hours (en)"},     // empty in the active file: English
        {L"Message", L"NoNews", L"default"},       // empty in both: the default
        {L"Message", L"TranslateTo", L"default"},  // missing in both
        {L"Nowhere", L"Minutes", L"default"},      // missing section
    };
    // "default" is a sentinel default: seeing it proves neither file gave a nonempty value.
    for (const auto& c : cases) EXPECT_EQ(pack.GetLangText(c.section, c.key, L"default"), c.expected) << c.key;
    EXPECT_EQ(pack.GetLangText(lk::Minutes), L"Minuten");
}

// A file that is there but that the reader refuses (too many lines) is said to
// be refused, and its texts come from English.
TEST_F(LanguagePack, ARefusedFileIsToldAndEnglishStandsIn) {
    host.AddFile(kEnglish, {{L"Message", L"Minutes", L"minutes (en)"}});
    host.AddFile(kGerman, {{L"Message", L"Minutes", L"Minuten"}});
    // The fake reader refuses German although the file exists, standing for a reader that rejects
    // a file.
    host.Refused.insert(kGerman);
    Load(L"German");
    EXPECT_TRUE(pack.ActiveFileRefused());
    // A refused file still becomes the active language's name; only its texts come from English.
    EXPECT_EQ(language, L"German");
    EXPECT_EQ(pack.GetLangText(lk::Minutes), L"minutes (en)");
    Load(L"English");
    // Loading another language clears the refused flag.
    EXPECT_FALSE(pack.ActiveFileRefused());
    host.RemoveFile(kGerman);
    Load(L"German");
    // After the file is removed, loading German falls back without the refused flag being set.
    EXPECT_FALSE(pack.ActiveFileRefused()) << "a missing file is not a refused one";
}

TEST_F(LanguagePack, EnglishIsReadOnceWhenFirstNeededAndKeptAcrossSwitches) {
    host.AddFile(kEnglish, {{L"GUI", L"ButtonNo", L"No"}});
    host.AddFile(kGerman, {{L"GUI", L"ButtonYes", L"Ja"}});
    Load(L"German");
    EXPECT_EQ(pack.GetLangText(L"GUI", L"ButtonYes", L""), L"Ja");
    // The first lookup is answered by German alone, so English has not been read yet.
    EXPECT_FALSE(pack.HasEnglishCache()) << "not needed yet";

    EXPECT_EQ(pack.GetLangText(L"GUI", L"ButtonNo", L""), L"No");
    EXPECT_EQ(pack.GetLangText(L"GUI", L"ButtonNo", L""), L"No");
    Load(L"German");
    EXPECT_EQ(pack.GetLangText(L"GUI", L"ButtonNo", L""), L"No");
    // Loads records every file read: English is read once for two lookups and kept through a
    // reload of German.
    EXPECT_EQ(std::count(host.Loads.begin(), host.Loads.end(), kEnglish), 1);
}

TEST_F(LanguagePack, BeforeAnyLoadEveryLookupAnswersItsDefault) {
    host.AddFile(L"English.ini", {{L"GUI", L"ButtonNo", L"from the working folder"}});
    // Before any load every lookup answers its default, even though an English.ini exists relative
    // to the working folder.
    EXPECT_EQ(pack.GetLangText(L"GUI", L"ButtonNo", L"No"), L"No");
    EXPECT_TRUE(host.Loads.empty()) << "no file is looked for relative to the working folder";
    // The font and charset before any load are the built-in Tahoma, size 8 and charset 1.
    EXPECT_EQ(pack.GetLangFontName(), L"Tahoma");
    EXPECT_EQ(pack.GetLangFontSize(), 8);
    EXPECT_EQ(pack.GetLangCharset(), 1) << "the system's default charset";
}

TEST_F(LanguagePack, ADeletedFileKeepsItsTextsUntilTheLanguageIsSwitched) {
    host.AddFile(kEnglish, {{L"Translation", L"pmExit", L"Exit"}});
    host.AddFile(kGerman, {{L"Translation", L"pmExit", L"Beenden"}});
    Load(L"German");
    EXPECT_EQ(pack.GetLangText(lk::pmExit), L"Beenden");
    host.RemoveFile(kGerman);
    // Texts are cached at load, so deleting the file changes nothing until the next load.
    EXPECT_EQ(pack.GetLangText(lk::pmExit), L"Beenden");

    // Choosing it again: the file is gone, so English stands in and the name stays.
    Load(L"German");
    EXPECT_EQ(language, L"German");
    EXPECT_EQ(langFile, kGerman);
    // The requested file name is still reported in langFile while texts are read from English.
    EXPECT_EQ(pack.ActiveLangFile(), kEnglish);
    EXPECT_EQ(pack.GetLangText(lk::pmExit), L"Exit");
}

TEST_F(LanguagePack, ReloadingTheActiveLanguageReadsItAgainAndAppliesIt) {
    host.AddFile(kGerman, {{L"Translation", L"pmExit", L"Beenden"}});
    int applied = 0;
    pack.OnLanguageLoaded = [&] { ++applied; };
    Load(L"German");
    // A second load of the active language reads the file again and fires OnLanguageLoaded again;
    // there is no English file here and none is needed.
    Load(L"German");
    EXPECT_EQ(applied, 2);
    EXPECT_EQ(std::count(host.Loads.begin(), host.Loads.end(), kGerman), 2);
    EXPECT_EQ(language, L"German");
}

TEST_F(LanguagePack, AMissingLanguageFallsBackToEnglishAndKeepsTheName) {
    host.AddFile(kEnglish, {{L"Translation", L"pmExit", L"Exit"}});
    Load(L"Klingon");
    // A language whose file is missing leaves the caller's name unchanged, while langFile names
    // the path that was tried.
    EXPECT_EQ(language, L"old");
    EXPECT_EQ(langFile, kFolder + L"Klingon.ini");
    EXPECT_EQ(pack.ActiveLangFile(), kEnglish);
    // English is loaded as the active cache, and a missing file is not fatal while English exists.
    EXPECT_TRUE(pack.HasActiveCache());
    EXPECT_TRUE(host.FatalMessages.empty());
}

// Fault: "Language=..\outside\evil" in config.ini loaded a file outside the folder.
TEST_F(LanguagePack, ALanguageIsANameInTheFolderAndNothingElse) {
    host.AddFile(kEnglish, {{L"Translation", L"pmExit", L"Exit"}});
    const wchar_t* names[] = {L"..\\outside\\evil", L"../outside/evil", L"C:\\evil", L"sub\\German",
                              L"German.ini:hidden", L"..", L"German.", L"\\\\server\\share\\evil"};
    for (const wchar_t* name : names) {
        SCOPED_TRACE(WideToUtf8(name));
        // A file is planted at exactly the path folder plus name plus ".ini", so loading it would
        // show "planted" in place of "Exit".
        host.AddFile(kFolder + name + L".ini", {{L"Translation", L"pmExit", L"planted"}});
        Load(name);
        // Each of these names must fall back to English and leave the caller's name as "old".
        EXPECT_EQ(pack.ActiveLangFile(), kEnglish);
        EXPECT_EQ(pack.GetLangText(L"Translation", L"pmExit", L""), L"Exit");
        EXPECT_EQ(language, L"old");
    }
    // Names of the shipped kind still load.
    host.AddFile(kChinese, {{L"Translation", L"pmExit", L"zh"}});
    // A name with spaces and parentheses is still a plain name in the folder and loads.
    Load(L"Chinese (Simplified)");
    EXPECT_EQ(pack.ActiveLangFile(), kChinese);
}

TEST_F(LanguagePack, NeitherFileEndsTheProgramWithThePlainMessage) {
    int applied = 0;
    pack.OnLanguageLoaded = [&] { ++applied; };
    // With no files at all the list is empty, so the pick has no candidate to return but its
    // fallback.
    EXPECT_EQ(pack.ListLanguages(kApp), std::vector<std::wstring>{});
    EXPECT_FALSE(pack.LoadLanguage(kApp, pack.PickLanguage(kApp, {}), language, langFile));
    ASSERT_EQ(host.FatalMessages.size(), 1u);
    // Exactly one fatal message, with this exact text, and neither the callback nor the caller's
    // name is touched.
    EXPECT_EQ(host.FatalMessages[0], L"Can not load language file, please re-install the program to fix the issue.");
    EXPECT_EQ(applied, 0);
    EXPECT_EQ(language, L"old");
}

TEST_F(LanguagePack, ListsTheLanguagesInDirectoryOrder) {
    host.AddFile(kGerman, {});
    host.AddFile(kEnglish, {});
    host.AddFile(kChinese, {});
    // Extra names the host's listing returns: a name with another ending after .ini and the bare
    // ".ini" are dropped, while "French.INI" is kept with its extension stripped.
    host.ExtraListing = {L"Old.ini.bak", L".ini", L"French.INI"};
    // Names come back in the order the host lists them, without sorting.
    EXPECT_EQ(pack.ListLanguages(L"C:\\App"),
              (std::vector<std::wstring>{L"German", L"English", L"Chinese (Simplified)", L"French"}));
    // The app path without a trailing backslash still yields a search pattern with the separator.
    EXPECT_EQ(host.Patterns.back(), L"C:\\App\\Languages\\*.ini");
}

struct PickCase {
    uint16_t ui;
    // Bar-separated codes written into German's LangCode for this case.
    const wchar_t* germanCodes;
    const wchar_t* chineseCodes;
    const wchar_t* expected;
};

class PickLanguage : public LanguagePack, public testing::WithParamInterface<PickCase> {};

TEST_P(PickLanguage, ChoosesTheFirstFileListingTheUILanguage) {
    const PickCase& c = GetParam();
    // LangCode is a bar-separated list of codes; English lists two.
    host.AddFile(kEnglish, {{L"Translation", L"LangCode", L"0409|0809"}});
    host.AddFile(kGerman, {{L"Translation", L"LangCode", c.germanCodes}});
    host.AddFile(kChinese, {{L"Translation", L"LangCode", c.chineseCodes}});
    host.UILanguage = c.ui;
    // The candidates are tried in the order given, so English is looked at first.
    EXPECT_EQ(pack.PickLanguage(kApp, {L"English", L"German", L"Chinese (Simplified)"}), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, PickLanguage,
                         testing::Values(PickCase{0x0804, L"0407", L"0804|1004", L"Chinese (Simplified)"},
                                         PickCase{0x1004, L"0407", L"0804|1004", L"Chinese (Simplified)"},
                                         PickCase{0x0C07, L"0407|0C07", L"0804", L"German"},  // upper-case codes
                                         PickCase{0x0407, L"0407|", L"0804", L"German"},      // trailing bar
                                         PickCase{0x0407, L"|0407", L"0804", L"German"},      // empty first piece
                                         PickCase{0x0407, L"0807|0407", L"0407",
                                                  L"German"},                             // the first listing file wins
                                         PickCase{0x0411, L"0407", L"0804", L"English"},  // nobody lists it
                                         PickCase{0x0000, L"|", L"", L"English"},  // an empty piece matches no code
                                         // whole pieces only (Dutch: no shipped language to fall to)
                                         PickCase{0x0413, L"04130", L"x0413", L"English"}));

TEST_F(LanguagePack, PickSkipsMissingFilesAndStopsAtAReadError) {
    host.AddFile(kGerman, {{L"Translation", L"LangCode", L"0407"}});
    host.AddFile(kChinese, {{L"Translation", L"LangCode", L"0407"}});
    host.UILanguage = 0x0407;
    // A listed name whose file is gone is skipped and the search goes on.
    EXPECT_EQ(pack.PickLanguage(kApp, {L"Gone", L"German"}), L"German");
    host.UnreadableOnDisk.insert(kGerman);
    // A file that cannot be read ends the search at English, even though Chinese lists the same
    // code.
    EXPECT_EQ(pack.PickLanguage(kApp, {L"German", L"Chinese (Simplified)"}), L"English");
}

struct FallbackCase {
    uint16_t ui;
    std::vector<std::wstring> preferred;
    const wchar_t* expected;
    const char* why;
};

class PickLanguageFallback : public LanguagePack, public testing::WithParamInterface<FallbackCase> {};

// Files that list only their main codes; the rest comes from the UI language's
// primary language and the preferred list.
TEST_P(PickLanguageFallback, FallsToTheShippedLanguageOfTheUIThenOfThePreferredLanguages) {
    const FallbackCase& c = GetParam();
    host.AddFile(kEnglish, {{L"Translation", L"LangCode", L"0409"}});
    host.AddFile(kGerman, {{L"Translation", L"LangCode", L"0407"}});
    host.AddFile(kFolder + L"Spanish.ini", {{L"Translation", L"LangCode", L"0c0a"}});
    host.AddFile(kFolder + L"Portuguese (Brazil).ini", {{L"Translation", L"LangCode", L"0416"}});
    host.AddFile(kChinese, {{L"Translation", L"LangCode", L"0804"}});
    host.UILanguage = c.ui;
    // Preferred is the user's list of locale names, tried after the UI language.
    host.Preferred = c.preferred;
    // "French" is listed but its file is gone.
    EXPECT_EQ(pack.PickLanguage(kApp, {L"English", L"German", L"Spanish", L"Portuguese (Brazil)",
                                       L"Chinese (Simplified)", L"French"}),
              c.expected)
        << c.why;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PickLanguageFallback,
    testing::Values(FallbackCase{0x2c0a, {}, L"Spanish", "Spanish of Argentina"},
                    FallbackCase{0x0816, {L"pt-PT"}, L"Portuguese (Brazil)", "Portuguese of Portugal"},
                    FallbackCase{0x1004, {}, L"Chinese (Simplified)", "Singapore writes simplified"},
                    FallbackCase{0x0c04, {L"zh-HK", L"en-GB"}, L"English", "Hong Kong writes traditional"},
                    FallbackCase{0x0403, {L"ca-ES", L"es-ES", L"en-US"}, L"Spanish", "Catalan, then Spanish"},
                    FallbackCase{0x0456, {L"gl-ES", L"fr-FR", L"pt-BR"}, L"Portuguese (Brazil)",
                                 "French's file is gone: the next preferred"},
                    FallbackCase{0x0413, {L"nl-NL", L"fy-NL"}, L"English", "nothing fits"},
                    FallbackCase{0x0409, {L"de-DE"}, L"English", "the UI language's own file wins"},
                    FallbackCase{0x0000, {L"", L"de_DE_phoneb"}, L"German", "an empty name matches nothing"}));

// The picked name keeps the spelling of the listed name, not a canonical spelling.
TEST_F(LanguagePack, PickKeepsTheSpellingOfTheListedName) {
    host.AddFile(kFolder + L"spanish.ini", {});
    host.UILanguage = 0x040a;
    EXPECT_EQ(pack.PickLanguage(kApp, {L"spanish"}), L"spanish");
}

TEST_F(LanguagePack, FontFromLangBeforeTranslation) {
    struct Case {
        TLangRows rows;
        const wchar_t* name;
        // The font size the pack must report.
        int size;
    } cases[] = {
        {{{L"Translation", L"DefaultFont", L"SimSun"}, {L"Lang", L"DefaultFont", L"Microsoft YaHei"}},
         L"Microsoft YaHei",
         8},
        {{{L"Translation", L"DefaultFont", L"SimSun"}, {L"Translation", L"DefaultFontSize", L"9"}}, L"SimSun", 9},
        {{{L"Lang", L"DefaultFontSize", L"11"}, {L"Translation", L"DefaultFontSize", L"9"}}, L"Tahoma", 11},
        {{{L"Lang", L"DefaultFont", L""}, {L"Translation", L"DefaultFont", L"Arial"}}, L"Arial", 8},
        {{{L"Translation", L"DefaultFontSize", L" 10 "}}, L"Tahoma", 10},
        {{{L"Translation", L"DefaultFontSize", L"ten"}}, L"Tahoma", 8},
        {{{L"Translation", L"DefaultFontSize", L"9pt"}}, L"Tahoma", 8},
        // Sizes are held to a readable range.
        {{{L"Translation", L"DefaultFontSize", L"0"}}, L"Tahoma", 6},
        {{{L"Translation", L"DefaultFontSize", L"-12"}}, L"Tahoma", 6},
        {{{L"Translation", L"DefaultFontSize", L"5"}}, L"Tahoma", 6},
        {{{L"Translation", L"DefaultFontSize", L"6"}}, L"Tahoma", 6},
        {{{L"Translation", L"DefaultFontSize", L"24"}}, L"Tahoma", 24},
        {{{L"Translation", L"DefaultFontSize", L"25"}}, L"Tahoma", 24},
        {{{L"Translation", L"DefaultFontSize", L"999999"}}, L"Tahoma", 24},
        {{{L"Translation", L"DefaultFontSize", L"2147483647"}}, L"Tahoma", 8},
        {{{L"Translation", L"DefaultFontSize", L"99999999999999999999"}}, L"Tahoma", 8},
        {{}, L"Tahoma", 8},
    };
    // Each case loads English alone into a fresh host and pack.
    for (const auto& c : cases) {
        TFakeLanguageHost h;
        h.AddFile(kEnglish, c.rows);
        TLanguagePack p{h};
        std::wstring lang, file;
        ASSERT_TRUE(p.LoadLanguage(kApp, L"English", lang, file));
        // [Lang] DefaultFont wins over [Translation]; an empty [Lang] value falls through to
        // [Translation], and with neither the font is Tahoma.
        EXPECT_EQ(p.GetLangFontName(), c.name);
        // The size is read after trimming blanks; text that is not a whole number gives 8, and
        // numbers are held to 6 through 24.
        EXPECT_EQ(p.GetLangFontSize(), c.size) << c.name;
    }
}

TEST_F(LanguagePack, CharsetFromTheFileOnDisk) {
    struct Case {
        std::optional<std::wstring> value;
        int charset;
    } cases[] = {
        {L"GB2312_CHARSET", 134},
        {L"gb2312_charset", 134},
        {L"RUSSIAN_CHARSET", 204},
        {L"ANSI_CHARSET", 0},
        {L"NO_SUCH_CHARSET", 0},
        {L"134", 0},
        {L"   ", 1},
        {std::nullopt, 0},
    };
    for (const auto& c : cases) {
        TFakeLanguageHost h;
        TLangRows rows;
        // A nullopt value writes no row, so that case tests a missing key.
        if (c.value) rows.push_back({L"Translation", L"DefaultCharSet", *c.value});
        h.AddFile(kEnglish, rows);
        TLanguagePack p{h};
        std::wstring lang, file;
        ASSERT_TRUE(p.LoadLanguage(kApp, L"English", lang, file));
        // Charset names match without regard to case; an unknown name or a number as text gives 0,
        // a value of blanks 1, and a missing key 0.
        EXPECT_EQ(p.GetLangCharset(), c.charset) << c.value.value_or(L"(missing)");
        // Read from disk each time: a changed file shows at once.
        h.RemoveFile(kEnglish);
        // The charset is read from disk on each call, so with the file removed it is 1, the value
        // from before any load.
        EXPECT_EQ(p.GetLangCharset(), 1);
    }
}

TEST_F(LanguagePack, HostileValuesAreOnlyText) {
    // A value of 100000 characters must come back whole.
    std::wstring huge(100000, L'x');
    // A value with an embedded NUL must come back with its NUL and the characters after it.
    std::wstring withNul = std::wstring(L"a") + L'\0' + L"b";
    host.AddFile(kEnglish, {{L"Translation", L"pmExit", huge},
                            {L"Translation", L"pmShow", withNul},
                            {L"Translation", L"DefaultFont", huge},
                            {L"AutoShutDown", L"Hintfromnow", L"%99999999999:s%-99999999.99999999d%"}});
    Load(L"English");
    EXPECT_EQ(pack.GetLangText(lk::pmExit), huge);
    EXPECT_EQ(pack.GetLangText(lk::pmShow), withNul);
    // The same argument order as the tray hint: the action, then two numbers.
    const std::vector<TFormatArg> args{std::wstring(L"X"), int64_t{1}, int64_t{2}};
    // A hostile format reads as text and formats nothing: callers fall back to their English format.
    EXPECT_FALSE(FormatText(pack.GetLangText(lk::Hintfromnow), args).has_value());
}

TEST(CopyFontFace, CopiesFaceCharsetAndSizeOnly) {
    struct TStyledFont {
        std::wstring Name = L"Tahoma";
        int Charset = 0;
        int Size = 8;
        unsigned Color = 0x383838;
        int Style = 1;
    } dest;
    TLangFont source{L"Microsoft YaHei", 134, 9};
    CopyFontFace(dest, source);
    EXPECT_EQ(dest.Name, L"Microsoft YaHei");
    EXPECT_EQ(dest.Charset, 134);
    EXPECT_EQ(dest.Size, 9);
    EXPECT_EQ(dest.Color, 0x383838u);
    EXPECT_EQ(dest.Style, 1);
}

TEST(GlobalLanguage, AnswersDefaultsUntilAHostIsInstalled) {
    // A host with no files answers the built-in default.
    InstallLanguageHost(std::make_unique<TFakeLanguageHost>());
    EXPECT_EQ(GetLangText(lk::pmExit), L"Exit");

    auto host = std::make_unique<TFakeLanguageHost>();
    host->AddFile(kGerman, {{L"Translation", L"pmExit", L"Beenden"}});
    // Installing a host replaces the pack behind GetLangText and Languages().
    InstallLanguageHost(std::move(host));
    std::wstring lang, file;
    ASSERT_TRUE(Languages().LoadLanguage(kApp, L"German", lang, file));
    EXPECT_EQ(GetLangText(lk::pmExit), L"Beenden");
    // A key German lacks, with no English file, answers the default given to the call.
    EXPECT_EQ(GetLangText(L"Translation", L"pmShow", L"Show Main Form"), L"Show Main Form");

    // Installing a fresh host drops the loaded German texts.
    InstallLanguageHost(std::make_unique<TFakeLanguageHost>());
    EXPECT_EQ(GetLangText(lk::pmExit), L"Exit");
}

}  // namespace

namespace {

// Stands for the program's INI reader: the same four calls, case-insensitive.
struct TIniLike {
    // Rows are searched front to back and the first case-insensitive match wins.
    TLangRows Rows;
    bool ValueExists(std::wstring_view s, std::wstring_view k) const {
        for (const auto& [rs, rk, rv] : Rows)
            if (SameText(rs, s) && SameText(rk, k)) return true;
        return false;
    }
    std::wstring ReadString(std::wstring_view s, std::wstring_view k, std::wstring_view def) const {
        for (const auto& [rs, rk, rv] : Rows)
            if (SameText(rs, s) && SameText(rk, k)) return rv;
        return std::wstring(def);
    }
    // Sections and Keys answer fixed lists whatever the rows hold.
    std::vector<std::wstring> Sections() const { return {L"Translation"}; }
    std::vector<std::wstring> Keys(std::wstring_view) const { return {L"pmExit", L"pmShow"}; }
};

TEST(IniLanguageFile, AnEmptyValueIsPresentAndAMissingKeyIsNot) {
    TIniLanguageFile<TIniLike> file(
        TIniLike{{{L"Translation", L"pmExit", L"Beenden"}, {L"Translation", L"pmShow", L""}}});
    // Section and key match without regard to case.
    EXPECT_EQ(file.Read(L"translation", L"PMEXIT"), std::optional<std::wstring>(L"Beenden"));
    // A key present with an empty value reads as an empty string, not as missing.
    EXPECT_EQ(file.Read(L"Translation", L"pmShow"), std::optional<std::wstring>(L""));
    // Only a missing key reads as nullopt.
    EXPECT_EQ(file.Read(L"Translation", L"pmAbout"), std::nullopt);
    // Keys passes through the reader's fixed list of two.
    EXPECT_EQ(file.Keys(L"Translation").size(), 2u);
}

}  // namespace
