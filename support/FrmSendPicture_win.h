#pragma once
// The picture a capture made, shown before anything leaves the computer: a
// page in the support center can ask for a screenshot, but only the user
// decides that it is sent. "Send" and "Cancel"; Esc and the close box cancel.

#include <windows.h>

#include "QorUI/win32/Window_win.h"
#include "support/CatchPicture.h"

class TFrmSendPicture : public TWindow {
public:
    static constexpr wchar_t kClassName[] = L"TFrmSendPicture";
    // Shows `picture` over `owner` (disabled meanwhile) and waits; true for "Send".
    static bool Ask(HWND owner, const TCatchPicture& picture);

private:
    explicit TFrmSendPicture(const TCatchPicture& picture) : FPicture(picture) {}
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) noexcept override;
    void Paint();
    RECT PictureRect() const;

    const TCatchPicture& FPicture;
    int FResult = 0;  // 1 send, 2 cancel
};
