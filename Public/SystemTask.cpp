#include "Public/SystemTask.h"

#include "system/TextUtil.h"

namespace {

constexpr const wchar_t* kRootFolder = L"\\";

void RegisterWithScheduler2(bool on, const TSystemTaskContext& context, TSystemTaskPorts ports) {
    const std::wstring& name = context.Names.Task2;
    try {
        if (!on) {
            ports.Scheduler2.RemoveTask(name, kRootFolder);
            return;
        }
        // The task runs with the highest privileges: see LogonTaskPolicy.h.
        const TLogonTaskPlan plan = PlanHighestLogonTask(
            context.ProgramFolderWriters, ports.Scheduler2.TaskExists(name, kRootFolder, context.ProgramPath));
        if (plan.RemoveExisting) ports.Scheduler2.RemoveTask(name, kRootFolder);
        if (plan.TellWhyNot) ports.Messages.ShowTaskError(lk::Information, lk::TaskNeedsInstall, L"");
        if (!plan.Create) return;
        TNewTaskArgs args;
        args.Name = name;
        args.Description = L"Dormero Task.";
        args.Program = context.ProgramPath;
        args.Arguments = L"-a";
        args.UserId = context.UserId;
        args.StartTime = TimeOf(context.Now);
        args.Author = L"Brindel Ltd.";
        args.Folder = kRootFolder;
        ports.Scheduler2.RegisterNewTask(args);
    } catch (const TTaskSchedulerError& e) {
        // Arming goes on without the logon task; removing stays as quiet as
        // the 1.0 path's.
        if (on)
            ports.Messages.ShowTaskError(lk::Information, lk::CannotCrTask,
                                         FormatSchedulerErrorDetail(e.Code(), e.Text()));
    }
}

void RegisterWithScheduler1(bool on, const TSystemTaskContext& context, TSystemTaskPorts ports) {
    // Looked up and deleted by the name it was created with: 1.0 refuses a
    // name holding the ".job" extension.
    const std::wstring& name = context.Names.WorkItem;
    if (auto existing = ports.Scheduler1.ActivateWorkItem(name)) {
        if (on) return;
        existing.reset();
        ports.Scheduler1.DeleteWorkItem(name);
        return;
    }
    if (!on) return;

    TWorkItemArgs args;
    args.Name = name;
    args.Program = context.ProgramPath;
    args.Parameters = L"-a";
    args.Flags = kTaskFlagRunOnlyIfLoggedOn;
    args.WorkingFolder = IncludeTrailingBackslash(ExtractFolderPart(context.ProgramPath));
    args.Comment = L"Create by Dormero.";
    std::unique_ptr<TWorkItem> task;
    if (!ports.Scheduler1.CreateWorkItem(args, task)) {
        ports.Messages.ShowTaskError(lk::Information, lk::CannotCrTask, L"");
        return;
    }
    if (task) ports.Scheduler1.AddTriggerAndSave(*task, MakeLogonTrigger(DateOf(context.Now)));
}

}  // namespace

std::wstring ComposeTaskErrorText(const std::wstring& translated, const std::wstring& detail) {
    return detail.empty() ? translated : translated + L"\n" + detail;
}

void RegisterSystemTask(bool on, const TSystemTaskContext& context, TSystemTaskPorts ports, bool& autoRun) {
    // The settings keep what was asked for, not what the OS holds.
    autoRun = on;
    if (context.UseTaskScheduler2) {
        RegisterWithScheduler2(on, context, ports);
    } else {
        RegisterWithScheduler1(on, context, ports);
    }
}
