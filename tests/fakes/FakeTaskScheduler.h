/*
 * Fakes of the two task scheduler adapters and of the sink for registration errors, each keeping
 * what it holds in a map and writing one text line per call into `Calls`. The version-2 fake
 * stores tasks by exact name and can be scripted to throw TTaskSchedulerError from one named
 * operation or to act as unreachable. The version-1 fake stores items under a lower-cased key and
 * hands out items that carry that key. AddTriggerAndSave uses the key to find the stored item
 * again, so it needs an item created or activated through the same fake. The message fake copies
 * the language keys and the detail of each error shown.
 */
#pragma once
// Hand-written fakes of the two task scheduler adapters and of the message
// box the registration uses. Each keeps the tasks it holds and records every
// call in order.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Public/SystemTask.h"
#include "Public/TaskScheduler.h"
#include "system/TextUtil.h"

class TFakeTaskScheduler2 : public TTaskScheduler2 {
public:
    struct TStoredTask {
        std::wstring Program;
        TNewTaskArgs Args;
    };
    // Tasks of the root folder by their exact name.
    std::map<std::wstring, TStoredTask> Tasks;
    std::vector<std::wstring> Calls;
    // When false, exists and register answer false without touching Tasks, and remove leaves Tasks
    // as it is.
    bool Reachable = true;
    // When set, the named operation ("exists", "remove", "register") throws
    // this code, as an interface error would.
    std::wstring FailingCall;
    int32_t FailingCode = 0;

    // Seeds a task with empty arguments, standing in for one registered earlier.
    void Add(const std::wstring& name, const std::wstring& program) { Tasks[name] = {program, {}}; }

    // The call is logged and the scripted throw checked before Reachable, so a throw wins even
    // when unreachable; an empty program matches any stored task, otherwise the programs are
    // compared with SameText.
    bool TaskExists(const std::wstring& name, const std::wstring& folder, const std::wstring& program) override {
        Calls.push_back(L"exists " + name + L" in " + folder + (program.empty() ? L"" : L" for " + program));
        MaybeFail(L"exists");
        if (!Reachable) return false;
        auto it = Tasks.find(name);
        if (it == Tasks.end()) return false;
        return program.empty() || SameText(it->second.Program, program);
    }
    // The answer is whether the name is gone afterwards, so removing a task that never existed
    // counts as success.
    bool RemoveTask(const std::wstring& name, const std::wstring& folder) override {
        Calls.push_back(L"remove " + name + L" in " + folder);
        MaybeFail(L"remove");
        if (Reachable) Tasks.erase(name);
        return Tasks.count(name) == 0;
    }
    // An existing task of the same name is overwritten.
    bool RegisterNewTask(const TNewTaskArgs& args) override {
        Calls.push_back(L"register " + args.Name + L" in " + args.Folder);
        MaybeFail(L"register");
        if (!Reachable) return false;
        Tasks[args.Name] = {args.Program, args};
        return true;
    }

private:
    // The text is fixed; only FailingCode differs between scripted failures.
    void MaybeFail(const std::wstring& call) {
        if (FailingCall == call) throw TTaskSchedulerError(FailingCode, L"Not implemented.\r\n");
    }
};

class TFakeTaskScheduler1 : public TTaskScheduler1 {
public:
    struct TStoredItem {
        TWorkItemArgs Args;
        std::vector<TTaskTrigger1> Triggers;
        bool Saved = false;
    };
    // Work items by name; 1.0 names are file names, so without regard to case.
    std::map<std::wstring, TStoredItem> Items;
    std::vector<std::wstring> Calls;
    bool FailCreate = false;
    bool OfferTask = true;  // whether a new item answers for the task interface

    class TFakeItem : public TWorkItem {
    public:
        // Holds the lower-cased key under which the item is stored in Items.
        explicit TFakeItem(std::wstring key) : Key(std::move(key)) {}
        std::wstring Key;
    };

    // Unknown names give nullptr; the lower-cased key lets later calls find the item whatever the
    // case of `name`.
    std::unique_ptr<TWorkItem> ActivateWorkItem(const std::wstring& name) override {
        Calls.push_back(L"activate " + name);
        if (!Items.count(LowerCase(name))) return nullptr;
        return std::make_unique<TFakeItem>(LowerCase(name));
    }
    int32_t DeleteWorkItem(const std::wstring& name) override {
        Calls.push_back(L"delete " + name);
        // 0 when an item was erased, otherwise one fixed failure code.
        return Items.erase(LowerCase(name)) ? 0 : static_cast<int32_t>(0x80070002);
    }
    // Fails when FailCreate is set or the lower-cased name is taken; a new item starts with no
    // triggers and unsaved, and with OfferTask false the answer is still true but `task` is left
    // unset.
    bool CreateWorkItem(const TWorkItemArgs& args, std::unique_ptr<TWorkItem>& task) override {
        Calls.push_back(L"create " + args.Name);
        std::wstring key = LowerCase(args.Name);
        if (FailCreate || Items.count(key)) return false;
        Items[key] = {args, {}, false};
        if (OfferTask) task = std::make_unique<TFakeItem>(key);
        return true;
    }
    // `task` must be a TFakeItem from this fake, and Items.at throws std::out_of_range if the item
    // was deleted meanwhile; each call appends a trigger and marks the item saved.
    bool AddTriggerAndSave(TWorkItem& task, const TTaskTrigger1& trigger) override {
        auto& item = Items.at(static_cast<TFakeItem&>(task).Key);
        Calls.push_back(L"trigger+save " + item.Args.Name);
        item.Triggers.push_back(trigger);
        item.Saved = true;
        return true;
    }
};

class TFakeTaskMessages : public TSystemTaskMessages {
public:
    struct TShown {
        std::wstring CaptionKey, TextSection, TextKey, TextDefault, Detail;
    };
    std::vector<TShown> Shown;
    // Keeps the keys and the default text rather than a translation, so a test can check which
    // entry was asked for.
    void ShowTaskError(const TLangKey& caption, const TLangKey& text, const std::wstring& detail) override {
        Shown.push_back({caption.Key, text.Section, text.Key, text.Default, detail});
    }
};
