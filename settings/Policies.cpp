#include "settings/Policies.h"

#include "settings/Language.h"

namespace {

bool ReadDword(IRegistryValues& values, const wchar_t* name, uint32_t& n) {
    uint32_t type = 0;
    std::string bytes;
    if (!values.ReadValue(name, type, bytes) || type != kRegDword || bytes.size() != 4) return false;
    n = static_cast<uint8_t>(bytes[0]) | static_cast<uint8_t>(bytes[1]) << 8 | static_cast<uint8_t>(bytes[2]) << 16 |
        static_cast<uint32_t>(static_cast<uint8_t>(bytes[3])) << 24;
    return true;
}

// A switch is a REG_DWORD of 1 (on) or 0 (off); anything else is no policy.
bool IsSwitchOn(IRegistryValues& values, const wchar_t* name) {
    uint32_t n = 0;
    return ReadDword(values, name, n) && n == 1;
}

bool ReadText(IRegistryValues& values, const wchar_t* name, std::wstring& text) {
    uint32_t type = 0;
    std::string bytes;
    if (!values.ReadValue(name, type, bytes) || type != kRegSz) return false;
    text = RegDataToText(type, bytes, false);
    return true;
}

bool DaysFit(TShutTime kind, uint32_t days) {
    if (kind == stWeekly) return days != 0 && (days & ~0xFEu) == 0;  // bits 1..7, Sunday..Saturday
    if (kind == stMonthly) return days != 0 && (days & 1u) == 0;     // bits 1..31
    return true;
}

// The enforced task, or why its values make none: an empty reason with the
// task off means no task values at all.
TEnforcedTask ReadEnforcedTask(IRegistryValues& values, std::wstring& invalidReason) {
    invalidReason.clear();
    uint32_t type = 0;
    std::string bytes;
    bool any = false;
    for (const wchar_t* name : {policy::kTaskAction, policy::kTaskKind, policy::kTaskTime, policy::kTaskDays})
        any = any || values.ReadValue(name, type, bytes);
    if (!any) return {};

    auto refuse = [&](const wchar_t* reason) {
        invalidReason = reason;
        return TEnforcedTask{};
    };
    TEnforcedTask task;
    uint32_t action = 0, kind = 0, days = 0, reminder = 0;
    std::wstring timeText;
    TTime time = 0;
    if (!ReadDword(values, policy::kTaskAction, action) || action > static_cast<uint32_t>(csLock))
        return refuse(L"TaskAction is missing or not a DWORD from 0 to 6.");
    if (!ReadDword(values, policy::kTaskKind, kind) || kind > static_cast<uint32_t>(stMonthly) ||
        !IsRepeatingKind(static_cast<TShutTime>(kind)))
        return refuse(L"TaskKind is missing or not a DWORD of 3 (daily), 5 (weekly) or 6 (monthly).");
    if (!ReadText(values, policy::kTaskTime, timeText) || !ParsePolicyTime(timeText, time))
        return refuse(L"TaskTime is missing or not a time of day written HH:MM (24-hour).");
    const TShutTime k = static_cast<TShutTime>(kind);
    if (k != stDaily && (!ReadDword(values, policy::kTaskDays, days) || !DaysFit(k, days)))
        return refuse(k == stWeekly
                          ? L"TaskDays is missing or names no weekday: a weekly task needs the sum of its days "
                            L"(Sunday 2, Monday 4, ..., Saturday 128)."
                          : L"TaskDays is missing or names no day of the month: a monthly task needs the sum of "
                            L"2 to the power of each day (day 1 is 2, ..., day 31 is 2147483648).");
    task.On = true;
    task.Action = static_cast<TShutAction>(action);
    task.Kind = k;
    task.Time = time;
    task.Days = k == stDaily ? 0 : static_cast<int32_t>(days);
    if (ReadDword(values, policy::kTaskReminder, reminder) && reminder <= kMaxPolicyReminderMinutes)
        task.ReminderMinutes = static_cast<int>(reminder);
    return task;
}

}  // namespace

bool ParsePolicyTime(const std::wstring& text, TTime& time) {
    size_t colon = text.find(L':');
    if (colon == std::wstring::npos || colon == 0 || colon > 2 || text.size() != colon + 3) return false;
    int parts[2] = {0, 0};
    const std::wstring fields[2] = {text.substr(0, colon), text.substr(colon + 1)};
    for (int i = 0; i < 2; ++i) {
        for (wchar_t c : fields[i]) {
            if (c < L'0' || c > L'9') return false;
            parts[i] = parts[i] * 10 + (c - L'0');
        }
    }
    if (parts[0] > 23 || parts[1] > 59) return false;
    time = (parts[0] * 60 + parts[1]) / 1440.0;
    return true;
}

TPolicies ReadPolicies(IRegistryValues& values) {
    TPolicies p;
    const bool allOff = IsSwitchOn(values, policy::kDisableOnlineServices);
    auto off = [&](const wchar_t* name) { return allOff || IsSwitchOn(values, name); };
    p.UpdateCheckOff = off(policy::kDisableUpdateCheck);
    p.NewsOff = off(policy::kDisableNews);
    p.InstallReportOff = off(policy::kDisableInstallReport);
    p.FeedbackOff = off(policy::kDisableFeedback);
    p.SupportOff = off(policy::kDisableSupport);
    std::wstring language;
    if (ReadText(values, policy::kDefaultLanguage, language) && IsLanguageName(language)) p.DefaultLanguage = language;
    p.Task = ReadEnforcedTask(values, p.TaskInvalidReason);
    p.TaskInvalid = !p.TaskInvalidReason.empty();
    return p;
}
