#pragma once
// The Win32 side of Hibernation.h.

#include "power/Hibernation.h"
#include "system/OsFacts_win.h"

class THibernationSystemWin final : public IHibernationSystem {
public:
    bool FileExists(const std::wstring& path) override;
    int32_t RunAndWait(const std::wstring& commandLine, int showMode, uint32_t timeoutMs) override;
    std::wstring SystemFolder() override;
};
