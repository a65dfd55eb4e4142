#include "online/WebAddress.h"
#include "system/OsFacts.h"

void OpenWebAddress(HWND owner, const std::wstring& address) {
    if (IsOpenableWebAddress(address)) ShellOpen(owner, address);
}
