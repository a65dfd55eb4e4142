// The about window and the background tip on the headless kit: their texts from
// the language, the version of the executable, the links, the tip's check box.
#include <gtest/gtest.h>

#include <map>

#include "QorUI/QorScriptedHost.h"
#include "shell/FrmASAbout.h"
#include "shell/FrmShowFuture.h"

namespace {

class AboutAndTip : public ::testing::Test {
protected:
    AboutAndTip() {
        Env.Lang = [this](const std::wstring& s, const std::wstring& k, const std::wstring& d) {
            auto it = Texts.find(s + L"/" + k);
            return it == Texts.end() ? d : it->second;
        };
        Env.LangFont.Name = L"Microsoft YaHei";
        Env.LangFont.Size = 9;
        Env.ColorManager = &Colors;
    }
    TAboutLinks Links() {
        return {L"support@dormero.app", L"www.dormero.app",
                [this](const std::wstring& path) { Opened.push_back(L"page " + path); },
                [this](const std::wstring& address) { Opened.push_back(L"address " + address); }};
    }

    TQorScriptedHost Host;
    TQorColorManager Colors;
    TReminderEnv Env;
    std::map<std::wstring, std::wstring> Texts;
    std::vector<std::wstring> Opened;
};

TEST_F(AboutAndTip, AboutShowsTheRunningVersionAndTranslatesItsLabels) {
    Texts = {{L"Translation/FrmASAbout.caption", L"\u5173\u4e8e"},
             {L"Translation/FrmASAbout.lblver.caption", L"\u5f53\u524d\u7248\u672c\uff1a"},
             {L"Translation/FrmASAbout.lbl.caption", L"\u611f\u8c22"}};
    TFixedFileInfo version;
    version.wFileVersionLS = 2;
    version.wFileVersionMS = 0;
    version.wProductVersionLS = 7;
    version.wProductVersionMS = 108;
    TFrmASAbout about(Env, Links(), version);
    about.Show();
    EXPECT_EQ(about.Caption(), L"\u5173\u4e8e");
    EXPECT_EQ(about.lblver.Caption(), L"\u5f53\u524d\u7248\u672c\uff1a");
    EXPECT_EQ(about.lblhome.Caption(), L"HomePage:") << "a missing key keeps the caption";
    EXPECT_EQ(about.lblverinfo.Caption(), L"2.0.7.108");
    EXPECT_EQ(about.lblsupport.Caption(), L"support@dormero.app");
    EXPECT_EQ(about.lblver.Font().Name, L"Microsoft YaHei");
    EXPECT_EQ(about.lbl.Caption(), L"\u611f\u8c22") << "the credits";
    EXPECT_EQ(about.lbl.Font().Name, L"Microsoft YaHei") << "the credits in the language's font";
    EXPECT_TRUE(about.lbl.Font().Style & fsItalic);
    EXPECT_EQ(about.lbl1.Font().Size, 18);
    EXPECT_TRUE(about.lblPolicy.Font().Style & fsUnderline);
}

TEST_F(AboutAndTip, AboutLinksOpenTheirPagesAndAWorkingMailAddress) {
    TFrmASAbout about(Env, Links(), {});
    for (TQorLabel* link : {&about.lblsupport, &about.lblweb, &about.lblPolicy, &about.lblUninstall, &about.lblEula})
        link->ClickByUser();
    EXPECT_EQ(Opened, (std::vector<std::wstring>{L"address mailto:support@dormero.app", L"page /",
                                                 L"page /privacy.html",
                                                 L"page /how-to-uninstall-talvane-product.html", L"page /eula.html"}));
}

TEST_F(AboutAndTip, TipBoxSwitchesTheSettingAtEachClickAndOkCloses) {
    Texts = {{L"ShowFuture/showinfo", L"L\u00e4uft im Hintergrund weiter."}};
    std::vector<bool> settings;
    Host.Answer([&](TQorForm& f) {
        auto& tip = dynamic_cast<TFrmShowFuture&>(f);
        EXPECT_EQ(tip.lblshowinfo.Caption(), L"L\u00e4uft im Hintergrund weiter.");
        EXPECT_EQ(tip.cknotshow.Caption(), L"Do not prompt in the future");
        EXPECT_EQ(tip.btnok.Caption(), L"Ok");
        tip.cknotshow.Click();
        tip.cknotshow.Click();
        tip.cknotshow.Click();
        tip.btnok.Click();
    });
    bool notAgain = ShowFutureTip(Env, [&](bool on) { settings.push_back(on); });
    EXPECT_TRUE(notAgain);
    EXPECT_EQ(settings, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(Host.PendingAnswers(), 0u);
}

TEST_F(AboutAndTip, TipClosedByItsFrameLeavesTheSetting) {
    std::vector<bool> settings;
    Host.Answer([](TQorForm& f) { f.ClickCloseButton(); });
    EXPECT_FALSE(ShowFutureTip(Env, [&](bool on) { settings.push_back(on); }));
    EXPECT_TRUE(settings.empty());
}

}  // namespace
