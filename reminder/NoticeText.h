#pragma once
// The reminder's texts: the countdown sentence and the postponement choices.

#include <string>
#include <vector>

#include "engine/StatusLine.h"
#include "engine/TaskModel.h"

// The action word of the countdown sentence (section "AutoShutDown").
std::wstring NoticeActionWord(TShutAction act, const TLangLookup& lang);

// The countdown sentence for `mins` seconds left (the field keeps its old
// name). Empty when the language carries no sentence; the built-in sentence
// when the translation's placeholders do not fit.
// An action that ends the session adds how programs are closed: forced (every
// program at once) or gentle (programs with unsaved work may ask first).
std::wstring NoticeHintText(int mins, TShutAction act, const TLangLookup& lang, bool gentle = false);

struct TDelayChoice {
    int Tag;
    std::wstring Caption;
    int Minutes;
};
std::vector<TDelayChoice> DelayChoices(const TLangLookup& lang);
int DelayMinutesForTag(int tag);  // 10, 30, 60, 240; 0 for another tag
