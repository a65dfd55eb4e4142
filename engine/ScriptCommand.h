#pragma once
// The command line of the console companion: arm, cancel and ask the running
// copy from scripts. The same parser reads the arguments in the companion and
// again inside the program, where they arrive from another process.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/EditorValues.h"
#include "engine/TaskModel.h"
#include "system/LangLookup.h"

enum class TScriptVerb { Help, Arm, Cancel, Status };

struct TScriptCommand {
    TScriptVerb Verb = TScriptVerb::Help;
    // Arm
    TShutAction Action = csShutdown;
    TShutTime Kind = stNone;
    TDateTime At = 0;        // a date and time
    int Minutes = 0;         // a countdown's or an idle period's length
    TTime DailyTime = 0;     // daily, weekly, monthly
    int32_t Days = 0;        // weekly: bit d = weekday d (1 = Sunday); monthly: bit d = day d
    int RemindMinutes = -1;  // -1: as the window has it; 0: no reminder
    std::wstring Program;    // when a program ends: its file name
    int QuietCpu = -1, QuietNet = -1;  // quiet: percent and KB/s; -1: as the window has them
    int Gentle = -1;         // -1: as the window has it; 0 forced; 1 gentle
    // Cancel: the whole task, or this occurrence of a repeating one
    bool ForGood = true;
    // Status
    bool Json = false;
};

struct TScriptParse {
    bool Ok = false;
    TScriptCommand Command;
    std::wstring Error;  // one line naming the bad part
};

// `now` completes "--at hh:mm" (today, or tomorrow once that time has passed).
TScriptParse ParseScriptArguments(const std::vector<std::wstring>& args, TDateTime now, const TLangLookup& lang);

// What a script can rely on.
enum TScriptExit : int {
    seDone = 0,
    seBadArguments = 1,
    seRefused = 2,        // the task's values were refused, or a rule forbids the change
    seWrongPassword = 3,  // missing or wrong
    seNotReached = 4,     // no running copy could be reached
};

// The editor as the command sets it; what the command leaves open stays as `base` has it.
TEditorValues EditorValuesFor(const TScriptCommand& command, TEditorValues base);

// The status for scripts. `nextAt` is 0 when there is no moment (idle).
struct TScriptStatus {
    bool Armed = false;
    TShutAction Action = csShutdown;
    TShutTime Kind = stNone;
    TDateTime NextAt = 0;
    int64_t SecondsLeft = -1;  // -1 when unknown
    bool Protected = false;
    std::wstring Text;         // the status line in words
};
std::string ScriptStatusJson(const TScriptStatus& status);
const wchar_t* ScriptActionName(TShutAction action);
const wchar_t* ScriptKindName(TShutTime kind);

inline constexpr wchar_t kScriptUsageEnglish[] =
    L"Usage:\\n"
    L"  Dormero <action> <when> [--remind <minutes> | --no-remind] [--gentle | --forced]\\n"
    L"  Dormero cancel [--this-time]\\n"
    L"  Dormero status [--json]\\n"
    L"Actions: shutdown, restart, logoff, hibernate, sleep, poweroff, lock\\n"
    L"When:\\n"
    L"  --at <yyyy-mm-dd hh:mm>      at a date and time (a time alone: its next coming)\\n"
    L"  --in <length>                after a countdown: 90m, 1h30m, 2h\\n"
    L"  --daily <hh:mm>              every day\\n"
    L"  --weekly <days> <hh:mm>      on weekdays: mon,wed-fri\\n"
    L"  --monthly <days> <hh:mm>     on days of the month: 1,15,28-31\\n"
    L"  --idle <length>              after that long without input\\n"
    L"  --ends <program>             when the last process of a running program has ended (render.exe)\\n"
    L"  --quiet <length> [--cpu <percent>] [--net <KB/s>]\\n"
    L"                               when processor and network use stay low that long\\n"
    L"Closing programs:\\n"
    L"  --gentle | --forced          programs with unsaved work may ask first, or are closed at once\\n"
    L"Exit codes: 0 done, 1 bad arguments, 2 refused, 3 wrong password, 4 Dormero not reached.";
inline constexpr TLangKey kUsageKey{L"CommandLine", L"Usage", kScriptUsageEnglish};
// The usage text in the active language, one line per line.
std::wstring ScriptUsage(const TLangLookup& lang);

// The request between the companion and the running copy: a version, the
// password (empty when none was asked) and the arguments, NUL-separated.
std::wstring EncodeScriptRequest(const std::wstring& password, const std::vector<std::wstring>& args);
struct TScriptRequest {
    std::wstring Password;
    std::vector<std::wstring> Args;
};
std::optional<TScriptRequest> DecodeScriptRequest(const std::wstring& wire);

struct TScriptAnswer {
    int Exit = seDone;
    std::wstring Text;  // for the console
    bool NeedsPassword = false;
};
std::wstring EncodeScriptAnswer(const TScriptAnswer& answer);
std::optional<TScriptAnswer> DecodeScriptAnswer(const std::wstring& wire);

// Requests: what the companion sends always fits, arguments and a password at their limits.
constexpr size_t kScriptWireLimit = 16384;  // characters of a request
constexpr size_t kScriptArgCountLimit = 24;
constexpr size_t kScriptArgLengthLimit = 512;
constexpr size_t kScriptPasswordLimit = 1024;
static_assert(32 + kScriptPasswordLimit + kScriptArgCountLimit * (kScriptArgLengthLimit + 1) <= kScriptWireLimit);
// Answers travel whole; a text past this is replaced by a line that says so.
constexpr size_t kScriptAnswerLimit = 65536;
