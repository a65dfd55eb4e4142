// The shipped language files against the keys the program reads: English
// carries every one, the translations carry the same keys with the same
// placeholders, and every translated format works with the program's arguments.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "engine/StatusLine.h"
#include "settings/Language.h"
#include "system/TextUtil.h"
#include "tests/settings/LanguageTestFiles.h"

namespace {

const std::vector<std::wstring> kShipped = {L"Chinese (Simplified)", L"English", L"German"};

std::wstring Id(const std::wstring& section, const std::wstring& key) { return LowerCase(section + L"/" + key); }

// Every (section, key) of a file, without regard to case.
std::set<std::wstring> KeySet(const ILanguageFile& file) {
    std::set<std::wstring> ids;
    for (const auto& s : file.Sections())
        for (const auto& k : file.Keys(s)) ids.insert(Id(s, k));
    return ids;
}

TEST(LanguageFiles, ThreeLanguagesShipAsCleanUtf16FilesWithBom) {
    EXPECT_EQ(ShippedLanguageNames(), kShipped);
    for (const auto& name : kShipped) {
        TShippedFile f = ReadShippedFile(name);
        EXPECT_TRUE(f.HasBom) << name;
        EXPECT_EQ(f.Problems, std::vector<std::wstring>{}) << name;
        EXPECT_FALSE(f.Table.Sections().empty()) << name;
    }
}

TEST(LanguageFiles, EnglishCarriesEveryKeyTheProgramReads) {
    TShippedFile english = ReadShippedFile(L"English");
    for (const auto& k : AllLanguageKeys()) {
        if (k.Optional) continue;
        EXPECT_FALSE(english.Table.Read(k.Section, k.Key).value_or(L"").empty()) << k.Section << L"/" << k.Key;
    }
}

TEST(LanguageFiles, EnglishWordingIsTheBuiltInEnglish) {
    // Keys read with two defaults (the action words, "ButtonOk"/"ButtonOK") take one of them.
    std::map<std::wstring, std::set<std::wstring>> defaults;
    for (const auto& k : AllLanguageKeys())
        if (!k.Default.empty()) defaults[Id(k.Section, k.Key)].insert(k.Default);
    defaults[Id(L"AutoShutDown", L"shutdown")].insert(L"shutdown");
    defaults[Id(L"AutoShutDown", L"reboot")].insert(L"reboot");
    // The built-in tray hint pads the numbers ("%2d"); the file names them instead.
    defaults[Id(L"AutoShutDown", L"Hintfromnow")].insert(L"Your PC will %s after %1:d hour(s) and %2:d minute(s).");

    TShippedFile english = ReadShippedFile(L"English");
    for (const auto& s : english.Table.Sections())
        for (const auto& key : english.Table.Keys(s)) {
            auto it = defaults.find(Id(s, key));
            if (it == defaults.end()) continue;  // a text without a built-in default
            EXPECT_TRUE(it->second.count(*english.Table.Read(s, key))) << s << L"/" << key;
        }
}

TEST(LanguageFiles, TranslationsCarryTheSameKeysAndPlaceholders) {
    TShippedFile english = ReadShippedFile(L"English");
    std::set<std::wstring> englishKeys = KeySet(english.Table);
    for (const auto& name : kShipped) {
        TShippedFile f = ReadShippedFile(name);
        std::set<std::wstring> keys = KeySet(f.Table);
        std::vector<std::wstring> missing, extra;
        std::set_difference(englishKeys.begin(), englishKeys.end(), keys.begin(), keys.end(),
                            std::back_inserter(missing));
        std::set_difference(keys.begin(), keys.end(), englishKeys.begin(), englishKeys.end(),
                            std::back_inserter(extra));
        EXPECT_EQ(missing, std::vector<std::wstring>{}) << name << L": keys English has";
        EXPECT_EQ(extra, std::vector<std::wstring>{}) << name << L": keys English lacks";
        for (const auto& s : english.Table.Sections())
            for (const auto& key : english.Table.Keys(s)) {
                std::wstring translated = f.Table.Read(s, key).value_or(L"");
                EXPECT_FALSE(translated.empty()) << name << L": " << s << L"/" << key;
                EXPECT_EQ(Placeholders(translated), Placeholders(*english.Table.Read(s, key)))
                    << name << L": " << s << L"/" << key;
            }
    }
}

TEST(LanguageFiles, EveryTranslatedFormatWorksWithTheProgramsArguments) {
    const std::vector<TFormatArg> reminder{int64_t{2}, int64_t{5}, std::wstring(L"ACTION")};
    const std::vector<TFormatArg> trayHint{std::wstring(L"ACTION"), int64_t{1}, int64_t{29}};
    const std::vector<TFormatArg> feedback{std::wstring(L"Dormero")};
    for (const auto& name : kShipped) {
        TLanguageTable t = ReadShippedFile(name).Table;
        auto text = [&](const TLangKey& k) { return t.Read(k.Section, k.Key).value_or(L""); };

        auto countdown = FormatText(text(lk::ShutdownHint_new), reminder);
        ASSERT_TRUE(countdown) << name;
        EXPECT_NE(countdown->find(L"ACTION"), std::wstring::npos) << name;
        EXPECT_NE(countdown->find(L"2"), std::wstring::npos) << name;
        auto hint = FormatText(text(lk::Hintfromnow), trayHint);
        ASSERT_TRUE(hint) << name;
        EXPECT_NE(hint->find(L"29"), std::wstring::npos) << name;
        auto rate = FormatText(
            t.Read(L"feedback", FeedbackCaptionKey(L"lblfeedback", TLangControlKind::Label)).value_or(L""), feedback);
        ASSERT_TRUE(rate) << name;
        EXPECT_NE(rate->find(L"Dormero"), std::wstring::npos) << name;

        // Every status-line template places each of its values, in whatever order.
        for (TShutTime kind : {stSpacial, stFromnow, stDaily, stOnidle, stWeekly, stMonthly}) {
            TStatusTemplate st = StatusTemplateFor(kind);
            bool three = kind != stDaily && kind != stSpacial;
            std::vector<std::wstring> values{L"ACTION", L"ONE"};
            if (three) values.push_back(L"TWO");
            std::wstring line = PlainText(BuildStatusRuns(t.Read(L"AutoShutDown", st.Key).value_or(L""), values));
            for (const auto& v : values) EXPECT_NE(line.find(v), std::wstring::npos) << name << L": " << st.Key;
        }
    }
}

TEST(LanguageFiles, TheStatusLineReadsKeysThatEnglishCarries) {
    TLanguageTable english = ReadShippedFile(L"English").Table;
    std::vector<std::pair<std::wstring, std::wstring>> asked;
    TLangLookup record = [&](const std::wstring& s, const std::wstring& k, const std::wstring& d) {
        asked.push_back({s, k});
        return d;
    };
    for (int action : {csShutdown, csReboot, csLoginoff, csHibernation, cssleep, csLock}) ActionWord(action, record);
    for (TShutTime kind : {stSpacial, stFromnow, stDaily, stOnidle, stWeekly, stMonthly}) {
        TStatusTemplate st = StatusTemplateFor(kind);
        asked.push_back({L"AutoShutDown", st.Key});
        EXPECT_EQ(english.Read(L"AutoShutDown", st.Key).value_or(L""), st.Default) << st.Key;
    }
    ASSERT_EQ(asked.size(), 12u);
    for (const auto& [s, k] : asked) EXPECT_TRUE(english.Read(s, k)) << s << L"/" << k;
}

TEST(LanguageFiles, FirstRunPicksTheShippedLanguageOfTheUser) {
    struct Case {
        uint16_t ui;
        const wchar_t* expected;
    } cases[] = {
        {0x0804, L"Chinese (Simplified)"},
        {0x1004, L"Chinese (Simplified)"},
        {0x0407, L"German"},
        {0x0C07, L"German"},
        {0x0807, L"German"},
        {0x0409, L"English"},
        {0x0809, L"English"},
        {0x4809, L"English"},
        {0x0411, L"English"},
        {0x0404, L"English"},
    };
    for (const auto& c : cases) {
        TShippedFilesHost host;
        host.UILanguage = c.ui;
        TLanguagePack pack{host};
        EXPECT_EQ(pack.PickLanguage(L"C:\\App\\", pack.ListLanguages(L"C:\\App\\")), c.expected) << c.ui;
    }
}

TEST(LanguageFiles, EachLanguageNamesAKnownCharsetAndAUsableFont) {
    for (const auto& name : kShipped) {
        TShippedFilesHost host;
        TLanguagePack pack{host};
        std::wstring language, langFile;
        ASSERT_TRUE(pack.LoadLanguage(L"C:\\App\\", name, language, langFile));
        EXPECT_EQ(language, name);
        std::wstring charset = ReadShippedFile(name).Table.Read(L"Translation", L"DefaultCharSet").value_or(L"");
        EXPECT_TRUE(charset == L"ANSI_CHARSET" || CharsetFromName(charset) != 0) << name;
        EXPECT_FALSE(pack.GetLangFontName().empty());
        EXPECT_GE(pack.GetLangFontSize(), 8);
    }
    TShippedFilesHost host;
    TLanguagePack pack{host};
    std::wstring language, langFile;
    ASSERT_TRUE(pack.LoadLanguage(L"C:\\App\\", L"Chinese (Simplified)", language, langFile));
    EXPECT_EQ(pack.GetLangCharset(), 134);
    EXPECT_EQ(pack.GetLangText(lk::ButtonYes), L"\u662F");
}

}  // namespace
