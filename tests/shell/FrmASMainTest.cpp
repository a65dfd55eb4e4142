// The main window on the headless kit: arming through its controls, the tick,
// the reminder, cancelling, re-arming a saved task, closing while armed.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

#include "settings/IniFile.h"
#include "settings/PasswordStore.h"
#include "shell/FrmASMain.h"
#include "system/TextUtil.h"
#include "shell/ManagedSettings.h"
#include "tests/QorUI/QorScriptedHost.h"
#include "tests/fakes/FakePowerOps.h"
#include "tests/fakes/FakeTrayShell.h"
#include "tests/settings/SettingsFakes.h"

namespace {

struct FakeMainOs : IMainWindowOs {
    TQorScriptedHost* host = nullptr;
    TDateTime start = EncodeDate(2026, 12, 13) + EncodeTime(12, 0, 0);
    TDateTime shift = 0;  // a clock set forward or back
    uint32_t lastInput = 0;
    TFormatSettings formats = GermanFormats();
    int broughtToFront = 0, companionNotified = 0;

    TDateTime Now() override { return start + shift + host->Now() / MSecsPerDay; }
    uint32_t TickCount() override { return static_cast<uint32_t>(host->Now()); }
    uint64_t AwakeMs() override { return 5000000 + static_cast<uint64_t>(host->Now()); }
    uint32_t LastInputTick() override { return lastInput; }
    TFormatSettings Formats() override { return formats; }
    bool IsDesktopShellVisible() override { return true; }
    void BringToFront() override { ++broughtToFront; }
    void NotifyCompanionWindow() override { ++companionNotified; }
};

class MainWindow : public testing::Test {
protected:
    TQorScriptedHost host;
    FakeMainOs os;
    TJournal journal;
    TFakePowerOps power{journal};
    TFakeConfigSeams settings;
    std::unique_ptr<TConfigStore> store;
    std::vector<bool> registrations;
    std::vector<std::wstring> logonTaskMessages;  // what the logon task says when it is made
    std::vector<TNoticeRequest> notices;
    std::function<TNoticeAnswer(const TNoticeRequest&)> noticeAnswer;
    std::vector<std::wstring> passwordPrompts;
    bool passwordAnswer = false;
    std::map<std::wstring, std::wstring> texts;  // "section/key" -> the active language's text
    TLangFont langFont;
    std::vector<std::wstring> openedPages;
    std::vector<std::wstring> switched;
    TFrmASMain* current = nullptr;
    TOrvaTrayIcon* tray = nullptr;
    IHibernationSystem* hibernation = nullptr;

    TFakePolicyKey policies;  // the machine's policy key, empty unless a test fills it

    // The system's processes by name, and a count of the waits on them.
    struct FakeProcesses : IProcessSource {
        std::vector<TRunningProgram> running;
        int waited = 0;
        int Attach(const std::wstring& name) override {
            waited = static_cast<int>(std::count_if(running.begin(), running.end(),
                                                    [&](const TRunningProgram& p) { return SameText(p.Name, name); }));
            return waited;
        }
        int StillRunning() override { return waited = std::min<int>(waited, static_cast<int>(running.size())); }
        void Release() override { waited = 0; }
        std::vector<TRunningProgram> List() override { return running; }
    } processes;
    // Counters that move by a fixed use per second of the host's clock.
    struct FakeCounters : ISystemCounters {
        TQorScriptedHost* host = nullptr;
        int busyPermille = 20;
        uint64_t bytesPerSecond = 1024;
        TCounterReading Read() override {
            TCounterReading r;
            r.AwakeMs = static_cast<uint64_t>(host->Now()) + 1000;
            r.HasCpu = r.HasNet = true;
            const uint64_t s = r.AwakeMs / 1000;
            r.KernelTime = s * 1000;
            r.IdleTime = s * (1000 - busyPermille);
            r.Interfaces = {{3, s * bytesPerSecond, true}};
            return r;
        }
    } counters;

    void SetUp() override {
        os.host = &host;
        settings.Locale.Settings = os.formats;
        TConfigSeams seams = settings.Seams([this] { return os.Now(); });
        seams.Policies = &policies;
        store = std::make_unique<TConfigStore>(seams);
    }

    std::unique_ptr<TFrmASMain> Create(bool startHidden = false) {
        TMainWindowDeps deps;
        deps.Os = &os;
        deps.Power = &power;
        deps.PowerVersion = {true, true};
        deps.Store = store.get();
        deps.Files = &settings.Files;
        deps.Lang = [this](const std::wstring& section, const std::wstring& key, const std::wstring& d) {
            auto it = texts.find(section + L"/" + key);
            return it == texts.end() ? d : it->second;
        };
        deps.LangFont = [this] { return langFont; };
        deps.LanguageNames = [] { return std::vector<std::wstring>{L"English", L"German"}; };
        deps.SwitchLanguage = [this](TConfig& config, const std::wstring& name) {
            switched.push_back(name);
            config.Language = name;
            current->ApplyLanguage();
        };
        deps.OpenWebPage = [this](const std::wstring& path) { openedPages.push_back(path); };
        deps.RegisterSystemTask = [this](TConfig& config, bool on) {
            registrations.push_back(on);
            config.AutoRun = on;
            return on ? logonTaskMessages : std::vector<std::wstring>{};
        };
        deps.RunNotice = [this](const TNoticeRequest& r) {
            notices.push_back(r);
            return noticeAnswer ? noticeAnswer(r) : TNoticeAnswer{};
        };
        deps.AskPassword = [this](const std::wstring& hint) {
            passwordPrompts.push_back(hint);
            return passwordAnswer;
        };
        deps.ShowFutureTip = [] { return true; };
        deps.Hibernation = hibernation;
        deps.ExeFile = L"C:\\Dormero\\Dormero.exe";
        deps.AppDataFolder = L"C:\\Users\\me\\AppData\\Roaming\\";
        deps.StartHidden = startHidden;
        deps.SystemAppsDark = systemAppsDark;
        deps.Tray = tray;
        deps.Processes = &processes;
        counters.host = &host;
        deps.Counters = &counters;
        auto form = std::make_unique<TFrmASMain>(std::move(deps));
        current = form.get();
        form->FormCreate();
        // As the program does: a start into the notification area ("-a") never shows the window.
        if (!form->NeedHide) form->ShowMainWindow();
        host.ProcessMessages();
        return form;
    }

    std::function<std::optional<bool>()> systemAppsDark;

    int Count(const std::string& prefix) const {
        return static_cast<int>(std::count_if(journal.begin(), journal.end(),
                                              [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
    }
    const std::string* ConfigText() const {
        for (const auto& [path, bytes] : settings.Files.Files) {
            if (path.size() >= 10 && path.substr(path.size() - 10) == L"config.ini") return &bytes;
        }
        return nullptr;
    }
    // A settings file beside the program, where the next start finds it.
    void SeedConfig(const std::string& bytes) {
        settings.Files.Files.clear();
        settings.Files.Files[L"C:\\Dormero\\config.ini"] = bytes;
    }
    // Answers the next message box with OK and keeps its text.
    void AnswerBox(std::wstring& shown) {
        host.Answer([&shown](TQorForm& box) {
            if (auto* msg = dynamic_cast<TQorMsgForm*>(&box)) shown = msg->MessageLabel().Caption();
            TQorScriptedHost::PressButton(box, L"Ok");
        });
    }
    static bool Contains(const std::string& utf16le, const char* ascii) {
        std::string wide;
        for (const char* p = ascii; *p; ++p) {
            wide.push_back(*p);
            wide.push_back('\0');
        }
        return utf16le.find(wide) != std::string::npos;
    }
};

TEST_F(MainWindow, CountdownArmedThroughTheControlsFiresOnItsSecond) {
    auto form = Create();
    form->RbShutdown->Click();
    form->ckfromnow->Click();
    form->edtfrmh->SetPosition(0);
    form->edtfrmm->SetPosition(1);
    form->ckremind->SetChecked(false);
    host.ProcessMessages();

    form->btnstart->Click();
    ASSERT_TRUE(form->IsArmed());
    EXPECT_TRUE(form->tmr1->Enabled());
    EXPECT_FALSE(form->Visible()) << "armed: the window waits in the notification area";
    EXPECT_EQ(form->btnstart->Caption(), L"Cancel Task");
    EXPECT_FALSE(form->ckfromnow->IsEnabled());
    EXPECT_EQ(Count("SetThreadExecutionState 0x80000001"), 1);
    const std::string* saved = ConfigText();
    ASSERT_NE(saved, nullptr);
    EXPECT_TRUE(Contains(*saved, "started=1"));
    EXPECT_TRUE(registrations.empty()) << "a countdown needs no logon task";

    host.Advance(59 * 1000);
    EXPECT_EQ(Count("ExitWindowsEx"), 0);
    host.Advance(1000);
    EXPECT_EQ(Count("ExitWindowsEx"), 1) << "the 60th tick fires";
    EXPECT_EQ(Count("EndOwnProcess"), 1);
}

TEST_F(MainWindow, ReminderComesOnceWithTheSecondsLeftAndPostponeMovesTheMoment) {
    auto form = Create();
    form->ckfromnow->Click();
    form->edtfrmh->SetPosition(0);
    form->edtfrmm->SetPosition(2);
    form->ckremind->SetChecked(true);
    form->edtTime->SetCaption(L"5");
    noticeAnswer = [](const TNoticeRequest&) { return TNoticeAnswer{nrPostpone, false, 10}; };
    form->btnstartClick();
    host.Advance(1000);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].Seconds, 119);
    EXPECT_EQ(notices[0].Kind, stFromnow);
    EXPECT_EQ(form->TaskInfo().AfterTime, 119 + 600);
    EXPECT_TRUE(form->TaskInfo().HintMe);
}

TEST_F(MainWindow, CancelInTheReminderStopsTheCountdownBeforeItFires) {
    auto form = Create();
    form->ckfromnow->Click();
    form->edtfrmh->SetPosition(0);
    form->edtfrmm->SetPosition(1);  // inside the reminder's five minutes at once
    form->ckremind->SetChecked(true);
    noticeAnswer = [](const TNoticeRequest&) { return TNoticeAnswer{nrCancel, false, 0}; };
    form->btnstartClick();
    host.Advance(1000);
    EXPECT_EQ(notices.size(), 1u);
    EXPECT_EQ(Count("ExitWindowsEx"), 0);
    EXPECT_FALSE(form->IsArmed());
    EXPECT_FALSE(form->tmr1->Enabled());
}

TEST_F(MainWindow, DailyTaskRegistersTheLogonTaskAndIsReArmedAtTheNextStart) {
    {
        auto form = Create();
        form->rblock->Click();
        form->ckdaily->Click();
        form->pkdaily->SetDateTime(EncodeTime(22, 0, 0));
        form->btnstartClick();
        ASSERT_TRUE(form->IsArmed());
        EXPECT_EQ(registrations, std::vector<bool>{true});
        EXPECT_NEAR(form->TaskInfo().at, EncodeDate(2026, 12, 13) + EncodeTime(22, 0, 0), 1e-6);
        form->FormDestroy();
        EXPECT_EQ(os.companionNotified, 1) << "a window of the companion class hears that the program ends";
    }
    registrations.clear();
    int writes = settings.Files.Writes;
    journal.clear();
    auto again = Create(true);
    EXPECT_TRUE(again->IsArmed());
    EXPECT_TRUE(again->tmr1->Enabled());
    EXPECT_TRUE(again->ckdaily->Checked());
    EXPECT_TRUE(again->rblock->Checked());
    EXPECT_NEAR(again->TaskInfo().at, EncodeDate(2026, 12, 13) + EncodeTime(22, 0, 0), 1e-6);
    EXPECT_EQ(settings.Files.Writes, writes) << "re-arming at start saves nothing";
    EXPECT_TRUE(registrations.empty()) << "nor registers the logon task again";
    EXPECT_EQ(Count("SetThreadExecutionState"), 0);
}

// A start into the notification area whose first icon the shell refuses (not
// ready yet at logon) tries again until the icon is there.
// Hidden, nothing is drawn for nobody: the clock stops and the status band waits,
// while the tray's tip still tells the time left; the window catches up when shown.
TEST_F(MainWindow, HiddenTheClockStopsAndTheStatusBandCatchesUpWhenShown) {
    auto form = Create();
    form->ckfromnow->Click();
    form->edtfrmh->SetPosition(0);
    form->edtfrmm->SetPosition(5);
    form->ckremind->SetChecked(false);
    host.ProcessMessages();
    form->btnstart->Click();
    ASSERT_TRUE(form->IsArmed());
    ASSERT_FALSE(form->Visible());
    auto bandText = [&form] {
        std::wstring text;
        for (const TQorTextRun& run : form->lblShutinfo->Runs()) text += run.Text;
        return text;
    };
    const std::wstring band = bandText();
    const std::wstring clock = form->lblcurtime->Caption();
    const std::wstring tip = form->GetTrayHint();
    host.Advance(3000);
    EXPECT_FALSE(form->Timer1->Enabled()) << "the clock's timer stops while hidden";
    EXPECT_TRUE(form->tmr1->Enabled());
    EXPECT_EQ(bandText(), band) << "not laid out while hidden";
    EXPECT_NE(form->GetTrayHint(), tip) << "the tip tells the time left now";

    form->ShowMainWindow();
    EXPECT_TRUE(form->Timer1->Enabled());
    EXPECT_NE(bandText(), band) << "the band shows the time left now";
    EXPECT_NE(form->lblcurtime->Caption(), clock) << "and the clock the time now";
}

TEST_F(MainWindow, AHiddenStartTriesTheIconAgainUntilTheShellTakesIt) {
    auto log = std::make_shared<TFakeTrayLog>();
    auto shell = std::make_unique<TFakeTrayShell>(log);
    shell->Results = {false, false};  // the first two adds are refused
    TOrvaTrayIcon icon(std::move(shell));
    tray = &icon;
    auto form = Create(true);
    host.Advance(10 * 1000);
    EXPECT_FALSE(form->Visible());
    EXPECT_TRUE(icon.Visible());
    EXPECT_EQ(std::count(log->Steps.begin(), log->Steps.end(), "add"), 3);
    host.Advance(10 * 1000);
    EXPECT_EQ(std::count(log->Steps.begin(), log->Steps.end(), "add"), 3) << "no more once it is there";
    tray = nullptr;
    form.reset();
}

// Wherever the program ends itself, its notification-area icon goes first.
TEST_F(MainWindow, TheIconGoesBeforeTheProgramEndsItself) {
    struct Case {
        const char* name;
        std::function<void(TFrmASMain&)> end;
    } cases[] = {
        {"a one-time hibernation, after the wake",
         [this](TFrmASMain& f) {
             f.rbHibernation->Click();
             f.ckfromnow->Click();
             f.edtfrmh->SetCaption(L"0");
             f.edtfrmm->SetCaption(L"1");
             f.ckremind->SetChecked(false);
             f.btnstartClick();
             host.Advance(61 * 1000);
         }},
        {"told to end at once", [](TFrmASMain& f) { f.Perform(WM_END_AT_ONCE); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        journal.clear();
        settings.Files.Files.clear();
        auto log = std::make_shared<TFakeTrayLog>();
        TOrvaTrayIcon icon(std::make_unique<TFakeTrayShell>(log));
        tray = &icon;
        auto form = Create();
        form->HideToTray();
        ASSERT_TRUE(icon.Visible());
        c.end(*form);
        ASSERT_GE(Count("EndOwnProcess"), 1);  // the fake ends nothing: a tick may come again
        EXPECT_FALSE(icon.Visible());
        EXPECT_EQ(log->Steps.back(), "delete");
        form.reset();
        tray = nullptr;
    }
}

TEST_F(MainWindow, CountdownIsNotReArmedAtTheNextStart) {
    {
        auto form = Create();
        form->ckfromnow->Click();
        form->edtfrmm->SetPosition(30);
        form->btnstartClick();
        ASSERT_TRUE(form->IsArmed());
        form->FormDestroy();
    }
    auto again = Create();
    EXPECT_FALSE(again->IsArmed());
    EXPECT_FALSE(again->tmr1->Enabled());
}

TEST_F(MainWindow, CancelAsksAndDeletesTheLogonTask) {
    auto form = Create();
    TQorMenuItem* autoRun = form->pmsys->Get(5);
    form->ckdaily->Click();
    form->btnstartClick();
    ASSERT_TRUE(form->IsArmed());
    EXPECT_TRUE(autoRun->Checked()) << "the menu's mark shows the logon task";
    host.Answer([](TQorForm& box) { EXPECT_TRUE(TQorScriptedHost::PressButton(box, L"No")); });
    form->btnstartClick();
    EXPECT_TRUE(form->IsArmed()) << "No keeps the task";
    host.Answer([](TQorForm& box) { EXPECT_TRUE(TQorScriptedHost::PressButton(box, L"Yes")); });
    form->btnstartClick();
    EXPECT_FALSE(form->IsArmed());
    EXPECT_EQ(registrations, (std::vector<bool>{true, false}));
    EXPECT_FALSE(autoRun->Checked());
    EXPECT_EQ(form->btnstart->Caption(), L"Start Task");
    EXPECT_TRUE(form->ckdaily->IsEnabled());

    // Saved at once: a program ended by any road (killed, the power gone) does not
    // bring the cancelled task back at its next start.
    form.reset();
    auto next = Create();
    EXPECT_FALSE(next->IsArmed());
    EXPECT_FALSE(next->tmr1->Enabled());
}

TEST_F(MainWindow, PasswordGuardsCancelling) {
    auto form = Create();
    form->ckdaily->Click();
    form->ckPsw->SetChecked(true);
    ASSERT_TRUE(form->edtPsw->Visible());
    form->edtPsw->UserReplaceText(L"Secret");
    EXPECT_EQ(form->Config.Psw, L"Secret");
    form->btnstartClick();
    ASSERT_TRUE(form->IsArmed());
    EXPECT_FALSE(form->edtPsw->Visible());
    EXPECT_FALSE(form->ckPsw->IsEnabled());

    passwordAnswer = false;
    form->btnstartClick();
    EXPECT_EQ(passwordPrompts.size(), 1u);
    EXPECT_TRUE(form->IsArmed());
    passwordAnswer = true;
    form->btnstartClick();
    EXPECT_FALSE(form->IsArmed());
    EXPECT_TRUE(form->ckPsw->IsEnabled());
}

TEST_F(MainWindow, ThePasswordBoxTakesNoMoreThanTheSettingsCanKeep) {
    auto form = Create();
    form->ckPsw->Click();
    EXPECT_TRUE(form->edtPsw->UserReplaceText(std::wstring(kPasswordMaxChars, L'x')));
    EXPECT_FALSE(form->edtPsw->UserReplaceText(std::wstring(kPasswordMaxChars + 1, L'y')));
    EXPECT_EQ(form->Config.Psw, std::wstring(kPasswordMaxChars, L'x'));
}

TEST_F(MainWindow, ProtectionWithoutAPasswordRefusesToArm) {
    auto form = Create();
    form->ckdaily->Click();
    form->ckPsw->SetChecked(true);
    std::wstring shown;
    host.Answer([&](TQorForm& box) {
        if (auto* msg = dynamic_cast<TQorMsgForm*>(&box)) shown = msg->MessageLabel().Caption();
        EXPECT_TRUE(TQorScriptedHost::PressButton(box, L"Ok"));
    });
    form->btnstartClick();
    EXPECT_FALSE(form->IsArmed());
    EXPECT_FALSE(form->tmr1->Enabled());
    EXPECT_EQ(shown, L"You have not set a password yet and cannot start the task");
}

// The settings of another account: the armed task comes back, the user hears
// that its password is lost, protection is off (cancelling asks Yes/No) and the
// stored password is still in the file after the window's save.
TEST_F(MainWindow, APasswordThatDoesNotDecryptHereIsToldAndKept) {
    {
        auto form = Create();
        form->ckdaily->Click();
        form->ckPsw->SetChecked(true);
        form->edtPsw->UserReplaceText(L"Secret");
        form->btnstartClick();
        ASSERT_TRUE(form->Config.started);
    }
    const std::wstring file = L"C:\\Users\\me\\AppData\\Roaming\\Dormero\\config.ini";
    TIniFile ini;
    ini.LoadFromBytes(settings.Files.Files.at(file), settings.CodePage);
    const std::wstring stored = ini.ReadString(L"Settings", L"Psw", L"");
    ASSERT_TRUE(StartsText(L"dpapi:", stored));
    // Another account's key: the same bytes no longer decrypt.
    ini.WriteString(L"Settings", L"Psw", L"dpapi:" + Base64Encode("sealed elsewhere"));
    settings.Files.Files[file] = ini.SaveToBytes();

    std::vector<std::wstring> shown;
    host.Answer([&](TQorForm& box) {
        if (auto* msg = dynamic_cast<TQorMsgForm*>(&box)) shown.push_back(msg->MessageLabel().Caption());
        TQorScriptedHost::PressButton(box, L"Ok");
    });
    auto again = Create(true);
    EXPECT_TRUE(shown.empty()) << "no box holds up the window's making";
    host.Advance(1500);
    ASSERT_EQ(shown.size(), 1u) << "told at the first tick of the window's clock";
    EXPECT_EQ(shown[0], L"The saved password could not be read on this user account. Password protection is off "
                        L"until you set a new password.");
    EXPECT_TRUE(again->Config.started);
    EXPECT_FALSE(again->ckPsw->Checked());

    host.Answer([](TQorForm& box) { EXPECT_TRUE(TQorScriptedHost::PressButton(box, L"No")); });
    again->btnstartClick();
    EXPECT_TRUE(passwordPrompts.empty()) << "protection is off: no password is asked for";
    EXPECT_TRUE(again->Config.started);
    again->FormDestroy();
    TIniFile saved;
    saved.LoadFromBytes(settings.Files.Files.at(file), settings.CodePage);
    EXPECT_EQ(saved.ReadString(L"Settings", L"Psw", L""), L"dpapi:" + Base64Encode("sealed elsewhere"));
}

// The program is chosen from the list of running ones; a program that does not
// run is refused; once it has ended and the grace is over the reminder says the
// close is gentle, and a refused gentle request is told and ends a one-time task.
TEST_F(MainWindow, ProgramEndsArmedThroughTheControlsWithAGentleClose) {
    processes.running = {{L"render.exe", L"Scene 4 - Render", 0x4711}, {L"svc.exe", L""}};
    auto form = Create();
    form->RbShutdown->Click();
    form->ckprogram->Click();
    form->ckgentle->SetChecked(true);
    form->ckremind->SetChecked(true);
    form->edtTime->SetCaption(L"5");
    ASSERT_EQ(form->cbbprogram->GetCount(), 2);
    EXPECT_EQ(form->cbbprogram->GetItem(0)->Caption(), L"render.exe \x2013 Scene 4 - Render");
    EXPECT_EQ(form->cbbprogram->GetItem(1)->Caption(), L"svc.exe");
    EXPECT_EQ(form->cbbprogram->GetItem(0)->Icon, 0x4711u) << "the program's icon is shown beside it";
    EXPECT_EQ(form->cbbprogram->GetItem(1)->Icon, 0u);
    form->cbbprogram->SetItemIndex(0);
    host.ProcessMessages();
    EXPECT_EQ(form->edtprogram->Text(), L"render.exe");
    EXPECT_TRUE(form->pnlProgram->IsEnabled());
    EXPECT_FALSE(form->pnlQuiet->IsEnabled());

    std::vector<TRunningProgram> list = processes.running;
    processes.running.clear();
    std::wstring shown;
    AnswerBox(shown);
    form->btnstartClick();
    EXPECT_FALSE(form->IsArmed());
    EXPECT_EQ(shown, L"render.exe is not running, so there is no end to wait for. Start it first, or choose a running "
                     L"program from the list.");

    processes.running = list;
    form->btnstartClick();
    ASSERT_TRUE(form->IsArmed());
    EXPECT_NE(form->GetTrayHint().find(L"when render.exe has ended"), std::wstring::npos) << WideToUtf8(form->GetTrayHint());
    EXPECT_TRUE(Contains(*ConfigText(), "WatchProgram=render.exe"));
    EXPECT_TRUE(Contains(*ConfigText(), "GentleClose=1"));
    host.Advance(60 * 1000);
    EXPECT_TRUE(notices.empty());

    processes.running.clear();
    host.Advance(16 * 1000);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_TRUE(notices[0].Gentle);
    EXPECT_EQ(notices[0].Kind, stProgramEnds);
    EXPECT_GE(notices[0].Seconds, 283);
    EXPECT_LE(notices[0].Seconds, 285);
    host.Advance(286 * 1000);
    EXPECT_EQ(Count("ExitWindowsEx 0x400011"), 1) << "shut down, hybrid, forcing only programs that hang";
    EXPECT_EQ(Count("EndOwnProcess"), 0) << "it stays to hear whether the session ends";
    ASSERT_TRUE(form->IsArmed());

    shown.clear();
    AnswerBox(shown);
    form->Perform(WM_QUERYENDSESSION_, 0, 0);
    EXPECT_TRUE(form->IsArmed()) << "asked whether the session may end, it waits for the answer";
    form->Perform(WM_ENDSESSION_, 0, 0);
    host.ProcessMessages();
    EXPECT_EQ(shown, L"A program with unsaved work did not agree to close, so the action did not happen.");
    EXPECT_FALSE(form->IsArmed()) << "a refused one-time task is over, as any refused request";
}

// The live values beside the quiet limits, and the task that waits for them.
TEST_F(MainWindow, QuietShowsTheUseNowAndRunsAfterTheQuietPeriod) {
    auto form = Create();
    form->Rbreboot->Click();
    form->ckquiet->Click();
    EXPECT_EQ(form->edtquietcpu->Text(), L"10");
    EXPECT_EQ(form->edtquietnet->Text(), L"100");
    EXPECT_EQ(form->edtquietmin->Text(), L"5");
    form->edtquietmin->SetPosition(2);
    form->ckremind->SetChecked(false);
    counters.busyPermille = 300;
    counters.bytesPerSecond = 5 * 1024;
    host.Advance(3000);
    EXPECT_EQ(form->lblquietnow->Caption(), L"Now: 30 %, 5 KB/s");

    form->btnstartClick();
    ASSERT_TRUE(form->IsArmed());
    host.Advance(30 * 1000);  // busy: nothing
    counters.busyPermille = 20;
    host.Advance(119 * 1000);
    EXPECT_EQ(Count("ExitWindowsEx"), 0);
    EXPECT_NE(form->lblquietnow->Caption().find(L"Now: 2 %, 5 KB/s; low for 1:5"), std::wstring::npos)
        << WideToUtf8(form->lblquietnow->Caption());
    for (int i = 0; i < 3 && Count("ExitWindowsEx") == 0; ++i) host.Advance(1000);
    EXPECT_EQ(Count("ExitWindowsEx 0x6"), 1) << "restart, forced as before";
    EXPECT_TRUE(notices.empty()) << "no reminder was asked for";
}

TEST_F(MainWindow, RefusedEditorShowsTheErrorAndArmsNothing) {
    auto form = Create();
    form->ckspecial->Click();
    form->pkspecialdata->SetDateTime(EncodeDate(2026, 12, 12));
    std::wstring shown;
    host.Answer([&](TQorForm& box) {
        if (auto* msg = dynamic_cast<TQorMsgForm*>(&box)) shown = msg->MessageLabel().Caption();
        TQorScriptedHost::PressButton(box, L"Ok");
    });
    form->btnstartClick();
    EXPECT_FALSE(form->IsArmed());
    EXPECT_EQ(shown, L"The Date is less than the current Date.");
}

// A countdown under a minute would act at once: refused like a past moment.
TEST_F(MainWindow, ACountdownOfNoMinutesIsRefused) {
    auto form = Create();
    form->ckfromnow->Click();
    form->edtfrmh->SetPosition(0);
    form->edtfrmm->SetPosition(0);
    host.ProcessMessages();
    std::wstring shown;
    AnswerBox(shown);
    form->btnstartClick();
    EXPECT_FALSE(form->IsArmed());
    EXPECT_NE(shown.find(L"The countdown must be at least one minute."), std::wstring::npos) << "shown: " << shown;
    host.Advance(3000);
    EXPECT_EQ(Count("ExitWindowsEx"), 0);
}

// Choosing hibernation where it is off offers to switch it on; where that fails
// the choice is not taken and is disabled.
TEST_F(MainWindow, ChoosingHibernationWhereItIsOffOffersToSwitchItOn) {
    TFakeHibernationSystem system(journal);
    hibernation = &system;
    system.CommandCreatesFile = false;
    auto form = Create();
    form->RbShutdown->Click();
    host.Answer([](TQorForm& box) { EXPECT_TRUE(TQorScriptedHost::PressButton(box, L"Yes")); });
    host.Answer([](TQorForm& box) { EXPECT_TRUE(TQorScriptedHost::PressButton(box, L"Ok")); });
    form->rbHibernation->Click();
    EXPECT_EQ(Count("RunAndWait"), 1) << "the switch-on command ran";
    EXPECT_FALSE(form->rbHibernation->Checked());
    EXPECT_FALSE(form->rbHibernation->IsEnabled());
    EXPECT_TRUE(form->RbShutdown->Checked());

    // Where hibernation is on, the choice asks nothing.
    journal.clear();
    system.FilePresent = true;
    form->rbHibernation->SetEnabled(true);
    form->rbHibernation->Click();
    EXPECT_EQ(Count("RunAndWait"), 0);
    EXPECT_TRUE(form->rbHibernation->Checked());
}

// A repeating task whose settings could not be written is armed all the same,
// and the user is told it will not come back after a restart.
TEST_F(MainWindow, AFailedSaveAtArmingIsToldAndTheTaskStaysArmed) {
    auto form = Create();
    form->ckdaily->Click();
    form->pkdaily->SetDateTime(EncodeTime(22, 0, 0));
    settings.Files.FailWrites = true;
    std::wstring shown;
    AnswerBox(shown);
    form->btnstartClick();
    EXPECT_TRUE(form->IsArmed());
    EXPECT_NE(shown.find(L"will not come back after a restart"), std::wstring::npos) << "shown: " << shown;
}

// A daily, weekly or monthly task held armed by a file that lacks its time or
// its days is not armed with values the user never chose; the user is told.
TEST_F(MainWindow, ASavedTaskWithMissingPartsIsNotArmedAgain) {
    struct Case {
        const char* what;
        const char* lines;
        const wchar_t* told;
    } cases[] = {
        {"daily without its time", "TimeCase=3\r\nstarted=1\r\n", L"no time of day"},
        {"weekly without days", "TimeCase=5\r\nstarted=1\r\nDialyTime=22:00:00\r\nPeriodW=0\r\n",
         L"no days chosen"},
        {"monthly without days", "TimeCase=6\r\nstarted=1\r\nDialyTime=22:00:00\r\n", L"no days chosen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SeedConfig(std::string("[Settings]\r\n") + c.lines);
        auto form = Create();
        EXPECT_FALSE(form->IsArmed());
        EXPECT_FALSE(form->tmr1->Enabled());
        std::wstring shown;
        AnswerBox(shown);
        host.Advance(1500);
        EXPECT_NE(shown.find(c.told), std::wstring::npos) << "shown: " << shown;
        registrations.clear();
    }
}

TEST_F(MainWindow, ClosingWhileArmedOnlyHides) {
    auto form = Create();
    form->ckdaily->Click();
    form->btnstartClick();
    form->Show();
    form->Close();
    EXPECT_FALSE(form->Visible());
    EXPECT_TRUE(form->tmr1->Enabled());
    // A second start hands over: the window comes back in front.
    os.broughtToFront = 0;
    form->Perform(WM_HANDOVER);
    host.ProcessMessages();
    EXPECT_TRUE(form->Visible());
    EXPECT_EQ(os.broughtToFront, 1);
}

TEST_F(MainWindow, ClockChangeStopsAOneTimeTaskNowInThePast) {
    auto form = Create();
    form->ckspecial->Click();
    form->pkspecialdata->SetDateTime(EncodeDate(2026, 12, 13));
    form->pkspecialtime->SetDateTime(EncodeTime(13, 0, 0));
    form->btnstartClick();
    ASSERT_TRUE(form->tmr1->Enabled());
    os.shift = 2.0 / 24;  // the clock jumps to 14:00
    form->Perform(WM_TIMECHANGE_);
    EXPECT_FALSE(form->tmr1->Enabled());
    EXPECT_FALSE(form->IsArmed());
    EXPECT_TRUE(form->ckspecial->IsEnabled()) << "the editor is usable again";
    EXPECT_TRUE(form->ckPsw->IsEnabled()) << "and so is the password protection";
    host.Advance(5000);
    EXPECT_EQ(Count("ExitWindowsEx"), 0);
    // The button starts a new task (no question about cancelling one).
    form->pkspecialtime->SetDateTime(EncodeTime(15, 0, 0));
    form->btnstartClick();
    EXPECT_TRUE(form->tmr1->Enabled());
    EXPECT_EQ(form->btnstart->Caption(), L"Cancel Task");
}

TEST_F(MainWindow, ClockSetBackAfterARunDoesNotRunTheDailyTaskTwice) {
    auto form = Create();
    form->rblock->Click();  // the program stays alive after a lock
    form->ckdaily->Click();
    form->pkdaily->SetDateTime(EncodeTime(12, 0, 30));
    form->btnstartClick();
    host.Advance(31 * 1000);
    EXPECT_EQ(Count("LockWorkStation"), 1);
    os.shift = -60.0 / SecsPerDay;
    form->Perform(WM_TIMECHANGE_);
    host.Advance(120 * 1000);
    EXPECT_EQ(Count("LockWorkStation"), 1);
    EXPECT_NEAR(form->TaskInfo().at, EncodeDate(2026, 12, 14) + EncodeTime(12, 0, 30), 1e-6);
}

// A daily lock at 12:05 with a 5-minute reminder, answered "this time only" or
// "10 minutes later"; two minutes on the system resumes or the clock is corrected
// by a second. The answer holds: nothing at 12:05, the postponed lock at 12:15.
// The autumn's repeated hour: the daily shut-down runs, the computer is started
// again while the clock repeats the hour; the same moment does not run again.
TEST_F(MainWindow, AMomentThatRanBeforeARestartDoesNotRunAgain) {
    {
        auto form = Create();
        form->ckdaily->Click();
        form->ckremind->SetChecked(false);
        form->pkdaily->SetDateTime(EncodeTime(12, 0, 30));
        form->btnstartClick();
        host.Advance(31 * 1000);
        ASSERT_GE(Count("ExitWindowsEx"), 1);  // the fake ends nothing: a tick may come again
    }
    os.shift = -30.0 / 1440;  // started again half an hour earlier on the clock
    journal.clear();
    auto again = Create(true);
    ASSERT_TRUE(again->IsArmed());
    EXPECT_NEAR(again->TaskInfo().at, EncodeDate(2026, 12, 14) + EncodeTime(12, 0, 30), 1e-6);
    host.Advance(40 * 60 * 1000);
    EXPECT_EQ(Count("ExitWindowsEx"), 0);
}

TEST_F(MainWindow, ReminderAnswerHoldsAcrossAResumeOrAClockChange) {
    struct Case {
        const char* name;
        TNoticeAnswer answer;
        unsigned msg;
        uintptr_t wParam;
        TDateTime nextAt;
    } cases[] = {
        {"skip, resume", {nrCancel, false, 0}, WM_POWERBROADCAST_, kPbtApmResumeAutomatic, EncodeDate(2026, 12, 14)},
        {"skip, clock change", {nrCancel, false, 0}, WM_TIMECHANGE_, 0, EncodeDate(2026, 12, 14)},
        {"postpone, resume", {nrPostpone, false, 10}, WM_POWERBROADCAST_, kPbtApmResumeAutomatic, 0},
        {"postpone, clock change", {nrPostpone, false, 10}, WM_TIMECHANGE_, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        journal.clear();
        settings.Files.Files.clear();  // no task saved armed by the case before
        os.shift = 0;
        os.start = EncodeDate(2026, 12, 13) + EncodeTime(12, 0, 0) - host.Now() / MSecsPerDay;  // now 12:00
        auto form = Create();
        form->rblock->Click();  // the program stays alive after a lock
        form->ckdaily->Click();
        form->pkdaily->SetDateTime(EncodeTime(12, 5, 0));
        form->ckremind->SetChecked(true);
        form->edtTime->SetCaption(L"5");
        noticeAnswer = [&](const TNoticeRequest&) { return c.answer; };
        form->btnstartClick();
        host.Advance(2000);  // the reminder comes at once and is answered
        noticeAnswer = nullptr;
        host.Advance(120 * 1000);
        os.shift = 1.0 / SecsPerDay;
        form->Perform(c.msg, c.wParam);
        host.Advance(200 * 1000);  // past 12:05
        EXPECT_EQ(Count("LockWorkStation"), 0);
        EXPECT_TRUE(form->tmr1->Enabled());
        if (c.answer.Result == nrPostpone) {
            host.Advance(600 * 1000);  // past 12:15
            EXPECT_EQ(Count("LockWorkStation"), 1);
        } else {
            EXPECT_NEAR(form->TaskInfo().at, c.nextAt + EncodeTime(12, 5, 0), 1e-6);
        }
    }
}

// Armed less than the fire window before its moment, a daily task runs on a tick
// just after it; tomorrow's moment is still the next.
TEST_F(MainWindow, DailyRunJustAfterItsMomentKeepsTomorrow) {
    for (double armedBefore : {2.5, 0.8, 0.3}) {
        SCOPED_TRACE(armedBefore);
        journal.clear();
        settings.Files.Files.clear();
        os.start = EncodeDate(2026, 12, 13) + EncodeTime(12, 0, 0) - host.Now() / MSecsPerDay -
                   armedBefore / SecsPerDay;
        auto form = Create();
        form->rblock->Click();
        form->ckdaily->Click();
        form->pkdaily->SetDateTime(EncodeTime(12, 0, 0));
        form->ckremind->SetChecked(false);
        form->btnstartClick();
        host.Advance(3000);
        ASSERT_EQ(Count("LockWorkStation"), 1);
        EXPECT_NEAR(form->TaskInfo().at, EncodeDate(2026, 12, 14) + EncodeTime(12, 0, 0), 1e-6);
    }
}

TEST_F(MainWindow, StatusLineFollowsTheEditor) {
    auto form = Create();
    form->RbShutdown->Click();
    form->ckdaily->Click();
    form->pkdaily->SetDateTime(EncodeTime(22, 0, 0));
    host.ProcessMessages();
    EXPECT_EQ(form->lblShutinfo->Text(), L"Your PC will shut down at 22:00:00 every day.");
    ASSERT_EQ(form->lblShutinfo->Runs().size(), 5u);
    EXPECT_EQ(form->lblShutinfo->Runs()[1].StyleIndex, 1);
    EXPECT_EQ(form->lblShutinfo->Runs()[3].StyleIndex, 2);

    form->ckweekly->Click();
    host.ProcessMessages();
    EXPECT_TRUE(form->cbbweekly->Visible());
    EXPECT_EQ(form->cbbweekly->Text(), L"Sun");
    EXPECT_EQ(form->lblShutinfo->Text(), L"Your PC will shut down at 22:00:00 every week Sun.");

    // The last checked day stays checked, by its mark or by its text; others come and go.
    form->cbbweekly->DropDown();
    form->cbbweekly->ClickItemCheck(0);
    form->cbbweekly->ClickItemText(0);
    EXPECT_TRUE(form->cbbweekly->GetItem(0)->Checked());
    form->cbbweekly->ClickItemText(3);
    form->cbbweekly->ClickItemCheck(0);
    EXPECT_FALSE(form->cbbweekly->GetItem(0)->Checked());
    EXPECT_EQ(form->cbbweekly->Text(), L"Wed");
    form->cbbweekly->ClickItemCheck(3);
    EXPECT_TRUE(form->cbbweekly->GetItem(3)->Checked());
    form->cbbweekly->CloseUp();
    host.ProcessMessages();
    EXPECT_EQ(form->lblShutinfo->Text(), L"Your PC will shut down at 22:00:00 every week Wed.");
}

// The date picker writes the date as the clock and the status line do, in the
// user's own order and separator.
TEST_F(MainWindow, TheDatePickerWritesTheDateAsTheUserDoes) {
    {
        auto form = Create();  // German: day, month, year
        EXPECT_EQ(form->pkspecialdata->DisplayText(), L"13.12.2026");
    }
    os.formats = UsFormats();
    settings.Locale.Settings = os.formats;
    auto form = Create();
    EXPECT_EQ(form->pkspecialdata->DisplayText(), L"12/13/2026");
}

TEST_F(MainWindow, ExitWhileArmedAsksFirst) {
    auto form = Create();
    form->ckdaily->Click();
    form->btnstartClick();
    host.Answer([](TQorForm& box) { TQorScriptedHost::PressButton(box, L"No"); });
    form->ExitProgram();
    EXPECT_EQ(Count("EndOwnProcess"), 0);
    host.Answer([](TQorForm& box) { TQorScriptedHost::PressButton(box, L"Yes"); });
    form->ExitProgram();
    EXPECT_EQ(Count("EndOwnProcess"), 1);
}

TEST_F(MainWindow, MenusInOrderAndTheLogonTaskSwitch) {
    auto form = Create();
    std::vector<std::wstring> names;
    for (int i = 0; i < form->pmsys->GetCount(); ++i) names.push_back(form->pmsys->Get(i)->Name());
    const std::vector<std::wstring> expected{L"pmHelp", L"pmHome", L"pmHome", L"N1", L"pmCheckNew", L"pmAutoRun",
                                             L"N2", L"pmLang", L"pmTheme", L"pmAbout"};
    EXPECT_EQ(names, expected);
    names.clear();
    for (int i = 0; i < form->pmtray->GetCount(); ++i) names.push_back(form->pmtray->Get(i)->Name());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"pmShow", L"N3", L"pmReStart", L"pmShutdown", L"N4", L"pmExit"}));

    TQorMenuItem* autoRun = form->pmsys->Get(5);
    EXPECT_FALSE(autoRun->Checked());
    form->pmsys->Popup(0, 0);
    form->pmsys->ChooseItem(*autoRun);
    EXPECT_EQ(registrations, std::vector<bool>{true});
    EXPECT_TRUE(form->Config.AutoRun);
    form->pmsys->Popup(0, 0);
    form->pmsys->ChooseItem(*autoRun);
    EXPECT_EQ(registrations, (std::vector<bool>{true, false}));
    EXPECT_FALSE(form->Config.AutoRun);
}

TEST_F(MainWindow, DarkModeTwiceReturnsToLight) {
    auto form = Create();
    // A sample of the theme's slots, the title text, selections and lines among them.
    const TQorColorManager& m = *form->ColorManager;
    auto slots = [&m] {
        return std::vector<std::pair<std::string, TColor>>{
            {"Form.Main", m.Form.Main},           {"Caption.Normal", m.Caption.Normal},
            {"Font.Menu.Normal", m.Font.Menu.Normal}, {"Font.Caption.Normal", m.Font.Caption.Normal},
            {"Select.Edit", m.Select.Edit},       {"Select.ListBox", m.Select.ListBox},
            {"Line.Input", m.Line.Input},         {"Line.MenuSplit", m.Line.MenuSplit},
        };
    };
    const std::vector<std::pair<std::string, TColor>> light{
        {"Form.Main", RGBHex(0xFFFFFF)},       {"Caption.Normal", RGBHex(0x447BA7)},
        {"Font.Menu.Normal", RGBHex(0x383838)}, {"Font.Caption.Normal", RGBHex(0xFFFFFF)},
        {"Select.Edit", RGBHex(0x88B7EB)},     {"Select.ListBox", RGBHex(0xA6CAF0)},
        {"Line.Input", RGBHex(0x000000)},      {"Line.MenuSplit", RGBHex(0xC0C0C0)},
    };
    const std::vector<std::pair<std::string, TColor>> dark{
        {"Form.Main", RGBHex(0x1F2330)},       {"Caption.Normal", RGBHex(0x242E3D)},
        {"Font.Menu.Normal", RGBHex(0xD9D9D9)}, {"Font.Caption.Normal", RGBHex(0xD9D9D9)},
        {"Select.Edit", RGBHex(0x1EA1ED)},     {"Select.ListBox", RGBHex(0x272C3C)},
        {"Line.Input", RGBHex(0xFFFFFF)},      {"Line.MenuSplit", RGBHex(0x3D4663)},
    };
    EXPECT_EQ(slots(), light);
    // The parts the theme table does not reach: the status band, the boxes' pictures
    // and text, the placeholder, and the calendar the date picker opens.
    auto looks = [&form] {
        TQorCalendar* calendar = form->pkspecialdata->DropDownCalendar();
        std::vector<std::pair<std::string, TColor>> out{
            {"band", form->QorPanel1->Color()},
            {"list box", static_cast<TColor>(form->cbbweekly->SkinSet().Box)},
            {"password box", static_cast<TColor>(form->edtPsw->SkinSet().Box)},
            {"password text", form->edtPsw->PaintFont().Color},
            {"minutes text", form->edtTime->PaintFont().Color},
            {"minutes back", form->edtTime->Color()},
            {"placeholder", form->edtPsw->TxtHintColor(clBlack)},
            {"calendar", calendar ? calendar->BackColor : clNone},
            {"calendar days", calendar ? calendar->DayNameColor : clNone},
        };
        form->pkspecialdata->CloseCalendar();
        return out;
    };
    const std::vector<std::pair<std::string, TColor>> lightLooks{
        {"band", RGBHex(0x447BA7)},          {"list box", static_cast<TColor>(skNone)},
        {"password box", static_cast<TColor>(skNone)}, {"password text", RGBHex(0x383838)},
        {"minutes text", RGBHex(0x383838)},  {"minutes back", RGBHex(0xFFFFFF)},
        {"placeholder", RGBHex(0xDFE0E2)},   {"calendar", RGBHex(0xFFFFFF)},
        {"calendar days", RGBHex(0x383838)},
    };
    const std::vector<std::pair<std::string, TColor>> darkLooks{
        {"band", RGBHex(0x242E3D)},          {"list box", static_cast<TColor>(skDarkBox)},
        {"password box", static_cast<TColor>(skDarkBox)}, {"password text", RGBHex(0xC3C3C3)},
        {"minutes text", RGBHex(0xC3C3C3)},  {"minutes back", RGBHex(0x1F2330)},
        {"placeholder", RGBHex(0xAAAAAA)},   {"calendar", RGBHex(0x1F2330)},
        {"calendar days", RGBHex(0xFFFFFF)},
    };
    EXPECT_EQ(looks(), lightLooks);
    TQorMenuItem* theme = form->pmsys->Get(8);
    ASSERT_EQ(theme->GetCount(), 3);
    auto choose = [&](int index) {
        form->pmsys->Popup(0, 0);
        form->pmsys->ChooseItem(*theme->GetItem(index));
    };
    choose(1);  // Dark
    EXPECT_EQ(form->Config.Theme, TThemeChoice::Dark);
    EXPECT_TRUE(form->Config.dakmod);
    EXPECT_EQ(slots(), dark);
    EXPECT_EQ(looks(), darkLooks);
    choose(0);  // Light
    EXPECT_EQ(form->Config.Theme, TThemeChoice::Light);
    EXPECT_FALSE(form->Config.dakmod);
    EXPECT_EQ(slots(), light);
    EXPECT_EQ(looks(), lightLooks);
}

// "As Windows" takes the system's apps setting, and follows a change of it while
// the window runs; the explicit choices do not.
TEST_F(MainWindow, AsWindowsFollowsTheSystemsAppsSetting) {
    std::optional<bool> systemDark = true;
    systemAppsDark = [&] { return systemDark; };
    SeedConfig("[Settings]\r\nLanguage=English\r\nTheme=2\r\n");
    auto form = Create();
    EXPECT_TRUE(form->Config.dakmod) << "dark from the start";
    systemDark = false;
    form->Perform(WM_SETTINGCHANGE_);
    EXPECT_FALSE(form->Config.dakmod);
    systemDark = std::nullopt;  // a system without the setting: light
    form->Perform(WM_SETTINGCHANGE_);
    EXPECT_FALSE(form->Config.dakmod);
    TQorMenuItem* theme = form->pmsys->Get(8);
    EXPECT_TRUE(theme->GetItem(2)->Checked());
    form->pmsys->Popup(0, 0);
    form->pmsys->ChooseItem(*theme->GetItem(1));  // Dark, whatever the system says
    systemDark = false;
    form->Perform(WM_SETTINGCHANGE_);
    EXPECT_TRUE(form->Config.dakmod);
}

}  // namespace

TEST_F(MainWindow, LanguageTranslatesCaptionsHintsAndFontsAndKeepsWhatItLacks) {
    auto form = Create();
    texts = {
        {L"Translation/FrmASMain.RbShutdown.caption", L"Herunterfahren"},
        {L"Translation/FrmASMain.ckweekly.caption", L"W\u00f6chentlich"},
        {L"Translation/FrmASMain.lblfrmM.caption", L"Minute(n)"},
        {L"Translation/FrmASMain.btncanceltask.caption", L"Aufgabe abbrechen"},
        {L"GUI/BtnNews", L"Nachrichten"},
        {L"GUI/ButtonYes", L"Ja"},
        {L"Message/SleepHint", L"Unterschiede der Energiezust\u00e4nde"},
    };
    langFont = {L"Segoe UI", 0, 9};
    TRect weekly = form->ckweekly->BoundsRect();

    form->ApplyLanguage();
    EXPECT_EQ(form->RbShutdown->Caption(), L"Herunterfahren");
    EXPECT_EQ(form->ckweekly->Caption(), L"W\u00f6chentlich");
    EXPECT_EQ(form->ckmonthly->Caption(), L"Monthly") << "a key both files lack keeps the text";
    EXPECT_EQ(form->QorLabel1->Caption(), L"Minute(n)");
    EXPECT_EQ(form->btnNews->Hint(), L"Nachrichten");
    EXPECT_EQ(form->img1->Hint(), L"Unterschiede der Energiezust\u00e4nde");
    EXPECT_EQ(form->Font.Name, L"Segoe UI");
    EXPECT_EQ(form->RbShutdown->Font().Name, L"Segoe UI");
    EXPECT_EQ(form->pkdaily->Font().Size, 9);
    EXPECT_EQ(form->lblShutinfo->Styles.GetItem(1)->Font.Name, L"Segoe UI") << "the status line can show the language";
    EXPECT_EQ(form->lblShutinfo->Styles.GetItem(1)->Font.Size, 13) << "and keeps its emphasis";
    EXPECT_EQ(form->ckweekly->BoundsRect(), weekly) << "the kinds stand in a column";
    EXPECT_LE(form->img1->Left() + form->img1->Width(), form->OrvaPanel1->Width());
    form->ckweekly->Click();
    host.ProcessMessages();
    EXPECT_LE(form->cbbweekly->Left() + form->cbbweekly->Width(), form->pnlDaily->Width())
        << "the day list stays inside its panel";
    EXPECT_EQ(form->btnstart->SkinSet().Graph, kStartSkinIdle);

    // Armed, the Start button offers to cancel in the language.
    form->ckfromnow->Click();
    form->edtfrmm->SetPosition(30);
    host.ProcessMessages();
    form->btnstart->Click();
    ASSERT_TRUE(form->IsArmed());
    form->ApplyLanguage();
    EXPECT_EQ(form->btnstart->Caption(), L"Aufgabe abbrechen");
    EXPECT_EQ(form->btnstart->SkinSet().Graph, kStartSkinArmed);
}

TEST_F(MainWindow, LogoAndInformationButtonsOpenTheirPages) {
    auto form = Create();
    form->OrvaImage1->ClickByUser();
    form->img1->ClickByUser();
    form->img2->ClickByUser();
    EXPECT_EQ(openedPages, (std::vector<std::wstring>{
                               L"/", L"/think-tank/327-Differences-among-Hibernate-Standby-Sleep-Shutdown.html",
                               L"/think-tank/327-Differences-among-Hibernate-Standby-Sleep-Shutdown.html"}));
}

TEST_F(MainWindow, LanguageChosenInTheMenuSwitchesAfterTheMenuAndMarksOnlyItself) {
    auto form = Create();
    auto languageItems = [&] {
        TQorMenuItem* langs = nullptr;
        for (int i = 0; i < form->pmsys->GetCount(); ++i)
            if (form->pmsys->Get(i)->Name() == L"pmLang") langs = form->pmsys->Get(i);
        return langs;
    };
    ASSERT_NE(languageItems(), nullptr);
    form->Config.Language = L"English";
    form->BuildMenus();
    ASSERT_EQ(languageItems()->GetCount(), 3) << "two languages and \"Translate to..\"";
    EXPECT_TRUE(languageItems()->GetItem(0)->Checked());

    texts = {{L"Translation/pmLang", L"Sprachen"}};
    form->pmsys->Popup(0, 0);
    form->pmsys->ChooseItem(*languageItems()->GetItem(1));
    EXPECT_TRUE(switched.empty()) << "nothing is rebuilt under the chosen item";
    host.ProcessMessages();
    EXPECT_EQ(switched, std::vector<std::wstring>{L"German"});
    TQorMenuItem* langs = languageItems();
    ASSERT_NE(langs, nullptr);
    EXPECT_EQ(langs->Caption, L"Sprachen") << "the menus were rebuilt in the language";
    EXPECT_FALSE(langs->GetItem(0)->Checked());
    EXPECT_TRUE(langs->GetItem(1)->Checked());
    EXPECT_FALSE(langs->GetItem(2)->Checked());
}

// The key shown beside "Help Online" does what the item does, from wherever the
// window's focus is (the system sends WM_HELP up to the window).
TEST_F(MainWindow, F1OpensTheHelpLikeItsMenuItem) {
    auto form = Create();
    TQorMenuItem* help = form->pmsys->Get(0);
    ASSERT_EQ(help->ShortCut, L"F1");
    form->pmsys->Popup(0, 0);
    form->pmsys->ChooseItem(*help);
    ASSERT_EQ(openedPages.size(), 1u);

    form->Perform(WM_HELP_);
    EXPECT_EQ(openedPages, (std::vector<std::wstring>{openedPages[0], openedPages[0]}));
}

// Minutes typed beyond 59 in a countdown or an idle period carry into the hours
// when the box is left; the length the task is armed with stays the one typed.
TEST_F(MainWindow, MinutesBeyondTheHourCarryIntoTheHours) {
    auto form = Create();
    struct Case {
        TQorCheckBox* kind;
        TQorUpDown *hours, *minutes;
    } cases[] = {{form->ckfromnow, form->edtfrmh, form->edtfrmm}, {form->ckIdle, form->edtidleh, form->edtidlem}};
    for (const auto& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.kind->Name()));
        c.kind->Click();
        c.hours->SetPosition(0);
        ASSERT_TRUE(c.minutes->UserEditText(L"99"));
        c.minutes->DoExit();
        host.ProcessMessages();
        EXPECT_EQ(c.hours->Text(), L"1");
        EXPECT_EQ(c.minutes->Text(), L"39");
        host.ProcessMessages();
        EXPECT_EQ(form->LastError(), L"");
        EXPECT_EQ(form->TaskInfo().AfterTime, 99 * 60);

        ASSERT_TRUE(c.hours->UserEditText(L"99"));
        c.hours->DoExit();
        EXPECT_EQ(c.hours->Text(), L"24") << "the hours stay within their box";
        EXPECT_EQ(c.minutes->Text(), L"39");
    }
}

// The envelope stands for the maker's messages, the speech bubble for the support conversation.
TEST_F(MainWindow, TitleAreaButtonsShowThePictureOfWhatTheyOpen) {
    auto form = Create();
    auto picture = [&](const TQorButton* b) { return form->SkinManager->Skins.GetItem(b->SkinSet().Btn)->Name(); };
    EXPECT_EQ(picture(form->btnNews), L"message");
    EXPECT_EQ(picture(form->btnsupports), L"support");
}

// Where the session goes on, the icon goes with one call to the shell, which
// answers only when it is done; where the session ends (shut down, restart, log
// off) the shell goes too and the program ends without waiting for it.
TEST_F(MainWindow, TheIconCostsTheEndOneShellCallOrNone) {
    struct Case {
        const char* name;
        TQorCheckBox* TFrmASMain::*action;
        std::vector<std::string> steps;
    } cases[] = {
        {"a one-time shut down", &TFrmASMain::RbShutdown, {}},
        {"a one-time restart", &TFrmASMain::Rbreboot, {}},
        {"a one-time hibernation, after the wake", &TFrmASMain::rbHibernation, {"delete"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        journal.clear();
        settings.Files.Files.clear();
        auto log = std::make_shared<TFakeTrayLog>();
        TOrvaTrayIcon icon(std::make_unique<TFakeTrayShell>(log));
        tray = &icon;
        auto form = Create();
        ((*form).*c.action)->Click();
        form->ckfromnow->Click();
        form->edtfrmh->SetCaption(L"0");
        form->edtfrmm->SetCaption(L"1");
        form->ckremind->SetChecked(false);
        host.ProcessMessages();
        form->btnstartClick();
        ASSERT_TRUE(icon.Visible());
        log->Steps.clear();
        host.Advance(60 * 1000);
        ASSERT_EQ(Count("EndOwnProcess"), 1);
        EXPECT_EQ(log->Steps, c.steps);
        form.reset();
        tray = nullptr;
    }
}

// ---- The administrator's policies ------------------------------------------------

TEST_F(MainWindow, AnEnforcedTaskIsArmedAtStartAndNoCancelReachesIt) {
    policies.Dword(policy::kTaskAction, csReboot);
    policies.Dword(policy::kTaskKind, stDaily);
    policies.Text(policy::kTaskTime, L"22:00");
    policies.Dword(policy::kTaskReminder, 10);
    auto form = Create(true);
    ASSERT_TRUE(form->tmr1->Enabled()) << "armed at start, with nothing the user did";
    EXPECT_TRUE(form->ckdaily->Checked());
    EXPECT_TRUE(form->Rbreboot->Checked());
    EXPECT_NEAR(form->TaskInfo().at, EncodeDate(2026, 12, 13) + EncodeTime(22, 0, 0), 1e-6);
    EXPECT_EQ(form->btnstart->Hint(), lk::ManagedTask.Default);
    for (int i = 0; i < form->pmsys->GetCount(); ++i) {
        if (form->pmsys->Get(i)->Name() == L"pmAutoRun") {
            EXPECT_FALSE(form->pmsys->Get(i)->Visible);
        }
    }

    std::vector<std::wstring> shown;
    auto note = [&](TQorForm& box) {
        if (auto* msg = dynamic_cast<TQorMsgForm*>(&box)) shown.push_back(msg->MessageLabel().Caption());
        TQorScriptedHost::PressButton(box, L"Ok");
    };
    // The Cancel button and leaving.
    host.Answer(note);
    form->btnstartClick();
    host.Answer(note);
    form->ExitProgram();
    // The reminder's cancel, for good and this time, at 21:50 (its ten minutes before),
    // each in a run of its own: the reminder comes once for a moment.
    for (bool forGood : {true, false}) {
        SCOPED_TRACE(forGood ? "for good" : "this time");
        form.reset();
        os.shift = 0;
        form = Create(true);
        noticeAnswer = [forGood](const TNoticeRequest&) { return TNoticeAnswer{nrCancel, forGood, 0}; };
        host.Answer(note);
        os.shift = EncodeTime(9, 50, 0);
        host.Advance(1000);
        EXPECT_TRUE(form->tmr1->Enabled());
        EXPECT_NEAR(form->TaskInfo().at, EncodeDate(2026, 12, 13) + EncodeTime(22, 0, 0), 1e-6) << "not skipped";
    }
    EXPECT_EQ(notices.size(), 2u);
    EXPECT_EQ(shown, std::vector<std::wstring>(4, lk::ManagedTask.Default));
    EXPECT_EQ(Count("EndOwnProcess"), 0);
    EXPECT_EQ(std::count(registrations.begin(), registrations.end(), false), 0) << "the logon task stays";

    // Postponing stays the user's.
    form.reset();
    os.shift = 0;
    form = Create(true);
    noticeAnswer = [](const TNoticeRequest&) { return TNoticeAnswer{nrPostpone, false, 30}; };
    os.shift = EncodeTime(9, 50, 0);
    host.Advance(1000);
    EXPECT_NEAR(form->TaskInfo().at, EncodeDate(2026, 12, 13) + EncodeTime(22, 30, 0), 1e-6);
}

TEST_F(MainWindow, WithoutAWellFormedEnforcedTaskCancelIsTheUsers) {
    policies.Dword(policy::kTaskAction, csReboot);
    policies.Dword(policy::kTaskKind, stDaily);
    policies.Text(policy::kTaskTime, L"25:00");
    auto form = Create();
    EXPECT_FALSE(form->tmr1->Enabled());
    form->ckdaily->Click();
    form->btnstartClick();
    ASSERT_TRUE(form->tmr1->Enabled());
    host.Answer([](TQorForm& box) { TQorScriptedHost::PressButton(box, L"Yes"); });
    form->btnstartClick();
    EXPECT_FALSE(form->tmr1->Enabled());
}

TEST_F(MainWindow, OnlineServicesOffHideTheirMenuItemAndButtons) {
    auto visible = [](TFrmASMain& form) {
        TQorMenuItem* checkNew = nullptr;
        for (int i = 0; i < form.pmsys->GetCount(); ++i)
            if (form.pmsys->Get(i)->Name() == L"pmCheckNew") checkNew = form.pmsys->Get(i);
        return std::vector<bool>{checkNew && checkNew->Visible, form.btnNews->Visible(), form.btnsupports->Visible()};
    };
    EXPECT_EQ(visible(*Create()), (std::vector<bool>{true, true, true}));

    policies.Dword(policy::kDisableOnlineServices, 1);
    auto form = Create();
    EXPECT_EQ(visible(*form), (std::vector<bool>{false, false, false}));
    EXPECT_FALSE(form->Config.AutoUpdate);
    // The menus are built again with every language; the item stays hidden.
    form->ApplyLanguage();
    EXPECT_EQ(visible(*form), (std::vector<bool>{false, false, false}));

    policies.Values.clear();
    policies.Dword(policy::kDisableNews, 1);
    EXPECT_EQ(visible(*Create()), (std::vector<bool>{true, false, true}));
}

// ---- The console's door: the task service's commands, never the editor's controls ----

namespace {
TScriptAnswer Script(TFrmASMain& form, std::vector<std::wstring> args, const std::wstring& password = {}) {
    unsigned waitMs = 0;
    return form.RunScript({password, std::move(args)}, waitMs);
}
}  // namespace

TEST_F(MainWindow, TheConsoleArmsEveryActionThroughTheServiceAndSaysIt) {
    auto form = Create();
    form->ckdaily->Click();
    host.ProcessMessages();
    TScriptAnswer armed = Script(*form, {L"poweroff", L"--in", L"1m", L"--no-remind"});
    ASSERT_EQ(armed.Exit, seDone) << armed.Text;
    EXPECT_NE(armed.Text.find(L"power off"), std::wstring::npos) << armed.Text;
    EXPECT_EQ(form->TaskInfo().Action, csPoweroff);
    TScriptAnswer status = Script(*form, {L"status", L"--json"});
    EXPECT_NE(status.Text.find(L"\"action\":\"poweroff\""), std::wstring::npos) << status.Text;
    EXPECT_TRUE(form->ckfromnow->Checked()) << "the editor shows what was armed";
    // The last minute counts in seconds.
    host.Advance(30 * 1000);
    EXPECT_NE(Script(*form, {L"status"}).Text.find(L"in 30 second(s)"), std::wstring::npos)
        << Script(*form, {L"status"}).Text;
    host.Advance(30 * 1000);
    EXPECT_EQ(Count("ExitWindowsEx 0xD "), 1) << "shut down, forced, power off";
}

TEST_F(MainWindow, ARefusedConsoleRequestLeavesTheWindowTheSettingsAndTheTaskAsTheyWere) {
    auto form = Create();
    form->ckdaily->Click();
    host.ProcessMessages();
    ASSERT_TRUE(form->SaveConfig());
    const std::string before = *ConfigText();
    TScriptAnswer refused = Script(*form, {L"shutdown", L"--ends", L"notrunning.exe"});
    EXPECT_EQ(refused.Exit, seRefused);
    EXPECT_NE(refused.Text.find(L"notrunning.exe"), std::wstring::npos) << refused.Text;
    host.ProcessMessages();
    EXPECT_TRUE(form->ckdaily->Checked());
    EXPECT_FALSE(form->ckprogram->Checked());
    EXPECT_EQ(form->TaskInfo().IsAt, stDaily);
    ASSERT_TRUE(form->SaveConfig());
    EXPECT_EQ(*ConfigText(), before);
    EXPECT_TRUE(host.DialogCaptions.empty());
}

TEST_F(MainWindow, ACancelOfThisTimeIsKeptOrSaysTheTaskIsGone) {
    auto form = Create();
    ASSERT_EQ(Script(*form, {L"lock", L"--daily", L"22:00"}).Exit, seDone);
    TScriptAnswer skipped = Script(*form, {L"cancel", L"--this-time"});
    EXPECT_EQ(skipped.Exit, seDone);
    EXPECT_TRUE(form->IsArmed());
    EXPECT_NEAR(form->TaskInfo().at, EncodeDate(2026, 12, 14) + EncodeTime(22, 0, 0), 1e-6);
    EXPECT_TRUE(Contains(*ConfigText(), "LastRun=")) << "the skip is kept for the next start";

    ASSERT_EQ(Script(*form, {L"cancel"}).Exit, seDone);
    ASSERT_EQ(Script(*form, {L"shutdown", L"--in", L"2h"}).Exit, seDone);
    TScriptAnswer once = Script(*form, {L"cancel", L"--this-time"});
    EXPECT_EQ(once.Exit, seDone);
    EXPECT_FALSE(form->IsArmed());
    EXPECT_EQ(once.Text.find(L"goes on"), std::wstring::npos) << once.Text;
}

// A warning of the logon task comes back in the answer; no box waits for a click,
// and the window shows it once it is opened.
TEST_F(MainWindow, AConsoleRequestOpensNoBoxAndTheWindowShowsItsWarningLater) {
    logonTaskMessages = {L"Dormero runs from a folder that users can change."};
    auto form = Create(true);
    TScriptAnswer armed = Script(*form, {L"shutdown", L"--daily", L"23:00"});
    EXPECT_EQ(armed.Exit, seDone);
    EXPECT_NE(armed.Text.find(L"users can change"), std::wstring::npos) << armed.Text;
    EXPECT_TRUE(host.DialogCaptions.empty());
    std::wstring shown;
    AnswerBox(shown);
    form->ShowMainWindow();
    host.Advance(1000);
    EXPECT_EQ(shown, L"Dormero runs from a folder that users can change.");
}

// A settings file the reader refuses is said at start, and left as it is.
TEST_F(MainWindow, ASettingsFileThatCannotBeReadIsToldAtStart) {
    std::string many = "[Settings]\r\nLanguage=English\r\n";
    for (size_t i = 0; i <= kIniMaxLines; ++i) many += "a=b\r\n";
    SeedConfig(many);
    auto form = Create();
    std::wstring shown;
    AnswerBox(shown);
    host.Advance(1000);
    EXPECT_NE(shown.find(L"could not read its settings file C:\\Dormero\\config.ini"), std::wstring::npos) << shown;
    form.reset();
    EXPECT_EQ(settings.Files.Files.at(L"C:\\Dormero\\config.ini"), many) << "not replaced on the way out";
}

// The menu's "start at logon" switch is a command of the task service: it makes
// or deletes the logon task, its mark follows what was made, and what went wrong
// is shown once.
TEST_F(MainWindow, TheLogonSwitchGoesThroughTheTaskService) {
    auto form = Create();
    TQorMenuItem* autoRun = nullptr;
    for (int i = 0; i < form->pmsys->GetCount(); ++i)
        if (form->pmsys->Get(i)->Name() == L"pmAutoRun") autoRun = form->pmsys->Get(i);
    ASSERT_NE(autoRun, nullptr);
    ASSERT_FALSE(autoRun->Checked());

    logonTaskMessages = {L"Dormero runs from a folder that users can change."};
    std::wstring shown;
    AnswerBox(shown);
    form->pmsys->ChooseItem(*autoRun);
    EXPECT_EQ(registrations, std::vector<bool>{true});
    EXPECT_TRUE(autoRun->Checked());
    EXPECT_EQ(shown, L"Dormero runs from a folder that users can change.");

    form->pmsys->ChooseItem(*autoRun);
    EXPECT_EQ(registrations, (std::vector<bool>{true, false}));
    EXPECT_FALSE(autoRun->Checked());
    EXPECT_FALSE(form->Config.AutoRun);
}

// The administrator's task is armed at start without a box: what the logon task
// said waits until the window's clock runs (the console's pipe exists by then).
TEST_F(MainWindow, TheEnforcedTaskOpensNoBoxWhileTheProgramStarts) {
    policies.Dword(policy::kTaskAction, csReboot);
    policies.Dword(policy::kTaskKind, stDaily);
    policies.Text(policy::kTaskTime, L"22:00");
    logonTaskMessages = {L"Dormero runs from a folder that users can change."};
    auto form = Create(true);
    EXPECT_TRUE(form->IsArmed());
    EXPECT_EQ(registrations, std::vector<bool>{true}) << "the enforced task comes back through the logon task";
    EXPECT_TRUE(host.DialogCaptions.empty()) << "nothing waits on a box while the program starts";
    std::wstring shown;
    AnswerBox(shown);
    host.Advance(1000);
    EXPECT_EQ(shown, L"Dormero runs from a folder that users can change.");
}

// A task the administrator meant but whose values make none is not armed, and the
// user is told why once the window's clock runs, not silently ignored.
TEST_F(MainWindow, AnInvalidEnforcedTaskIsToldNotIgnored) {
    policies.Dword(policy::kTaskAction, csReboot);
    policies.Dword(policy::kTaskKind, stWeekly);
    policies.Text(policy::kTaskTime, L"22:00");
    auto form = Create(true);
    EXPECT_FALSE(form->IsArmed());
    std::wstring shown;
    AnswerBox(shown);
    host.Advance(1000);
    EXPECT_EQ(shown.rfind(L"Your administrator set a task for this PC, but its settings are not valid", 0), 0u)
        << shown;
    EXPECT_GT(shown.size(), 90u) << "the reason follows: " << shown;
}
