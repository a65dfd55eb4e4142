/*
 * Declares the disk-backed IFileStore whose reads, atomic replacement, temporary cleanup and
 * folder checks FileStore_win.cpp carries out with Win32 calls.
 */
#pragma once
// The Win32 side of FileStore.h.

#include "settings/FileStore.h"
#include "system/OsFacts_win.h"

class TWinFileStore final : public IFileStore {
public:
    TReadResult ReadAll(const std::wstring& path, std::string& bytes) override;
    bool ReplaceAll(const std::wstring& path, const std::string& bytes) override;
    void RemoveLeftTemps(const std::wstring& path) override;
    bool FileExists(const std::wstring& path) override;  // FileExistsEx
    bool DirectoryExists(const std::wstring& path) override;
    bool ForceDirectories(const std::wstring& path) override;
};
