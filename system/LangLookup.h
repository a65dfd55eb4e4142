#pragma once
// How every visible text is found: (section, key, English default) in the
// active language, then English, then the default. Every text the program
// reads is one TLangKey below; the shipped "English.ini" carries all of them
// (a test checks it), and the other languages carry the same keys.

#include <functional>
#include <string>

using TLangLookup = std::function<std::wstring(const std::wstring&, const std::wstring&, const std::wstring&)>;

struct TLangKey {
    const wchar_t* Section;
    const wchar_t* Key;
    const wchar_t* Default;
};

// --- "Translation": message-box captions, menu items, special control texts ---
namespace lk {
inline constexpr TLangKey Confirm{L"Translation", L"Confirm", L"Confirm"};
inline constexpr TLangKey Error{L"Translation", L"Error", L"Error"};
inline constexpr TLangKey Information{L"Translation", L"Information", L"Information"};
inline constexpr TLangKey Warning{L"Translation", L"Warning", L"Warning"};
inline constexpr TLangKey LangCode{L"Translation", L"LangCode", L""};
inline constexpr TLangKey DefaultCharSet{L"Translation", L"DefaultCharSet", L"ANSI_CHARSET"};
inline constexpr TLangKey DefaultFont{L"Translation", L"DefaultFont", L"Tahoma"};
inline constexpr TLangKey DefaultFontSize{L"Translation", L"DefaultFontSize", L"8"};
// The font keys are looked up here first when the file has them here.
inline constexpr TLangKey LangDefaultFont{L"Lang", L"DefaultFont", L"Tahoma"};
inline constexpr TLangKey LangDefaultFontSize{L"Lang", L"DefaultFontSize", L"8"};

inline constexpr TLangKey pmHelp{L"Translation", L"pmHelp", L"Help Online"};
inline constexpr TLangKey pmHome{L"Translation", L"pmHome", L"Home Page"};
inline constexpr TLangKey pmContact{L"Translation", L"pmContact", L"Contact us"};
inline constexpr TLangKey pmCheckNew{L"Translation", L"pmCheckNew", L"Checks for new version"};
inline constexpr TLangKey pmAutoRun{L"Translation", L"pmAutoRun", L"Start automatically at logon"};
inline constexpr TLangKey pmLang{L"Translation", L"pmLang", L"Languages"};
inline constexpr TLangKey pmDarkmode{L"Translation", L"pmDarkmode", L"dark mode"};
inline constexpr TLangKey pmAbout{L"Translation", L"pmAbout", L"About.."};
inline constexpr TLangKey pmShow{L"Translation", L"pmShow", L"Show Main Form"};
inline constexpr TLangKey pmReStart{L"Translation", L"pmReStart", L"Restart Computer now"};
inline constexpr TLangKey pmShutdown{L"Translation", L"pmShutdown", L"Shutdown Computer now"};
inline constexpr TLangKey pmExit{L"Translation", L"pmExit", L"Exit"};
inline constexpr TLangKey pmTheme{L"Translation", L"pmTheme", L"Theme"};
inline constexpr TLangKey pmThemeLight{L"Translation", L"pmThemeLight", L"Light"};
inline constexpr TLangKey pmThemeDark{L"Translation", L"pmThemeDark", L"Dark"};
inline constexpr TLangKey pmThemeWindows{L"Translation", L"pmThemeWindows", L"As Windows"};

inline constexpr TLangKey StartTask{L"Translation", L"FrmASMain.btnstart.caption", L"Start Task"};
inline constexpr TLangKey CancelTaskButton{L"Translation", L"FrmASMain.btncanceltask.caption", L"Cancel Task"};
inline constexpr TLangKey FeedbackButton{L"Translation", L"FrmASMain.btnfeedback.caption", L"Feedback"};
inline constexpr TLangKey ReminderMinutes{L"Translation", L"FrmASMain.lblfrmM.caption", L"Minute(s)"};
inline constexpr TLangKey CancelTaskPrompt{L"Translation", L"frmInputPsw.lblhint.Caption",
                                           L"You task is password protected and requires a passowrd to cancel."};

// --- "Message" ---
inline constexpr TLangKey invailPsw{L"Message", L"invailPsw", L"Password error."};
inline constexpr TLangKey EnterPassword{L"Message", L"EnterPassword", L"Enter Password"};
inline constexpr TLangKey CancelTaskPsw{L"Message", L"CancelTaskPsw",
                                        L"You task is password protected and requires a passowrd to cancel."};
inline constexpr TLangKey ShutAppPsw{L"Message", L"ShutAppPsw",
                                     L"The task is running, please enter the password to exit the program."};
inline constexpr TLangKey Minutes{L"Message", L"Minutes", L"minutes"};
inline constexpr TLangKey hours{L"Message", L"hours", L"hours"};
inline constexpr TLangKey TranslateTo{L"Message", L"TranslateTo", L"Translate to.."};
inline constexpr TLangKey SleepHint{L"Message", L"SleepHint", L""};
inline constexpr TLangKey HibernationHint{L"Message", L"HibernationHint", L""};
inline constexpr TLangKey HibernateDisabled{
    L"Message", L"HibernateDisabled",
    L"Hibernation is disabled. Dormero was unable to set up this task.Do you want to enable hibernation?"};
inline constexpr TLangKey HibernateFailed{L"Message", L"HibernateFailed",
                                          L"Failed to enable hibernation. Please contact your administrator."};
inline constexpr TLangKey Hibernatesucceed{L"Message", L"Hibernatesucceed",
                                           L"Hibernation is enabled. You can set Sleep and Hibernate tasks."};
inline constexpr TLangKey NewVer{L"Message", L"NewVer", L"A new version is available! Do you want upgrade it now?"};
inline constexpr TLangKey NoNewVer{L"Message", L"NoNewVer", L"No effective update found."};
inline constexpr TLangKey NoNews{L"Message", L"NoNews", L"You have no unread message."};
// A power request the system refused without saying why.
inline constexpr TLangKey ActionRefused{L"Message", L"ActionRefused", L"The system refused the request."};
// %s the settings file's full path.
inline constexpr TLangKey SettingsUnreadable{
    L"Message", L"SettingsUnreadable",
    L"Dormero could not read its settings file %s: it cannot be opened, or it is too large or has too many lines. "
    L"Dormero starts with its defaults and leaves the file as it is."};
// %s the language file's full path.
inline constexpr TLangKey LanguageUnreadable{
    L"Message", L"LanguageUnreadable",
    L"Dormero could not read the language file %s: it is too large or has too many lines. Its texts are shown in "
    L"English."};
inline constexpr TLangKey PswUnreadable{L"Message", L"PswUnreadable",
                                        L"The saved password could not be read on this user account. Password "
                                        L"protection is off until you set a new password."};
// After an unexpected error: %s the full path of the report.
inline constexpr TLangKey CrashReport{L"Message", L"CrashReport",
                                      L"Dormero stopped after an unexpected error. A report was saved in %s; please "
                                      L"send it to us with the file bugreport.dmp beside it."};

// --- "GUI": frame-button tool tips and standard button captions ---
// "ButtonOk" and "ButtonOK" are one key: names are compared without regard to case.
inline constexpr TLangKey ButtonOk{L"GUI", L"ButtonOk", L"Ok"};
inline constexpr TLangKey ButtonOK{L"GUI", L"ButtonOK", L"OK"};
inline constexpr TLangKey ButtonCancel{L"GUI", L"ButtonCancel", L"Cancel"};
inline constexpr TLangKey ButtonYes{L"GUI", L"ButtonYes", L"Yes"};
inline constexpr TLangKey ButtonNo{L"GUI", L"ButtonNo", L"No"};
inline constexpr TLangKey ButtonMinimize{L"GUI", L"ButtonMinimize", L"Minimize"};
inline constexpr TLangKey ButtonClose{L"GUI", L"ButtonClose", L"Close"};
inline constexpr TLangKey ButtonMenu{L"GUI", L"ButtonMenu", L"Menu"};
inline constexpr TLangKey BtnNews{L"GUI", L"BtnNews", L"Messages"};

// --- "AutoShutDown": the scheduler's texts ---
inline constexpr TLangKey Notice{L"AutoShutDown", L"Notice", L"Notice"};
inline constexpr TLangKey btnknow{L"AutoShutDown", L"btnknow", L"I know"};
inline constexpr TLangKey btnlater{L"AutoShutDown", L"btnlater", L"Delay alert"};
inline constexpr TLangKey CancelDaily{L"AutoShutDown", L"CancelDaily", L"Cancel Daily"};
inline constexpr TLangKey CancelThis{L"AutoShutDown", L"CancelThis", L"Cancel this task this time"};
// The reminder's countdown: %0:d minutes, %1:d seconds, %2:s the action word.
inline constexpr TLangKey ShutdownHint_new{L"AutoShutDown", L"ShutdownHint_new", L""};
inline constexpr const wchar_t* kShutdownHintBuiltIn = L"Your computer will %2:s after %0:d m %1:d s.";
// Action words: the status line's defaults; the reminder reads the same keys with
// its own defaults (shutdown "shutdown", reboot "reboot", sleep "Sleep").
inline constexpr TLangKey shutdown{L"AutoShutDown", L"shutdown", L"shut down"};
inline constexpr TLangKey reboot{L"AutoShutDown", L"reboot", L"Restart"};
inline constexpr TLangKey loginoff{L"AutoShutDown", L"loginoff", L"login off"};
inline constexpr TLangKey hibernate{L"AutoShutDown", L"hibernate", L"hibernate"};
inline constexpr TLangKey poweroff{L"AutoShutDown", L"poweroff", L"power off"};
inline constexpr TLangKey sleep{L"AutoShutDown", L"Sleep", L"Sleep"};
inline constexpr TLangKey LockScreen{L"AutoShutDown", L"LockScreen", L"Screen Off"};
inline constexpr TLangKey TaskRun{L"AutoShutDown", L"TaskRun", L"Specified task has started."};
inline constexpr TLangKey TaskRunning{L"AutoShutDown", L"TaskRunning",
                                      L"The task is running, do you want to exit now?"};
inline constexpr TLangKey CancelTask{L"AutoShutDown", L"CancelTask", L"Are your Sure Cancel Current Task?"};
inline constexpr TLangKey PswNotSet{L"AutoShutDown", L"PswNotSet",
                                    L"You have not set a password yet and cannot start the task"};
inline constexpr TLangKey ReStartNow{L"AutoShutDown", L"ReStartNow", L"Are your Sure Restart now?"};
inline constexpr TLangKey ShutdownNow{L"AutoShutDown", L"ShutdownNow", L"Are your Sure Shudown now?"};
inline constexpr TLangKey ErrorDate{L"AutoShutDown", L"ErrorDate", L"The Date is less than the current Date."};
inline constexpr TLangKey ErrorTime{L"AutoShutDown", L"ErrorTime", L"The time is less than the current time."};
inline constexpr TLangKey CannotCrTask{L"AutoShutDown", L"CannotCrTask", L"Can not create schedule task."};
inline constexpr TLangKey TaskNeedsInstall{
    L"AutoShutDown", L"TaskNeedsInstall",
    L"Dormero runs from a folder that users without administrator rights can change, so it does not start "
    L"with administrator rights at logon: a daily, weekly or monthly task will not come back after a restart. "
    L"To have it come back, install Dormero with its installer (into Program Files) and start it from there."};
// The tray hint: %s the action caption, then hours and minutes.
inline constexpr TLangKey Hintfromnow{L"AutoShutDown", L"Hintfromnow",
                                      L"Your PC will %s after %1d hour(s) and %2d minute(s)."};
// Status-line templates: %0:s the action word, %1:s and %2:s the values.
inline constexpr TLangKey scheduleddialy{L"AutoShutDown", L"scheduleddialy", L"Your PC will %0:s at %1:s every day."};
inline constexpr TLangKey scheduledweekly{L"AutoShutDown", L"scheduledweekly",
                                          L"Your PC will %0:s at %1:s every week %2:s."};
inline constexpr TLangKey scheduledmontnly{L"AutoShutDown", L"scheduledmontnly",
                                           L"Your PC will %0:s at %1:s every month %2:s."};
inline constexpr TLangKey scheduledspecial{L"AutoShutDown", L"scheduledspecial", L"Your PC will %0:s at %1:s."};
inline constexpr TLangKey scheduledfromnow{L"AutoShutDown", L"scheduledfromnow",
                                           L"Your PC will %0:s in %1:s hour(s) and %2:s minute(s)."};
inline constexpr TLangKey scheduledidle{L"AutoShutDown", L"scheduledidle",
                                        L"Your PC will %0:s after %1:s hour(s) and %2:s minute(s) without input."};
inline constexpr TLangKey scheduledprogram{L"AutoShutDown", L"scheduledprogram",
                                           L"Your PC will %0:s when %1:s has ended."};
inline constexpr TLangKey scheduledquiet{L"AutoShutDown", L"scheduledquiet",
                                         L"Your PC will %0:s when the processor stays below %1:s and the network "
                                         L"below %2:s for %3:s minute(s)."};
// An armed program-ends or quiet task once what it waited for has happened.
inline constexpr TLangKey scheduledprogramended{L"AutoShutDown", L"scheduledprogramended",
                                                L"%1:s has ended: your PC will %0:s in %2:s."};
inline constexpr TLangKey scheduledquietmet{L"AutoShutDown", L"scheduledquietmet",
                                            L"The computer is quiet: your PC will %0:s in %1:s."};
// The last minute of a countdown: %0:s the action word, %1:s the seconds.
inline constexpr TLangKey scheduledfromnowseconds{L"AutoShutDown", L"scheduledfromnowseconds",
                                                  L"Your PC will %0:s in %1:s second(s)."};
// The reminder reads the action words with defaults of its own.
inline constexpr TLangKey NoticeShutdown{L"AutoShutDown", L"shutdown", L"shutdown"};
inline constexpr TLangKey NoticeReboot{L"AutoShutDown", L"reboot", L"reboot"};
inline constexpr TLangKey NoticeLogoff{L"AutoShutDown", L"loginoff", L"login off"};
inline constexpr TLangKey NoticeHibernate{L"AutoShutDown", L"hibernate", L"hibernate"};
inline constexpr TLangKey NoticePoweroff{L"AutoShutDown", L"poweroff", L"shutdown and power off"};
inline constexpr TLangKey NoticeSleep{L"AutoShutDown", L"sleep", L"Sleep"};
inline constexpr TLangKey NoticeLock{L"AutoShutDown", L"LockScreen", L"Screen Off"};

// --- "ShowFuture": the background tip window ("Showfuture" names the same section) ---
inline constexpr TLangKey showinfo{
    L"ShowFuture", L"showinfo",
    L"the programe will run in the background,you can double-click its icon on the taskbar ot restore it"};
inline constexpr TLangKey notshow{L"Showfuture", L"notshow", L"Do not prompt in the future"};
inline constexpr TLangKey ShowFutureOk{L"Showfuture", L"btnok", L"Ok"};

// --- "feedback" ---
inline constexpr TLangKey InvalidEmail{L"feedback", L"InvalidEmail", L"Please enter correct email address."};
inline constexpr TLangKey emptyinput{L"feedback", L"emptyinput", L"Please input some thing for submit."};
inline constexpr TLangKey thanks{L"feedback", L"thanks", L"Thanks for your feedback!"};
inline constexpr TLangKey notsent{L"feedback", L"notsent", L"Your feedback could not be sent. Please try again later."};
// --- more of "Message": the task's and the editor's texts ---
inline constexpr TLangKey SavedTaskNoTime{L"Message", L"SavedTaskNoTime",
                                          L"The saved task has no time of day, so it was not started again. Choose "
                                          L"the time and press Start."};
inline constexpr TLangKey SavedTaskNoDays{L"Message", L"SavedTaskNoDays",
                                          L"The saved task has no days chosen, so it was not started again. Choose "
                                          L"the days and press Start."};
inline constexpr TLangKey ManagedTaskInvalid{
    L"Message", L"ManagedTaskInvalid",
    L"Your administrator set a task for this PC, but its settings are not valid, so it "
    L"is not running: %s"};
inline constexpr TLangKey TaskNotSaved{L"Message", L"TaskNotSaved",
                                       L"The settings could not be saved. The task is running, but it will not come "
                                       L"back after a restart."};
inline constexpr TLangKey ManagedTask{L"Message", L"ManagedTask",
                                      L"This task is set by your administrator and cannot be cancelled."};
inline constexpr TLangKey GentleRefused{
    L"Message", L"GentleRefused", L"A program with unsaved work did not agree to close, so the action did not happen."};
inline constexpr TLangKey NoProgramYet{L"Message", L"NoProgramYet", L"the chosen program"};
inline constexpr TLangKey RunningPrograms{L"Message", L"RunningPrograms", L"Programs"};
inline constexpr TLangKey QuietMeasuring{L"Message", L"QuietMeasuring", L"Measuring..."};
inline constexpr TLangKey QuietNowArmed{L"Message", L"QuietNowArmed", L"Now: %s, %s; low for %s"};
inline constexpr TLangKey QuietNow{L"Message", L"QuietNow", L"Now: %s, %s"};

// --- "CommandLine": the console's answers ---
inline constexpr TLangKey AlreadyArmed{L"CommandLine", L"AlreadyArmed", L"A task is armed already: cancel it first."};
inline constexpr TLangKey NothingArmed{L"CommandLine", L"NothingArmed", L"No task is armed."};
inline constexpr TLangKey PasswordNeeded{L"CommandLine", L"PasswordNeeded",
                                         L"The task is protected: the password is needed."};
inline constexpr TLangKey WrongPassword{L"CommandLine", L"WrongPassword", L"The password is wrong."};
inline constexpr TLangKey Skipped{L"CommandLine", L"Skipped", L"This occurrence is cancelled; the task goes on."};
inline constexpr TLangKey CancelledOnce{L"CommandLine", L"CancelledOnce",
                                        L"The task runs only once, so it is cancelled."};
inline constexpr TLangKey Cancelled{L"CommandLine", L"Cancelled", L"The task is cancelled."};
inline constexpr TLangKey NoCommand{L"CommandLine", L"NoCommand",
                                    L"Nothing to do: give an action, cancel or status (see --help)."};
inline constexpr TLangKey LimitsOnlyQuiet{L"CommandLine", L"LimitsOnlyQuiet", L"--cpu and --net go with --quiet."};
inline constexpr TLangKey NoWhen{L"CommandLine", L"NoWhen",
                                 L"Say when: --at, --in, --daily, --weekly, --monthly, --idle, --ends or --quiet."};
inline constexpr TLangKey PipeTaken{
    L"CommandLine", L"PipeTaken",
    L"Another program holds the name Dormero's console commands use, so \"dormero\" in a console "
    L"cannot reach this copy; the commands will say it is not reached and send it nothing."};
inline constexpr TLangKey PasswordPrompt{L"CommandLine", L"PasswordPrompt", L"Password:"};
inline constexpr TLangKey Busy{L"CommandLine", L"Busy", L"Dormero is busy with other requests; try again in a moment."};
inline constexpr TLangKey Impostor{L"CommandLine", L"Impostor",
                                   L"Dormero could not be reached: another program holds its name. Nothing was sent."};
inline constexpr TLangKey NoAnswer{
    L"CommandLine", L"NoAnswer",
    L"Dormero did not answer within %d seconds; the request may not have been carried out."};
inline constexpr TLangKey NotReached{L"CommandLine", L"NotReached", L"Dormero is not running or could not be reached."};

// --- more of "AutoShutDown" ---
inline constexpr TLangKey ErrorNotRunning{
    L"AutoShutDown", L"ErrorNotRunning",
    L"%s is not running, so there is no end to wait for. Start it first, or choose a "
    L"running program from the list."};
inline constexpr TLangKey Hintseconds{L"AutoShutDown", L"Hintseconds", L"Your PC will %s in %1:d second(s)."};
inline constexpr TLangKey CloseGentle{L"AutoShutDown", L"CloseGentle",
                                      L"Programs with unsaved work may ask to save first."};
inline constexpr TLangKey CloseForced{L"AutoShutDown", L"CloseForced", L"Open programs will be closed without asking."};

// --- more of "Translation" ---
inline constexpr TLangKey FromNowCaption{L"Translation", L"FrmASMain.ckfromnow.caption", L"From now"};
// --- the editor refusals ---
inline constexpr TLangKey ErrorCountdown{L"AutoShutDown", L"ErrorCountdown",
                                         L"The countdown must be at least one minute."};
inline constexpr TLangKey ErrorIdle{L"AutoShutDown", L"ErrorIdle", L"The idle time must be at least one minute."};
inline constexpr TLangKey ErrorNoProgram{L"AutoShutDown", L"ErrorNoProgram",
                                         L"Choose the program to wait for, or type its name."};
inline constexpr TLangKey ErrorQuiet{
    L"AutoShutDown", L"ErrorQuiet",
    L"The processor use must be 1 to 100 percent, the network rate and the minutes at least 1."};
// --- the console complaints about one argument (%s: the argument) ---
inline constexpr TLangKey Unexpected{L"CommandLine", L"Unexpected", L"Unexpected argument %s."};
inline constexpr TLangKey UnknownCommand{
    L"CommandLine", L"UnknownCommand",
    L"Unknown command %s: give shutdown, restart, logoff, hibernate, sleep, poweroff, lock, "
    L"cancel or status."};
inline constexpr TLangKey OneKind{
    L"CommandLine", L"OneKind",
    L"%s: give only one of --at, --in, --daily, --weekly, --monthly, --idle, --ends, --quiet."};
inline constexpr TLangKey NeedsValue{L"CommandLine", L"NeedsValue", L"%s needs a value."};
inline constexpr TLangKey BadMoment{L"CommandLine", L"BadMoment", L"%s is not a date and time (yyyy-mm-dd hh:mm)."};
inline constexpr TLangKey BadLength{L"CommandLine", L"BadLength",
                                    L"%s is not a length (for example 90m or 1h30m, at most 24h59m)."};
inline constexpr TLangKey BadProgram{L"CommandLine", L"BadProgram",
                                     L"%s is not the name of a program (for example render.exe)."};
inline constexpr TLangKey BadQuiet{L"CommandLine", L"BadQuiet", L"%s is not a length from 1m to 999m."};
inline constexpr TLangKey BadTime{L"CommandLine", L"BadTime", L"%s is not a time of day (hh:mm)."};
inline constexpr TLangKey BadWeekdays{L"CommandLine", L"BadWeekdays",
                                      L"%s is not a list of weekdays (for example mon,wed-fri)."};
inline constexpr TLangKey BadMonthDays{L"CommandLine", L"BadMonthDays",
                                       L"%s is not a list of days of the month (for example 1,15,28-31)."};
inline constexpr TLangKey NeedsTime{L"CommandLine", L"NeedsTime", L"%s needs the days and a time of day (hh:mm)."};
inline constexpr TLangKey Twice{L"CommandLine", L"Twice", L"%s is given twice."};
inline constexpr TLangKey BadRemind{L"CommandLine", L"BadRemind", L"%s is not a number of minutes (1 to 999)."};
inline constexpr TLangKey BadCpu{L"CommandLine", L"BadCpu", L"%s is not a percentage (1 to 100)."};
inline constexpr TLangKey BadNet{L"CommandLine", L"BadNet", L"%s is not a rate in KB/s (1 to 99999)."};
inline constexpr TLangKey UnknownSwitch{L"CommandLine", L"UnknownSwitch", L"Unknown switch %s (see --help)."};
inline constexpr TLangKey TooManyArguments{L"CommandLine", L"TooManyArguments", L"Too many arguments (more than %d)."};
inline constexpr TLangKey ArgumentTooLong{L"CommandLine", L"ArgumentTooLong",
                                          L"An argument is longer than %d characters."};
}  // namespace lk

// The text of `k` through `lookup`; its English default without one.
inline std::wstring LangText(const TLangLookup& lookup, const TLangKey& k) {
    return lookup ? lookup(k.Section, k.Key, k.Default) : std::wstring(k.Default);
}
