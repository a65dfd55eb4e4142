#include <gtest/gtest.h>

#include "shell/Entry.h"

namespace {

struct FakeEntryOs : IEntryOs {
    bool running = false;
    bool mutexTaken = false;
    std::vector<std::string> calls;
    bool HandOverToRunningCopy() override {
        calls.push_back("find");
        if (running) calls.push_back("handover");
        return running;
    }
    void StartPlainCopy() override { calls.push_back("relaunch"); }
    void RemoveLogonTask() override { calls.push_back("unregister"); }
    bool InstanceMutexExisted() override {
        calls.push_back("mutex");
        return mutexTaken;
    }
    void RunApplication() override { calls.push_back("run"); }
    void EndRunningCopies() override { calls.push_back("close"); }
};

using Calls = std::vector<std::string>;

TEST(Entry, Steps) {
    struct Case {
        const char* name;
        std::vector<std::wstring> args;
        bool running, mutexTaken;
        Calls expected;
    } cases[] = {
        {"first start", {}, false, false, {"find", "mutex", "run"}},
        {"second start hands over", {}, true, false, {"find", "handover"}},
        {"hand-over wins over $UAC", {L"$UAC"}, true, false, {"find", "handover"}},
        {"$UAC relaunches", {L"$UAC"}, false, false, {"find", "relaunch"}},
        {"$UAC relaunches even with the mutex taken", {L"$UAC"}, false, true, {"find", "relaunch"}},
        {"switch is case-sensitive", {L"$uac"}, false, false, {"find", "mutex", "run"}},
        {"only the first argument counts", {L"-a", L"$UAC"}, false, false, {"find", "mutex", "run"}},
        {"-a is an ordinary start here", {L"-a"}, false, false, {"find", "mutex", "run"}},
        {"a start racing the first ends silently", {}, false, true, {"find", "mutex"}},
        {"/unregister removes the logon task and ends", {L"/unregister"}, false, false, {"unregister"}},
        {"/unregister beside a running copy", {L"/unregister"}, true, true, {"unregister"}},
        {"/unregister counts only first", {L"-a", L"/unregister"}, false, false, {"find", "mutex", "run"}},
        {"/UNREGISTER is no switch", {L"/UNREGISTER"}, false, false, {"find", "mutex", "run"}},
        // The installer ends the running copy before it replaces the files: no hand-over to it.
        {"/close ends the running copy and ends", {L"/close"}, true, true, {"close"}},
        {"/close with no copy running", {L"/close"}, false, false, {"close"}},
        {"/close counts only first", {L"-a", L"/close"}, false, false, {"find", "mutex", "run"}},
    };
    for (auto& c : cases) {
        FakeEntryOs os;
        os.running = c.running;
        os.mutexTaken = c.mutexTaken;
        EXPECT_EQ(RunEntry(c.args, os), 0) << c.name;
        EXPECT_EQ(os.calls, c.expected) << c.name;
    }
}

}  // namespace
