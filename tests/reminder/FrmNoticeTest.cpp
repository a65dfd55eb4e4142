// The reminder window on the headless kit: countdown, answers, the cancel
// boxes, the password field and prompt, and how its answer reaches the task.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "QorUI/QorScriptedHost.h"
#include "reminder/FrmInputPsw.h"
#include "reminder/FrmNotice.h"
#include "reminder/ReminderTestSupport.h"

namespace {

class FrmNoticeTest : public ::testing::Test {
protected:
    FrmNoticeTest() {
        Env.Lang = LanguageOf({{L"ShutdownHint_new", L"%2:s in %0:d:%1:d"}});
        Env.ColorManager = &Colors;
    }
    void Protect(const std::wstring& psw) {
        Env.enabPsw = true;
        Env.Psw = psw;
    }
    // Shows the reminder; each step acts on the dialog open at that moment.
    TNoticeAnswer Run(TShutTime kind, int64_t seconds, std::vector<TQorScriptedHost::TScriptStep> steps) {
        for (auto& s : steps) Host.Answer(std::move(s));
        TNoticeAnswer a = ShowNoticeWindow(Env, kind, seconds, csShutdown);
        EXPECT_EQ(Host.PendingAnswers(), 0u);
        return a;
    }
    static TFrmNotice& N(TQorForm& f) { return dynamic_cast<TFrmNotice&>(f); }

public:
    // Picks a postponement through the split button's menu (also from the cases' lambdas).
    void ChooseDelay(TFrmNotice& n, int tag) {
        n.btnlater.ClickRightPart();
        ASSERT_EQ(Host.OpenMenu, &n.fxpmn1);
        n.fxpmn1.ChooseItem(*n.fxpmn1.Get(tag));
    }

protected:
    TQorScriptedHost Host;
    TQorColorManager Colors;
    TReminderEnv Env;
};

// The window shows the seconds left from its first showing (not blank until the first
// tick), one less at each tick, and closes one tick after it showed none left.
TEST_F(FrmNoticeTest, CountsDownAndLetsTheActionHappenAfterSPlusOneTicks) {
    struct Case {
        int s;
        const wchar_t *shown, *first, *last;
    } cases[] = {{0, L"shutdown in 0:0 Open programs will be closed without asking.", L"shutdown in 0:0 Open programs will be closed without asking.", L"shutdown in 0:0 Open programs will be closed without asking."},
                 {-1, L"shutdown in 0:-1 Open programs will be closed without asking.", L"shutdown in 0:-1 Open programs will be closed without asking.", L"shutdown in 0:-1 Open programs will be closed without asking."},
                 {125, L"shutdown in 2:5 Open programs will be closed without asking.", L"shutdown in 2:4 Open programs will be closed without asking.", L"shutdown in 0:0 Open programs will be closed without asking."},
                 {61, L"shutdown in 1:1 Open programs will be closed without asking.", L"shutdown in 1:0 Open programs will be closed without asking.", L"shutdown in 0:0 Open programs will be closed without asking."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.s);
        std::vector<std::wstring> texts;
        TNoticeAnswer a = Run(stDaily, c.s, {[&](TQorForm& f) {
                                  EXPECT_EQ(N(f).lblhint.Caption(), c.shown) << "at the showing";
                                  while (f.ModalResult() == mrNone && texts.size() < 1000) {
                                      Host.Advance(1000);
                                      texts.push_back(N(f).lblhint.Caption());
                                  }
                                  EXPECT_FALSE(Host.IsRunning(N(f).tmr1));
                              }});
        EXPECT_EQ(a, (TNoticeAnswer{mrOk, false, 0}));
        ASSERT_EQ(texts.size(), static_cast<size_t>(std::max(c.s, 0) + 1));
        EXPECT_EQ(texts.front(), c.first);
        EXPECT_EQ(texts.back(), c.last);
        if (c.s == 125) {
            EXPECT_EQ(texts[64], L"shutdown in 1:0 Open programs will be closed without asking.");
        }
    }
}

TEST_F(FrmNoticeTest, CountdownTextFallsBackOrStaysEmptyWithTheLanguage) {
    struct Case {
        TLangLookup lang;
        const wchar_t* text;
    } cases[] = {
        {LanguageOf({{L"ShutdownHint_new", L"%0:s left"}}), L"Your computer will reboot after 1 m 30 s. Open programs will be closed without asking."},
        {LanguageOf({{L"ShutdownHint_new", L"%2:s: %0:d:%1:d"}, {L"reboot", L"Neustart"}}), L"Neustart: 1:30 Open programs will be closed without asking."},
        {nullptr, L""},
    };
    for (const Case& c : cases) {
        Env.Lang = c.lang;
        Host.Answer([&](TQorForm& f) {
            EXPECT_EQ(N(f).lblhint.Caption(), c.text);
            N(f).btnknow.Click();
        });
        TFrmNotice n(Env);
        EXPECT_TRUE(n.chthis.Checked());  // as designed; the caller unchecks it
        n.chthis.SetChecked(false);
        n.Mins = 90;
        n.Act = csReboot;
        EXPECT_EQ(n.ShowModal(), mrOk);
    }
}

TEST_F(FrmNoticeTest, CancelDailyOnlyForRepeatingKinds) {
    struct Case {
        TShutTime kind;
        bool visible;
    } cases[] = {{stSpacial, false}, {stFromnow, false}, {stOnidle, false},
                 {stDaily, true},    {stWeekly, true},   {stMonthly, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        TNoticeAnswer a = Run(c.kind, 300, {[&](TQorForm& f) {
                                  TFrmNotice& n = N(f);
                                  EXPECT_EQ(n.ckbAll.Visible(), c.visible);
                                  EXPECT_TRUE(n.chthis.Visible());
                                  EXPECT_FALSE(n.ckbAll.Checked());
                                  EXPECT_FALSE(n.chthis.Checked());
                                  EXPECT_FALSE(n.edtPsw.Visible());
                                  n.chthis.Click();
                                  n.btnknow.Click();
                              }});
        // "Cancel this task this time" alone: cancel with "Cancel Daily" unchecked.
        EXPECT_EQ(a, (TNoticeAnswer{mrCancel, false, 0}));
    }
}

TEST_F(FrmNoticeTest, EachAnswerWithoutProtection) {
    struct Case {
        const char* what;
        std::function<void(FrmNoticeTest&, TFrmNotice&)> act;
        TNoticeAnswer want;
    } cases[] = {
        {"I know", [](FrmNoticeTest&, TFrmNotice& n) { n.btnknow.Click(); }, {mrOk, false, 0}},
        {"cancel this time",
         [](FrmNoticeTest&, TFrmNotice& n) {
             n.chthis.Click();
             n.btnknow.Click();
         },
         {mrCancel, false, 0}},
        {"cancel daily",
         [](FrmNoticeTest&, TFrmNotice& n) {
             n.ckbAll.Click();
             n.btnknow.Click();
         },
         {mrCancel, true, 0}},
        {"cancel daily, this time unchecked again",
         [](FrmNoticeTest&, TFrmNotice& n) {
             n.ckbAll.Click();
             n.chthis.Click();
             n.btnknow.Click();
         },
         {mrCancel, true, 0}},
        {"10 minutes", [](FrmNoticeTest& t, TFrmNotice& n) { t.ChooseDelay(n, 0); }, {mrYes, false, 10}},
        {"30 minutes", [](FrmNoticeTest& t, TFrmNotice& n) { t.ChooseDelay(n, 1); }, {mrYes, false, 30}},
        {"1 hour", [](FrmNoticeTest& t, TFrmNotice& n) { t.ChooseDelay(n, 2); }, {mrYes, false, 60}},
        {"4 hours", [](FrmNoticeTest& t, TFrmNotice& n) { t.ChooseDelay(n, 3); }, {mrYes, false, 240}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool timerAfter = false;
        TNoticeAnswer a = Run(stWeekly, 300, {[&](TQorForm& f) {
                                  c.act(*this, N(f));
                                  timerAfter = Host.IsRunning(N(f).tmr1);
                                  EXPECT_FALSE(N(f).edtPsw.Visible());
                              }});
        EXPECT_EQ(a, c.want);
        // "I know" stops the countdown; a postponement leaves it to the window's end.
        EXPECT_EQ(timerAfter, c.want.Result == mrYes);
    }
    EXPECT_EQ(Host.DialogCaptions.size(), 8u);  // no prompt, no message box
}

TEST_F(FrmNoticeTest, CancelDailyChecksThisTimeAndShowsThePasswordField) {
    Protect(L"Secret");
    Run(stDaily, 300, {[&](TQorForm& f) {
            TFrmNotice& n = N(f);
            EXPECT_FALSE(n.edtPsw.Visible());
            n.ckbAll.Click();
            EXPECT_TRUE(n.chthis.Checked());
            EXPECT_TRUE(n.edtPsw.Visible());
            n.ckbAll.Click();  // unchecking "Cancel Daily" leaves this time checked
            EXPECT_TRUE(n.chthis.Checked());
            EXPECT_TRUE(n.edtPsw.Visible());
            n.chthis.Click();
            EXPECT_FALSE(n.edtPsw.Visible());
            n.chthis.Click();
            EXPECT_TRUE(n.edtPsw.Visible());
            EXPECT_EQ(n.edtPsw.PassWordChar(), L'*');
            n.edtPsw.UserReplaceText(L"Secret");
            EXPECT_EQ(n.edtPsw.DisplayText(), L"******");
            n.edtPsw.ClickExtraButton();  // shown in clear only on request
            EXPECT_EQ(n.edtPsw.DisplayText(), L"Secret");
            EXPECT_EQ(n.edtPsw.SkinSet().ExtraBtn, 22);
            n.chthis.Click();
            // No cancel box: "I know" lets the action happen without a password.
            n.btnknow.Click();
        }});
    EXPECT_EQ(Host.DialogCaptions, std::vector<std::wstring>{L"Notice"});
}

TEST_F(FrmNoticeTest, WrongPasswordKeepsTheWindowOpenWithItsStates) {
    Protect(L"Secret");
    Env.Lang = LanguageOf({{L"Information", L"Hinweis"}, {L"invailPsw", L"Kennwort falsch."}});
    int tries = 0;
    auto wrong = [&](const std::wstring& typed) {
        return [&, typed](TQorForm& f) {
            TFrmNotice& n = N(f);
            if (tries++ == 0) n.ckbAll.Click();
            n.edtPsw.UserReplaceText(typed);
            n.btnknow.Click();  // the message box opens inside this call
            EXPECT_EQ(n.ModalResult(), mrNone);
            EXPECT_TRUE(n.ckbAll.Checked());
            EXPECT_TRUE(n.chthis.Checked());
            EXPECT_EQ(n.edtPsw.Text(), typed);
            EXPECT_TRUE(Host.IsRunning(n.tmr1));
        };
    };
    auto box = [&](TQorForm& f) {
        auto& msg = dynamic_cast<TQorMsgForm&>(f);
        EXPECT_EQ(msg.Caption(), L"Hinweis");
        EXPECT_EQ(msg.MessageLabel().Caption(), L"Kennwort falsch.");
        EXPECT_EQ(msg.DlgType(), TMsgDlgType::mtError);
        ASSERT_EQ(msg.Buttons().size(), 1u);
        Host.Advance(2000);  // the countdown goes on behind the box
        msg.Buttons()[0]->Click();
    };
    TNoticeAnswer a = Run(stDaily, 300,
                          {wrong(L"secret"), box, wrong(L"Secret "), box, wrong(L""), box,
                           [&](TQorForm& f) {
                               EXPECT_EQ(N(f).Mins, 294);
                               N(f).edtPsw.UserReplaceText(L"Secret");
                               N(f).btnknow.Click();
                           }});
    EXPECT_EQ(a, (TNoticeAnswer{mrCancel, true, 0}));
    EXPECT_EQ(Host.DialogCaptions, (std::vector<std::wstring>{L"Notice", L"Hinweis", L"Hinweis", L"Hinweis"}));
}

// The reminder's password box is slowed down by wrong answers like the prompt,
// with the same count for the run; the countdown goes on meanwhile.
TEST_F(FrmNoticeTest, WrongPasswordsMakeTheReminderWaitToo) {
    Protect(L"Secret");
    TPasswordThrottle throttle;
    Env.Throttle = &throttle;
    std::vector<std::function<void(TQorForm&)>> steps;
    for (int i = 0; i <= TPasswordThrottle::kFreeWrongAnswers; ++i) {
        steps.push_back([&, i](TQorForm& f) {
            TFrmNotice& n = N(f);
            if (i == 0) n.ckbAll.Click();
            n.edtPsw.UserReplaceText(L"guess");
            n.btnknow.Click();
        });
        steps.push_back([](TQorForm& f) { dynamic_cast<TQorMsgForm&>(f).Buttons()[0]->Click(); });
    }
    steps.push_back([&](TQorForm& f) {
        TFrmNotice& n = N(f);
        EXPECT_FALSE(n.edtPsw.Enabled());
        EXPECT_FALSE(n.btnknow.Enabled());
        n.btnknow.Click();  // Enter reaches the default button even so: nothing is checked
        EXPECT_EQ(n.ModalResult(), mrNone);
        Host.Advance(TPasswordThrottle::kFirstWaitMs - 1);
        EXPECT_FALSE(n.btnknow.Enabled());
        Host.Advance(1);
        EXPECT_TRUE(n.edtPsw.Enabled());
        EXPECT_TRUE(n.btnknow.Enabled());
        EXPECT_TRUE(Host.IsRunning(n.tmr1)) << "the countdown went on";
        n.edtPsw.UserReplaceText(L"Secret");
        n.btnknow.Click();
    });
    EXPECT_EQ(Run(stDaily, 300, steps), (TNoticeAnswer{mrCancel, true, 0}));
    EXPECT_EQ(throttle.Answered(false), 0u) << "the right answer cleared the count";
}

TEST_F(FrmNoticeTest, WithoutProtectionNoPasswordIsAskedAnywhere) {
    Env.enabPsw = true;  // switched on, but no password: protection is off
    TNoticeAnswer a = Run(stDaily, 300, {[&](TQorForm& f) {
                              TFrmNotice& n = N(f);
                              n.ckbAll.Click();
                              EXPECT_FALSE(n.edtPsw.Visible());
                              n.btnknow.Click();
                          }});
    EXPECT_EQ(a, (TNoticeAnswer{mrCancel, true, 0}));
    EXPECT_EQ(Run(stDaily, 300, {[&](TQorForm& f) { ChooseDelay(N(f), 1); }}), (TNoticeAnswer{mrYes, false, 30}));
    EXPECT_EQ(Host.DialogCaptions, (std::vector<std::wstring>{L"Notice", L"Notice"}));
}

TEST_F(FrmNoticeTest, PostponingAProtectedTaskAsksThePrompt) {
    Protect(L"Secret");
    Env.Lang = LanguageOf({{L"CancelTaskPsw", L"Kennwort?"}, {L"Confirm", L"Bestaetigen"}});
    auto prompt = [&](std::function<void(TfrmInputPsw&)> act) {
        return [this, act](TQorForm& f) {
            auto& p = dynamic_cast<TfrmInputPsw&>(f);
            EXPECT_EQ(p.lblhint.Caption(), L"Kennwort?");
            EXPECT_TRUE(p.TopMost);  // above the reminder
            Host.Advance(3000);      // the reminder counts on while the prompt is open
            act(p);
        };
    };
    TFrmNotice* notice = nullptr;
    TNoticeAnswer a = Run(
        stFromnow, 300,
        {[&](TQorForm& f) {
             notice = &N(f);
             ChooseDelay(N(f), 2);
         },
         prompt([](TfrmInputPsw& p) { p.btnNo.Click(); }),
         [&](TQorForm& f) {
             EXPECT_EQ(N(f).ModalResult(), mrNone);
             EXPECT_EQ(N(f).Mins, 297);
             ChooseDelay(N(f), 3);
         },
         prompt([](TfrmInputPsw& p) { p.ClickCloseButton(); }),
         [&](TQorForm& f) { ChooseDelay(N(f), 0); },
         prompt([](TfrmInputPsw& p) {
             p.edtPsw.UserReplaceText(L"Secret");
             p.btnYes.Click();
         })});
    EXPECT_EQ(a, (TNoticeAnswer{mrYes, false, 10}));
    EXPECT_EQ(Host.DialogCaptions,
              (std::vector<std::wstring>{L"Notice", L"Bestaetigen", L"Bestaetigen", L"Bestaetigen"}));
}

TEST_F(FrmNoticeTest, EveryPartOfTheSplitButtonOpensTheMenuBelowIt) {
    std::vector<std::function<void(TQorMenuButton&)>> clicks{
        [](TQorMenuButton& b) { b.ClickLeftPart(); }, [](TQorMenuButton& b) { b.ClickRightPart(); },
        [](TQorMenuButton& b) { b.Click(); }};
    Env.ClientToScreen = [](const TQorControl& c, int x, int y) {
        return TScreenPoint{1000 + c.Left() + x, 2000 + c.Top() + y};
    };
    TFrmNotice n(Env);
    for (auto& click : clicks) {
        Host.OpenMenu = nullptr;
        click(n.btnlater);
        ASSERT_EQ(Host.OpenMenu, &n.fxpmn1);
        EXPECT_EQ(Host.MenuX, 1000 + n.btnlater.Left());
        EXPECT_EQ(Host.MenuY, 2000 + n.btnlater.Top() + n.btnlater.Height());
    }
    ASSERT_EQ(n.fxpmn1.GetCount(), 4);
    const wchar_t* captions[] = {L"10 minutes", L"30 minutes", L"1 hours", L"4 hours"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(n.fxpmn1.Get(i)->Caption, captions[i]);
        EXPECT_EQ(n.fxpmn1.Get(i)->Tag, i);
    }
    // Not realised: the point in the window's client area.
    Env.ClientToScreen = nullptr;
    TFrmNotice plain(Env);
    plain.btnlater.ClickRightPart();
    EXPECT_EQ(Host.MenuX, plain.btnlater.Left());
    EXPECT_EQ(Host.MenuY, plain.btnlater.Top() + plain.btnlater.Height());
}

TEST_F(FrmNoticeTest, ShowTranslatesAndTakesTheLanguageFont) {
    Env.Lang = LanguageOf({{L"Notice", L"Hinweis"},
                           {L"btnknow", L"Verstanden"},
                           {L"btnlater", L"Spaeter"},
                           {L"CancelDaily", L"Taeglich abbrechen"},
                           {L"CancelThis", L"Diesmal abbrechen"},
                           {L"EnterPassword", L"Kennwort"}});
    Env.LangFont = TFont{L"Microsoft YaHei", 10, 134, clBlack, fsBold};
    Run(stDaily, 300, {[&](TQorForm& f) {
            TFrmNotice& n = N(f);
            EXPECT_EQ(n.Caption(), L"Hinweis");
            EXPECT_EQ(n.btnknow.Caption(), L"Verstanden");
            EXPECT_EQ(n.btnlater.Caption(), L"Spaeter");
            EXPECT_EQ(n.ckbAll.Caption(), L"Taeglich abbrechen");
            EXPECT_EQ(n.chthis.Caption(), L"Diesmal abbrechen");
            EXPECT_EQ(n.edtPsw.TxtHint, L"Kennwort");
            // Every control of the window, the split button and the password box included.
            std::vector<TFont> fonts{n.CaptionSet.Font, n.wsmsgbx1.Font, n.wsmsgbx1.TitleFont, n.Font};
            std::function<void(const TQorControl&)> collect = [&](const TQorControl& c) {
                for (const TQorControl* child : c.Controls()) {
                    fonts.push_back(child->Font());
                    collect(*child);
                }
            };
            collect(n.WorkFrame());
            ASSERT_GE(fonts.size(), 4u + 7u);
            for (const TFont& font : fonts) {
                EXPECT_EQ(font.Name, L"Microsoft YaHei");
                EXPECT_EQ(font.Size, 10);
                EXPECT_EQ(font.Charset, 134);
                EXPECT_EQ(font.Style, 0);  // face, charset and size only
            }
            EXPECT_TRUE(n.TopMost);
            EXPECT_EQ(n.FormBtns, 0u);
            EXPECT_EQ(n.CaptionSet.Height, 26);
            EXPECT_EQ(n.ClientWidth, 430);
            EXPECT_EQ(n.ClientHeight, 220);
            EXPECT_EQ(n.Position, TQorPosition::MainFormCenter);
            EXPECT_EQ(n.img1.SkinSet().Graph, 13);
            n.btnknow.Click();
        }});
}

TEST_F(FrmNoticeTest, ThemeColoursAndTheSeparatorLine) {
    struct Case {
        bool dark;
        TColor line, hint, text;
        int box;
    } cases[] = {{false, RGBHex(0xD9D9D9), RGBHex(0xDFE0E2), RGBHex(0x383838), -1},
                 {true, RGBHex(0x3D4663), RGBHex(0xAAAAAA), RGBHex(0xC3C3C3), 21}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dark);
        Env.Dark = c.dark;
        Colors.Caption.Normal = c.dark ? RGBHex(0x242E3D) : RGBHex(0x447BA7);
        TFrmNotice n(Env);
        n.Show();
        EXPECT_EQ(n.BorderColor(), Colors.Caption.Normal);
        EXPECT_EQ(n.btnlater.SplitLineColor(clBlack), clNone);
        EXPECT_EQ(n.edtPsw.TxtHintColor(clBlack), c.hint);
        EXPECT_EQ(n.edtPsw.PaintFont().Color, c.text);
        EXPECT_EQ(n.edtPsw.SkinSet().Box, c.box);
        for (unsigned dpi : {96u, 144u}) {
            n.SetDpi(dpi);
            const int w = n.GetValueByDPI(434), h = n.GetValueByDPI(26 + 220 + 2);
            TReminderCanvas bmp(w, h);
            n.AfterPaint(bmp);
            ASSERT_EQ(bmp.Lines.size(), 1u);
            const auto& l = bmp.Lines[0];
            EXPECT_DOUBLE_EQ(l.X1, n.GetValueByDPI(10));
            EXPECT_DOUBLE_EQ(l.X2, w - n.GetValueByDPI(10));
            EXPECT_DOUBLE_EQ(l.Y1, h - n.GetValueByDPI(50));
            EXPECT_DOUBLE_EQ(l.Y2, l.Y1);
            EXPECT_EQ(l.Color, c.line);
        }
        n.Hide();
    }
}

TEST_F(FrmNoticeTest, TheMessageBoxTakesTheThemesColours) {
    Colors.Form.Main = RGBHex(0x1F2330);
    Colors.Font.Common.Normal = RGBHex(0xFFFFFF);
    Colors.Btn.Normal = RGBHex(0x1F2330);
    Colors.Btn.Over = RGBHex(0x303C4F);
    Colors.Font.Btn.Normal = RGBHex(0xFFFFFE);
    TFrmNotice n(Env);
    EXPECT_EQ(n.wsmsgbx1.FormColor(), RGBHex(0x1F2330));
    EXPECT_EQ(n.wsmsgbx1.TextFont().Color, RGBHex(0xFFFFFF));
    EXPECT_EQ(n.wsmsgbx1.BtnColor(TQorBtnInfo{false, false}, clBlack), RGBHex(0x1F2330));
    EXPECT_EQ(n.wsmsgbx1.BtnColor(TQorBtnInfo{true, false}, clBlack), RGBHex(0x303C4F));
    EXPECT_EQ(n.wsmsgbx1.BtnFont(TQorBtnInfo{}, TFont{}).Color, RGBHex(0xFFFFFE));
    TReminderCanvas bmp(360, 200);
    n.wsmsgbx1.DrawBoard(bmp, TRect{0, 160, 360, 200});
    EXPECT_EQ(bmp.Fills, std::vector<TColor>{RGBHex(0x1F2330)});
}

TEST_F(FrmNoticeTest, ShowNoticeAppliesTheAnswerToTheTask) {
    struct Case {
        const char* what;
        TShutTime kind;
        std::function<void(FrmNoticeTest&, TFrmNotice&)> act;
        std::vector<bool> stops;
        int64_t afterTime;
        double atShiftMinutes;
    } cases[] = {
        {"nothing", stDaily, [](FrmNoticeTest&, TFrmNotice& n) { n.btnknow.Click(); }, {}, 1000, 0},
        {"daily, this time", stDaily,
         [](FrmNoticeTest&, TFrmNotice& n) {
             n.chthis.Click();
             n.btnknow.Click();
         },
         {false}, 1000, 0},
        {"daily, for good", stDaily,
         [](FrmNoticeTest&, TFrmNotice& n) {
             n.ckbAll.Click();
             n.btnknow.Click();
         },
         {true}, 1000, 0},
        {"one-time, this time", stSpacial,
         [](FrmNoticeTest&, TFrmNotice& n) {
             n.chthis.Click();
             n.btnknow.Click();
         },
         {false}, 1000, 0},
        {"countdown postponed", stFromnow, [](FrmNoticeTest& t, TFrmNotice& n) { t.ChooseDelay(n, 1); }, {}, 2800, 0},
        {"clock kind postponed", stWeekly, [](FrmNoticeTest& t, TFrmNotice& n) { t.ChooseDelay(n, 3); }, {}, 1000,
         240},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TShutDownTask task;
        task.IsAt = c.kind;
        task.Action = csHibernation;
        task.at = 46000.5;
        task.AfterTime = 1000;
        task.HintMe = false;
        TRecordingNoticeHost host;
        Host.Answer([&](TQorForm& f) {
            EXPECT_EQ(N(f).Act, csHibernation);
            EXPECT_EQ(N(f).Mins, 120);
            c.act(*this, N(f));
        });
        TNoticeAnswer answer = ShowNoticeWindow(Env, task.IsAt, 120, task.Action);
        ApplyNoticeResult(task, answer.Result, answer.CancelAll, answer.LaterTime, host);
        EXPECT_EQ(host.Stops, c.stops);
        EXPECT_EQ(task.AfterTime, c.afterTime);
        EXPECT_NEAR((task.at - 46000.5) * 1440, c.atShiftMinutes, 1e-6);
        const bool postponed = c.afterTime != 1000 || c.atShiftMinutes != 0;
        EXPECT_EQ(task.HintMe, postponed);
        EXPECT_EQ(host.TaskInfoShown, postponed ? 1 : 0);
    }
}

// Closed by the system (Alt+F4, the end of the session) the reminder cancels
// nothing: the cancel boxes count only through "I know", with the password.
TEST_F(FrmNoticeTest, ClosedByTheSystemItCancelsNothing) {
    struct Case {
        const char* what;
        TShutTime kind;
        bool protect, checkAll, checkThis;
    } cases[] = {
        {"one-time, unprotected", stSpacial, false, false, false},
        {"one-time, this time checked", stSpacial, false, false, true},
        {"daily, protected, Cancel Daily checked, no password", stDaily, true, true, false},
        {"daily, protected, nothing checked", stDaily, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Env.enabPsw = c.protect;
        Env.Psw = c.protect ? L"Secret" : L"";
        TShutDownTask task;
        task.IsAt = c.kind;
        task.at = 46000.5;
        TRecordingNoticeHost host;
        Host.Answer([&](TQorForm& f) {
            if (c.checkAll) N(f).ckbAll.Click();
            if (c.checkThis) N(f).chthis.Click();
            f.Close();  // what the window's close message does
        });
        TNoticeAnswer answer = ShowNoticeWindow(Env, task.IsAt, 120, task.Action);
        ApplyNoticeResult(task, answer.Result, answer.CancelAll, answer.LaterTime, host);
        EXPECT_TRUE(host.Stops.empty());
        EXPECT_EQ(task.at, 46000.5);
    }
}

TEST_F(FrmNoticeTest, ATickInsideTheOpenReminderOpensNoSecond) {
    TNoticeAnswer inner{-1, true, -1};
    TQorTimer tick(L"tmr1");  // the main window's tick
    tick.OnTimer = [&](TQorComponent*) {
        tick.SetEnabled(false);
        inner = ShowNoticeWindow(Env, stDaily, 10, csShutdown);
    };
    TNoticeAnswer a = Run(stDaily, 300, {[&](TQorForm& f) {
                              Host.Advance(1000);
                              ChooseDelay(N(f), 0);
                          }});
    EXPECT_EQ(inner, TNoticeAnswer{});
    EXPECT_EQ(a, (TNoticeAnswer{mrYes, false, 10}));
    EXPECT_EQ(Host.DialogCaptions, std::vector<std::wstring>{L"Notice"});
    // Once closed, the next reminder shows again.
    EXPECT_EQ(Run(stDaily, 300, {[&](TQorForm& f) { N(f).btnknow.Click(); }}), TNoticeAnswer{});
}

TEST_F(FrmNoticeTest, ACountBeyondTheWindowsRangeIsClamped) {
    for (int64_t s : {int64_t{1} << 40, -(int64_t{1} << 40)}) {
        Run(stFromnow, s, {[&](TQorForm& f) {
                EXPECT_EQ(N(f).Mins > 0, s > 0);
                N(f).btnknow.Click();
            }});
    }
}

}  // namespace
