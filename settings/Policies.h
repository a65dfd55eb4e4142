#pragma once
// Machine policies under HKEY_LOCAL_MACHINE\Software\Policies\Dormero, set by
// an administrator (Group Policy, Intune, a .reg file). A policy beats the
// user's setting; a missing or malformed value is no policy, so the user's
// setting stays.

#include <cstdint>
#include <string>
#include <vector>

#include "system/DateTime.h"
#include "engine/TaskModel.h"
#include "system/Registry.h"

inline constexpr wchar_t kPolicyKey[] = L"Software\\Policies\\Dormero";

// The value names, as the administrative templates write them.
namespace policy {
inline constexpr wchar_t kDisableOnlineServices[] = L"DisableOnlineServices";
inline constexpr wchar_t kDisableUpdateCheck[] = L"DisableUpdateCheck";
inline constexpr wchar_t kDisableNews[] = L"DisableNews";
inline constexpr wchar_t kDisableInstallReport[] = L"DisableInstallReport";
inline constexpr wchar_t kDisableFeedback[] = L"DisableFeedback";
inline constexpr wchar_t kDisableSupport[] = L"DisableSupport";
inline constexpr wchar_t kDefaultLanguage[] = L"DefaultLanguage";
inline constexpr wchar_t kTaskAction[] = L"TaskAction";      // DWORD, the action's ordinal 0..6
inline constexpr wchar_t kTaskKind[] = L"TaskKind";          // DWORD 3 daily, 5 weekly, 6 monthly
inline constexpr wchar_t kTaskTime[] = L"TaskTime";          // text "HH:MM", 24-hour
inline constexpr wchar_t kTaskDays[] = L"TaskDays";          // DWORD day bits, weekly and monthly
inline constexpr wchar_t kTaskReminder[] = L"TaskReminder";  // DWORD minutes, 0 = no reminder
}  // namespace policy

// A task the administrator sets: armed at every start, never cancelled by the user.
struct TEnforcedTask {
    bool On = false;
    TShutAction Action = csShutdown;
    TShutTime Kind = stNone;
    TTime Time = 0;
    int32_t Days = 0;          // the task's weekly or monthly bits
    int ReminderMinutes = -1;  // -1: the user's reminder setting stays
    bool operator==(const TEnforcedTask&) const = default;
};

struct TPolicies {
    bool UpdateCheckOff = false;
    bool NewsOff = false;
    bool InstallReportOff = false;
    bool FeedbackOff = false;
    bool SupportOff = false;
    std::wstring DefaultLanguage;  // a language file's base name; empty: none
    TEnforcedTask Task;
    // Values of an enforced task are there but do not make one (a weekly task
    // with no day, a time that is not HH:MM): the task stays off, and the user
    // is told that the administrator's task is invalid, and why (English, for
    // the administrator to act on).
    bool TaskInvalid = false;
    std::wstring TaskInvalidReason;
    bool operator==(const TPolicies&) const = default;
};

inline constexpr int kMaxPolicyReminderMinutes = 1440;

// Reads every policy from the key's values; one that is missing or malformed
// (wrong type, size or range) is left at "no policy". The enforced task counts
// only when its action, kind, time and, for weekly and monthly, its days are
// all well-formed; when some of those values are there but they do not make a
// task, TaskInvalid says so with the reason. A reminder alone makes no task.
TPolicies ReadPolicies(IRegistryValues& values);

// "HH:MM" (or "H:MM"), 24-hour, as a time of day; false for anything else.
bool ParsePolicyTime(const std::wstring& text, TTime& time);
