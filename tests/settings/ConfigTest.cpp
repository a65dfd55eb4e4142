#include <gtest/gtest.h>

#include "settings/Config.h"
#include "settings/IniFile.h"
#include "system/TextUtil.h"
#include "tests/settings/SettingsFakes.h"

namespace {

const std::wstring kFile = L"C:\\Users\\u\\AppData\\Roaming\\Dormero\\config.ini";
const TDateTime kNow = EncodeDate(2026, 12, 13) + EncodeTime(8, 30, 15);

class ConfigTest : public testing::Test, protected TFakeConfigSeams {
protected:
    TEditorValues Controls = FakeEditorValues();

    TConfigStore Store() { return TConfigStore(Seams([] { return kNow; })); }
    TConfig Fresh() {
        TConfig c;
        c.ConfigFile = kFile;
        return c;
    }
    void PutFile(const std::wstring& text) { Files.Files[kFile] = EncodeUtf16File(text); }
    TIniFile Written() {
        TIniFile ini;
        ini.LoadFromBytes(Files.Files.at(kFile), CodePage);
        return ini;
    }
    std::wstring WrittenText() { return DecodeTextFile(Files.Files.at(kFile), CodePage); }
    std::pair<TConfig, TShutDownTask> Load(const TFixedFileInfo& appInfo = {}) {
        TConfig c = Fresh();
        c.AppInfo = appInfo;
        TShutDownTask t;
        Store().LoadConfig(c, t);
        return {c, t};
    }
};

TEST_F(ConfigTest, LoadingRemovesWhatACutShortSaveLeftBeside) {
    PutFile(L"[Settings]\r\nLanguage=English\r\n");
    Load();
    EXPECT_EQ(Files.TempsRemoved, std::vector<std::wstring>{kFile});
}

TEST_F(ConfigTest, EveryKeySurvivesASaveAndALoad) {
    Locale.Settings = UsFormats();
    TConfig c = Fresh();
    c.Language = L"Deutsch";
    c.Setupver = L"2.07.108";
    c.MsgIDs = L"12,15,19";
    c.GetNews = false;
    c.AutoUpdate = false;
    c.AutoRun = true;
    c.dakmod = true;
    c.Theme = TThemeChoice::Dark;
    c.SetupGUID = Guids.Guid;
    c.RemberTime = 17;
    c.started = true;
    c.ShowFuture = false;
    c.enabPsw = true;
    c.Psw = L"s\x00E9same \x5BC6";
    c.AppInfo.wFileVersionLS = 2;
    c.AppInfo.wProductVersionLS = 7;
    c.AppInfo.wProductVersionMS = 108;
    TShutDownTask t;
    t.IsAt = stWeekly;
    t.weekly = (1 << 1) | (1 << 4);
    t.monthly = static_cast<int32_t>(0x80000002u);  // day 31 is the sign bit
    Controls.DailyTime = EncodeTime(21, 5, 59);
    Controls.FromHours = L"3";
    Controls.FromMinutes = L"7";
    Controls.IdleHours = L"0";
    Controls.IdleMinutes = L"45";
    Controls.SpecialDate = EncodeDate(2027, 1, 2) + 0.75;  // the date picker's own time is not used
    Controls.SpecialTime = EncodeDate(1999, 1, 1) + EncodeTime(6, 7, 8);
    Controls.Remind = false;
    Controls.Action = cssleep;
    Controls.ProgramName = L"R\x00E9nder Tool.exe";
    Controls.QuietCpuPercent = 7;
    Controls.QuietNetKBps = 2500;
    Controls.QuietMinutes = 12;
    Controls.Gentle = true;
    ASSERT_TRUE(Store().SaveConfig(c, t, Controls));

    auto [l, lt] = Load(c.AppInfo);
    EXPECT_EQ(l.WatchProgram, Controls.ProgramName);
    EXPECT_EQ(l.QuietCpu, 7);
    EXPECT_EQ(l.QuietNet, 2500);
    EXPECT_EQ(l.QuietMinutes, 12);
    EXPECT_TRUE(l.Gentle);
    EXPECT_EQ(l.Language, L"Deutsch");
    EXPECT_EQ(l.Setupver, L"2.07.108");
    EXPECT_EQ(l.MsgIDs, L"12,15,19");
    EXPECT_FALSE(l.GetNews);
    EXPECT_FALSE(l.AutoUpdate);
    EXPECT_TRUE(l.AutoRun);
    EXPECT_TRUE(l.dakmod);
    EXPECT_EQ(l.Theme, TThemeChoice::Dark);
    EXPECT_EQ(l.SetupGUID, Guids.Guid);
    EXPECT_EQ(TimeOfDayMSecs(l.DialyTime), (21 * 3600 + 5 * 60 + 59) * 1000);
    EXPECT_NEAR(l.FromTime, (3 * 60 + 7) / 1440.0, 1e-9);
    EXPECT_NEAR(l.IdleTime, 45 / 1440.0, 1e-9);
    EXPECT_NEAR(l.SpecialTime, EncodeDate(2027, 1, 2) + EncodeTime(6, 7, 8), 1e-8);
    EXPECT_FALSE(l.FiveRember);
    EXPECT_EQ(l.RemberTime, 17);
    EXPECT_EQ(l.TimeCase, stWeekly);
    EXPECT_EQ(lt.weekly, t.weekly);
    EXPECT_EQ(lt.monthly, t.monthly);
    EXPECT_EQ(l.Aciton, cssleep);
    EXPECT_TRUE(l.started);
    EXPECT_FALSE(l.ShowFuture);
    EXPECT_TRUE(l.enabPsw);
    EXPECT_EQ(l.Psw, c.Psw);
    EXPECT_FALSE(l.FirstRun);
    EXPECT_TRUE(Report.Calls.empty());  // the stored version is the running one
}

TEST_F(ConfigTest, AFreshFileHoldsTheKeysInTheirOrder) {
    Locale.Settings = GermanFormats();
    TConfig c = Fresh();
    c.Language = L"English";
    c.Setupver = L"1.02.3";
    c.GetNews = true;
    c.AutoUpdate = true;
    c.SetupGUID = L"{G}";
    c.RemberTime = 5;
    c.started = true;
    c.ShowFuture = true;
    c.enabPsw = true;
    c.Psw = L"pw";
    TShutDownTask t;
    t.IsAt = stDaily;
    t.weekly = 1;
    t.monthly = 1;
    ASSERT_TRUE(Store().SaveConfig(c, t, Controls));
    std::string blob;
    Protector.Protect("pw", blob);
    EXPECT_EQ(WrittenText(),
              L"[Settings]\r\n"
              L"Language=English\r\n"
              L"setupver=1.02.3\r\n"
              L"MsgIDs=\r\n"
              L"News=1\r\n"
              L"CheckNewVer=1\r\n"
              L"IsRunDialy=0\r\n"
              L"dakmod=0\r\n"
              L"guid={G}\r\n"
              L"DialyTime=22:00:00\r\n"
              L"FromTime=01:30:00\r\n"
              L"IdleTime=00:15:00\r\n"
              L"SpecialTime=24.12.2026 18:45:30\r\n"
              L"FiveRember=1\r\n"
              L"RemberTime=5\r\n"
              L"TimeCase=3\r\n"
              L"PeriodW=1\r\n"
              L"PeriodM=1\r\n"
              L"Action=0\r\n"
              L"started=1\r\n"
              L"ShowFuture=1\r\n"
              L"enabPsw=1\r\n"
              L"Psw=dpapi:" + Base64Encode(blob) + L"\r\n"
              L"Theme=2\r\n"
              L"WatchProgram=\r\n"
              L"QuietCpu=10\r\n"
              L"QuietNet=100\r\n"
              L"QuietMinutes=5\r\n"
              L"GentleClose=0\r\n");
    EXPECT_EQ(Files.Files.at(kFile).substr(0, 2), std::string("\xFF\xFE", 2));
}

// An older file keeps its explicit light or dark; the theme key wins where it is readable.
TEST_F(ConfigTest, TheThemeChoiceOfOlderAndNewerFiles) {
    struct Case {
        const char* keys;
        TThemeChoice theme;
    } cases[] = {
        {"dakmod=1\r\n", TThemeChoice::Dark},
        {"dakmod=0\r\n", TThemeChoice::Light},
        {"Language=English\r\n", TThemeChoice::AsWindows},
        {"dakmod=1\r\nTheme=2\r\n", TThemeChoice::AsWindows},
        {"dakmod=0\r\nTheme=1\r\n", TThemeChoice::Dark},
        {"dakmod=1\r\nTheme=7\r\n", TThemeChoice::Dark},
        {"Theme=-1\r\n", TThemeChoice::AsWindows},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        Files.Files[kFile] = std::string("[Settings]\r\n") + c.keys;
        EXPECT_EQ(Load().first.Theme, c.theme);
    }
}

// A file of an older version has none of the newer keys: today's behaviour
// (forced, the editor's defaults); values the editor could not hold take them too.
TEST_F(ConfigTest, TheNewerKeysOfOlderAndDamagedFiles) {
    struct Case {
        const char* keys;
        int cpu, net, minutes;
        bool gentle;
        const wchar_t* program;
    } cases[] = {
        {"Language=English\r\nTimeCase=3\r\nTheme=1\r\n", 10, 100, 5, false, L""},
        {"QuietCpu=25\r\nQuietNet=40\r\nQuietMinutes=9\r\nGentleClose=1\r\nWatchProgram=a b.exe\r\n", 25, 40, 9, true,
         L"a b.exe"},
        {"QuietCpu=0\r\nQuietNet=-5\r\nQuietMinutes=1000\r\nGentleClose=x\r\n", 10, 100, 5, false, L""},
        {"QuietCpu=101\r\nQuietNet=1\r\nQuietMinutes=1\r\n", 10, 1, 1, false, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        Files.Files[kFile] = std::string("[Settings]\r\n") + c.keys;
        TConfig l = Load().first;
        EXPECT_EQ(l.QuietCpu, c.cpu);
        EXPECT_EQ(l.QuietNet, c.net);
        EXPECT_EQ(l.QuietMinutes, c.minutes);
        EXPECT_EQ(l.Gentle, c.gentle);
        EXPECT_EQ(l.WatchProgram, c.program);
    }
}

TEST_F(ConfigTest, DefaultsForMissingEmptyAndDamagedFiles) {
    const std::string files[] = {"", std::string(1000, '\0'), "\x89PNG\r\n\x1A\n\x01\x02garbage==[]", "[Settings"};
    for (int i = -1; i < static_cast<int>(std::size(files)); ++i) {
        Files.Files.clear();
        if (i >= 0) Files.Files[kFile] = files[i];
        Language.Loaded.clear();
        auto [c, t] = Load();
        SCOPED_TRACE(i);
        EXPECT_EQ(c.Language, L"Deutsch");  // as the language packs picked it
        EXPECT_TRUE(c.FirstRun);
        EXPECT_EQ(Language.Loaded, std::vector<std::wstring>{L"Deutsch"});
        EXPECT_TRUE(c.ShowFuture);
        EXPECT_EQ(c.DialyTime, -1.0);
        EXPECT_EQ(c.FromTime, 0.0625);
        EXPECT_NEAR(c.IdleTime, 0.0104166666, 1e-9);
        EXPECT_EQ(c.TimeCase, 1);
        EXPECT_EQ(c.SpecialTime, kNow);
        EXPECT_FALSE(c.AutoRun);
        EXPECT_TRUE(c.FiveRember);
        EXPECT_EQ(c.RemberTime, 5);
        EXPECT_EQ(t.weekly, 1);
        EXPECT_EQ(t.monthly, 1);
        EXPECT_EQ(c.Aciton, 0);
        EXPECT_EQ(c.MsgIDs, L"");
        EXPECT_TRUE(c.GetNews);
        EXPECT_TRUE(c.AutoUpdate);
        EXPECT_FALSE(c.started);
        EXPECT_FALSE(c.dakmod);
        EXPECT_EQ(c.Theme, TThemeChoice::AsWindows) << "a new file follows Windows";
        EXPECT_FALSE(c.enabPsw);
        EXPECT_EQ(c.Psw, L"");
        EXPECT_EQ(c.SetupGUID, Guids.Guid);  // refreshed from the registry
    }
}

// The last run is written in one fixed form whatever the locale, and read back
// to the second; a damaged or impossible text counts as no run.
TEST_F(ConfigTest, TheLastRunSurvivesInAnyLocale) {
    for (bool german : {false, true}) {
        Locale.Settings = german ? GermanFormats() : UsFormats();
        TConfig c = Fresh();
        c.LastRun = EncodeDate(2026, 10, 25) + EncodeTime(2, 30, 0);
        ASSERT_TRUE(Store().SaveConfig(c, TShutDownTask{}, Controls));
        EXPECT_NE(WrittenText().find(L"LastRun=2026-10-25 02:30:00\r\n"), std::wstring::npos);
        Locale.Settings = german ? UsFormats() : GermanFormats();
        EXPECT_NEAR(Load().first.LastRun, c.LastRun, 1e-9);
    }
    for (const wchar_t* text : {L"", L"yesterday", L"2026-02-30 02:30:00", L"2026-10-25 24:00:00",
                                L"2026-10-25 02:30:00x", L"1800-01-01 00:00:00"}) {
        PutFile(std::wstring(L"[Settings]\r\nLastRun=") + text + L"\r\n");
        EXPECT_EQ(Load().first.LastRun, 0.0) << text;
    }
}

TEST_F(ConfigTest, ValuesThatDoNotParseTakeTheirDefaults) {
    Locale.Settings = UsFormats();
    PutFile(L"[Settings]\r\nLanguage=English\r\nShowFuture=yes\r\nDialyTime=25:00:00\r\nFromTime=soon\r\n"
            L"IdleTime=1/1/2020 0:10:00 AM\r\nTimeCase=x\r\nSpecialTime=tomorrow\r\nRemberTime=5.5\r\n"
            L"PeriodW=\r\nAction=-\r\nstarted=on\r\n");
    auto [c, t] = Load();
    EXPECT_TRUE(c.ShowFuture);
    EXPECT_EQ(c.DialyTime, -1.0);
    EXPECT_EQ(c.FromTime, 0.0625);
    EXPECT_NEAR(c.IdleTime, 15 / 1440.0, 1e-12);
    EXPECT_EQ(c.TimeCase, 1);
    EXPECT_EQ(c.SpecialTime, kNow);
    EXPECT_EQ(c.RemberTime, 5);
    EXPECT_EQ(t.weekly, 1);
    EXPECT_EQ(c.Aciton, 0);
    EXPECT_FALSE(c.started);
    EXPECT_FALSE(c.FirstRun);
    EXPECT_TRUE(Language.Loaded == std::vector<std::wstring>{L"English"});
    EXPECT_EQ(Language.Picks, 0);
}

TEST_F(ConfigTest, ThePasswordLoadsOnlyForARepeatingKind) {
    std::string blob;
    Protector.Protect("secret", blob);
    for (int timeCase = 0; timeCase <= 7; ++timeCase) {
        PutFile(L"[Settings]\r\nLanguage=English\r\nTimeCase=" + std::to_wstring(timeCase) +
                L"\r\nenabPsw=1\r\nPsw=dpapi:" + Base64Encode(blob) + L"\r\n");
        auto [c, t] = Load();
        bool repeating = timeCase == 3 || timeCase == 5 || timeCase == 6;
        EXPECT_EQ(c.enabPsw, repeating) << timeCase;
        EXPECT_EQ(c.Psw, repeating ? L"secret" : L"") << timeCase;
    }
}

TEST_F(ConfigTest, ThePasswordIsWrittenOnlyForAnArmedRepeatingTask) {
    for (int kind = stNone; kind <= stMonthly; ++kind) {
        for (bool started : {false, true}) {
            // A password from an earlier save must leave the file too.
            PutFile(L"[Settings]\r\nenabPsw=1\r\nPsw=old\r\n");
            TConfig c = Fresh();
            c.started = started;
            c.enabPsw = true;
            c.Psw = L"pw";
            TShutDownTask t;
            t.IsAt = static_cast<TShutTime>(kind);
            ASSERT_TRUE(Store().SaveConfig(c, t, Controls));
            bool expected = started && (kind == stDaily || kind == stWeekly || kind == stMonthly);
            TIniFile ini = Written();
            EXPECT_EQ(ini.ValueExists(L"Settings", L"enabPsw"), expected) << kind << started;
            EXPECT_EQ(ini.ValueExists(L"Settings", L"Psw"), expected) << kind << started;
            EXPECT_EQ(ini.ReadBool(L"Settings", L"started", !started), started);
        }
    }
}

TEST_F(ConfigTest, ThePasswordIsNeverStoredInTheClear) {
    // A plain password of an older file is still read, and protected at the next save.
    PutFile(L"[Settings]\r\nLanguage=English\r\nTimeCase=5\r\nstarted=1\r\nenabPsw=1\r\nPsw=plain old\r\n");
    auto [c, t] = Load();
    EXPECT_EQ(c.Psw, L"plain old");
    t.IsAt = stWeekly;
    ASSERT_TRUE(Store().SaveConfig(c, t, Controls));
    std::wstring stored = Written().ReadString(L"Settings", L"Psw", L"");
    EXPECT_TRUE(StartsText(L"dpapi:", stored)) << WideToUtf8(stored);
    EXPECT_EQ(WrittenText().find(L"plain old"), std::wstring::npos);
    EXPECT_EQ(Load().first.Psw, L"plain old");

    // A value that does not decrypt is no password at all.
    for (const wchar_t* bad : {L"dpapi:", L"dpapi:!!!!", L"dpapi:QUJD", L"DPAPI:Zm9v"}) {
        PutFile(std::wstring(L"[Settings]\r\nTimeCase=3\r\nenabPsw=1\r\nPsw=") + bad + L"\r\n");
        EXPECT_EQ(Load().first.Psw, L"") << WideToUtf8(bad);
    }

    // When it cannot be protected it stays out of the file.
    Protector.FailProtect = true;
    c.Psw = L"pw";
    ASSERT_TRUE(Store().SaveConfig(c, t, Controls));
    EXPECT_TRUE(Written().ValueExists(L"Settings", L"enabPsw"));
    EXPECT_FALSE(Written().ValueExists(L"Settings", L"Psw"));
}

// A settings file saved by another editor, in any of the encodings it offers,
// is the user's settings: read whole, and saved back without its old lines
// left behind as junk.
TEST_F(ConfigTest, SettingsInEveryEncodingAreReadAndSavedClean) {
    const std::wstring text =
        L"[Settings]\r\nLanguage=\x010C" L"e\x0161tina\r\nguid={G}\r\nTimeCase=5\r\nPeriodW=18\r\nstarted=1\r\n"
        L"MsgIDs=,7,9\r\n";
    auto utf16 = [&](bool mark, bool bigEndian) {
        std::string bytes = EncodeUtf16File(text);
        if (!mark) bytes.erase(0, 2);
        if (bigEndian) {
            for (size_t i = 0; i + 1 < bytes.size(); i += 2) std::swap(bytes[i], bytes[i + 1]);
        }
        return bytes;
    };
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"UTF-8 with mark", "\xEF\xBB\xBF" + WideToUtf8(text)},
        {"UTF-16 LE with mark", utf16(true, false)},
        {"UTF-16 LE without mark", utf16(false, false)},
        {"UTF-16 BE with mark", utf16(true, true)},
        {"UTF-16 BE without mark", utf16(false, true)},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Files.Files[kFile] = k.bytes;
        auto [c, t] = Load();
        EXPECT_FALSE(c.FirstRun);
        EXPECT_EQ(c.Language, L"\x010C" L"e\x0161tina");
        EXPECT_EQ(c.TimeCase, stWeekly);
        EXPECT_EQ(t.weekly, 18);
        EXPECT_TRUE(c.started);
        EXPECT_EQ(c.MsgIDs, L",7,9");

        t.IsAt = stWeekly;
        ASSERT_TRUE(Store().SaveConfig(c, t, Controls));
        EXPECT_EQ(Files.Files.at(kFile).substr(0, 2), std::string("\xFF\xFE", 2));
        // One section and nothing before it: no line of the old file is kept as junk.
        EXPECT_EQ(WrittenText().rfind(L"[Settings]\r\nLanguage=\x010C", 0), 0u) << WideToUtf8(WrittenText());
        EXPECT_EQ(Written().Sections(), std::vector<std::wstring>{L"Settings"});
        EXPECT_EQ(Load().first.Language, c.Language);
    }
    // Plain 8-bit text, as before.
    Files.Files[kFile] = "[Settings]\r\nLanguage=Fran\xE7" "ais\r\nTimeCase=3\r\n";
    auto [c, t] = Load();
    EXPECT_EQ(c.Language, L"Fran\x00E7" L"ais");
    EXPECT_EQ(c.TimeCase, stDaily);
}

// The reader gives a value back freed of one pair of enclosing quotes; what it
// read is saved so that the next read gives the same, at every save.
TEST_F(ConfigTest, AQuotedValueSurvivesEverySave) {
    PutFile(L"[Settings]\r\nLanguage=''German''\r\nMsgIDs=\" ,1,2 \"\r\nguid='{G}'\r\n");
    for (int save = 0; save < 3; ++save) {
        auto [c, t] = Load();
        ASSERT_EQ(c.Language, L"'German'") << save;
        ASSERT_EQ(c.MsgIDs, L" ,1,2 ") << save;
        ASSERT_TRUE(Store().SaveConfig(c, t, Controls));
    }
}

// The reader refuses a file longer than it takes; a save never writes one, so
// that the settings, an armed task among them, come back at the next start.
TEST_F(ConfigTest, WhatIsSavedIsAlwaysReadBack) {
    // 9 MB of another program's lines in 8-bit text: 18 MB as UTF-16.
    std::string big = "[Settings]\r\nLanguage=English\r\n[Notes]\r\n";
    while (big.size() < 9u * 1000 * 1000) big += "note=" + std::string(90, 'n') + "\r\n";
    Files.Files[kFile] = big;
    auto [c, t] = Load();
    ASSERT_FALSE(c.Unreadable);
    c.started = true;
    t.IsAt = stDaily;
    ASSERT_TRUE(Store().SaveConfig(c, t, Controls));
    EXPECT_LE(Files.Files.at(kFile).size(), kMaxSettingsFileBytes);
    auto [again, task] = Load();
    EXPECT_FALSE(again.Unreadable);
    EXPECT_EQ(again.Language, L"English");
    EXPECT_TRUE(again.started);
    EXPECT_EQ(again.TimeCase, stDaily);

    // Lines of others that fit are kept as they were.
    Files.Files[kFile] = "[Notes]\r\nnote=''kept''\r\n[Settings]\r\nLanguage=English\r\n";
    ASSERT_TRUE(Store().SaveConfig(again, task, Controls));
    EXPECT_NE(WrittenText().find(L"[Notes]\r\nnote=''kept''\r\n"), std::wstring::npos);

    // A file longer than the reader takes is not this run's to replace, and the
    // save says it failed.
    Files.Files[kFile] = std::string(kMaxSettingsFileBytes + 1, 'x');
    auto [over, overTask] = Load();
    EXPECT_TRUE(over.Unreadable);
    EXPECT_FALSE(over.FirstRun);
    EXPECT_FALSE(Store().SaveConfig(over, overTask, Controls));
    EXPECT_EQ(Files.Files.at(kFile).size(), kMaxSettingsFileBytes + 1);
}

// A file within the size limit but past the reader's bounds (millions of short
// lines) is refused like an oversized one: defaults, and the file left alone.
TEST_F(ConfigTest, AFilePastTheReadersBoundsIsLeftAlone) {
    std::string many = "[Settings]\r\nLanguage=German\r\n";
    for (size_t i = 0; i <= kIniMaxLines; ++i) many += "a=b\r\n";
    ASSERT_LE(many.size(), kMaxSettingsFileBytes);
    Files.Files[kFile] = many;
    auto [c, t] = Load();
    EXPECT_TRUE(c.Unreadable);
    EXPECT_FALSE(c.FirstRun);
    EXPECT_FALSE(Store().SaveConfig(c, t, Controls));
    EXPECT_EQ(Files.Files.at(kFile), many);
}

// A file from another account, another computer or a backup holds a password
// that does not decrypt here: protection is off, the user is told, and the
// stored value stays in the file until a new password is set.
TEST_F(ConfigTest, APasswordThatDoesNotDecryptHereIsKept) {
    const std::wstring foreign = L"dpapi:" + Base64Encode("another account's blob");
    PutFile(L"[Settings]\r\nLanguage=English\r\nTimeCase=3\r\nstarted=1\r\nenabPsw=1\r\nPsw=" + foreign +
            L"\r\n");
    auto [c, t] = Load();
    EXPECT_TRUE(c.started);
    EXPECT_FALSE(c.enabPsw) << "protection is off";
    EXPECT_EQ(c.Psw, L"");
    EXPECT_EQ(c.UnreadablePsw, foreign);
    EXPECT_TRUE(SavedPasswordLost(c));

    // Armed or not, whatever the kind: written back as it stood.
    for (bool started : {true, false}) {
        c.started = started;
        t.IsAt = started ? stDaily : stFromnow;
        ASSERT_TRUE(Store().SaveConfig(c, t, Controls));
        EXPECT_EQ(Written().ReadString(L"Settings", L"Psw", L""), foreign) << started;
        EXPECT_EQ(Written().ReadString(L"Settings", L"enabPsw", L""), L"1") << started;
        auto [again, task] = Load();
        EXPECT_EQ(again.UnreadablePsw, foreign) << started;
        EXPECT_TRUE(SavedPasswordLost(again)) << started;
    }

    // A new password takes its place.
    c.Psw = L"new";
    c.enabPsw = true;
    c.started = true;
    t.IsAt = stDaily;
    ASSERT_TRUE(Store().SaveConfig(c, t, Controls));
    auto [renewed, task] = Load();
    EXPECT_EQ(renewed.Psw, L"new");
    EXPECT_TRUE(renewed.enabPsw);
    EXPECT_EQ(renewed.UnreadablePsw, L"");
    EXPECT_FALSE(SavedPasswordLost(renewed));

    // A lost password whose protection was off is kept without a word.
    PutFile(L"[Settings]\r\nTimeCase=3\r\nenabPsw=0\r\nPsw=" + foreign + L"\r\n");
    auto [quiet, quietTask] = Load();
    EXPECT_EQ(quiet.UnreadablePsw, foreign);
    EXPECT_FALSE(SavedPasswordLost(quiet));
}

TEST_F(ConfigTest, ALengthOfADayOrMoreSurvives) {
    for (const auto& fs : {UsFormats(), GermanFormats()}) {
        Locale.Settings = fs;
        for (int hours = 0; hours <= 24; ++hours) {
            for (int minutes : {0, 1, 10, 59}) {
                Controls.FromHours = std::to_wstring(hours);
                Controls.FromMinutes = std::to_wstring(minutes);
                Controls.IdleHours = std::to_wstring(24 - hours);
                Controls.IdleMinutes = std::to_wstring(59 - minutes);
                TConfig c = Fresh();
                ASSERT_TRUE(Store().SaveConfig(c, TShutDownTask{}, Controls));
                auto [l, t] = Load();
                int h = -1, m = -1;
                TimeToHoursMinutes(l.FromTime, h, m);
                EXPECT_EQ(h * 100 + m, hours * 100 + minutes);
                TimeToHoursMinutes(l.IdleTime, h, m);
                EXPECT_EQ(h * 100 + m, (24 - hours) * 100 + 59 - minutes);
            }
        }
    }
    // Files of older versions hold the time of day only, and read as before.
    Locale.Settings = UsFormats();
    PutFile(L"[Settings]\r\nFromTime=12:10:00 AM\r\nIdleTime=2:05:00 AM\r\n");
    auto [c, t] = Load();
    EXPECT_NEAR(c.FromTime, 10 / 1440.0, 1e-9);
    EXPECT_NEAR(c.IdleTime, 125 / 1440.0, 1e-9);
}

TEST_F(ConfigTest, AFailedSaveLeavesTheOldFileAlone) {
    PutFile(L"[Settings]\r\nLanguage=English\r\n");
    const std::string before = Files.Files.at(kFile);
    TConfig c = Fresh();
    c.Language = L"Deutsch";

    Files.FailWrites = true;
    EXPECT_FALSE(Store().SaveConfig(c, TShutDownTask{}, Controls));
    EXPECT_EQ(Files.Files.at(kFile), before);

    // A file that exists but cannot be read is not replaced.
    Files.FailWrites = false;
    Files.FailReads = true;
    int writes = Files.Writes;
    EXPECT_FALSE(Store().SaveConfig(c, TShutDownTask{}, Controls));
    EXPECT_EQ(Files.Writes, writes);
    EXPECT_EQ(Files.Files.at(kFile), before);
}

// A file held by another program at start (a backup, a scanner) gives this run
// its defaults; the file itself keeps the user's settings, whatever is saved later.
TEST_F(ConfigTest, AFileUnreadableAtStartIsNeverReplacedByDefaults) {
    TConfig armed = Fresh();
    armed.Language = L"English";
    armed.dakmod = true;
    armed.MsgIDs = L",1,2";
    armed.started = true;
    TShutDownTask daily;
    daily.IsAt = stDaily;
    ASSERT_TRUE(Store().SaveConfig(armed, daily, Controls));
    const std::string before = Files.Files.at(kFile);

    Files.FailReads = true;
    auto [c, t] = Load();
    Files.FailReads = false;
    EXPECT_TRUE(c.Unreadable);
    EXPECT_FALSE(c.FirstRun) << "no first-run feedback for a file that is there";
    EXPECT_FALSE(Store().SaveConfig(c, t, Controls));
    EXPECT_EQ(Files.Files.at(kFile), before);

    auto [again, task] = Load();
    EXPECT_FALSE(again.Unreadable);
    EXPECT_EQ(again.Language, L"English");
    EXPECT_TRUE(again.dakmod);
    EXPECT_TRUE(again.started);
    EXPECT_EQ(again.MsgIDs, L",1,2");
}

TEST_F(ConfigTest, OtherSectionsOfTheFileAreKept) {
    PutFile(L"[Extra]\r\nkeep=me\r\n[Settings]\r\nLanguage=Old\r\nUnknown=gone\r\n[settings]\r\nPsw=old\r\n");
    TConfig c = Fresh();
    c.Language = L"New";
    ASSERT_TRUE(Store().SaveConfig(c, TShutDownTask{}, Controls));
    TIniFile ini = Written();
    EXPECT_EQ(ini.ReadString(L"Extra", L"keep", L""), L"me");
    EXPECT_EQ(ini.ReadString(L"Settings", L"Language", L""), L"New");
    EXPECT_FALSE(ini.ValueExists(L"Settings", L"Unknown"));
    EXPECT_EQ(WrittenText().find(L"Psw"), std::wstring::npos);
}

TEST_F(ConfigTest, TheReminderSwitchComesFromItsCheckBox) {
    TConfig c = Fresh();
    c.FiveRember = true;  // the loaded state is not what is saved
    Controls.Remind = false;
    ASSERT_TRUE(Store().SaveConfig(c, TShutDownTask{}, Controls));
    EXPECT_EQ(Written().ReadString(L"Settings", L"FiveRember", L""), L"0");
    EXPECT_FALSE(Load().first.FiveRember);
}

TEST_F(ConfigTest, InstallationReportOncePerVersion) {
    struct Case {
        std::wstring fileGuid;
        std::wstring fileVersion;
        bool reported;
        bool isNew;
    } cases[] = {
        {L"", L"", true, true},
        {L"{OLD}", L"", true, false},
        {L"{OLD}", L"2.07.107", true, false},
        {L"{OLD}", L"2.07.108", false, false},
        {L"", L"2.07.108", false, false},
        {L"{OLD}", L"2.0.7.108", true, false},
    };
    for (const auto& k : cases) {
        Report.Calls.clear();
        Guids.Asked.clear();
        TConfig c = Fresh();
        c.SetupGUID = k.fileGuid;
        c.Setupver = k.fileVersion;
        c.AppInfo.wFileVersionLS = 2;
        c.AppInfo.wFileVersionMS = 0;
        c.AppInfo.wProductVersionLS = 7;
        c.AppInfo.wProductVersionMS = 108;
        Store().FirstRunReport(c);
        EXPECT_EQ(Guids.Asked, std::vector<std::wstring>{L"QTX"});
        EXPECT_EQ(c.SetupGUID, Guids.Guid);
        EXPECT_EQ(c.Setupver, L"2.07.108");
        ASSERT_EQ(Report.Calls.size(), k.reported ? 1u : 0u) << WideToUtf8(k.fileVersion);
        if (k.reported) {
            EXPECT_EQ(Report.Calls[0].Pid, 12);
            EXPECT_EQ(Report.Calls[0].Version, L"2.07.108");
            EXPECT_EQ(Report.Calls[0].Guid, Guids.Guid);
            EXPECT_EQ(Report.Calls[0].IsNew, k.isNew);
        }
    }
}

TEST_F(ConfigTest, LoadRunsTheReportAfterReading) {
    PutFile(L"[Settings]\r\nLanguage=English\r\nsetupver=0.01.1\r\nguid={STORED}\r\n");
    TConfig c = Fresh();
    c.AppInfo.wFileVersionLS = 1;
    TShutDownTask t;
    Store().LoadConfig(c, t);
    ASSERT_EQ(Report.Calls.size(), 1u);
    EXPECT_EQ(Report.Calls[0].Version, L"1.00.0");
    EXPECT_FALSE(Report.Calls[0].IsNew);
}

TEST(ConfigHelpers, SetupVersionText) {
    TFixedFileInfo info;
    info.wFileVersionLS = 2;
    info.wFileVersionMS = 0;
    info.wProductVersionLS = 7;
    info.wProductVersionMS = 108;
    EXPECT_EQ(SetupVersionText(info), L"2.07.108");
    info.wFileVersionMS = 10;
    info.wProductVersionLS = 65535;
    EXPECT_EQ(SetupVersionText(info), L"2.1065535.108");
}

TEST(ConfigHelpers, HoursMinutesToTime) {
    struct Case {
        const wchar_t* hours;
        const wchar_t* minutes;
        int totalMinutes;
    } cases[] = {
        {L"1", L"30", 90}, {L"", L"", 0},     {L"0", L"15", 15},   {L"24", L"59", 1499},
        {L"", L"5", 5},    {L"2", L"", 120},  {L"x", L"7", 7},     {L" 3 ", L"0", 180},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(HoursMinutesToTime(c.hours, c.minutes), c.totalMinutes / 1440.0) << c.totalMinutes;
        int h = -1, m = -1;
        TimeToHoursMinutes(HoursMinutesToTime(c.hours, c.minutes), h, m);
        EXPECT_EQ(h * 60 + m, c.totalMinutes);
    }
}

TEST(ConfigHelpers, DataFolder) {
    const std::wstring exe = L"D:\\Tools\\Dormero";
    const std::wstring appData = L"C:\\Users\\u\\AppData\\Roaming\\";
    const std::wstring perUser = appData + L"Dormero\\";

    {  // A settings file beside the executable wins, even when the per-user folder holds one.
        TMemoryFileStore files;
        files.Files[exe + L"\\config.ini"] = "";
        files.Folders.push_back(perUser);
        files.Files[perUser + L"config.ini"] = "";
        EXPECT_EQ(GetDataFolder(exe, appData, files), exe + L"\\");
        EXPECT_TRUE(files.Created.empty());
    }
    {  // Else the per-user folder, created with its parents.
        TMemoryFileStore files;
        EXPECT_EQ(GetDataFolder(exe + L"\\", L"C:\\Users\\u\\AppData\\Roaming", files), perUser);
        EXPECT_EQ(files.Created, std::vector<std::wstring>{perUser});
    }
    {  // An existing per-user folder is used as it is.
        TMemoryFileStore files;
        files.Folders.push_back(perUser);
        EXPECT_EQ(GetDataFolder(exe, appData, files), perUser);
        EXPECT_TRUE(files.Created.empty());
    }
    {  // It cannot be created: the executable's folder.
        TMemoryFileStore files;
        files.FailCreate = true;
        EXPECT_EQ(GetDataFolder(exe, appData, files), exe + L"\\");
    }
    {  // No application-data folder known: never a folder relative to the current one.
        TMemoryFileStore files;
        EXPECT_EQ(GetDataFolder(exe, L"", files), exe + L"\\");
        EXPECT_TRUE(files.Created.empty());
    }
}

TEST(ConfigHelpers, LocateConfig) {
    TMemoryFileStore files;
    TConfig c;
    LocateConfig(c, L"D:\\Tools\\Dormero.exe", L"C:\\AppData\\", files);
    EXPECT_EQ(c.path, L"D:\\Tools\\");
    EXPECT_EQ(c.DataPath, L"C:\\AppData\\Dormero\\");
    EXPECT_EQ(c.ConfigFile, L"C:\\AppData\\Dormero\\config.ini");

    files.Files[L"D:\\Tools\\config.ini"] = "";
    LocateConfig(c, L"D:\\Tools\\Dormero.exe", L"C:\\AppData\\", files);
    EXPECT_EQ(c.DataPath, L"D:\\Tools\\");
    EXPECT_EQ(c.ConfigFile, L"D:\\Tools\\config.ini");
}

}  // namespace
