#include <gtest/gtest.h>

#include "settings/Config.h"
#include "settings/IniFile.h"
#include "settings/Policies.h"
#include "tests/settings/SettingsFakes.h"

namespace {

bool TPolicies::*const kSwitches[] = {&TPolicies::UpdateCheckOff, &TPolicies::NewsOff, &TPolicies::InstallReportOff,
                                       &TPolicies::FeedbackOff, &TPolicies::SupportOff};
const wchar_t* const kSwitchNames[] = {policy::kDisableUpdateCheck, policy::kDisableNews,
                                       policy::kDisableInstallReport, policy::kDisableFeedback,
                                       policy::kDisableSupport};

TEST(PolicyReader, AnEmptyKeyIsNoPolicy) {
    TFakePolicyKey key;
    EXPECT_EQ(ReadPolicies(key), TPolicies{});
}

TEST(PolicyReader, EachSwitchIsOnOnlyForADwordOfOne) {
    struct TCase {
        const char* What;
        std::function<void(TFakePolicyKey&, const std::wstring&)> Put;
        bool On;
    };
    const TCase cases[] = {
        {"dword 1", [](TFakePolicyKey& k, const std::wstring& n) { k.Dword(n, 1); }, true},
        {"dword 0", [](TFakePolicyKey& k, const std::wstring& n) { k.Dword(n, 0); }, false},
        {"dword 2", [](TFakePolicyKey& k, const std::wstring& n) { k.Dword(n, 2); }, false},
        {"dword with the sign bit", [](TFakePolicyKey& k, const std::wstring& n) { k.Dword(n, 0x80000001u); }, false},
        {"text \"1\"", [](TFakePolicyKey& k, const std::wstring& n) { k.Text(n, L"1"); }, false},
        {"three bytes", [](TFakePolicyKey& k, const std::wstring& n) { k.Raw(n, kRegDword, std::string("\1\0\0", 3)); },
         false},
        {"qword 1", [](TFakePolicyKey& k, const std::wstring& n) { k.Raw(n, kRegQword, std::string("\1\0\0\0\0\0\0\0", 8)); },
         false},
    };
    for (const TCase& c : cases) {
        for (size_t i = 0; i < std::size(kSwitches); ++i) {
            TFakePolicyKey key;
            c.Put(key, kSwitchNames[i]);
            TPolicies p = ReadPolicies(key);
            for (size_t j = 0; j < std::size(kSwitches); ++j) {
                EXPECT_EQ(p.*kSwitches[j], c.On && i == j) << c.What << " in " << i << ", switch " << j;
            }
        }
    }
}

TEST(PolicyReader, OnlineServicesOffSwitchesOffEveryService) {
    TFakePolicyKey key;
    key.Dword(policy::kDisableOnlineServices, 1);
    key.Dword(policy::kDisableNews, 0);  // one service's own switch cannot turn it back on
    TPolicies p = ReadPolicies(key);
    for (auto member : kSwitches) EXPECT_TRUE(p.*member);

    key.Dword(policy::kDisableOnlineServices, 0);
    EXPECT_EQ(ReadPolicies(key), TPolicies{});
}

TEST(PolicyReader, DefaultLanguageIsAPlainFileName) {
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"German", L"German"},
        {L"Chinese (Simplified)", L"Chinese (Simplified)"},
        {L"Portugu\x00EAs-BR", L"Portugu\x00EAs-BR"},
        {L"", L""},
        {L"..\\..\\Windows\\win", L""},
        {L"a/b", L""},
        {L"English.ini", L""},
        {L"C:German", L""},
        {L" German", L""},
        {std::wstring(65, L'x'), L""},
    };
    for (const auto& [value, expected] : cases) {
        TFakePolicyKey key;
        key.Text(policy::kDefaultLanguage, value);
        EXPECT_EQ(ReadPolicies(key).DefaultLanguage, expected) << std::string(value.begin(), value.end());
    }
    TFakePolicyKey expand;
    expand.Text(policy::kDefaultLanguage, L"German", kRegExpandSz);
    EXPECT_EQ(ReadPolicies(expand).DefaultLanguage, L"");
}

TEST(PolicyReader, PolicyTimes) {
    const std::pair<const wchar_t*, int> cases[] = {
        {L"22:00", 22 * 60}, {L"07:05", 7 * 60 + 5}, {L"7:05", 7 * 60 + 5}, {L"00:00", 0}, {L"23:59", 23 * 60 + 59},
        {L"24:00", -1},      {L"12:60", -1},         {L"7:5", -1},          {L"", -1},     {L"12", -1},
        {L"12:00:00", -1},   {L"-1:00", -1},         {L"1a:00", -1},        {L"123:00", -1}, {L":30", -1},
    };
    for (const auto& [text, minutes] : cases) {
        TTime t = -5;
        const std::string shown(text, text + std::wstring(text).size());
        EXPECT_EQ(ParsePolicyTime(text, t), minutes >= 0) << shown;
        if (minutes >= 0) {
            EXPECT_NEAR(t * 1440.0, minutes, 1e-9) << shown;
        }
    }
}

// A weekly Monday-and-Friday shutdown at 18:30 with a 10-minute reminder.
void PutWeeklyTask(TFakePolicyKey& key) {
    key.Dword(policy::kTaskAction, csShutdown);
    key.Dword(policy::kTaskKind, stWeekly);
    key.Text(policy::kTaskTime, L"18:30");
    key.Dword(policy::kTaskDays, (1 << 2) | (1 << 6));
    key.Dword(policy::kTaskReminder, 10);
}

TEST(PolicyReader, AWellFormedTaskIsEnforced) {
    TFakePolicyKey key;
    PutWeeklyTask(key);
    TEnforcedTask t = ReadPolicies(key).Task;
    EXPECT_TRUE(t.On);
    EXPECT_EQ(t.Action, csShutdown);
    EXPECT_EQ(t.Kind, stWeekly);
    EXPECT_NEAR(t.Time * 1440, 18 * 60 + 30, 1e-9);
    EXPECT_EQ(t.Days, (1 << 2) | (1 << 6));
    EXPECT_EQ(t.ReminderMinutes, 10);

    // A daily task needs no days, and takes none.
    TFakePolicyKey daily;
    daily.Dword(policy::kTaskAction, csHibernation);
    daily.Dword(policy::kTaskKind, stDaily);
    daily.Text(policy::kTaskTime, L"23:00");
    daily.Dword(policy::kTaskDays, 0x7FFFFFFF);
    t = ReadPolicies(daily).Task;
    EXPECT_TRUE(t.On);
    EXPECT_EQ(t.Days, 0);
    EXPECT_EQ(t.ReminderMinutes, -1);  // none given: the user's reminder stays

    // Day 31 is the sign bit of a monthly set.
    TFakePolicyKey monthly;
    monthly.Dword(policy::kTaskAction, csLock);
    monthly.Dword(policy::kTaskKind, stMonthly);
    monthly.Text(policy::kTaskTime, L"12:00");
    monthly.Dword(policy::kTaskDays, 0x80000000u);
    t = ReadPolicies(monthly).Task;
    EXPECT_TRUE(t.On);
    EXPECT_EQ(t.Days, static_cast<int32_t>(0x80000000u));
}

TEST(PolicyReader, AMalformedPartLeavesTheTaskOut) {
    struct TCase {
        const char* What;
        std::function<void(TFakePolicyKey&)> Spoil;
    };
    const TCase cases[] = {
        {"no action", [](TFakePolicyKey& k) { k.Values.erase(policy::kTaskAction); }},
        {"action 7", [](TFakePolicyKey& k) { k.Dword(policy::kTaskAction, 7); }},
        {"action as text", [](TFakePolicyKey& k) { k.Text(policy::kTaskAction, L"0"); }},
        {"no kind", [](TFakePolicyKey& k) { k.Values.erase(policy::kTaskKind); }},
        {"one-time kind", [](TFakePolicyKey& k) { k.Dword(policy::kTaskKind, stSpacial); }},
        {"idle kind", [](TFakePolicyKey& k) { k.Dword(policy::kTaskKind, stOnidle); }},
        {"kind 7", [](TFakePolicyKey& k) { k.Dword(policy::kTaskKind, 7); }},
        {"kind far out", [](TFakePolicyKey& k) { k.Dword(policy::kTaskKind, 0xFFFFFFFFu); }},
        {"no time", [](TFakePolicyKey& k) { k.Values.erase(policy::kTaskTime); }},
        {"time 25:00", [](TFakePolicyKey& k) { k.Text(policy::kTaskTime, L"25:00"); }},
        {"time as a number", [](TFakePolicyKey& k) { k.Dword(policy::kTaskTime, 1830); }},
        {"weekly without days", [](TFakePolicyKey& k) { k.Values.erase(policy::kTaskDays); }},
        {"weekly with no day", [](TFakePolicyKey& k) { k.Dword(policy::kTaskDays, 0); }},
        {"weekly with bit 0", [](TFakePolicyKey& k) { k.Dword(policy::kTaskDays, 1); }},
        {"weekly with bit 8", [](TFakePolicyKey& k) { k.Dword(policy::kTaskDays, (1 << 2) | (1 << 8)); }},
        {"monthly with bit 0",
         [](TFakePolicyKey& k) {
             k.Dword(policy::kTaskKind, stMonthly);
             k.Dword(policy::kTaskDays, 1);
         }},
    };
    for (const TCase& c : cases) {
        TFakePolicyKey key;
        PutWeeklyTask(key);
        c.Spoil(key);
        const TPolicies p = ReadPolicies(key);
        EXPECT_EQ(p.Task, TEnforcedTask{}) << c.What;
        // Refused visibly: the user is told the administrator's task is invalid.
        EXPECT_TRUE(p.TaskInvalid) << c.What;
        EXPECT_FALSE(p.TaskInvalidReason.empty()) << c.What;
    }
}

TEST(PolicyReader, TheReasonNamesTheValueThatSpoilsTheTask) {
    const std::pair<std::function<void(TFakePolicyKey&)>, std::wstring> cases[] = {
        {[](TFakePolicyKey& k) { k.Dword(policy::kTaskAction, 9); }, policy::kTaskAction},
        {[](TFakePolicyKey& k) { k.Values.erase(policy::kTaskKind); }, policy::kTaskKind},
        {[](TFakePolicyKey& k) { k.Text(policy::kTaskTime, L"6 pm"); }, policy::kTaskTime},
        {[](TFakePolicyKey& k) { k.Dword(policy::kTaskDays, 0); }, policy::kTaskDays},
    };
    for (const auto& [spoil, name] : cases) {
        TFakePolicyKey key;
        PutWeeklyTask(key);
        spoil(key);
        const TPolicies p = ReadPolicies(key);
        EXPECT_TRUE(p.TaskInvalid) << std::string(name.begin(), name.end());
        EXPECT_NE(p.TaskInvalidReason.find(name), std::wstring::npos) << std::string(name.begin(), name.end());
    }
}

TEST(PolicyReader, NoTaskValuesOrAReminderAloneIsNoInvalidTask) {
    TFakePolicyKey key;
    key.Dword(policy::kDisableNews, 1);
    EXPECT_FALSE(ReadPolicies(key).TaskInvalid);
    key.Dword(policy::kTaskReminder, 10);
    const TPolicies p = ReadPolicies(key);
    EXPECT_FALSE(p.TaskInvalid);
    EXPECT_FALSE(p.Task.On);

    TFakePolicyKey good;
    PutWeeklyTask(good);
    EXPECT_FALSE(ReadPolicies(good).TaskInvalid);
    EXPECT_TRUE(ReadPolicies(good).TaskInvalidReason.empty());
}

TEST(PolicyReader, AMalformedReminderKeepsTheTaskAndTheUsersReminder) {
    const std::pair<std::function<void(TFakePolicyKey&)>, int> cases[] = {
        {[](TFakePolicyKey& k) { k.Dword(policy::kTaskReminder, 0); }, 0},
        {[](TFakePolicyKey& k) { k.Dword(policy::kTaskReminder, kMaxPolicyReminderMinutes); }, 1440},
        {[](TFakePolicyKey& k) { k.Dword(policy::kTaskReminder, kMaxPolicyReminderMinutes + 1); }, -1},
        {[](TFakePolicyKey& k) { k.Text(policy::kTaskReminder, L"5"); }, -1},
    };
    for (const auto& [put, minutes] : cases) {
        TFakePolicyKey key;
        PutWeeklyTask(key);
        put(key);
        TEnforcedTask t = ReadPolicies(key).Task;
        EXPECT_TRUE(t.On);
        EXPECT_EQ(t.ReminderMinutes, minutes);
    }
}

// ---- The policies over the settings file ---------------------------------------

const std::wstring kFile = L"C:\\Users\\u\\AppData\\Roaming\\Dormero\\config.ini";

class PolicySettingsTest : public testing::Test, protected TFakeConfigSeams {
protected:
    TFakePolicyKey Key;
    TEditorValues Controls = FakeEditorValues();

    TConfigStore Store() {
        TConfigSeams seams = Seams([] { return EncodeDate(2026, 12, 13); });
        seams.Policies = &Key;
        return TConfigStore(seams);
    }
    void PutFile(const std::wstring& text) { Files.Files[kFile] = EncodeUtf16File(text); }
    std::pair<TConfig, TShutDownTask> Load() {
        TConfig c;
        c.ConfigFile = kFile;
        TShutDownTask t;
        Store().LoadConfig(c, t);
        return {c, t};
    }
    TIniFile Written() {
        TIniFile ini;
        ini.LoadFromBytes(Files.Files.at(kFile), CodePage);
        return ini;
    }
    // The user's own daily 06:15 hibernation, armed with a password, a 3-minute reminder.
    static constexpr const wchar_t* kUserFile =
        L"[Settings]\r\nLanguage=English\r\nNews=1\r\nCheckNewVer=1\r\nDialyTime=06:15:00\r\nFiveRember=1\r\n"
        L"RemberTime=3\r\nTimeCase=3\r\nPeriodW=8\r\nAction=3\r\nstarted=1\r\nenabPsw=1\r\nPsw=pw\r\n";
};

TEST_F(PolicySettingsTest, WithoutPoliciesTheUsersSettingsStand) {
    PutFile(kUserFile);
    auto [c, t] = Load();
    EXPECT_TRUE(c.GetNews);
    EXPECT_TRUE(c.AutoUpdate);
    EXPECT_EQ(c.Aciton, csHibernation);
    EXPECT_TRUE(PolicyAllowsCancel(c));
}

TEST_F(PolicySettingsTest, OnlineServicesOffBeatTheUsersChoiceAndSendNoReport) {
    PutFile(kUserFile);
    Key.Dword(policy::kDisableOnlineServices, 1);
    auto [c, t] = Load();
    EXPECT_FALSE(c.AutoUpdate);
    EXPECT_FALSE(c.GetNews);
    EXPECT_TRUE(Report.Calls.empty());  // the file holds no version: without the policy it would report
    EXPECT_TRUE(c.Policies.FeedbackOff);
    EXPECT_TRUE(c.Policies.SupportOff);

    // The report alone.
    Key.Values.clear();
    Key.Dword(policy::kDisableInstallReport, 1);
    auto [r, rt] = Load();
    EXPECT_TRUE(r.AutoUpdate);
    EXPECT_TRUE(Report.Calls.empty());
    Key.Values.clear();
    Load();
    EXPECT_EQ(Report.Calls.size(), 1u);
}

TEST_F(PolicySettingsTest, AnEnforcedTaskStandsArmedOverTheUsersTask) {
    PutFile(kUserFile);
    PutWeeklyTask(Key);
    auto [c, t] = Load();
    EXPECT_EQ(c.TimeCase, stWeekly);
    EXPECT_EQ(c.Aciton, csShutdown);
    EXPECT_NEAR(c.DialyTime * 1440, 18 * 60 + 30, 1e-6);
    EXPECT_EQ(t.weekly, (1 << 2) | (1 << 6));
    EXPECT_TRUE(c.FiveRember);
    EXPECT_EQ(c.RemberTime, 10);
    EXPECT_TRUE(c.started);
    EXPECT_FALSE(c.enabPsw);  // the user's password guards nothing of it
    EXPECT_TRUE(c.Psw.empty());
    EXPECT_FALSE(PolicyAllowsCancel(c));

    // A reminder of 0 switches the reminder off.
    Key.Dword(policy::kTaskReminder, 0);
    EXPECT_FALSE(Load().first.FiveRember);
}

TEST_F(PolicySettingsTest, ASaveKeepsTheUsersOwnValuesOfWhatPoliciesSet) {
    PutFile(kUserFile);
    PutWeeklyTask(Key);
    Key.Dword(policy::kDisableUpdateCheck, 1);
    auto [c, t] = Load();
    t.IsAt = stWeekly;
    Controls.DailyTime = c.DialyTime;
    Controls.Action = static_cast<TShutAction>(c.Aciton);
    Controls.Remind = true;
    ASSERT_TRUE(Store().SaveConfig(c, t, Controls));

    TIniFile ini = Written();
    const std::pair<const wchar_t*, const wchar_t*> kept[] = {
        {L"CheckNewVer", L"1"}, {L"DialyTime", L"06:15:00"}, {L"RemberTime", L"3"}, {L"TimeCase", L"3"},
        {L"PeriodW", L"8"},     {L"Action", L"3"},           {L"started", L"1"},    {L"enabPsw", L"1"},
        {L"Psw", L"pw"},        {L"FiveRember", L"1"},
    };
    for (const auto& [key, value] : kept) EXPECT_EQ(ini.ReadString(L"Settings", key, L"?"), value) << key;
    // A key the user never had stays out of the file.
    EXPECT_FALSE(ini.ValueExists(L"Settings", L"PeriodM"));
    EXPECT_EQ(ini.ReadString(L"Settings", L"News", L""), L"1");  // no policy on it: written as held

    // Once the policies are gone, the user's own task comes back.
    Key.Values.clear();
    auto [after, at] = Load();
    EXPECT_EQ(after.TimeCase, stDaily);
    EXPECT_EQ(after.Aciton, csHibernation);
    EXPECT_TRUE(after.AutoUpdate);
    EXPECT_TRUE(after.enabPsw);
}

TEST_F(PolicySettingsTest, TheDefaultLanguageServesOnlyAUserWithoutOne) {
    Key.Text(policy::kDefaultLanguage, L"Chinese (Simplified)");
    EXPECT_EQ(Load().first.Language, L"Chinese (Simplified)");
    EXPECT_EQ(Language.Picks, 0);
    EXPECT_EQ(Language.Loaded.back(), L"Chinese (Simplified)");

    // No such file: the user's UI language as before.
    Key.Text(policy::kDefaultLanguage, L"Klingon");
    EXPECT_EQ(Load().first.Language, Language.Picked);

    // The user's own choice stands.
    Key.Text(policy::kDefaultLanguage, L"Chinese (Simplified)");
    PutFile(kUserFile);
    EXPECT_EQ(Load().first.Language, L"English");
}

}  // namespace
