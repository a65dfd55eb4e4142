#pragma once
// The editor's rules that do not depend on how controls are drawn: the day
// list, reading the number boxes, and the validation that turns the editor's
// values into the task record.

#include <string>
#include <vector>

#include "engine/EditorValues.h"
#include "engine/QuietRule.h"
#include "engine/StatusLine.h"
#include "engine/TaskModel.h"

// One item of the weekday or month-day list; position p is bit p + 1.
struct TDayItem {
    std::wstring Caption;
    bool Checked = false;
    bool operator==(const TDayItem&) const = default;
};

// Items for the days 1..captions.size() from a bit set; the first item is
// checked when the set holds none of them.
std::vector<TDayItem> FillDayList(int32_t set, const std::vector<std::wstring>& captions);
std::vector<std::wstring> MonthDayCaptions();  // "1" .. "31"
int32_t DayListBits(const std::vector<TDayItem>& items);
// The closed list's text: the checked captions joined by ";".
std::wstring DayListText(const std::vector<TDayItem>& items);
// The last checked item cannot be unchecked.
bool DayItemMayChange(const std::vector<TDayItem>& items, size_t index, bool newChecked);

// A number box's text as a number: 0 (or `fallback`) for a text that is not one.
int ReadBoxNumber(const std::wstring& text, int fallback = 0);

// A countdown's or an idle period's hours and minutes as the boxes show them
// once the user leaves one: minutes beyond 59 carry into the hours (99 minutes
// read 1 h 39 min, the same length the status line already showed), hours stay
// within maxHours, and the whole stays within maxHours h 59 min.
struct THoursMinutes {
    int Hours = 0, Minutes = 0;
    bool operator==(const THoursMinutes&) const = default;
};
THoursMinutes CarryMinutesIntoHours(int hours, int minutes, int maxHours);

// Validates the editor for `task.IsAt` and writes the task record; on refusal
// answers false with the translated message in `lastError`.
bool CheckTaskValues(TShutDownTask& task, const TEditorValues& editor, TDateTime now, const TLangLookup& lang,
                     std::wstring& lastError);

// The quiet kind's limits as the editor holds them.
TQuietLimits QuietLimitsOf(const TEditorValues& editor);
