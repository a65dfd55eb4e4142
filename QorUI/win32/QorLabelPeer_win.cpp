// Labels: a native static text that tells its clicks.
#include "QorUI/win32/QorControlPeer_win.h"
#include "QorUI/win32/QorFormPeer_win.h"

namespace {

class TQorLabelPeer : public TQorControlPeer {
public:
    TQorLabelPeer(TQorLabel& model, TQorFormPeer& form) : TQorControlPeer(model, form), L(model) {}

protected:
    TWindowKind Kind() const override {
        return {L"STATIC", static_cast<DWORD>(SS_NOTIFY | SS_NOPREFIX | (L.WordBreak() ? SS_LEFT : SS_LEFTNOWORDWRAP))};
    }
    // A label shows its window text: only its caption.
    std::wstring WindowText() const override { return M.Caption(); }
    LRESULT Commanded(WORD code) override {
        if (code == STN_CLICKED) M.ClickByUser();
        return 0;
    }

private:
    TQorLabel& L;
};

}  // namespace

std::unique_ptr<TQorControlPeer> MakeLabelPeer(TQorLabel& model, TQorFormPeer& form) {
    return std::make_unique<TQorLabelPeer>(model, form);
}
