/*
 * Parses command-line-style script arguments into a command, maps a command onto editor values,
 * reports status as JSON, and packs requests and answers for the wire. ParseScriptArguments checks
 * size limits first, then the verb in the first argument, then each switch with its values, and
 * finally the rules that span switches. Errors come back as translated text that quotes the
 * offending part. Requests and answers are fields joined by NUL characters behind a version tag,
 * and the decoders refuse anything oversized, with a different tag or with the wrong field count.
 */
#include "engine/ScriptCommand.h"

#include <array>
#include <cwctype>

#include <nlohmann/json.hpp>

#include "engine/ProgramWatch.h"
#include "system/TextUtil.h"

namespace {

// 24 h 59 min, that is 1499 minutes.
constexpr int kMaxLengthMinutes = 24 * 60 + 59;  // what the editor's hours and minutes boxes hold
constexpr int kMaxQuietMinutes = 999;             // what the quiet minutes box holds

// A lowercase name paired with the enum value it stands for.
struct TNamed {
    const wchar_t* Name;
    int Value;
};

// Matched against the lowercased first argument, so the names must stay lowercase;
// ScriptActionName returns the first name whose value matches.
constexpr std::array<TNamed, 7> kActions{{{L"shutdown", csShutdown},
                                          {L"restart", csReboot},
                                          {L"logoff", csLoginoff},
                                          {L"hibernate", csHibernation},
                                          {L"poweroff", csPoweroff},
                                          {L"sleep", cssleep},
                                          {L"lock", csLock}}};

// Each kind by its switch and by its name in the status for scripts.
struct TKindNames {
    const wchar_t* Switch;
    const wchar_t* Status;
    TShutTime Kind;
};
// Switch names are read during argument parsing and status names only in status output; each kind
// appears once.
constexpr std::array<TKindNames, 8> kKinds{{{L"at", L"at", stSpacial},
                                            {L"in", L"countdown", stFromnow},
                                            {L"daily", L"daily", stDaily},
                                            {L"idle", L"idle", stOnidle},
                                            {L"weekly", L"weekly", stWeekly},
                                            {L"monthly", L"monthly", stMonthly},
                                            {L"ends", L"program-ends", stProgramEnds},
                                            {L"quiet", L"quiet", stQuiet}}};

// -1 when the switch names no kind.
int KindOfSwitch(const std::wstring& name) {
    for (const auto& k : kKinds)
        if (name == k.Switch) return k.Kind;
    return -1;
}

// Index d is day bit d + 1: "sun" is bit 1 and "sat" bit 7.
constexpr std::array<const wchar_t*, 7> kWeekdays{L"sun", L"mon", L"tue", L"wed", L"thu", L"fri", L"sat"};

std::wstring Lower(std::wstring s) {
    for (auto& c : s) c = static_cast<wchar_t>(std::towlower(c));
    return s;
}

// "--name", "-name" and "/name" are the same switch; empty for an argument that is none.
std::wstring SwitchName(const std::wstring& arg) {
    // "--x" drops two dashes, "-x" and "/x" one; a lone "-" or "/" is no switch and can serve as a
    // value.
    if (arg.size() >= 3 && arg[0] == L'-' && arg[1] == L'-') return Lower(arg.substr(2));
    if (arg.size() >= 2 && (arg[0] == L'-' || arg[0] == L'/')) return Lower(arg.substr(1));
    return {};
}

// The message of one bad part, with %s standing for it.
std::wstring Bad(const TLangLookup& lang, const TLangKey& complaint, const std::wstring& part) {
    std::wstring text = LangText(lang, complaint);
    size_t at = text.find(L"%s");
    // Only the first %s is replaced, and the part is put in double quotes.
    if (at != std::wstring::npos) text.replace(at, 2, L"\"" + part + L"\"");
    return text;
}

// Reads at most maxDigits digits starting at i and leaves i after them; fails if none were read or
// another digit follows, so "123" with maxDigits 2 fails instead of reading 12.
bool ReadNumber(const std::wstring& s, size_t& i, int& value, int maxDigits) {
    size_t start = i;
    value = 0;
    while (i < s.size() && s[i] >= L'0' && s[i] <= L'9' && i - start < static_cast<size_t>(maxDigits))
        value = value * 10 + (s[i++] - L'0');
    return i > start && (i >= s.size() || s[i] < L'0' || s[i] > L'9');
}

// hh:mm or hh:mm:ss, 24-hour.
std::optional<TTime> ParseTimeOfDay(const std::wstring& s) {
    size_t i = 0;
    int h = 0, m = 0, sec = 0;
    // Hours and minutes take one or two digits each, so "7:05" and "07:05" both pass.
    if (!ReadNumber(s, i, h, 2) || i >= s.size() || s[i++] != L':' || !ReadNumber(s, i, m, 2)) return std::nullopt;
    // Seconds are optional, but once anything follows the minutes it must be ':' and one or two
    // digits.
    if (i < s.size() && (s[i++] != L':' || !ReadNumber(s, i, sec, 2))) return std::nullopt;
    if (i != s.size() || h > 23 || m > 59 || sec > 59) return std::nullopt;
    // Hours, minutes and seconds are range-checked first, because EncodeTime only receives values
    // already validated.
    return EncodeTime(h, m, sec);
}

// yyyy-mm-dd
std::optional<TDateTime> ParseDate(const std::wstring& s) {
    size_t i = 0;
    int y = 0, mo = 0, d = 0;
    // The year must be exactly four digits, as checked by i == 4 right after reading it; month and
    // day take one or two.
    if (!ReadNumber(s, i, y, 4) || i != 4 || i >= s.size() || s[i++] != L'-' || !ReadNumber(s, i, mo, 2) ||
        i >= s.size() || s[i++] != L'-' || !ReadNumber(s, i, d, 2) || i != s.size())
        return std::nullopt;
    // The year must be 1900 or later and the day within DaysInAMonth for that year and month.
    if (y < 1900 || mo < 1 || mo > 12 || d < 1 || d > DaysInAMonth(y, mo)) return std::nullopt;
    return EncodeDate(y, mo, d);
}

// 90, 90m, 2h, 1h30m, 1h30: whole minutes.
std::optional<int> ParseLength(const std::wstring& text) {
    std::wstring s = Lower(text);
    size_t i = 0;
    int first = 0;
    // Up to four digits: "90" and "90m" are 90 minutes, "1h30" and "1h30m" are 90, and "2h" is
    // 120.
    if (!ReadNumber(s, i, first, 4)) return std::nullopt;
    int64_t minutes = 0;
    if (i == s.size()) {
        minutes = first;
    } else if (s[i] == L'm' && i + 1 == s.size()) {
        minutes = first;
    } else if (s[i] == L'h') {
        minutes = static_cast<int64_t>(first) * 60;
        // After h the minutes are optional, at most two digits and below 60, with an optional
        // trailing m and nothing after it.
        if (++i < s.size()) {
            int second = 0;
            if (!ReadNumber(s, i, second, 2) || second > 59) return std::nullopt;
            if (i < s.size() && !(s[i] == L'm' && i + 1 == s.size())) return std::nullopt;
            minutes += second;
        }
    } else {
        return std::nullopt;
    }
    // "25h" gives 1500 minutes and is refused, as is any bare number above 1499.
    if (minutes > kMaxLengthMinutes) return std::nullopt;
    return static_cast<int>(minutes);
}

// Days as a list of single days and ranges: "mon,wed-fri" or "1,15,28-31".
std::optional<int32_t> ParseDays(const std::wstring& text, bool weekdays) {
    // Turns one day name or number into its bit number, 0 for anything that is none.
    auto one = [weekdays](const std::wstring& s) -> int {
        if (weekdays) {
            std::wstring name = Lower(s);
            for (size_t d = 0; d < kWeekdays.size(); ++d)
                if (name == kWeekdays[d]) return static_cast<int>(d) + 1;
            return 0;
        }
        size_t i = 0;
        int day = 0;
        if (!ReadNumber(s, i, day, 2) || i != s.size() || day < 1 || day > 31) return 0;
        return day;
    };
    uint32_t bits = 0;
    size_t start = 0;
    // An empty text, or an empty part between commas, fails because one("") gives 0.
    while (start <= text.size()) {
        size_t comma = text.find(L',', start);
        std::wstring part = text.substr(start, comma == std::wstring::npos ? std::wstring::npos : comma - start);
        size_t dash = part.find(L'-');
        int from = one(part.substr(0, dash));
        // A range must run low to high: "wed-fri" sets bits 4..6, while "fri-wed" is refused.
        int to = dash == std::wstring::npos ? from : one(part.substr(dash + 1));
        if (from == 0 || to == 0 || to < from) return std::nullopt;
        for (int d = from; d <= to; ++d) bits |= 1u << d;
        if (comma == std::wstring::npos) break;
        start = comma + 1;
    }
    return static_cast<int32_t>(bits);
}

template <size_t N>
int FindNamed(const std::array<TNamed, N>& list, const std::wstring& name) {
    for (const auto& entry : list)
        if (name == entry.Name) return entry.Value;
    return -1;
}

}  // namespace

// Stops at the first problem, with Ok false and one message; otherwise Ok is true and Command is
// filled.
TScriptParse ParseScriptArguments(const std::vector<std::wstring>& args, TDateTime now, const TLangLookup& lang) {
    TScriptParse r;
    TScriptCommand& c = r.Command;
    // Returns a copy of r so that each failure is a single return statement.
    auto fail = [&r](std::wstring error) {
        r.Ok = false;
        r.Error = std::move(error);
        return r;
    };
    if (args.empty()) return fail(LangText(lang, lk::NoCommand));
    // Checked before anything else reads them: the request that carries them must fit the pipe.
    auto limit = [&lang](const TLangKey& complaint, size_t count) {
        std::wstring text = LangText(lang, complaint);
        size_t at = text.find(L"%d");
        if (at != std::wstring::npos) text.replace(at, 2, std::to_wstring(count));
        return text;
    };
    // The argument count and each argument's length are bounded before any parsing.
    if (args.size() > kScriptArgCountLimit) return fail(limit(lk::TooManyArguments, kScriptArgCountLimit));
    for (const std::wstring& arg : args)
        if (arg.size() > kScriptArgLengthLimit) return fail(limit(lk::ArgumentTooLong, kScriptArgLengthLimit));

    const std::wstring first = Lower(args[0]);
    const std::wstring firstSwitch = SwitchName(args[0]);
    // Help is accepted as "/?", "-?", "--?", "-h", "/help" and the like, and must be the only
    // argument.
    if (first == L"/?" || firstSwitch == L"?" || firstSwitch == L"help" || firstSwitch == L"h") {
        if (args.size() > 1) return fail(Bad(lang, lk::Unexpected, args[1]));
        c.Verb = TScriptVerb::Help;
        r.Ok = true;
        return r;
    }
    // The first argument is lowercased, so verbs and action names match in any case.
    int action = FindNamed(kActions, first);
    if (first == L"cancel") {
        c.Verb = TScriptVerb::Cancel;
    } else if (first == L"status") {
        c.Verb = TScriptVerb::Status;
    } else if (action >= 0) {
        c.Verb = TScriptVerb::Arm;
        c.Action = static_cast<TShutAction>(action);
    } else {
        return fail(Bad(lang, lk::UnknownCommand, args[0]));
    }

    // Shared by --remind and --no-remind, so only one of the two may be given, and only once.
    bool remindGiven = false;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::wstring name = SwitchName(args[i]);
        auto value = [&](std::wstring& out) {
            // The next argument is a value only if it is not itself a switch; otherwise the
            // calling switch reports a missing value. Advancing i consumes the value.
            if (i + 1 >= args.size() || !SwitchName(args[i + 1]).empty()) return false;
            out = args[++i];
            return true;
        };
        std::wstring v;
        // Each switch is honoured only under its own verb; the same name under another verb falls
        // through to UnknownSwitch.
        if (c.Verb == TScriptVerb::Status && name == L"json") {
            c.Json = true;
        } else if (c.Verb == TScriptVerb::Cancel && name == L"this-time") {
            c.ForGood = false;
        } else if (c.Verb == TScriptVerb::Arm && KindOfSwitch(name) >= 0) {
            // Only one kind switch is allowed per command.
            if (c.Kind != stNone) return fail(Bad(lang, lk::OneKind, args[i]));
            c.Kind = static_cast<TShutTime>(KindOfSwitch(name));
            // The switch is copied before value() advances i, so errors quote it as typed.
            const std::wstring sw = args[i];
            if (!value(v)) return fail(Bad(lang, lk::NeedsValue, sw));
            switch (c.Kind) {
                case stSpacial: {
                    // "yyyy-mm-dd hh:mm" as one or two arguments, "yyyy-mm-ddThh:mm", or "hh:mm" alone.
                    std::wstring date = v, time;
                    // A space or T splits a date from a time in one argument; with no split, a
                    // valid time alone means today, otherwise the next non-switch argument is
                    // taken as the time.
                    size_t sep = v.find_first_of(L" Tt");
                    if (sep != std::wstring::npos) {
                        date = v.substr(0, sep);
                        time = v.substr(sep + 1);
                    } else if (ParseTimeOfDay(v)) {
                        date.clear();
                        time = v;
                    } else if (i + 1 < args.size() && SwitchName(args[i + 1]).empty()) {
                        time = args[++i];
                    }
                    auto t = ParseTimeOfDay(time);
                    auto d = date.empty() ? std::optional<TDateTime>(DateOf(now)) : ParseDate(date);
                    // Either part failing, including a missing time, refuses the whole moment,
                    // quoting the first value.
                    if (!d || !t) return fail(Bad(lang, lk::BadMoment, v));
                    c.At = *d + *t;
                    // A time alone means its next coming.
                    if (date.empty() && c.At < now) c.At += 1;
                    break;
                }
                case stFromnow:
                case stOnidle: {
                    auto m = ParseLength(v);
                    if (!m) return fail(Bad(lang, lk::BadLength, v));
                    c.Minutes = *m;
                    break;
                }
                case stProgramEnds:
                    // Only a name to compare with the running processes, never a path that is opened.
                    c.Program = ProgramFileName(v);
                    // An empty ProgramFileName result is refused.
                    if (c.Program.empty()) return fail(Bad(lang, lk::BadProgram, v));
                    break;
                case stQuiet: {
                    auto m = ParseLength(v);
                    // A quiet period must be 1..999 minutes, so "0" parses as a length but is
                    // refused.
                    if (!m || *m < 1 || *m > kMaxQuietMinutes) return fail(Bad(lang, lk::BadQuiet, v));
                    c.Minutes = *m;
                    break;
                }
                case stDaily: {
                    auto t = ParseTimeOfDay(v);
                    if (!t) return fail(Bad(lang, lk::BadTime, v));
                    c.DailyTime = *t;
                    break;
                }
                default: {  // weekly, monthly: the days, then the time
                    // Weekly and monthly take two values, the day list and then a time, as in
                    // --weekly mon,wed-fri 07:30.
                    auto days = ParseDays(v, c.Kind == stWeekly);
                    if (!days)
                        return fail(c.Kind == stWeekly ? Bad(lang, lk::BadWeekdays, v)
                                                       : Bad(lang, lk::BadMonthDays, v));
                    c.Days = *days;
                    std::wstring time;
                    if (!value(time)) return fail(Bad(lang, lk::NeedsTime, sw));
                    auto t = ParseTimeOfDay(time);
                    if (!t) return fail(Bad(lang, lk::BadTime, time));
                    c.DailyTime = *t;
                    break;
                }
            }
        } else if (c.Verb == TScriptVerb::Arm && name == L"remind") {
            const std::wstring sw = args[i];
            if (remindGiven) return fail(Bad(lang, lk::Twice, sw));
            remindGiven = true;
            if (!value(v)) return fail(Bad(lang, lk::NeedsValue, sw));
            size_t at = 0;
            int minutes = 0;
            // 1 to 999 minutes, read as at most three digits with nothing after them.
            if (!ReadNumber(v, at, minutes, 3) || at != v.size() || minutes < 1 || minutes > 999)
                return fail(Bad(lang, lk::BadRemind, v));
            c.RemindMinutes = minutes;
        } else if (c.Verb == TScriptVerb::Arm && (name == L"cpu" || name == L"net")) {
            const std::wstring sw = args[i];
            // A stored value of 0 or more counts as already given, so the same limit switch twice
            // is refused.
            int& limit = name == L"cpu" ? c.QuietCpu : c.QuietNet;
            if (limit >= 0) return fail(Bad(lang, lk::Twice, sw));
            if (!value(v)) return fail(Bad(lang, lk::NeedsValue, sw));
            // A trailing % is dropped for either switch, and a trailing "kb/s" in any case for
            // --net: "20%" reads 20 and "500KB/s" reads 500.
            if (!v.empty() && (v.back() == L'%' || (name == L"net" && Lower(v).ends_with(L"kb/s"))))
                v.erase(v.size() - (v.back() == L'%' ? 1 : 4));
            size_t at = 0;
            int number = 0;
            // CPU takes 1..100 percent and the network 1..99999 KB/s, at most five digits.
            const int most = name == L"cpu" ? 100 : 99999;
            if (!ReadNumber(v, at, number, 5) || at != v.size() || number < 1 || number > most)
                return fail(name == L"cpu" ? Bad(lang, lk::BadCpu, v) : Bad(lang, lk::BadNet, v));
            limit = number;
        } else if (c.Verb == TScriptVerb::Arm && (name == L"gentle" || name == L"forced")) {
            // --gentle and --forced form one choice that may be given once.
            if (c.Gentle >= 0) return fail(Bad(lang, lk::Twice, args[i]));
            c.Gentle = name == L"gentle" ? 1 : 0;
        } else if (c.Verb == TScriptVerb::Arm && name == L"no-remind") {
            if (remindGiven) return fail(Bad(lang, lk::Twice, args[i]));
            remindGiven = true;
            c.RemindMinutes = 0;
        } else if (!name.empty()) {
            return fail(Bad(lang, lk::UnknownSwitch, args[i]));
        } else {
            return fail(Bad(lang, lk::Unexpected, args[i]));
        }
    }
    // Limits are refused with any kind but quiet; an armed command with limits and no kind fails
    // here before the NoWhen check.
    if (c.Kind != stQuiet && (c.QuietCpu >= 0 || c.QuietNet >= 0)) return fail(LangText(lang, lk::LimitsOnlyQuiet));
    // Cancel and status need no kind; arming does.
    if (c.Verb == TScriptVerb::Arm && c.Kind == stNone) return fail(LangText(lang, lk::NoWhen));
    r.Ok = true;
    return r;
}

// Works on a copy of the base values, so fields the command does not set keep their base values.
TEditorValues EditorValuesFor(const TScriptCommand& command, TEditorValues base) {
    TEditorValues v = std::move(base);
    v.Kind = command.Kind;
    v.CheckedAction = command.Action;
    // CheckedAction and Action both take the parsed action.
    v.Action = command.Action;
    switch (command.Kind) {
        case stSpacial:
            v.SpecialDate = DateOf(command.At);
            v.SpecialTime = TimeOf(command.At);
            break;
        case stFromnow:
            // 90 minutes become hours "1" and minutes "30".
            v.FromHours = std::to_wstring(command.Minutes / 60);
            v.FromMinutes = std::to_wstring(command.Minutes % 60);
            break;
        case stOnidle:
            v.IdleHours = std::to_wstring(command.Minutes / 60);
            v.IdleMinutes = std::to_wstring(command.Minutes % 60);
            break;
        case stDaily:
            v.DailyTime = command.DailyTime;
            break;
        case stProgramEnds:
            v.ProgramName = command.Program;
            break;
        case stQuiet:
            v.QuietMinutes = command.Minutes;
            // A limit that was not given keeps the base value, since a given limit is always at
            // least 1.
            if (command.QuietCpu > 0) v.QuietCpuPercent = command.QuietCpu;
            if (command.QuietNet > 0) v.QuietNetKBps = command.QuietNet;
            break;
        case stWeekly:
        case stMonthly:
            v.DailyTime = command.DailyTime;
            v.DayBits = command.Days;
            break;
        default:
            break;
    }
    // Gentle changes only when the command chose it; otherwise the base setting stays.
    if (command.Gentle >= 0) v.Gentle = command.Gentle == 1;
    // RemindMinutes 0 (from --no-remind) turns the reminder off and a positive value turns it on
    // with that lead; any other value leaves the base setting.
    if (command.RemindMinutes == 0) v.Remind = false;
    if (command.RemindMinutes > 0) {
        v.Remind = true;
        v.RemindMinutes = command.RemindMinutes;
    }
    return v;
}

const wchar_t* ScriptActionName(TShutAction action) {
    for (const auto& a : kActions)
        if (a.Value == action) return a.Name;
    // Empty for an action not in the table; ScriptKindName does the same for kinds.
    return L"";
}

const wchar_t* ScriptKindName(TShutTime kind) {
    for (const auto& k : kKinds)
        if (k.Kind == kind) return k.Status;
    return L"";
}

namespace {
std::string IsoMoment(TDateTime t) {
    TDateParts d = DecodeDate(t);
    TTimeParts tp = DecodeTime(t);
    char buf[32];
    // yyyy-mm-ddThh:mm:ss with no time zone, the fields as DecodeDate and DecodeTime give them.
    snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", d.Year, d.Month, d.Day, tp.Hour, tp.Minute, tp.Second);
    return buf;
}
}  // namespace

std::string ScriptStatusJson(const TScriptStatus& s) {
    // ordered_json keeps keys in insertion order, so the output keys always come in the same
    // order.
    nlohmann::ordered_json j;
    j["armed"] = s.Armed;
    // Only an armed status carries action, kind, next, seconds_left and protected; "text" is
    // always present.
    if (s.Armed) {
        j["action"] = WideToUtf8(ScriptActionName(s.Action));
        j["kind"] = WideToUtf8(ScriptKindName(s.Kind));
        // A NextAt of 0 or less, and a negative SecondsLeft, become JSON null.
        j["next"] = s.NextAt > 0 ? nlohmann::ordered_json(IsoMoment(s.NextAt)) : nlohmann::ordered_json(nullptr);
        j["seconds_left"] = s.SecondsLeft >= 0 ? nlohmann::ordered_json(s.SecondsLeft) : nlohmann::ordered_json(nullptr);
        j["protected"] = s.Protected;
    }
    j["text"] = WideToUtf8(s.Text);
    return j.dump();
}

std::wstring ScriptUsage(const TLangLookup& lang) {
    // A line of the language file: a backslash and an "n" stand for a line break.
    std::wstring text = LangText(lang, kUsageKey);
    // Each two-character backslash-n becomes one newline, and the search resumes just after it.
    for (size_t at = text.find(L"\\n"); at != std::wstring::npos; at = text.find(L"\\n", at + 1)) text.replace(at, 2, L"\n");
    return text;
}

// ---- The wire ----------------------------------------------------------------------

namespace {
// The first field of every message; a different tag makes the decoders refuse the message.
constexpr const wchar_t* kRequestVersion = L"dormero-request-1";
constexpr const wchar_t* kAnswerVersion = L"dormero-answer-1";

// Splits on every NUL: n NULs give n + 1 parts, and an empty text gives one empty part.
std::vector<std::wstring> SplitNul(const std::wstring& wire) {
    std::vector<std::wstring> parts;
    size_t start = 0;
    for (;;) {
        size_t end = wire.find(L'\0', start);
        if (end == std::wstring::npos) {
            parts.push_back(wire.substr(start));
            return parts;
        }
        parts.push_back(wire.substr(start, end - start));
        start = end + 1;
    }
}

// Parts must hold no NUL to come back unchanged from SplitNul.
std::wstring JoinNul(const std::vector<std::wstring>& parts) {
    std::wstring wire;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) wire.push_back(L'\0');
        wire += parts[i];
    }
    return wire;
}
}  // namespace

std::wstring EncodeScriptRequest(const std::wstring& password, const std::vector<std::wstring>& args) {
    // Layout: the tag, the password, then each argument; a request with no arguments has two
    // fields.
    std::vector<std::wstring> parts{kRequestVersion, password};
    parts.insert(parts.end(), args.begin(), args.end());
    return JoinNul(parts);
}

std::optional<TScriptRequest> DecodeScriptRequest(const std::wstring& wire) {
    // The size is checked before splitting, so an oversized wire is refused without building the
    // parts.
    if (wire.size() > kScriptWireLimit) return std::nullopt;
    std::vector<std::wstring> parts = SplitNul(wire);
    // Fields after the tag and password are the arguments, at most kScriptArgCountLimit of them,
    // and the password length is capped too; argument lengths are left to ParseScriptArguments.
    if (parts.size() < 2 || parts[0] != kRequestVersion || parts.size() > 2 + kScriptArgCountLimit ||
        parts[1].size() > kScriptPasswordLimit)
        return std::nullopt;
    TScriptRequest request;
    request.Password = parts[1];
    request.Args.assign(parts.begin() + 2, parts.end());
    return request;
}

std::wstring EncodeScriptAnswer(const TScriptAnswer& answer) {
    std::wstring text = answer.Text;
    // An oversized text is replaced by a short notice that gives its length, so the decoder's size
    // check is not exceeded by the text.
    if (text.size() > kScriptAnswerLimit)
        text = L"The answer is too long to be shown (" + std::to_wstring(text.size()) + L" characters).";
    return JoinNul({kAnswerVersion, std::to_wstring(answer.Exit), answer.NeedsPassword ? L"1" : L"0", text});
}

std::optional<TScriptAnswer> DecodeScriptAnswer(const std::wstring& wire) {
    // The 32 spare characters cover the tag, the exit digit, the flag and the three separating
    // NULs.
    if (wire.size() > kScriptAnswerLimit + 32) return std::nullopt;
    std::vector<std::wstring> parts = SplitNul(wire);
    // Exactly four fields: the exit code is one digit 0..4 and the flag "0" or "1"; the text may
    // be empty.
    if (parts.size() != 4 || parts[0] != kAnswerVersion || parts[1].size() != 1 || parts[1][0] < L'0' ||
        parts[1][0] > L'4' || (parts[2] != L"0" && parts[2] != L"1"))
        return std::nullopt;
    TScriptAnswer answer;
    // The digit minus '0' gives the exit code, so "3" gives 3.
    answer.Exit = parts[1][0] - L'0';
    answer.NeedsPassword = parts[2] == L"1";
    answer.Text = parts[3];
    return answer;
}
