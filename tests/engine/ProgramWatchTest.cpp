// The program-ends rule over a fake process source.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/ProgramWatch.h"
#include "system/TextUtil.h"

namespace {

// Processes by name; a wait is a process id held until its process ends.
struct FakeProcesses : IProcessSource {
    std::map<int, std::wstring> running;  // id -> name
    std::vector<int> waited;
    int nextId = 100;
    int lookups = 0;

    int Start(const std::wstring& name) {
        running[nextId] = name;
        return nextId++;
    }
    void End(int id) { running.erase(id); }

    int Attach(const std::wstring& name) override {
        ++lookups;
        for (const auto& [id, n] : running) {
            if (SameText(n, name) && std::find(waited.begin(), waited.end(), id) == waited.end()) waited.push_back(id);
        }
        return static_cast<int>(waited.size());
    }
    int StillRunning() override {
        std::erase_if(waited, [&](int id) { return !running.count(id); });
        return static_cast<int>(waited.size());
    }
    void Release() override { waited.clear(); }
    std::vector<TRunningProgram> List() override { return {}; }
};

TEST(ProgramWatch, RefusedWhenTheProgramDoesNotRun) {
    FakeProcesses p;
    p.Start(L"other.exe");
    TProgramWatch watch;
    EXPECT_FALSE(watch.Start(L"render.exe", p));
    EXPECT_FALSE(watch.Start(L"", p));
    EXPECT_TRUE(p.waited.empty());
    p.Start(L"Render.EXE");
    EXPECT_TRUE(watch.Start(L"render.exe", p)) << "names compare without regard to case";
}

// A script of seconds: what happens to the processes at each second, and the
// state expected after that second's step.
TEST(ProgramWatch, EndsOnlyAfterTheLastProcessAndTheRestartGrace) {
    enum Event { None, EndFirst, EndSecond, StartNew, EndNew };
    struct Case {
        const char* Name;
        std::vector<std::pair<int, Event>> Events;  // second -> event
        int EndedAtSecond;                          // the second the watch reports Ended; -1 never within 60 s
        int EndSeenAtSecond;                        // EndedAt() in seconds
    } cases[] = {
        {"both processes end together", {{5, EndFirst}, {5, EndSecond}}, 5 + 15, 5},
        {"two processes: the last one decides", {{5, EndFirst}, {9, EndSecond}}, 9 + 15, 9},
        {"an updater restarting itself within the grace is waited on again",
         {{5, EndFirst}, {9, EndSecond}, {12, StartNew}, {30, EndNew}}, 30 + 15, 30},
        {"a new copy after the grace does not bring it back", {{5, EndFirst}, {9, EndSecond}, {25, StartNew}}, 24, 9},
        {"still running", {}, -1, 0},
    };
    for (const Case& c : cases) {
        FakeProcesses p;
        int first = p.Start(L"render.exe");
        int second = p.Start(L"render.exe");
        p.Start(L"other.exe");
        int fresh = 0;
        TProgramWatch watch;
        ASSERT_TRUE(watch.Start(L"render.exe", p)) << c.Name;
        int endedAt = -1;
        for (int s = 1; s <= 60 && endedAt < 0; ++s) {
            for (auto [at, e] : c.Events) {
                if (at != s) continue;
                if (e == EndFirst) p.End(first);
                if (e == EndSecond) p.End(second);
                if (e == StartNew) fresh = p.Start(L"RENDER.exe");
                if (e == EndNew) p.End(fresh);
            }
            if (watch.Step(s * 1000ull, p) == TProgramState::Ended) endedAt = s;
        }
        EXPECT_EQ(endedAt, c.EndedAtSecond) << c.Name;
        if (endedAt >= 0) {
            EXPECT_EQ(watch.EndedAt(), c.EndSeenAtSecond * 1000ull) << c.Name;
            EXPECT_TRUE(p.waited.empty()) << c.Name << ": no wait is left open";
        }
    }
}

TEST(ProgramWatch, WhileItRunsOnlyTheWaitsAreAsked) {
    FakeProcesses p;
    p.Start(L"render.exe");
    TProgramWatch watch;
    ASSERT_TRUE(watch.Start(L"render.exe", p));
    const int lookupsAtStart = p.lookups;
    for (int s = 1; s <= 100; ++s) watch.Step(s * 1000ull, p);
    EXPECT_EQ(p.lookups, lookupsAtStart) << "no lookup of names every second";
}

TEST(ProgramWatch, TypedNamesBecomeProgramFileNames) {
    struct Case {
        const wchar_t* Typed;
        const wchar_t* Name;
    } cases[] = {
        {L"render", L"render.exe"},
        {L"  render.exe ", L"render.exe"},
        {L"\"C:\\Program Files\\Tool\\tool.exe\"", L"tool.exe"},
        {L"C:/tools/backup.com", L"backup.com"},
        {L"", L""},
        {L"C:\\dir\\", L""},
    };
    for (const Case& c : cases) EXPECT_EQ(ProgramFileName(c.Typed), c.Name) << WideToUtf8(c.Typed);
}

}  // namespace
