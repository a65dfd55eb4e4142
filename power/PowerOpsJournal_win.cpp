#include "power/PowerOpsJournal_win.h"

#include <windows.h>

#include <cstdio>

#include "system/TextUtil.h"

namespace {

class TJournalPowerOps final : public IPowerOps {
public:
    explicit TJournalPowerOps(std::wstring path) : FPath(std::move(path)) {}

    bool EnablePrivilege(const std::wstring& name, bool enable) override {
        Write("EnablePrivilege " + WideToUtf8(name) + (enable ? " on" : " off"));
        return true;
    }
    bool ExitWindowsEx(uint32_t flags, uint32_t reason) override {
        Write("ExitWindowsEx " + Hex(flags) + " " + Hex(reason));
        return true;
    }
    bool SetSuspendState(bool hibernate, bool force, bool disableWakeEvents) override {
        Write(std::string("SetSuspendState ") + (hibernate ? "1" : "0") + (force ? "1" : "0") +
              (disableWakeEvents ? "1" : "0"));
        return true;
    }
    uint32_t SetThreadExecutionState(uint32_t flags) override {
        Write("SetThreadExecutionState " + Hex(flags));
        return kEsContinuous;
    }
    bool LockWorkStation() override {
        Write("LockWorkStation");
        return true;
    }
    void DisplayOff() override { Write("DisplayOff"); }
    void EndOwnProcess() override {
        Write("EndOwnProcess");
        TerminateProcess(GetCurrentProcess(), 0);
    }
    std::wstring LastErrorText() override { return L""; }

private:
    static std::string Hex(uint32_t v) {
        char buf[16];
        std::snprintf(buf, sizeof(buf), "0x%X", v);
        return buf;
    }
    // One line with the local time to the millisecond, appended and flushed at once.
    void Write(const std::string& line) {
        SYSTEMTIME st;
        GetLocalTime(&st);
        char stamp[32];
        std::snprintf(stamp, sizeof(stamp), "%02u:%02u:%02u.%03u ", st.wHour, st.wMinute, st.wSecond,
                      st.wMilliseconds);
        std::string text = stamp + line + "\r\n";
        HANDLE h = CreateFileW(FPath.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) return;
        DWORD written = 0;
        WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        CloseHandle(h);
    }
    std::wstring FPath;
};

}  // namespace

std::unique_ptr<IPowerOps> MakeJournalPowerOps(const std::wstring& journalPath) {
    return std::make_unique<TJournalPowerOps>(journalPath);
}
