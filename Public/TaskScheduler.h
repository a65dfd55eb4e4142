#pragma once
// The OS task scheduler as the logon task sees it: the Task Scheduler 2.0 and
// 1.0 adapters behind small interfaces, and the texts and records handed to
// them, built here so that they are the same whatever the regional formats.

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "system/DateTime.h"

// What RegisterNewTask creates: a task with one logon trigger for the
// registering user, which starts the program at the highest run level.
struct TNewTaskArgs {
    std::wstring Name;
    std::wstring Description;
    std::wstring Program;
    std::wstring Arguments;
    std::wstring UserId;      // the registering user, "DOMAIN\\name"
    TDateTime StartTime = 0;  // only the time of day is used
    std::wstring Author;
    std::wstring Folder = L"\\";
};

// An error that a Task Scheduler 2.0 interface reported: its code and the
// system's text for it.
class TTaskSchedulerError : public std::runtime_error {
public:
    TTaskSchedulerError(int32_t code, std::wstring text)
        : std::runtime_error("task scheduler error"), FCode(code), FText(std::move(text)) {}
    int32_t Code() const { return FCode; }
    const std::wstring& Text() const { return FText; }

private:
    int32_t FCode;
    std::wstring FText;
};

// Task Scheduler 2.0. An unreachable scheduler answers false; an error that an
// interface reports while looking, deleting or creating is thrown as
// TTaskSchedulerError, and the process-wide connection survives it.
class TTaskScheduler2 {
public:
    virtual ~TTaskScheduler2() = default;
    // `name` compared exactly; with a program, the first action's path must
    // match it without regard to case.
    virtual bool TaskExists(const std::wstring& name, const std::wstring& folder, const std::wstring& program) = 0;
    // True when no task of that name is left.
    virtual bool RemoveTask(const std::wstring& name, const std::wstring& folder) = 0;
    // True when the OS now holds the task.
    virtual bool RegisterNewTask(const TNewTaskArgs& args) = 0;
};

// A work item of Task Scheduler 1.0, held open between calls.
class TWorkItem {
public:
    virtual ~TWorkItem() = default;
};

constexpr uint32_t kTaskFlagRunOnlyIfLoggedOn = 0x2000;
// Texts handed to Task Scheduler 1.0 go through one buffer of 512 characters;
// a longer text is refused, never cut.
constexpr size_t kWorkItemTextMaxChars = 511;

struct TWorkItemArgs {
    std::wstring Name;
    std::wstring Program;
    std::wstring Parameters;
    uint32_t Flags = 0;
    std::wstring WorkingFolder;
    std::wstring Comment;
};

// The OS's TASK_TRIGGER record, field for field.
struct TTaskTrigger1 {
    uint16_t cbTriggerSize = 48;
    uint16_t Reserved1 = 0;
    uint16_t wBeginYear = 0, wBeginMonth = 0, wBeginDay = 0;
    uint16_t wEndYear = 0, wEndMonth = 0, wEndDay = 0;
    uint16_t wStartHour = 0, wStartMinute = 0;
    uint32_t MinutesDuration = 0, MinutesInterval = 0, rgFlags = 0;
    int32_t TriggerType = 0;
    uint16_t TypeArg[4] = {0, 0, 0, 0};  // the union of the kind-specific parts
    uint16_t Reserved2 = 0, wRandomMinutesInterval = 0;
};
constexpr int32_t kTaskEventTriggerAtLogon = 7;

// Task Scheduler 1.0. Never throws: failures answer none, false or -1.
class TTaskScheduler1 {
public:
    virtual ~TTaskScheduler1() = default;
    virtual std::unique_ptr<TWorkItem> ActivateWorkItem(const std::wstring& name) = 0;
    // The OS's result code; -1 when there is no scheduler.
    virtual int32_t DeleteWorkItem(const std::wstring& name) = 0;
    // True when the OS created the item; `task` stays empty when the item
    // offers no task interface.
    virtual bool CreateWorkItem(const TWorkItemArgs& args, std::unique_ptr<TWorkItem>& task) = 0;
    virtual bool AddTriggerAndSave(TWorkItem& task, const TTaskTrigger1& trigger) = 0;
};

// "yyyy-mm-ddThh:mm:ss" from a date and a time of day, 24-hour, always with
// "-" and ":" whatever the user's regional formats.
std::wstring FormatStartBoundary(TDateTime date, TTime startTime);

// The program's folder without its trailing backslash; a drive root ("C:\")
// keeps it.
std::wstring TaskWorkingFolder(const std::wstring& programPath);

// The at-logon trigger: begins on `today`, starts at 00:00, no end, no repetition.
TTaskTrigger1 MakeLogonTrigger(TDateTime today);

// The task's definition as Task Scheduler XML (schema version 1.2), made once
// and handed to the scheduler by either road (the interface or schtasks).
// The start boundary is `today` at the start time. None when a text holds a
// character that XML cannot carry.
std::optional<std::wstring> BuildTaskXml(const TNewTaskArgs& args, TDateTime today);

// Text as XML character data or attribute value: &, <, >, " and ' escaped.
std::wstring XmlEscape(std::wstring_view text);

// The schtasks command line that registers the task from its XML file, or none
// when a part would change what the command does (a double quote, a control
// character).
std::optional<std::wstring> BuildSchtasksCommandLine(const std::wstring& name, const std::wstring& xmlFile);

// The system's text for a scheduler error followed by its code, as shown to
// the user: "Not implemented. (0x80004001)".
std::wstring FormatSchedulerErrorDetail(int32_t code, const std::wstring& systemText);
