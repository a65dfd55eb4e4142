#pragma once
// When the program may register its logon task with the highest privileges.
// That task starts whatever file lies at the program's path, with
// administrator rights, at every logon: in a folder that users without those
// rights can change (a portable copy, Downloads), any of their processes could
// put its own program there, or a DLL beside it, and be started elevated. So
// the task is registered only for a folder that administrators alone can
// change; otherwise the user is told why, and how to install.

#include <cstdint>
#include <vector>

enum class TFolderWriters {
    fwAdminsOnly,  // the program, its folder and the folders above it
    fwOthersToo,
    fwUnknown,     // the security could not be read: counts as others too
};

// Who an access entry or an owner stands for.
enum class TPrincipal { prAdministrators, prSystem, prTrustedInstaller, prCreatorOwner, prOther };

struct TAccessEntry {
    bool Allows = true;        // an allow entry (deny entries only take rights away)
    bool InheritOnly = false;  // meant for the children, not for the object itself
    TPrincipal Who = TPrincipal::prOther;
    uint32_t Mask = 0;
};

struct TObjectSecurity {
    bool Read = false;  // false: nothing could be read
    TPrincipal Owner = TPrincipal::prOther;
    bool NullDacl = false;  // no list at all: everyone may do everything
    std::vector<TAccessEntry> Entries;
};

// Rights that let someone replace the program or put a file beside it.
constexpr uint32_t kRightDelete = 0x00010000, kRightWriteDac = 0x00040000, kRightWriteOwner = 0x00080000,
                   kRightGenericAll = 0x10000000, kRightGenericWrite = 0x40000000;
constexpr uint32_t kRightsOwnerLike = kRightWriteDac | kRightWriteOwner | kRightGenericAll;
// FILE_WRITE_DATA, FILE_APPEND_DATA (a file's contents).
constexpr uint32_t kFileChangeRights = 0x2 | 0x4 | kRightDelete | kRightGenericWrite | kRightsOwnerLike;
// FILE_ADD_FILE, FILE_ADD_SUBDIRECTORY, FILE_DELETE_CHILD (what a folder holds).
constexpr uint32_t kFolderChangeRights = 0x2 | 0x4 | 0x40 | kRightDelete | kRightGenericWrite | kRightsOwnerLike;
// A folder above: renaming or removing what it holds (FILE_DELETE_CHILD), or taking it over.
constexpr uint32_t kAncestorChangeRights = 0x40 | kRightDelete | kRightsOwnerLike;

// True when someone other than the administrators, the system or the
// installer service holds any of `rights` on the object (an owner may always
// change the list, so an owner of another kind counts too).
bool IsChangeableByOthers(const TObjectSecurity& object, uint32_t rights);

// The program file, its folder, and the folders above from the nearest up.
TFolderWriters ProgramFolderWriters(const TObjectSecurity& program, const TObjectSecurity& folder,
                                    const std::vector<TObjectSecurity>& ancestors);

// What registering "on" does with the logon task of the highest privileges.
struct TLogonTaskPlan {
    bool RemoveExisting = false;  // the task of our name goes first
    bool Create = false;
    bool TellWhyNot = false;      // the folder is not safe: the user hears why and how to install
    bool operator==(const TLogonTaskPlan&) const = default;
};
// `ownTaskHere`: a task of our name exists and starts this program's path.
// A task of our name that starts another path (the program was moved) is
// replaced; one on an unsafe folder is removed.
TLogonTaskPlan PlanHighestLogonTask(TFolderWriters writers, bool ownTaskHere);
