#pragma once
// Functions of the system DLLs that one feature alone needs: the web services
// (WinHTTP, WinINet), the stored password (crypt32) and the file dialog
// (comdlg32). Imported, those DLLs and the libraries they pull in would load at
// every start for nothing; they are bound on first use instead.

#include <windows.h>

#include "system/WinHandles_win.h"

// `name` of the system DLL `dll`, loaded from the system folder only; nullptr
// when either is missing. The DLL stays loaded for the life of the process.
template <typename Fn>
Fn* LateBound(const wchar_t* dll, const char* name) {
    return ProcAddress<Fn*>(LoadLibraryExW(dll, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32), name);
}

// A member of a table of late-bound functions, named like the function it binds.
#define LATE_BOUND(dll, fn) decltype(&::fn) fn = LateBound<decltype(::fn)>(dll, #fn)
