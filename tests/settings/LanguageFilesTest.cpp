// The shipped language files against the keys the program reads: English
// carries every one, the translations carry the same keys with the same
// placeholders, and every translated format works with the program's arguments.
#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <iterator>

#include "engine/StatusLine.h"
#include "reminder/NoticeText.h"
#include "settings/Language.h"
#include "system/TextUtil.h"
#include "tests/settings/LanguageTestFiles.h"

namespace {

// The expected shipped language names, in alphabetical order; ShippedLanguageNames must match this
// vector element by element, and every later loop runs its checks once per name here, so a new
// language file needs its name added in its sorted place.
const std::vector<std::wstring> kShipped = {
    L"Arabic",  L"Chinese (Simplified)", L"English", L"French",  L"German",  L"Italian",
    L"Japanese", L"Polish",              L"Portuguese (Brazil)", L"Russian", L"Spanish", L"Turkish"};

// Joins section and key with a slash and lower-cases the result, so ("Message", "NoNews") becomes
// "message/nonews"; sets and maps keyed by it match names without regard to case.
std::wstring Id(const std::wstring& section, const std::wstring& key) { return LowerCase(section + L"/" + key); }

// Every (section, key) of a file, without regard to case.
std::set<std::wstring> KeySet(const ILanguageFile& file) {
    // A std::set collapses a key that appears twice or differs only in case into one id, and keeps
    // the ids sorted, which the set_difference calls below rely on.
    std::set<std::wstring> ids;
    for (const auto& s : file.Sections())
        for (const auto& k : file.Keys(s)) ids.insert(Id(s, k));
    return ids;
}

// Problems is compared with an empty vector rather than tested with empty(), so a failure prints
// every problem the reader reported for that file.
TEST(LanguageFiles, TwelveLanguagesShipAsCleanUtf16FilesWithBom) {
    // Catches a renamed, added, dropped or reordered file before any per-file check runs on the
    // wrong list.
    EXPECT_EQ(ShippedLanguageNames(), kShipped);
    for (const auto& name : kShipped) {
        TShippedFile f = ReadShippedFile(name);
        EXPECT_TRUE(f.HasBom) << name;
        EXPECT_EQ(f.Problems, std::vector<std::wstring>{}) << name;
        // A file that parses into no sections at all would pass every key-by-key test that only
        // walks its own sections, so at least one section is required.
        EXPECT_FALSE(f.Table.Sections().empty()) << name;
    }
}

TEST(LanguageFiles, EnglishCarriesEveryKeyTheProgramReads) {
    TShippedFile english = ReadShippedFile(L"English");
    for (const auto& k : AllLanguageKeys()) {
        // Optional keys may be absent from English; every other key must have a nonempty value
        // there, and value_or turns a missing key into the same failure as an empty one.
        if (k.Optional) continue;
        EXPECT_FALSE(english.Table.Read(k.Section, k.Key).value_or(L"").empty()) << k.Section << L"/" << k.Key;
    }
}

// Holds exact (section, key) pairs, compared with case, for every non-optional key; the set drops
// duplicates when several declarations name the same pair.
std::set<std::pair<std::wstring, std::wstring>> KeysTheProgramReads() {
    std::set<std::pair<std::wstring, std::wstring>> keys;
    for (const auto& k : AllLanguageKeys())
        if (!k.Optional) keys.insert({k.Section, k.Key});
    return keys;
}

#ifndef _WIN32
// The program's sources, but for the key tables themselves.
std::vector<std::pair<std::string, std::string>> ProgramSources() {
    namespace fs = std::filesystem;
    // Walks the source root recursively and returns each .cpp and .h file as its root-relative
    // path with forward slashes plus its raw bytes; the two tests using it run only off Windows.
    std::vector<std::pair<std::string, std::string>> sources;
    const fs::path root(DORMERO_SOURCE_DIR);
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const fs::directory_entry& entry = *it;
        const std::string name = entry.path().filename().string();
        // Only directories at depth 0 named tests or build, or starting with a dot, are pruned;
        // disable_recursion_pending stops the iterator descending into the entry just reached,
        // while a deeper folder of the same name is still scanned.
        if (it.depth() == 0 && entry.is_directory() && (name == "tests" || name == "build" || name[0] == '.')) {
            it.disable_recursion_pending();
            continue;
        }
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        // Read in binary so the bytes reach the narrow-string regexes unchanged, with no newline
        // translation.
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        // generic_string gives forward slashes on every platform, so paths compare with the
        // entries of the exemption set such as "settings/LangKeys.h".
        sources.emplace_back(fs::relative(entry.path(), root).generic_string(), text.str());
    }
    return sources;
}

// Every lookup goes through a key of the table: a section and a key written out
// at a call would be a text that the list, and so the files' checks, never see.
TEST(LanguageFiles, NoLookupWritesOutItsSectionAndKey) {
    // Matches a wide literal naming one of the listed sections, a comma and a nonempty wide
    // literal without quotes or backslashes, e.g. L"Message", L"NoNews"; the match is
    // case-sensitive, which is why both ShowFuture spellings are listed.
    const std::regex lookup(
        R"re(L"(Translation|Message|GUI|AutoShutDown|ShowFuture|Showfuture|feedback|CommandLine|Lang)"\s*,\s*L"[^"\\]+")re");
    // These files declare the key tables themselves and must spell pairs out, so they are exempt
    // from the search.
    const std::set<std::string> tables{"system/LangLookup.h", "settings/LangKeys.h", "settings/LangKeys.cpp",
                                       "engine/ScriptCommand.h", "settings/SettingsKeys.h"};
    const auto sources = ProgramSources();
    // Requires more than 100 files, so a root that yields few sources cannot make the search pass
    // while checking almost nothing.
    ASSERT_GT(sources.size(), 100u);
    for (const auto& [path, text] : sources) {
        if (tables.count(path)) continue;
        std::smatch m;
        // On a match the message shows the file and the matched text; with no match m stays empty
        // and the message is not printed.
        EXPECT_FALSE(std::regex_search(text, m, lookup)) << path << ": " << m.str();
    }
}

// Every key declared in the table is in the list the files are checked against.
TEST(LanguageFiles, EveryDeclaredKeyIsListed) {
    std::set<std::pair<std::wstring, std::wstring>> listed;
    // Unlike KeysTheProgramReads this includes optional keys, since a declared optional key must
    // still be listed.
    for (const auto& k : AllLanguageKeys()) listed.insert({k.Section, k.Key});
    // Captures the section (word characters) and the key (anything but a quote) of a declaration
    // like inline constexpr TLangKey Name{ L"Section", L"Key"; a key declared in any other form is
    // not seen by this check.
    const std::regex declared(R"re(inline constexpr TLangKey \w+\{\s*L"(\w+)",\s*L"([^"]+)")re");
    int found = 0;
    for (const auto& [path, text] : ProgramSources()) {
        for (auto m = std::sregex_iterator(text.begin(), text.end(), declared); m != std::sregex_iterator(); ++m) {
            ++found;
            // The captures are UTF-8 bytes from the source, converted to wide before the
            // exact-case lookup in listed.
            EXPECT_TRUE(listed.count({Utf8ToWide((*m)[1].str()), Utf8ToWide((*m)[2].str())}))
                << path << ": " << (*m)[2].str();
        }
    }
    // At least 151 declarations must be found, so a change of declaration form that makes the
    // regex match nothing fails here instead of passing empty.
    EXPECT_GT(found, 150);
}
#endif

TEST(LanguageFiles, EveryShippedFileCarriesEveryKeyTheProgramReads) {
    const auto keys = KeysTheProgramReads();
    // The console's answers, its usage and its complaints about one argument are among them.
    EXPECT_TRUE(keys.count({L"Message", L"ActionRefused"}));
    EXPECT_TRUE(keys.count({L"CommandLine", L"Usage"}));
    EXPECT_TRUE(keys.count({L"CommandLine", L"NotReached"}));
    EXPECT_TRUE(keys.count({L"CommandLine", L"BadWeekdays"}));
    // Every shipped file, English included, must give a nonempty value for every non-optional key;
    // a failure names the file, section and key.
    for (const auto& name : kShipped) {
        TShippedFile f = ReadShippedFile(name);
        for (const auto& [section, key] : keys)
            EXPECT_FALSE(f.Table.Read(section, key).value_or(L"").empty()) << name << L": " << section << L"/" << key;
    }
}

// The shipped English corrects the spelling of some built-in texts; the program's
// defaults keep theirs (other files may match them), the file says it right.
const std::map<std::wstring, std::wstring> kCorrectedEnglish = {
    {L"Translation/pmCheckNew", L"Check for new versions"},
    {L"Translation/pmDarkmode", L"Dark mode"},
    {L"Translation/pmAbout", L"About..."},
    {L"Translation/pmReStart", L"Restart computer now"},
    {L"Translation/pmShutdown", L"Shut down computer now"},
    {L"Translation/frmInputPsw.lblhint.Caption", L"Your task is password protected and requires a password to cancel."},
    {L"Translation/FrmASAbout.lblthank.caption", L"Thanks to the following for their contributions"},
    {L"Message/CancelTaskPsw", L"Your task is password protected and requires a password to cancel."},
    {L"Message/hours", L"hour(s)"},
    {L"Message/TranslateTo", L"Translate to..."},
    {L"Message/HibernateDisabled",
     L"Hibernation is disabled, so Dormero was unable to set up this task. Do you want to enable hibernation?"},
    {L"Message/NewVer", L"A new version is available. Do you want to upgrade now?"},
    {L"Message/NoNewVer", L"No update was found."},
    {L"Message/NoNews", L"You have no unread messages."},
    {L"AutoShutDown/loginoff", L"log off"},
    {L"AutoShutDown/poweroff", L"shut down and power off"},
    {L"AutoShutDown/reboot", L"restart"},
    {L"AutoShutDown/Sleep", L"sleep"},
    {L"AutoShutDown/LockScreen", L"lock and turn off the screen"},
    {L"AutoShutDown/TaskRun", L"The task has started."},
    {L"AutoShutDown/CancelTask", L"Are you sure you want to cancel the current task?"},
    {L"AutoShutDown/ReStartNow", L"Are you sure you want to restart now?"},
    {L"AutoShutDown/ShutdownNow", L"Are you sure you want to shut down now?"},
    {L"AutoShutDown/ErrorDate", L"The date is earlier than the current date."},
    {L"AutoShutDown/ErrorTime", L"The time is earlier than the current time."},
    {L"AutoShutDown/CannotCrTask", L"Cannot create the scheduled task."},
    {L"ShowFuture/showinfo",
     L"The program will run in the background; you can double-click its icon on the taskbar to restore it."},
    {L"ShowFuture/btnok", L"OK"},
    {L"feedback/emptyinput", L"Please fill in at least one of the fields before submitting."},
};

TEST(LanguageFiles, EnglishWordingIsTheBuiltInEnglishSpelledRight) {
    // Keys read with two defaults (the action words, "ButtonOk"/"ButtonOK") take one of them.
    std::map<std::wstring, std::set<std::wstring>> defaults;
    // Maps each lower-cased id to every built-in default declared for it, so a key declared with
    // two defaults accepts either; keys declared with an empty default are left out and so go
    // unchecked below.
    for (const auto& k : AllLanguageKeys())
        if (!k.Default.empty()) defaults[Id(k.Section, k.Key)].insert(k.Default);
    // The two action keys also accept these lower-case words, besides their declared defaults.
    defaults[Id(L"AutoShutDown", L"shutdown")].insert(L"shutdown");
    defaults[Id(L"AutoShutDown", L"reboot")].insert(L"reboot");
    // The built-in tray hint pads the numbers ("%2d"); the file names them instead.
    defaults[Id(L"AutoShutDown", L"Hintfromnow")].insert(L"Your PC will %s after %1:d hour(s) and %2:d minute(s).");
    // Lower-cases the ids of kCorrectedEnglish so they can be found with Id(), which the
    // mixed-case spellings of the table would otherwise miss.
    std::map<std::wstring, std::wstring> corrected;
    for (const auto& [id, text] : kCorrectedEnglish) corrected[LowerCase(id)] = text;

    TShippedFile english = ReadShippedFile(L"English");
    for (const auto& s : english.Table.Sections())
        for (const auto& key : english.Table.Keys(s)) {
            // Read is expected to give a value for a key that Keys just listed for the same
            // section, so the optional is dereferenced directly.
            const std::wstring value = *english.Table.Read(s, key);
            // A corrected key must equal its corrected text exactly and skips the default check,
            // since its built-in default keeps the older spelling.
            if (auto fix = corrected.find(Id(s, key)); fix != corrected.end()) {
                EXPECT_EQ(value, fix->second) << s << L"/" << key;
                continue;
            }
            auto it = defaults.find(Id(s, key));
            // Keys with no entry in defaults are not compared with anything here.
            if (it == defaults.end()) continue;  // a text without a built-in default
            EXPECT_TRUE(it->second.count(value)) << s << L"/" << key;
        }
    // Each correction must name a key the file has; otherwise a stale entry would never be
    // compared and the test would pass without checking it.
    for (const auto& [id, text] : corrected) {
        // Splits at the first slash; section names contain none, so everything after it is the
        // key.
        size_t slash = id.find(L'/');
        EXPECT_TRUE(english.Table.Read(id.substr(0, slash), id.substr(slash + 1))) << id << L": a correction of nothing";
    }

    // Words users reported misspelt, and the reminder's "1 hours".
    for (const auto& s : english.Table.Sections())
        for (const auto& key : english.Table.Keys(s))
            for (const wchar_t* wrong : {L"passowrd", L"You task", L"Are your", L"Shudown", L"programe", L" ot ",
                                         L"controbutions", L"login off", L"upgrade it", L"task.Do"})
                EXPECT_EQ(english.Table.Read(s, key)->find(wrong), std::wstring::npos) << s << L"/" << key;
    // A copy of the English table, read through fromFile so DelayChoices builds its captions from
    // the file, falling back to the default it passes for keys the file lacks.
    TLanguageTable table = english.Table;
    TLangLookup fromFile = [&](const std::wstring& s, const std::wstring& k, const std::wstring& d) {
        return table.Read(s, k).value_or(d);
    };
    // The assembled captions, not just the raw values, must avoid "1 hours", since a caption is
    // built from more than one text.
    for (const auto& choice : DelayChoices(fromFile))
        EXPECT_EQ(choice.Caption.find(L"1 hours"), std::wstring::npos) << choice.Caption;
}

TEST(LanguageFiles, TranslationsCarryTheSameKeysAndPlaceholders) {
    TShippedFile english = ReadShippedFile(L"English");
    // The reference key set; English itself is in kShipped and so is also compared with itself,
    // which always passes.
    std::set<std::wstring> englishKeys = KeySet(english.Table);
    for (const auto& name : kShipped) {
        TShippedFile f = ReadShippedFile(name);
        std::set<std::wstring> keys = KeySet(f.Table);
        std::vector<std::wstring> missing, extra;
        // missing takes ids English has that the file lacks and extra the reverse; both inputs are
        // std::set, so they are sorted as set_difference requires.
        std::set_difference(englishKeys.begin(), englishKeys.end(), keys.begin(), keys.end(),
                            std::back_inserter(missing));
        std::set_difference(keys.begin(), keys.end(), englishKeys.begin(), englishKeys.end(),
                            std::back_inserter(extra));
        EXPECT_EQ(missing, std::vector<std::wstring>{}) << name << L": keys English has";
        EXPECT_EQ(extra, std::vector<std::wstring>{}) << name << L": keys English lacks";
        for (const auto& s : english.Table.Sections())
            for (const auto& key : english.Table.Keys(s)) {
                // A key missing from the translation reads as empty and fails the next check,
                // rather than being skipped.
                std::wstring translated = f.Table.Read(s, key).value_or(L"");
                EXPECT_FALSE(translated.empty()) << name << L": " << s << L"/" << key;
                // Whatever Placeholders extracts from a text must be equal for the translation and
                // its English source, so a translated format cannot add, drop or change a
                // placeholder.
                EXPECT_EQ(Placeholders(translated), Placeholders(*english.Table.Read(s, key)))
                    << name << L": " << s << L"/" << key;
            }
    }
}

// Values that are settings, not texts: the file's UI language codes and its font.
const std::set<std::wstring> kSameInEveryLanguage = {
    L"translation/langcode", L"translation/defaultcharset", L"translation/defaultfont",
    L"translation/defaultfontsize",
};

// Blank-separated pieces with a letter outside the placeholders: "Minute(s)" is one word.
size_t WordCount(const std::wstring& text) {
    // Counts blank-separated pieces that contain a letter outside placeholders; each piece counts
    // at most once, so "Minute(s)" is one word, and a piece with no letter, such as a lone "-" or
    // "%s,", counts none.
    size_t words = 0;
    bool inPiece = false, counted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        // A blank ends the current piece, so the next non-blank character starts a new one.
        if (iswspace(c)) {
            inPiece = false;
            continue;
        }
        // counted resets only when a new piece starts, so several letters in one piece add a
        // single word.
        if (!inPiece) counted = false;
        inPiece = true;
        // Skips the digits, colons, dashes and dots after '%' and then, through the loop's ++i,
        // one more character; for "%1:d hour(s)" i jumps from the '%' to the 'd' and the increment
        // steps past it, leaving "hour(s)" as the only word.
        if (c == L'%') {
            size_t j = i + 1;
            while (j < text.size() && (iswdigit(text[j]) || text[j] == L':' || text[j] == L'-' || text[j] == L'.')) ++j;
            i = j;  // the type letter is no letter of a word
            continue;
        }
        if (iswalpha(c) && !counted) {
            ++words;
            counted = true;
        }
    }
    return words;
}

// Compares each translation with English only for texts of two or more words, as WordCount
// measures them.
TEST(LanguageFiles, NoTranslationLeavesATextOfSeveralWordsInEnglish) {
    // Placeholders are no words; a word with its plural ending is one.
    EXPECT_EQ(WordCount(L"Now: %s, %s"), 1u);
    EXPECT_EQ(WordCount(L"Your PC will %0:s at %1:s."), 4u);
    // "--cpu" has letters and counts as a word, so the six pieces give 6: --cpu, and, --net, go,
    // with, --quiet.
    EXPECT_EQ(WordCount(L"--cpu and --net go with --quiet."), 6u);
    EXPECT_EQ(WordCount(L"Minute(s)"), 1u);
    EXPECT_EQ(WordCount(L"%1:d hour(s)"), 1u);
    TShippedFile english = ReadShippedFile(L"English");
    for (const auto& name : kShipped) {
        if (name == L"English") continue;
        TShippedFile f = ReadShippedFile(name);
        for (const auto& s : english.Table.Sections())
            for (const auto& key : english.Table.Keys(s)) {
                // These values are settings that may rightly equal English, such as codes and font
                // names.
                if (kSameInEveryLanguage.count(Id(s, key))) continue;
                const std::wstring en = *english.Table.Read(s, key);
                // Single words like "OK" may legitimately match English in a translation, so only
                // longer texts are required to differ.
                if (WordCount(en) < 2) continue;
                // value_or makes a missing key count as not English here; missing keys fail in the
                // key-set test instead.
                EXPECT_NE(f.Table.Read(s, key).value_or(L""), en) << name << L": " << s << L"/" << key << L" is English";
            }
    }
}

// The reader on Windows takes at most 2047 characters of a value; a longer one is cut.
TEST(LanguageFiles, EveryValueFitsTheProfileReader) {
    // Checks every value of every shipped file, not only the keys English has.
    for (const auto& name : kShipped) {
        TShippedFile f = ReadShippedFile(name);
        for (const auto& s : f.Table.Sections())
            for (const auto& key : f.Table.Keys(s))
                EXPECT_LE(f.Table.Read(s, key)->size(), 2047u) << name << L": " << s << L"/" << key;
    }
}

TEST(LanguageFiles, EveryTranslatedFormatWorksWithTheProgramsArguments) {
    // The argument lists match the program's calls: the reminder passes two numbers then the
    // action, the tray hint the action then hours and minutes, the feedback label a single name.
    const std::vector<TFormatArg> reminder{int64_t{2}, int64_t{5}, std::wstring(L"ACTION")};
    const std::vector<TFormatArg> trayHint{std::wstring(L"ACTION"), int64_t{1}, int64_t{29}};
    const std::vector<TFormatArg> feedback{std::wstring(L"Dormero")};
    for (const auto& name : kShipped) {
        TLanguageTable t = ReadShippedFile(name).Table;
        auto text = [&](const TLangKey& k) { return t.Read(k.Section, k.Key).value_or(L""); };

        // FormatText answers an empty optional when a format does not fit its arguments; the
        // ASSERT stops this test at that language, since the result is dereferenced next.
        auto countdown = FormatText(text(lk::ShutdownHint_new), reminder);
        ASSERT_TRUE(countdown) << name;
        EXPECT_NE(countdown->find(L"ACTION"), std::wstring::npos) << name;
        // Only the first number is looked for; a translation may word the second differently
        // without failing.
        EXPECT_NE(countdown->find(L"2"), std::wstring::npos) << name;
        auto hint = FormatText(text(lk::Hintfromnow), trayHint);
        ASSERT_TRUE(hint) << name;
        EXPECT_NE(hint->find(L"29"), std::wstring::npos) << name;
        // The feedback caption's key is not a fixed name but what FeedbackCaptionKey derives for a
        // label control named lblfeedback.
        auto rate = FormatText(
            t.Read(L"feedback", FeedbackCaptionKey(L"lblfeedback", TLangControlKind::Label)).value_or(L""), feedback);
        ASSERT_TRUE(rate) << name;
        EXPECT_NE(rate->find(L"Dormero"), std::wstring::npos) << name;

        // Every status-line template places each of its values, in whatever order.
        struct Template {
            TStatusTemplate st;
            // How many values the template's line is built with.
            int values;
        };
        const Template templates[] = {
            {StatusTemplateFor(stSpacial), 2},         {StatusTemplateFor(stFromnow), 3},
            {StatusTemplateFor(stDaily), 2},           {StatusTemplateFor(stOnidle), 3},
            {StatusTemplateFor(stWeekly), 3},          {StatusTemplateFor(stMonthly), 3},
            {StatusTemplateFor(stProgramEnds), 2},     {StatusTemplateFor(stQuiet), 4},
            {StatusTemplateWhenMet(stProgramEnds), 3}, {StatusTemplateWhenMet(stQuiet), 2},
        };
        for (const Template& tp : templates) {
            const std::vector<std::wstring> all{L"ACTION", L"ONE", L"TWO", L"THREE"};
            // Takes the first tp.values names, the action first, so a template of 2 gets ACTION
            // and ONE.
            std::vector<std::wstring> values(all.begin(), all.begin() + tp.values);
            // A key missing from the file gives an empty template; PlainText then joins the built
            // runs into one string for the search.
            std::wstring line = PlainText(BuildStatusRuns(t.Read(L"AutoShutDown", tp.st.Key).value_or(L""), values));
            // Each value must appear somewhere in the line, so a translation may reorder values
            // but must not drop one.
            for (const auto& v : values) EXPECT_NE(line.find(v), std::wstring::npos) << name << L": " << tp.st.Key;
        }
    }
}

TEST(LanguageFiles, TheStatusLineReadsKeysThatEnglishCarries) {
    TLanguageTable english = ReadShippedFile(L"English").Table;
    std::vector<std::pair<std::wstring, std::wstring>> asked;
    // Records each section and key asked for and returns the default, so ActionWord reveals which
    // keys it reads without depending on any file.
    TLangLookup record = [&](const std::wstring& s, const std::wstring& k, const std::wstring& d) {
        asked.push_back({s, k});
        return d;
    };
    for (int action : {csShutdown, csReboot, csLoginoff, csHibernation, cssleep, csLock}) ActionWord(action, record);
    std::vector<TStatusTemplate> templates;
    for (TShutTime kind : {stSpacial, stFromnow, stDaily, stOnidle, stWeekly, stMonthly, stProgramEnds, stQuiet})
        templates.push_back(StatusTemplateFor(kind));
    for (TShutTime kind : {stProgramEnds, stQuiet}) templates.push_back(StatusTemplateWhenMet(kind));
    for (const TStatusTemplate& st : templates) {
        asked.push_back({L"AutoShutDown", st.Key});
        // English must match each template's built-in default exactly.
        EXPECT_EQ(english.Read(L"AutoShutDown", st.Key).value_or(L""), st.Default) << st.Key;
    }
    // Sixteen is the six action lookups, one key each, plus the ten templates; ActionWord reading
    // more or fewer keys changes this count.
    ASSERT_EQ(asked.size(), 16u);
    // Each asked key must be present in English; presence is enough here, an empty value would
    // still pass.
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
        {0x0c0a, L"Spanish"},
        {0x080a, L"Spanish"},
        {0x2c0a, L"Spanish"},
        {0x040c, L"French"},
        {0x0c0c, L"French"},
        {0x0416, L"Portuguese (Brazil)"},
        {0x0816, L"Portuguese (Brazil)"},
        {0x0410, L"Italian"},
        {0x0419, L"Russian"},
        {0x0415, L"Polish"},
        {0x041f, L"Turkish"},
        {0x0411, L"Japanese"},
        {0x0401, L"Arabic"},
        {0x3801, L"Arabic"},
        // Traditional Chinese and languages without a file read English.
        {0x0404, L"English"},
        {0x0c04, L"English"},
        {0x0413, L"English"},
        {0x0422, L"English"},
    };
    for (const auto& c : cases) {
        // A fresh host and pack per case, so nothing cached from one UI language carries into the
        // next.
        TShippedFilesHost host;
        host.UILanguage = c.ui;
        TLanguagePack pack{host};
        // The pack lists the shipped files under the app folder and picks from that list for the
        // host's UI language.
        EXPECT_EQ(pack.PickLanguage(L"C:\\App\\", pack.ListLanguages(L"C:\\App\\")), c.expected) << c.ui;
    }
}

TEST(LanguageFiles, EachLanguageNamesAKnownCharsetAndAUsableFont) {
    for (const auto& name : kShipped) {
        TShippedFilesHost host;
        TLanguagePack pack{host};
        std::wstring language, langFile;
        // Loading each shipped name through the pack must succeed and report that same name back.
        ASSERT_TRUE(pack.LoadLanguage(L"C:\\App\\", name, language, langFile));
        EXPECT_EQ(language, name);
        std::wstring charset = ReadShippedFile(name).Table.Read(L"Translation", L"DefaultCharSet").value_or(L"");
        // ANSI_CHARSET is accepted by name, since CharsetFromName gives it 0, the same value an
        // unknown name gets.
        EXPECT_TRUE(charset == L"ANSI_CHARSET" || CharsetFromName(charset) != 0) << name;
        EXPECT_FALSE(pack.GetLangFontName().empty());
        // The loaded font must be named and at least the default size 8.
        EXPECT_GE(pack.GetLangFontSize(), 8);
    }
    TShippedFilesHost host;
    TLanguagePack pack{host};
    std::wstring language, langFile;
    // The last load stays active, so the charset and button text come from the Chinese file; the
    // expected text is written as a Unicode escape.
    ASSERT_TRUE(pack.LoadLanguage(L"C:\\App\\", L"Chinese (Simplified)", language, langFile));
    EXPECT_EQ(pack.GetLangCharset(), 134);
    EXPECT_EQ(pack.GetLangText(lk::ButtonYes), L"\u662F");
}

}  // namespace
