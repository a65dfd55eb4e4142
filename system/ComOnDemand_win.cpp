#include "system/ComOnDemand_win.h"

#include <objbase.h>

namespace {
// Per thread: not asked yet, started (to be balanced), or refused.
enum class TComState { NotAsked, Started, Refused };
thread_local TComState state = TComState::NotAsked;
}  // namespace

bool EnsureCom() {
    if (state == TComState::NotAsked) {
        // S_FALSE (already started here) counts too and is balanced the same way.
        state = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) ? TComState::Started : TComState::Refused;
    }
    return state == TComState::Started;
}

void EndCom() {
    if (state == TComState::Started) CoUninitialize();
    state = TComState::NotAsked;
}
