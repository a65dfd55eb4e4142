#include <windows.h>

#include <algorithm>
#include <random>

#include "system/NewFile_win.h"
#include "system/TextUtil.h"

namespace {

constexpr uint32_t kTries = 16;

bool WriteWhole(HANDLE file, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 20));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr) || written == 0) return false;
        done += written;
    }
    return true;
}

}  // namespace

std::wstring WriteNewFile(const std::wstring& folder, std::wstring_view prefix, std::wstring_view suffix,
                          const std::string& bytes, uint32_t first) {
    const std::wstring base = IncludeTrailingBackslash(folder);
    for (uint32_t n = 0; n < kTries; ++n) {
        const std::wstring path = base + NumberedFileName(prefix, first + n, suffix);
        // CREATE_NEW fails on any name that exists, a link's included, and never follows one.
        HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            if (GetLastError() == ERROR_FILE_EXISTS || GetLastError() == ERROR_ALREADY_EXISTS) continue;
            return {};
        }
        const bool ok = WriteWhole(file, bytes) && FlushFileBuffers(file);
        CloseHandle(file);
        if (ok) return path;
        DWORD error = GetLastError();
        DeleteFileW(path.c_str());
        SetLastError(error);
        return {};
    }
    return {};
}

uint32_t FreshFileNumber() {
    try {
        return std::random_device{}();
    } catch (...) {
        return static_cast<uint32_t>(GetTickCount64() ^ (static_cast<uint64_t>(GetCurrentProcessId()) << 16));
    }
}
