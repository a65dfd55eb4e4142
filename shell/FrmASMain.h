#pragma once
// The main window: the schedule editor, arming and the tick, the status line,
// and the window's life (hiding into the notification area, closing, the
// window messages). Written against the kit's models; the OS comes in through
// IMainWindowOs and the other subsystems through TMainWindowDeps.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "QorUI/QorForms.h"
#include "app/TaskService.h"
#include "engine/ScriptCommand.h"
#include "engine/ScheduleEditor.h"
#include "engine/StatusLine.h"
#include "power/ActionExecutor.h"
#include "power/Hibernation.h"
#include "reminder/FrmInputPsw.h"
#include "reminder/FrmNotice.h"
#include "reminder/ReminderEnv.h"
#include "settings/Config.h"
#include "settings/LanguageApply.h"

class TOrvaTrayIcon;

// Window messages of the main window.
enum : unsigned {
    WM_EDITOR_CHANGED = 0x401,
    WM_HANDOVER = 0x4EA,
    WM_BRING_TO_FRONT = 0x809,
    WM_END_AT_ONCE = 0x80E,
    WM_LANGUAGE_CHOSEN = 0x40B,  // after the menu that chose it has closed
    WM_NEWS_ARRIVED = 0xD93,
    WM_SUPPORT_COUNT = 0xD94,
    WM_QUERYENDSESSION_ = 0x11,
    WM_ENDSESSION_ = 0x16,
    WM_HELP_ = 0x53,  // F1, from the control that has the focus up to its window
    WM_TIMECHANGE_ = 0x1E,
    WM_SETTINGCHANGE_ = 0x1A,
    WM_POWERBROADCAST_ = 0x218,
};
constexpr uintptr_t kPbtApmResumeAutomatic = 18;
// wParam of WM_BRING_TO_FRONT posted by the window itself.
constexpr uintptr_t kFromOwnLoop = 0x51;

// What the main window asks of the system beyond the power operations.
class IMainWindowOs {
public:
    virtual ~IMainWindowOs() = default;
    virtual TDateTime Now() = 0;
    virtual uint32_t TickCount() = 0;
    // Milliseconds awake since boot, without sleep and hibernation; what a countdown counts.
    virtual uint64_t AwakeMs() = 0;
    // The tick of the last user input; the current tick when the system cannot say.
    virtual uint32_t LastInputTick() = 0;
    virtual TFormatSettings Formats() = 0;
    // The desktop shell is up, so the notification area can take an icon.
    virtual bool IsDesktopShellVisible() = 0;
    // Brings the realised window in front of all others.
    virtual void BringToFront() = 0;
    // Sends 0x80E to a window of class "TFrmKXMain", if one exists.
    virtual void NotifyCompanionWindow() = 0;
};

struct TMainWindowDeps {
    IMainWindowOs* Os = nullptr;
    IPowerOps* Power = nullptr;
    TPowerVersion PowerVersion;
    // Whether hibernation is on, and switching it on; none: the choice asks nothing.
    IHibernationSystem* Hibernation = nullptr;
    TConfigStore* Store = nullptr;  // none: nothing is read or written
    IFileStore* Files = nullptr;    // where the data folder is looked for
    TLangLookup Lang;
    // The active language's font; Tahoma 8 when none.
    std::function<TLangFont()> LangFont;
    // Creates (true) or deletes (false) the logon task; also sets Config.AutoRun.
    // Answers what the user should hear of a failure.
    std::function<std::vector<std::wstring>(TConfig&, bool)> RegisterSystemTask;
    TOrvaTrayIcon* Tray = nullptr;
    // The reminder window, shown modally.
    std::function<TNoticeAnswer(const TNoticeRequest&)> RunNotice;
    // The password prompt with its hint; true when the right password was typed.
    std::function<bool(const std::wstring& hint)> AskPassword;
    // The background tip; answers the state of "Do not prompt in the future".
    std::function<bool()> ShowFutureTip;
    // Screen pixels of a point of a control (for menus opened under a button).
    std::function<TScreenPoint(const TQorControl&, int x, int y)> ClientToScreen;
    // Opens a page of the maker's web site by its path ("/help.html").
    std::function<void(const std::wstring& path)> OpenWebPage;
    // The about window.
    std::function<void()> ShowAbout;
    // The language files' names, and switching to one (LoadLanguage and the main window's translation).
    std::function<std::vector<std::wstring>()> LanguageNames;
    std::function<void(TConfig&, const std::wstring&)> SwitchLanguage;
    // The program's own file and the application-data folder (with a trailing backslash).
    std::wstring ExeFile, AppDataFolder;
    bool StartHidden = false;     // the first argument was "-a"
    // Windows' apps setting: dark (true), light (false), none (an older system).
    std::function<std::optional<bool>()> SystemAppsDark;
    bool SleepAvailable = true;   // Windows Vista or later
    // The system's processes and counters, for the program-ends and quiet kinds; none: not offered.
    IProcessSource* Processes = nullptr;
    ISystemCounters* Counters = nullptr;
};

// The main window: a view of the task (the task service owns it) with the
// schedule editor, the status line, the menus and the window's life.
class TFrmASMain : public TQorDDForm {
public:
    explicit TFrmASMain(TMainWindowDeps deps);
    ~TFrmASMain() override;

    // The window's creation steps: settings, editor, re-arming a saved task.
    void FormCreate();

    TConfig Config;
    bool NeedHide = false;

    const TShutDownTask& TaskInfo() const { return FService.Task(); }
    bool IsArmed() const { return FService.IsArmed(); }
    // Why the editor's values would be refused; empty when they would not.
    const std::wstring& LastError() const { return FService.LastError(); }
    // Every door's commands go here.
    TTaskService& Service() { return FService; }

    // Controls, by their fixed names.
    TQorPanel *QorPanel1, *OrvaPanel1, *OrvaPanel2, *pnlSpecial, *pnlFromnow, *pnlIdle, *pnlDaily, *fxpnl1;
    TQorPanel *pnlProgram, *pnlQuiet;
    TQorAdvLabel* lblShutinfo;
    TQorImage* OrvaImage1;
    // The information buttons beside the hibernate and sleep choices.
    TQorImage *img1, *img2;
    TQorCheckBox *RbShutdown, *Rbreboot, *rbloginoff, *rbHibernation, *rbsleep, *rblock;
    TQorCheckBox *ckspecial, *ckfromnow, *ckdaily, *ckIdle, *ckweekly, *ckmonthly, *ckprogram, *ckquiet;
    // Programs may ask to save first (gentle) instead of being closed at once (forced).
    TQorCheckBox* ckgentle;
    TQorEdit* edtprogram;
    TQorComboBox* cbbprogram;  // the running programs; choosing one fills edtprogram
    TQorButton* btnprogramrefresh;
    TQorUpDown *edtquietcpu, *edtquietnet, *edtquietmin;
    TQorLabel *lblquietcpu, *lblquietnet, *lblquietmin;
    TQorLabel* lblquietnow;  // what the counters say now
    TQorDateTimePicker *pkspecialdata, *pkspecialtime, *pkdaily;
    TQorComboBox *cbbtime, *cbbtime1, *cbbweekly;
    TQorUpDown *edtfrmh, *edtfrmm, *edtidleh, *edtidlem;
    TQorLabel *lblfrmh, *lblfrmm, *lblidleh, *lblidlem;
    TQorCheckBox* ckremind;
    TQorEdit* edtTime;
    TQorLabel* QorLabel1;
    TQorCheckBox* ckPsw;
    TQorEdit* edtPsw;
    TQorButton* btnstart;
    // The small buttons at the top right: the maker's messages and the support center.
    TQorButton *btnNews, *btnsupports;
    TQorLabel* lblcurtime;
    TQorTimer *tmr1, *Timer1;
    TQorMsgBox* wsmsgbx1;
    TQorPopupMenu *pmsys, *pmtray;

    // The editor: which control stands for which kind and which action.
    std::array<std::pair<TQorCheckBox*, TShutTime>, 8> KindControls() const;
    std::array<std::pair<TQorCheckBox*, TShutAction>, 6> ActionControls() const;
    // The editor's values, read once for validation, the settings and the status line.
    TEditorValues ReadEditor() const;
    void ckspecialClick();
    void UpdateControls();
    void FillWeekdayList();
    void FillMonthDayList();
    void InitTimeControls();
    // Fills the list of running programs again.
    void RefreshProgramList();
    // Shows the processor and network use beside the quiet limits, and how long it has been low.
    void ShowQuietNow();

    // Arming: Start, or cancel with the password when the task is protected.
    void btnstartClick();
    // A request of the console companion (MainWindowScript.cpp), sent to the task
    // service; `waitMs` is how long its answer waits after a wrong password.
    TScriptAnswer RunScript(const TScriptRequest& request, unsigned& waitMs);
    // Sets the editor's controls to these values.
    void ShowEditorValues(const TEditorValues& values);
    // Checks the days of the weekday or month-day list that the bits name.
    void SetDayList(int32_t bits);
    void UpdateTaskButtons(bool enable);

    // The status line and the tray hint.
    void ShowTaskInfo();
    std::wstring GetTrayHint();
    void trycn1MouseMove();

    // Menus, the language and the colour theme.
    void BuildMenus();
    // Translates the window with the active language (its texts, fonts and placement).
    void ApplyLanguage();
    void ApplyDarkMode(bool dark);
    // Shows the theme of `Config.Theme` (Windows' setting for "as Windows"), when it differs.
    void FollowTheme(bool force = false);

    // The window's life.
    void FormShow();
    void Timer1Timer();
    void ShowClock();
    void HideToTray();
    void ShowMainWindow();
    void ExitProgram();
    void FormDestroy();
    bool ProtectionOn() const { return FService.ProtectionOn(); }
    // Writes the settings with the task as it stands; false when they could not be written.
    bool SaveConfig();
    // Asks the user what the service's gate asks for before a cancel or leaving
    // (the administrator's task is only told); true when the user agreed.
    bool PassCancelGate(TGuardedPath path, const TLangKey& confirm);
    // The look every other window takes from this one.
    TWindowLook WindowLook();
    // What the reminder and the password prompt take from this window.
    TReminderEnv ReminderEnv();

private:
    void BuildControls();
    void BindEvents();
    void OnEditorChanged();
    // Posts 0x401 to this window: the editor's change is handled after the current event.
    void PostEditorChanged();
    bool HandleMessage(unsigned msg, uintptr_t wParam, intptr_t lParam, intptr_t& result);
    // The one place that shows whether a task is armed.
    void ShowArmedState(bool armed);
    // Warnings for the user at the window, each in its own box.
    void ShowWarnings(const std::vector<std::wstring>& texts);
    std::vector<TDayItem> DayItems() const;
    // A key shown beside a menu item does what the item does.
    void RunShortCut(const std::wstring& key);
    void SetDayListText();
    void SyncAmPm(TQorDateTimePicker& picker, TQorComboBox& list);
    void AmPmListChanged(TQorDateTimePicker& picker, TQorComboBox& list);
    std::wstring Lang(const std::wstring& section, const std::wstring& key, const std::wstring& def) const;
    std::wstring Lang(const TLangKey& k) const { return Lang(k.Section, k.Key, k.Default); }
    // A program that ends itself takes its icon away first: the shell would keep a dead one.
    void RemoveTrayIcon();
    // Registers or deletes the logon task; the menu's mark follows what happened.
    int ShowBox(const TLangKey& caption, const std::wstring& text, TMsgDlgType type, TMsgDlgButtons buttons);

    TDateTime Now() { return FDeps.Os->Now(); }

    // What the power actions see of this window.
    class TActionHost : public IActionHost {
    public:
        explicit TActionHost(TFrmASMain& form) : F(form) {}
        std::wstring GetLangText(const std::wstring& section, const std::wstring& key,
                                 const std::wstring& englishDefault) override {
            return F.Lang(section, key, englishDefault);
        }
        int MsgDlg(const std::wstring& title, const std::wstring& msg, TIcon icon, TButtons buttons) override;

    private:
        TFrmASMain& F;
    };
    // The hibernation choice as the check for hibernation sees it.
    class THibernationHost : public IHibernationHost {
    public:
        explicit THibernationHost(TFrmASMain& form) : F(form) {}
        bool IsHibernationSelected() override { return F.rbHibernation->Checked(); }
        void DisableHibernationChoice() override { F.rbHibernation->SetEnabled(false); }
        std::wstring GetLangText(const std::wstring& section, const std::wstring& key,
                                 const std::wstring& englishDefault) override {
            return F.Lang(section, key, englishDefault);
        }
        int MsgDlg(const std::wstring& title, const std::wstring& msg, TIcon icon, TButtons buttons) override {
            return F.FActionHost.MsgDlg(title, msg, icon, buttons);
        }

    private:
        TFrmASMain& F;
    };

    // What the task service sees of the program.
    class TServicePort : public ITaskServicePort {
    public:
        explicit TServicePort(TFrmASMain& form) : F(form) {}
        TDateTime Now() override { return F.FDeps.Os->Now(); }
        uint32_t TickCount() override { return F.FDeps.Os->TickCount(); }
        uint64_t AwakeMs() override { return F.FDeps.Os->AwakeMs(); }
        uint32_t LastInputTick() override { return F.FDeps.Os->LastInputTick(); }
        TNoticeAnswer ShowReminder(const TNoticeRequest& request) override {
            return F.FDeps.RunNotice ? F.FDeps.RunNotice(request) : TNoticeAnswer{};
        }
        TRunResult RunAction(TShutAction action, bool gentle) override { return F.FExecutor->Run(action, gentle); }
        void ReportRefusal(const std::wstring& text) override { F.FExecutor->ShowRefusal(text); }
        void Tell(const std::wstring& text) override;
        void EndOwnProcess() override;
        void KeepAwake(bool on) override;
        bool Save(const TShutDownTask& task, const TEditorValues& values) override;
        std::vector<std::wstring> RegisterLogonTask(bool on) override;
        std::vector<std::wstring> ShortDayNames() override;
        TLocaleFormatters Formatters() override;
        void ArmedChanged(bool armed) override { F.ShowArmedState(armed); }
        void TaskChanged() override { F.ShowTaskInfo(); }
        IProcessSource* Processes() override { return F.FDeps.Processes; }
        TQuietUse ReadQuiet() override;

    private:
        TFrmASMain& F;
    };

    // The window as the language's translation sees it.
    class TLanguageWindow : public ILanguageWindow {
    public:
        explicit TLanguageWindow(TFrmASMain& form) : F(form) {}
        void SetWindowFont(const TLangFont& font) override;
        void CopyFontToMenusAndMessageBox() override;
        std::wstring Text(TLangSlot slot) const override;
        void SetText(TLangSlot slot, const std::wstring& text) override;
        size_t ComponentCount() const override { return F.Components().size(); }
        std::wstring ComponentName(size_t i) const override { return F.Components()[i]->Name(); }
        TLangControlKind ComponentKind(size_t i) const override;
        void CopyFontFace(size_t i) override;
        std::wstring Caption(size_t i) const override;
        void SetCaption(size_t i, const std::wstring& caption) override;
        std::wstring Hint(size_t i) const override;
        void SetHint(size_t i, const std::wstring& hint) override;
        bool IsTaskArmed() const override { return F.IsArmed(); }
        void SetStartButtonPicture(int skin) override { F.btnstart->SetSkinSet({.Graph = skin}); }
        TLangBounds Bounds(std::wstring_view control) const override;
        void SetBounds(std::wstring_view control, const TLangBounds& bounds) override;
        // The models are laid out in design pixels; the peers scale them.
        int Scale(int designPixels) const override { return designPixels; }
        void ShowTaskInfo() override { F.ShowTaskInfo(); }
        void BuildMenus() override { F.BuildMenus(); }
        void Repaint() override { F.RePaintForm(); }

    private:
        TQorControl* Control(size_t i) const { return dynamic_cast<TQorControl*>(F.Components()[i].get()); }
        TFrmASMain& F;
    };

    TMainWindowDeps FDeps;
    TActionHost FActionHost{*this};
    THibernationHost FHibernationHost{*this};
    std::unique_ptr<TActionExecutor> FExecutor;
    TServicePort FServicePort{*this};
    TTaskService FService;
    TQorColorManager FColors;
    TQorSkinManager FSkins;
    TQorCaptionHintManager FCaptions;
    std::vector<TTextRun> FStatusRuns;
    bool FStatusStale = false;  // the status band and its neighbours wait for the window's showing
    TQuietMeter FQuietMeter;  // read by the tick while armed, by the clock's timer while the editor shows it
    std::vector<TRunningProgram> FPrograms;  // as cbbprogram lists them
    bool FInit = true;
    // Told at the first tick of the clock: the window may not be up at creation.
    // Warnings of the start, shown once the window's clock runs (never while it is made).
    std::vector<std::wstring> FStartMessages;
    TQorMenuItem* FAutoRunItem = nullptr;  // made with the menus
    // Switching rebuilds the menus, so it waits until the choosing item's click is over.
    std::wstring FChosenLanguage;
};
