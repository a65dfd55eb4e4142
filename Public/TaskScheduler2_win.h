#pragma once
// Task Scheduler 2.0 (ITaskService and companions), the "Schedule" service
// start and the child-process run that keeps the window painted.

#include <windows.h>
#include <taskschd.h>

#include "system/OsFacts.h"

#include <string>

#include "Public/TaskScheduler.h"
#include "system/ComPtr_win.h"

// Makes sure the "Schedule" service runs: 0, or the OS error code.
int32_t StartScheduleService();

// The current user as "DOMAIN\\name", the form a logon trigger names its user
// in; the bare user name when the account cannot be looked up.
std::wstring CurrentUserAccount();

// Runs a command line and waits for it without a time-out, painting the UI
// meanwhile: the exit code, or -1 when no process starts (or the line is longer
// than the 512-character buffer).
int32_t RunAndPump(const std::wstring& commandLine, int showMode);


class TWinTaskScheduler2 : public TTaskScheduler2 {
public:
    // True when the connection and the root folder exist; made once.
    bool ConnectScheduler();
    // The folder of a path ("\" is the root), or none.
    TComPtr<ITaskFolder> GetTaskFolder(const std::wstring& path);

    bool TaskExists(const std::wstring& name, const std::wstring& folder, const std::wstring& program) override;
    bool RemoveTask(const std::wstring& name, const std::wstring& folder) override;
    bool RegisterNewTask(const TNewTaskArgs& args) override;
    // Registers a definition given as Task Scheduler XML in a folder: the task
    // the OS handed back, or none. An error the OS reports (a definition it
    // refuses among them) is thrown.
    TComPtr<IRegisteredTask> RegisterTaskXml(const std::wstring& name, const std::wstring& xml,
                                             const std::wstring& folder);
    // Creates the task from the same XML with the OS's command-line tool: true
    // when it exists afterwards.
    bool CreateTaskBySchtasks(const std::wstring& name, const std::wstring& xml);

    void Release();

private:
    TComPtr<ITaskService> FService;
    TComPtr<ITaskFolder> FRoot;
};

// The process-wide connection, made on first use.
TWinTaskScheduler2& SystemTaskScheduler2();
