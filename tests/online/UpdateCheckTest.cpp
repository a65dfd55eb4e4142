#include <gtest/gtest.h>

#include <regex>

#include "online/UpdateCheck.h"
#include "tests/online/OnlineFakes.h"

namespace {

TEST(UpdateCheck, AnswerKeysAndTheStopAtAMissingKey) {
    struct Case {
        const wchar_t* answer;
        TUpdateRead read;
        int32_t build;  // starts as 108
        bool force;
        const wchar_t* blog;
        const wchar_t* url;
        size_t notes;
    } cases[] = {
        {LR"({"stopped":0,"build":109,"blog_url":"https://b","url":"https://d","update_info":"a\r\nb"})",
         TUpdateRead::urComplete, 109, false, L"https://b", L"https://d", 2},
        {LR"({"stopped":0,"build":108,"blog_url":"","url":"https://d","update_info":""})", TUpdateRead::urComplete,
         108, false, L"", L"https://d", 0},
        // "stopped" other than 0: "build" is not read, the rest is.
        {LR"({"stopped":1,"build":200,"blog_url":"b","url":"d","update_info":"x"})", TUpdateRead::urComplete, 108,
         false, L"b", L"d", 1},
        {LR"({"stopped":0,"build":109,"forceupdate":1,"blog_url":"b","url":"d","update_info":"x"})",
         TUpdateRead::urComplete, 109, true, L"b", L"d", 1},
        {LR"({"stopped":0,"build":109,"forceupdate":2,"blog_url":"b","url":"d","update_info":"x"})",
         TUpdateRead::urComplete, 109, false, L"b", L"d", 1},
        // A missing "url" stops there: the build is known, the address stays empty.
        {LR"({"stopped":0,"build":109,"blog_url":"b"})", TUpdateRead::urStopped, 109, false, L"b", L"", 0},
        // A missing "blog_url" stops before "url" is read.
        {LR"({"stopped":0,"build":109,"url":"d","update_info":"x"})", TUpdateRead::urStopped, 109, false, L"", L"", 0},
        {LR"({"stopped":0,"url":"d"})", TUpdateRead::urStopped, 108, false, L"", L"", 0},
        // Numbers written as text, and fractions.
        {LR"({"stopped":"0","build":"110","blog_url":"b","url":"d","update_info":"x"})", TUpdateRead::urComplete,
         110, false, L"b", L"d", 1},
        {LR"({"stopped":0.0,"build":111.9,"blog_url":"b","url":"d","update_info":"x"})", TUpdateRead::urComplete,
         111, false, L"b", L"d", 1},
        {LR"({"build":109,"url":"d"})", TUpdateRead::urUnusable, 108, false, L"", L"", 0},
        {L"<html>500 Internal Server Error</html>", TUpdateRead::urUnusable, 108, false, L"", L"", 0},
        {L"[1,2]", TUpdateRead::urUnusable, 108, false, L"", L"", 0},
        {L"", TUpdateRead::urUnusable, 108, false, L"", L"", 0},
    };
    for (const auto& c : cases) {
        TUpdateFields f;
        f.CurBuild = 108;
        EXPECT_EQ(ReadUpdateAnswer(c.answer, f), c.read) << c.answer;
        EXPECT_EQ(f.CurBuild, c.build) << c.answer;
        EXPECT_EQ(f.ForceUpdate, c.force) << c.answer;
        EXPECT_EQ(f.BlogUrl, c.blog) << c.answer;
        EXPECT_EQ(f.DownLoadUrl, c.url) << c.answer;
        EXPECT_EQ(f.VerInfo.size(), c.notes) << c.answer;
    }
}

TEST(UpdateCheck, NotesAndTextOutsideTheCodePage) {
    TUpdateFields f;
    ASSERT_EQ(ReadUpdateAnswer(LR"({"stopped":0,"build":1,"blog_url":"","url":"",)"
                               LR"("update_info":"\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac\n\u4e2d\u6587\r\n"})",
                               f),
              TUpdateRead::urComplete);
    ASSERT_EQ(f.VerInfo.size(), 2u);
    EXPECT_EQ(f.VerInfo[0], L"\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac");
    EXPECT_EQ(f.VerInfo[1], L"\u4e2d\u6587");
}

TEST(UpdateCheck, SplitLines) {
    struct Case {
        const wchar_t* text;
        std::vector<std::wstring> lines;
    } cases[] = {
        {L"", {}},
        {L"one", {L"one"}},
        {L"a\r\nb\nc\rd", {L"a", L"b", L"c", L"d"}},
        {L"a\n", {L"a"}},
        {L"a\n\nb", {L"a", L"", L"b"}},
        {L"\r\n", {L""}},
    };
    for (const auto& c : cases) EXPECT_EQ(SplitLines(c.text), c.lines) << c.text;
}

TEST(UpdateCheck, CopyFolderAndName) {
    EXPECT_EQ(AnswerCopyFolder(L"C:\\Users\\u\\Temp\\"), L"C:\\Users\\u\\Temp\\");
    EXPECT_EQ(AnswerCopyFolder(L"C:\\Users\\u\\Temp"), L"C:\\Users\\u\\Temp\\");
    EXPECT_EQ(AnswerCopyFolder(L"%USERPROFILE%\\Temp\\"), L"c:\\");
    std::mt19937 random(7);
    std::wstring a = RandomAnswerFileName(random), b = RandomAnswerFileName(random);
    EXPECT_TRUE(std::regex_match(a, std::wregex(L"[a-z]{8}\\.ini"))) << a;
    EXPECT_NE(a, b);
}

constexpr wchar_t kUrl[] = L"http://127.0.0.1:1/software_update/getinfo.php?p_id=11";

struct TFinished {
    std::wstring InfoFile, DownLink, BlogUrl;
    std::vector<std::wstring> VerInfo;
    int32_t Build = 0;
    bool Force = false;
    bool FeatureNull = false;
};

// Runs one check through the fakes; the test's thread stands for the UI thread.
TFinished RunCheck(const std::wstring& answer, std::shared_ptr<TFakeUpdateFiles> files, int32_t build = 108) {
    auto http = std::make_shared<TFakeHttp>();
    auto ui = std::make_shared<TQueuedHandOver>();
    if (!answer.empty()) http->SetAnswer(kUrl, answer);
    TFinished done;
    bool begun = false;
    auto* check = TCheckUpdate::Create(build, kUrl, {http, ui, files, nullptr});
    check->OnBegin = [&](TCheckUpdate* sender) {
        begun = true;
        EXPECT_TRUE(sender->Busy());
    };
    check->OnFinish = [&](TCheckUpdate*, const std::wstring& info, const std::vector<std::wstring>& notes,
                          const std::wstring& link, int32_t b, const std::wstring& blog, bool force,
                          const TFeatureInfo* feature) {
        done = {info, link, blog, notes, b, force, feature == nullptr};
    };
    EXPECT_TRUE(check->Start());
    EXPECT_TRUE(ui->RunNext());  // OnBegin, before the request
    EXPECT_TRUE(begun);
    EXPECT_TRUE(ui->RunNext());  // OnFinish
    EXPECT_EQ(http->Gets(), std::vector<std::wstring>{kUrl});
    EXPECT_EQ(http->GetLimits(), std::vector<THttpLimits>{kUpdateAnswerLimits});
    return done;
}

TEST(UpdateCheck, ThreadKeepsACopyOfTheAnswerAndReportsOnTheUiThread) {
    auto files = std::make_shared<TFakeUpdateFiles>();
    const std::wstring answer =
        LR"({"stopped":0,"build":109,"forceupdate":1,"blog_url":"https://b","url":"https://d","update_info":"x\ny"})";
    TFinished r = RunCheck(answer, files);
    EXPECT_EQ(r.Build, 109);
    EXPECT_TRUE(r.Force);
    EXPECT_EQ(r.DownLink, L"https://d");
    EXPECT_EQ(r.BlogUrl, L"https://b");
    EXPECT_EQ(r.VerInfo, (std::vector<std::wstring>{L"x", L"y"}));
    EXPECT_TRUE(r.FeatureNull);
    ASSERT_EQ(files->Written.size(), 1u);
    EXPECT_EQ(files->Written[0].first, r.InfoFile);
    EXPECT_EQ(files->Written[0].second, answer);
    EXPECT_TRUE(std::regex_match(r.InfoFile, std::wregex(LR"(C:\\Users\\u\\Temp\\[a-z]{8}\.ini)"))) << r.InfoFile;    EXPECT_EQ(files->Removed, std::vector<std::wstring>{r.InfoFile}) << "the copy goes once the event has used it";
}

TEST(UpdateCheck, ACopyWhoseNamesAreAllTakenIsNotWrittenNorRemoved) {
    auto files = std::make_shared<TFakeUpdateFiles>();
    files->EveryNameTaken = true;
    TFinished r = RunCheck(LR"({"stopped":0,"build":109,"blog_url":"","url":"","update_info":""})", files);
    EXPECT_EQ(r.Build, 109);
    EXPECT_EQ(files->Tries, kAnswerCopyTries);
    EXPECT_TRUE(files->Written.empty());
    EXPECT_TRUE(files->Removed.empty()) << "a file under a taken name is someone else's";
}

TEST(UpdateCheck, WhatTheFinishEventCarriesWhenTheCheckStopsEarly) {
    struct Case {
        const wchar_t* answer;
        bool folderExists;
        const wchar_t* temp;
        const wchar_t* infoFile;  // nullptr: a copy was written
        int32_t build;
    } cases[] = {
        {L"", true, L"C:\\T\\", L"", 108},                                   // nothing arrived
        {L"not json", true, L"C:\\T\\", L"not json", 108},                    // the raw text
        {LR"({"stopped":0,"build":109})", true, L"C:\\T\\", LR"({"stopped":0,"build":109})", 109},
        {LR"({"stopped":0,"build":109,"blog_url":"","url":"","update_info":""})", false, L"C:\\T", L"C:\\T\\", 109},
        {LR"({"stopped":1,"blog_url":"","url":"","update_info":""})", true, L"%TMP%\\", nullptr, 108},
    };
    for (const auto& c : cases) {
        auto files = std::make_shared<TFakeUpdateFiles>();
        files->Exists = c.folderExists;
        files->Temp = c.temp;
        TFinished r = RunCheck(c.answer, files);
        EXPECT_EQ(r.Build, c.build) << c.answer;
        if (c.infoFile) {
            EXPECT_EQ(r.InfoFile, c.infoFile) << c.answer;
            EXPECT_TRUE(files->Written.empty()) << c.answer;
        } else {
            ASSERT_EQ(files->Written.size(), 1u);
            EXPECT_EQ(files->AskedFolders, std::vector<std::wstring>{L"c:\\"});
            EXPECT_EQ(r.InfoFile.substr(0, 3), L"c:\\");
        }
    }
}

TEST(UpdateCheck, NoEventsRunOnceTheUiIsGone) {
    auto http = std::make_shared<TFakeHttp>();
    auto ui = std::make_shared<TQueuedHandOver>();
    ui->Close();
    std::promise<void> requested;
    struct TSignallingHttp : TFakeHttp {
        std::promise<void>* Done;
        std::wstring GetText(const std::wstring& url, const THttpLimits& limits) override {
            auto r = TFakeHttp::GetText(url, limits);
            Done->set_value();
            return r;
        }
    };
    auto signalling = std::make_shared<TSignallingHttp>();
    signalling->Done = &requested;
    bool finished = false;
    auto* check = TCheckUpdate::Create(108, kUrl, {signalling, ui, std::make_shared<TFakeUpdateFiles>(), nullptr});
    check->OnFinish = [&](auto&&...) { finished = true; };
    ASSERT_TRUE(check->Start());
    EXPECT_EQ(requested.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_FALSE(ui->RunNext(std::chrono::milliseconds(50)));
    EXPECT_FALSE(finished);
}

}  // namespace
