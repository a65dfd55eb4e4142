#include "Public/TaskScheduler1_win.h"

#include <lmcons.h>

#include "Public/SystemTask_win.h"
#include "Public/TaskScheduler2_win.h"
#include "system/ComOnDemand_win.h"

static_assert(sizeof(TASK_TRIGGER) == 48);

namespace {

TASK_TRIGGER ToOsTrigger(const TTaskTrigger1& t) {
    TASK_TRIGGER os{};
    os.cbTriggerSize = t.cbTriggerSize;
    os.Reserved1 = t.Reserved1;
    os.wBeginYear = t.wBeginYear;
    os.wBeginMonth = t.wBeginMonth;
    os.wBeginDay = t.wBeginDay;
    os.wEndYear = t.wEndYear;
    os.wEndMonth = t.wEndMonth;
    os.wEndDay = t.wEndDay;
    os.wStartHour = t.wStartHour;
    os.wStartMinute = t.wStartMinute;
    os.MinutesDuration = t.MinutesDuration;
    os.MinutesInterval = t.MinutesInterval;
    os.rgFlags = t.rgFlags;
    os.TriggerType = static_cast<TASK_TRIGGER_TYPE>(t.TriggerType);
    static_assert(sizeof(os.Type) == sizeof(t.TypeArg));
    memcpy(&os.Type, t.TypeArg, sizeof(t.TypeArg));
    os.Reserved2 = t.Reserved2;
    os.wRandomMinutesInterval = t.wRandomMinutesInterval;
    return os;
}

}  // namespace

TWinTaskScheduler1::TWinTaskScheduler1() : FTextBuffer(new wchar_t[kWorkItemTextMaxChars + 1]) {}

ITaskScheduler* TWinTaskScheduler1::Scheduler(bool startService) {
    if (FScheduler) return FScheduler.get();
    if (startService) StartScheduleService();
    EnsureCom();
    CoCreateInstance(CLSID_CTaskScheduler, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskScheduler, FScheduler.put_void());
    return FScheduler.get();
}

const wchar_t* TWinTaskScheduler1::Text(const std::wstring& text) {
    if (text.size() > kWorkItemTextMaxChars) return nullptr;
    text.copy(FTextBuffer.get(), text.size());
    FTextBuffer[text.size()] = L'\0';
    return FTextBuffer.get();
}

std::unique_ptr<TWorkItem> TWinTaskScheduler1::ActivateWorkItem(const std::wstring& name) {
    ITaskScheduler* scheduler = Scheduler(true);
    const wchar_t* text = Text(name);
    if (!scheduler || !text) return nullptr;
    TComPtr<IUnknown> found;
    if (scheduler->Activate(text, IID_ITask, found.put()) != S_OK || !found) return nullptr;
    auto item = std::make_unique<TWinWorkItem>();
    item->Task.reset(static_cast<ITask*>(found.release()));  // asked for as ITask
    return item;
}

int32_t TWinTaskScheduler1::DeleteWorkItem(const std::wstring& name) {
    ITaskScheduler* scheduler = Scheduler(false);
    if (!scheduler) return -1;
    const wchar_t* text = Text(name);
    if (!text) return static_cast<int32_t>(E_INVALIDARG);
    // The scheduler service reads a freshly saved item for a moment; a delete
    // that meets it is tried again shortly rather than leaving the item behind.
    HRESULT hr = scheduler->Delete(text);
    for (int attempt = 0; hr == HRESULT_FROM_WIN32(ERROR_SHARING_VIOLATION) && attempt < 20; ++attempt) {
        Sleep(50);
        hr = scheduler->Delete(text);
    }
    return static_cast<int32_t>(hr);
}

bool TWinTaskScheduler1::CreateWorkItem(const TWorkItemArgs& args, std::unique_ptr<TWorkItem>& task) {
    task.reset();
    ITaskScheduler* scheduler = Scheduler(true);
    const wchar_t* name = Text(args.Name);
    if (!scheduler || !name) return false;
    // Asked for as ITask: some schedulers hand out nothing else.
    TComPtr<IUnknown> item;
    if (FAILED(scheduler->NewWorkItem(name, CLSID_CTask, IID_ITask, item.put())) || !item) return false;
    auto created = std::make_unique<TWinWorkItem>();
    created->Task = item.As<ITask>(IID_ITask);
    if (!created->Task) return true;

    // A text that does not fit the buffer would leave the item half set.
    for (const std::wstring* text : {&args.Program, &args.Parameters, &args.Comment, &args.WorkingFolder}) {
        if (text->size() > kWorkItemTextMaxChars) return false;
    }
    ITask* t = created->Task.get();
    t->SetApplicationName(Text(args.Program));
    t->SetParameters(Text(args.Parameters));
    t->SetComment(Text(args.Comment));
    t->SetWorkingDirectory(Text(args.WorkingFolder));
    // An empty account name would mean the system account: then none is set,
    // and saving the item fails rather than running it with those rights.
    std::wstring account = GetAccountName();
    if (!account.empty()) t->SetAccountInformation(Text(account), nullptr);
    t->SetFlags(args.Flags);
    task = std::move(created);
    return true;
}

bool TWinTaskScheduler1::AddTriggerAndSave(TWorkItem& task, const TTaskTrigger1& trigger) {
    auto* item = dynamic_cast<TWinWorkItem*>(&task);
    if (!item || !item->Task) return false;
    WORD index = 0;
    TComPtr<ITaskTrigger> osTrigger;
    if (FAILED(item->Task->CreateTrigger(&index, osTrigger.put())) || !osTrigger) return false;
    TASK_TRIGGER record = ToOsTrigger(trigger);
    if (FAILED(osTrigger->SetTrigger(&record))) return false;
    auto file = item->Task.As<IPersistFile>(IID_IPersistFile);
    if (!file) return false;
    return SUCCEEDED(file->Save(nullptr, TRUE));
}

void TWinTaskScheduler1::Release() { FScheduler.reset(); }

std::wstring GetAccountName() {
    wchar_t name[UNLEN + 1] = {};
    DWORD size = UNLEN + 1;
    if (!GetUserNameW(name, &size)) return {};
    return name;
}

TWinTaskScheduler1& SystemTaskScheduler1() {
    // Never destroyed by the runtime: released through ReleaseTaskSchedulers
    // while COM is still up.
    static auto* scheduler = new TWinTaskScheduler1;
    return *scheduler;
}
