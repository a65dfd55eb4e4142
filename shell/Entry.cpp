#include "shell/Entry.h"

int RunEntry(const std::vector<std::wstring>& args, IEntryOs& os) {
    // The uninstaller's call: nothing of a running copy is touched.
    if (!args.empty() && args[0] == kUnregisterSwitch) {
        os.RemoveLogonTask();
        return 0;
    }
    // The installer's call before it replaces or removes the files: the
    // running copy must not hand over, and nothing else starts.
    if (!args.empty() && args[0] == kCloseSwitch) {
        os.EndRunningCopies();
        return 0;
    }
    if (os.HandOverToRunningCopy()) return 0;
    if (!args.empty() && args[0] == kRelaunchSwitch) {
        os.StartPlainCopy();
        return 0;
    }
    if (os.InstanceMutexExisted()) return 0;
    os.RunApplication();
    return 0;
}
