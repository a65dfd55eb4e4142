#pragma once
// Task Scheduler 1.0 (ITaskScheduler, ITask, ITaskTrigger, saved through
// IPersistFile), used before Windows 10.

#include <windows.h>
#include <mstask.h>

#include <memory>
#include <string>

#include "Public/TaskScheduler.h"
#include "system/ComPtr_win.h"

class TWinWorkItem : public TWorkItem {
public:
    TComPtr<ITask> Task;
};

class TWinTaskScheduler1 : public TTaskScheduler1 {
public:
    TWinTaskScheduler1();
    std::unique_ptr<TWorkItem> ActivateWorkItem(const std::wstring& name) override;
    int32_t DeleteWorkItem(const std::wstring& name) override;
    bool CreateWorkItem(const TWorkItemArgs& args, std::unique_ptr<TWorkItem>& task) override;
    bool AddTriggerAndSave(TWorkItem& task, const TTaskTrigger1& trigger) override;
    void Release();

private:
    // Made on first use; `startService` first makes sure "Schedule" runs.
    ITaskScheduler* Scheduler(bool startService);
    // The text copied into the one buffer, or null when it does not fit.
    const wchar_t* Text(const std::wstring& text);

    TComPtr<ITaskScheduler> FScheduler;
    std::unique_ptr<wchar_t[]> FTextBuffer;
};

// The current user's logon name, or "".
std::wstring GetAccountName();

// The process-wide scheduler, made on first use.
TWinTaskScheduler1& SystemTaskScheduler1();
