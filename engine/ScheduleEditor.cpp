/*
 * Holds the editor's logic that needs no controls: conversion between day bit sets and checkable
 * day lists, reading and normalising the hours and minutes boxes, and CheckTaskValues, which
 * validates the editor's values for the task's kind and writes them into the task record. Day bits
 * count from 1, so list position p always stands for bit p + 1, and DayListBits never sets bit 0.
 */
#include "engine/ScheduleEditor.h"

#include <algorithm>

#include <cwctype>

#include "engine/ProgramWatch.h"

std::vector<TDayItem> FillDayList(int32_t set, const std::vector<std::wstring>& captions) {
    std::vector<TDayItem> items;
    bool any = false;
    for (size_t p = 0; p < captions.size(); ++p) {
        // Item p reads bit p + 1: a set of 0b110 checks items 0 and 1.
        bool checked = HasDayBit(set, static_cast<int>(p) + 1);
        any = any || checked;
        items.push_back({captions[p], checked});
    }
    // An empty set still shows one checked day, so the list never opens with nothing checked.
    if (!any && !items.empty()) items[0].Checked = true;
    return items;
}

std::vector<std::wstring> MonthDayCaptions() {
    std::vector<std::wstring> captions;
    for (int d = 1; d <= 31; ++d) captions.push_back(std::to_wstring(d));
    return captions;
}

int32_t DayListBits(const std::vector<TDayItem>& items) {
    uint32_t bits = 0;
    // At most 31 items map, to bits 1..31; bit 31 lands in the sign bit of the returned int32_t.
    for (size_t p = 0; p < items.size() && p < 31; ++p) {
        if (items[p].Checked) bits |= 1u << (p + 1);
    }
    return static_cast<int32_t>(bits);
}

std::wstring DayListText(const std::vector<TDayItem>& items) {
    std::wstring text;
    for (const auto& item : items) {
        if (!item.Checked) continue;
        if (!text.empty()) text += L";";
        text += item.Caption;
    }
    return text;
}

bool DayItemMayChange(const std::vector<TDayItem>& items, size_t index, bool newChecked) {
    // Checking an item, an index out of range, or unchecking an item that is not checked is always
    // allowed; only unchecking the last checked item is refused.
    if (newChecked || index >= items.size() || !items[index].Checked) return true;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i != index && items[i].Checked) return true;
    }
    return false;
}

int ReadBoxNumber(const std::wstring& text, int fallback) {
    // A whole decimal number, optionally signed, as the boxes hold it.
    size_t i = 0;
    bool negative = false;
    // A sign alone, or an empty text, gives the fallback; any other character, spaces included,
    // gives it too.
    if (i < text.size() && (text[i] == L'-' || text[i] == L'+')) negative = text[i++] == L'-';
    if (i >= text.size()) return fallback;
    long long value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < L'0' || text[i] > L'9') return fallback;
        value = value * 10 + (text[i] - L'0');
        // The check runs on the unsigned magnitude before the sign is applied, so "-2147483648"
        // also gives the fallback.
        if (value > 2147483647LL) return fallback;
    }
    return static_cast<int>(negative ? -value : value);
}

THoursMinutes CarryMinutesIntoHours(int hours, int minutes, int maxHours) {
    maxHours = std::max(0, maxHours);
    // Hours are clamped to 0..maxHours and negative minutes count as 0 before carrying: hours 1
    // and minutes 99 give 159 minutes, 2 h 39 min; with maxHours 2, hours 2 and minutes 90 give
    // 210 minutes, kept at 179, 2 h 59 min.
    const int64_t total = static_cast<int64_t>(std::clamp(hours, 0, maxHours)) * 60 + std::max(0, minutes);
    const int64_t kept = std::min<int64_t>(total, static_cast<int64_t>(maxHours) * 60 + 59);
    return {static_cast<int>(kept / 60), static_cast<int>(kept % 60)};
}

namespace {

int64_t HoursMinutesSecs(const std::wstring& hours, const std::wstring& minutes) {
    // Boxes that do not hold a number read 0 and add nothing; 1 h and 30 min give 5400 s.
    return static_cast<int64_t>(ReadBoxNumber(hours)) * 3600 + static_cast<int64_t>(ReadBoxNumber(minutes)) * 60;
}

bool Refuse(std::wstring& lastError, const TLangLookup& lang, const TLangKey& text) {
    lastError = LangText(lang, text);
    return false;
}

}  // namespace

bool CheckTaskValues(TShutDownTask& task, const TEditorValues& editor, TDateTime now, const TLangLookup& lang,
                     std::wstring& lastError) {
    switch (task.IsAt) {
        case stSpacial: {
            // task.at is written before the checks, so a refused date still leaves the new moment
            // in the record.
            TDateTime date = DateOf(editor.SpecialDate);
            task.at = date + TimeOf(editor.SpecialTime);
            // A past date is refused; today passes only if the time has not gone by, compared in
            // milliseconds of the day.
            if (date < DateOf(now)) {
                return Refuse(lastError, lang, lk::ErrorDate);
            }
            if (date == DateOf(now) && TimeOfDayMSecs(editor.SpecialTime) < TimeOfDayMSecs(now)) {
                return Refuse(lastError, lang, lk::ErrorTime);
            }
            return true;
        }
        // Under a minute the action would come at once, with no time for the reminder.
        case stFromnow:
            task.at = now;
            task.AfterTime = HoursMinutesSecs(editor.FromHours, editor.FromMinutes);
            // 0 h 0 min gives 0 s and is refused; 0 h 1 min gives 60 s and is accepted.
            if (task.AfterTime < 60) {
                return Refuse(lastError, lang, lk::ErrorCountdown);
            }
            return true;
        case stOnidle:
            task.at = now;
            task.AfterTime = HoursMinutesSecs(editor.IdleHours, editor.IdleMinutes);
            if (task.AfterTime < 60) {
                return Refuse(lastError, lang, lk::ErrorIdle);
            }
            return true;
        case stDaily:
            task.dailyTime = TimeOf(editor.DailyTime);
            // The daily time is stored first because task.at is derived from the record as
            // updated, taking the next occurrence after now.
            task.at = NextOccurrence(task, now);
            return true;
        case stWeekly:
        case stMonthly: {
            task.dailyTime = TimeOf(editor.DailyTime);
            (task.IsAt == stWeekly ? task.weekly : task.monthly) = editor.DayBits;
            if (editor.DayBits == 0) {
                return Refuse(lastError, lang, lk::ErrorDate);
            }
            task.at = NextOccurrence(task, now);
            return true;
        }
        // What they wait for is checked at arming: whether the program runs then.
        case stProgramEnds:
            task.at = now;
            task.AfterTime = 0;
            task.EventMet = false;
            // Only a non-empty program file name is required here.
            if (ProgramFileName(editor.ProgramName).empty()) {
                return Refuse(lastError, lang, lk::ErrorNoProgram);
            }
            return true;
        case stQuiet:
            task.at = now;
            task.AfterTime = 0;
            task.EventMet = false;
            // The percentage must be 1..100, and the rate and minutes at least 1; this check sets
            // no upper bound on those two.
            if (editor.QuietCpuPercent < 1 || editor.QuietCpuPercent > 100 || editor.QuietNetKBps < 1 ||
                editor.QuietMinutes < 1) {
                return Refuse(lastError, lang, lk::ErrorQuiet);
            }
            return true;
        default:
            return true;
    }
}

TQuietLimits QuietLimitsOf(const TEditorValues& editor) {
    // Field order follows TQuietLimits: percentage, KB/s, minutes.
    return {editor.QuietCpuPercent, editor.QuietNetKBps, editor.QuietMinutes};
}
