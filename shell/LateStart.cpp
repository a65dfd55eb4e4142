#include "shell/LateStart.h"

TLateStart::TLateStart(unsigned delayMs) : FTimer(L"lateStart") {
    FTimer.SetEnabled(false);
    FTimer.SetInterval(delayMs);
    FTimer.OnTimer = [this](TQorComponent*) { RunNow(); };
}

void TLateStart::Add(std::function<void()> work) {
    if (FDone) {
        work();
        return;
    }
    FWork.push_back(std::move(work));
}

void TLateStart::Arm() {
    if (FArmed || FDone) return;
    FArmed = true;
    FTimer.SetEnabled(true);
}

void TLateStart::RunNow() {
    FTimer.SetEnabled(false);
    if (FDone) return;
    FDone = true;
    // What runs may queue more: it runs at once from here on.
    std::vector<std::function<void()>> work;
    work.swap(FWork);
    for (auto& w : work) w();
}
