/*
 * Stands in for the application's host while a test runs: the constructor installs it and the
 * destructor puts the previous host back. Timers are kept in a map keyed by timer pointer, each
 * with a due time and a start order. Advance moves a virtual millisecond clock, fires the earliest
 * due timer each pass and delivers the posted-message queue after each one. RunModal drives every
 * modal dialog by taking scripted steps from a queue until the form has a result. Shown forms,
 * closed forms, minimized windows and opened menus are recorded in public fields for tests to
 * check.
 */
#include "QorUI/QorScriptedHost.h"

#include <algorithm>
#include <stdexcept>

#include "system/TextUtil.h"

// The previous host is captured before this one takes over. For the right host to come back,
// instances must be destroyed in the reverse order of their creation.
TQorScriptedHost::TQorScriptedHost() : FPrevious(QorApplication().Host) { QorApplication().Host = this; }

TQorScriptedHost::~TQorScriptedHost() { QorApplication().Host = FPrevious; }

void TQorScriptedHost::Advance(unsigned ms) {
    // Timers due exactly at the target still fire, because the selection below uses Due <= target.
    const uint64_t target = FNow + ms;
    ProcessMessages();
    // Each pass picks one timer: the earliest due, with ties going to the one started first. A
    // repeating timer is then moved on by its Interval. For example, a 100 ms timer started at 0
    // and advanced by 350 fires at 100, 200 and 300, and the clock ends at 350.
    for (;;) {
        auto next = FTimers.end();
        for (auto it = FTimers.begin(); it != FTimers.end(); ++it)
            if (it->second.Due <= target &&
                (next == FTimers.end() || it->second.Due < next->second.Due ||
                 (it->second.Due == next->second.Due && it->second.Order < next->second.Order)))
                next = it;
        if (next == FTimers.end()) break;
        TQorTimer* timer = next->first;
        // The clock is set to the fire moment before Fire, so Now() inside the callback, and any
        // timer started there, counts from that instant.
        FNow = next->second.Due;
        // Due is moved on before Fire and the iterator is not touched afterwards, so a callback
        // that stops its own timer and erases its map entry is handled.
        next->second.Due += timer->Interval();
        timer->Fire();
        ProcessMessages();
    }
    FNow = target;
}

void TQorScriptedHost::ProcessMessages() {
    // Messages posted while another is being delivered go to the back of the queue and are
    // delivered in this same call, in FIFO order.
    while (!FPosted.empty()) {
        // The entry is copied and popped before Perform, because Perform may post new messages or
        // call ForgetForm, and both change the deque.
        TPosted m = FPosted.front();
        FPosted.pop_front();
        m.Form->Perform(m.Msg, m.WParam, m.LParam);
    }
}

TQorButton* TQorScriptedHost::FindButton(TQorForm& form, const std::wstring& caption) {
    // Returns the first button, in component order, whose caption matches exactly, or nullptr if
    // there is none.
    for (const auto& c : form.Components())
        if (auto* b = dynamic_cast<TQorButton*>(c.get()); b && b->Caption() == caption) return b;
    return nullptr;
}

bool TQorScriptedHost::PressButton(TQorForm& form, const std::wstring& caption) {
    TQorButton* b = FindButton(form, caption);
    if (!b) return false;
    // The full enter, down and up sequence lets the button react as it would to a real mouse
    // click.
    b->MouseEnter();
    b->MouseDown();
    b->MouseUp(true);
    return true;
}

bool TQorScriptedHost::IsShown(const TQorForm& form) const {
    return std::find(FShown.begin(), FShown.end(), &form) != FShown.end();
}

// Starting a timer that is already running overwrites its entry. The due time becomes now plus the
// interval, and a new, larger order puts it after earlier timers that share the same due time.
void TQorScriptedHost::StartTimer(TQorTimer& timer) { FTimers[&timer] = {FNow + timer.Interval(), FOrder++}; }

void TQorScriptedHost::StopTimer(TQorTimer& timer) { FTimers.erase(&timer); }

void TQorScriptedHost::ShowPopupMenu(TQorPopupMenu& menu, int x, int y) {
    OpenMenu = &menu;
    MenuX = x;
    MenuY = y;
    ++MenusShown;
}

void TQorScriptedHost::ClosePopupMenu(TQorPopupMenu& menu) {
    // Only the menu currently recorded is cleared; closing any other menu leaves OpenMenu as it
    // is.
    if (OpenMenu == &menu) OpenMenu = nullptr;
}

void TQorScriptedHost::ShowForm(TQorForm& form) {
    // A form appears at most once in FShown.
    if (!IsShown(form)) FShown.push_back(&form);
    if (form.IsMainWindow) MainShown = true;
}

void TQorScriptedHost::HideForm(TQorForm& form) {
    std::erase(FShown, &form);
    if (form.IsMainWindow) MainShown = false;
}

void TQorScriptedHost::MinimizeForm(TQorForm&) { ++Minimized; }

int TQorScriptedHost::RunModal(TQorForm& form) {
    ShowForm(form);
    DialogCaptions.push_back(form.Caption());
    // The TLeave guard lowers the depth again when the loop ends, whether it ends normally, by the
    // logic_error below, or by an exception from a step.
    ++FDepth;
    struct TLeave {
        int& Depth;
        ~TLeave() { --Depth; }
    } leave{FDepth};
    // A result set before the first step returns without using any step. Each step gets the dialog
    // and may open a nested dialog, which takes the steps that follow in the queue.
    while (form.ModalResult() == mrNone) {
        if (FSteps.empty())
            throw std::logic_error("a dialog stayed open with no scripted answer left: " + WideToUtf8(form.Caption()));
        // The step is taken off the queue before it runs, so a nested RunModal started inside it
        // sees the next step.
        TScriptStep step = std::move(FSteps.front());
        FSteps.pop_front();
        step(form);
    }
    return form.ModalResult();
}

void TQorScriptedHost::PostFormMessage(TQorForm& form, unsigned msg, uintptr_t wParam, intptr_t lParam) {
    FPosted.push_back({&form, msg, wParam, lParam});
}

// Clears the form from the shown list, from pending messages and from Closed, so none of the
// host's lists still points at it.
void TQorScriptedHost::ForgetForm(TQorForm& form) {
    HideForm(form);
    std::erase_if(FPosted, [&](const TPosted& m) { return m.Form == &form; });
    std::erase(Closed, &form);
}

bool TQorScriptedHost::MainFormScreenRect(TRect& rect) {
    // The rectangle is always filled from MainRect; the return value only says whether the main
    // window is currently shown.
    rect = MainRect;
    return MainShown;
}
