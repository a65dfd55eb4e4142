#include "settings/LangKeys.h"

#include "engine/ScriptCommand.h"

namespace {

using K = TLangControlKind;

// In the order the main window creates them.
constexpr TLangControlText kMainTexts[] = {
    {L"RbShutdown", K::CheckBox, L"Shutdown", L""},
    {L"Rbreboot", K::CheckBox, L"Restart", L""},
    {L"rbloginoff", K::CheckBox, L"Log off", L""},
    {L"rbHibernation", K::CheckBox, L"Hibernate", L""},
    {L"rbsleep", K::CheckBox, L"Sleep (Vista Above)", L""},
    {L"rblock", K::CheckBox, L"Lock screen", L""},
    {L"ckspecial", K::CheckBox, L"Special Time", L""},
    {L"ckfromnow", K::CheckBox, L"From now", L""},
    {L"ckdaily", K::CheckBox, L"Daily", L""},
    {L"ckIdle", K::CheckBox, L"On Idle", L""},
    {L"ckweekly", K::CheckBox, L"Weekly", L""},
    {L"ckmonthly", K::CheckBox, L"Monthly", L""},
    // The hours and minutes beside the countdown's and the idle period's number boxes.
    {L"lblfrmH", K::Label, L"Hour(s)", L""},
    {L"lblfrmM", K::Label, L"Minute(s)", L""},
    {L"lblidleH", K::Label, L"Hour(s)", L""},
    {L"lblidleM", K::Label, L"Minute(s)", L""},
    {L"ckremind", K::CheckBox, L"Remind me before", L"Show a reminder before the task runs"},
    {L"ckPsw", K::CheckBox, L"Password protection",
     L"Ask for a password before the task can be cancelled or postponed, or the program left"},
    {L"btnstart", K::Button, L"Start Task", L""},
};

constexpr TLangControlText kAboutTexts[] = {
    {L"lbl1", K::Label, L"Dormero", L""},
    {L"lblver", K::Label, L"Current Version:", L""},
    {L"lblverinfo", K::Label, L"", L"", false},
    {L"lblemail", K::Label, L"Support Email:", L""},
    {L"lblsupport", K::Label, L"", L"", false},
    {L"lblhome", K::Label, L"HomePage:", L""},
    {L"lblweb", K::Label, L"", L"", false},
    {L"lblPolicy", K::Label, L"Privacy Policy", L""},
    {L"lblUninstall", K::Label, L"Uninstall Instruction", L""},
    {L"lblEula", K::Label, L"EULA", L""},
    {L"lblthank", K::Label, L"Thanks for the following their controbutions", L""},
    {L"lblcopyright", K::Label, L"Copyright (C) the Dormero authors. All rights reserved.", L""},
    // Translated where a file has it; the shipped files do not carry it yet.
    {L"lbl", K::Label,
     L"The Dormero team, the translators of the German and the Chinese (Simplified) language files, and everyone "
     L"who reported a problem or asked for a feature.",
     L"", false},
};

constexpr TLangControlText kFeedbackTexts[] = {
    {L"lblfeedback", K::Label, L"How do you rate %s?", L""},
    {L"lblemail", K::Label, L"Email:", L""},
    {L"lblgood", K::Label, L"Which feature do you like best?", L""},
    {L"lblbad", K::Label, L"Which feature do you dislike the most?", L""},
    {L"lblwant", K::Label, L"What new feature do you want most?", L""},
    {L"btncancel", K::Button, L"Not interested", L""},
    {L"btnsubmit", K::Button, L"Submit", L""},
};

// In the order of their declarations, then the keys their own floors keep.
constexpr const TLangKey* kFixedKeys[] = {
    &lk::Confirm,
    &lk::Error,
    &lk::Information,
    &lk::Warning,
    &lk::LangCode,
    &lk::DefaultCharSet,
    &lk::DefaultFont,
    &lk::DefaultFontSize,
    &lk::pmHelp,
    &lk::pmHome,
    &lk::pmContact,
    &lk::pmCheckNew,
    &lk::pmAutoRun,
    &lk::pmLang,
    &lk::pmDarkmode,
    &lk::pmAbout,
    &lk::pmShow,
    &lk::pmReStart,
    &lk::pmShutdown,
    &lk::pmExit,
    &lk::pmTheme,
    &lk::pmThemeLight,
    &lk::pmThemeDark,
    &lk::pmThemeWindows,
    &lk::StartTask,
    &lk::CancelTaskButton,
    &lk::FeedbackButton,
    &lk::ReminderMinutes,
    &lk::CancelTaskPrompt,
    &lk::invailPsw,
    &lk::EnterPassword,
    &lk::CancelTaskPsw,
    &lk::ShutAppPsw,
    &lk::Minutes,
    &lk::hours,
    &lk::TranslateTo,
    &lk::SleepHint,
    &lk::HibernationHint,
    &lk::HibernateDisabled,
    &lk::HibernateFailed,
    &lk::Hibernatesucceed,
    &lk::NewVer,
    &lk::NoNewVer,
    &lk::NoNews,
    &lk::ActionRefused,
    &lk::SettingsUnreadable,
    &lk::LanguageUnreadable,
    &lk::PswUnreadable,
    &lk::CrashReport,
    &lk::ButtonOk,
    &lk::ButtonOK,
    &lk::ButtonCancel,
    &lk::ButtonYes,
    &lk::ButtonNo,
    &lk::ButtonMinimize,
    &lk::ButtonClose,
    &lk::ButtonMenu,
    &lk::BtnNews,
    &lk::Notice,
    &lk::btnknow,
    &lk::btnlater,
    &lk::CancelDaily,
    &lk::CancelThis,
    &lk::ShutdownHint_new,
    &lk::shutdown,
    &lk::reboot,
    &lk::loginoff,
    &lk::hibernate,
    &lk::poweroff,
    &lk::sleep,
    &lk::LockScreen,
    &lk::TaskRun,
    &lk::TaskRunning,
    &lk::CancelTask,
    &lk::PswNotSet,
    &lk::ReStartNow,
    &lk::ShutdownNow,
    &lk::ErrorDate,
    &lk::ErrorTime,
    &lk::CannotCrTask,
    &lk::TaskNeedsInstall,
    &lk::Hintfromnow,
    &lk::scheduleddialy,
    &lk::scheduledweekly,
    &lk::scheduledmontnly,
    &lk::scheduledspecial,
    &lk::scheduledfromnow,
    &lk::scheduledidle,
    &lk::scheduledprogram,
    &lk::scheduledquiet,
    &lk::scheduledprogramended,
    &lk::scheduledquietmet,
    &lk::scheduledfromnowseconds,
    &lk::NoticeShutdown,
    &lk::NoticeReboot,
    &lk::NoticeLogoff,
    &lk::NoticeHibernate,
    &lk::NoticePoweroff,
    &lk::NoticeSleep,
    &lk::NoticeLock,
    &lk::showinfo,
    &lk::notshow,
    &lk::ShowFutureOk,
    &lk::InvalidEmail,
    &lk::emptyinput,
    &lk::thanks,
    &lk::notsent,
    &lk::SavedTaskNoTime,
    &lk::SavedTaskNoDays,
    &lk::ManagedTaskInvalid,
    &lk::TaskNotSaved,
    &lk::ManagedTask,
    &lk::GentleRefused,
    &lk::NoProgramYet,
    &lk::RunningPrograms,
    &lk::QuietMeasuring,
    &lk::QuietNowArmed,
    &lk::QuietNow,
    &lk::AlreadyArmed,
    &lk::NothingArmed,
    &lk::PasswordNeeded,
    &lk::WrongPassword,
    &lk::Skipped,
    &lk::CancelledOnce,
    &lk::Cancelled,
    &lk::NoCommand,
    &lk::LimitsOnlyQuiet,
    &lk::NoWhen,
    &lk::PipeTaken,
    &lk::PasswordPrompt,
    &lk::Busy,
    &lk::Impostor,
    &lk::NoAnswer,
    &lk::NotReached,
    &lk::ErrorNotRunning,
    &lk::Hintseconds,
    &lk::CloseGentle,
    &lk::CloseForced,
    &lk::FromNowCaption,
    &lk::ErrorCountdown,
    &lk::ErrorIdle,
    &lk::ErrorNoProgram,
    &lk::ErrorQuiet,
    &lk::Unexpected,
    &lk::UnknownCommand,
    &lk::OneKind,
    &lk::NeedsValue,
    &lk::BadMoment,
    &lk::BadLength,
    &lk::BadProgram,
    &lk::BadQuiet,
    &lk::BadTime,
    &lk::BadWeekdays,
    &lk::BadMonthDays,
    &lk::NeedsTime,
    &lk::Twice,
    &lk::BadRemind,
    &lk::BadCpu,
    &lk::BadNet,
    &lk::UnknownSwitch,
    &lk::TooManyArguments,
    &lk::ArgumentTooLong,
    &kUsageKey,
};

// Read only when present: the font keys of "Lang" win over those of "Translation".
constexpr const TLangKey* kOptionalKeys[] = {&lk::LangDefaultFont, &lk::LangDefaultFontSize};

}  // namespace

std::span<const TLangControlText> MainWindowTexts() { return kMainTexts; }
std::span<const TLangControlText> AboutWindowTexts() { return kAboutTexts; }
std::span<const TLangControlText> FeedbackWindowTexts() { return kFeedbackTexts; }

std::wstring LangCaptionKey(std::wstring_view window, std::wstring_view control) {
    return std::wstring(window) + L"." + std::wstring(control) + L".caption";
}

std::wstring LangHintKey(std::wstring_view window, std::wstring_view control) {
    return std::wstring(window) + L"." + std::wstring(control) + L".hint";
}

std::wstring FeedbackCaptionKey(std::wstring_view control, TLangControlKind kind) {
    return std::wstring(kFeedbackWindowName) + L"." + std::wstring(control) +
           (kind == TLangControlKind::Button ? L".Caption" : L".caption");
}

std::vector<TLangKeyEntry> AllLanguageKeys() {
    std::vector<TLangKeyEntry> keys;
    for (const TLangKey* k : kFixedKeys) keys.push_back({k->Section, k->Key, k->Default, false});
    for (const TLangKey* k : kOptionalKeys) keys.push_back({k->Section, k->Key, k->Default, true});

    keys.push_back({L"Translation", std::wstring(kMainWindowName) + L".caption", kMainWindowCaption, false});
    for (const auto& c : kMainTexts) {
        keys.push_back({L"Translation", LangCaptionKey(kMainWindowName, c.Name), c.Caption, !c.Translated});
        if (c.Kind == TLangControlKind::Button || c.Kind == TLangControlKind::CheckBox)
            keys.push_back({L"Translation", LangHintKey(kMainWindowName, c.Name), c.Hint, *c.Hint == 0});
    }

    keys.push_back({L"Translation", std::wstring(kAboutWindowName) + L".caption", kAboutWindowCaption, false});
    for (const auto& c : kAboutTexts)
        keys.push_back({L"Translation", LangCaptionKey(kAboutWindowName, c.Name), c.Caption, !c.Translated});

    for (const auto& c : kFeedbackTexts)
        keys.push_back({L"feedback", FeedbackCaptionKey(c.Name, c.Kind), c.Caption, !c.Translated});
    return keys;
}
