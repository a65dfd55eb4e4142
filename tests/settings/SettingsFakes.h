#pragma once
// Hand-written fakes of the settings seams; each records what it was asked.

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "settings/Config.h"
#include "settings/UserGuid.h"

class TMemoryFileStore final : public IFileStore {
public:
    std::map<std::wstring, std::string> Files;
    std::vector<std::wstring> Folders;
    std::vector<std::wstring> Created;  // ForceDirectories calls
    bool FailReads = false;
    bool FailWrites = false;
    bool FailCreate = false;
    int Writes = 0;

    TReadResult ReadAll(const std::wstring& path, std::string& bytes) override {
        if (FailReads) return TReadResult::Failed;
        auto it = Files.find(path);
        if (it == Files.end()) return TReadResult::Missing;
        if (it->second.size() > kMaxSettingsFileBytes) return TReadResult::Failed;  // as the real reader
        bytes = it->second;
        return TReadResult::Ok;
    }
    bool ReplaceAll(const std::wstring& path, const std::string& bytes) override {
        ++Writes;
        if (FailWrites) return false;
        Files[path] = bytes;
        return true;
    }
    void RemoveLeftTemps(const std::wstring& path) override { TempsRemoved.push_back(path); }
    std::vector<std::wstring> TempsRemoved;  // RemoveLeftTemps calls
    bool FileExists(const std::wstring& path) override { return Files.count(path) > 0; }
    bool DirectoryExists(const std::wstring& path) override {
        for (const auto& f : Folders) {
            if (f == path) return true;
        }
        return false;
    }
    bool ForceDirectories(const std::wstring& path) override {
        Created.push_back(path);
        if (FailCreate) return false;
        Folders.push_back(path);
        return true;
    }
};

class TFakeLocale final : public ILocale {
public:
    TFormatSettings Settings;
    TFormatSettings FormatSettings() const override { return Settings; }
    uint16_t UserUILanguage() const override { return 0x0409; }
};

inline TFormatSettings UsFormats() { return TFormatSettings{}; }

inline TFormatSettings GermanFormats() {
    TFormatSettings fs;
    fs.ShortDateFormat = L"dd.MM.yyyy";
    fs.LongTimeFormat = L"HH:mm:ss";
    fs.TimeAMString = L"";
    fs.TimePMString = L"";
    fs.TwelveHourClock = false;
    fs.DecimalSeparator = L',';
    return fs;
}

// Reversible and visibly not the password: each byte flipped, behind a tag.
class TFakeProtector final : public IPasswordProtector {
public:
    int Protects = 0;
    bool FailProtect = false;
    bool Protect(const std::string& plain, std::string& blob) override {
        ++Protects;
        if (FailProtect) return false;
        blob = "FAKE";
        for (char c : plain) blob.push_back(static_cast<char>(~c));
        return true;
    }
    bool Unprotect(const std::string& blob, std::string& plain) override {
        if (blob.rfind("FAKE", 0) != 0) return false;
        plain.clear();
        for (size_t i = 4; i < blob.size(); ++i) plain.push_back(static_cast<char>(~blob[i]));
        return true;
    }
};

class TFakeLanguage final : public IConfigLanguage {
public:
    std::wstring Picked = L"Deutsch";
    int Picks = 0;
    std::vector<std::wstring> Loaded;
    std::vector<std::wstring> Files{L"English", L"Deutsch", L"Chinese (Simplified)"};
    std::wstring PickLanguage() override {
        ++Picks;
        return Picked;
    }
    bool HasLanguage(const std::wstring& name) override {
        return std::find(Files.begin(), Files.end(), name) != Files.end();
    }
    void LoadLanguage(const std::wstring& name) override { Loaded.push_back(name); }
};

class TFakeGuids final : public IUserGuidSource {
public:
    std::wstring Guid = L"{0F8FAD5B-D9CB-469F-A165-70867728950E}";
    std::vector<std::wstring> Asked;
    std::wstring GetUserGuid(const std::wstring& initials) override {
        Asked.push_back(initials);
        return Guid;
    }
};

class TFakeReport final : public IInstallReport {
public:
    struct TCall {
        int Pid;
        std::wstring Version, Guid;
        bool IsNew;
    };
    std::vector<TCall> Calls;
    void PostInstallRecord(int pid, const std::wstring& version, const std::wstring& guid, bool isNew) override {
        Calls.push_back({pid, version, guid, isNew});
    }
};

// The editor's values the settings tests save.
inline TEditorValues FakeEditorValues() {
    TEditorValues v;
    v.DailyTime = EncodeTime(22, 0, 0);
    v.FromHours = L"1";
    v.FromMinutes = L"30";
    v.IdleHours = L"0";
    v.IdleMinutes = L"15";
    v.SpecialDate = EncodeDate(2026, 12, 24);
    v.SpecialTime = EncodeTime(18, 45, 30);
    v.Remind = true;
    v.Action = csShutdown;
    return v;
}

class TFakeUserGuidStore final : public IUserGuidStore {
public:
    std::map<std::wstring, std::wstring> Values;
    bool FailWrite = false;
    int Made = 0;
    std::wstring Read(const std::wstring& key) override {
        auto it = Values.find(key);
        return it == Values.end() ? std::wstring() : it->second;
    }
    bool Write(const std::wstring& key, const std::wstring& guid) override {
        if (FailWrite) return false;
        Values[key] = guid;
        return true;
    }
    std::wstring NewGuidText() override {
        ++Made;
        return L"{00000000-0000-0000-0000-00000000000" + std::to_wstring(Made % 10) + L"}";
    }
};

// The policy key as a map of value name to type and bytes.
class TFakePolicyKey final : public IRegistryValues {
public:
    std::map<std::wstring, std::pair<uint32_t, std::string>> Values;
    bool ReadValue(const std::wstring& name, uint32_t& type, std::string& bytes) override {
        auto it = Values.find(name);
        if (it == Values.end()) return false;
        type = it->second.first;
        bytes = it->second.second;
        return true;
    }
    void Dword(const std::wstring& name, uint32_t n) {
        Values[name] = {kRegDword, std::string{char(n), char(n >> 8), char(n >> 16), char(n >> 24)}};
    }
    void Text(const std::wstring& name, const std::wstring& text, uint32_t type = kRegSz) {
        std::string bytes;
        for (wchar_t c : text + L'\0') {
            bytes += char(c & 0xFF);
            bytes += char((c >> 8) & 0xFF);
        }
        Values[name] = {type, bytes};
    }
    void Raw(const std::wstring& name, uint32_t type, std::string bytes) { Values[name] = {type, std::move(bytes)}; }
};

// One set of the fakes above, and the settings seams over it.
struct TFakeConfigSeams {
    TMemoryFileStore Files;
    TLatin1Converter CodePage;
    TFakeLocale Locale;
    TFakeProtector Protector;
    TFakeLanguage Language;
    TFakeGuids Guids;
    TFakeReport Report;

    TConfigSeams Seams(std::function<TDateTime()> now) {
        TConfigSeams seams;
        seams.Files = &Files;
        seams.CodePage = &CodePage;
        seams.Locale = &Locale;
        seams.Protector = &Protector;
        seams.Language = &Language;
        seams.Guids = &Guids;
        seams.Report = &Report;
        seams.Now = std::move(now);
        return seams;
    }
};
