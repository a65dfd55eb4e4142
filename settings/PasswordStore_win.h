#pragma once
// The Win32 side of PasswordStore.h.

#include "settings/PasswordStore.h"

// CryptProtectData for the current user, with the program's own entropy.
class TDpapiProtector final : public IPasswordProtector {
public:
    bool Protect(const std::string& plain, std::string& blob) override;
    bool Unprotect(const std::string& blob, std::string& plain) override;
};
