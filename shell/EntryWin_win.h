#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "power/PowerOps.h"

using TPowerOpsFactory = std::function<std::unique_ptr<IPowerOps>()>;

// The arguments after the program name, as the shell split them.
std::vector<std::wstring> CommandLineArguments();
// The whole start of Dormero.exe; the process's exit code.
int RunDormero(const TPowerOpsFactory& makePowerOps);
