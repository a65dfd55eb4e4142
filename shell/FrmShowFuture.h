#pragma once
// The background tip shown before a task is armed: the program goes on in the
// notification area. Its check box turns the tip off for the next times.

#include <functional>

#include "QorUI/QorForms.h"
#include "reminder/ReminderEnv.h"

class TFrmShowFuture : public TQorDDForm {
public:
    // `setShowFuture` receives the new value of the setting at each click of the box.
    TFrmShowFuture(const TReminderEnv& env, std::function<void(bool)> setShowFuture);

    TQorImage& imgInfo = Add<TQorImage>(L"imgInfo");
    TQorImage& imgHint = Add<TQorImage>(L"imgHint");
    TQorLabel& lblshowinfo = Add<TQorLabel>(L"lblshowinfo");
    TQorCheckBox& cknotshow = Add<TQorCheckBox>(L"cknotshow");
    TQorButton& btnok = Add<TQorButton>(L"btnok");

    void FormShow();

private:
    const TReminderEnv FEnv;
    std::function<void(bool)> FSetShowFuture;
};

// Shows the tip modally; answers the state of "Do not prompt in the future".
bool ShowFutureTip(const TReminderEnv& env, const std::function<void(bool)>& setShowFuture);
