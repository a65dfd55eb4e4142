#include "online/UpdateCheck.h"

#include <chrono>

#include "online/OnlineJson.h"
#include "system/TextUtil.h"

TUpdateRead ReadUpdateAnswer(const std::wstring& answer, TUpdateFields& fields) {
    auto parsed = ParseJsonObject(answer);
    if (!parsed) return TUpdateRead::urUnusable;
    const auto& root = *parsed;
    auto stopped = root.find("stopped");
    if (stopped == root.end()) return TUpdateRead::urUnusable;
    if (JsonAsInt(*stopped) == 0) {
        auto build = root.find("build");
        if (build == root.end()) return TUpdateRead::urStopped;
        fields.CurBuild = JsonAsInt(*build);
    }
    auto force = root.find("forceupdate");
    fields.ForceUpdate = force != root.end() && JsonAsInt(*force) == 1;
    auto blog = root.find("blog_url");
    if (blog == root.end()) return TUpdateRead::urStopped;
    fields.BlogUrl = JsonAsText(*blog);
    auto url = root.find("url");
    if (url == root.end()) return TUpdateRead::urStopped;
    fields.DownLoadUrl = JsonAsText(*url);
    auto info = root.find("update_info");
    if (info == root.end()) return TUpdateRead::urStopped;
    fields.VerInfo = SplitLines(JsonAsText(*info));
    return TUpdateRead::urComplete;
}

std::vector<std::wstring> SplitLines(const std::wstring& text) {
    std::vector<std::wstring> lines;
    size_t start = 0, i = 0;
    while (i < text.size()) {
        if (text[i] == L'\r' || text[i] == L'\n') {
            lines.push_back(text.substr(start, i - start));
            if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') ++i;
            start = ++i;
        } else {
            ++i;
        }
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

std::wstring AnswerCopyFolder(const std::wstring& tempPath) {
    std::wstring folder = IncludeTrailingBackslash(tempPath);
    return folder.find(L'%') != std::wstring::npos ? std::wstring(L"c:\\") : folder;
}

std::wstring RandomAnswerFileName(std::mt19937& random) {
    std::uniform_int_distribution<int> letter(0, 25);
    std::wstring name;
    for (int i = 0; i < 8; ++i) name += static_cast<wchar_t>(L'a' + letter(random));
    return name + L".ini";
}

TCheckUpdate* TCheckUpdate::Create(int32_t buildNumber, std::wstring url, TUpdateSeams seams) {
    return new TCheckUpdate(buildNumber, std::move(url), std::move(seams));
}

TCheckUpdate::TCheckUpdate(int32_t buildNumber, std::wstring url, TUpdateSeams seams)
    : FCheckURL(std::move(url)), FSeams(std::move(seams)) {
    FFields.CurBuild = buildNumber;
}

bool TCheckUpdate::Start() {
    if (StartWorker(FSeams.Threads, [this] { Execute(); }, TWorkerPriority::wpIdle)) return true;
    delete this;
    return false;
}

void TCheckUpdate::Execute() {
    FBusy = true;
    if (OnBegin) FSeams.Ui->Synchronize([this] { OnBegin(this); });
    DoCheck();
    if (OnFinish) {
        // The handler gets copies; the thread's own fields stay with the thread.
        std::wstring infoFile = FInfoData;
        TUpdateFields fields = FFields;
        FSeams.Ui->Synchronize([&, this] {
            OnFinish(this, infoFile, fields.VerInfo, fields.DownLoadUrl, fields.CurBuild, fields.BlogUrl,
                     fields.ForceUpdate, nullptr);
            // Used: the copy does not stay behind in the temporary folder.
            if (FCopyWritten) FSeams.Files->RemoveCopy(infoFile);
            FCopyWritten = false;
        });
    }
    if (FCopyWritten) FSeams.Files->RemoveCopy(FInfoData);
    FBusy = false;
    delete this;
}

void TCheckUpdate::DoCheck() {
    FInfoData = FSeams.Http->GetText(FCheckURL, kUpdateAnswerLimits);
    if (FInfoData.empty()) return;
    if (ReadUpdateAnswer(FInfoData, FFields) != TUpdateRead::urComplete) return;
    if (!FSeams.Files) return;
    std::wstring folder = AnswerCopyFolder(FSeams.Files->TempPath());
    if (!FSeams.Files->FolderExists(folder)) {
        FInfoData = folder;
        return;
    }
    std::mt19937 random(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::wstring answer = FInfoData;
    // A name that is taken (a file or a link planted there) is passed over for another.
    for (int tries = 0; tries < kAnswerCopyTries && !FCopyWritten; ++tries) {
        FInfoData = folder + RandomAnswerFileName(random);
        FCopyWritten = FSeams.Files->WriteNewAnsiText(FInfoData, answer);
    }
}
