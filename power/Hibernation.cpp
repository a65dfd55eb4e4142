#include "power/Hibernation.h"

#include "system/TextUtil.h"

std::wstring HibernationOnCommand(const std::wstring& systemFolder) {
    if (Trim(systemFolder).empty()) return {};
    return L"\"" + IncludeTrailingBackslash(systemFolder) + L"powercfg.exe\" -H ON";
}

void HibernationChoicePressed(IHibernationHost& host, IHibernationSystem& system, bool& Dochange) {
    if (host.IsHibernationSelected() || system.FileExists(kHibernationFile)) return;

    const std::wstring caption = host.GetLangText(lk::Information);
    auto say = [&](const TLangKey& text, IPowerUi::TButtons buttons) {
        return host.MsgDlg(caption, host.GetLangText(text), IPowerUi::TIcon::Information, buttons);
    };
    int answer = say(lk::HibernateDisabled, IPowerUi::TButtons::YesNo);
    // Declined: the choice is taken all the same; the action may fail when it fires.
    if (answer != mrYes) return;

    // The tool's exit code says nothing reliable; the file does.
    std::wstring command = HibernationOnCommand(system.SystemFolder());
    if (!command.empty()) system.RunAndWait(command, kShowHidden, kWaitInfinite);

    if (system.FileExists(kHibernationFile)) {
        say(lk::Hibernatesucceed, IPowerUi::TButtons::Ok);
        return;
    }
    say(lk::HibernateFailed, IPowerUi::TButtons::Ok);
    host.DisableHibernationChoice();
    Dochange = false;
}
