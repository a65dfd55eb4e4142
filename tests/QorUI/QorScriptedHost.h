#pragma once
// The kit's host for tests: a scripted clock that fires the kit's timers, a queue
// of posted messages, and an answerer that acts on each modal dialog while it is
// "open" (press buttons, type, advance the clock, fire timers).

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "QorUI/QorForms.h"

class TQorScriptedHost : public IQorHost {
public:
    // Installs itself as the application's host; the previous one comes back at the end.
    TQorScriptedHost();
    ~TQorScriptedHost() override;
    TQorScriptedHost(const TQorScriptedHost&) = delete;
    TQorScriptedHost& operator=(const TQorScriptedHost&) = delete;

    // Clock: milliseconds since the host started.
    uint64_t Now() const { return FNow; }
    // Moves the clock on, firing due timers in time order and delivering posted messages.
    void Advance(unsigned ms);
    void ProcessMessages();
    bool IsRunning(const TQorTimer& timer) const { return FTimers.count(const_cast<TQorTimer*>(&timer)) != 0; }

    // One step per call of the answerer; RunModal runs steps until the dialog has a
    // result, and throws when the script has no step left for an open dialog.
    using TScriptStep = std::function<void(TQorForm& dialog)>;
    void Answer(TScriptStep step) { FSteps.push_back(std::move(step)); }
    size_t PendingAnswers() const { return FSteps.size(); }
    std::vector<std::wstring> DialogCaptions;  // every modal dialog shown, in order
    int ModalDepth() const { return FDepth; }

    // Script helpers.
    static TQorButton* FindButton(TQorForm& form, const std::wstring& caption);
    // Clicks the button with that caption; false when there is none.
    static bool PressButton(TQorForm& form, const std::wstring& caption);

    // Menus shown.
    TQorPopupMenu* OpenMenu = nullptr;
    int MenuX = 0, MenuY = 0, MenusShown = 0;

    // Forms.
    bool IsShown(const TQorForm& form) const;
    int Minimized = 0;
    std::vector<TQorForm*> Closed;
    bool MainShown = false;
    TRect MainRect{100, 100, 910, 626};
    TRect Work{0, 0, 1280, 760};

    // IQorHost
    void StartTimer(TQorTimer& timer) override;
    void StopTimer(TQorTimer& timer) override;
    void ShowPopupMenu(TQorPopupMenu& menu, int x, int y) override;
    void ClosePopupMenu(TQorPopupMenu& menu) override;
    void ShowForm(TQorForm& form) override;
    void HideForm(TQorForm& form) override;
    void MinimizeForm(TQorForm& form) override;
    int RunModal(TQorForm& form) override;
    void PostFormMessage(TQorForm& form, unsigned msg, uintptr_t wParam, intptr_t lParam) override;
    void ForgetForm(TQorForm& form) override;
    void FormClosed(TQorForm& form) override { Closed.push_back(&form); }
    bool MainFormScreenRect(TRect& rect) override;
    TRect WorkArea() override { return Work; }

private:
    struct TRunning {
        uint64_t Due;
        uint64_t Order;
    };
    struct TPosted {
        TQorForm* Form;
        unsigned Msg;
        uintptr_t WParam;
        intptr_t LParam;
    };
    IQorHost* FPrevious;
    uint64_t FNow = 0, FOrder = 0;
    std::map<TQorTimer*, TRunning> FTimers;
    std::deque<TPosted> FPosted;
    std::deque<TScriptStep> FSteps;
    std::vector<TQorForm*> FShown;
    int FDepth = 0;
};
