#pragma once
// The reminder before an armed task acts: counts the seconds down, names the
// action and collects the answer — let it happen (1), cancel (2: "Cancel Daily"
// checked cancels for good, else only this time) or postpone by `laterTime`
// minutes (6). Cancelling and postponing ask for the password when the task is
// protected. The caller applies the answer to the task.

#include <cstdint>

#include "QorUI/QorForms.h"
#include "engine/TaskModel.h"
#include "engine/TaskTick.h"
#include "reminder/ReminderEnv.h"

class TFrmNotice : public TQorDDForm {
public:
    explicit TFrmNotice(const TReminderEnv& env);

    int Mins = 0;  // seconds left, despite the name
    TShutAction Act = csShutdown;
    bool Gentle = false;  // programs with unsaved work may ask first
    int laterTime = 0;  // minutes; meaningful after the result 6

    TQorImage& img1 = Add<TQorImage>(L"img1");
    TQorLabel& lblhint = Add<TQorLabel>(L"lblhint");
    TQorCheckBox& chthis = Add<TQorCheckBox>(L"chthis");
    TQorCheckBox& ckbAll = Add<TQorCheckBox>(L"ckbAll");
    TQorEdit& edtPsw = Add<TQorEdit>(L"edtPsw");
    TQorButton& btnknow = Add<TQorButton>(L"btnknow");
    TQorMenuButton& btnlater = Add<TQorMenuButton>(L"btnlater");
    TQorPopupMenu& fxpmn1 = Add<TQorPopupMenu>(L"fxpmn1");
    TQorTimer& tmr1 = Add<TQorTimer>(L"tmr1");
    // After wrong passwords the box and Ok wait, as in the password prompt (the countdown goes on).
    TQorTimer& tmrWait = Add<TQorTimer>(L"tmrWait");
    TQorMsgBox& wsmsgbx1 = Add<TQorMsgBox>(L"wsmsgbx1");

    void FormShow();
    void tmr1Timer();
    void ShowSecondsLeft();
    void btnknowClick();
    void btnlaterRightBtnClick();
    void DelayItemClick(TQorMenuItem& item);
    void chthisChange();
    void ckbAllChange();
    void FormAfterPaint(TQorCanvas& formBmp);

    // The cancel came from "I know" with a cancel box checked (and the password).
    bool CancelChosen() const { return FCancelChosen; }

private:
    void FormCreate();
    const TReminderEnv FEnv;
    bool FCancelChosen = false;
};

// Creates the reminder for one showing: "Cancel Daily" only for the repeating
// kinds, the password edit and "Cancel this task this time" with protection on,
// both cancel boxes unchecked; runs it modally and frees it. While one is open
// a second call shows nothing and answers 1. A window closed by any other road
// than its own cancel (Alt+F4, the end of the session) answers 1 too: only the
// user's choice, with the password where one is asked, cancels a task.
TNoticeAnswer ShowNoticeWindow(const TReminderEnv& env, TShutTime kind, int64_t seconds, TShutAction act,
                               bool gentle = false);
