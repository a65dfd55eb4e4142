#include <windows.h>

#include "power/PowerOpsJournal_win.h"
#include "shell/EntryWin_win.h"
#include "system/OsFacts.h"
#include "system/TextUtil.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
#ifdef DORMERO_TEST_POWER
    // The test copy: power requests go to a journal beside the program.
    return RunDormero([] { return MakeJournalPowerOps(ExtractFolderPart(ModuleFileName()) + L"power-journal.txt"); });
#else
    return RunDormero([] { return std::make_unique<TPowerOpsWin>(); });
#endif
}
