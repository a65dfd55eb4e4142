#include <windows.h>

#include <map>
#include <mutex>

#include "online/UpdateCheck_win.h"

namespace {

class TSystemUpdateFiles : public IUpdateFiles {
public:
    std::wstring TempPath() override {
        wchar_t buffer[256] = {};
        DWORD n = GetTempPathW(255, buffer);
        return n > 0 && n < 256 ? std::wstring(buffer, n) : std::wstring();
    }
    bool FolderExists(const std::wstring& folder) override {
        DWORD attributes = GetFileAttributesW(folder.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    }
    bool WriteNewAnsiText(const std::wstring& path, const std::wstring& text) override {
        std::wstring lines;
        for (const auto& line : SplitLines(text)) lines += line + L"\r\n";
        std::string bytes;
        if (!lines.empty()) {
            int n = WideCharToMultiByte(CP_ACP, 0, lines.data(), static_cast<int>(lines.size()), nullptr, 0, nullptr,
                                        nullptr);
            bytes.resize(n > 0 ? n : 0);
            if (n > 0) WideCharToMultiByte(CP_ACP, 0, lines.data(), static_cast<int>(lines.size()), bytes.data(), n,
                                           nullptr, nullptr);
        }
        // CREATE_NEW: the temporary folder is the user's; what is already there is not ours to open.
        // The handle stays open until the copy is removed, and the system deletes the file when
        // it closes, so that a process ended while the update question is open leaves none behind.
        HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                  CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (file == INVALID_HANDLE_VALUE) return false;
        DWORD written = 0;
        const bool ok = bytes.empty() || (WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                                                    nullptr) && written == bytes.size());
        if (!ok) {
            CloseHandle(file);
            return false;
        }
        std::lock_guard<std::mutex> lock(FMutex);
        FOpen[path] = file;
        return true;
    }
    void RemoveCopy(const std::wstring& path) override {
        HANDLE file = nullptr;
        {
            std::lock_guard<std::mutex> lock(FMutex);
            auto it = FOpen.find(path);
            if (it != FOpen.end()) {
                file = it->second;
                FOpen.erase(it);
            }
        }
        if (file) {
            CloseHandle(file);
        } else {
            DeleteFileW(path.c_str());
        }
    }

private:
    std::mutex FMutex;  // the check's worker writes, the window's thread removes
    std::map<std::wstring, HANDLE> FOpen;
};

}  // namespace

std::shared_ptr<IUpdateFiles> SystemUpdateFiles() {
    static const std::shared_ptr<IUpdateFiles> files = std::make_shared<TSystemUpdateFiles>();
    return files;
}
