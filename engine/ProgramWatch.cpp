#include "engine/ProgramWatch.h"

#include <cwctype>

bool TProgramWatch::Start(const std::wstring& name, IProcessSource& source) {
    source.Release();
    FName = name;
    FEndedAt = 0;
    FState = !name.empty() && source.Attach(name) > 0 ? TProgramState::Running : TProgramState::Ended;
    if (FState == TProgramState::Ended) source.Release();
    return FState == TProgramState::Running;
}

TProgramState TProgramWatch::Step(uint64_t awakeMs, IProcessSource& source) {
    switch (FState) {
        case TProgramState::Running:
            // Only the waits are asked while it runs; a copy started meanwhile is
            // found by the lookup of the grace period, so the last one decides.
            if (source.StillRunning() > 0) return FState;
            FState = TProgramState::Grace;
            FEndedAt = awakeMs;
            return FState;
        case TProgramState::Grace:
            // Names are looked up only here, for the few seconds of the grace period.
            if (source.Attach(FName) > 0) {
                FState = TProgramState::Running;
                FEndedAt = 0;
            } else if (awakeMs - FEndedAt >= kRestartGraceMs) {
                FState = TProgramState::Ended;
                source.Release();
            }
            return FState;
        case TProgramState::Ended:
            return FState;
    }
    return FState;
}

std::wstring ProgramFileName(const std::wstring& typed) {
    size_t first = 0, last = typed.size();
    while (first < last && (std::iswspace(typed[first]) || typed[first] == L'"')) ++first;
    while (last > first && (std::iswspace(typed[last - 1]) || typed[last - 1] == L'"')) --last;
    std::wstring name = typed.substr(first, last - first);
    size_t slash = name.find_last_of(L"\\/");
    if (slash != std::wstring::npos) name.erase(0, slash + 1);
    if (name.empty()) return name;
    if (name.find(L'.') == std::wstring::npos) name += L".exe";
    return name;
}
