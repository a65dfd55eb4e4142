#pragma once
// What the push buttons and the check boxes share: a native button the kit draws
// itself, whose press and release by the mouse reach the model as the user's own.

#include "QorUI/win32/QorControlPeer_win.h"

class TQorPressPeer : public TQorControlPeer {
public:
    using TQorControlPeer::TQorControlPeer;
    bool Notify(NMHDR* hdr, LRESULT& result) override;

protected:
    LRESULT Commanded(WORD code) override;
    bool Message(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    // The model's side of a press, a release away from the control, and a whole
    // click (by the mouse at `x`, or by the keys).
    virtual void Pressed() = 0;
    virtual void ReleasedAway() = 0;
    virtual void Clicked(bool byMouse, int x) = 0;
    virtual LRESULT DrawFace(NMCUSTOMDRAW* cd) = 0;
    // The native button paints a new text itself at once, past the kit's drawing:
    // the text is set without it and the kit draws the face.
    void SyncText() override;

private:
    bool FMousePressed = false;
    int FClickX = 0;
};
