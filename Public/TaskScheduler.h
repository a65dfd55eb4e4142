#pragma once
// The OS task scheduler as the logon task sees it: the Task Scheduler 2.0 and
// 1.0 adapters behind small interfaces, and the texts and records handed to
// them, built here so that they are the same whatever the regional formats.

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "system/DateTime.h"

// Trigger kinds, numbered as the OS numbers them.
enum TTaskTriggerKind : int32_t {
    tkTime = 1,
    tkDaily = 2,
    tkWeekly = 3,
    tkMonthly = 4,
    tkIdle = 6,
    tkLogon = 9,
};

// What RegisterNewTask creates.
struct TNewTaskArgs {
    std::wstring Name;
    std::wstring Description;
    std::wstring Program;
    std::wstring Arguments;
    int32_t TriggerKind = tkLogon;
    std::wstring RepetitionInterval;  // OS duration notation, "" for none
    uint16_t WeekDays = 0;            // Sunday 1, Monday 2, ... Saturday 64
    uint32_t MonthDays = 0;           // bit 0 = day 1
    TDateTime StartTime = 0;          // only the time of day is used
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

// How the schtasks fallback is run for a trigger kind; none when the kind has
// no fallback.
enum TSchtasksKind : int32_t {
    skOnIdle = 0,
    skOnLogon = 1,
    skDaily = 2,
    skMonthly = 3,
    skWeekly = 4,
};
struct TSchtasksPlan {
    TSchtasksKind Kind = skOnLogon;
    uint32_t DayNumber = 0;   // monthly: the day of the month, 1..31
    int32_t WeekdayIndex = 0; // weekly: Monday 0 .. Sunday 6
};
// Weekly and monthly sets fall back only when they hold exactly one day.
std::optional<TSchtasksPlan> PlanSchtasksFallback(int32_t triggerKind, uint16_t weekDays, uint32_t monthDays);

// The schtasks command line, or none when a part would change what the
// command does (a double quote, an apostrophe in the program path, a control
// character, a kind or day out of range).
std::optional<std::wstring> BuildSchtasksCommandLine(const std::wstring& name, const std::wstring& program,
                                                     const std::wstring& arguments, TTime startTime,
                                                     uint32_t dayNumber, int32_t weekdayIndex, int32_t kind);

// The system's text for a scheduler error followed by its code, as shown to
// the user: "Not implemented. (0x80004001)".
std::wstring FormatSchedulerErrorDetail(int32_t code, const std::wstring& systemText);
