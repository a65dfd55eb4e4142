/*
 * Turns the armed task, or the editor's choices, into the status line and the tray hint.
 * ComposeStatusLine picks a language template by schedule kind, using StatusTemplateWhenMet once
 * an event kind's event has come and StatusTemplateFor otherwise. It gathers the values in
 * placeholder order, with the action word always first, and hands both to BuildStatusRuns, which
 * cuts the sentence into plain and highlighted runs. TrayHint works from the task alone and tells
 * the seconds, or the hours and minutes, that are left.
 */
#include "engine/StatusLine.h"

#include <algorithm>
#include <cmath>
#include <regex>

#include "engine/ProgramWatch.h"
#include "system/Format.h"

std::vector<TTextRun> BuildStatusRuns(const std::wstring& templ, const std::vector<std::wstring>& values) {
    std::vector<TPatterOrder> records;
    for (size_t n = 0; n < values.size(); ++n) {
        std::wstring shortForm = L"%" + std::to_wstring(n);
        size_t at = templ.find(shortForm);
        // The position is found by the short form "%n" and stored one past its index, so a missing
        // placeholder gets 0 and sorts first. The regex then cannot match, and the result is
        // empty.
        records.push_back({at == std::wstring::npos ? 0 : static_cast<int>(at) + 1, shortForm + L":s", values[n]});
    }
    // Orders the records by where each placeholder stands in the sentence. For example, "A %1:s B
    // %0:s C" with values {x, y} puts %1 (pos 3) before %0 (pos 10).
    std::stable_sort(records.begin(), records.end(),
                     [](const TPatterOrder& a, const TPatterOrder& b) { return a.pos < b.pos; });

    // "(.*)%0:s+(.*)%1:s+(.*)": greedy and case-insensitive, so each placeholder
    // is found wherever the translation put it.
    std::wstring pattern;
    for (const auto& r : records) pattern += L"(.*)" + r.pat + L"+";
    pattern += L"(.*)";
    std::wsmatch m;
    const std::wregex re(pattern, std::regex::ECMAScript | std::regex::icase);
    if (!std::regex_match(templ, m, re)) return {};

    std::vector<TTextRun> runs;
    // The style follows sentence order, not value index. Continuing the example, the runs are "A
    // ", then y as ssFirstValue, " B ", x as ssLaterValue, and " C".
    for (size_t i = 0; i < records.size(); ++i) {
        runs.push_back({m[i + 1].str(), ssPlain});
        runs.push_back({records[i].msg, i == 0 ? ssFirstValue : ssLaterValue});
    }
    runs.push_back({m[records.size() + 1].str(), ssPlain});
    return runs;
}

std::wstring PlainText(const std::vector<TTextRun>& runs) {
    std::wstring out;
    for (const auto& r : runs) out += r.Text;
    return out;
}

// Kinds without a sentence get the empty-keyed kNoTemplate, which ComposeStatusLine reads as
// nothing to build.
TStatusTemplate StatusTemplateFor(TShutTime kind) {
    switch (kind) {
        case stDaily:
            return lk::scheduleddialy;
        case stWeekly:
            return lk::scheduledweekly;
        case stMonthly:
            return lk::scheduledmontnly;
        case stSpacial:
            return lk::scheduledspecial;
        case stFromnow:
            return lk::scheduledfromnow;
        case stOnidle:
            return lk::scheduledidle;
        case stProgramEnds:
            return lk::scheduledprogram;
        case stQuiet:
            return lk::scheduledquiet;
        default:
            return kNoTemplate;
    }
}

TStatusTemplate StatusTemplateWhenMet(TShutTime kind) {
    switch (kind) {
        case stProgramEnds:
            return lk::scheduledprogramended;
        case stQuiet:
            return lk::scheduledquietmet;
        default:
            return kNoTemplate;
    }
}

std::wstring MinutesSecondsText(int64_t seconds) {
    // Minutes are not folded into hours, so 3725 seconds read "62:05".
    if (seconds < 0) seconds = 0;
    std::wstring s = std::to_wstring(seconds % 60);
    return std::to_wstring(seconds / 60) + (s.size() < 2 ? L":0" : L":") + s;
}

std::wstring ActionWord(int action, const TLangLookup& lang) {
    // The table is indexed by the TShutAction value, so its order follows the enum (4 is power
    // off, 5 is sleep). A new action needs both an entry here and a matching bound.
    static const TLangKey* const kWords[] = {&lk::shutdown, &lk::reboot, &lk::loginoff,  &lk::hibernate,
                                             &lk::poweroff, &lk::sleep,  &lk::LockScreen};
    if (action < 0 || action > csLock) return L"";
    return LangText(lang, *kWords[action]);
}

namespace {

// Hours and minutes left of an armed countdown or idle watch, else the boxes' texts.
std::vector<std::wstring> HoursMinutes(const TStatusLineInput& in, const std::wstring& hours,
                                       const std::wstring& minutes) {
    // AfterTime is in seconds, so 5400 gives "1" and "30", and leftover seconds are dropped.
    if (in.Started && in.Task.AfterTime > 0) {
        return {std::to_wstring(in.Task.AfterTime / 3600), std::to_wstring(in.Task.AfterTime % 3600 / 60)};
    }
    return {hours, minutes};
}

}  // namespace

std::vector<TTextRun> ComposeStatusLine(const TStatusLineInput& in, const TLangLookup& lang,
                                        const TLocaleFormatters& fmt, const std::vector<TTextRun>& kept) {
    // An armed event kind whose event has come counts down in minutes and seconds.
    const bool met = in.Started && IsEventKind(in.Editor.Kind) && in.Task.EventMet;
    TStatusTemplate t = met ? StatusTemplateWhenMet(in.Editor.Kind) : StatusTemplateFor(in.Editor.Kind);
    // An empty key means the kind has no sentence, so the caller's previous runs stay.
    if (!t.Key || !*t.Key) return kept;
    // Armed, the task's own action (power off has no control of its own).
    std::vector<std::wstring> values{ActionWord(in.Started ? in.Task.Action : in.Editor.CheckedAction, lang)};
    // The last minute of a countdown counts in seconds, not "0 hour(s) and 0 minute(s)".
    if (in.Started && in.Editor.Kind == stFromnow && in.Task.AfterTime > 0 && in.Task.AfterTime < 60) {
        // Because t is switched before LangText below, the seconds template is the one translated.
        // The extra value then stops the stFromnow case from also adding hours and minutes.
        t = lk::scheduledfromnowseconds;
        values.push_back(std::to_wstring(in.Task.AfterTime));
    }
    std::wstring templ = LangText(lang, t);
    switch (in.Editor.Kind) {
        case stDaily:
            values.push_back(fmt.LongTime(in.Editor.DailyTime));
            break;
        case stWeekly:
        case stMonthly:
            values.push_back(fmt.LongTime(in.Editor.DailyTime));
            values.push_back(in.Editor.DayListText);
            break;
        case stSpacial: {
            // The armed moment is shown while it is still ahead. Once it has passed, the editor's
            // date and time fields are combined instead.
            TDateTime moment = in.Now <= in.Task.at ? in.Task.at : DateOf(in.Editor.SpecialDate) + TimeOf(in.Editor.SpecialTime);
            values.push_back(fmt.LongTime(moment) + L" " + fmt.ShortDate(moment));
            break;
        }
        case stFromnow:
            if (values.size() > 1) break;  // in seconds
            for (auto& v : HoursMinutes(in, in.Editor.FromHours, in.Editor.FromMinutes)) values.push_back(v);
            break;
        case stOnidle:
            for (auto& v : HoursMinutes(in, in.Editor.IdleHours, in.Editor.IdleMinutes)) values.push_back(v);
            break;
        case stProgramEnds: {
            // The name as the watch takes it; before one is given the sentence still reads.
            std::wstring name = ProgramFileName(in.Editor.ProgramName);
            values.push_back(!name.empty() ? name : LangText(lang, lk::NoProgramYet));
            if (met) values.push_back(MinutesSecondsText(in.Task.AfterTime));
            break;
        }
        case stQuiet:
            if (met) {
                values.push_back(MinutesSecondsText(in.Task.AfterTime));
                break;
            }
            // An unmet quiet task fills %1 with the percent, %2 with the KB/s and %3 with the
            // minutes.
            values.push_back(std::to_wstring(in.Editor.QuietCpuPercent) + L" %");
            values.push_back(std::to_wstring(in.Editor.QuietNetKBps) + L" KB/s");
            values.push_back(std::to_wstring(in.Editor.QuietMinutes));
            break;
        default:
            return kept;
    }
    // A translation whose placeholders do not fit the values gets the English sentence, not a blank line.
    std::vector<TTextRun> runs = BuildStatusRuns(templ, values);
    // If the English default does not fit the values either, the result is empty.
    return runs.empty() ? BuildStatusRuns(t.Default, values) : runs;
}

std::wstring TrayHint(const std::wstring& statusText, const std::wstring& actionCaption, const TShutDownTask& task,
                      TDateTime now, const TLangLookup& lang) {
    int64_t seconds = 0;
    switch (task.IsAt) {
        case stFromnow:
            seconds = static_cast<int32_t>(task.AfterTime);  // its low 32 bits
            break;
        // Waiting for its event, it has no time to tell: the status line says what it waits for.
        case stProgramEnds:
        case stQuiet:
            if (!task.EventMet) return statusText;
            seconds = task.AfterTime;
            break;
        case stSpacial:
        case stDaily:
        case stWeekly:
        case stMonthly:
            // Whole milliseconds first, so that a difference of exactly N seconds is not read as N - 1.
            seconds = std::llround((task.at - now) * MSecsPerDay) / 1000;
            break;
        default:
            return statusText;
    }
    if (seconds >= 0 && seconds < 60) {
        const std::vector<TFormatArg> args{actionCaption, seconds};
        // The translation is tried first, then the English default, then the status line itself.
        if (auto text = FormatText(LangText(lang, lk::Hintseconds), args)) return *text;
        return FormatText(lk::Hintseconds.Default, args).value_or(statusText);
    }
    const std::vector<TFormatArg> args{actionCaption, seconds / 3600, seconds % 3600 / 60};
    if (auto text = FormatText(LangText(lang, lk::Hintfromnow), args)) return *text;
    return FormatText(lk::Hintfromnow.Default, args).value_or(statusText);
}
