#pragma once
// The Win32 side of SystemTask.h.

#include "Public/SystemTask.h"

// With the real schedulers, this executable, the local clock and the running
// Windows version. The main window's entry point: the Start handler (on, after
// arming a repeating task), StopTask with its cancel flag (off) and the
// "pmAutoRun" menu item (its new check state) call it with Config.AutoRun.
void RegisterSystemTask(bool on, TSystemTaskMessages& messages, bool& autoRun, const TLogonTaskNames& names = {});
// Drops the process-wide scheduler connections; call before CoUninitialize.
void ReleaseTaskSchedulers();
