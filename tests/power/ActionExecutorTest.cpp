#include <gtest/gtest.h>

#include <functional>

#include "system/DateTime.h"
#include "fakes/FakePowerOps.h"
#include "power/ActionExecutor.h"

namespace {

struct TRig {
    TJournal journal;
    TFakePowerOps ops{journal};
    TFakeActionHost host{journal};
    TActionExecutor executor;
    explicit TRig(TPowerVersion version) : executor(ops, host, version) {}
};

constexpr TPowerVersion kWin2000{false, false};
constexpr TPowerVersion kWinXPTo7{true, false};
constexpr TPowerVersion kWin8On{true, true};

const char* const kPrivOn = "EnablePrivilege SeShutdownPrivilege on";
const char* const kPrivOff = "EnablePrivilege SeShutdownPrivilege off";
const char* const kErrorBox = "MsgDlg [Translation/Error] Error | Access is denied. | error | OK";

TEST(PowerVersion, XPOrLater) {
    struct Case {
        uint32_t major, minor;
        bool expected;
    } cases[] = {{0, 0, false}, {4, 90, false}, {5, 0, false}, {5, 1, true},
                 {5, 2, true},  {6, 0, true},   {6, 2, true},  {10, 0, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(IsXPOrLaterVersion(c.major, c.minor), c.expected) << c.major << "." << c.minor;
    }
}

TEST(ActionExecutor, ExitFlagsPerActionAndVersion) {
    struct Case {
        TShutAction action;
        bool win8;
        std::optional<uint32_t> flags;
    } cases[] = {
        {csShutdown, true, 0x400005u}, {csShutdown, false, 5u},  {csReboot, true, 6u},   {csReboot, false, 6u},
        {csLoginoff, true, 4u},        {csLoginoff, false, 4u},  {csPoweroff, true, 13u}, {csPoweroff, false, 13u},
        {csHibernation, true, {}},     {cssleep, true, {}},      {csLock, true, {}},
        {static_cast<TShutAction>(7), true, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(ExitFlagsOf(c.action, c.win8), c.flags) << int(c.action) << " " << c.win8;
}

// Gentle: EWX_FORCEIFHUNG in place of EWX_FORCE, so a program with unsaved work
// may ask; the process stays to hear whether the session ends.
TEST(ActionExecutor, GentleRequestsForceOnlyHungProgramsAndKeepTheProcess) {
    struct Case {
        TShutAction action;
        const char* request;
    } cases[] = {
        {csShutdown, "ExitWindowsEx 0x400011 reason 0x0"},
        {csReboot, "ExitWindowsEx 0x12 reason 0x0"},
        {csLoginoff, "ExitWindowsEx 0x10 reason 0x0"},
        {csPoweroff, "ExitWindowsEx 0x19 reason 0x0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.action));
        TRig rig(kWin8On);
        TRunResult result = rig.executor.Run(c.action, true);
        EXPECT_EQ(result.Outcome, TRunOutcome::EndRequested);
        EXPECT_EQ(rig.journal, (std::vector<std::string>{kPrivOn, c.request, kPrivOff}));
        EXPECT_TRUE(EndsSession(c.action));
    }
    // The other actions are the same either way.
    for (TShutAction a : {csHibernation, cssleep, csLock}) {
        TRig forced(kWin8On), gentle(kWin8On);
        EXPECT_EQ(forced.executor.Run(a, false).Outcome, gentle.executor.Run(a, true).Outcome);
        EXPECT_EQ(forced.journal, gentle.journal);
        EXPECT_FALSE(EndsSession(a));
    }
    // A gentle request the system refuses at once is a refusal like any other.
    TRig refused(kWin8On);
    refused.ops.ExitAnswer = false;
    EXPECT_EQ(refused.executor.Run(csReboot, true).Outcome, TRunOutcome::Refused);
}

// What Run asks of the OS, by action and Windows version, when the OS accepts
// everything, and the outcome it answers. What becomes of the task is the armed
// task's business.
TEST(ActionExecutor, EveryActionAndVersion) {
    using TCalls = std::vector<std::string>;
    struct TRequests {
        TShutAction action;
        TPowerVersion version;
        const char* versionName;
        TCalls calls;
        TRunOutcome outcome;
    };
    const std::string hibernate = "SetSuspendState TRUE,TRUE,FALSE";
    const std::string sleep = "SetSuspendState FALSE,TRUE,FALSE";
    const std::string dropAwake = "SetThreadExecutionState 0x80000000";
    // The session's end takes the shell and its icons too: no word to the shell first.
    const std::string ends[] = {"EndOwnProcess"};
    const auto end = TRunOutcome::SessionEnds;
    const TRequests requests[] = {
        {csShutdown, kWin8On, "8+", {kPrivOn, "ExitWindowsEx 0x400005 reason 0x0", kPrivOff, ends[0]}, end},
        {csShutdown, kWinXPTo7, "XP-7", {kPrivOn, "ExitWindowsEx 0x5 reason 0x0", kPrivOff, ends[0]}, end},
        {csShutdown, kWin2000, "2000", {"ExitWindowsEx 0x5 reason 0x20", ends[0]}, end},
        {csReboot, kWin8On, "8+", {kPrivOn, "ExitWindowsEx 0x6 reason 0x0", kPrivOff, ends[0]}, end},
        {csReboot, kWinXPTo7, "XP-7", {kPrivOn, "ExitWindowsEx 0x6 reason 0x0", kPrivOff, ends[0]}, end},
        {csReboot, kWin2000, "2000", {"ExitWindowsEx 0x6 reason 0x20", ends[0]}, end},
        {csLoginoff, kWin8On, "8+", {kPrivOn, "ExitWindowsEx 0x4 reason 0x0", kPrivOff, ends[0]}, end},
        {csLoginoff, kWinXPTo7, "XP-7", {kPrivOn, "ExitWindowsEx 0x4 reason 0x0", kPrivOff, ends[0]}, end},
        {csLoginoff, kWin2000, "2000", {"ExitWindowsEx 0x4 reason 0x20", ends[0]}, end},
        {csPoweroff, kWin8On, "8+", {kPrivOn, "ExitWindowsEx 0xD reason 0x0", kPrivOff, ends[0]}, end},
        {csPoweroff, kWinXPTo7, "XP-7", {kPrivOn, "ExitWindowsEx 0xD reason 0x0", kPrivOff, ends[0]}, end},
        {csPoweroff, kWin2000, "2000", {"ExitWindowsEx 0xD reason 0x20", ends[0]}, end},
        // The privilege is left on after a suspend; the process goes on after it.
        {csHibernation, kWin8On, "8+", {kPrivOn, dropAwake, hibernate}, TRunOutcome::Resumed},
        {csHibernation, kWinXPTo7, "XP-7", {kPrivOn, dropAwake, hibernate}, TRunOutcome::Resumed},
        {csHibernation, kWin2000, "2000", {dropAwake, hibernate}, TRunOutcome::Resumed},
        {cssleep, kWin8On, "8+", {kPrivOn, sleep}, TRunOutcome::Resumed},
        {cssleep, kWinXPTo7, "XP-7", {kPrivOn, sleep}, TRunOutcome::Resumed},
        {cssleep, kWin2000, "2000", {sleep}, TRunOutcome::Resumed},
        {csLock, kWin8On, "8+", {"LockWorkStation", "DisplayOff"}, TRunOutcome::Locked},
        {csLock, kWinXPTo7, "XP-7", {"LockWorkStation", "DisplayOff"}, TRunOutcome::Locked},
        {csLock, kWin2000, "2000", {"LockWorkStation", "DisplayOff"}, TRunOutcome::Locked},
        {static_cast<TShutAction>(7), kWin8On, "8+", {}, TRunOutcome::NotRun},
        {static_cast<TShutAction>(200), kWin2000, "2000", {}, TRunOutcome::NotRun},
    };
    for (const auto& r : requests) {
        SCOPED_TRACE(testing::Message() << "action " << int(r.action) << ", Windows " << r.versionName);
        TRig rig(r.version);
        TRunResult result = rig.executor.Run(r.action);
        EXPECT_EQ(result.Outcome, r.outcome);
        EXPECT_EQ(result.Error, L"");
        EXPECT_EQ(rig.journal, r.calls);
    }
}

// A refused request never ends the process and shows nothing itself: the
// armed task ends the occurrence before the system's reason is shown, since
// the box's message loop keeps the tick running.
TEST(ActionExecutor, RefusedRequestKeepsTheProcessAndSaysWhy) {
    struct Case {
        const char* name;
        TShutAction action;
        TPowerVersion version;
        bool privilegeRefused, exitRefused, suspendRefused;
        std::vector<std::string> calls;
    } cases[] = {
        {"shutdown refused", csShutdown, kWin8On, false, true, false,
         {kPrivOn, "ExitWindowsEx 0x400005 reason 0x0", kPrivOff}},
        {"restart refused", csReboot, kWinXPTo7, false, true, false,
         {kPrivOn, "ExitWindowsEx 0x6 reason 0x0", kPrivOff}},
        {"log off refused", csLoginoff, kWin8On, false, true, false,
         {kPrivOn, "ExitWindowsEx 0x4 reason 0x0", kPrivOff}},
        {"power off on early Windows", csPoweroff, kWin2000, false, true, false, {"ExitWindowsEx 0xD reason 0x20"}},
        // No privilege: no request at all, and nothing to switch off again.
        {"no privilege", csShutdown, kWin8On, true, false, false, {kPrivOn}},
        {"hibernation off", csHibernation, kWin8On, false, false, true,
         {kPrivOn, "SetThreadExecutionState 0x80000000", "SetSuspendState TRUE,TRUE,FALSE"}},
        {"sleep refused", cssleep, kWinXPTo7, false, false, true, {kPrivOn, "SetSuspendState FALSE,TRUE,FALSE"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TRig rig(c.version);
        rig.ops.PrivilegeAnswer = !c.privilegeRefused;
        rig.ops.ExitAnswer = !c.exitRefused;
        rig.ops.SuspendAnswer = !c.suspendRefused;
        TRunResult result = rig.executor.Run(c.action);
        EXPECT_EQ(result.Outcome, TRunOutcome::Refused);
        EXPECT_EQ(result.Error, L"Access is denied.");
        EXPECT_EQ(rig.journal, c.calls);
    }
}

TEST(ActionExecutor, RefusalShownWithTheSystemsReasonOrOurOwn) {
    TRig rig(kWin8On);
    rig.executor.ShowRefusal(L"Access is denied.");
    rig.executor.ShowRefusal(L"");
    EXPECT_EQ(rig.journal,
              (std::vector<std::string>{
                  kErrorBox, "MsgDlg [Translation/Error] Error | [Message/ActionRefused] The system refused the "
                             "request. | error | OK"}));
}

TEST(ActionExecutor, ExitWindowsAsAnswersTheOs) {
    for (bool accepted : {true, false}) {
        TRig rig(kWin8On);
        rig.ops.ExitAnswer = accepted;
        rig.ops.ErrorText = L"A required privilege is not held by the client.";
        EXPECT_EQ(rig.executor.ExitWindowsAs(kEwxLogoff | kEwxForce), accepted);
        EXPECT_EQ(rig.executor.LastError(), accepted ? L"" : L"A required privilege is not held by the client.");
        // The privilege goes off again whatever the answer.
        EXPECT_EQ(rig.journal, (std::vector<std::string>{kPrivOn, "ExitWindowsEx 0x4 reason 0x0", kPrivOff}));
    }
}

// A lock that the OS refuses is not a lost action: the display still goes off
// and the task goes on as after a lock.
TEST(ActionExecutor, RefusedLockGoesOnAsLocked) {
    TRig rig(kWin8On);
    rig.ops.LockAnswer = false;
    EXPECT_EQ(rig.executor.Run(csLock).Outcome, TRunOutcome::Locked);
    EXPECT_EQ(rig.journal, (std::vector<std::string>{"LockWorkStation", "DisplayOff"}));
}

// The tray menu's commands ask first, never end the process themselves, and
// shut down without the hybrid flag.
TEST(ActionExecutor, RestartNowAndShutdownNow) {
    const std::string restartQuestion =
        "MsgDlg [Translation/Warning] Warning | [AutoShutDown/ReStartNow] Are your Sure Restart now? | warning | "
        "Yes,No";
    const std::string shutdownQuestion =
        "MsgDlg [Translation/Warning] Warning | [AutoShutDown/ShutdownNow] Are your Sure Shudown now? | warning | "
        "Yes,No";
    struct Case {
        const char* name;
        bool restart;
        int answer;
        bool refused;
        TPowerVersion version;
        std::vector<std::string> calls;
    } cases[] = {
        {"restart yes", true, 6, false, kWin8On, {restartQuestion, kPrivOn, "ExitWindowsEx 0x6 reason 0x0", kPrivOff}},
        {"shutdown yes, Windows 8", false, 6, false, kWin8On,
         {shutdownQuestion, kPrivOn, "ExitWindowsEx 0x5 reason 0x0", kPrivOff}},
        {"shutdown yes, early", false, 6, false, kWin2000, {shutdownQuestion, "ExitWindowsEx 0x5 reason 0x20"}},
        {"restart no", true, 7, false, kWin8On, {restartQuestion}},
        {"shutdown while the box animates", false, 0, false, kWin8On, {shutdownQuestion}},
        {"restart refused", true, 6, true, kWin8On,
         {restartQuestion, kPrivOn, "ExitWindowsEx 0x6 reason 0x0", kPrivOff, kErrorBox}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TRig rig(c.version);
        rig.host.Answers = {c.answer};
        rig.ops.ExitAnswer = !c.refused;
        if (c.restart) {
            rig.executor.RestartNow();
        } else {
            rig.executor.ShutdownNow();
        }
        EXPECT_EQ(rig.journal, c.calls);
    }
}

}  // namespace
