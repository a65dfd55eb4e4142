#pragma once
// The update check: a worker thread asks the update service for the newest
// build and reports through two events that run on the UI thread.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "online/OnlineSeams.h"

// What the answer names; fields keep their value where the answer stops.
struct TUpdateFields {
    int32_t CurBuild = 0;
    bool ForceUpdate = false;
    std::wstring BlogUrl;
    std::wstring DownLoadUrl;
    std::vector<std::wstring> VerInfo;
};

enum class TUpdateRead {
    urUnusable,  // not JSON, not an object, or no "stopped"
    urStopped,   // a key was missing; the fields read before it are filled
    urComplete,
};

// Reads the answer's keys in their order ("stopped", then "build" when stopped
// is 0, "forceupdate", "blog_url", "url", "update_info"), stopping at the
// first missing one of those that must be there.
TUpdateRead ReadUpdateAnswer(const std::wstring& answer, TUpdateFields& fields);

// Lines of a text split at CR LF, LF or CR; a final line break adds no line.
std::vector<std::wstring> SplitLines(const std::wstring& text);

// The folder for the copy of the answer: the temporary folder with a trailing
// backslash, or "c:\" when it still holds an unexpanded "%".
std::wstring AnswerCopyFolder(const std::wstring& tempPath);
// 8 random letters "a" to "z" and ".ini"; a name that is taken gets a few more tries.
constexpr int kAnswerCopyTries = 4;
std::wstring RandomAnswerFileName(std::mt19937& random);

// The files the check touches.
class IUpdateFiles {
public:
    virtual ~IUpdateFiles() = default;
    virtual std::wstring TempPath() = 0;
    virtual bool FolderExists(const std::wstring& folder) = 0;
    // Creates the file new (never opening what is there, a planted link included)
    // with the text as lines in the ANSI code page; false when the name is taken
    // or the writing failed. The file lasts until RemoveCopy or the end of the
    // process, however it ends (a reader opens it sharing deletion).
    virtual bool WriteNewAnsiText(const std::wstring& path, const std::wstring& text) = 0;
    virtual void RemoveCopy(const std::wstring& path) = 0;
};

struct TFeatureInfo {
    std::wstring FeatureID, FeatureURL, FeatureThURL, PrviewFile, SkinFile;
};

class TCheckUpdate;
using TFindNewVerEvent = std::function<void(TCheckUpdate* sender, const std::wstring& infoFile,
                                            const std::vector<std::wstring>& verInfo, const std::wstring& downLink,
                                            int32_t build, const std::wstring& blogUrl, bool forceUpdate,
                                            const TFeatureInfo* featureInfo)>;

struct TUpdateSeams {
    std::shared_ptr<IOnlineHttp> Http;
    std::shared_ptr<IUiHandOver> Ui;
    std::shared_ptr<IUpdateFiles> Files;
    std::shared_ptr<IWorkerStarter> Threads;  // standard threads when null
};

// Created suspended; Start runs it on a thread of the lowest priority, and the
// object deletes itself when the thread body ends.
class TCheckUpdate {
public:
    static TCheckUpdate* Create(int32_t buildNumber, std::wstring url, TUpdateSeams seams);
    TCheckUpdate(const TCheckUpdate&) = delete;
    TCheckUpdate& operator=(const TCheckUpdate&) = delete;

    // False when no thread could be made; the object is then deleted already.
    bool Start();

    bool Busy() const { return FBusy; }
    int32_t CurBuild() const { return FFields.CurBuild; }
    void SetCurBuild(int32_t build) { FFields.CurBuild = build; }
    const std::wstring& CheckURL() const { return FCheckURL; }
    void SetCheckURL(std::wstring url) { FCheckURL = std::move(url); }

    std::function<void(TCheckUpdate* sender)> OnBegin;
    TFindNewVerEvent OnFinish;

private:
    TCheckUpdate(int32_t buildNumber, std::wstring url, TUpdateSeams seams);
    ~TCheckUpdate() = default;
    void Execute();
    void DoCheck();

    TUpdateFields FFields;
    std::atomic<bool> FBusy{false};
    std::wstring FCheckURL;
    std::wstring FInfoData;
    bool FCopyWritten = false;  // FInfoData names a copy this check made
    TUpdateSeams FSeams;
};
