#pragma once
// A shell for the tray icon that records every call with a copy of the record,
// answers as scripted, and lets a test play the hidden window's messages.

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "tray/TrayIcon.h"

class TFakeIcon : public TIconImage {
public:
    explicit TFakeIcon(uintptr_t handle) : FHandle(handle) {}
    uintptr_t Handle() const override { return FHandle; }

private:
    uintptr_t FHandle;
};

inline TIcon FakeIcon(uintptr_t handle) { return std::make_shared<TFakeIcon>(handle); }

struct TFakeShellCall {
    TNotifyMessage Message;
    TNotifyIconData Data;
    bool Result;
};

// What the fake saw, kept apart from the fake so that a test can read it after
// the component (which owns the fake) is gone.
struct TFakeTrayLog {
    std::vector<TFakeShellCall> Calls;
    // Every call in order, shell calls included: "add", "modify", "delete",
    // "sleep 2000", "timer on 1000", "timer off", "foreground", "process", "window destroyed".
    std::vector<std::string> Steps;
    ITrayWindowTarget* Target = nullptr;
    // The messages let through the filter for the hidden window, in order.
    std::vector<uint32_t> Allowed;
};

class TFakeTrayShell : public ITrayShell {
public:
    static constexpr uintptr_t kWindow = 0x3A0C4;
    static constexpr uint32_t kTaskbarCreated = 0xC0F2;
    static constexpr uintptr_t kProgramIcon = 0x1111;

    explicit TFakeTrayShell(std::shared_ptr<TFakeTrayLog> log) : FLog(std::move(log)) {}

    // Scripted answers: the next calls answer these in order, later ones succeed.
    std::deque<bool> Results;
    bool TaskBarPresent = true;
    std::wstring Title = L"Dormero";
    TShiftState Keys = 0;
    TTrayPoint Cursor{640, 780};

    uintptr_t CreateHiddenWindow(ITrayWindowTarget& target) override {
        FLog->Target = &target;
        return kWindow;
    }
    void DestroyHiddenWindow() override {
        FLog->Target = nullptr;
        FLog->Steps.push_back("window destroyed");
    }
    uint32_t TaskbarCreatedMessage() override { return kTaskbarCreated; }
    void AllowMessageFromShell(uint32_t message) override { FLog->Allowed.push_back(message); }
    bool NotifyIcon(TNotifyMessage message, const TNotifyIconData& data) override {
        bool result = true;
        if (!Results.empty()) {
            result = Results.front();
            Results.pop_front();
        }
        FLog->Calls.push_back({message, data, result});
        static const char* const names[] = {"add", "modify", "delete"};
        FLog->Steps.push_back(names[message]);
        return result;
    }
    bool IsTaskBarPresent() override { return TaskBarPresent; }
    void Sleep(uint32_t ms) override { FLog->Steps.push_back("sleep " + std::to_string(ms)); }
    std::wstring ApplicationTitle() override { return Title; }
    TIcon ProgramSmallIcon() override { return FakeIcon(kProgramIcon); }
    TShiftState KeyboardState() override { return Keys; }
    TTrayPoint CursorPos() override { return Cursor; }
    void BringToForeground() override { FLog->Steps.push_back("foreground"); }
    void ProcessMessages() override { FLog->Steps.push_back("process"); }

private:
    std::shared_ptr<TFakeTrayLog> FLog;
};
