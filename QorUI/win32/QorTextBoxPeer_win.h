#pragma once
// What the text boxes share (the edit and the number box): a native edit whose
// one line stays in the middle of its height; the room above and below is
// frame, the peer's, painted in the box's colour.

#include "QorUI/win32/QorControlPeer_win.h"

class TQorTextBoxPeer : public TQorControlPeer {
public:
    using TQorControlPeer::TQorControlPeer;
    HBRUSH CtlColor(HDC dc) override;

protected:
    // No WS_BORDER: the box's frame is the peer's, around the room it keeps for the line.
    TWindowKind Kind() const override { return {L"EDIT", ES_AUTOHSCROLL | WS_TABSTOP}; }
    void FontApplied() override;
    // The box's window text is what the user typed.
    std::wstring WindowText() const override { return M.Caption(); }
    void SyncText() override;
    LRESULT Commanded(WORD code) override;
    bool Message(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    // The model's side of a text the user typed; false when it refuses it.
    virtual bool Typed(const std::wstring& text) = 0;
    // The font the box's text takes, in the given colour.
    virtual TFont TextFont(TColor color) {
        TFont font = M.Font();
        font.Color = color;
        return font;
    }
    // The height the line needs, in device pixels.
    virtual int LineRoom() const { return FLineHeight; }

private:
    int TextPadding(int innerHeight) const;
    void PaintFrame();
    void PaintTextPadding(HDC windowDc);
    int FLineHeight = 0;  // of the box's font, in device pixels
};
