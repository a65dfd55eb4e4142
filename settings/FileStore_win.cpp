#include <windows.h>
#include <shlobj.h>

#include "settings/FileStore.h"
#include "system/OsFacts.h"
#include "system/TextUtil.h"
#include "system/WinHandles.h"

namespace {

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

TReadResult TWinFileStore::ReadAll(const std::wstring& path, std::string& bytes) {
    bytes.clear();
    THandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) {
        file.release();
        DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? TReadResult::Missing
                                                                              : TReadResult::Failed;
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size) || size.QuadPart > static_cast<LONGLONG>(kMaxSettingsFileBytes)) return TReadResult::Failed;
    bytes.resize(static_cast<size_t>(size.QuadPart));
    size_t done = 0;
    while (done < bytes.size()) {
        DWORD read = 0;
        if (!ReadFile(file.get(), bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &read, nullptr)) {
            bytes.clear();
            return TReadResult::Failed;
        }
        if (read == 0) break;
        done += read;
    }
    bytes.resize(done);
    return TReadResult::Ok;
}

bool TWinFileStore::ReplaceAll(const std::wstring& path, const std::string& bytes) {
    std::wstring folder = ExtractFolderPart(path);
    wchar_t temp[MAX_PATH] = {};
    if (!GetTempFileNameW(folder.empty() ? L"." : folder.c_str(), L"cfg", 0, temp)) return false;
    bool ok = false;
    {
        THandle file(CreateFileW(temp, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file.get() == INVALID_HANDLE_VALUE) {
            file.release();
        } else {
            ok = WriteWhole(file.get(), bytes) && FlushFileBuffers(file.get());
        }
    }
    if (ok) ok = MoveFileExW(temp, path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
    if (!ok) {
        DWORD error = GetLastError();
        DeleteFileW(temp);
        SetLastError(error);
    }
    return ok;
}

bool TWinFileStore::FileExists(const std::wstring& path) { return FileExistsEx(path); }

bool TWinFileStore::DirectoryExists(const std::wstring& path) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool TWinFileStore::ForceDirectories(const std::wstring& path) {
    std::wstring folder = path;
    while (folder.size() > 3 && folder.back() == L'\\') folder.pop_back();
    if (folder.empty()) return false;
    if (DirectoryExists(folder)) return true;
    std::wstring parent = ExtractFolderPart(folder);
    if (!parent.empty() && parent.size() < folder.size() && !DirectoryExists(parent) && !ForceDirectories(parent)) {
        return false;
    }
    return CreateDirectoryW(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}
