// A version.dll such as someone could put beside the program: it does nothing
// but leave the file "planted-dll-loaded.txt" in its own folder when a process
// loads it, so that a test can tell whether it was.
#include <windows.h>

#include <string>

extern "C" {
DWORD WINAPI PlantedSizeW(const wchar_t*, DWORD*) { return 0; }
BOOL WINAPI PlantedInfoW(const wchar_t*, DWORD, DWORD, void*) { return FALSE; }
BOOL WINAPI PlantedQueryW(const void*, const wchar_t*, void**, UINT*) { return FALSE; }
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, void*) {
    if (reason != DLL_PROCESS_ATTACH) return TRUE;
    wchar_t path[MAX_PATH] = {};
    DWORD n = GetModuleFileNameW(instance, path, MAX_PATH);
    std::wstring mark(path, n);
    mark = mark.substr(0, mark.find_last_of(L'\\') + 1) + L"planted-dll-loaded.txt";
    HANDLE file = CreateFileW(mark.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    return TRUE;
}
