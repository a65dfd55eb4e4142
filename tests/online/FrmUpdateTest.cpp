// The newsletter window on the headless kit with a recording page surface.
#include <gtest/gtest.h>

#include "QorUI/QorScriptedHost.h"
#include "online/FrmUpdate.h"
#include "tests/online/FakeWebView.h"
#include "tests/online/OnlineFakes.h"

namespace {

class FrmUpdateTest : public ::testing::Test {
protected:
    FrmUpdateTest() {
        Env.ColorManager = &Theme;
        Env.SetIEEmulation = [this] { View->Calls.push_back(L"emulation"); };
    }
    TWebViewFactory Factory() {
        return [this](Tfrmupdate&) { return std::make_unique<TFakeWebView>(View); };
    }

    TQorScriptedHost Host;
    TQorColorManager Theme;
    TNewsletterEnv Env;
    std::shared_ptr<TFakeWebView::TRecord> View = std::make_shared<TFakeWebView::TRecord>();
};

TEST_F(FrmUpdateTest, ShowsThePlanOnTopLoadsTheLinkAndStopsThePageOnClose) {
    const std::wstring link = L"https://news.test/m.php?id=4&d=1.5";
    bool checked = false;
    Host.Answer([&](TQorForm& f) {
        auto& w = dynamic_cast<Tfrmupdate&>(f);
        EXPECT_TRUE(Host.IsShown(w));
        EXPECT_EQ(w.Caption(), L"Spring offer");
        EXPECT_EQ(w.Title, L"Spring offer");
        EXPECT_EQ(w.Link, link);
        EXPECT_EQ(w.ClientWidth, 600);
        EXPECT_EQ(w.ClientHeight, 400);
        EXPECT_EQ(w.CaptionColor(), RGBHex(0xFF0000));
        EXPECT_EQ(w.CaptionSet.Height, 30);
        EXPECT_EQ(w.FormBtns, static_cast<unsigned>(fbClose));
        EXPECT_TRUE(w.TopMost);
        EXPECT_EQ(w.Position, TQorPosition::MainFormCenter);
        // Emulation before loading and again inside it, then the page.
        EXPECT_EQ(View->Calls, (std::vector<std::wstring>{L"bounds 0,0,600x400", L"emulation", L"emulation",
                                                          L"navigate " + link}));
        checked = true;
        w.ClickCloseButton();
    });
    EXPECT_TRUE(ShowNewsletter(Env, PlanNewsletter(L"Spring offer", link, 600, 400, 0x0000FF), Factory()));
    EXPECT_TRUE(checked);
    EXPECT_EQ(Host.DialogCaptions, std::vector<std::wstring>{L"Spring offer"});
    ASSERT_FALSE(View->Calls.empty());
    EXPECT_EQ(View->Calls.back(), L"stop");
    EXPECT_TRUE(View->Destroyed);
}

TEST_F(FrmUpdateTest, KeepsTheDefaultSizeAndColourUnlessThePlanGivesBoth) {
    struct Case {
        int width, height;
        int32_t color;
        int wantWidth, wantHeight;
        TColor wantColor;
    } cases[] = {{0, 400, 0, 490, 242, 13992491},
                 {500, 0, -5, 490, 242, 13992491},
                 {320, 200, 0x00FF00, 320, 200, 0x00FF00}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        Host.Answer([&](TQorForm& f) {
            EXPECT_EQ(f.ClientWidth, c.wantWidth);
            EXPECT_EQ(f.ClientHeight, c.wantHeight);
            EXPECT_EQ(f.CaptionColor(), c.wantColor);
            f.ClickCloseButton();
        });
        EXPECT_TRUE(ShowNewsletter(Env, PlanNewsletter(L"t", L"https://n.test/", c.width, c.height, c.color),
                                   Factory()));
    }
}

TEST_F(FrmUpdateTest, TakesTheLanguageFontOrTahomaEight) {
    struct Case {
        TFont lang;
        std::wstring name;
        int size, charset;
    } cases[] = {{TFont{L"", 0, 0}, L"Tahoma", 8, 0},
                 {TFont{L"Meiryo UI", 9, 128}, L"Meiryo UI", 9, 128}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Env.LangFont = c.lang;
        Host.Answer([&](TQorForm& f) {
            EXPECT_EQ(f.Font.Name, c.name);
            EXPECT_EQ(f.Font.Size, c.size);
            EXPECT_EQ(f.Font.Charset, c.charset);
            EXPECT_EQ(f.CaptionSet.Font.Name, c.name);
            f.ClickCloseButton();
        });
        ShowNewsletter(Env, PlanNewsletter(L"t", L"https://n.test/", 0, 0, 0), Factory());
    }
}

// The page then opens in the user's browser, web addresses only, owned by the main window.
TEST_F(FrmUpdateTest, WithoutAPageSurfaceThePageOpensOutside) {
    TFakeOnlineHost online;
    TOnlineServices services(online, {std::make_shared<TFakeHttp>(), nullptr, nullptr, nullptr}, {}, 108);
    Env.OpenOutside = [&](const std::wstring& link) { services.OpenNewsPageOutside(link); };
    for (const wchar_t* link : {L"https://n.test/m?id=2&d=1", L"file:///c:/x.exe"}) {
        bool asked = false;
        EXPECT_FALSE(ShowNewsletter(Env, PlanNewsletter(L"t", link, 0, 0, 0), [&](Tfrmupdate&) {
            asked = true;
            return std::unique_ptr<IWebView>();
        }));
        EXPECT_TRUE(asked);
    }
    EXPECT_TRUE(Host.DialogCaptions.empty());
    EXPECT_TRUE(View->Calls.empty());  // no emulation value written either
    EXPECT_EQ(online.Log, std::vector<std::wstring>{L"open owned https://n.test/m?id=2&d=1"});
}

TEST_F(FrmUpdateTest, ThePageFillsTheClientAreaAtTheWindowsDpi) {
    Host.Answer([&](TQorForm& f) {
        View->Calls.clear();
        f.SetDpi(144);
        EXPECT_EQ(View->Calls, std::vector<std::wstring>{L"bounds 0,0,735x363"});
        f.ClickCloseButton();
    });
    ShowNewsletter(Env, PlanNewsletter(L"t", L"https://n.test/", 0, 0, 0), Factory());
}

// A link with a target goes to the user's browser, web and mail addresses only;
// the embedded window is cancelled either way.
TEST_F(FrmUpdateTest, NewWindowsOfThePageGoToTheUsersBrowser) {
    TFakeOnlineHost online;
    TOnlineServices services(online, {std::make_shared<TFakeHttp>(), nullptr, nullptr, nullptr}, {}, 108);
    Env.NewWindow = [&](const std::wstring& url) { return services.wb1NewWindow3(url); };
    Host.Answer([&](TQorForm& f) {
        auto& events = dynamic_cast<IWebViewEvents&>(f);
        EXPECT_TRUE(events.NewWindow(L"https://shop.test/offer"));
        EXPECT_TRUE(events.NewWindow(L"file:///c:/windows/system32/calc.exe"));
        EXPECT_FALSE(events.BeforeNavigate(L"https://news.test/next"));
        f.ClickCloseButton();
    });
    ShowNewsletter(Env, PlanNewsletter(L"t", L"https://n.test/", 0, 0, 0), Factory());
    EXPECT_EQ(online.Log, std::vector<std::wstring>{L"open https://shop.test/offer"});
}

}  // namespace
