#pragma once
// What the reminder window and the password prompt take from the main window.
// The main window fills one of these right before each showing:
//     Lang       := its GetLangText;            LangFont := the language's face, charset and size;
//     Dark       := Config.dakmod;               enabPsw, Psw := Config.enabPsw, Config.Psw;
//     the three managers := its own;             MainMsgBox := its wsmsgbx1;
//     ClientToScreen := the kit's mapping of a control point to the screen.

#include <functional>
#include <string>

#include "QorUI/QorForms.h"
#include "settings/WindowLook.h"
#include "system/LangLookup.h"
#include "reminder/Password.h"

struct TScreenPoint {
    int X = 0, Y = 0;
    bool operator==(const TScreenPoint&) const = default;
};

// The main window's look, and the password that guards the task.
struct TReminderEnv : TWindowLook {
    bool enabPsw = false;
    std::wstring Psw;
    // Wrong answers slow the next try; unset: no wait.
    TPasswordThrottle* Throttle = nullptr;
    // The box the password prompt reports a wrong password in; unset, or when the
    // prompt stands over a topmost window: a box of the prompt's own.
    TQorMsgBox* MainMsgBox = nullptr;
    // Screen pixels of a point given in the control's design pixels; unset: the point
    // in the form's client area, for windows that are not realised.
    std::function<TScreenPoint(const TQorControl& control, int x, int y)> ClientToScreen;

    bool ProtectionOn() const { return IsProtectionOn(enabPsw, Psw); }
    bool Accepts(const std::wstring& typed) const { return IsPasswordAccepted(typed, Psw); }
    std::wstring Text(const std::wstring& section, const std::wstring& key, const std::wstring& def) const {
        return Lang ? Lang(section, key, def) : def;
    }
    std::wstring Text(const TLangKey& k) const { return LangText(Lang, k); }
    TLangLookup Lookup() const;
    TScreenPoint ScreenPointOf(const TQorControl& control, int x, int y) const;
};

// Frames of the reminder and the prompt: the managers, the language font, the
// border in the colour manager's Caption.Normal.
void PrepareGuardForm(TQorForm& form, const TReminderEnv& env);

// The message-box colour answers of the themes: the form's Main colour for the
// background and the button strip, the common and button text colours, the
// button face by pointer state.
void ThemeMessageBox(TQorMsgBox& box);
