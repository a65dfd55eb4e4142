#include "Public/TaskScheduler.h"

#include <bit>
#include <cstdio>

#include "system/TextUtil.h"

namespace {

std::wstring TwoDigits(int value) {
    wchar_t buf[8];
    std::swprintf(buf, 8, L"%02d", value);
    return buf;
}

std::wstring FormatClock(TTime time) {
    TTimeParts t = DecodeTime(time);
    return TwoDigits(t.Hour) + L":" + TwoDigits(t.Minute) + L":" + TwoDigits(t.Second);
}

bool HasControlChar(const std::wstring& text) {
    for (wchar_t c : text) {
        if (c < 0x20 || c == 0x7F) return true;
    }
    return false;
}

// Text that ends a double-quoted argument: backslashes right before the
// closing quote are doubled, so that the quote still closes it.
std::wstring BeforeClosingQuote(const std::wstring& text) {
    size_t trailing = 0;
    while (trailing < text.size() && text[text.size() - 1 - trailing] == L'\\') ++trailing;
    return text + std::wstring(trailing, L'\\');
}

}  // namespace

std::wstring FormatStartBoundary(TDateTime date, TTime startTime) {
    TDateParts d = DecodeDate(date);
    wchar_t year[8];
    std::swprintf(year, 8, L"%04d", d.Year);
    return std::wstring(year) + L"-" + TwoDigits(d.Month) + L"-" + TwoDigits(d.Day) + L"T" + FormatClock(startTime);
}

std::wstring TaskWorkingFolder(const std::wstring& programPath) {
    std::wstring folder = ExtractFolderPart(programPath);
    bool driveRoot = folder.size() == 3 && folder[1] == L':';
    if (!driveRoot && !folder.empty() && folder.back() == L'\\') folder.pop_back();
    return folder;
}

TTaskTrigger1 MakeLogonTrigger(TDateTime today) {
    TDateParts d = DecodeDate(today);
    TTaskTrigger1 t;
    t.cbTriggerSize = 48;
    t.wBeginYear = static_cast<uint16_t>(d.Year);
    t.wBeginMonth = static_cast<uint16_t>(d.Month);
    t.wBeginDay = static_cast<uint16_t>(d.Day);
    t.TriggerType = kTaskEventTriggerAtLogon;
    return t;
}

std::optional<TSchtasksPlan> PlanSchtasksFallback(int32_t triggerKind, uint16_t weekDays, uint32_t monthDays) {
    switch (triggerKind) {
        case tkIdle: return TSchtasksPlan{skOnIdle, 0, 0};
        case tkLogon: return TSchtasksPlan{skOnLogon, 0, 0};
        case tkDaily: return TSchtasksPlan{skDaily, 0, 0};
        case tkMonthly:
        {
            // Bit 31 would be a day 32.
            if (std::popcount(monthDays) != 1 || monthDays > (1u << 30)) return std::nullopt;
            return TSchtasksPlan{skMonthly, static_cast<uint32_t>(std::countr_zero(monthDays)) + 1, 0};
        }
        case tkWeekly: {
            if (std::popcount(weekDays) != 1) return std::nullopt;
            // Sunday is bit 0 in the set but the last index of schtasks' list.
            int bit = std::countr_zero(weekDays);
            if (bit > 6) return std::nullopt;
            return TSchtasksPlan{skWeekly, 0, bit == 0 ? 6 : bit - 1};
        }
        default: return std::nullopt;
    }
}

std::optional<std::wstring> BuildSchtasksCommandLine(const std::wstring& name, const std::wstring& program,
                                                     const std::wstring& arguments, TTime startTime,
                                                     uint32_t dayNumber, int32_t weekdayIndex, int32_t kind) {
    if (name.empty() || program.empty()) return std::nullopt;
    for (const std::wstring* part : {&name, &program, &arguments}) {
        if (part->find(L'"') != std::wstring::npos || HasControlChar(*part)) return std::nullopt;
    }
    // The apostrophes delimit the program inside the /tr value.
    if (program.find(L'\'') != std::wstring::npos) return std::nullopt;

    std::wstring run = L"'" + program + L"'";
    if (!arguments.empty()) run += L" " + arguments;
    std::wstring line = L"schtasks /create /tn \"" + BeforeClosingQuote(name) + L"\" /tr \"" +
                        BeforeClosingQuote(run) + L"\" /RL HIGHEST";
    switch (kind) {
        case skOnIdle: return line + L" /sc onidle /i 10";
        case skOnLogon: return line + L" /sc onlogon";
        case skDaily: return line + L" /sc daily /st " + FormatClock(startTime);
        case skMonthly:
            if (dayNumber < 1 || dayNumber > 31) return std::nullopt;
            return line + L" /sc monthly /mo 1 /d " + std::to_wstring(dayNumber);
        case skWeekly: {
            static const wchar_t* const kDays[7] = {L"Mon", L"Tue", L"Wed", L"Thu", L"Fri", L"Sat", L"Sun"};
            if (weekdayIndex < 0 || weekdayIndex > 6) return std::nullopt;
            return line + L" /sc weekly /d " + kDays[weekdayIndex];
        }
        default: return std::nullopt;
    }
}

std::wstring FormatSchedulerErrorDetail(int32_t code, const std::wstring& systemText) {
    std::wstring text = Trim(systemText);
    wchar_t hex[16];
    std::swprintf(hex, 16, L"0x%08X", static_cast<uint32_t>(code));
    return text.empty() ? std::wstring(hex) : text + L" (" + hex + L")";
}
