#include "Public/TaskScheduler2_win.h"

#include <vector>

#include "Public/SystemTask_win.h"
#include "Public/TaskScheduler1_win.h"
#include "system/ComOnDemand_win.h"
#include "system/OsFacts_win.h"
#include "system/TextUtil.h"
#include "system/WinHandles_win.h"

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
    EnsureCom();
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
    // Looked up by its name rather than by walking the folder's list, which
    // not every scheduler can count.
    TComPtr<IRegisteredTask> task;
    HRESULT hr = where->GetTask(TBstr(name).get(), task.put());
    if (hr == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) || hr == HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND)) return false;
    Check(hr);
    if (!task) return false;
    TBstr taskName;
    Check(task->get_Name(taskName.put()));
    // The name is matched exactly: one that differs in case is another task.
    if (taskName.str() != name) return false;
    return program.empty() || SameText(FirstActionPath(task.get()), program);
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

TComPtr<IRegisteredTask> TWinTaskScheduler2::RegisterTaskXml(const std::wstring& name, const std::wstring& xml,
                                                             const std::wstring& folder) {
    if (!ConnectScheduler()) return {};
    TComPtr<ITaskFolder> other;
    ITaskFolder* where = FRoot.get();
    if (folder != kRoot) {
        other = GetTaskFolder(folder);
        if (!other) Check(FRoot->CreateFolder(TBstr(folder).get(), TVariant(std::wstring()).get(), other.put()));
        if (!other) return {};
        where = other.get();
    }
    // No user or password: the task runs with the registering user's logon.
    TVariant none;
    TComPtr<IRegisteredTask> registered;
    Check(where->RegisterTask(TBstr(name).get(), TBstr(xml).get(), TASK_CREATE_OR_UPDATE, none.get(), none.get(),
                              TASK_LOGON_INTERACTIVE_TOKEN, none.get(), registered.put()));
    return registered;
}

bool TWinTaskScheduler2::RegisterNewTask(const TNewTaskArgs& args) {
    if (!ConnectScheduler()) return false;
    auto xml = BuildTaskXml(args, LocalNow());
    if (!xml) return false;
    if (RegisterTaskXml(args.Name, *xml, args.Folder)) return true;
    // Accepted but no task handed back: the OS's command-line tool tries the same definition.
    return CreateTaskBySchtasks(args.Name, *xml);
}

bool TWinTaskScheduler2::CreateTaskBySchtasks(const std::wstring& name, const std::wstring& xml) {
    wchar_t folder[MAX_PATH + 1];
    DWORD n = GetTempPathW(MAX_PATH + 1, folder);
    if (n == 0 || n > MAX_PATH) return false;
    wchar_t file[MAX_PATH];
    if (!GetTempFileNameW(folder, L"dtx", 0, file)) return false;
    bool written = false;
    {
        THandle out(CreateFileW(file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY, nullptr));
        if (out.get() == INVALID_HANDLE_VALUE) {
            out.release();
        } else {
            // The XML says UTF-16; the tool reads it by its byte-order mark.
            std::wstring text = L"\xFEFF" + xml;
            DWORD bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
            DWORD done = 0;
            written = WriteFile(out.get(), text.data(), bytes, &done, nullptr) && done == bytes;
        }
    }
    auto line = written ? BuildSchtasksCommandLine(name, file) : std::nullopt;
    if (line) {
        // The tool from the system folder, never one found first beside the
        // program or in the current folder.
        wchar_t system[MAX_PATH];
        UINT length = GetSystemDirectoryW(system, MAX_PATH);
        if (length > 0 && length < MAX_PATH) {
            std::wstring tool = std::wstring(L"\"") + system + L"\\schtasks.exe\"";
            RunAndPump(tool + line->substr(std::wstring(L"schtasks").size()), SW_HIDE);
        }
    }
    DeleteFileW(file);
    return line && TaskExists(name, kRoot, L"");
}

std::wstring CurrentUserAccount() {
    std::wstring account;
    HANDLE token = nullptr;
    if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
        THandle owned(token);
        DWORD size = 0;
        GetTokenInformation(token, TokenUser, nullptr, 0, &size);
        std::vector<BYTE> buffer(size);
        if (size && GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) {
            PSID sid = reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid;
            wchar_t name[256], domain[256];
            DWORD nameSize = 256, domainSize = 256;
            SID_NAME_USE use;
            if (LookupAccountSidW(nullptr, sid, name, &nameSize, domain, &domainSize, &use)) {
                account = domainSize ? std::wstring(domain) + L"\\" + name : std::wstring(name);
            }
        }
    }
    return account.empty() ? GetAccountName() : account;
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
