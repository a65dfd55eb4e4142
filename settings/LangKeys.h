#pragma once
// The windows' control texts and the full list of every key the program
// reads; the fixed keys themselves are in system/LangLookup.h.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "system/LangLookup.h"

// A control whose caption (and tool tip) a window translates by its name.
enum class TLangControlKind { Button, CheckBox, Label, FontOnly, Other };

struct TLangControlText {
    const wchar_t* Name;
    TLangControlKind Kind;
    const wchar_t* Caption;  // the caption of the window description, the lookup's default
    const wchar_t* Hint;     // the tool tip of the window description ("" for none)
    // False for a label whose caption is a value (a version, an address) that the
    // language files leave alone; its lookup keeps the caption.
    bool Translated = true;
};

// The window descriptions' translated texts. The main window's controls are
// translated under "Translation" as "FrmASMain.<name>.caption" and ".hint"; the
// about window's labels as "FrmASAbout.<name>.caption"; the feedback window's
// under "feedback" as "FrmFeedback.<name>.Caption" (buttons) and ".caption" (labels).
inline constexpr const wchar_t* kMainWindowName = L"FrmASMain";
inline constexpr const wchar_t* kMainWindowCaption = L"Dormero";
inline constexpr const wchar_t* kAboutWindowName = L"FrmASAbout";
inline constexpr const wchar_t* kAboutWindowCaption = L"About";
inline constexpr const wchar_t* kFeedbackWindowName = L"FrmFeedback";

std::span<const TLangControlText> MainWindowTexts();
std::span<const TLangControlText> AboutWindowTexts();
std::span<const TLangControlText> FeedbackWindowTexts();

// "<window>.<control>.caption" and "<window>.<control>.hint".
std::wstring LangCaptionKey(std::wstring_view window, std::wstring_view control);
std::wstring LangHintKey(std::wstring_view window, std::wstring_view control);
// The feedback window's keys: ".Caption" for buttons, ".caption" for labels.
std::wstring FeedbackCaptionKey(std::wstring_view control, TLangControlKind kind);

// One entry of the full list: owned strings, since the control keys are built.
struct TLangKeyEntry {
    std::wstring Section, Key, Default;
    // The file need not carry it: a missing value keeps the control's text or
    // falls to another section.
    bool Optional = false;
};

// Every (section, key, default) the program reads, fixed keys first, then the
// windows' control keys.
std::vector<TLangKeyEntry> AllLanguageKeys();
