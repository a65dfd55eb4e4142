#include <windows.h>
#include <dbghelp.h>

#include <cstdio>
#include <exception>
#include <string>

#include "shell/CrashReport_win.h"
#include "system/Caught.h"
#include "system/LateBound_win.h"
#include "system/OsFacts_win.h"
#include "system/TextUtil.h"
#include "system/WinHandles_win.h"

namespace {

// dbghelp, bound when a report is written: nothing else needs it.
struct TDbgHelpApi {
    LATE_BOUND(L"dbghelp.dll", MiniDumpWriteDump);
    LATE_BOUND(L"dbghelp.dll", SymInitializeW);
    LATE_BOUND(L"dbghelp.dll", SymFromAddrW);
    LATE_BOUND(L"dbghelp.dll", SymSetOptions);
};

// What the report needs, set while the program runs: a crash must not have to
// look anything up.
struct TCrashPlace {
    std::wstring Folder;
    std::wstring Version;
    std::wstring Caption = L"Error";
    std::wstring Text;
};

TCrashPlace& Place() {
    static auto* place = new TCrashPlace;  // never destroyed: a crash may come at the very end
    return *place;
}

LONG g_reporting = 0;
constexpr int kMaxFrames = 48;

std::wstring Hex(DWORD64 value, int digits) {
    wchar_t text[24];
    std::swprintf(text, 24, L"0x%0*llX", digits, static_cast<unsigned long long>(value));
    return text;
}

std::wstring ExceptionName(DWORD code) {
    switch (code) {
        case EXCEPTION_ACCESS_VIOLATION: return L"Access violation";
        case EXCEPTION_STACK_OVERFLOW: return L"Stack overflow";
        case EXCEPTION_INT_DIVIDE_BY_ZERO: return L"Integer division by zero";
        case EXCEPTION_ILLEGAL_INSTRUCTION: return L"Illegal instruction";
        case EXCEPTION_ARRAY_BOUNDS_EXCEEDED: return L"Array bounds exceeded";
        case EXCEPTION_PRIV_INSTRUCTION: return L"Privileged instruction";
        case EXCEPTION_IN_PAGE_ERROR: return L"In-page error";
        case 0xE06D7363: return L"C++ exception";
        default: return L"Exception";
    }
}

// "Dormero.exe!Name+0x1A" where the symbol handler knows the name, else the
// module and the offset in it.
std::wstring FrameText(const TDbgHelpApi& dbg, HANDLE process, DWORD64 address) {
    HMODULE module = nullptr;
    std::wstring moduleName = L"?";
    DWORD64 base = 0;
    if (GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCWSTR>(address), &module)) {
        wchar_t path[MAX_PATH] = {};
        GetModuleFileNameW(module, path, MAX_PATH);
        std::wstring full = path;
        moduleName = full.substr(full.find_last_of(L"\\/") + 1);
        base = reinterpret_cast<DWORD64>(module);
    }
    if (dbg.SymFromAddrW) {
        alignas(SYMBOL_INFOW) char buffer[sizeof(SYMBOL_INFOW) + 256 * sizeof(wchar_t)] = {};
        auto* symbol = reinterpret_cast<SYMBOL_INFOW*>(buffer);
        symbol->SizeOfStruct = sizeof(SYMBOL_INFOW);
        symbol->MaxNameLen = 255;
        DWORD64 displacement = 0;
        if (dbg.SymFromAddrW(process, address, &displacement, symbol) && symbol->Name[0]) {
            return moduleName + L"!" + symbol->Name + L"+" + Hex(displacement, 1);
        }
    }
    return moduleName + L"+" + Hex(address - base, 1);
}

// The return addresses from `context` outwards, by the unwind tables every x64 function has.
std::vector<DWORD64> WalkStack(CONTEXT context) {
    std::vector<DWORD64> frames;
    while (context.Rip && frames.size() < kMaxFrames) {
        frames.push_back(context.Rip);
        DWORD64 imageBase = 0;
        PRUNTIME_FUNCTION function = RtlLookupFunctionEntry(context.Rip, &imageBase, nullptr);
        if (!function) {
            // A leaf function: the return address is on top of the stack.
            if (!context.Rsp) break;
            context.Rip = *reinterpret_cast<DWORD64*>(context.Rsp);
            context.Rsp += 8;
            continue;
        }
        PVOID handlerData = nullptr;
        DWORD64 establisher = 0;
        RtlVirtualUnwind(UNW_FLAG_NHANDLER, imageBase, context.Rip, function, &context, &handlerData, &establisher,
                         nullptr);
    }
    return frames;
}

std::wstring LocalTimeText() {
    SYSTEMTIME t;
    GetLocalTime(&t);
    wchar_t text[32];
    std::swprintf(text, 32, L"%04u-%02u-%02u %02u:%02u:%02u", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
                  t.wSecond);
    return text;
}

std::string ReadWhole(const std::wstring& path) {
    std::string bytes;
    THandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) {
        file.release();
        return bytes;
    }
    // Only a plain file of one name: through a link planted under the name the
    // report would carry another file's text.
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file.get(), &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ||
        info.nNumberOfLinks != 1)
        return bytes;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size) || size.QuadPart > 16 * 1024 * 1024) return bytes;
    bytes.resize(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    if (!ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr)) read = 0;
    bytes.resize(read);
    return bytes;
}

// The folder is the user's: whatever stands under the name (a link, a hard link to
// another file) is removed as a name and the file made new, never written through.
THandle CreateFresh(const std::wstring& path) {
    DeleteFileW(path.c_str());
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    return THandle(file == INVALID_HANDLE_VALUE ? nullptr : file);
}

void WriteWhole(const std::wstring& path, const std::string& bytes) {
    THandle file = CreateFresh(path);
    if (!file) return;
    DWORD written = 0;
    WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

void WriteDump(const TDbgHelpApi& dbg, const std::wstring& path, EXCEPTION_POINTERS* pointers) {
    if (!dbg.MiniDumpWriteDump) return;
    THandle file = CreateFresh(path);
    if (!file) return;
    MINIDUMP_EXCEPTION_INFORMATION info{GetCurrentThreadId(), pointers, FALSE};
    dbg.MiniDumpWriteDump(GetCurrentProcess(), GetCurrentProcessId(), file.get(), MiniDumpNormal,
                          pointers ? &info : nullptr, nullptr, nullptr);
}

// The message comes from a thread of its own: a message box on the crashed
// thread would run its windows' timers, and the program's code with them.
void TellTheUser(const std::wstring& reportPath) {
    struct TMessage {
        std::wstring Caption, Text;
    } message{Place().Caption, CrashMessageText(Place().Text, reportPath)};
    HANDLE thread = CreateThread(
        nullptr, 0,
        [](void* p) -> DWORD {
            auto* m = static_cast<TMessage*>(p);
            MessageBoxW(nullptr, m->Text.c_str(), m->Caption.c_str(),
                        MB_OK | MB_ICONERROR | MB_SETFOREGROUND | MB_TOPMOST);
            return 0;
        },
        &message, 0, nullptr);
    if (!thread) return;
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
}

[[noreturn]] void ReportAndEnd(const std::wstring& what, const CONTEXT& context, EXCEPTION_POINTERS* pointers,
                               UINT exitCode) {
    // A second error while reporting (or on another thread meanwhile) only ends the process.
    if (InterlockedExchange(&g_reporting, 1) != 0) TerminateProcess(GetCurrentProcess(), exitCode);
    const TDbgHelpApi dbg;
    HANDLE process = GetCurrentProcess();
    if (dbg.SymInitializeW) {
        if (dbg.SymSetOptions) dbg.SymSetOptions(SYMOPT_UNDNAME | SYMOPT_DEFERRED_LOADS);
        dbg.SymInitializeW(process, nullptr, TRUE);
    }
    TCrashFacts facts;
    facts.Version = Place().Version;
    facts.Time = LocalTimeText();
    facts.What = what;
    for (DWORD64 frame : WalkStack(context)) facts.Stack.push_back(FrameText(dbg, process, frame));
    for (const std::string& line : RecentCaught()) facts.Caught.push_back(Utf8ToWide(line));

    const std::wstring folder = Place().Folder;
    const std::wstring report = folder + kCrashReportFile;
    WriteDump(dbg, folder + kCrashDumpFile, pointers);
    WriteWhole(report, AppendCrashEntry(ReadWhole(report), FormatCrashEntry(facts)));
    TellTheUser(report);
    // At once: no window is destroyed and nothing is saved on the way out, so
    // the settings on disk, an armed task among them, stay as they were.
    TerminateProcess(process, exitCode);
    for (;;) Sleep(INFINITE);
}

LONG WINAPI OnUnhandledException(EXCEPTION_POINTERS* pointers) {
    const EXCEPTION_RECORD& record = *pointers->ExceptionRecord;
    std::wstring what = ExceptionName(record.ExceptionCode) + L" (" + Hex(record.ExceptionCode, 8) + L") at " +
                        Hex(reinterpret_cast<DWORD64>(record.ExceptionAddress), 16);
    if (record.ExceptionCode == EXCEPTION_ACCESS_VIOLATION && record.NumberParameters >= 2) {
        what += record.ExceptionInformation[0] == 1 ? L", writing " : L", reading ";
        what += Hex(record.ExceptionInformation[1], 16);
    }
    ReportAndEnd(what, *pointers->ContextRecord, pointers, record.ExceptionCode);
}

void OnTerminate() {
    std::wstring what = L"std::terminate";
    if (std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& e) {
            what += L": " + Utf8ToWide(e.what());
        } catch (...) {
            what += L": an exception of an unknown type";
        }
    }
    CONTEXT context{};
    RtlCaptureContext(&context);
    // The dump gets the same context, as if an exception had been raised here.
    EXCEPTION_RECORD record{};
    record.ExceptionCode = STATUS_FATAL_APP_EXIT;
    record.ExceptionAddress = reinterpret_cast<PVOID>(context.Rip);
    EXCEPTION_POINTERS pointers{&record, &context};
    ReportAndEnd(what, context, &pointers, 3);
}

}  // namespace

void InstallCrashReporter() {
    if (Place().Folder.empty()) Place().Folder = IncludeTrailingBackslash(ExtractFolderPart(ModuleFileName()));
    SetUnhandledExceptionFilter(&OnUnhandledException);
    std::set_terminate(&OnTerminate);
    // What a boundary catches goes to the debugger output, and into the next report.
    SetCaughtSink([](const std::string& line) noexcept {
        OutputDebugStringA(("Dormero: caught at " + line + "\n").c_str());
    });
}

void SetCrashReportPlace(const std::wstring& dataFolder, const std::wstring& version) {
    if (!dataFolder.empty()) Place().Folder = IncludeTrailingBackslash(dataFolder);
    Place().Version = version;
}

void SetCrashMessage(const std::wstring& caption, const std::wstring& translatedText) {
    Place().Caption = caption;
    Place().Text = translatedText;
}

std::wstring CrashReportPath() { return Place().Folder + kCrashReportFile; }
