#pragma once
// The capture window: the primary screen frozen under a crosshair, a drag
// selects a rectangle that becomes a PNG image. Esc or a right click cancels.

#include <windows.h>

#include <string>

#include "QorUI/win32/Window_win.h"
#include "support/CatchPicture.h"

// The pixels as the bytes of a PNG file, through WIC; empty on any failure.
std::string EncodePictureAsPng(const TCatchPicture& picture);
// The primary screen as it is now.
TCatchPicture CopyPrimaryScreen();

class TFrmCatch : public TWindow {
public:
    TFrmCatch();
    ~TFrmCatch() override;

    // Takes a new snapshot, covers the primary screen and waits for the user;
    // 1 (OK, the image is in NewPng) or 2 (Cancel).
    int ShowModal();
    const TCatchPicture& NewPng() const { return FSession.NewPng(); }

protected:
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) noexcept override;

private:
    void FormCreate();
    void FormShow();
    void tmr2Timer();
    void PaintPicture(HDC dc, const TCatchPicture& picture);
    void Show(const TCatchPicture* picture);
    void End(TCatchEnd end);

    static constexpr UINT_PTR kTmr2 = 2;
    TCatchSession FSession;
    const TCatchPicture* FShown = nullptr;  // nothing before the first timer tick
    int FModalResult = 0;
    bool captWind = false;  // the window-pick mode, never turned on
};
