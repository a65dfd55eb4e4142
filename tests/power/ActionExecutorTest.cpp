#include <gtest/gtest.h>

#include <functional>

#include "engine/DateTime.h"
#include "fakes/FakePowerOps.h"
#include "power/ActionExecutor.h"

namespace {

TDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return EncodeDate(y, mo, d) + EncodeTime(h, mi, s);
}
constexpr int32_t Bit(int d) { return static_cast<int32_t>(1u << d); }

// Fired one second after its 22:00 moment, on Sunday 2024-03-10.
const TDateTime kFireMoment = At(2024, 3, 10, 22, 0, 0);
const TDateTime kNow = At(2024, 3, 10, 22, 0, 1);

TShutDownTask ArmedTask(TShutAction action, TShutTime kind) {
    TShutDownTask t;
    t.IsAt = kind;
    t.Action = action;
    t.at = kFireMoment;
    t.AfterTime = 600;
    t.dailyTime = EncodeTime(22, 0, 0);
    t.weekly = Bit(2) | Bit(5);     // Monday, Thursday
    t.monthly = Bit(11) | Bit(20);  // the 11th and the 20th
    return t;
}

struct TRig {
    TJournal journal;
    TFakePowerOps ops{journal};
    TFakeActionHost host;
    TActionExecutor executor;
    TRig(TShutDownTask task, TPowerVersion version) : host(journal, task, kNow), executor(ops, host, version) {}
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

// What DoShutAction asks of the OS, by action and Windows version, when the OS
// accepts everything; then what becomes of the process and the task, by kind.
TEST(ActionExecutor, EveryActionKindAndVersion) {
    using TCalls = std::vector<std::string>;
    struct TRequests {
        TShutAction action;
        TPowerVersion version;
        const char* versionName;
        TCalls calls;
    };
    const std::string hibernate = "SetSuspendState TRUE,TRUE,FALSE";
    const std::string sleep = "SetSuspendState FALSE,TRUE,FALSE";
    const std::string dropAwake = "SetThreadExecutionState 0x80000000";
    const TRequests requests[] = {
        {csShutdown, kWin8On, "8+", {kPrivOn, "ExitWindowsEx 0x400005 reason 0x0", kPrivOff}},
        {csShutdown, kWinXPTo7, "XP-7", {kPrivOn, "ExitWindowsEx 0x5 reason 0x0", kPrivOff}},
        {csShutdown, kWin2000, "2000", {"ExitWindowsEx 0x5 reason 0x20"}},
        {csReboot, kWin8On, "8+", {kPrivOn, "ExitWindowsEx 0x6 reason 0x0", kPrivOff}},
        {csReboot, kWinXPTo7, "XP-7", {kPrivOn, "ExitWindowsEx 0x6 reason 0x0", kPrivOff}},
        {csReboot, kWin2000, "2000", {"ExitWindowsEx 0x6 reason 0x20"}},
        {csLoginoff, kWin8On, "8+", {kPrivOn, "ExitWindowsEx 0x4 reason 0x0", kPrivOff}},
        {csLoginoff, kWinXPTo7, "XP-7", {kPrivOn, "ExitWindowsEx 0x4 reason 0x0", kPrivOff}},
        {csLoginoff, kWin2000, "2000", {"ExitWindowsEx 0x4 reason 0x20"}},
        {csPoweroff, kWin8On, "8+", {kPrivOn, "ExitWindowsEx 0xD reason 0x0", kPrivOff}},
        {csPoweroff, kWinXPTo7, "XP-7", {kPrivOn, "ExitWindowsEx 0xD reason 0x0", kPrivOff}},
        {csPoweroff, kWin2000, "2000", {"ExitWindowsEx 0xD reason 0x20"}},
        // The privilege is left on after a suspend.
        {csHibernation, kWin8On, "8+", {kPrivOn, dropAwake, hibernate}},
        {csHibernation, kWinXPTo7, "XP-7", {kPrivOn, dropAwake, hibernate}},
        {csHibernation, kWin2000, "2000", {dropAwake, hibernate}},
        {cssleep, kWin8On, "8+", {kPrivOn, sleep}},
        {cssleep, kWinXPTo7, "XP-7", {kPrivOn, sleep}},
        {cssleep, kWin2000, "2000", {sleep}},
        {csLock, kWin8On, "8+", {"LockWorkStation", "DisplayOff"}},
        {csLock, kWinXPTo7, "XP-7", {"LockWorkStation", "DisplayOff"}},
        {csLock, kWin2000, "2000", {"LockWorkStation", "DisplayOff"}},
        {static_cast<TShutAction>(7), kWin8On, "8+", {}},
        {static_cast<TShutAction>(200), kWin2000, "2000", {}},
    };
    // The next moment of the pattern after the one that ran: none skipped.
    struct TKind {
        TShutTime kind;
        TDateTime rearmedAt;
    } kinds[] = {
        {stSpacial, 0},
        {stFromnow, 0},
        {stDaily, At(2024, 3, 11, 22, 0, 0)},
        {stOnidle, 0},  // an idle task does not read it
        {stWeekly, At(2024, 3, 11, 22, 0, 0)},
        {stMonthly, At(2024, 3, 11, 22, 0, 0)},
    };
    for (const auto& r : requests) {
        for (const auto& k : kinds) {
            SCOPED_TRACE(testing::Message() << "action " << int(r.action) << ", kind " << int(k.kind) << ", Windows "
                                            << r.versionName);
            const bool oneTime = k.kind == stSpacial || k.kind == stFromnow;
            TCalls expected = r.calls;
            TActionOutcome outcome;
            TDateTime at = kFireMoment;
            switch (r.action) {
            case csShutdown:
            case csReboot:
            case csLoginoff:
            case csPoweroff:
                expected.push_back("EndOwnProcess");  // whatever the kind
                outcome = TActionOutcome::ProcessEnded;
                break;
            case csHibernation:
            case cssleep:
                if (oneTime) expected.push_back("EndOwnProcess");
                outcome = oneTime ? TActionOutcome::ProcessEnded : TActionOutcome::Rearmed;
                if (!oneTime) at = k.rearmedAt;
                break;
            case csLock:
                if (oneTime) expected.push_back("StopTask true");
                outcome = oneTime ? TActionOutcome::Disarmed : TActionOutcome::Rearmed;
                if (!oneTime) at = k.rearmedAt;
                break;
            default:
                outcome = TActionOutcome::None;  // and the task stays as it was
                break;
            }
            TRig rig(ArmedTask(r.action, k.kind), r.version);
            EXPECT_EQ(rig.executor.DoShutAction(), outcome);
            EXPECT_EQ(rig.journal, expected);
            EXPECT_EQ(rig.host.Task.at, at);
            EXPECT_EQ(rig.host.Task.IsAt, k.kind);
            EXPECT_EQ(rig.host.Task.AfterTime, 600);
        }
    }
}

// The next moment is taken from the clock after the system has resumed.
TEST(ActionExecutor, RearmsFromTheClockAfterResume) {
    struct Case {
        TShutAction action;
        TShutTime kind;
        TDateTime resumedAt, nextAt;
    } cases[] = {
        // Woken the next morning: that evening's moment is the next.
        {cssleep, stDaily, At(2024, 3, 11, 7, 0, 0), At(2024, 3, 11, 22, 0, 0)},
        {csHibernation, stWeekly, At(2024, 3, 11, 7, 0, 0), At(2024, 3, 11, 22, 0, 0)},
        // Woken after Monday's moment: Thursday's.
        {csHibernation, stWeekly, At(2024, 3, 11, 23, 0, 0), At(2024, 3, 14, 22, 0, 0)},
        // Woken at the end of the month: the search goes on into April.
        {cssleep, stMonthly, At(2024, 3, 30, 23, 0, 0), At(2024, 4, 11, 22, 0, 0)},
        // Woken at once (2 s before the moment): tomorrow, not the moment just run.
        {cssleep, stDaily, At(2024, 3, 10, 21, 59, 58), At(2024, 3, 11, 22, 0, 0)},
    };
    for (const auto& c : cases) {
        TRig rig(ArmedTask(c.action, c.kind), kWin8On);
        rig.ops.OnSuspend = [&] { rig.host.Clock = c.resumedAt; };
        EXPECT_EQ(rig.executor.DoShutAction(), TActionOutcome::Rearmed);
        EXPECT_EQ(rig.host.Task.at, c.nextAt) << int(c.action) << " " << int(c.kind);
    }
}

// A refused request never ends the process: the occurrence is done (StopTask
// (false)) before the system's reason is shown, since the box's message loop
// keeps the tick running.
TEST(ActionExecutor, RefusedRequestKeepsTheProcessAndShowsWhy) {
    struct Case {
        const char* name;
        TShutAction action;
        TShutTime kind;
        TPowerVersion version;
        bool privilegeRefused, exitRefused, suspendRefused;
        std::vector<std::string> calls;
    } cases[] = {
        {"shutdown refused", csShutdown, stSpacial, kWin8On, false, true, false,
         {kPrivOn, "ExitWindowsEx 0x400005 reason 0x0", kPrivOff}},
        {"restart refused", csReboot, stDaily, kWinXPTo7, false, true, false,
         {kPrivOn, "ExitWindowsEx 0x6 reason 0x0", kPrivOff}},
        {"log off refused", csLoginoff, stOnidle, kWin8On, false, true, false,
         {kPrivOn, "ExitWindowsEx 0x4 reason 0x0", kPrivOff}},
        {"power off on early Windows", csPoweroff, stFromnow, kWin2000, false, true, false,
         {"ExitWindowsEx 0xD reason 0x20"}},
        // No privilege: no request at all, and nothing to switch off again.
        {"no privilege", csShutdown, stWeekly, kWin8On, true, false, false, {kPrivOn}},
        {"hibernation off", csHibernation, stSpacial, kWin8On, false, false, true,
         {kPrivOn, "SetThreadExecutionState 0x80000000", "SetSuspendState TRUE,TRUE,FALSE"}},
        {"sleep refused", cssleep, stMonthly, kWinXPTo7, false, false, true,
         {kPrivOn, "SetSuspendState FALSE,TRUE,FALSE"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TRig rig(ArmedTask(c.action, c.kind), c.version);
        rig.ops.PrivilegeAnswer = !c.privilegeRefused;
        rig.ops.ExitAnswer = !c.exitRefused;
        rig.ops.SuspendAnswer = !c.suspendRefused;
        std::vector<std::string> expected = c.calls;
        expected.push_back("StopTask false");
        expected.push_back(kErrorBox);
        EXPECT_EQ(rig.executor.DoShutAction(), TActionOutcome::Refused);
        EXPECT_EQ(rig.journal, expected);
        EXPECT_EQ(rig.executor.LastError(), L"Access is denied.");
        // What StopTask (false) makes of the task is the window's business.
        EXPECT_EQ(rig.host.Task.at, kFireMoment);
    }
}

TEST(ActionExecutor, RefusalWithoutAReason) {
    TRig rig(ArmedTask(cssleep, stFromnow), kWin8On);
    rig.ops.SuspendAnswer = false;
    rig.ops.ErrorText = L"";
    EXPECT_EQ(rig.executor.DoShutAction(), TActionOutcome::Refused);
    EXPECT_EQ(rig.journal.back(),
              "MsgDlg [Translation/Error] Error | [Message/ActionRefused] The system refused the request. | error "
              "| OK");
}

TEST(ActionExecutor, ExitWindowsAsAnswersTheOs) {
    for (bool accepted : {true, false}) {
        TRig rig(ArmedTask(csShutdown, stSpacial), kWin8On);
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
    TRig once(ArmedTask(csLock, stFromnow), kWin8On);
    once.ops.LockAnswer = false;
    EXPECT_EQ(once.executor.DoShutAction(), TActionOutcome::Disarmed);
    EXPECT_EQ(once.journal, (std::vector<std::string>{"LockWorkStation", "DisplayOff", "StopTask true"}));

    TRig idle(ArmedTask(csLock, stOnidle), kWin8On);
    idle.ops.LockAnswer = false;
    EXPECT_EQ(idle.executor.DoShutAction(), TActionOutcome::Rearmed);
    EXPECT_EQ(idle.journal, (std::vector<std::string>{"LockWorkStation", "DisplayOff"}));
}

// The tray menu's commands ask first, never end the process themselves, never
// touch the task, and shut down without the hybrid flag.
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
        TRig rig(ArmedTask(csLock, stDaily), c.version);
        rig.host.Answers = {c.answer};
        rig.ops.ExitAnswer = !c.refused;
        if (c.restart) {
            rig.executor.RestartNow();
        } else {
            rig.executor.ShutdownNow();
        }
        EXPECT_EQ(rig.journal, c.calls);
        EXPECT_EQ(rig.host.Task.at, kFireMoment);
    }
}

}  // namespace
