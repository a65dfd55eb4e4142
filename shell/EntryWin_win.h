#pragma once
#include <string>
#include <vector>

// The arguments after the program name, as the shell split them.
std::vector<std::wstring> CommandLineArguments();
// The whole start of Dormero.exe; the process's exit code.
int RunDormero();
