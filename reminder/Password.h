#pragma once
// The task password: when it guards anything, and when a typed text opens it.

#include <string>

// Protection counts only with the switch on and a password set.
inline bool IsProtectionOn(bool enabPsw, const std::wstring& psw) { return enabPsw && !psw.empty(); }

// Exact, case-sensitive, untrimmed; an empty text never opens anything.
inline bool IsPasswordAccepted(const std::wstring& typed, const std::wstring& psw) {
    return !typed.empty() && typed == psw;
}

// Wrong answers slow the next try, so that a password cannot be guessed at the
// speed of a program typing: the first few cost nothing, then the wait doubles
// up to a ceiling. One per run, shared by every prompt; a right answer clears it.
class TPasswordThrottle {
public:
    static constexpr int kFreeWrongAnswers = 3;
    static constexpr unsigned kFirstWaitMs = 1000;
    static constexpr unsigned kLongestWaitMs = 30000;

    // The wait before the next try after `failures` wrong answers in a row.
    static unsigned WaitAfter(int failures) {
        if (failures <= kFreeWrongAnswers) return 0;
        unsigned wait = kFirstWaitMs;
        for (int n = kFreeWrongAnswers + 1; n < failures && wait < kLongestWaitMs; ++n) wait *= 2;
        return wait < kLongestWaitMs ? wait : kLongestWaitMs;
    }
    // Counts an answer; the wait before the next try (0 after a right one).
    unsigned Answered(bool right) {
        FFailures = right ? 0 : FFailures + 1;
        return WaitAfter(FFailures);
    }

private:
    int FFailures = 0;
};
