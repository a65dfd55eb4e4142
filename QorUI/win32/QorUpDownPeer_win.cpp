// Number boxes: a text box of digits with spin buttons beside it.
#include <algorithm>

#include "QorUI/win32/QorFormPeer_win.h"
#include "QorUI/win32/QorTextBoxPeer_win.h"

namespace {

class TQorUpDownPeer : public TQorTextBoxPeer {
public:
    TQorUpDownPeer(TQorUpDown& model, TQorFormPeer& form) : TQorTextBoxPeer(model, form), U(model) {}

    bool Notify(NMHDR* hdr, LRESULT& result) override {
        if (hdr->code != UDN_DELTAPOS) return false;
        auto* nm = reinterpret_cast<NMUPDOWN*>(hdr);
        if (nm->iDelta > 0)
            U.UpClick();
        else if (nm->iDelta < 0)
            U.DownClick();
        result = 1;  // the number box keeps its own text
        return true;
    }

protected:
    TPlace Placement() const override {
        TPlace p = TQorTextBoxPeer::Placement();
        p.BuddyWidth = std::min(p.Width / 2, S(16));
        p.Width -= p.BuddyWidth;
        return p;
    }
    void Moving(const TPlace& p) override {
        if (FBuddy) MoveWindow(FBuddy, p.X + p.Width, p.Y, p.BuddyWidth, p.Height, TRUE);
    }
    void Created(const TPlace& p) override {
        FBuddy = CreateWindowExW(0, UPDOWN_CLASSW, L"",
                                 WS_CHILD | UDS_ARROWKEYS | UDS_NOTHOUSANDS | (M.Visible() ? WS_VISIBLE : 0),
                                 p.X + p.Width, p.Y, p.BuddyWidth, p.Height, GetParent(H),
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(GetDlgCtrlID(H) + 5000)),
                                 GetModuleHandleW(nullptr), nullptr);
        SendMessageW(FBuddy, UDM_SETRANGE32, static_cast<WPARAM>(U.Min), static_cast<LPARAM>(U.Max));
        Subclass(FBuddy);
    }
    bool Message(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
        if (hwnd == FBuddy && !IsHighContrast()) {
            if (msg == WM_ERASEBKGND) {
                result = 1;
                return true;
            }
            if (msg == WM_PAINT) {
                PaintSpin(hwnd);
                result = 0;
                return true;
            }
            return false;
        }
        return TQorTextBoxPeer::Message(hwnd, msg, wParam, lParam, result);
    }
    bool Typed(const std::wstring& text) override { return U.UserEditText(text); }

private:
    TQorUpDown& U;
};

}  // namespace

std::unique_ptr<TQorControlPeer> MakeUpDownPeer(TQorUpDown& model, TQorFormPeer& form) {
    return std::make_unique<TQorUpDownPeer>(model, form);
}
