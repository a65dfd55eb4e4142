#pragma once
// Translating the main window: which text each control takes from which key,
// the fonts, the Start button while a task is armed, and the re-placement of the
// controls whose neighbours' captions change width. The main window implements
// `ILanguageWindow`; the steps run in the order below whatever the window kit is.

#include <functional>
#include <string>
#include <string_view>

#include "settings/Language.h"

// The texts of the main window that are not a control's caption or tool tip.
enum class TLangSlot {
    FrameTitle,           // the frame's title
    MinimizeHint,         // frame-button tool tips
    CloseHint,
    MenuHint,
    SupportHint,          // the support button in the title area (btnsupports)
    NewsHint,             // the messages button in the title area (btnNews)
    MsgBoxOk,             // the message box's button captions
    MsgBoxYes,
    MsgBoxNo,
    StartButton,          // btnstart's caption
    ReminderMinutes,      // QorLabel1
    SleepInfoHint,        // the information buttons beside the sleep and hibernate choices
    HibernateInfoHint,
    PasswordPlaceholder,  // edtPsw's placeholder
};

struct TLangBounds {
    int Left = 0, Top = 0, Width = 0, Height = 0;
    bool operator==(const TLangBounds&) const = default;
};

class ILanguageWindow {
public:
    virtual ~ILanguageWindow() = default;

    // The window font (and the frame's title font) from the language.
    virtual void SetWindowFont(const TLangFont& font) = 0;
    // The window font copied onto both popup menus and the message box's fonts.
    virtual void CopyFontToMenusAndMessageBox() = 0;
    virtual std::wstring Text(TLangSlot slot) const = 0;
    virtual void SetText(TLangSlot slot, const std::wstring& text) = 0;

    // The window's components in creation order.
    virtual size_t ComponentCount() const = 0;
    virtual std::wstring ComponentName(size_t i) const = 0;
    virtual TLangControlKind ComponentKind(size_t i) const = 0;
    virtual void CopyFontFace(size_t i) = 0;  // from the window font
    virtual std::wstring Caption(size_t i) const = 0;
    virtual void SetCaption(size_t i, const std::wstring& caption) = 0;
    virtual std::wstring Hint(size_t i) const = 0;
    virtual void SetHint(size_t i, const std::wstring& hint) = 0;

    virtual bool IsTaskArmed() const = 0;  // Config.started
    virtual void SetStartButtonPicture(int skin) = 0;

    // Placement in the parent's pixels, by control name; `Scale` turns design
    // pixels into the window's pixels.
    virtual TLangBounds Bounds(std::wstring_view control) const = 0;
    virtual void SetBounds(std::wstring_view control, const TLangBounds& bounds) = 0;
    virtual int Scale(int designPixels) const = 0;

    virtual void ShowTaskInfo() = 0;
    virtual void BuildMenus() = 0;
    virtual void Repaint() = 0;
};

// (section, key, default) → text; GetLangText of the active language.
using TLangTextLookup = std::function<std::wstring(std::wstring_view, std::wstring_view, std::wstring_view)>;

inline constexpr int kStartSkinIdle = 10;
inline constexpr int kStartSkinArmed = 20;

// The fourteen steps of translating the main window with the language's font.
void ApplyLanguage(ILanguageWindow& window, const TLangTextLookup& lang, const TLangFont& font);
// The same with the process-wide language.
void ApplyLanguage(ILanguageWindow& window);

// Narrows a sleep or hibernate choice so that its information button fits into
// the action panel, and places the button 2 pixels right of it, centred on it.
struct TInfoButtonPlacement {
    TLangBounds Choice, Button;
};
TInfoButtonPlacement PlaceInfoButton(TLangBounds choice, TLangBounds button, int panelWidth);
