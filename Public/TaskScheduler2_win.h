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
    // Creates the task with the OS's command-line tool: true when it exists afterwards.
    bool CreateTaskBySchtasks(const std::wstring& name, const std::wstring& program, const std::wstring& arguments,
                              TTime startTime, uint32_t dayNumber, int32_t weekdayIndex, int32_t kind);

    void Release();

private:
    TComPtr<ITaskService> FService;
    TComPtr<ITaskFolder> FRoot;
};

// The process-wide connection, made on first use.
TWinTaskScheduler2& SystemTaskScheduler2();
