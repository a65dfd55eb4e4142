#pragma once
// The file-system operations the settings need, behind a seam so that the
// settings rules run and are tested without touching a disk.

#include <cstddef>
#include <string>

// The name of ReplaceAll's temporary file of `fileName` is this prefix, eight
// hexadecimal digits and ".tmp", made new beside it (see system/NewFile.h).
inline std::wstring ReplaceTempPrefix(const std::wstring& fileName) { return fileName + L".~"; }
constexpr wchar_t kReplaceTempSuffix[] = L".tmp";

enum class TReadResult { Ok, Missing, Failed };

// Settings files are small; a longer file is not a settings file and is
// refused by the reader, so nothing longer is ever written either.
inline constexpr size_t kMaxSettingsFileBytes = 16 * 1024 * 1024;

class IFileStore {
public:
    virtual ~IFileStore() = default;
    // A file longer than kMaxSettingsFileBytes is Failed.
    virtual TReadResult ReadAll(const std::wstring& path, std::string& bytes) = 0;
    // Writes the whole file beside the old one and then puts it in the old one's
    // place in one step; on any failure the old file stays as it was.
    virtual bool ReplaceAll(const std::wstring& path, const std::string& bytes) = 0;
    // Deletes what ReplaceAll of `path` left beside it when the program was ended in the middle.
    virtual void RemoveLeftTemps(const std::wstring& path) = 0;
    virtual bool FileExists(const std::wstring& path) = 0;
    virtual bool DirectoryExists(const std::wstring& path) = 0;
    // Creates the folder with every missing parent.
    virtual bool ForceDirectories(const std::wstring& path) = 0;
};

// --- Win32 layer (FileStore_win.cpp) ----------------------------------------------
