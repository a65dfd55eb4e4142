#pragma once
// The Win32 side of Config.h.

#include "settings/Config.h"
#include "settings/FileStore_win.h"
#include "settings/Locale_win.h"
#include "settings/PasswordStore_win.h"
#include "settings/TextCodec_win.h"
#include "settings/UserGuid_win.h"
#include "system/Registry_win.h"

// The identifier from the current user's registry.
class TRegistryUserGuids final : public IUserGuidSource {
public:
    std::wstring GetUserGuid(const std::wstring& initials) override;
};

// The OS side of the settings seams, held for the main window's life. The
// language packs, the installation report and the clock are the caller's.
class TWinConfigServices {
public:
    TConfigSeams Seams(IConfigLanguage& language, IInstallReport& report, std::function<TDateTime()> now);

private:
    TWinFileStore FFiles;
    TAnsiCodePageConverter FCodePage;
    TUserLocale FLocale;
    TDpapiProtector FProtector;
    TRegistryUserGuids FGuids;
    TRegistryKeyValues FPolicies{HKEY_LOCAL_MACHINE, kPolicyKey};
};
