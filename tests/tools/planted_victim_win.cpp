// A program that imports version.dll the plain way, as the program once did:
// beside a planted version.dll, the system's loader takes the planted one.
// The tests run it to show that the loader they run on does so.
#include <windows.h>

int wmain() {
    DWORD handle = 0;
    return GetFileVersionInfoSizeW(L"C:\\windows\\system32\\kernel32.dll", &handle) > 0 ? 0 : 1;
}
