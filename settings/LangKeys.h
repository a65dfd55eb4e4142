#pragma once
// Every text the program reads from the language files: section, key and the
// English default of the lookup. The shipped "English.ini" carries all of them
// (a test checks it), and the other languages carry the same keys.

#include <span>
#include <string>
#include <string_view>
#include <vector>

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
inline constexpr TLangKey pmAutoRun{L"Translation", L"pmAutoRun", L""};
inline constexpr TLangKey pmLang{L"Translation", L"pmLang", L"Languages"};
inline constexpr TLangKey pmDarkmode{L"Translation", L"pmDarkmode", L"dark mode"};
inline constexpr TLangKey pmAbout{L"Translation", L"pmAbout", L"About.."};
inline constexpr TLangKey pmShow{L"Translation", L"pmShow", L"Show Main Form"};
inline constexpr TLangKey pmReStart{L"Translation", L"pmReStart", L"Restart Computer now"};
inline constexpr TLangKey pmShutdown{L"Translation", L"pmShutdown", L"Shutdown Computer now"};
inline constexpr TLangKey pmExit{L"Translation", L"pmExit", L"Exit"};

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
inline constexpr TLangKey poweroff{L"AutoShutDown", L"poweroff", L"shutdown and power off"};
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
}  // namespace lk

// A control whose caption (and tool tip) a window translates by its name.
enum class TLangControlKind { Button, CheckBox, Label, FontOnly, Other };

struct TLangControlText {
    const wchar_t* Name;
    TLangControlKind Kind;
    const wchar_t* Caption;  // the caption of the window description, the lookup's default
    const wchar_t* Hint;     // the tool tip of the window description ("" for none)
    // False for a label whose caption is a value (a version, an address) that the
    // language files leave alone; its lookup keeps the caption.
    bool Translated = true;
};

// The window descriptions' translated texts. The main window's controls are
// translated under "Translation" as "FrmASMain.<name>.caption" and ".hint"; the
// about window's labels as "FrmASAbout.<name>.caption"; the feedback window's
// under "feedback" as "FrmFeedback.<name>.Caption" (buttons) and ".caption" (labels).
inline constexpr const wchar_t* kMainWindowName = L"FrmASMain";
inline constexpr const wchar_t* kMainWindowCaption = L"Dormero";
inline constexpr const wchar_t* kAboutWindowName = L"FrmASAbout";
inline constexpr const wchar_t* kAboutWindowCaption = L"About";
inline constexpr const wchar_t* kFeedbackWindowName = L"FrmFeedback";

std::span<const TLangControlText> MainWindowTexts();
std::span<const TLangControlText> AboutWindowTexts();
std::span<const TLangControlText> FeedbackWindowTexts();

// "<window>.<control>.caption" and "<window>.<control>.hint".
std::wstring LangCaptionKey(std::wstring_view window, std::wstring_view control);
std::wstring LangHintKey(std::wstring_view window, std::wstring_view control);
// The feedback window's keys: ".Caption" for buttons, ".caption" for labels.
std::wstring FeedbackCaptionKey(std::wstring_view control, TLangControlKind kind);

// One entry of the full list: owned strings, since the control keys are built.
struct TLangKeyEntry {
    std::wstring Section, Key, Default;
    // The file need not carry it: a missing value keeps the control's text or
    // falls to another section.
    bool Optional = false;
};

// Every (section, key, default) the program reads, fixed keys first, then the
// windows' control keys.
std::vector<TLangKeyEntry> AllLanguageKeys();
