#pragma once
// What a screen reader learns of a control the kit draws itself. The system's own
// object for a window answers everything (name from the window text, place,
// state, focus); the kit only says what the part is (a button, a text, a slider),
// its value, and what its default action does.

#include <windows.h>

#include <functional>
#include <string>

struct TQorAccessibleFacts {
    LONG Role = 0;                     // ROLE_SYSTEM_...; 0: the system's answer as it is
    std::function<std::wstring()> Value;  // empty: none
    std::wstring DefaultAction;        // empty: none
    std::function<void()> DoDefault;   // runs the default action
};

// The answer to WM_GETOBJECT for the client object of `hwnd`, or 0 where the
// accessibility library cannot be loaded (the system's default answer then stands).
LRESULT AnswerAccessibleObject(HWND hwnd, WPARAM wParam, const TQorAccessibleFacts& facts);
