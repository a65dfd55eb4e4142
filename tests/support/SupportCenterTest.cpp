// The support center on the headless kit: the poll, the first page, the
// parameters a bare page gets, the page's services and the upload's callbacks.
#include <gtest/gtest.h>

#include <thread>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>

#include "QorUI/QorScriptedHost.h"
#include "support/SupportCenter.h"
#include "tests/online/OnlineFakes.h"
#include "tests/support/SupportFakes.h"

namespace {

const std::wstring kSite = L"https://s.test/talvane_feedback/index.php";
const std::wstring kParams = L"&guid=%7BG-1%7D&product_id=12&version=2.0.7.108&system_info=10.0+19045&vip=0";

class SupportCenterTest : public ::testing::Test {
protected:
    SupportCenterTest() {
        Folder = std::filesystem::temp_directory_path() /
                 ("dormero-support-" + std::to_string(reinterpret_cast<uintptr_t>(this)));
        std::filesystem::create_directories(Folder);
    }
    ~SupportCenterTest() override {
        std::error_code ec;
        std::filesystem::remove_all(Folder, ec);
    }
    std::wstring File(const std::string& name, const std::string& bytes) {
        auto path = Folder / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.wstring();
    }
    // A controller whose poll answers `answer`; waits until the count is posted.
    std::unique_ptr<TFrmOrvaSupport> Init(const std::wstring& answer) {
        TSupportSeams seams;
        std::promise<size_t> posted;
        auto future = posted.get_future();
        seams.SupportGetText = [this, answer](const std::wstring& url) {
            std::lock_guard lock(PollMutex);
            Polled.push_back(url);
            return answer;
        };
        auto shared = std::make_shared<std::promise<size_t>>(std::move(posted));
        seams.PostCount = [shared](size_t count) { shared->set_value(count); };
        seams.Os = &Os;
        seams.Upload = {Http, Ui, nullptr};
        auto support = TFrmOrvaSupport::InitOrvaSupport(L"{G-1}", 12, L"2.0.7.108", false, kSite, seams);
        EXPECT_EQ(future.wait_for(std::chrono::seconds(10)), std::future_status::ready);
        PostedCount = future.get();
        return support;
    }
    // Runs an upload's end on this thread and delivers the window's messages.
    void FinishUpload(TOrvaSupportForm& form) {
        ASSERT_TRUE(Ui->RunNext());
        Os.DeliverPosted(form);
    }
    std::vector<std::wstring> Scripts() const {
        std::vector<std::wstring> s;
        for (const auto& line : Os.Log)
            if (line.rfind(L"script ", 0) == 0) s.push_back(line.substr(7));
        return s;
    }

    TQorScriptedHost Host;
    TFakeSupportOs Os;
    std::shared_ptr<TFakeUploadHttp> Http = std::make_shared<TFakeUploadHttp>();
    std::shared_ptr<TQueuedHandOver> Ui = std::make_shared<TQueuedHandOver>();
    std::mutex PollMutex;
    std::vector<std::wstring> Polled;
    size_t PostedCount = 99;
    std::filesystem::path Folder;
};

TEST_F(SupportCenterTest, TwoUnreadAnswersShowTheDotAndOpenTheListWithTheParameters) {
    auto support = Init(L"[{\"id\":57},{\"id\":60}]");
    EXPECT_EQ(Polled, (std::vector<std::wstring>{kSite + L"?to=fetch-unread-message&guid=%7BG-1%7D"}));
    EXPECT_EQ(PostedCount, 2u);
    EXPECT_EQ(support->GetMessageCount(), 2);
    support->ShowForm();
    TOrvaSupportForm& form = *support->Form();
    EXPECT_EQ(form.ClientWidth, 679);
    EXPECT_EQ(form.ClientHeight, 450);
    EXPECT_EQ(form.Caption(), L"Support Center");
    EXPECT_EQ(support->GetMessageCount(), 0);  // seen: the dot goes
    EXPECT_TRUE(Host.IsShown(form));
    ASSERT_NE(Os.Events, nullptr);
    // The browser asks before it goes to the page; the bare list gets the parameters.
    EXPECT_TRUE(Os.Events->BeforeNavigate(kSite + L"?to=my-feedback"));
    EXPECT_FALSE(Os.Events->BeforeNavigate(kSite + L"?to=my-feedback" + kParams));
    EXPECT_EQ(Os.Log, (std::vector<std::wstring>{L"realise", L"emulation", L"navigate " + kSite + L"?to=my-feedback",
                                                 L"front", L"navigate " + kSite + L"?to=my-feedback" + kParams}));
}

// With the "News" switch off the poll asks the server nothing; the window still opens.
TEST_F(SupportCenterTest, NoPollWithTheSwitchOff) {
    TSupportSeams seams;
    seams.SupportGetText = [this](const std::wstring& url) {
        std::lock_guard lock(PollMutex);
        Polled.push_back(url);
        return std::wstring(L"[]");
    };
    seams.Os = &Os;
    seams.Upload = {Http, Ui, nullptr};
    seams.Poll = false;
    auto support = TFrmOrvaSupport::InitOrvaSupport(L"{G-1}", 12, L"2.0.7.108", false, kSite, seams);
    support->ShowForm();
    ASSERT_NE(support->Form(), nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::lock_guard lock(PollMutex);
    EXPECT_TRUE(Polled.empty());
}

TEST_F(SupportCenterTest, FirstPageByTheUnreadCountAndLaterShowsKeepThePage) {
    struct Case {
        std::wstring answer;
        std::wstring page;
    } cases[] = {{L"[{\"id\":57}]", kSite + L"?to=question&id=57"},
                 {L"[]", kSite + L"?to=home"},
                 {L"not json", kSite + L"?to=home"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        Os.Log.clear();
        auto support = Init(c.answer);
        support->ShowForm();
        support->Form()->Close();  // closing only hides it
        support->ShowForm();
        std::vector<std::wstring> navigations;
        for (const auto& line : Os.Log)
            if (line.rfind(L"navigate ", 0) == 0) navigations.push_back(line.substr(9));
        EXPECT_EQ(navigations, (std::vector<std::wstring>{c.page}));
    }
}

TEST_F(SupportCenterTest, OneUnreadAnswerReloadsTheQuestionWithTheParameters) {
    auto support = Init(L"[{\"id\":57}]");
    support->ShowForm();
    Os.Log.clear();
    EXPECT_TRUE(Os.Events->BeforeNavigate(kSite + L"?to=question&id=57"));
    EXPECT_EQ(Os.Log, (std::vector<std::wstring>{L"navigate " + kSite + L"?to=question&id=57" + kParams}));
    // A link of the site that already holds "guid", the home page and other sites load unchanged.
    Os.Log.clear();
    EXPECT_FALSE(Os.Events->BeforeNavigate(kSite + L"?to=question&id=60&guid=x"));
    EXPECT_FALSE(Os.Events->BeforeNavigate(kSite + L"?to=home"));
    EXPECT_FALSE(Os.Events->BeforeNavigate(L"https://elsewhere.test/"));
    EXPECT_TRUE(Os.Log.empty());
}

TEST_F(SupportCenterTest, WithoutAnEmbeddedBrowserThePageOpensOutside) {
    Os.HasBrowser = false;
    auto support = Init(L"[{\"id\":57}]");
    support->ShowForm();
    EXPECT_FALSE(Host.IsShown(*support->Form()));
    EXPECT_EQ(Os.Log.back(), L"outside " + kSite + L"?to=question&id=57" + kParams);
    EXPECT_EQ(support->GetMessageCount(), 0);
}

TEST_F(SupportCenterTest, HiddenStartCentresOnTheScreen) {
    Os.MainShown = false;
    auto support = Init(L"");
    support->ShowForm();
    EXPECT_EQ(support->Form()->Position, TQorPosition::ScreenCenter);
}

TEST_F(SupportCenterTest, AnUploadCallsTheStartAndEndScriptsWithTheEncodedAnswer) {
    auto support = Init(L"");
    support->ShowForm();
    TOrvaSupportForm& form = *support->Form();
    Http->Answer = "{\"url\":\"http://s.test/u/1.png\"}";
    const std::wstring path = File("shot.png", "PNGDATA");
    Os.Chosen.push_back(path);
    EXPECT_TRUE(Os.Events->BeforeNavigate(L"javascript:add-image;"));
    FinishUpload(form);
    EXPECT_EQ(Scripts(), (std::vector<std::wstring>{
                             L"uploadBegain(\"shot.png\", \".png\")",
                             L"uploadCallback(\"shot.png\", \"%7B%22url%22%3A%22http%3A%2F%2Fs.test%2Fu%2F1.png%22%7D\")"}));
    EXPECT_TRUE(form.FUploadFileName.empty());
    ASSERT_EQ(Http->Posts().size(), 1u);
    const auto post = Http->Posts()[0];
    EXPECT_EQ(post.Url, kSite + L"?to=upload-file");
    EXPECT_EQ(post.ContentType.rfind("multipart/form-data; boundary=", 0), 0u);
    EXPECT_NE(post.Body.find("name=\"file\"; filename=\"shot.png\"\r\nContent-Type: image/png\r\n\r\nPNGDATA\r\n"),
              std::string::npos);
    EXPECT_NE(std::find(Os.Log.begin(), Os.Log.end(), std::wstring(L"dialog |*.png;*.jpg;*.jpeg;*.gif|")),
              Os.Log.end());
}

TEST_F(SupportCenterTest, AFailedUploadGivesTheFailureAnswer) {
    auto support = Init(L"");
    support->ShowForm();
    Http->Ok = false;
    Os.Chosen.push_back(File("logs.zip", "PK"));
    EXPECT_TRUE(Os.Events->BeforeNavigate(L"javascript:add-file;"));
    FinishUpload(*support->Form());
    ASSERT_EQ(Scripts().size(), 2u);
    EXPECT_EQ(Scripts()[1], L"uploadCallback(\"logs.zip\", \"%7B%22err%22%3A%22upload+failure%22%7D\")");
}

TEST_F(SupportCenterTest, SizeLimitAndUnreadableFiles) {
    auto support = Init(L"");
    support->ShowForm();
    TOrvaSupportForm& form = *support->Form();
    const std::wstring exact = File("exact.png", "x"), over = File("over.png", "x");
    Os.Sizes[exact] = 5242880;
    Os.Sizes[over] = 5242881;
    form.UploadSupportFile(over);
    EXPECT_EQ(Os.Log.back(), L"error The file can't be larger than 5M");
    EXPECT_TRUE(form.FUploadFileName.empty());
    const std::wstring missing = (Folder / "missing.png").wstring();
    form.UploadSupportFile(missing);
    EXPECT_EQ(Os.Log.back(), L"error " + missing + L" can't be load");
    EXPECT_TRUE(form.FUploadFileName.empty());
    EXPECT_TRUE(Http->Posts().empty());
    form.UploadSupportFile(exact);
    EXPECT_EQ(form.FUploadFileName, exact);
    FinishUpload(form);
    EXPECT_EQ(Http->Posts().size(), 1u);
}

TEST_F(SupportCenterTest, AnUploadIsRefusedWhileOneIsPending) {
    auto support = Init(L"");
    support->ShowForm();
    TOrvaSupportForm& form = *support->Form();
    const std::wstring first = File("a.png", "A"), second = File("b.png", "B");
    form.UploadSupportFile(first);
    // The page asks for an image meanwhile: the dialog opens, the file is not sent.
    Os.Chosen.push_back(second);
    EXPECT_TRUE(Os.Events->BeforeNavigate(L"javascript:add-image;"));
    EXPECT_TRUE(Os.Chosen.empty());
    EXPECT_EQ(form.FUploadFileName, first);
    FinishUpload(form);
    ASSERT_EQ(Http->Posts().size(), 1u);
    EXPECT_NE(Http->Posts()[0].Body.find("filename=\"a.png\""), std::string::npos);
    EXPECT_EQ(Scripts().back(), L"uploadCallback(\"a.png\", \"%7B%22ok%22%3A1%7D\")");
}

TEST_F(SupportCenterTest, ANavigationDuringAnUploadDropsItsCallback) {
    auto support = Init(L"");
    support->ShowForm();
    TOrvaSupportForm& form = *support->Form();
    form.UploadSupportFile(File("a.png", "A"));
    Os.Events->NavigateComplete(kSite + L"?to=home");
    EXPECT_TRUE(form.FUploadFileName.empty());
    // A new upload may start before the old one ends; each answer reaches only its own upload.
    const std::wstring second = File("b.png", "B");
    ASSERT_TRUE(Ui->RunNext());  // the first upload's end
    form.UploadSupportFile(second);
    FinishUpload(form);
    EXPECT_EQ(Scripts(), (std::vector<std::wstring>{L"uploadBegain(\"b.png\", \".png\")",
                                                    L"uploadCallback(\"b.png\", \"%7B%22ok%22%3A1%7D\")"}));
}

// A page asks for a screenshot by navigating to the pseudo-link: the picture is
// sent only after the user has seen it and chosen "Send".
TEST_F(SupportCenterTest, ScreenshotHidesTheWindowAndShowsItAgainHoweverItEnds) {
    auto support = Init(L"");
    support->ShowForm();
    TOrvaSupportForm& form = *support->Form();
    // Cancelled capture: shown again, nothing sent.
    Os.Log.clear();
    EXPECT_TRUE(Os.Events->BeforeNavigate(L"javascript:screenshot;"));
    EXPECT_EQ(Os.Log, (std::vector<std::wstring>{L"wait 250", L"capture"}));
    EXPECT_TRUE(Host.IsShown(form));
    EXPECT_TRUE(Http->Posts().empty());
    // A capture the user does not agree to send when shown it: nothing saved, nothing sent.
    Os.Captured = File("orva1.tmp.png", "PNG");
    Os.SendConfirmed = false;
    Os.Log.clear();
    EXPECT_TRUE(Os.Events->BeforeNavigate(L"javascript:screenshot;"));
    EXPECT_EQ(Os.Log, (std::vector<std::wstring>{L"wait 250", L"capture", L"confirm"}));
    EXPECT_TRUE(Host.IsShown(form));
    EXPECT_TRUE(Http->Posts().empty());
    // Agreed: its PNG is saved and sent.
    Os.SendConfirmed = true;
    Os.Log.clear();
    EXPECT_TRUE(Os.Events->BeforeNavigate(L"javascript:screenshot;"));
    EXPECT_EQ(Os.Log, (std::vector<std::wstring>{L"wait 250", L"capture", L"confirm", L"save"}));
    EXPECT_TRUE(Host.IsShown(form));
    FinishUpload(form);
    EXPECT_EQ(Scripts().back(), L"uploadCallback(\"orva1.tmp.png\", \"%7B%22ok%22%3A1%7D\")");
    EXPECT_FALSE(std::filesystem::exists(Os.Captured)) << "sent, the picture is not left behind";
    // A capture too large for the service: the size message, no upload.
    Os.Captured = File("orva2.tmp.png", "PNG");
    Os.Sizes[Os.Captured] = 6000000;
    EXPECT_TRUE(Os.Events->BeforeNavigate(L"javascript:screenshot;"));
    EXPECT_EQ(Os.Log.back(), L"error The file can't be larger than 5M");
    EXPECT_EQ(Http->Posts().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(Os.Captured)) << "refused, the picture is not left behind either";
}

}  // namespace
