/*
 * Provides the Win32 settings services: the user-guid source forwards to the global GetUserGuid,
 * and Seams points each seam at a member of this object or at the caller's language, report and
 * clock, so the seams are usable only while this object lives.
 */
#include "settings/Config_win.h"
#include "settings/UserGuid_win.h"

std::wstring TRegistryUserGuids::GetUserGuid(const std::wstring& initials) { return ::GetUserGuid(initials); }

TConfigSeams TWinConfigServices::Seams(IConfigLanguage& language, IInstallReport& report,
                                       std::function<TDateTime()> now) {
    TConfigSeams seams;
    seams.Files = &FFiles;
    seams.CodePage = &FCodePage;
    seams.Locale = &FLocale;
    seams.Protector = &FProtector;
    seams.Language = &language;
    seams.Guids = &FGuids;
    seams.Report = &report;
    seams.Policies = &FPolicies;
    seams.Now = std::move(now);
    return seams;
}
