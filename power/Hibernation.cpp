#include "power/Hibernation.h"

#include "system/TextUtil.h"

std::wstring HibernationOnCommand(const std::wstring& systemFolder) {
    if (Trim(systemFolder).empty()) return {};
    return L"\"" + IncludeTrailingBackslash(systemFolder) + L"powercfg.exe\" -H ON";
}

void HibernationChoicePressed(IHibernationHost& host, IHibernationSystem& system, bool& Dochange) {
    if (host.IsHibernationSelected() || system.FileExists(kHibernationFile)) return;

    const std::wstring caption = host.GetLangText(L"Translation", L"Information", L"Information");
    auto say = [&](const wchar_t* key, const wchar_t* englishText, IPowerUi::TButtons buttons) {
        return host.MsgDlg(caption, host.GetLangText(L"Message", key, englishText), IPowerUi::TIcon::Information,
                           buttons);
    };
    int answer = say(L"HibernateDisabled",
                     L"Hibernation is disabled. Dormero was unable to set up this task.Do you want to enable "
                     L"hibernation?",
                     IPowerUi::TButtons::YesNo);
    // Declined: the choice is taken all the same; the action may fail when it fires.
    if (answer != mrYes) return;

    // The tool's exit code says nothing reliable; the file does.
    std::wstring command = HibernationOnCommand(system.SystemFolder());
    if (!command.empty()) system.RunAndWait(command, kShowHidden, kWaitInfinite);

    if (system.FileExists(kHibernationFile)) {
        say(L"Hibernatesucceed", L"Hibernation is enabled. You can set Sleep and Hibernate tasks.",
            IPowerUi::TButtons::Ok);
        return;
    }
    say(L"HibernateFailed", L"Failed to enable hibernation. Please contact your administrator.",
        IPowerUi::TButtons::Ok);
    host.DisableHibernationChoice();
    Dochange = false;
}
