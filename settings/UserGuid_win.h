#pragma once
// The Win32 side of UserGuid.h.

#include "settings/UserGuid.h"

class TRegistryUserGuidStore final : public IUserGuidStore {
public:
    std::wstring Read(const std::wstring& key) override;
    bool Write(const std::wstring& key, const std::wstring& guid) override;
    std::wstring NewGuidText() override;
};

std::wstring GetUserGuid(const std::wstring& initials);
