/*
 * Reads the Windows processor and network counters that the quiet rule compares. Read takes the
 * awake time, the GetSystemTimes totals and one octet count per interface, preferring the 64-bit
 * interface table and falling back to the 32-bit one. The iphlpapi functions are resolved once on
 * first use and shared by both readers.
 */
#include "engine/QuietRule_win.h"

#include <winsock2.h>
#include <windows.h>
#include <ws2ipdef.h>
#include <iphlpapi.h>
#include <netioapi.h>

namespace {

// A FILETIME holds a 64-bit count of 100 ns units split into two 32-bit halves.
uint64_t FileTimeUnits(const FILETIME& ft) { return (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime; }

constexpr ULONG kLoopbackType = 24;  // IF_TYPE_SOFTWARE_LOOPBACK: traffic that never leaves the computer

using TGetIfTable2 = DWORD(WINAPI*)(PMIB_IF_TABLE2*);
using TFreeMibTable = void(WINAPI*)(PVOID);
using TGetIfTable = DWORD(WINAPI*)(PMIB_IFTABLE, PULONG, BOOL);

// The functions of iphlpapi.dll, looked up once from the system folder.
struct TIpHelper {
    TGetIfTable2 GetIfTable2 = nullptr;
    TFreeMibTable FreeMibTable = nullptr;
    TGetIfTable GetIfTable = nullptr;
    TIpHelper() {
        // Loading only from System32 keeps a DLL of the same name elsewhere on the search path
        // from being used; the module is not freed, so the looked-up pointers stay valid.
        HMODULE dll = LoadLibraryExW(L"iphlpapi.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (!dll) return;
        GetIfTable2 = reinterpret_cast<TGetIfTable2>(reinterpret_cast<void*>(GetProcAddress(dll, "GetIfTable2")));
        FreeMibTable = reinterpret_cast<TFreeMibTable>(reinterpret_cast<void*>(GetProcAddress(dll, "FreeMibTable")));
        GetIfTable = reinterpret_cast<TGetIfTable>(reinterpret_cast<void*>(GetProcAddress(dll, "GetIfTable")));
    }
};

const TIpHelper& IpHelper() {
    // A function-local static is built once, on first call, and its initialisation is thread-safe.
    static const TIpHelper helper;
    return helper;
}

bool ReadWideCounters(std::vector<TInterfaceOctets>& out) {
    const TIpHelper& ip = IpHelper();
    // Both functions are required, because the table GetIfTable2 returns must be freed with
    // FreeMibTable.
    if (!ip.GetIfTable2 || !ip.FreeMibTable) return false;
    PMIB_IF_TABLE2 table = nullptr;
    if (ip.GetIfTable2(&table) != NO_ERROR || !table) return false;
    for (ULONG i = 0; i < table->NumEntries; ++i) {
        const MIB_IF_ROW2& row = table->Table[i];
        // Filter layers repeat their adapter's counters: counted once, at the adapter.
        if (row.Type == kLoopbackType || row.InterfaceAndOperStatusFlags.FilterInterface) continue;
        // Received and sent octets are summed into one counter per interface.
        out.push_back({row.InterfaceIndex, row.InOctets + row.OutOctets, true});
    }
    ip.FreeMibTable(table);
    return true;
}

bool ReadNarrowCounters(std::vector<TInterfaceOctets>& out) {
    const TIpHelper& ip = IpHelper();
    if (!ip.GetIfTable) return false;
    ULONG size = 0;
    // The first call, with no buffer, only asks for the size the table needs.
    if (ip.GetIfTable(nullptr, &size, FALSE) != ERROR_INSUFFICIENT_BUFFER || size == 0) return false;
    std::vector<unsigned char> buffer(size);
    auto* table = reinterpret_cast<PMIB_IFTABLE>(buffer.data());
    // If this second call fails, for example because the table grew after the size was asked,
    // nothing has been added and the reading has no network counters.
    if (ip.GetIfTable(table, &size, FALSE) != NO_ERROR) return false;
    for (DWORD i = 0; i < table->dwNumEntries; ++i) {
        const MIB_IFROW& row = table->table[i];
        if (row.dwType == kLoopbackType) continue;
        // Each direction wraps on its own: their sum wraps at 2^32 as well.
        out.push_back({row.dwIndex, static_cast<uint32_t>(row.dwInOctets + row.dwOutOctets), false});
    }
    return true;
}

}  // namespace

TCounterReading TWinSystemCounters::Read() {
    TCounterReading r;
    ULONGLONG units = 0;
    // Unbiased interrupt time, in 100 ns units (divided by 10000 for ms), leaves out time spent
    // asleep or hibernating; GetTickCount64, the fallback, counts that time.
    r.AwakeMs = QueryUnbiasedInterruptTime(&units) ? units / 10000 : GetTickCount64();
    FILETIME idle{}, kernel{}, user{};
    if (GetSystemTimes(&idle, &kernel, &user)) {
        r.HasCpu = true;
        r.IdleTime = FileTimeUnits(idle);
        r.KernelTime = FileTimeUnits(kernel);
        r.UserTime = FileTimeUnits(user);
    }
    // The 32-bit table is read only when the 64-bit reader is unavailable or fails before adding
    // anything, so no interface is listed twice.
    r.HasNet = ReadWideCounters(r.Interfaces) || ReadNarrowCounters(r.Interfaces);
    return r;
}
