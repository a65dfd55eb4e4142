#include "power/ActionExecutor.h"

#include "engine/TaskTick.h"

bool IsXPOrLaterVersion(uint32_t major, uint32_t minor) { return major > 5 || (major == 5 && minor >= 1); }

std::optional<uint32_t> ExitFlagsOf(TShutAction action, bool win8OrLater) {
    switch (action) {
    case csShutdown:
        return win8OrLater ? kEwxShutdown | kEwxForce | kEwxHybridShutdown : kEwxShutdown | kEwxForce;
    case csReboot:
        return kEwxReboot | kEwxForce;
    case csLoginoff:
        return kEwxLogoff | kEwxForce;
    case csPoweroff:
        return kEwxShutdown | kEwxForce | kEwxPoweroff;
    default:
        return std::nullopt;
    }
}

bool StaysArmedAfterRun(TShutTime kind) {
    return kind == stDaily || kind == stOnidle || kind == stWeekly || kind == stMonthly;
}

TActionOutcome TActionExecutor::DoShutAction() {
    const TShutAction action = FHost.TaskInfo().Action;
    if (auto flags = ExitFlagsOf(action, FVersion.Win8OrLater)) return EndSession(*flags);
    switch (action) {
    case csHibernation:
        return Suspend(true);
    case cssleep:
        return Suspend(false);
    case csLock:
        return Lock();
    default:
        return TActionOutcome::None;
    }
}

bool TActionExecutor::ExitWindowsAs(uint32_t flags) {
    FLastError.clear();
    if (!FVersion.XPOrLater) {
        bool accepted = FOps.ExitWindowsEx(flags, kShutdownReasonEarly);
        if (!accepted) FLastError = FOps.LastErrorText();
        return accepted;
    }
    if (!FOps.EnablePrivilege(kShutdownPrivilege, true)) {
        FLastError = FOps.LastErrorText();
        return false;
    }
    bool accepted = FOps.ExitWindowsEx(flags, kShutdownReasonXP);
    // Taken before the privilege is dropped, which would overwrite the reason.
    if (!accepted) FLastError = FOps.LastErrorText();
    FOps.EnablePrivilege(kShutdownPrivilege, false);
    return accepted;
}

TActionOutcome TActionExecutor::EndSession(uint32_t flags) {
    if (!ExitWindowsAs(flags)) return Refuse();
    // The OS closes everything else, the shell and its icons among them: no word
    // to the shell, which may keep the end waiting. The settings file already
    // holds what arming saved.
    FOps.EndOwnProcess();
    return TActionOutcome::ProcessEnded;
}

TActionOutcome TActionExecutor::Suspend(bool hibernate) {
    if (FVersion.XPOrLater) FOps.EnablePrivilege(kShutdownPrivilege, true);  // left on
    if (hibernate) FOps.SetThreadExecutionState(kEsContinuous);
    FLastError.clear();
    if (!FOps.SetSuspendState(hibernate, true, false)) {
        FLastError = FOps.LastErrorText();
        return Refuse();
    }
    // Here the system has resumed.
    TShutDownTask& task = FHost.TaskInfo();
    if (StaysArmedAfterRun(task.IsAt)) {
        if (!RearmForNextOccurrence(task, FHost.Now())) task.at = 0;  // an idle task does not read it
        return TActionOutcome::Rearmed;
    }
    FHost.BeforeOwnProcessEnds();
    FOps.EndOwnProcess();
    return TActionOutcome::ProcessEnded;
}

TActionOutcome TActionExecutor::Lock() {
    FOps.LockWorkStation();
    FOps.DisplayOff();
    TShutDownTask& task = FHost.TaskInfo();
    if (StaysArmedAfterRun(task.IsAt)) {
        if (!RearmForNextOccurrence(task, FHost.Now())) task.at = 0;
        return TActionOutcome::Rearmed;
    }
    FHost.StopTask(true);
    return TActionOutcome::Disarmed;
}

TActionOutcome TActionExecutor::Refuse() {
    // The occurrence is done before the box opens: its message loop keeps the
    // tick running, which would otherwise fire the same moment again.
    FHost.StopTask(false);
    ShowLastError();
    return TActionOutcome::Refused;
}

void TActionExecutor::ShowLastError() {
    // Some refusals come without a reason from the system.
    std::wstring text = !FLastError.empty()
                            ? FLastError
                            : FHost.GetLangText(L"Message", L"ActionRefused", L"The system refused the request.");
    FHost.MsgDlg(FHost.GetLangText(L"Translation", L"Error", L"Error"), text, IPowerUi::TIcon::Error,
                 IPowerUi::TButtons::Ok);
}

void TActionExecutor::RestartNow() {
    AskAndRequest(L"ReStartNow", L"Are your Sure Restart now?", kRestartNowFlags);
}

void TActionExecutor::ShutdownNow() {
    AskAndRequest(L"ShutdownNow", L"Are your Sure Shudown now?", kShutdownNowFlags);
}

void TActionExecutor::AskAndRequest(const wchar_t* key, const wchar_t* englishText, uint32_t flags) {
    int answer = FHost.MsgDlg(FHost.GetLangText(L"Translation", L"Warning", L"Warning"),
                              FHost.GetLangText(L"AutoShutDown", key, englishText), IPowerUi::TIcon::Warning,
                              IPowerUi::TButtons::YesNo);
    if (answer != IPowerUi::ResultYes) return;
    // The OS ends the program as part of the request; only a refusal is ours to show.
    if (!ExitWindowsAs(flags)) ShowLastError();
}
