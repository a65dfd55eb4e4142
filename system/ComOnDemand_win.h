#pragma once
// COM on the window thread, started by the first part that needs it (the logon
// task, the shell's open and icon calls, the file dialog) rather than at start.

// Apartment-threaded COM on the calling thread; false where it cannot be had
// (the thread already runs another model). Later calls cost nothing.
bool EnsureCom();
// Balances what EnsureCom started on this thread: the thread's last step.
void EndCom();
