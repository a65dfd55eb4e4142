#include "Public/LogonTaskPolicy.h"

namespace {

bool IsTrusted(TPrincipal who) {
    return who == TPrincipal::prAdministrators || who == TPrincipal::prSystem || who == TPrincipal::prTrustedInstaller;
}

}  // namespace

bool IsChangeableByOthers(const TObjectSecurity& object, uint32_t rights) {
    if (!object.Read || object.NullDacl) return true;
    if (!IsTrusted(object.Owner)) return true;
    for (const TAccessEntry& e : object.Entries) {
        // Deny entries are not weighed: leaving them out can only find more writers.
        if (!e.Allows || e.InheritOnly) continue;
        // "Creator owner" on the object itself stands for nobody; its children are not asked about.
        if (e.Who == TPrincipal::prCreatorOwner) continue;
        if (!IsTrusted(e.Who) && (e.Mask & rights) != 0) return true;
    }
    return false;
}

TFolderWriters ProgramFolderWriters(const TObjectSecurity& program, const TObjectSecurity& folder,
                                    const std::vector<TObjectSecurity>& ancestors) {
    if (!program.Read || !folder.Read) return TFolderWriters::fwUnknown;
    if (IsChangeableByOthers(program, kFileChangeRights) || IsChangeableByOthers(folder, kFolderChangeRights))
        return TFolderWriters::fwOthersToo;
    for (const TObjectSecurity& above : ancestors) {
        if (!above.Read) return TFolderWriters::fwUnknown;
        if (IsChangeableByOthers(above, kAncestorChangeRights)) return TFolderWriters::fwOthersToo;
    }
    return TFolderWriters::fwAdminsOnly;
}

TLogonTaskPlan PlanHighestLogonTask(TFolderWriters writers, bool ownTaskHere) {
    if (writers != TFolderWriters::fwAdminsOnly) return {ownTaskHere, false, true};
    if (ownTaskHere) return {};
    return {true, true, false};
}
