#include "power/ActionExecutor.h"

bool IsXPOrLaterVersion(uint32_t major, uint32_t minor) { return major > 5 || (major == 5 && minor >= 1); }

std::optional<uint32_t> ExitFlagsOf(TShutAction action, bool win8OrLater, bool gentle) {
    const uint32_t force = gentle ? kEwxForceIfHung : kEwxForce;
    switch (action) {
    case csShutdown:
        return win8OrLater ? kEwxShutdown | force | kEwxHybridShutdown : kEwxShutdown | force;
    case csReboot:
        return kEwxReboot | force;
    case csLoginoff:
        return kEwxLogoff | force;
    case csPoweroff:
        return kEwxShutdown | force | kEwxPoweroff;
    default:
        return std::nullopt;
    }
}

bool EndsSession(TShutAction action) { return ExitFlagsOf(action, true).has_value(); }

TRunResult TActionExecutor::Run(TShutAction action, bool gentle) {
    if (auto flags = ExitFlagsOf(action, FVersion.Win8OrLater, gentle)) return EndSession(*flags, gentle);
    switch (action) {
    case csHibernation:
        return Suspend(true);
    case cssleep:
        return Suspend(false);
    case csLock:
        return Lock();
    default:
        return {};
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

TRunResult TActionExecutor::EndSession(uint32_t flags, bool gentle) {
    if (!ExitWindowsAs(flags)) return Refused();
    // A program may still say no: the program stays to hear whether the session ends.
    if (gentle) return {TRunOutcome::EndRequested, {}};
    // The OS closes everything else, the shell and its icons among them: no word
    // to the shell, which may keep the end waiting. The settings file already
    // holds what arming saved.
    FOps.EndOwnProcess();
    return {TRunOutcome::SessionEnds, {}};
}

TRunResult TActionExecutor::Suspend(bool hibernate) {
    if (FVersion.XPOrLater) FOps.EnablePrivilege(kShutdownPrivilege, true);  // left on
    if (hibernate) FOps.SetThreadExecutionState(kEsContinuous);
    FLastError.clear();
    if (!FOps.SetSuspendState(hibernate, true, false)) {
        FLastError = FOps.LastErrorText();
        return Refused();
    }
    // Here the system has resumed.
    return {TRunOutcome::Resumed, {}};
}

TRunResult TActionExecutor::Lock() {
    FOps.LockWorkStation();
    FOps.DisplayOff();
    return {TRunOutcome::Locked, {}};
}

TRunResult TActionExecutor::Refused() { return {TRunOutcome::Refused, FLastError}; }

void TActionExecutor::ShowRefusal(const std::wstring& systemText) {
    // Some refusals come without a reason from the system.
    std::wstring text = !systemText.empty() ? systemText : FHost.GetLangText(lk::ActionRefused);
    FHost.MsgDlg(FHost.GetLangText(lk::Error), text, IPowerUi::TIcon::Error, IPowerUi::TButtons::Ok);
}

void TActionExecutor::RestartNow() { AskAndRequest(lk::ReStartNow, kRestartNowFlags); }

void TActionExecutor::ShutdownNow() { AskAndRequest(lk::ShutdownNow, kShutdownNowFlags); }

void TActionExecutor::AskAndRequest(const TLangKey& question, uint32_t flags) {
    int answer = FHost.MsgDlg(FHost.GetLangText(lk::Warning), FHost.GetLangText(question), IPowerUi::TIcon::Warning,
                              IPowerUi::TButtons::YesNo);
    if (answer != mrYes) return;
    // The OS ends the program as part of the request; only a refusal is ours to show.
    if (!ExitWindowsAs(flags)) ShowRefusal(FLastError);
}
