#pragma once
// The program's own logon task: registered when a repeating task is armed or
// the "start at logon" menu mark is set, removed when the task is cancelled
// for good or the mark is cleared. Task Scheduler 2.0 on Windows 10 and later,
// 1.0 before.

#include <string>

#include "Public/LogonTaskPolicy.h"
#include "Public/TaskScheduler.h"
#include "engine/TaskModel.h"
#include "system/DateTime.h"
#include "system/LangLookup.h"

// The names the logon task is known by. Tests give names of their own so that
// a real logon task is never touched.
struct TLogonTaskNames {
    std::wstring Task2 = L"Dormero Task.job";  // the ".job" is part of the 2.0 name
    std::wstring WorkItem = L"Dormero Task";
};

// How the registration tells the user it failed: the kit's message box with
// the error icon and one OK button; the texts come from the language lookup.
// `detail` (the system's error text) goes on a line of its own when not empty.
class TSystemTaskMessages {
public:
    virtual ~TSystemTaskMessages() = default;
    virtual void ShowTaskError(const TLangKey& caption, const TLangKey& text, const std::wstring& detail) = 0;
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
