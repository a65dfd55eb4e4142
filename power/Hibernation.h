#pragma once
// Hibernation only works when the OS has it switched on, which shows as the
// hibernation file on drive C. Pressing the hibernation choice checks for the
// file and offers to switch hibernation on with the power-configuration tool.

#include <cstdint>
#include <string>

#include "power/PowerUi.h"

// Drive C whatever the system drive is: the check has always looked there.
constexpr wchar_t kHibernationFile[] = L"c:\\hiberfil.sys";
constexpr int kShowHidden = 0;                  // SW_HIDE
constexpr uint32_t kWaitInfinite = 0xFFFFFFFFu;  // INFINITE

// File facts and child processes the check needs.
class IHibernationSystem {
public:
    virtual ~IHibernationSystem() = default;
    virtual bool FileExists(const std::wstring& path) = 0;
    // The child's exit code, -1 when it could not be started.
    virtual int32_t RunAndWait(const std::wstring& commandLine, int showMode, uint32_t timeoutMs) = 0;
    // The OS's own program folder (System32), empty when unknown.
    virtual std::wstring SystemFolder() = 0;
};

// The main window's hibernation choice.
class IHibernationHost : public IPowerUi {
public:
    virtual bool IsHibernationSelected() = 0;
    virtual void DisableHibernationChoice() = 0;
};

// The tool is named by its full path in the system folder: the program runs
// elevated, and a bare name is searched first beside the program and in the
// current folder, where anyone may have put a program of that name.
// Empty when the system folder is unknown.
std::wstring HibernationOnCommand(const std::wstring& systemFolder);

// The radio-change event of the hibernation choice, raised before the choice
// changes. Leaves `Dochange` alone when the choice may go ahead; sets it to
// false (and disables the choice) when hibernation could not be switched on.
// Taking the check mark, storing the action and redrawing the status line stay
// with the main window, as for every other action choice.
void HibernationChoicePressed(IHibernationHost& host, IHibernationSystem& system, bool& Dochange);

// --- Win32 layer (Hibernation_win.cpp) -----------------------------------------
