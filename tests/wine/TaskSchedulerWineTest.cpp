// The scheduler adapters against the real Task Scheduler (Wine's, in CI), with
// test names of their own that are deleted afterwards. Where Wine stops short
// (what a stored 2.0 task keeps), the test says so.
#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "Public/LogonTaskPolicy_win.h"
#include "Public/SystemTask_win.h"
#include "Public/TaskScheduler1_win.h"
#include "Public/TaskScheduler2_win.h"
#include "fakes/FakeTaskScheduler.h"
#include "system/OsFacts_win.h"
#include "system/TextUtil.h"
#include "tests/wine/WineTestSupport.h"

namespace {

// The process id keeps names from different runs apart. A leftover from an earlier run can then be
// deleted by its exact name.
std::wstring TestName(const wchar_t* what) {
    return std::wstring(L"DormeroTest ") + what + L" " + std::to_wstring(GetCurrentProcessId());
}

// Task Scheduler 1.0 keeps each work item as a .job file in the Windows Tasks folder. The tests
// check whether items exist by looking for that file.
std::wstring TasksFolderFile(const std::wstring& workItem) {
    wchar_t windows[MAX_PATH];
    GetWindowsDirectoryW(windows, MAX_PATH);
    return std::wstring(windows) + L"\\Tasks\\" + workItem + L".job";
}

TWorkItemArgs TestItemArgs(const std::wstring& name) {
    TWorkItemArgs args;
    args.Name = name;
    args.Program = L"C:\\Program Files\\Dormero Test\\Dormero.exe";
    args.Parameters = L"-a";
    args.Flags = kTaskFlagRunOnlyIfLoggedOn;
    args.WorkingFolder = L"C:\\Program Files\\Dormero Test\\";
    args.Comment = L"Create by Dormero.";
    return args;
}

std::wstring TaskText(HRESULT (STDMETHODCALLTYPE ITask::*get)(LPWSTR*), ITask* task) {
    LPWSTR text = nullptr;
    if (FAILED((task->*get)(&text)) || !text) return L"<none>";
    std::wstring out = text;
    CoTaskMemFree(text);
    return out;
}

// Deleting first removes anything left by an aborted run. The item must then be truly gone before
// it is created again.
TEST(TaskScheduler1Wine, CreateFindAndDeleteAWorkItem) {
    TWinTaskScheduler1& ts1 = SystemTaskScheduler1();
    const std::wstring name = TestName(L"Item");
    ts1.DeleteWorkItem(name);
    ASSERT_EQ(ts1.ActivateWorkItem(name), nullptr);

    std::unique_ptr<TWorkItem> task;
    ASSERT_TRUE(ts1.CreateWorkItem(TestItemArgs(name), task));
    ASSERT_NE(task, nullptr);
    TDateTime today = DateOf(LocalNow());
    // A logon trigger that begins today. The read-back shows a begin date of today and a start
    // time of 00:00.
    EXPECT_TRUE(ts1.AddTriggerAndSave(*task, MakeLogonTrigger(today)));
    task.reset();
    EXPECT_NE(GetFileAttributesW(TasksFolderFile(name).c_str()), INVALID_FILE_ATTRIBUTES);

    auto found = ts1.ActivateWorkItem(name);
    ASSERT_NE(found, nullptr);
    ITask* t = static_cast<TWinWorkItem&>(*found).Task.get();
    EXPECT_EQ(TaskText(&ITask::GetApplicationName, t), L"C:\\Program Files\\Dormero Test\\Dormero.exe");
    EXPECT_EQ(TaskText(&ITask::GetParameters, t), L"-a");
    EXPECT_EQ(TaskText(&ITask::GetWorkingDirectory, t), L"C:\\Program Files\\Dormero Test\\");
    EXPECT_EQ(TaskText(&ITask::GetComment, t), L"Create by Dormero.");
    WORD count = 0;
    ASSERT_EQ(t->GetTriggerCount(&count), S_OK);
    ASSERT_EQ(count, 1);
    TComPtr<ITaskTrigger> trigger;
    ASSERT_EQ(t->GetTrigger(0, trigger.put()), S_OK);
    TASK_TRIGGER record{};
    record.cbTriggerSize = sizeof(record);
    ASSERT_EQ(trigger->GetTrigger(&record), S_OK);
    TDateParts d = DecodeDate(today);
    EXPECT_EQ(record.TriggerType, TASK_EVENT_TRIGGER_AT_LOGON);
    EXPECT_EQ(record.wBeginYear, d.Year);
    EXPECT_EQ(record.wBeginMonth, d.Month);
    EXPECT_EQ(record.wBeginDay, d.Day);
    EXPECT_EQ(record.wStartHour, 0);
    EXPECT_EQ(record.wStartMinute, 0);
    trigger.reset();  // holds the item open
    found.reset();

    // The delete comes after both trigger and item are released. The item must then be gone, and
    // so must its .job file.
    EXPECT_EQ(ts1.DeleteWorkItem(name), S_OK);
    EXPECT_EQ(ts1.ActivateWorkItem(name), nullptr);
    EXPECT_EQ(GetFileAttributesW(TasksFolderFile(name).c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(TaskScheduler1Wine, NameWithJobExtensionFindsNothing) {
    // Why the work item is looked up and deleted by its bare name.
    TWinTaskScheduler1& ts1 = SystemTaskScheduler1();
    const std::wstring name = TestName(L"Ext");
    std::unique_ptr<TWorkItem> task;
    ASSERT_TRUE(ts1.CreateWorkItem(TestItemArgs(name), task));
    ASSERT_TRUE(ts1.AddTriggerAndSave(*task, MakeLogonTrigger(DateOf(LocalNow()))));
    task.reset();
    EXPECT_EQ(ts1.ActivateWorkItem(name + L".job"), nullptr);
    EXPECT_NE(ts1.DeleteWorkItem(name + L".job"), S_OK);
    EXPECT_NE(ts1.ActivateWorkItem(name), nullptr);
    EXPECT_EQ(ts1.DeleteWorkItem(name), S_OK);
}

// "C:\" and ".exe" add seven characters to a program path of kWorkItemTextMaxChars, so it is too
// long. A name one character over the limit is refused on lookup as well.
TEST(TaskScheduler1Wine, TextsLongerThanTheBufferAreRefused) {
    TWinTaskScheduler1& ts1 = SystemTaskScheduler1();
    std::unique_ptr<TWorkItem> task;
    TWorkItemArgs args = TestItemArgs(TestName(L"Long"));
    args.Program = L"C:\\" + std::wstring(kWorkItemTextMaxChars, L'x') + L".exe";
    EXPECT_FALSE(ts1.CreateWorkItem(args, task));
    EXPECT_EQ(task, nullptr);
    EXPECT_EQ(ts1.ActivateWorkItem(std::wstring(kWorkItemTextMaxChars + 1, L'y')), nullptr);
}

TEST(TaskScheduler1Wine, AccountNameIsTheLogonName) {
    // 256 characters plus the terminator. GetUserNameW counts size in characters.
    wchar_t expected[256 + 1];
    DWORD size = 257;
    ASSERT_TRUE(GetUserNameW(expected, &size));
    EXPECT_EQ(GetAccountName(), expected);
    EXPECT_FALSE(GetAccountName().empty());
}

// Arms, arms again, cancels, arms and cancels once more through the 1.0 path. No message box may
// be shown at any point.
TEST(SystemTaskWine, Scheduler1PathArmsCancelsAndArmsAgain) {
    TSystemTaskContext context;
    context.UseTaskScheduler2 = false;
    context.ProgramPath = DormeroExePath();
    context.Now = LocalNow();
    context.Names = {TestName(L"Task2.job"), TestName(L"Logon")};
    TFakeTaskMessages messages;
    TWinTaskScheduler1& ts1 = SystemTaskScheduler1();
    TSystemTaskPorts ports{SystemTaskScheduler2(), ts1, messages};
    const std::wstring file = TasksFolderFile(context.Names.WorkItem);
    bool autoRun = false;

    RegisterSystemTask(true, context, ports, autoRun);
    EXPECT_TRUE(autoRun);
    EXPECT_NE(GetFileAttributesW(file.c_str()), INVALID_FILE_ATTRIBUTES);
    RegisterSystemTask(true, context, ports, autoRun);  // found: no second item, no error box
    EXPECT_TRUE(messages.Shown.empty());
    RegisterSystemTask(false, context, ports, autoRun);
    EXPECT_FALSE(autoRun);
    EXPECT_EQ(GetFileAttributesW(file.c_str()), INVALID_FILE_ATTRIBUTES);
    RegisterSystemTask(true, context, ports, autoRun);
    EXPECT_NE(ts1.ActivateWorkItem(context.Names.WorkItem), nullptr);
    RegisterSystemTask(false, context, ports, autoRun);
    EXPECT_EQ(ts1.ActivateWorkItem(context.Names.WorkItem), nullptr);
    EXPECT_TRUE(messages.Shown.empty());
}

// Connecting a second time succeeds too. The root folder exists, and a folder with a fresh test
// name does not.
TEST(TaskScheduler2Wine, ConnectsAndFindsFolders) {
    TWinTaskScheduler2& ts2 = SystemTaskScheduler2();
    ASSERT_TRUE(ts2.ConnectScheduler());
    EXPECT_TRUE(ts2.ConnectScheduler());
    EXPECT_TRUE(ts2.GetTaskFolder(L"\\"));
    EXPECT_FALSE(ts2.GetTaskFolder(L"\\" + TestName(L"NoFolder")));
    EXPECT_EQ(StartScheduleService(), 0);
}

// Start time 09:07:03. The author and description are the values ExpectStoredDefinition reads
// back.
TNewTaskArgs TestTaskArgs(const std::wstring& name) {
    TNewTaskArgs args;
    args.Name = name;
    args.Description = L"Dormero Task.";
    args.Program = DormeroExePath();
    args.Arguments = L"-a";
    args.UserId = CurrentUserAccount();
    args.StartTime = EncodeTime(9, 7, 3);
    args.Author = L"Brindel Ltd.";
    return args;
}

// What the scheduler keeps of the definition. Wine keeps the registration
// information and the settings, which differ from the defaults here (battery,
// hard termination, late start, no time limit); it drops the triggers and the
// actions and cannot tell the run level, which the native tests hold to the schema.
void ExpectStoredDefinition(ITaskFolder* root, const std::wstring& name) {
    TComPtr<IRegisteredTask> task;
    ASSERT_EQ(root->GetTask(TBstr(name).get(), task.put()), S_OK);
    TComPtr<ITaskDefinition> definition;
    ASSERT_EQ(task->get_Definition(definition.put()), S_OK);
    TComPtr<IRegistrationInfo> info;
    ASSERT_EQ(definition->get_RegistrationInfo(info.put()), S_OK);
    TBstr author, description;
    ASSERT_EQ(info->get_Author(author.put()), S_OK);
    ASSERT_EQ(info->get_Description(description.put()), S_OK);
    EXPECT_EQ(author.str(), L"Brindel Ltd.");
    EXPECT_EQ(description.str(), L"Dormero Task.");
    TComPtr<ITaskSettings> settings;
    ASSERT_EQ(definition->get_Settings(settings.put()), S_OK);
    // Starting from TRUE means the first FALSE check passes only if the getter really wrote the
    // value.
    VARIANT_BOOL value = VARIANT_TRUE;
    ASSERT_EQ(settings->get_DisallowStartIfOnBatteries(&value), S_OK);
    EXPECT_EQ(value, VARIANT_FALSE);
    ASSERT_EQ(settings->get_StopIfGoingOnBatteries(&value), S_OK);
    EXPECT_EQ(value, VARIANT_FALSE);
    ASSERT_EQ(settings->get_AllowHardTerminate(&value), S_OK);
    EXPECT_EQ(value, VARIANT_FALSE);
    ASSERT_EQ(settings->get_StartWhenAvailable(&value), S_OK);
    EXPECT_EQ(value, VARIANT_TRUE);
    ASSERT_EQ(settings->get_AllowDemandStart(&value), S_OK);
    EXPECT_EQ(value, VARIANT_TRUE);
    TBstr limit;
    ASSERT_EQ(settings->get_ExecutionTimeLimit(limit.put()), S_OK);
    EXPECT_EQ(limit.str(), L"PT0S");
}

// Only S_OK counts as stored. Any error reads as absent.
bool TaskIsStored(ITaskFolder* root, const std::wstring& name) {
    TComPtr<IRegisteredTask> task;
    return root->GetTask(TBstr(name).get(), task.put()) == S_OK;
}

// Registers a logon task, reads its stored definition back, replaces it by registering again, then
// removes it.
TEST(TaskScheduler2Wine, TheLogonTaskIsRegisteredFromItsXmlAndReadBack) {
    TWinTaskScheduler2& ts2 = SystemTaskScheduler2();
    auto root = ts2.GetTaskFolder(L"\\");
    ASSERT_TRUE(root);
    const TNewTaskArgs args = TestTaskArgs(TestName(L"Logon2"));
    ASSERT_TRUE(ts2.RegisterNewTask(args));
    ExpectStoredDefinition(root.get(), args.Name);
    // The program's own lookups find it, by name only.
    EXPECT_TRUE(ts2.TaskExists(args.Name, L"\\", L""));
    EXPECT_FALSE(ts2.TaskExists(args.Name + L" 2", L"\\", L""));
    // Registering again replaces it, as the logon task is replaced.
    EXPECT_TRUE(ts2.RegisterNewTask(args));
    EXPECT_TRUE(ts2.RemoveTask(args.Name, L"\\"));
    EXPECT_FALSE(TaskIsStored(root.get(), args.Name));
}

// The XML is cut off, so the scheduler refuses it and RegisterTaskXml throws. If nothing is
// thrown, code stays 0 and the failure-code check fails.
TEST(TaskScheduler2Wine, ADefinitionTheSchedulerRefusesRaisesItsError) {
    TWinTaskScheduler2& ts2 = SystemTaskScheduler2();
    const std::wstring name = TestName(L"Refused");
    int32_t code = 0;
    try {
        ts2.RegisterTaskXml(name, L"<Task version=\"1.2\"><Actions><Exec>", L"\\");
    } catch (const TTaskSchedulerError& e) {
        code = e.Code();
    }
    EXPECT_LT(code, 0) << "a failure code";
    auto root = ts2.GetTaskFolder(L"\\");
    ASSERT_TRUE(root) << "the connection survives the error";
    EXPECT_FALSE(TaskIsStored(root.get(), name));
}

// Looking up or removing a task that does not exist is not an error: TaskExists gives false and
// RemoveTask gives true.
TEST(TaskScheduler2Wine, AMissingTaskIsLookedUpAndRemovedWithoutAnError) {
    TWinTaskScheduler2& ts2 = SystemTaskScheduler2();
    const std::wstring name = TestName(L"Missing");
    EXPECT_FALSE(ts2.TaskExists(name, L"\\", L""));
    EXPECT_TRUE(ts2.RemoveTask(name, L"\\"));
    // A folder that does not exist holds nothing.
    EXPECT_FALSE(ts2.TaskExists(name, L"\\" + name, L""));
}

TEST(TaskScheduler2Wine, TheCurrentUserIsNamedWithItsDomain) {
    const std::wstring account = CurrentUserAccount();
    const size_t slash = account.find(L'\\');
    ASSERT_NE(slash, std::wstring::npos) << WideToUtf8(account);
    EXPECT_GT(slash, 0u);
    EXPECT_EQ(account.substr(slash + 1), GetAccountName());
}

// The same arm, cancel and re-arm sequence through 2.0. It must create a 2.0 task only and show no
// message.
TEST(SystemTaskWine, Scheduler2PathArmsCancelsAndArmsAgain) {
    TSystemTaskContext context;
    context.UseTaskScheduler2 = true;
    context.ProgramPath = DormeroExePath();
    context.Now = LocalNow();
    context.UserId = CurrentUserAccount();
    context.Names = {TestName(L"Arm.job"), TestName(L"Arm1")};
    context.ProgramFolderWriters = TFolderWriters::fwAdminsOnly;  // as installed
    TFakeTaskMessages messages;
    TWinTaskScheduler2& ts2 = SystemTaskScheduler2();
    TSystemTaskPorts ports{ts2, SystemTaskScheduler1(), messages};
    auto root = ts2.GetTaskFolder(L"\\");
    ASSERT_TRUE(root);
    bool autoRun = false;

    RegisterSystemTask(true, context, ports, autoRun);
    EXPECT_TRUE(autoRun);
    EXPECT_TRUE(TaskIsStored(root.get(), context.Names.Task2));
    ExpectStoredDefinition(root.get(), context.Names.Task2);
    RegisterSystemTask(true, context, ports, autoRun);  // found: left alone, no error box
    RegisterSystemTask(false, context, ports, autoRun);
    EXPECT_FALSE(autoRun);
    EXPECT_FALSE(TaskIsStored(root.get(), context.Names.Task2));
    RegisterSystemTask(true, context, ports, autoRun);
    EXPECT_TRUE(TaskIsStored(root.get(), context.Names.Task2));
    RegisterSystemTask(false, context, ports, autoRun);
    EXPECT_FALSE(TaskIsStored(root.get(), context.Names.Task2));
    EXPECT_TRUE(messages.Shown.empty());
    EXPECT_FALSE(SystemTaskScheduler1().ActivateWorkItem(context.Names.WorkItem)) << "2.0 only";
}

// RunAndPump returns the child's exit code. It gives -1 when the program cannot start or when the
// command line is longer than kRunAndWaitMaxChars.
TEST(RunAndPumpWine, ExitCodeOrMinusOne) {
    wchar_t system[MAX_PATH];
    GetSystemDirectoryW(system, MAX_PATH);
    std::wstring cmd = std::wstring(L"\"") + system + L"\\cmd.exe\"";
    EXPECT_EQ(RunAndPump(cmd + L" /c exit 7", SW_HIDE), 7);
    EXPECT_EQ(RunAndPump(cmd + L" /c exit 0", SW_HIDE), 0);
    EXPECT_EQ(RunAndPump(L"\"C:\\no such folder\\nothing.exe\"", SW_HIDE), -1);
    // The quoted cmd path and " /c rem " come on top of kRunAndWaitMaxChars characters, so this
    // line is too long.
    EXPECT_EQ(RunAndPump(cmd + L" /c rem " + std::wstring(kRunAndWaitMaxChars, L'x'), SW_HIDE), -1);
}

// The cases hold &, |, %, ^, spaces, non-ASCII text, a UNC path and values that end in a
// backslash. In each case the built line must split back into exactly these six arguments.
TEST(SchtasksLineWine, ArgumentsReachTheToolUnchanged) {
    // The line as the tool's argument parser splits it.
    const std::vector<std::pair<std::wstring, std::wstring>> cases = {
        {L"Dormero Task.job", L"C:\\Users\\anna\\AppData\\Local\\Temp\\dtx1.tmp"},
        {L"A & B | C", L"D:\\R&D %TEMP% ^x\\dtx2.tmp"},
        {L"Folder\\", L"\\\\server\\share name\\"},
        {L"T\u00e4sk", L"C:\\Benutzer\\J\u00fcrgen M\u00fcller\\dtx3.tmp"},
    };
    for (const auto& [name, file] : cases) {
        auto line = BuildSchtasksCommandLine(name, file);
        ASSERT_TRUE(line) << WideToUtf8(file);
        int argc = 0;
        LPWSTR* argv = CommandLineToArgvW(line->c_str(), &argc);
        ASSERT_NE(argv, nullptr);
        std::vector<std::wstring> args(argv, argv + argc);
        LocalFree(argv);
        const std::vector<std::wstring> expected = {L"schtasks", L"/create", L"/tn", name, L"/xml", file};
        EXPECT_EQ(args, expected) << WideToUtf8(*line);
    }
}

}  // namespace

namespace {

// The expected version is passed to the child through this variable, which the child inherits.
const wchar_t* const kExpectVar = L"DORMERO_TEST_EXPECT_WINDOWS";
// Wine reads a Version value under AppDefaults\<executable name> to choose the Windows version it
// reports to that executable.
const wchar_t* const kAppDefaults = L"Software\\Wine\\AppDefaults\\dormero_tests.exe";

// Runs the program's entry point in a child whose Windows version the prefix
// sets, so that the version test itself is the real one.
DWORD RunEntryChildAs(const wchar_t* version) {
    // If the key cannot be written or the child cannot start, the result stays STILL_ACTIVE, so
    // the expected 0 fails.
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kAppDefaults, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS) {
        return STILL_ACTIVE;
    }
    RegSetValueExW(key, L"Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(version),
                   static_cast<DWORD>((wcslen(version) + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    SetEnvironmentVariableW(kExpectVar, version);
    TStartedProcess child;
    DWORD code = STILL_ACTIVE;
    if (child.Start(DormeroTestRunnerPath(), L"--gtest_filter=WineHelpers.LogonTaskThroughTheEntry")) {
        code = child.WaitExit(60000);
    }
    // Removing the variable and the key lets later tests see the prefix's default version again.
    SetEnvironmentVariableW(kExpectVar, nullptr);
    RegDeleteKeyW(HKEY_CURRENT_USER, kAppDefaults);
    return code;
}

// Windows 7 and 8.1 must take the 1.0 path and Windows 10 the 2.0 path, each in a child that Wine
// reports as that version.
TEST(SystemTaskWine, EntryChoosesTheSchedulerByWindowsVersion) {
    EXPECT_EQ(RunEntryChildAs(L"win7"), 0u) << "Windows 7: Task Scheduler 1.0";
    EXPECT_EQ(RunEntryChildAs(L"win81"), 0u) << "Windows 8.1: Task Scheduler 1.0";
    EXPECT_EQ(RunEntryChildAs(L"win10"), 0u) << "Windows 10: Task Scheduler 2.0";
}

// Runs only when started by the test above. It first checks that the program's version test agrees
// with the version Wine was told to report.
TEST(WineHelpers, LogonTaskThroughTheEntry) {
    if (!IsChildRun()) GTEST_SKIP() << "only as a child of EntryChoosesTheSchedulerByWindowsVersion";
    wchar_t expect[16] = {};
    GetEnvironmentVariableW(kExpectVar, expect, 16);
    const bool win10 = std::wstring(expect) == L"win10";
    ASSERT_EQ(IsWin10OrLater(), win10);

    TLogonTaskNames names{TestName(L"Entry.job"), TestName(L"Entry")};
    TFakeTaskMessages messages;
    bool autoRun = false;
    RegisterSystemTask(true, messages, autoRun, names);
    EXPECT_TRUE(autoRun);
    auto root = SystemTaskScheduler2().GetTaskFolder(L"\\");
    ASSERT_TRUE(root);
    TComPtr<IRegisteredTask> task;
    bool task2 = root->GetTask(TBstr(names.Task2).get(), task.put()) == S_OK;
    bool item1 = SystemTaskScheduler1().ActivateWorkItem(names.WorkItem) != nullptr;
    if (win10) {
        EXPECT_FALSE(item1);
        // The test runner's folder is the user's own: a logon task that starts it with
        // administrator rights is refused, and the user is told once.
        EXPECT_FALSE(task2);
        EXPECT_EQ(messages.Shown.size(), 1u);
    } else {
        EXPECT_TRUE(item1);
        EXPECT_FALSE(task2);
    }
    // Cancels through the entry. The 2.0 task is also deleted directly, since the test expects
    // none to exist anyway.
    RegisterSystemTask(false, messages, autoRun, names);
    EXPECT_FALSE(autoRun);
    root->DeleteTask(TBstr(names.Task2).get(), 0);
    EXPECT_EQ(SystemTaskScheduler1().ActivateWorkItem(names.WorkItem), nullptr);
    // COM references are dropped before the schedulers are released.
    root.reset();
    task.reset();
    ReleaseTaskSchedulers();
}

}  // namespace

namespace {

// Counts WM_PAINT messages. Reset after the first paint, it counts only the paints made while
// RunAndPump waits.
int g_paints = 0;
// The procedure answers this message with 42. The poker counts only answers of 42, so each one
// proves this procedure handled the message.
constexpr UINT kPingMessage = WM_APP + 7;

LRESULT CALLBACK PaintCountingProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_PAINT) {
        ++g_paints;
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    if (msg == kPingMessage) return 42;
    return DefWindowProcW(hwnd, msg, wp, lp);
}

// Another thread invalidates the window and sends it a message every 100 ms. Both only get served
// if RunAndPump keeps dispatching on this thread while the child runs.
TEST(RunAndPumpWine, KeepsTheWindowPaintedAndAnswersSentMessages) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = PaintCountingProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"DormeroPumpTest";
    RegisterClassW(&wc);
    HWND hwnd = CreateWindowW(wc.lpszClassName, L"pump", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                              nullptr, wc.hInstance, nullptr);
    ASSERT_NE(hwnd, nullptr);
    UpdateWindow(hwnd);
    g_paints = 0;

    // Another thread spoils the window and sends to it while the child runs.
    struct TPoker {
        HWND Window;
        int Answered = 0;
        HANDLE Stop;
    } poker{hwnd, 0, CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    // Each send waits at most 1 s. A manual-reset event stops the loop within 100 ms.
    HANDLE thread = CreateThread(
        nullptr, 0,
        [](void* p) -> DWORD {
            auto* k = static_cast<TPoker*>(p);
            while (WaitForSingleObject(k->Stop, 100) == WAIT_TIMEOUT) {
                InvalidateRect(k->Window, nullptr, TRUE);
                DWORD_PTR result = 0;
                if (SendMessageTimeoutW(k->Window, kPingMessage, 0, 0, SMTO_NORMAL, 1000, &result) && result == 42)
                    ++k->Answered;
            }
            return 0;
        },
        &poker, 0, nullptr);
    std::wstring sleeper = L"\"" + DormeroTestRunnerPath() + L"\" --gtest_filter=WineHelpers.SleepAWhile";
    EXPECT_EQ(RunAndPump(sleeper, SW_HIDE), 0);
    // Paints can only happen on this thread, so the count is final once RunAndPump returns.
    // Answered is read only after the thread has ended.
    const int paintsWhileWaiting = g_paints;
    SetEvent(poker.Stop);
    WaitForSingleObject(thread, 5000);
    CloseHandle(thread);
    CloseHandle(poker.Stop);
    DestroyWindow(hwnd);
    EXPECT_GT(paintsWhileWaiting, 0);
    EXPECT_GT(poker.Answered, 0);
}

// Started by the test above as a child that takes a moment.
TEST(WineHelpers, SleepAWhile) {
    if (!IsChildRun()) GTEST_SKIP() << "only as a child of RunAndPump";
    // 1.5 s gives the poker about fifteen rounds.
    Sleep(1500);
}

TEST(RunAndPumpWine, LineOfExactlyTheBufferRuns) {
    wchar_t system[MAX_PATH];
    GetSystemDirectoryW(system, MAX_PATH);
    // "& rem" makes cmd ignore the padding, so the exit code is 5. Unlike the over-long line
    // above, a line of exactly kRunAndWaitMaxChars must still run.
    std::wstring line = std::wstring(L"\"") + system + L"\\cmd.exe\" /c exit 5 & rem ";
    line += std::wstring(kRunAndWaitMaxChars - line.size(), L'x');
    ASSERT_EQ(line.size(), kRunAndWaitMaxChars);
    EXPECT_EQ(RunAndPump(line, SW_HIDE), 5);
}

}  // namespace

namespace {

// The COM owners the adapters are built on.
class TCountedUnknown : public IUnknown {
public:
    // The reference count can be read directly. Release never deletes, because the object lives on
    // the stack.
    ULONG Refs = 1;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (iid == IID_IUnknown) {
            *out = this;
            ++Refs;
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++Refs; }
    ULONG STDMETHODCALLTYPE Release() override { return --Refs; }
};

// a adopts the starting reference without adding one; As adds one, making 2. A failed As gives an
// empty pointer. Assigning b to c releases c's old reference, leaving 1. put() releases the last
// one, leaving 0. After the count is set back to 1, reset adopts it again and the end of scope
// releases it, leaving 0.
TEST(ComWrappersWine, EachReferenceIsReleasedOnce) {
    TCountedUnknown object;
    {
        TComPtr<IUnknown> a(&object);
        auto b = a.As<IUnknown>(IID_IUnknown);
        EXPECT_EQ(object.Refs, 2u);
        EXPECT_FALSE(a.As<IPersistFile>(IID_IPersistFile));
        TComPtr<IUnknown> c(std::move(a));
        EXPECT_FALSE(a);
        c = std::move(b);  // drops c's own reference
        EXPECT_EQ(object.Refs, 1u);
        *c.put() = nullptr;  // put() lets go first
        EXPECT_EQ(object.Refs, 0u);
        object.Refs = 1;
        c.reset(&object);
    }
    EXPECT_EQ(object.Refs, 0u);
}

TEST(ComWrappersWine, BstrAndVariantKeepTheirText) {
    // Holds an embedded NUL. A length of 5 shows the BSTR keeps the whole text, not just the part
    // before the NUL.
    const std::wstring text(L"a\0b \u00e9", 5);
    TBstr bstr(text);
    EXPECT_EQ(SysStringLen(bstr.get()), 5u);
    EXPECT_EQ(bstr.str(), text);
    TBstr moved(std::move(bstr));
    // A moved-from TBstr holds null and reads as empty text.
    EXPECT_EQ(bstr.get(), nullptr);
    EXPECT_EQ(bstr.str(), L"");
    EXPECT_EQ(moved.str(), text);

    TVariant empty;
    EXPECT_EQ(empty.get().vt, VT_EMPTY);
    TVariant number(LONG{7});
    EXPECT_EQ(number.get().vt, VT_I4);
    TVariant value(std::wstring(L"PT0S"));
    ASSERT_EQ(value.get().vt, VT_BSTR);
    EXPECT_STREQ(value.get().bstrVal, L"PT0S");
    TVariant other(std::move(value));
    // A moved-from TVariant is left empty.
    EXPECT_EQ(value.get().vt, VT_EMPTY);
    EXPECT_STREQ(other.get().bstrVal, L"PT0S");
    *other.put() = number.get();  // put() clears first
    EXPECT_EQ(other.get().lVal, 7);
}

}  // namespace

namespace {

// Registering through the schtasks tool must store the same definition as the direct 2.0 path.
TEST(SchtasksFallbackWine, TheToolRegistersTheSameDefinition) {
    TWinTaskScheduler2& ts2 = SystemTaskScheduler2();
    auto root = ts2.GetTaskFolder(L"\\");
    ASSERT_TRUE(root);
    const TNewTaskArgs args = TestTaskArgs(TestName(L"Schtasks"));
    auto xml = BuildTaskXml(args, LocalNow());
    ASSERT_TRUE(xml);
    ASSERT_TRUE(ts2.CreateTaskBySchtasks(args.Name, *xml));
    ExpectStoredDefinition(root.get(), args.Name);
    root->DeleteTask(TBstr(args.Name).get(), 0);
    EXPECT_FALSE(TaskIsStored(root.get(), args.Name));
}

TEST(SchtasksFallbackWine, AHostileNameRunsNothing) {
    // Refused before any process starts, so nothing is created.
    TWinTaskScheduler2& ts2 = SystemTaskScheduler2();
    auto xml = BuildTaskXml(TestTaskArgs(L"x"), LocalNow());
    ASSERT_TRUE(xml);
    // The quote closes the name early and adds a second /tn. Neither task name may end up
    // registered.
    const std::wstring hostile = TestName(L"Hostile") + L"\" /tn \"" + TestName(L"Other");
    EXPECT_FALSE(ts2.CreateTaskBySchtasks(hostile, *xml));
    auto root = ts2.GetTaskFolder(L"\\");
    ASSERT_TRUE(root);
    EXPECT_FALSE(TaskIsStored(root.get(), TestName(L"Other")));
}

}  // namespace
