#include <gtest/gtest.h>

#include "fakes/FakePowerOps.h"
#include "power/Hibernation.h"

namespace {

const std::string kLookForFile = "FileExists c:\\hiberfil.sys";
const std::string kQuestion =
    "MsgDlg [Translation/Information] Information | [Message/HibernateDisabled] Hibernation is disabled. Dormero "
    "was unable to set up this task.Do you want to enable hibernation? | information | Yes,No";
const std::string kRunTool = "RunAndWait \"C:\\Windows\\system32\\powercfg.exe\" -H ON show 0 wait 0xFFFFFFFF";
const std::string kSucceeded =
    "MsgDlg [Translation/Information] Information | [Message/Hibernatesucceed] Hibernation is enabled. You can set "
    "Sleep and Hibernate tasks. | information | OK";
const std::string kFailed =
    "MsgDlg [Translation/Information] Information | [Message/HibernateFailed] Failed to enable hibernation. Please "
    "contact your administrator. | information | OK";

TEST(Hibernation, PressOnTheChoice) {
    struct Case {
        const char* name;
        bool selected, filePresent;
        int answer;
        bool toolCreatesFile;
        int32_t toolExitCode;
        std::wstring systemFolder;
        bool dochange;
        std::vector<std::string> calls;
    } cases[] = {
        {"already selected: no test at all", true, false, 6, true, 0, L"C:\\Windows\\system32", true, {}},
        {"file present: taken at once", false, true, 6, false, 0, L"C:\\Windows\\system32", true, {kLookForFile}},
        {"declined: taken, nothing run", false, false, 7, true, 0, L"C:\\Windows\\system32", true,
         {kLookForFile, kQuestion}},
        {"box still animating counts as no", false, false, 0, true, 0, L"C:\\Windows\\system32", true,
         {kLookForFile, kQuestion}},
        {"switched on", false, false, 6, true, 0, L"C:\\Windows\\system32", true,
         {kLookForFile, kQuestion, kRunTool, kLookForFile, kSucceeded}},
        // The exit code is not believed either way: the file decides.
        {"tool says fine, file still missing", false, false, 6, false, 0, L"C:\\Windows\\system32", false,
         {kLookForFile, kQuestion, kRunTool, kLookForFile, kFailed, "DisableHibernationChoice"}},
        {"tool says error, file appeared", false, false, 6, true, 1, L"C:\\Windows\\system32\\", true,
         {kLookForFile, kQuestion, kRunTool, kLookForFile, kSucceeded}},
        {"tool could not start", false, false, 6, false, -1, L"C:\\Windows\\system32", false,
         {kLookForFile, kQuestion, kRunTool, kLookForFile, kFailed, "DisableHibernationChoice"}},
        {"system folder unknown: nothing run", false, false, 6, true, 0, L"", false,
         {kLookForFile, kQuestion, kLookForFile, kFailed, "DisableHibernationChoice"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TJournal journal;
        TFakeHibernationHost host(journal);
        host.Selected = c.selected;
        host.Answers = {c.answer};
        TFakeHibernationSystem system(journal);
        system.FilePresent = c.filePresent;
        system.CommandCreatesFile = c.toolCreatesFile;
        system.ExitCode = c.toolExitCode;
        system.System32 = c.systemFolder;
        bool dochange = true;
        HibernationChoicePressed(host, system, dochange);
        EXPECT_EQ(dochange, c.dochange);
        EXPECT_EQ(journal, c.calls);
    }
}

// A press after a failed switch-on starts over: nothing is remembered.
TEST(Hibernation, EveryPressChecksAgain) {
    TJournal journal;
    TFakeHibernationHost host(journal);
    host.Answers = {6, 1, 6, 1};
    TFakeHibernationSystem system(journal);
    bool first = true;
    HibernationChoicePressed(host, system, first);
    EXPECT_FALSE(first);
    system.CommandCreatesFile = true;  // say the administrator fixed the policy
    bool second = true;
    HibernationChoicePressed(host, system, second);
    EXPECT_TRUE(second);
    EXPECT_EQ(journal.back(), kSucceeded);
}

TEST(Hibernation, ToolNamedByItsFullPath) {
    EXPECT_EQ(HibernationOnCommand(L"C:\\Windows\\system32"), L"\"C:\\Windows\\system32\\powercfg.exe\" -H ON");
    EXPECT_EQ(HibernationOnCommand(L"D:\\WIN\\System32\\"), L"\"D:\\WIN\\System32\\powercfg.exe\" -H ON");
    EXPECT_EQ(HibernationOnCommand(L"C:\\Program Files (x86)\\sys"),
              L"\"C:\\Program Files (x86)\\sys\\powercfg.exe\" -H ON");
    EXPECT_EQ(HibernationOnCommand(L""), L"");
    EXPECT_EQ(HibernationOnCommand(L"  "), L"");
}

}  // namespace
