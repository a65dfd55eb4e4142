#pragma once
// The status line: one sentence built from a translated template, with the
// inserted values drawn in the highlight styles, and the tray icon's hint.

#include <functional>
#include <string>
#include <vector>

#include "engine/EditorValues.h"
#include "engine/TaskModel.h"
#include "system/LangLookup.h"


enum TStatusStyle : int {
    ssPlain = 0,      // white, bold
    ssFirstValue = 1, // orange, larger
    ssLaterValue = 2, // dark orange, larger
};

struct TTextRun {
    std::wstring Text;
    int Style = ssPlain;
    bool operator==(const TTextRun&) const = default;
};

// One placeholder of a template: its 1-based position (0 when absent), its
// full form "%n:s" and the value that replaces it.
struct TPatterOrder {
    int pos = 0;
    std::wstring pat;
    std::wstring msg;
};

// Splits `templ` at the placeholders %0:s, %1:s (and %2:s when three values
// are given), wherever the translation puts them. Empty when one is missing.
std::vector<TTextRun> BuildStatusRuns(const std::wstring& templ, const std::vector<std::wstring>& values);

std::wstring PlainText(const std::vector<TTextRun>& runs);

// What the editor shows, as the status line needs it.
struct TStatusLineInput {
    TEditorValues Editor;
    TDateTime Now = 0;
    bool Started = false;
    TShutDownTask Task;
};

struct TLocaleFormatters {
    std::function<std::wstring(TDateTime)> LongTime;
    std::function<std::wstring(TDateTime)> ShortDate;
};

// A status-line template is a language key with its English default.
using TStatusTemplate = TLangKey;
inline constexpr TStatusTemplate kNoTemplate{L"AutoShutDown", L"", L""};
TStatusTemplate StatusTemplateFor(TShutTime kind);
// An armed program-ends or quiet task once what it waited for has happened.
TStatusTemplate StatusTemplateWhenMet(TShutTime kind);
// "4:05"; negative seconds read 0:00.
std::wstring MinutesSecondsText(int64_t seconds);

// The action word of the status line (section "AutoShutDown"); empty for -1.
std::wstring ActionWord(int action, const TLangLookup& lang);

// The runs of the status line; `kept` when no kind control is checked.
std::vector<TTextRun> ComposeStatusLine(const TStatusLineInput& in, const TLangLookup& lang,
                                        const TLocaleFormatters& fmt, const std::vector<TTextRun>& kept);

// The hint of the notification-area icon while a task is armed.
std::wstring TrayHint(const std::wstring& statusText, const std::wstring& actionCaption, const TShutDownTask& task,
                      TDateTime now, const TLangLookup& lang);
