#pragma once
// The task password: when it guards anything, and when a typed text opens it.

#include <string>

// Protection counts only with the switch on and a password set.
inline bool IsProtectionOn(bool enabPsw, const std::wstring& psw) { return enabPsw && !psw.empty(); }

// Exact, case-sensitive, untrimmed; an empty text never opens anything.
inline bool IsPasswordAccepted(const std::wstring& typed, const std::wstring& psw) {
    return !typed.empty() && typed == psw;
}
