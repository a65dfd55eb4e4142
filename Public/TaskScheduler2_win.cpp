#include "Public/TaskScheduler2_win.h"

#include "Public/TaskScheduler_TLB_win.h"

#include "system/OsFacts.h"
#include "system/TextUtil.h"
#include "system/WinHandles.h"

namespace {

// The OS's TaskScheduler coclass.
constexpr CLSID kClsidTaskScheduler = {0x0f87369f, 0xa4e5, 0x4cfc, {0xbd, 0x3e, 0x73, 0xe6, 0x15, 0x45, 0x72, 0xdd}};
constexpr const wchar_t* kRoot = L"\\";

struct TServiceHandleTraits {
    using handle_type = SC_HANDLE;
    static SC_HANDLE invalid() { return nullptr; }
    static void close(SC_HANDLE h) { CloseServiceHandle(h); }
};
using TServiceHandle = TUniqueHandle<TServiceHandleTraits>;

std::wstring SystemErrorText(HRESULT hr) {
    wchar_t* text = nullptr;
    DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, static_cast<DWORD>(hr), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring out = n && text ? std::wstring(text, n) : std::wstring();
    if (text) LocalFree(text);
    return out;
}

// An interface's error goes to the caller with the system's text for it.
void Check(HRESULT hr) {
    if (FAILED(hr)) throw TTaskSchedulerError(static_cast<int32_t>(hr), SystemErrorText(hr));
}

VARIANT_BOOL VariantBool(bool value) { return value ? VARIANT_TRUE : VARIANT_FALSE; }

// The path of the first action when it runs a program; "" on any error.
std::wstring FirstActionPath(IRegisteredTask* task) {
    TComPtr<ITaskDefinition> definition;
    if (FAILED(task->get_Definition(definition.put())) || !definition) return {};
    TComPtr<IActionCollection> actions;
    if (FAILED(definition->get_Actions(actions.put())) || !actions) return {};
    TComPtr<IAction> action;
    if (FAILED(actions->get_Item(1, action.put())) || !action) return {};
    auto exec = action.As<IExecAction>();
    TBstr path;
    if (!exec || FAILED(exec->get_Path(path.put()))) return {};
    return path.str();
}

bool IsConnected(ITaskService* service) {
    VARIANT_BOOL connected = VARIANT_FALSE;
    return SUCCEEDED(service->get_Connected(&connected)) && connected != VARIANT_FALSE;
}

HRESULT ConnectLocally(ITaskService* service) {
    TVariant none;  // server, user, domain and password all left out
    return service->Connect(none.get(), none.get(), none.get(), none.get());
}

void SetUpTrigger(ITriggerCollection* triggers, const TNewTaskArgs& args, const std::wstring& startBoundary) {
    TComPtr<ITrigger> trigger;
    Check(triggers->Create(static_cast<TASK_TRIGGER_TYPE2>(args.TriggerKind), trigger.put()));
    Check(trigger->put_Id(TBstr(L"trigger1").get()));
    Check(trigger->put_StartBoundary(TBstr(startBoundary).get()));
    // A kind-specific interface the trigger does not offer is skipped.
    switch (args.TriggerKind) {
        case tkDaily:
            if (auto daily = trigger.As<IDailyTrigger>()) {
                Check(daily->put_DaysInterval(1));
                TComPtr<IRepetitionPattern> repetition;
                Check(trigger->get_Repetition(repetition.put()));
                Check(repetition->put_Interval(TBstr(args.RepetitionInterval).get()));
            }
            break;
        case tkWeekly:
            if (auto weekly = trigger.As<IWeeklyTrigger>()) Check(weekly->put_DaysOfWeek(static_cast<short>(args.WeekDays)));
            break;
        case tkMonthly:
            if (auto monthly = trigger.As<IMonthlyTrigger>())
                Check(monthly->put_DaysOfMonth(static_cast<long>(args.MonthDays)));
            break;
        default: break;
    }
    Check(trigger->put_Enabled(VARIANT_TRUE));
}

}  // namespace

int32_t StartScheduleService() {
    TServiceHandle service;
    {
        TServiceHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
        if (!manager) return static_cast<int32_t>(GetLastError());
        service.reset(OpenServiceW(manager.get(), L"Schedule", SERVICE_START | SERVICE_QUERY_STATUS));
    }
    if (!service) return static_cast<int32_t>(GetLastError());
    SERVICE_STATUS status{};
    if (QueryServiceStatus(service.get(), &status) && status.dwCurrentState == SERVICE_RUNNING) return 0;
    if (StartServiceW(service.get(), 0, nullptr)) return 0;
    return static_cast<int32_t>(GetLastError());
}

int32_t RunAndPump(const std::wstring& commandLine, int showMode) {
    PROCESS_INFORMATION pi{};
    if (!StartChildProcess(commandLine, showMode, pi)) return -1;
    THandle process(pi.hProcess);
    THandle thread(pi.hThread);
    for (;;) {
        DWORD wait = MsgWaitForMultipleObjects(1, &pi.hProcess, FALSE, INFINITE, QS_SENDMESSAGE | QS_PAINT);
        if (wait != WAIT_OBJECT_0 + 1) break;
        // Sent messages are delivered by the peek itself; paint what is due.
        MSG msg;
        while (PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) DispatchMessageW(&msg);
    }
    DWORD code = 0;
    if (!GetExitCodeProcess(pi.hProcess, &code) || code == STILL_ACTIVE) return -1;
    return static_cast<int32_t>(code);
}

bool TWinTaskScheduler2::ConnectScheduler() {
    // Kept only when both exist, so that a later call tries again.
    if (FService && FRoot) return true;
    StartScheduleService();
    TComPtr<ITaskService> service;
    if (FAILED(CoCreateInstance(kClsidTaskScheduler, nullptr, CLSCTX_INPROC_SERVER, __uuidof(ITaskService),
                                service.put_void())) ||
        !service) {
        return false;
    }
    if (FAILED(ConnectLocally(service.get())) || !IsConnected(service.get())) return false;
    TComPtr<ITaskFolder> root;
    if (FAILED(service->GetFolder(TBstr(kRoot).get(), root.put())) || !root) return false;
    FService = std::move(service);
    FRoot = std::move(root);
    return true;
}

TComPtr<ITaskFolder> TWinTaskScheduler2::GetTaskFolder(const std::wstring& path) {
    if (!FService && !ConnectScheduler()) return {};
    if (!IsConnected(FService.get())) ConnectLocally(FService.get());
    TComPtr<ITaskFolder> folder;
    if (!IsConnected(FService.get()) || FAILED(FService->GetFolder(TBstr(path).get(), folder.put()))) return {};
    return folder;
}

bool TWinTaskScheduler2::TaskExists(const std::wstring& name, const std::wstring& folder, const std::wstring& program) {
    if (!ConnectScheduler()) return false;
    TComPtr<ITaskFolder> other;
    ITaskFolder* where = FRoot.get();
    if (folder != kRoot) {
        other = GetTaskFolder(folder);
        if (!other) return false;
        where = other.get();
    }
    TComPtr<IRegisteredTaskCollection> tasks;
    Check(where->GetTasks(TASK_ENUM_HIDDEN, tasks.put()));
    LONG count = 0;
    Check(tasks->get_Count(&count));
    for (LONG i = 1; i <= count; ++i) {
        TComPtr<IRegisteredTask> task;
        Check(tasks->get_Item(TVariant(i).get(), task.put()));
        TBstr taskName;
        Check(task->get_Name(taskName.put()));
        if (taskName.str() != name) continue;
        return program.empty() || SameText(FirstActionPath(task.get()), program);
    }
    return false;
}

bool TWinTaskScheduler2::RemoveTask(const std::wstring& name, const std::wstring& folder) {
    if (!TaskExists(name, folder, L"")) return true;
    if (folder == kRoot) {
        Check(FRoot->DeleteTask(TBstr(name).get(), 0));
    } else if (auto other = GetTaskFolder(folder)) {
        Check(other->DeleteTask(TBstr(name).get(), 0));
    }
    return !TaskExists(name, folder, L"");
}

bool TWinTaskScheduler2::RegisterNewTask(const TNewTaskArgs& args) {
    std::wstring startBoundary = FormatStartBoundary(LocalNow(), args.StartTime);
    if (!ConnectScheduler()) return false;
    TComPtr<ITaskDefinition> definition;
    Check(FService->NewTask(0, definition.put()));
    if (!definition) return false;

    TComPtr<IRegistrationInfo> info;
    Check(definition->get_RegistrationInfo(info.put()));
    Check(info->put_Author(TBstr(args.Author).get()));
    Check(info->put_Description(TBstr(args.Description).get()));

    TComPtr<IPrincipal> principal;
    Check(definition->get_Principal(principal.put()));
    Check(principal->put_RunLevel(TASK_RUNLEVEL_HIGHEST));

    // Unlike the defaults, the logon task is not stopped on battery or after 72 hours.
    TComPtr<ITaskSettings> settings;
    Check(definition->get_Settings(settings.put()));
    Check(settings->put_AllowDemandStart(VARIANT_TRUE));
    Check(settings->put_Enabled(VARIANT_TRUE));
    Check(settings->put_Hidden(VARIANT_FALSE));
    Check(settings->put_StartWhenAvailable(VARIANT_TRUE));
    Check(settings->put_DisallowStartIfOnBatteries(VariantBool(false)));
    Check(settings->put_StopIfGoingOnBatteries(VariantBool(false)));
    Check(settings->put_AllowHardTerminate(VariantBool(false)));
    Check(settings->put_ExecutionTimeLimit(TBstr(L"PT0S").get()));

    TComPtr<IActionCollection> actions;
    Check(definition->get_Actions(actions.put()));
    TComPtr<IAction> action;
    Check(actions->Create(TASK_ACTION_EXEC, action.put()));
    auto exec = action.As<IExecAction>();
    if (!exec) Check(E_NOINTERFACE);
    Check(exec->put_Path(TBstr(args.Program).get()));
    TBstr path;
    Check(exec->get_Path(path.put()));
    Check(exec->put_WorkingDirectory(TBstr(TaskWorkingFolder(path.str())).get()));
    Check(exec->put_Arguments(TBstr(args.Arguments).get()));

    TComPtr<ITriggerCollection> triggers;
    Check(definition->get_Triggers(triggers.put()));
    SetUpTrigger(triggers.get(), args, startBoundary);

    TComPtr<ITaskFolder> other;
    ITaskFolder* where = FRoot.get();
    if (args.Folder != kRoot) {
        other = GetTaskFolder(args.Folder);
        if (!other) Check(FRoot->CreateFolder(TBstr(args.Folder).get(), TVariant(std::wstring()).get(), other.put()));
        if (!other) return false;
        where = other.get();
    }
    TVariant empty{std::wstring()};
    TComPtr<IRegisteredTask> registered;
    Check(where->RegisterTaskDefinition(TBstr(args.Name).get(), definition.get(), TASK_CREATE_OR_UPDATE, empty.get(),
                                        empty.get(), TASK_LOGON_INTERACTIVE_TOKEN, empty.get(), registered.put()));
    if (registered) return true;

    // Accepted but no task handed back: the OS's command-line tool tries.
    auto plan = PlanSchtasksFallback(args.TriggerKind, args.WeekDays, args.MonthDays);
    if (!plan) return false;
    return CreateTaskBySchtasks(args.Name, args.Program, args.Arguments, args.StartTime, plan->DayNumber,
                                plan->WeekdayIndex, plan->Kind);
}

bool TWinTaskScheduler2::CreateTaskBySchtasks(const std::wstring& name, const std::wstring& program,
                                              const std::wstring& arguments, TTime startTime, uint32_t dayNumber,
                                              int32_t weekdayIndex, int32_t kind) {
    auto line = BuildSchtasksCommandLine(name, program, arguments, startTime, dayNumber, weekdayIndex, kind);
    if (!line) return false;
    // The tool from the system folder, never one found first beside the
    // program or in the current folder.
    wchar_t system[MAX_PATH];
    UINT n = GetSystemDirectoryW(system, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return false;
    std::wstring tool = std::wstring(L"\"") + system + L"\\schtasks.exe\"";
    RunAndPump(tool + line->substr(std::wstring(L"schtasks").size()), SW_HIDE);
    return TaskExists(name, kRoot, L"");
}

void TWinTaskScheduler2::Release() {
    FRoot.reset();
    FService.reset();
}

TWinTaskScheduler2& SystemTaskScheduler2() {
    // Never destroyed by the runtime: released through ReleaseTaskSchedulers
    // while COM is still up.
    static auto* scheduler = new TWinTaskScheduler2;
    return *scheduler;
}
