#pragma once
// Hand-written fakes of the power seams: every call is written, in order, into
// one shared journal, so a test sees the order across the OS and the window.

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "power/ActionExecutor.h"
#include "power/Hibernation.h"
#include "power/PowerOps.h"
#include "system/TextUtil.h"

using TJournal = std::vector<std::string>;

inline std::string Hex(uint32_t value) {
    char buf[16];
    std::snprintf(buf, sizeof(buf), "0x%X", value);
    return buf;
}

class TFakePowerOps final : public IPowerOps {
public:
    explicit TFakePowerOps(TJournal& journal) : FJournal(journal) {}

    // Answers; the OS accepts everything unless a test says otherwise.
    bool PrivilegeAnswer = true;
    bool ExitAnswer = true;
    bool SuspendAnswer = true;
    bool LockAnswer = true;
    std::wstring ErrorText = L"Access is denied.";
    std::function<void()> OnSuspend;

    bool EnablePrivilege(const std::wstring& name, bool enable) override {
        Write("EnablePrivilege " + WideToUtf8(name) + (enable ? " on" : " off"));
        return PrivilegeAnswer;
    }
    bool ExitWindowsEx(uint32_t flags, uint32_t reason) override {
        Write("ExitWindowsEx " + Hex(flags) + " reason " + Hex(reason));
        return ExitAnswer;
    }
    bool SetSuspendState(bool hibernate, bool force, bool disableWakeEvents) override {
        Write(std::string("SetSuspendState ") + Flag(hibernate) + "," + Flag(force) + "," + Flag(disableWakeEvents));
        if (OnSuspend) OnSuspend();  // the time spent asleep
        return SuspendAnswer;
    }
    uint32_t SetThreadExecutionState(uint32_t flags) override {
        Write("SetThreadExecutionState " + Hex(flags));
        return kEsContinuous;
    }
    bool LockWorkStation() override {
        Write("LockWorkStation");
        return LockAnswer;
    }
    void DisplayOff() override { Write("DisplayOff"); }
    void EndOwnProcess() override { Write("EndOwnProcess"); }
    std::wstring LastErrorText() override { return ErrorText; }

private:
    static const char* Flag(bool b) { return b ? "TRUE" : "FALSE"; }
    void Write(std::string line) { FJournal.push_back(std::move(line)); }
    TJournal& FJournal;
};

// The main window's side: texts come back as "[Section/Key] English default",
// so a journal line shows which entry of the language file was asked for.
template <typename Base>
class TFakeUi : public Base {
public:
    explicit TFakeUi(TJournal& journal) : FJournal(journal) {}

    std::vector<int> Answers;  // modal results, in order; OK (1) once they run out

    std::wstring GetLangText(const std::wstring& section, const std::wstring& key,
                             const std::wstring& englishDefault) override {
        return L"[" + section + L"/" + key + L"] " + englishDefault;
    }
    int MsgDlg(const std::wstring& title, const std::wstring& msg, IPowerUi::TIcon icon,
               IPowerUi::TButtons buttons) override {
        static const char* const kIcons[] = {"warning", "error", "information", "confirmation"};
        Write("MsgDlg " + WideToUtf8(title) + " | " + WideToUtf8(msg) + " | " + kIcons[static_cast<int>(icon)] +
              (buttons == IPowerUi::TButtons::YesNo ? " | Yes,No" : " | OK"));
        if (FNextAnswer < Answers.size()) return Answers[FNextAnswer++];
        return mrOk;
    }

protected:
    void Write(std::string line) { FJournal.push_back(std::move(line)); }

private:
    TJournal& FJournal;
    size_t FNextAnswer = 0;
};

class TFakeActionHost final : public TFakeUi<IActionHost> {
public:
    using TFakeUi::TFakeUi;
};

class TFakeHibernationHost final : public TFakeUi<IHibernationHost> {
public:
    using TFakeUi::TFakeUi;
    bool Selected = false;

    bool IsHibernationSelected() override { return Selected; }
    void DisableHibernationChoice() override { Write("DisableHibernationChoice"); }
};

// The file system and child processes: running the switch-on command can make
// the hibernation file appear, as the real tool does when it succeeds.
class TFakeHibernationSystem final : public IHibernationSystem {
public:
    explicit TFakeHibernationSystem(TJournal& journal) : FJournal(journal) {}

    bool FilePresent = false;
    bool CommandCreatesFile = false;
    int32_t ExitCode = 0;
    std::wstring System32 = L"C:\\Windows\\system32";

    bool FileExists(const std::wstring& path) override {
        FJournal.push_back("FileExists " + WideToUtf8(path));
        return FilePresent && SameText(path, kHibernationFile);
    }
    int32_t RunAndWait(const std::wstring& commandLine, int showMode, uint32_t timeoutMs) override {
        FJournal.push_back("RunAndWait " + WideToUtf8(commandLine) + " show " + std::to_string(showMode) +
                           " wait " + Hex(timeoutMs));
        if (CommandCreatesFile) FilePresent = true;
        return ExitCode;
    }
    std::wstring SystemFolder() override { return System32; }

private:
    TJournal& FJournal;
};
