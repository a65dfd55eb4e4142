#include <gtest/gtest.h>

#include "online/OnlineServices.h"
#include "tests/online/OnlineFakes.h"

namespace {

const TServiceHosts kLocal = ApplyServiceOverrides(L"Host=http://127.0.0.1:1");
const std::wstring kUpdateUrl = UpdateServiceUrl(kLocal);
const std::wstring kNewsUrl = NewsServiceUrl(kLocal, kNewsProductId);

const wchar_t kQuestion[] = L"ask Confirm: A new version is available! Do you want upgrade it now?";
const wchar_t kNoUpdate[] = L"info Information: No effective update found.";
const wchar_t kNoNews[] = L"info Information: You have no unread message.";

struct TServicesFixture {
    std::shared_ptr<TFakeHttp> Http = std::make_shared<TFakeHttp>();
    std::shared_ptr<TQueuedHandOver> Ui = std::make_shared<TQueuedHandOver>();
    TFakeOnlineHost Host;
    TOnlineServices Services{Host, {Http, Ui, std::make_shared<TFakeUpdateFiles>(), nullptr}, kLocal, 108};

    // Runs the worker calls until `count` have run.
    void Pump(int count) {
        for (int i = 0; i < count; ++i) ASSERT_TRUE(Ui->RunNext());
    }
};

std::wstring UpdateAnswer(int stopped, int build, const wchar_t* url = L"https://dl.test/setup.exe",
                          const wchar_t* extra = L"") {
    return L"{\"stopped\":" + std::to_wstring(stopped) + L",\"build\":" + std::to_wstring(build) + extra +
           L",\"blog_url\":\"\",\"url\":\"" + url + L"\",\"update_info\":\"\"}";
}

TEST(OnlineServices, UpdateQuestion) {
    struct Case {
        std::wstring answer;
        bool explicitCheck;
        int userAnswer;
        std::vector<std::wstring> log;
    } cases[] = {
        {UpdateAnswer(0, 109), true, mrYes, {kQuestion, L"open owned https://dl.test/setup.exe"}},
        {UpdateAnswer(0, 109), true, 7, {kQuestion}},
        {UpdateAnswer(0, 109, L"https://dl.test/setup.exe", L",\"forceupdate\":1"), true, mrYes,
         {kQuestion, L"open owned https://dl.test/setup.exe"}},
        {UpdateAnswer(0, 108), true, mrYes, {kNoUpdate}},
        {UpdateAnswer(1, 200), true, mrYes, {kNoUpdate}},
        {L"not json", true, mrYes, {kNoUpdate}},
        {L"", true, mrYes, {kNoUpdate}},
        // An address that is no web page is never handed to the shell.
        {UpdateAnswer(0, 109, L"c:\\\\windows\\\\system32\\\\calc.exe"), true, mrYes, {kQuestion}},
        {UpdateAnswer(0, 109, L"file:///c:/x.exe"), true, mrYes, {kQuestion}},
        // A missing "url": the question is still asked; Yes opens nothing.
        {L"{\"stopped\":0,\"build\":109,\"blog_url\":\"\"}", true, mrYes, {kQuestion}},
    };
    for (const auto& c : cases) {
        TServicesFixture f;
        f.Host.Answer = c.userAnswer;
        f.Host.GetNews = false;
        f.Http->SetAnswer(kUpdateUrl, c.answer);
        f.Services.CheckForUpdate(c.explicitCheck);
        EXPECT_TRUE(f.Services.IsCheckRunning());
        f.Pump(1);
        EXPECT_EQ(f.Host.Log, c.log) << c.answer;
        EXPECT_FALSE(f.Services.IsCheckRunning());
    }
}

TEST(OnlineServices, SilentCheckFetchesTheNewsOnceMore) {
    for (bool getNews : {true, false}) {
        TServicesFixture f;
        f.Host.GetNews = getNews;
        f.Http->SetAnswer(kUpdateUrl, UpdateAnswer(0, 108));
        f.Services.CheckForUpdate(false);
        f.Pump(1);
        EXPECT_TRUE(f.Host.Log.empty());  // nothing to tell on a silent check
        if (getNews) {
            f.Pump(2);  // the news message and the end of the fetch
            EXPECT_EQ(f.Http->Gets(), (std::vector<std::wstring>{kUpdateUrl, kNewsUrl}));
        } else {
            EXPECT_FALSE(f.Ui->RunNext(std::chrono::milliseconds(100)));
            EXPECT_EQ(f.Http->Gets(), std::vector<std::wstring>{kUpdateUrl});
        }
    }
}

TEST(OnlineServices, OneCheckAtATime) {
    TServicesFixture f;
    f.Http->SetAnswer(kUpdateUrl, UpdateAnswer(0, 109));
    f.Host.Answer = 7;
    f.Services.CheckForUpdate(false);
    f.Services.CheckForUpdate(true);  // ignored: a check runs
    f.Host.GetNews = false;
    f.Pump(1);
    EXPECT_FALSE(f.Ui->RunNext(std::chrono::milliseconds(100)));
    EXPECT_EQ(f.Http->Gets(), std::vector<std::wstring>{kUpdateUrl});
    f.Services.CheckForUpdate(true);  // after the answer a new check may start
    f.Pump(1);
    EXPECT_EQ(f.Http->Gets().size(), 2u);
}

std::wstring NewsAnswer() {
    std::wstring items;
    for (int id : {21, 22, 23}) {
        items += (items.empty() ? L"" : L",") + std::wstring(L"{\"id\":") + std::to_wstring(id) +
                 L",\"expired\":\"2030-01-01\",\"type\":1,\"title\":\"News " + std::to_wstring(id) +
                 L"\",\"url\":\"https://n.test/m?id=" + std::to_wstring(id) + L"\",\"FormWidth\":0,\"FormHeight\":400}";
    }
    return L"{\"servertime\":\"2024-05-01\",\"news\":[" + items + L"]}";
}

TEST(OnlineServices, NewsButtonOffersOneMessageAtATime) {
    TServicesFixture f;
    f.Http->SetAnswer(kNewsUrl, NewsAnswer());
    f.Host.Dpi = 144;
    f.Host.Separator = L",";
    EXPECT_FALSE(f.Services.HasNewsDot());
    f.Services.btnNewsClick();
    EXPECT_EQ(f.Host.Log, std::vector<std::wstring>{kNoNews});

    for (int expected : {21, 22, 23}) {
        f.Host.Log.clear();
        f.Services.FetchNews();
        f.Pump(2);
        EXPECT_EQ(f.Services.News().id, expected);
        EXPECT_TRUE(f.Services.HasNewsDot());
        f.Services.btnNewsClick();
        std::wstring page = L"https://n.test/m?id=" + std::to_wstring(expected) + L"&d=1,5";
        EXPECT_EQ(f.Host.Log, (std::vector<std::wstring>{L"repaint", L"newsletter " + page, L"repaint"}));
        EXPECT_FALSE(f.Services.HasNewsDot());
        ASSERT_FALSE(f.Host.Newsletters.empty());
        const TNewsletterPlan& plan = f.Host.Newsletters.back();
        EXPECT_EQ(plan.Caption, L"News " + std::to_wstring(expected));
        EXPECT_EQ(plan.ClientWidth, 490);  // FormWidth 0 keeps the default size
        EXPECT_EQ(plan.ClientHeight, 242);
        EXPECT_EQ(plan.CaptionColor, 13992491);
    }
    EXPECT_EQ(f.Host.Seen, L",21,22,23");
    f.Host.Log.clear();
    f.Services.FetchNews();
    f.Pump(2);
    EXPECT_FALSE(f.Services.HasNewsDot());
    f.Services.btnNewsClick();
    EXPECT_EQ(f.Host.Log, (std::vector<std::wstring>{L"repaint", kNoNews}));
}

TEST(OnlineServices, NewsletterSettings) {
    struct Case {
        int w, h;
        int32_t color;
        int cw, ch;
        int32_t cc;
    } cases[] = {
        {0, 400, 0, 490, 242, 13992491},   {640, 0, -1, 490, 242, 13992491},
        {640, 400, 255, 640, 400, 255},    {-5, 300, 1, -5, 300, 1},
    };
    for (const auto& c : cases) {
        TNewsletterPlan p = PlanNewsletter(L"T", L"https://n.test", c.w, c.h, c.color);
        EXPECT_EQ(p.ClientWidth, c.cw);
        EXPECT_EQ(p.ClientHeight, c.ch);
        EXPECT_EQ(p.CaptionColor, c.cc);
        EXPECT_EQ(p.Link, L"https://n.test");
    }
}

TEST(OnlineServices, NewsDotSquare) {
    struct Case {
        int width;
        unsigned dpi;
        int left, top, size;
    } cases[] = {
        {100, 96, 91, 4, 8},
        {150, 144, 136, 6, 12},  // 1.5 pixels round to 2
        {125, 120, 114, 5, 10},
    };
    for (const auto& c : cases) {
        TDotSquare d = NewsDotSquare(c.width, c.dpi);
        EXPECT_EQ(d.Left, c.left) << c.dpi;
        EXPECT_EQ(d.Top, c.top) << c.dpi;
        EXPECT_EQ(d.Size, c.size) << c.dpi;
    }
}

TEST(OnlineServices, NewWindowsOfThePageGoToTheBrowser) {
    TServicesFixture f;
    EXPECT_TRUE(f.Services.wb1NewWindow3(L"https://n.test/more"));
    EXPECT_TRUE(f.Services.wb1NewWindow3(L"mailto:help@n.test"));
    EXPECT_TRUE(f.Services.wb1NewWindow3(L"c:\\windows\\notepad.exe"));  // cancelled, not opened
    f.Services.OpenNewsPageOutside(L"https://n.test/page&d=1");
    f.Services.OpenNewsPageOutside(L"\\\\host\\share\\x.exe");
    EXPECT_EQ(f.Host.Log, (std::vector<std::wstring>{L"open https://n.test/more", L"open mailto:help@n.test",
                                                     L"open owned https://n.test/page&d=1"}));
}

TEST(OnlineServices, ResultsAfterTheOwnerIsGoneAreDropped) {
    auto http = std::make_shared<TFakeHttp>();
    auto ui = std::make_shared<TQueuedHandOver>();
    TFakeOnlineHost host;
    http->SetAnswer(kUpdateUrl, UpdateAnswer(0, 109));
    {
        TOnlineServices services(host, {http, ui, std::make_shared<TFakeUpdateFiles>(), nullptr}, kLocal, 108);
        services.CheckForUpdate(true);
    }
    ASSERT_TRUE(ui->RunNext());
    EXPECT_TRUE(host.Log.empty());
}

}  // namespace
