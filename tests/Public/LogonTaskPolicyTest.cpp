#include <gtest/gtest.h>

#include "Public/LogonTaskPolicy.h"

namespace {

using P = TPrincipal;

// What an installed copy has: Program Files as the system keeps it.
TObjectSecurity Installed() {
    TObjectSecurity s;
    s.Read = true;
    s.Owner = P::prTrustedInstaller;
    s.Entries = {{true, false, P::prTrustedInstaller, 0x1F01FF},
                 {true, false, P::prSystem, 0x1301BF},
                 {true, false, P::prAdministrators, 0x1301BF},
                 {true, false, P::prOther, 0x1200A9},          // Users: read and run
                 {true, true, P::prCreatorOwner, 0x10000000}};  // for what is made inside
    return s;
}

TObjectSecurity With(TObjectSecurity s, TAccessEntry e) {
    s.Entries.push_back(e);
    return s;
}

TEST(LogonTaskPolicy, WhoCanChangeTheProgramsFolder) {
    TObjectSecurity ownedByUser = Installed();
    ownedByUser.Owner = P::prOther;
    TObjectSecurity nullDacl = Installed();
    nullDacl.NullDacl = true;
    TObjectSecurity unread;
    struct Case {
        const char* what;
        TObjectSecurity program, folder, above;
        TFolderWriters writers;
    } cases[] = {
        {"installed", Installed(), Installed(), Installed(), TFolderWriters::fwAdminsOnly},
        {"users may add files to the folder", Installed(), With(Installed(), {true, false, P::prOther, 0x2}),
         Installed(), TFolderWriters::fwOthersToo},
        {"users may add folders to the folder", Installed(), With(Installed(), {true, false, P::prOther, 0x4}),
         Installed(), TFolderWriters::fwOthersToo},
        {"users may write the program", With(Installed(), {true, false, P::prOther, 0x2}), Installed(), Installed(),
         TFolderWriters::fwOthersToo},
        {"users may delete the program", With(Installed(), {true, false, P::prOther, 0x10000}), Installed(),
         Installed(), TFolderWriters::fwOthersToo},
        {"generic write on the folder", Installed(), With(Installed(), {true, false, P::prOther, 0x40000000}),
         Installed(), TFolderWriters::fwOthersToo},
        {"the user owns the folder (Downloads, a portable copy)", Installed(), ownedByUser, Installed(),
         TFolderWriters::fwOthersToo},
        {"no list: everyone", Installed(), nullDacl, Installed(), TFolderWriters::fwOthersToo},
        {"users may rename in the folder above", Installed(), Installed(),
         With(Installed(), {true, false, P::prOther, 0x40}), TFolderWriters::fwOthersToo},
        // C:\ lets users make folders of their own; that changes nothing of ours.
        {"users may add folders above", Installed(), Installed(), With(Installed(), {true, false, P::prOther, 0x4}),
         TFolderWriters::fwAdminsOnly},
        {"inherit-only rights for users", Installed(), With(Installed(), {true, true, P::prOther, 0x1F01FF}),
         Installed(), TFolderWriters::fwAdminsOnly},
        {"a deny entry changes nothing found", Installed(), With(Installed(), {false, false, P::prOther, 0x2}),
         Installed(), TFolderWriters::fwAdminsOnly},
        {"creator owner on the folder itself", Installed(),
         With(Installed(), {true, false, P::prCreatorOwner, 0x1F01FF}), Installed(), TFolderWriters::fwAdminsOnly},
        {"administrators and the system may write", Installed(),
         With(Installed(), {true, false, P::prAdministrators, 0x1F01FF}), Installed(), TFolderWriters::fwAdminsOnly},
        {"the program's security unreadable", unread, Installed(), Installed(), TFolderWriters::fwUnknown},
        {"a folder above unreadable", Installed(), Installed(), unread, TFolderWriters::fwUnknown},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProgramFolderWriters(c.program, c.folder, {c.above, Installed()}), c.writers) << c.what;
    }
    EXPECT_EQ(ProgramFolderWriters(Installed(), Installed(), {}), TFolderWriters::fwAdminsOnly) << "a drive's root";
}

TEST(LogonTaskPolicy, PlanOfTheElevatedLogonTask) {
    struct Case {
        TFolderWriters writers;
        bool ownTaskHere;
        TLogonTaskPlan plan;  // remove, create, tell
    } cases[] = {
        {TFolderWriters::fwAdminsOnly, true, {false, false, false}},   // already there: nothing
        {TFolderWriters::fwAdminsOnly, false, {true, true, false}},    // missing or for another path: (re)made
        {TFolderWriters::fwOthersToo, false, {false, false, true}},    // none, and why
        {TFolderWriters::fwOthersToo, true, {true, false, true}},      // an elevated task here must go
        {TFolderWriters::fwUnknown, false, {false, false, true}},
        {TFolderWriters::fwUnknown, true, {true, false, true}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlanHighestLogonTask(c.writers, c.ownTaskHere), c.plan)
            << static_cast<int>(c.writers) << " " << c.ownTaskHere;
    }
}

}  // namespace
