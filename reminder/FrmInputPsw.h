#pragma once
// The password prompt: asked before a protected task is cancelled, postponed or
// the program is left. Answers 6 for the right password, 7 for "Cancel" and 2
// when its close button closes it; a wrong password is reported and the prompt
// stays open for another try.

#include <string>

#include "QorUI/QorForms.h"
#include "reminder/ReminderEnv.h"

class TfrmInputPsw : public TQorDDForm {
public:
    // `owner` (may be null) is the window the prompt stands over.
    TfrmInputPsw(const TReminderEnv& env, TQorForm* owner);

    TQorImage& img1 = Add<TQorImage>(L"img1");
    TQorLabel& lblhint = Add<TQorLabel>(L"lblhint");
    TQorEdit& edtPsw = Add<TQorEdit>(L"edtPsw");
    TQorButton& btnYes = Add<TQorButton>(L"btnYes");
    TQorButton& btnNo = Add<TQorButton>(L"btnNo");
    // Runs while the prompt waits after wrong answers; the box and Ok are off meanwhile.
    TQorTimer& tmrWait = Add<TQorTimer>(L"tmrWait");

    void FormShow();
    void btnYesClick();
    void btnNoClick();
    void tmrWaitTimer();
    // Draws the question-mark picture over the image, scaled into its rectangle.
    void img1AfterDraw(TQorCanvas& dstBmp, const TRect& rect);

    static const char* const QuestionMarkSvg;

private:
    const TReminderEnv FEnv;
    TQorMsgBox& FErrorBox;
};

// Shows a prompt with the given hint and answers its modal result; callers act only on 6.
int AskPassword(const TReminderEnv& env, TQorForm* owner, const std::wstring& hint);

// The places that ask for the password before acting (the reminder's own
// cancel boxes check its password field instead).
enum class TGuardedPath {
    gpCancelTask,   // the Start/Cancel button of an armed task
    gpExitProgram,  // "Exit" of the notification-area menu while a task is armed
    gpPostpone,     // a postponement in the reminder
};
std::wstring PromptHint(TGuardedPath path, const TReminderEnv& env);
// True only when the prompt answered 6.
bool AskPasswordFor(TGuardedPath path, const TReminderEnv& env, TQorForm* owner);
