#include <windows.h>

#include "shell/EntryWin_win.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) { return RunDormero(); }
