#pragma once
// "When a program ends": waits on the processes of one program file and says
// when the last of them has ended. A program that restarts itself (an updater,
// a launcher that hands over to the real program) must not end the wait early,
// so an end is only taken once no process of that name has come back for the
// restart grace period; one that comes back within it is waited on again.

#include <cstdint>
#include <string>
#include <vector>

// A running program as the editor's list shows it: display text only, never a
// path or a command.
struct TRunningProgram {
    std::wstring Name;   // the program file's name, "render.exe"
    std::wstring Title;  // the title of one of its visible windows; may be empty
    uintptr_t Icon = 0;  // its small icon where the system has one, owned by the source
    bool operator==(const TRunningProgram&) const = default;
};

// The system's processes, behind a seam so that the rule runs over a fake.
class IProcessSource {
public:
    virtual ~IProcessSource() = default;
    // Starts waiting on every running process of that file name (case does not
    // matter) not waited on yet; answers how many are waited on afterwards.
    virtual int Attach(const std::wstring& name) = 0;
    // Drops the waits whose process has ended; answers how many still run.
    // Asks the waits only, not the list of processes.
    virtual int StillRunning() = 0;
    // Drops every wait.
    virtual void Release() = 0;
    // The running programs, one entry per name: those with a window first, then by
    // name. Their icons live until the next call.
    virtual std::vector<TRunningProgram> List() = 0;
};

// How long after the last process ended a new process of the same name still
// counts as the same program coming back (an updater replacing itself takes a
// few seconds).
constexpr uint64_t kRestartGraceMs = 15000;

enum class TProgramState {
    Running,  // at least one process waited on still runs
    Grace,    // the last one ended; a new one within the grace period is waited on again
    Ended,    // none came back: the program has ended
};

class TProgramWatch {
public:
    // Starts the watch; false when no process of that name runs.
    bool Start(const std::wstring& name, IProcessSource& source);
    // One step of the tick at `awakeMs` (milliseconds awake, sleep not counted).
    TProgramState Step(uint64_t awakeMs, IProcessSource& source);
    TProgramState State() const { return FState; }
    // When the last process was seen gone (awake milliseconds); meaningful from Grace on.
    uint64_t EndedAt() const { return FEndedAt; }
    const std::wstring& Name() const { return FName; }

private:
    std::wstring FName;
    TProgramState FState = TProgramState::Ended;
    uint64_t FEndedAt = 0;
};

// A typed or chosen name as the watch takes it: trimmed, a path cut to its
// file name, ".exe" added when no extension is given. Empty when nothing is left.
std::wstring ProgramFileName(const std::wstring& typed);

// --- Win32 layer (ProgramWatch_win.cpp) -------------------------------------------
