#pragma once
// The Win32 side of ProgramWatch.h.

#include <memory>

#include "engine/ProgramWatch.h"

// Waits on process handles (opened for SYNCHRONIZE only); the list of processes
// is read only to attach. Names from other processes are display text and a
// key to compare, never a path or a command.
class TWinProcessSource final : public IProcessSource {
public:
    TWinProcessSource();
    ~TWinProcessSource() override;
    int Attach(const std::wstring& name) override;
    int StillRunning() override;
    void Release() override;
    std::vector<TRunningProgram> List() override;

private:
    struct TWaits;
    std::unique_ptr<TWaits> FWaits;
    std::vector<uintptr_t> FIcons;  // of the last list
    void DropIcons();
};
