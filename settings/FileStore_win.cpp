/*
 * Carries out the settings' file operations with Win32 calls. ReadAll loads a whole file up to
 * kMaxSettingsFileBytes, telling a missing file from a failed read; ReplaceAll writes a numbered
 * temporary file beside the target and moves it over the target, and RemoveLeftTemps deletes such
 * temporaries left by an interrupted run. ForceDirectories builds a folder path parent first.
 */
#include <windows.h>
#include <shlobj.h>

#include "settings/FileStore_win.h"
#include "system/NewFile_win.h"
#include "system/OsFacts_win.h"
#include "system/TextUtil.h"
#include "system/WinHandles_win.h"

namespace {

// The path with its folder part removed, the bare file name.
std::wstring FileNamePart(const std::wstring& path) { return path.substr(ExtractFolderPart(path).size()); }

}  // namespace

TReadResult TWinFileStore::ReadAll(const std::wstring& path, std::string& bytes) {
    bytes.clear();
    THandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) {
        file.release();
        DWORD error = GetLastError();
        // Only a missing file or missing folder counts as Missing; any other open error is Failed.
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? TReadResult::Missing
                                                                              : TReadResult::Failed;
    }
    LARGE_INTEGER size{};
    // A size over the limit is Failed before any memory is reserved for it.
    if (!GetFileSizeEx(file.get(), &size) || size.QuadPart > static_cast<LONGLONG>(kMaxSettingsFileBytes)) return TReadResult::Failed;
    bytes.resize(static_cast<size_t>(size.QuadPart));
    size_t done = 0;
    while (done < bytes.size()) {
        DWORD read = 0;
        if (!ReadFile(file.get(), bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &read, nullptr)) {
            bytes.clear();
            return TReadResult::Failed;
        }
        // A zero-byte read ends the loop if the file shrank since its size was taken; the buffer
        // is then cut to what was read.
        if (read == 0) break;
        done += read;
    }
    bytes.resize(done);
    return TReadResult::Ok;
}

bool TWinFileStore::ReplaceAll(const std::wstring& path, const std::string& bytes) {
    std::wstring folder = ExtractFolderPart(path);
    // A bare file name gets the current folder ".\\" for its temporary file.
    const std::wstring temp = WriteNewFile(folder.empty() ? L".\\" : folder, ReplaceTempPrefix(FileNamePart(path)),
                                           kReplaceTempSuffix, bytes, FreshFileNumber());
    if (temp.empty()) return false;
    // The move replaces the target in one step, and with write-through returns only once the move
    // is flushed to disk.
    if (MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    DWORD error = GetLastError();
    DeleteFileW(temp.c_str());
    // The move's error is restored after DeleteFileW so the caller's GetLastError reports the
    // failed move.
    SetLastError(error);
    return false;
}

void TWinFileStore::RemoveLeftTemps(const std::wstring& path) {
    const std::wstring folder = ExtractFolderPart(path);
    const std::wstring prefix = ReplaceTempPrefix(FileNamePart(path));
    WIN32_FIND_DATAW found{};
    // Matches the ReplaceTempPrefix name, any text, then ".tmp"; IsNumberedFileName then narrows
    // the matches to the numbered form.
    TFindHandle find(FindFirstFileW((folder + prefix + L"*" + kReplaceTempSuffix).c_str(), &found));
    if (find.get() == INVALID_HANDLE_VALUE) return;
    do {
        // Only our own names; a link is removed as a link, never followed.
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
            IsNumberedFileName(found.cFileName, prefix, kReplaceTempSuffix))
            DeleteFileW((folder + found.cFileName).c_str());
    } while (FindNextFileW(find.get(), &found));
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
    // Parents are created first by recursion; the length test stops it when ExtractFolderPart no
    // longer shortens the path.
    if (!parent.empty() && parent.size() < folder.size() && !DirectoryExists(parent) && !ForceDirectories(parent)) {
        return false;
    }
    // A folder made by someone else between the check and the call still counts as success.
    return CreateDirectoryW(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}
