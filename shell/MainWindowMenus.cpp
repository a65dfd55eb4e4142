// The main window's two menus and its colour theme.
#include "shell/FrmASMain.h"

#include <utility>

#include "settings/Theme.h"

void TFrmASMain::BuildMenus() {
    auto openPage = [this](const wchar_t* path) {
        return [this, path](TQorComponent*) {
            if (FDeps.OpenWebPage) FDeps.OpenWebPage(path);
        };
    };
    auto add = [](TQorPopupMenu& menu, const wchar_t* name, std::wstring caption) -> TQorMenuItem& {
        TQorMenuItem& item = menu.AddItem(name);
        item.Caption = std::move(caption);
        return item;
    };

    pmsys->Clear();
    FAutoRunItem = nullptr;
    TQorMenuItem& help = add(*pmsys, L"pmHelp", Lang(lk::pmHelp));
    help.ShortCut = L"F1";
    help.OnClick = openPage(L"/dormero/help.html");
    add(*pmsys, L"pmHome", Lang(lk::pmHome)).OnClick = openPage(L"/");
    add(*pmsys, L"pmHome", Lang(lk::pmContact)).OnClick = openPage(L"/help.html");
    add(*pmsys, L"N1", L"-");
    TQorMenuItem& checkNew = add(*pmsys, L"pmCheckNew", Lang(lk::pmCheckNew));
    checkNew.AutoCheck = true;
    checkNew.SetChecked(Config.AutoUpdate);
    checkNew.Visible = !Config.Policies.UpdateCheckOff;
    checkNew.OnClick = [this, &checkNew](TQorComponent*) { Config.AutoUpdate = checkNew.Checked(); };
    TQorMenuItem& autoRun = add(*pmsys, L"pmAutoRun", Lang(lk::pmAutoRun));
    autoRun.AutoCheck = true;
    autoRun.SetChecked(Config.AutoRun);
    autoRun.Visible = !Config.Policies.Task.On;  // the enforced task needs its logon start
    autoRun.OnClick = [this, &autoRun](TQorComponent*) {
        TCommandResult result = FService.SetStartAtLogon(autoRun.Checked());
        autoRun.SetChecked(Config.AutoRun);
        if (!result.Ok()) ShowBox(lk::Information, result.Text, TMsgDlgType::mtInformation, mbOK);
        for (const std::wstring& text : result.Warnings)
            ShowBox(lk::Information, text, TMsgDlgType::mtInformation, mbOK);
    };
    FAutoRunItem = &autoRun;
    add(*pmsys, L"N2", L"-");
    TQorMenuItem& langs = add(*pmsys, L"pmLang", Lang(lk::pmLang));
    for (const std::wstring& name : FDeps.LanguageNames ? FDeps.LanguageNames() : std::vector<std::wstring>{}) {
        TQorMenuItem& item = langs.AddItem();
        item.Caption = name;
        item.AutoCheck = true;
        item.RadioItem = true;
        item.GroupIndex = 1;
        item.SetChecked(name == Config.Language);
        item.OnClick = [this, name](TQorComponent*) {
            FChosenLanguage = name;
            Post(WM_LANGUAGE_CHOSEN);
        };
    }
    TQorMenuItem& translate = langs.AddItem();
    translate.Caption = Lang(lk::TranslateTo);
    translate.OnClick = openPage(L"/language.html");
    TQorMenuItem& theme = add(*pmsys, L"pmTheme", Lang(lk::pmTheme));
    for (auto [choice, caption] :
         {std::pair{TThemeChoice::Light, &lk::pmThemeLight}, std::pair{TThemeChoice::Dark, &lk::pmThemeDark},
          std::pair{TThemeChoice::AsWindows, &lk::pmThemeWindows}}) {
        TQorMenuItem& item = theme.AddItem(caption->Key);
        item.Caption = Lang(*caption);
        item.AutoCheck = true;
        item.RadioItem = true;
        item.GroupIndex = 2;
        item.SetChecked(Config.Theme == choice);
        item.OnClick = [this, choice = choice](TQorComponent*) {
            Config.Theme = choice;
            FollowTheme();
        };
    }
    add(*pmsys, L"pmAbout", Lang(lk::pmAbout)).OnClick = [this](TQorComponent*) {
        if (FDeps.ShowAbout) FDeps.ShowAbout();
    };

    pmtray->Clear();
    add(*pmtray, L"pmShow", Lang(lk::pmShow)).OnClick = [this](TQorComponent*) { ShowMainWindow(); };
    add(*pmtray, L"N3", L"-");
    add(*pmtray, L"pmReStart", Lang(lk::pmReStart)).OnClick = [this](TQorComponent*) { FExecutor->RestartNow(); };
    add(*pmtray, L"pmShutdown", Lang(lk::pmShutdown)).OnClick = [this](TQorComponent*) { FExecutor->ShutdownNow(); };
    add(*pmtray, L"N4", L"-");
    add(*pmtray, L"pmExit", Lang(lk::pmExit)).OnClick = [this](TQorComponent*) { ExitProgram(); };
}

void TFrmASMain::FollowTheme(bool force) {
    const bool dark = ThemeIsDark(Config.Theme, FDeps.SystemAppsDark ? FDeps.SystemAppsDark() : std::nullopt);
    if (!force && dark == Config.dakmod) return;
    Config.dakmod = dark;
    ApplyDarkMode(dark);
    if (!force) RePaintForm();
}

void TFrmASMain::ApplyDarkMode(bool dark) {
    ApplyThemeColors(FColors, dark);
    for (TQorPopupMenu* menu : {pmsys, pmtray}) menu->ReBliudMenu();
    const int box = dark ? skDarkBox : skNone;
    for (TQorControl* list : std::initializer_list<TQorControl*>{cbbtime, cbbtime1, cbbweekly, edtPsw}) {
        TQorSkinSet skins = list->SkinSet();
        skins.Box = box;
        list->SetSkinSet(skins);
    }
    for (TQorControl* c : std::initializer_list<TQorControl*>{edtfrmh, edtfrmm, edtidleh, edtidlem, pkdaily,
                                                             pkspecialdata, pkspecialtime, edtTime})
        c->SetColor(FColors.Form.Main);
    // The status band takes the theme's title colour: blue in the light theme, the
    // dark title's colour in the dark one.
    QorPanel1->SetColor(FColors.Caption.Active);
    for (const auto& component : Components()) {
        if (auto* control = dynamic_cast<TQorControl*>(component.get())) control->UpdateControlCanvas();
    }
}
