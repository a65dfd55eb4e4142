// The settings file against the OS's own profile functions, the real file
// store, the user's locale and DPAPI (Wine's, in CI).
#include <gtest/gtest.h>
#include <windows.h>
#include <wincrypt.h>

#include "online/InstallReport_win.h"
#include "settings/Config_win.h"
#include "settings/DateText.h"
#include "settings/FileStore_win.h"
#include "settings/IniFile.h"
#include "settings/Locale_win.h"
#include "settings/PasswordStore_win.h"
#include "settings/TextCodec_win.h"
#include "system/TextUtil.h"
#include "tests/wine/WineTestSupport.h"

namespace {

// Reads through the OS with the same "<default>" fallback that the tests pass to TIniFile, so a
// missing key compares equal on both sides; the 2048-char buffer caps what the OS can return.
std::wstring OsRead(const std::wstring& file, const std::wstring& section, const std::wstring& key) {
    wchar_t buffer[2048] = {};
    GetPrivateProfileStringW(section.c_str(), key.c_str(), L"<default>", buffer, 2048, file.c_str());
    return buffer;
}

// ReadAll's result is ignored, so a file that cannot be read comes back as an empty string.
std::string ReadBytes(const std::wstring& path) {
    TWinFileStore files;
    std::string bytes;
    files.ReadAll(path, bytes);
    return bytes;
}

// Lines both readers must agree on.
const wchar_t kTrickyFile[] =
    L"top=before any section\r\n"
    L"[Settings]\r\n"
    L"Language=English\r\n"
    L"language=second\r\n"
    L"  spaced  =   a b  \r\n"
    L"dq=\"quoted \"\r\n"
    L"sq='single'\r\n"
    L"mixed=\"half'\r\n"
    L"empty=\r\n"
    L"eq=a=b\r\n"
    L"[ Other ]\r\n"
    L"News=0\r\n"
    L"[SETTINGS]\r\n"
    L"News=1\r\n";
// Section and key pairs that probe case, repeated keys and sections, padding spaces, quotes, an
// embedded '=', a key before any section and names that are absent; the expected values come from
// the OS, not from this table.
const wchar_t* const kTrickyKeys[][2] = {
    {L"Settings", L"Language"}, {L"settings", L"LANGUAGE"}, {L"Settings", L"spaced"}, {L"Settings", L"dq"},
    {L"Settings", L"sq"},       {L"Settings", L"mixed"},    {L"Settings", L"empty"},  {L"Settings", L"eq"},
    {L"Other", L"News"},        {L"Settings", L"News"},     {L"Nowhere", L"x"},       {L"Settings", L"missing"},
};

TEST(SettingsWine, OurReaderAgreesWithTheOs) {
    TTempFolder dir;
    TAnsiCodePageConverter ansi;
    // The same lines as UTF-16 with its mark and in the 8-bit code page.
    std::string ascii;
    // Narrowing each wchar_t to char is only right because every character of kTrickyFile is
    // ASCII.
    for (const wchar_t* c = kTrickyFile; *c; ++c) ascii.push_back(static_cast<char>(*c));
    const std::string variants[] = {EncodeUtf16File(kTrickyFile), ascii};
    for (const auto& bytes : variants) {
        std::wstring file = dir.Path() + L"\\tricky.ini";
        WriteBytes(file, bytes);
        TIniFile ini;
        ini.LoadFromBytes(ReadBytes(file), ansi);
        for (const auto& k : kTrickyKeys) {
            // The message's utf16 flag tells the two variants apart by the mark's first byte,
            // 0xFF.
            EXPECT_EQ(ini.ReadString(k[0], k[1], L"<default>"), OsRead(file, k[0], k[1]))
                << WideToUtf8(k[0]) << "/" << WideToUtf8(k[1]) << " utf16=" << (bytes[0] == '\xFF');
        }
    }
}

TEST(SettingsWine, OurFileReadsBackThroughTheOs) {
    TTempFolder dir;
    std::wstring file = dir.Path() + L"\\config.ini";
    TIniFile ini;
    ini.WriteString(L"Settings", L"Language", L"\x65E5\x672C\x8A9E");
    ini.WriteString(L"Settings", L"MsgIDs", L"1,2,3");
    ini.WriteString(L"Settings", L"Long", std::wstring(3000, L'z'));
    // INT32_MIN checks the sign and the widest negative value, written back as "-2147483648".
    ini.WriteInteger(L"Settings", L"PeriodM", INT32_MIN);
    ini.WriteString(L"Extra", L"Key", L"caf\x00E9");
    TWinFileStore files;
    ASSERT_TRUE(files.ReplaceAll(file, ini.SaveToBytes()));

    EXPECT_EQ(OsRead(file, L"Settings", L"Language"), L"\x65E5\x672C\x8A9E");
    EXPECT_EQ(OsRead(file, L"settings", L"msgids"), L"1,2,3");
    // 3000 chars are written but exactly kIniMaxValueChars are read back, so the stored value is
    // cut to that limit.
    EXPECT_EQ(OsRead(file, L"Settings", L"Long"), std::wstring(kIniMaxValueChars, L'z'));
    EXPECT_EQ(OsRead(file, L"Settings", L"PeriodM"), L"-2147483648");
    EXPECT_EQ(OsRead(file, L"Extra", L"Key"), L"caf\x00E9");
}

TEST(SettingsWine, OsFilesReadThroughOurs) {
    TTempFolder dir;
    TAnsiCodePageConverter ansi;
    // A new file gets the 8-bit code page; a file that starts with the mark stays UTF-16.
    std::wstring plain = dir.Path() + L"\\plain.ini";
    std::wstring wide = dir.Path() + L"\\wide.ini";
    WriteBytes(wide, "\xFF\xFE");
    for (const auto& file : {plain, wide}) {
        ASSERT_TRUE(WritePrivateProfileStringW(L"Settings", L"Language", L"English", file.c_str()));
        ASSERT_TRUE(WritePrivateProfileStringW(L"Settings", L"TimeCase", L"3", file.c_str()));
        ASSERT_TRUE(WritePrivateProfileStringW(L"Settings", L"Name", L"Fran\x00E7ois \x5BC6", file.c_str()));
        ASSERT_TRUE(WritePrivateProfileStringW(L"Other", L"language", L"x", file.c_str()));
        // This rewrites Language in a different case; the "Deutsch" expected at 556 shows that
        // both section and key match without regard to case.
        ASSERT_TRUE(WritePrivateProfileStringW(L"settings", L"language", L"Deutsch", file.c_str()));
        TIniFile ini;
        ini.LoadFromBytes(ReadBytes(file), ansi);
        EXPECT_EQ(ini.ReadString(L"Settings", L"Language", L""), L"Deutsch");
        EXPECT_EQ(ini.ReadInteger(L"Settings", L"TimeCase", 0), 3);
        // The same key name in another section is kept apart: "Other" still holds x.
        EXPECT_EQ(ini.ReadString(L"Other", L"Language", L""), L"x");
        // What the OS itself reads back (the 8-bit file loses what its code page lacks).
        EXPECT_EQ(ini.ReadString(L"Settings", L"Name", L""), OsRead(file, L"Settings", L"Name"));
    }
    TIniFile ini;
    ini.LoadFromBytes(ReadBytes(wide), ansi);
    // Only the UTF-16 file keeps both the c with cedilla and the CJK character whole.
    EXPECT_EQ(ini.ReadString(L"Settings", L"Name", L""), L"Fran\x00E7ois \x5BC6");
}

class SettingsWineStore : public testing::Test {
protected:
    // Reports that no language file exists, so the store never finds one to load.
    struct TNoLanguage final : IConfigLanguage {
        std::wstring PickLanguage() override { return L"English"; }
        bool HasLanguage(const std::wstring&) override { return false; }
        void LoadLanguage(const std::wstring&) override {}
    };
    // Keeps the identifier of the last PostInstallRecord call and counts the calls, so a test can
    // check the report was sent exactly once.
    struct TRecordingReport final : IInstallReport {
        std::wstring Guid;
        int Calls = 0;
        void PostInstallRecord(int, const std::wstring&, const std::wstring& guid, bool) override {
            Guid = guid;
            ++Calls;
        }
    };
    // Editor input that the load checks convert back: From 24 h 10 min gives (24*60+10)/1440 =
    // 1450/1440, about 1.0069 days, more than one day; Idle 0 h 1 min gives 1/1440.
    static TEditorValues Editor() {
        TEditorValues v;
        v.DailyTime = EncodeTime(23, 59, 59);
        v.FromHours = L"24";
        v.FromMinutes = L"10";
        v.IdleHours = L"0";
        v.IdleMinutes = L"1";
        v.SpecialDate = EncodeDate(2026, 12, 31);
        v.SpecialTime = EncodeTime(12, 0, 1);
        v.Remind = true;
        v.Action = csReboot;
        return v;
    }

    TTempFolder Dir;
    TWinConfigServices Services;
    TAnsiCodePageConverter CodePage;
    TNoLanguage Language;
    TRecordingReport Report;
    TEditorValues Controls = Editor();

    // Each call makes a new store, so a save and a later load share only the file and the
    // registry.
    TConfigStore Store() { return TConfigStore(Services.Seams(Language, Report, [] { return 0.0; })); }
    TConfig Armed() {
        TConfig c;
        c.ConfigFile = Dir.Path() + L"\\config.ini";
        c.Language = L"English";
        c.started = true;
        c.enabPsw = true;
        // A non-ASCII password, ü, checks that the encoding survives encryption and decryption.
        c.Psw = L"Geheim \x00FC";
        return c;
    }
};

TEST_F(SettingsWineStore, SaveAndLoadWithTheRealSeams) {
    // The identifier goes to the real place; leave the prefix as it was found.
    HKEY found = nullptr;
    bool hadGuid = RegOpenKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\Talvane\\QTX", 0, KEY_READ, &found) == ERROR_SUCCESS;
    if (found) RegCloseKey(found);
    // The destructor runs even when an ASSERT returns early, so the identifier key goes unless it
    // was there before.
    struct TCleanup {
        bool Keep;
        ~TCleanup() {
            if (Keep) return;
            RegDeleteKeyW(HKEY_CURRENT_USER, L"SOFTWARE\\Talvane\\QTX");
            RegDeleteKeyW(HKEY_CURRENT_USER, L"SOFTWARE\\Talvane");  // only when empty
        }
    } cleanup{hadGuid};

    TConfig c = Armed();
    TShutDownTask t;
    t.IsAt = stMonthly;
    // Bit 15, 32768, of the monthly mask must come back unchanged at 647.
    t.monthly = 1 << 15;
    ASSERT_TRUE(Store().SaveConfig(c, t, Controls));

    std::string bytes = ReadBytes(c.ConfigFile);
    std::wstring text = DecodeTextFile(bytes, CodePage);
    // The password must not appear in the file's decoded text; 639 shows it is stored under the
    // dpapi: prefix.
    EXPECT_EQ(text.find(L"Geheim"), std::wstring::npos);
    EXPECT_EQ(OsRead(c.ConfigFile, L"Settings", L"Action"), L"1");
    EXPECT_TRUE(StartsText(L"dpapi:", OsRead(c.ConfigFile, L"Settings", L"Psw")));

    TConfig l;
    l.ConfigFile = c.ConfigFile;
    TShutDownTask lt;
    Store().LoadConfig(l, lt);
    EXPECT_EQ(l.Psw, L"Geheim \x00FC");
    EXPECT_TRUE(l.enabPsw);
    EXPECT_EQ(lt.monthly, 1 << 15);
    // 23:59:59 is 86399 s, or 86,399,000 ms.
    EXPECT_EQ(TimeOfDayMSecs(l.DialyTime), (23 * 3600 + 59 * 60 + 59) * 1000ll);
    EXPECT_NEAR(l.FromTime, (24 * 60 + 10) / 1440.0, 1e-9);
    EXPECT_NEAR(l.IdleTime, 1 / 1440.0, 1e-9);
    EXPECT_NEAR(l.SpecialTime, EncodeDate(2026, 12, 31) + EncodeTime(12, 0, 1), 1e-8);
    EXPECT_EQ(l.Aciton, csReboot);
    // The identifier came from the registry, made there on first use.
    EXPECT_EQ(Report.Calls, 1);
    EXPECT_EQ(l.SetupGUID.size(), 38u);
    EXPECT_EQ(Report.Guid, l.SetupGUID);
}

// The longest password the box takes, of characters that need three bytes each,
// comes back whole through the real encryption and the settings reader's limit.
TEST_F(SettingsWineStore, TheLongestPasswordComesBackWhole) {
    TConfig c = Armed();
    // Each U+4E2D takes three bytes in UTF-8; after encryption and encoding, the value must still
    // fit in kIniMaxValueChars (checked at 667), or the reader's limit would cut it.
    c.Psw = std::wstring(kPasswordMaxChars, L'\x4E2D');
    TShutDownTask t;
    t.IsAt = stDaily;
    ASSERT_TRUE(Store().SaveConfig(c, t, Controls));
    EXPECT_LE(OsRead(c.ConfigFile, L"Settings", L"Psw").size(), kIniMaxValueChars);
    TConfig l;
    l.ConfigFile = c.ConfigFile;
    TShutDownTask lt;
    Store().LoadConfig(l, lt);
    EXPECT_EQ(l.Psw, c.Psw);
}

// Switches the user's formats for one test and puts them back.
class TUserFormats {
public:
    TUserFormats(const wchar_t* shortDate, const wchar_t* longTime) {
        // The short-circuit sets nothing unless both current formats were read first, and Ok is
        // false if any step fails.
        FOk = Get(LOCALE_SSHORTDATE, FDate) && Get(LOCALE_STIMEFORMAT, FTime) &&
              SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, shortDate) &&
              SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STIMEFORMAT, longTime);
    }
    ~TUserFormats() {
        // Only a format that was read is put back; an empty one means the read failed.
        if (!FDate.empty()) SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, FDate.c_str());
        if (!FTime.empty()) SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STIMEFORMAT, FTime.c_str());
    }
    bool Ok() const { return FOk; }

private:
    static bool Get(LCTYPE type, std::wstring& out) {
        wchar_t buffer[128] = {};
        // GetLocaleInfoEx counts the terminator, so 1 means an empty format and 0 a failure; both
        // are treated as not read.
        if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, type, buffer, 128) <= 1) return false;
        out = buffer;
        return true;
    }
    std::wstring FDate, FTime;
    bool FOk = false;
};

TEST_F(SettingsWineStore, TheUsersOwnFormatsAreUsed) {
    TConfig c = Armed();
    c.started = false;
    struct Case {
        const wchar_t* shortDate;
        const wchar_t* longTime;
        const wchar_t* daily;
        const wchar_t* special;
    } cases[] = {
        {L"dd.MM.yyyy", L"HH:mm:ss", L"23:59:59", L"31.12.2026 12:00:01"},
        // Seconds are added where the user's format has none.
        {L"yyyy-MM-dd", L"tt hh:mm", L"PM 11:59:59", L"2026-12-31 PM 12:00:01"},
    };
    for (const auto& k : cases) {
        TUserFormats user(k.shortDate, k.longTime);
        ASSERT_TRUE(user.Ok());
        // This confirms that TUserLocale reads the formats as they stand now, after the switch
        // above.
        ASSERT_EQ(TUserLocale().FormatSettings().LongTimeFormat, k.longTime);
        ASSERT_TRUE(Store().SaveConfig(c, TShutDownTask{}, Controls));
        EXPECT_EQ(OsRead(c.ConfigFile, L"Settings", L"DialyTime"), k.daily);
        EXPECT_EQ(OsRead(c.ConfigFile, L"Settings", L"SpecialTime"), k.special);
        TConfig l;
        l.ConfigFile = c.ConfigFile;
        TShutDownTask t;
        Store().LoadConfig(l, t);
        EXPECT_EQ(TimeOfDayMSecs(l.DialyTime), (23 * 3600 + 59 * 60 + 59) * 1000ll);
        EXPECT_NEAR(l.SpecialTime, EncodeDate(2026, 12, 31) + EncodeTime(12, 0, 1), 1e-8);
        EXPECT_NEAR(l.FromTime, (24 * 60 + 10) / 1440.0, 1e-9);
    }
}

TEST_F(SettingsWineStore, AFailedReplaceLeavesTheOldFile) {
    TConfig c = Armed();
    WriteBytes(c.ConfigFile, "[Settings]\r\nLanguage=Old\r\n");
    // Another program holds the file open without letting it be deleted or replaced.
    HANDLE holder = CreateFileW(c.ConfigFile.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(Store().SaveConfig(c, TShutDownTask{}, Controls));
    CloseHandle(holder);
    EXPECT_EQ(ReadBytes(c.ConfigFile), "[Settings]\r\nLanguage=Old\r\n");

    // No temporary file is left behind.
    WIN32_FIND_DATAW fd;
    HANDLE find = FindFirstFileW((Dir.Path() + L"\\*.tmp").c_str(), &fd);
    // The failed save must have removed its .tmp file from the folder.
    EXPECT_EQ(find, INVALID_HANDLE_VALUE);
    if (find != INVALID_HANDLE_VALUE) FindClose(find);

    // Once the file is free the save goes through.
    EXPECT_TRUE(Store().SaveConfig(c, TShutDownTask{}, Controls));
    // "English" comes from Armed(), proving the second save replaced the old content.
    EXPECT_EQ(OsRead(c.ConfigFile, L"Settings", L"Language"), L"English");
}

TEST_F(SettingsWineStore, SaveIntoAMissingFolderFails) {
    TConfig c = Armed();
    c.ConfigFile = Dir.Path() + L"\\no such folder\\config.ini";
    // SaveConfig does not create a missing folder, unlike GetDataFolder below.
    EXPECT_FALSE(Store().SaveConfig(c, TShutDownTask{}, Controls));
}

// With no config.ini beside the exe, the result is the per-user Dormero folder, created on the
// way; with one there, it is the exe's folder; a trailing backslash on the application-data path
// gives the same result.
TEST(SettingsWine, DataFolderUnderApplicationData) {
    TTempFolder exe, appData;
    TWinFileStore files;
    const std::wstring perUser = appData.Path() + L"\\Dormero\\";
    EXPECT_EQ(GetDataFolder(exe.Path(), appData.Path() + L"\\", files), perUser);
    EXPECT_TRUE(files.DirectoryExists(perUser));

    WriteBytes(exe.Path() + L"\\config.ini", "");
    EXPECT_EQ(GetDataFolder(exe.Path(), appData.Path(), files), exe.Path() + L"\\");

    // Missing parents are made too.
    DeleteFileW((exe.Path() + L"\\config.ini").c_str());
    const std::wstring deep = appData.Path() + L"\\a\\b";
    EXPECT_EQ(GetDataFolder(exe.Path(), deep, files), deep + L"\\Dormero\\");
    // Directories are removed innermost first, because RemoveDirectoryW removes only empty ones.
    RemoveDirectoryW((deep + L"\\Dormero").c_str());
    RemoveDirectoryW(deep.c_str());
    RemoveDirectoryW((appData.Path() + L"\\a").c_str());
    RemoveDirectoryW(perUser.c_str());
}

TEST(SettingsWine, UserLocaleTimesComeBack) {
    TUserLocale locale;
    TFormatSettings fs = locale.FormatSettings();
    EXPECT_FALSE(fs.ShortDateFormat.empty());
    EXPECT_FALSE(fs.LongTimeFormat.empty());
    wchar_t expected[128] = {};
    GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_STIMEFORMAT, expected, 128);
    EXPECT_EQ(fs.LongTimeFormat, expected);
    // A step of 599 s gives 145 samples with varied minutes and seconds, for example 599 is
    // 00:09:59 and the last, 86256, is 23:57:36.
    for (int s = 0; s < SecsPerDay; s += 599) {
        TDateTime back = -1;
        TTime t = EncodeTime(s / 3600, s / 60 % 60, s % 60);
        ASSERT_TRUE(TextToTime(TimeToText(t, fs), fs, back)) << WideToUtf8(TimeToText(t, fs));
        EXPECT_EQ(TimeOfDayMSecs(back), s * 1000ll);
    }
    EXPECT_NE(locale.UserUILanguage(), 0);
}

TEST(SettingsWine, TextsTheOsFormatsAreRead) {
    // Older files hold the time texts the system formatted with the same settings.
    TFormatSettings fs = TUserLocale().FormatSettings();
    // Only when the round-trip formats equal the user's own can text formatted by the OS be
    // compared one to one at 817.
    if (RoundTripTimeFormat(fs) != fs.LongTimeFormat || RoundTripDateFormat(fs) != fs.ShortDateFormat) {
        GTEST_SKIP() << "the user's formats lose seconds or the century";
    }
    // A step of 3599 s gives 25 samples, each one second earlier in its hour: 00:59:59, 01:59:58,
    // and so on.
    for (int s = 0; s < SecsPerDay; s += 3599) {
        SYSTEMTIME st{};
        st.wYear = 2026;
        st.wMonth = 2;
        st.wDay = 28;
        st.wHour = static_cast<WORD>(s / 3600);
        st.wMinute = static_cast<WORD>(s / 60 % 60);
        st.wSecond = static_cast<WORD>(s % 60);
        wchar_t time[80] = {}, date[80] = {};
        ASSERT_GT(GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, 0, &st, nullptr, time, 80), 0);
        ASSERT_GT(GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr, date, 80, nullptr), 0);
        TDateTime value = -1;
        ASSERT_TRUE(TextToTime(time, fs, value)) << WideToUtf8(time);
        EXPECT_EQ(TimeOfDayMSecs(value), s * 1000ll);
        ASSERT_TRUE(TextToDateTime(std::wstring(date) + L" " + time, fs, value)) << WideToUtf8(date);
        // 1e-8 of a day is under one millisecond.
        EXPECT_NEAR(value, EncodeDate(2026, 2, 28) + EncodeTime(st.wHour, st.wMinute, st.wSecond), 1e-8);
        EXPECT_EQ(TimeToText(value, fs), time);
    }
}

TEST(SettingsWine, DpapiNeedsOurEntropy) {
    TDpapiProtector protector;
    std::string blob, plain;
    ASSERT_TRUE(protector.Protect("secret", blob));
    EXPECT_EQ(blob.find("secret"), std::string::npos);
    ASSERT_TRUE(protector.Unprotect(blob, plain));
    EXPECT_EQ(plain, "secret");

    // Another program of the same user, without our entropy, gets nothing.
    DATA_BLOB in{static_cast<DWORD>(blob.size()), reinterpret_cast<BYTE*>(blob.data())};
    DATA_BLOB out{};
    // The blob was made with entropy, so unprotecting it without that entropy must fail;
    // CRYPTPROTECT_UI_FORBIDDEN keeps the call from prompting.
    EXPECT_FALSE(CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out));
    if (out.pbData) LocalFree(out.pbData);
}

}  // namespace
