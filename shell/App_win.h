#pragma once
// The application on Windows: the main window with everything it owns, and the
// message loop, from creation to the end of the process.

#include <string>
#include <vector>

#include "shell/EntryWin_win.h"

void RunApplication(const std::vector<std::wstring>& args, const TPowerOpsFactory& makePowerOps);
