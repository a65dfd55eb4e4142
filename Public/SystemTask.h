#pragma once
// The program's own logon task: registered when a repeating task is armed or
// the "start at logon" menu mark is set, removed when the task is cancelled
// for good or the mark is cleared. Task Scheduler 2.0 on Windows 10 and later,
// 1.0 before.

#include <string>

#include "Public/LogonTaskPolicy.h"
#include "Public/TaskScheduler.h"
#include "system/DateTime.h"
#include "engine/TaskModel.h"

// The names the logon task is known by. Tests give names of their own so that
// a real logon task is never touched.
struct TLogonTaskNames {
    std::wstring Task2 = L"Dormero Task.job";  // the ".job" is part of the 2.0 name
    std::wstring WorkItem = L"Dormero Task";
};

// A text of the language files: section, key and English default.
struct TLangRef {
    const wchar_t* Section;
    const wchar_t* Key;
    const wchar_t* Default;
};
inline const TLangRef kCaptionInformation{L"Translation", L"Information", L"Information"};
inline const TLangRef kTextCannotCrTask{L"AutoShutDown", L"CannotCrTask", L"Can not create schedule task."};
inline const TLangRef kTextTaskNeedsInstall{
    L"AutoShutDown", L"TaskNeedsInstall",
    L"Dormero runs from a folder that users without administrator rights can change, so it does not start "
    L"with administrator rights at logon: a daily, weekly or monthly task will not come back after a restart. "
    L"To have it come back, install Dormero with its installer (into Program Files) and start it from there."};

// How the registration tells the user it failed: the kit's message box with
// the error icon and one OK button; the texts come from the language lookup.
// `detail` (the system's error text) goes on a line of its own when not empty.
class TSystemTaskMessages {
public:
    virtual ~TSystemTaskMessages() = default;
    virtual void ShowTaskError(const TLangRef& caption, const TLangRef& text, const std::wstring& detail) = 0;
};
// The message box text: the translated text, then the detail on its own line.
std::wstring ComposeTaskErrorText(const std::wstring& translated, const std::wstring& detail);

struct TSystemTaskContext {
    bool UseTaskScheduler2 = false;  // IsWin10OrLater()
    std::wstring ProgramPath;        // full path of the running executable
    TFolderWriters ProgramFolderWriters = TFolderWriters::fwUnknown;
    TDateTime Now = 0;               // local now: registration day and time
    std::wstring UserId;             // the registering user, whose logon starts the program
    TLogonTaskNames Names;
};

struct TSystemTaskPorts {
    TTaskScheduler2& Scheduler2;
    TTaskScheduler1& Scheduler1;
    TSystemTaskMessages& Messages;
};

// On: create the logon task when missing. Off: delete it when present.
// `autoRun` (the settings' "start at logon" state) takes `on` whatever happens.
// Never throws: a scheduler error while creating is shown as "Can not create
// schedule task." with the system's text, so that arming carries on.
void RegisterSystemTask(bool on, const TSystemTaskContext& context, TSystemTaskPorts ports, bool& autoRun);

// --- Win32 layer (SystemTask_win.cpp) ---------------------------------------------
#ifdef _WIN32
// With the real schedulers, this executable, the local clock and the running
// Windows version. The main window's entry point: the Start handler (on, after
// arming a repeating task), StopTask with its cancel flag (off) and the
// "pmAutoRun" menu item (its new check state) call it with Config.AutoRun.
void RegisterSystemTask(bool on, TSystemTaskMessages& messages, bool& autoRun, const TLogonTaskNames& names = {});
// Drops the process-wide scheduler connections; call before CoUninitialize.
void ReleaseTaskSchedulers();
#endif
