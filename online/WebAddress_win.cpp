#include "online/WebAddress_win.h"
#include "system/OsFacts_win.h"

void OpenWebAddress(HWND owner, const std::wstring& address) {
    if (IsOpenableWebAddress(address)) ShellOpen(owner, address);
}
