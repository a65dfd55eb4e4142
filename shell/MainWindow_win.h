#pragma once
// The main window: class "TFrmASMain", the window a second start hands over to.

#include "QorUI/win32/Window_win.h"

class TFrmASMain : public TWindow {
public:
    // `startHidden`: started with "-a"; the window waits hidden until asked for.
    bool Create(bool startHidden);
    // Restores the window from hiding or the minimised state and brings it to the front.
    void ShowMainWindow();

protected:
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) noexcept override;

private:
    void Paint();
};
