#include <gtest/gtest.h>

#include "Public/SystemTask.h"
#include "fakes/FakeTaskScheduler.h"

namespace {

constexpr int32_t kENotImpl = static_cast<int32_t>(0x80004001);
const std::wstring kProgram = L"C:\\Program Files\\Dormero\\Dormero.exe";

class SystemTaskTest : public testing::Test {
protected:
    TFakeTaskScheduler2 ts2;
    TFakeTaskScheduler1 ts1;
    TFakeTaskMessages messages;
    TSystemTaskContext context;
    bool autoRun = false;

    SystemTaskTest() {
        context.ProgramPath = kProgram;
        context.ProgramFolderWriters = TFolderWriters::fwAdminsOnly;
        context.Now = EncodeDate(2025, 1, 5) + EncodeTime(9, 7, 3);
        context.UserId = L"OFFICE\\anna";
    }
    void Register(bool on, bool win10) {
        context.UseTaskScheduler2 = win10;
        RegisterSystemTask(on, context, {ts2, ts1, messages}, autoRun);
    }
    size_t LogonTasks(bool win10) const { return win10 ? ts2.Tasks.size() : ts1.Items.size(); }
};

TEST_F(SystemTaskTest, ArmCancelArmLeavesExactlyOneTask) {
    for (bool win10 : {true, false}) {
        SCOPED_TRACE(win10 ? "Task Scheduler 2.0" : "Task Scheduler 1.0");
        Register(true, win10);
        EXPECT_EQ(LogonTasks(win10), 1u);
        Register(false, win10);
        EXPECT_EQ(LogonTasks(win10), 0u);
        Register(true, win10);
        EXPECT_EQ(LogonTasks(win10), 1u);
        Register(true, win10);
        EXPECT_EQ(LogonTasks(win10), 1u);
        EXPECT_TRUE(messages.Shown.empty());
    }
}

TEST_F(SystemTaskTest, VersionChoosesTheScheduler) {
    Register(true, true);
    EXPECT_FALSE(ts2.Calls.empty());
    EXPECT_TRUE(ts1.Calls.empty());
    ts2.Calls.clear();
    Register(false, false);
    EXPECT_TRUE(ts2.Calls.empty());
    EXPECT_FALSE(ts1.Calls.empty());
}

TEST_F(SystemTaskTest, Scheduler2CreatesTheLogonTask) {
    Register(true, true);
    ASSERT_EQ(ts2.Calls, (std::vector<std::wstring>{L"exists Dormero Task.job in \\ for " + kProgram,
                                                     L"remove Dormero Task.job in \\",
                                                     L"register Dormero Task.job in \\"}));
    const TNewTaskArgs& a = ts2.Tasks.at(L"Dormero Task.job").Args;
    EXPECT_EQ(a.Description, L"Dormero Task.");
    EXPECT_EQ(a.Program, kProgram);
    EXPECT_EQ(a.Arguments, L"-a");
    EXPECT_EQ(a.UserId, L"OFFICE\\anna");
    EXPECT_EQ(TimeOfDayMSecs(a.StartTime), TimeOfDayMSecs(EncodeTime(9, 7, 3)));
    EXPECT_EQ(a.Author, L"Brindel Ltd.");
    EXPECT_EQ(a.Folder, L"\\");
    EXPECT_TRUE(autoRun);
}

TEST_F(SystemTaskTest, ArmingTwiceFindsTheTaskAndChangesNothing) {
    Register(true, true);
    ts2.Calls.clear();
    Register(true, true);
    EXPECT_EQ(ts2.Calls, (std::vector<std::wstring>{L"exists Dormero Task.job in \\ for " + kProgram}));
}

// The program was moved: the task of our name that starts the old path is replaced.
TEST_F(SystemTaskTest, SameNamedTaskOfAnotherPathIsReplaced) {
    ts2.Add(L"Dormero Task.job", L"D:\\Other\\Dormero.exe");
    Register(true, true);
    EXPECT_EQ(ts2.Calls, (std::vector<std::wstring>{L"exists Dormero Task.job in \\ for " + kProgram,
                                                     L"remove Dormero Task.job in \\",
                                                     L"register Dormero Task.job in \\"}));
    EXPECT_EQ(ts2.Tasks.at(L"Dormero Task.job").Program, kProgram);
}

// In a folder that others can change, no task of the highest privileges: the
// user hears why; a task of ours for this path goes, one for another path stays.
TEST_F(SystemTaskTest, AFolderOthersCanChangeGetsNoElevatedTask) {
    for (TFolderWriters writers : {TFolderWriters::fwOthersToo, TFolderWriters::fwUnknown}) {
        context.ProgramFolderWriters = writers;
        for (const wchar_t* existing : {L"", kProgram.c_str(), L"C:\\Program Files\\Dormero2\\Dormero.exe"}) {
            ts2.Tasks.clear();
            messages.Shown.clear();
            if (*existing) ts2.Add(L"Dormero Task.job", existing);
            autoRun = false;
            Register(true, true);
            EXPECT_TRUE(autoRun);
            const bool otherKept = *existing && kProgram != existing;
            EXPECT_EQ(ts2.Tasks.size(), otherKept ? 1u : 0u) << existing;
            ASSERT_EQ(messages.Shown.size(), 1u);
            EXPECT_EQ(messages.Shown[0].TextKey, L"TaskNeedsInstall");
            EXPECT_NE(messages.Shown[0].TextDefault.find(L"install"), std::wstring::npos);
        }
    }
    // Task Scheduler 1.0 starts the program without the highest privileges: as before.
    Register(true, false);
    EXPECT_EQ(ts1.Items.size(), 1u);
}

TEST_F(SystemTaskTest, NameDifferingInCaseIsAnotherTask) {
    ts2.Add(L"dormero task.job", kProgram);
    Register(true, true);
    EXPECT_EQ(ts2.Tasks.size(), 2u);
}

TEST_F(SystemTaskTest, CancellingDeletesEvenWithTheMenuMarkSet) {
    for (bool win10 : {true, false}) {
        SCOPED_TRACE(win10 ? "Task Scheduler 2.0" : "Task Scheduler 1.0");
        Register(true, win10);  // the menu item's mark
        ASSERT_TRUE(autoRun);
        Register(false, win10);  // cancelled for good
        EXPECT_EQ(LogonTasks(win10), 0u);
        EXPECT_FALSE(autoRun);
    }
}

TEST_F(SystemTaskTest, CancellingWithoutATaskAsksNothingMore) {
    Register(false, false);
    EXPECT_EQ(ts1.Calls, (std::vector<std::wstring>{L"activate Dormero Task"}));
    Register(false, true);
    EXPECT_EQ(ts2.Calls, (std::vector<std::wstring>{L"remove Dormero Task.job in \\"}));
    EXPECT_TRUE(messages.Shown.empty());
}

TEST_F(SystemTaskTest, Scheduler2ErrorIsShownAndArmingGoesOn) {
    for (const wchar_t* failing : {L"exists", L"register"}) {
        SCOPED_TRACE(testing::Message() << (failing[0] == L'e' ? "exists" : "register"));
        ts2.FailingCall = failing;
        ts2.FailingCode = kENotImpl;
        messages.Shown.clear();
        autoRun = false;
        EXPECT_NO_THROW(Register(true, true));
        ASSERT_EQ(messages.Shown.size(), 1u);
        EXPECT_EQ(messages.Shown[0].CaptionKey, L"Information");
        EXPECT_EQ(messages.Shown[0].TextSection, L"AutoShutDown");
        EXPECT_EQ(messages.Shown[0].TextKey, L"CannotCrTask");
        EXPECT_EQ(messages.Shown[0].TextDefault, L"Can not create schedule task.");
        EXPECT_EQ(messages.Shown[0].Detail, L"Not implemented. (0x80004001)");
        EXPECT_TRUE(autoRun);
    }
}

TEST_F(SystemTaskTest, Scheduler2ErrorWhileRemovingIsQuiet) {
    ts2.FailingCall = L"remove";
    ts2.FailingCode = kENotImpl;
    autoRun = true;
    EXPECT_NO_THROW(Register(false, true));
    EXPECT_TRUE(messages.Shown.empty());
    EXPECT_FALSE(autoRun);
}

TEST_F(SystemTaskTest, UnreachableScheduler2ReportsNothing) {
    ts2.Reachable = false;
    Register(true, true);
    EXPECT_TRUE(messages.Shown.empty());
    EXPECT_TRUE(autoRun);
}

TEST_F(SystemTaskTest, Scheduler1CreatesTheWorkItem) {
    Register(true, false);
    EXPECT_EQ(ts1.Calls, (std::vector<std::wstring>{L"activate Dormero Task", L"create Dormero Task",
                                                     L"trigger+save Dormero Task"}));
    const auto& item = ts1.Items.at(L"dormero task");
    EXPECT_EQ(item.Args.Program, kProgram);
    EXPECT_EQ(item.Args.Parameters, L"-a");
    EXPECT_EQ(item.Args.Flags, 0x2000u);
    EXPECT_EQ(item.Args.WorkingFolder, L"C:\\Program Files\\Dormero\\");
    EXPECT_EQ(item.Args.Comment, L"Create by Dormero.");
    ASSERT_EQ(item.Triggers.size(), 1u);
    const TTaskTrigger1& t = item.Triggers[0];
    EXPECT_EQ(t.TriggerType, kTaskEventTriggerAtLogon);
    EXPECT_EQ(t.wBeginYear, 2025);
    EXPECT_EQ(t.wBeginMonth, 1);
    EXPECT_EQ(t.wBeginDay, 5);
    EXPECT_EQ(t.wStartHour, 0);
    EXPECT_EQ(t.wStartMinute, 0);
    EXPECT_EQ(t.wEndYear, 0);
    EXPECT_TRUE(item.Saved);
}

TEST_F(SystemTaskTest, Scheduler1LeavesAnExistingItemAlone) {
    Register(true, false);
    ts1.Calls.clear();
    Register(true, false);
    EXPECT_EQ(ts1.Calls, (std::vector<std::wstring>{L"activate Dormero Task"}));
}

TEST_F(SystemTaskTest, Scheduler1FailureShowsCannotCrTaskAndKeepsTheMark) {
    ts1.FailCreate = true;
    Register(true, false);
    ASSERT_EQ(messages.Shown.size(), 1u);
    EXPECT_EQ(messages.Shown[0].CaptionKey, L"Information");
    EXPECT_EQ(messages.Shown[0].TextSection, L"AutoShutDown");
    EXPECT_EQ(messages.Shown[0].TextKey, L"CannotCrTask");
    EXPECT_EQ(messages.Shown[0].TextDefault, L"Can not create schedule task.");
    EXPECT_EQ(messages.Shown[0].Detail, L"");
    EXPECT_TRUE(autoRun);  // the menu item keeps its mark
}

TEST_F(SystemTaskTest, Scheduler1ItemWithoutTaskInterfaceGetsNoTrigger) {
    ts1.OfferTask = false;
    Register(true, false);
    EXPECT_EQ(ts1.Calls, (std::vector<std::wstring>{L"activate Dormero Task", L"create Dormero Task"}));
    EXPECT_TRUE(messages.Shown.empty());
}

TEST_F(SystemTaskTest, OwnNamesAreUsedThroughout) {
    context.Names = {L"Test A.job", L"Test B"};
    Register(true, true);
    Register(true, false);
    EXPECT_TRUE(ts2.Tasks.count(L"Test A.job"));
    EXPECT_TRUE(ts1.Items.count(L"test b"));
}

TEST(SystemTaskText, ErrorTextPutsTheDetailOnItsOwnLine) {
    EXPECT_EQ(ComposeTaskErrorText(L"Can not create schedule task.", L"Not implemented. (0x80004001)"),
              L"Can not create schedule task.\nNot implemented. (0x80004001)");
    EXPECT_EQ(ComposeTaskErrorText(L"Aufgabe fehlt.", L""), L"Aufgabe fehlt.");
}

}  // namespace
