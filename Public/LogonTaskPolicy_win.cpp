#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include "Public/LogonTaskPolicy_win.h"
#include "system/TextUtil.h"

namespace {

TPrincipal PrincipalOf(PSID sid) {
    if (!sid || !IsValidSid(sid)) return TPrincipal::prOther;
    if (IsWellKnownSid(sid, WinBuiltinAdministratorsSid)) return TPrincipal::prAdministrators;
    if (IsWellKnownSid(sid, WinLocalSystemSid)) return TPrincipal::prSystem;
    if (IsWellKnownSid(sid, WinCreatorOwnerSid)) return TPrincipal::prCreatorOwner;
    // NT SERVICE\TrustedInstaller, the owner of the system's own folders.
    static const wchar_t kTrustedInstaller[] = L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464";
    wchar_t* text = nullptr;
    TPrincipal who = TPrincipal::prOther;
    if (ConvertSidToStringSidW(sid, &text)) {
        if (SameText(text, kTrustedInstaller)) who = TPrincipal::prTrustedInstaller;
        LocalFree(text);
    }
    return who;
}

TObjectSecurity ReadSecurity(const std::wstring& path) {
    TObjectSecurity result;
    PSID owner = nullptr;
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR sd = nullptr;
    if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                              &owner, nullptr, &dacl, nullptr, &sd) != ERROR_SUCCESS)
        return result;
    result.Read = true;
    result.Owner = PrincipalOf(owner);
    result.NullDacl = dacl == nullptr;
    for (DWORD i = 0; dacl && i < dacl->AceCount; ++i) {
        ACE_HEADER* header = nullptr;
        if (!GetAce(dacl, i, reinterpret_cast<void**>(&header))) continue;
        TAccessEntry entry;
        entry.InheritOnly = (header->AceFlags & INHERIT_ONLY_ACE) != 0;
        if (header->AceType == ACCESS_ALLOWED_ACE_TYPE) {
            auto* ace = reinterpret_cast<ACCESS_ALLOWED_ACE*>(header);
            entry.Mask = ace->Mask;
            entry.Who = PrincipalOf(&ace->SidStart);
        } else if (header->AceType == ACCESS_DENIED_ACE_TYPE) {
            entry.Allows = false;
        } else {
            // An entry of another kind is not understood here: count it as a writer.
            entry.Mask = ~0u;
        }
        result.Entries.push_back(entry);
    }
    LocalFree(sd);
    return result;
}

}  // namespace

TFolderWriters ProgramFolderWriters(const std::wstring& programPath) {
    std::wstring folder = ExtractFolderPart(programPath);
    if (folder.empty()) return TFolderWriters::fwUnknown;
    const TObjectSecurity program = ReadSecurity(programPath);
    const TObjectSecurity own = ReadSecurity(folder);
    std::vector<TObjectSecurity> ancestors;
    // From the folder above up to the drive's root ("C:\").
    std::wstring above = folder.substr(0, folder.size() - 1);
    for (int depth = 0; depth < 64; ++depth) {
        above = ExtractFolderPart(above);
        if (above.empty()) break;
        ancestors.push_back(ReadSecurity(above));
        if (above.size() <= 3) break;
        above.pop_back();
    }
    return ProgramFolderWriters(program, own, ancestors);
}
