#include "Public/SystemTask_win.h"

#include "Public/LogonTaskPolicy_win.h"
#include "Public/TaskScheduler1_win.h"
#include "Public/TaskScheduler2_win.h"
#include "system/OsFacts_win.h"

void RegisterSystemTask(bool on, TSystemTaskMessages& messages, bool& autoRun, const TLogonTaskNames& names) {
    TSystemTaskContext context;
    context.UseTaskScheduler2 = IsWin10OrLater();
    context.ProgramPath = ModuleFileName();
    if (context.UseTaskScheduler2) context.ProgramFolderWriters = ProgramFolderWriters(context.ProgramPath);
    context.Now = LocalNow();
    context.UserId = CurrentUserAccount();
    context.Names = names;
    RegisterSystemTask(on, context, {SystemTaskScheduler2(), SystemTaskScheduler1(), messages}, autoRun);
}

void ReleaseTaskSchedulers() {
    SystemTaskScheduler2().Release();
    SystemTaskScheduler1().Release();
}
