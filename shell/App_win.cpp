#include "shell/App_win.h"

#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include <memory>
#include <utility>

#include "Public/SystemTask_win.h"
#include "QorUI/win32/QorHost_win.h"
#include "engine/ProgramWatch_win.h"
#include "engine/QuietRule_win.h"
#include "online/InstallReport_win.h"
#include "online/OnlineSeams_win.h"
#include "online/ServiceAddresses_win.h"
#include "online/WebView_win.h"
#include "power/ActionExecutor_win.h"
#include "power/Hibernation_win.h"
#include "reminder/FrmInputPsw.h"
#include "reminder/FrmNotice.h"
#include "settings/Config_win.h"
#include "settings/FileStore_win.h"
#include "settings/LangKeys.h"
#include "settings/Language_win.h"
#include "shell/CrashReport_win.h"
#include "shell/Entry.h"
#include "shell/FrmASAbout.h"
#include "shell/FrmASMain.h"
#include "shell/FrmShowFuture.h"
#include "shell/LateStart.h"
#include "shell/MainWindowOs_win.h"
#include "shell/OnlineWiring_win.h"
#include "shell/ScriptPipe_win.h"
#include "shell/SupportWiring_win.h"
#include "system/ComOnDemand_win.h"
#include "system/OsFacts_win.h"
#include "system/TextUtil.h"
#include "tray/TrayIcon_win.h"

namespace {

// Said from a thread of its own: nothing of the program waits on the box.
void TellConsoleUnreachable() {
    auto* texts = new std::pair<std::wstring, std::wstring>(kMainWindowCaption, GetLangText(lk::PipeTaken));
    HANDLE thread = CreateThread(
        nullptr, 0,
        [](void* p) -> DWORD {
            std::unique_ptr<std::pair<std::wstring, std::wstring>> t(static_cast<std::pair<std::wstring, std::wstring>*>(p));
            MessageBoxW(nullptr, t->second.c_str(), t->first.c_str(), MB_OK | MB_ICONWARNING | MB_SETFOREGROUND);
            return 0;
        },
        texts, 0, nullptr);
    if (thread) CloseHandle(thread);
    else delete texts;
}

// Shown in the about window.
constexpr wchar_t kSupportEmail[] = L"support@dormero.app";
constexpr wchar_t kWebSiteName[] = L"www.dormero.app";

// The settings file's part in choosing and loading the language.
class TConfigLanguage final : public IConfigLanguage {
public:
    TConfig* Config = nullptr;
    TFrmASMain* Form = nullptr;
    std::wstring PickLanguage() override {
        return Languages().PickLanguage(Config->path, Languages().ListLanguages(Config->path));
    }
    bool HasLanguage(const std::wstring& name) override {
        for (const std::wstring& file : Languages().ListLanguages(Config->path)) {
            if (file == name) return true;
        }
        return false;
    }
    void LoadLanguage(const std::wstring& name) override {
        Languages().LoadLanguage(Config->path, name, Config->Language, Config->LangFile);
        if (Form) Form->ApplyLanguage();
    }
    bool LanguageRefused() override { return Languages().ActiveFileRefused(); }
};

// The installation report, sent from a worker thread of its own once the start is over.
class TInstallReport final : public IInstallReport {
public:
    explicit TInstallReport(TLateStart& late) : FLate(late) {}
    void PostInstallRecord(int pid, const std::wstring& version, const std::wstring& guid, bool isNew) override {
        FLate.Add([=] { ::PostInstallRecord(pid, version, guid, isNew); });
    }

private:
    TLateStart& FLate;
};

// The logon task's failures, kept for whoever asked: the window shows them in its
// message box, a script hears them in its answer.
class TTaskMessages final : public TSystemTaskMessages {
public:
    std::vector<std::wstring> Texts;
    void ShowTaskError(const TLangKey&, const TLangKey& text, const std::wstring& detail) override {
        Texts.push_back(ComposeTaskErrorText(GetLangText(text.Section, text.Key, text.Default), detail));
    }
};

// The notification-area menu, opened by a right click on the icon.
class TTrayMenu final : public ITrayPopupMenu {
public:
    explicit TTrayMenu(TQorPopupMenu& menu) : FMenu(menu) {}
    void Popup(int x, int y) override { FMenu.Popup(x, y); }

private:
    TQorPopupMenu& FMenu;
};

// The crash message in the active language, ready before it is needed.
void TranslateCrashMessage() {
    SetCrashMessage(GetLangText(lk::Error),
                    GetLangText(lk::CrashReport));
}

}  // namespace

void RunApplication(const std::vector<std::wstring>& args, const TPowerOpsFactory& makePowerOps) {
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_WIN95_CLASSES | ICC_DATE_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&icc);
    InitOsFacts();
    InstallCrashReporter();
    InstallLanguageHost(MakeWin32LanguageHost());
    {
        TQorWinHost host;
        TWinMainWindowOs os;
        TWinConfigServices configServices;
        TConfigLanguage language;
        // The web services wait until the window has painted (or the start into
        // the notification area is over) and the queue is quiet.
        TLateStart lateStart;
        TInstallReport report(lateStart);
        TConfigStore store(configServices.Seams(language, report, &LocalNow));
        TWinFileStore files;
        std::unique_ptr<IPowerOps> power = makePowerOps();
        TOrvaTrayIcon tray(CreateTrayShell());
        THibernationSystemWin hibernation;
        TWinProcessSource processes;
        TWinSystemCounters counters;
        TFrmASMain* mainForm = nullptr;

        TMainWindowDeps deps;
        deps.Os = &os;
        deps.Power = power.get();
        deps.PowerVersion = CurrentPowerVersion();
        deps.Hibernation = &hibernation;
        deps.Store = &store;
        deps.Files = &files;
        deps.Lang = [](const std::wstring& section, const std::wstring& key, const std::wstring& def) {
            return GetLangText(section, key, def);
        };
        deps.LangFont = [] { return Languages().GetLangFont(); };
        deps.ClientToScreen = [&host](const TQorControl& control, int x, int y) {
            POINT p = host.ControlToScreen(control, x, y);
            return TScreenPoint{p.x, p.y};
        };
        deps.Tray = &tray;
        deps.RegisterSystemTask = [](TConfig& config, bool on) {
            TTaskMessages messages;
            RegisterSystemTask(on, messages, config.AutoRun);
            return std::move(messages.Texts);
        };
        deps.OpenWebPage = [](const std::wstring& path) { ShellOpen(nullptr, WebPageUrl(ServiceHosts(), path)); };
        deps.ShowAbout = [&mainForm, openPage = deps.OpenWebPage] {
            TAboutLinks links{kSupportEmail, kWebSiteName, openPage,
                              [](const std::wstring& address) { ShellOpen(nullptr, address); }};
            TFixedFileInfo version;
            ReadVersionInfo(ModuleFileName(), version);
            ShowAboutWindow(mainForm->ReminderEnv(), links, version);
        };
        deps.ShowFutureTip = [&mainForm] {
            return ShowFutureTip(mainForm->ReminderEnv(), [&mainForm](bool on) { mainForm->Config.ShowFuture = on; });
        };
        deps.LanguageNames = [&mainForm] { return Languages().ListLanguages(mainForm->Config.path); };
        deps.SwitchLanguage = [&mainForm](TConfig& config, const std::wstring& name) {
            Languages().LoadLanguage(config.path, name, config.Language, config.LangFile);
            mainForm->ApplyLanguage();
            TranslateCrashMessage();
        };
        deps.RunNotice = [&mainForm](const TNoticeRequest& r) {
            return ShowNoticeWindow(mainForm->ReminderEnv(), r.Kind, r.Seconds, r.Act, r.Gentle);
        };
        deps.AskPassword = [&mainForm](const std::wstring& hint) {
            return AskPassword(mainForm->ReminderEnv(), mainForm, hint) == mrYes;
        };
        deps.ExeFile = ModuleFileName();
        deps.AppDataFolder = AppDataFolder();
        deps.StartHidden = !args.empty() && args[0] == L"-a";
        deps.SystemAppsDark = []() -> std::optional<bool> {
            DWORD light = 1, size = sizeof(light);
            if (RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                             L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &light, &size) != ERROR_SUCCESS)
                return std::nullopt;
            return light == 0;
        };
        deps.SleepAvailable = IsVistaOrLater();
        deps.Processes = &processes;
        deps.Counters = &counters;

        TFrmASMain form(std::move(deps));
        language.Config = &form.Config;
        language.Form = &form;
        mainForm = &form;
        QorApplication().MainForm = &form;
        tray.OnClick = [&form](TOrvaTrayIcon&) { form.ShowMainWindow(); };
        auto trayMenu = std::make_shared<TTrayMenu>(*form.pmtray);
        tray.SetPopupMenu(trayMenu);
        tray.OnMouseMove = [&form](TOrvaTrayIcon&, TShiftState, int, int) { form.trycn1MouseMove(); };

        // The window exists under its fixed class before anything can post to it; its
        // controls are made when it is first shown, with the settings already applied
        // (a start into the notification area makes none until the user opens it).
        os.SetWindow(host.Realise(form, kMainWindowClass, true));
        ReadVersionInfo(ModuleFileName(), form.Config.AppInfo);
        // Where the embedded browser cannot be made, the support pages open in the user's browser.
        TSupportWiring support(form, host, TWebViewFactory{&CreateWebView});
        form.FormCreate();
        SetCrashReportPlace(form.Config.DataPath, FormatFileVersion(form.Config.AppInfo));
        TranslateCrashMessage();
        std::unique_ptr<TOnlineWiring> online = WireOnlineServices(form, host);
        support.SetShownAtStart(!form.NeedHide);
        lateStart.Add([&support] { support.InitSupport(); });
        // The console companion's requests run on this thread, between messages.
        std::shared_ptr<TWindowHandOver> scriptHandOver = TWindowHandOver::Create();
        std::unique_ptr<TScriptPipeServer> scripts;
        if (scriptHandOver) {
            scripts = std::make_unique<TScriptPipeServer>(
                [scriptHandOver](const std::function<void()>& call) { return scriptHandOver->Synchronize(call); },
                [&form](const TScriptRequest& request) {
                    TScriptReply reply;
                    reply.Answer = form.RunScript(request, reply.WaitMs);
                    return reply;
                });
            if (!scripts->Listening()) TellConsoleUnreachable();
        }
        if (!form.NeedHide) form.ShowMainWindow();
        lateStart.Arm();

        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            if (host.PreTranslateMessage(msg)) continue;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        // The hand-over first: a request that waits for this thread is let go.
        if (scriptHandOver) scriptHandOver->Close();
        scripts.reset();
        form.FormDestroy();
        tray.SetVisible(false);
        QorApplication().MainForm = nullptr;
    }
    ReleaseTaskSchedulers();
    EndCom();
}
