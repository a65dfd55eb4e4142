// The password prompt on the headless kit: its three answers, a wrong password
// any number of times, its texts and look, and the question-mark picture.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "QorUI/QorScriptedHost.h"
#include "reminder/FrmInputPsw.h"
#include "reminder/ReminderTestSupport.h"

namespace {

class FrmInputPswTest : public ::testing::Test {
protected:
    FrmInputPswTest() {
        Env.enabPsw = true;
        Env.Psw = L"Geheim 1";
        Env.ColorManager = &Colors;
        Env.MainMsgBox = &wsmsgbx1;
    }
    static TfrmInputPsw& P(TQorForm& f) { return dynamic_cast<TfrmInputPsw&>(f); }
    // A wrong try: the error box opens inside the click and is answered by the next step.
    TQorScriptedHost::TScriptStep Wrong(const std::wstring& typed) {
        return [typed](TQorForm& f) {
            P(f).edtPsw.UserReplaceText(typed);
            P(f).btnYes.Click();
            EXPECT_EQ(f.ModalResult(), mrNone);
            EXPECT_EQ(P(f).edtPsw.Text(), typed);
        };
    }
    TQorScriptedHost::TScriptStep ErrorBox() {
        return [this](TQorForm& f) {
            auto& box = dynamic_cast<TQorMsgForm&>(f);
            EXPECT_EQ(&box.Box(), ExpectedBox);
            EXPECT_EQ(box.Caption(), L"Error");
            EXPECT_EQ(box.MessageLabel().Caption(), L"Password error.");
            EXPECT_EQ(box.DlgType(), TMsgDlgType::mtError);
            EXPECT_TRUE(TQorScriptedHost::PressButton(f, L"Ok"));
        };
    }

    TQorScriptedHost Host;
    TQorColorManager Colors;
    TQorDDForm Main{L"FrmASMain"};
    TQorMsgBox& wsmsgbx1 = Main.Add<TQorMsgBox>(L"wsmsgbx1");
    TQorMsgBox* ExpectedBox = &wsmsgbx1;
    TReminderEnv Env;
};

TEST_F(FrmInputPswTest, ThreeAnswers) {
    struct Case {
        const char* what;
        std::function<void(TfrmInputPsw&)> act;
        int want;
    } cases[] = {
        {"right password",
         [](TfrmInputPsw& p) {
             p.edtPsw.UserReplaceText(L"Geheim 1");
             p.btnYes.Click();
         },
         mrYes},
        {"Enter on Ok",
         [](TfrmInputPsw& p) {
             for (wchar_t c : std::wstring(L"Geheim 1")) p.edtPsw.UserTypeChar(c);
             p.SetActiveControl(&p.btnYes);
             p.KeyDown(TQorKey::Enter);
         },
         mrYes},
        {"Cancel with the right password typed",
         [](TfrmInputPsw& p) {
             p.edtPsw.UserReplaceText(L"Geheim 1");
             p.btnNo.Click();
         },
         mrNo},
        {"Enter in the password box",
         [](TfrmInputPsw& p) {
             p.edtPsw.UserReplaceText(L"Geheim 1");
             p.SetActiveControl(&p.edtPsw);
             p.KeyDown(TQorKey::Enter);
         },
         mrYes},
        {"Escape",
         [](TfrmInputPsw& p) {
             p.SetActiveControl(&p.edtPsw);
             p.KeyDown(TQorKey::Escape);
         },
         mrNo},
        {"close button", [](TfrmInputPsw& p) { p.ClickCloseButton(); }, mrCancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Host.Answer([&](TQorForm& f) { c.act(P(f)); });
        EXPECT_EQ(AskPassword(Env, &Main, L"hint"), c.want);
    }
    EXPECT_EQ(Host.DialogCaptions, std::vector<std::wstring>(6, L"Confirm"));
}

TEST_F(FrmInputPswTest, AWrongPasswordMayBeTriedAgainAnyNumberOfTimes) {
    for (const wchar_t* typed : {L"geheim 1", L"Geheim 1 ", L"Geheim1", L"", L" Geheim 1", L"Geheim 1\n"}) {
        Host.Answer(Wrong(typed));
        Host.Answer(ErrorBox());
    }
    Host.Answer([](TQorForm& f) {
        P(f).edtPsw.UserReplaceText(L"Geheim 1");
        P(f).btnYes.Click();
    });
    EXPECT_EQ(AskPassword(Env, &Main, L"hint"), mrYes);
    EXPECT_EQ(Host.PendingAnswers(), 0u);
    // The message never carries what was typed.
    for (const std::wstring& caption : Host.DialogCaptions) EXPECT_EQ(caption.find(L"Geheim"), std::wstring::npos);
}

// After the first few wrong answers the box and Ok rest for a growing while;
// the count goes on across prompts of the same run.
TEST_F(FrmInputPswTest, WrongAnswersMakeThePromptWaitLongerEachTime) {
    TPasswordThrottle throttle;
    Env.Throttle = &throttle;
    for (int i = 0; i < TPasswordThrottle::kFreeWrongAnswers; ++i) {
        Host.Answer(Wrong(L"guess"));
        Host.Answer(ErrorBox());
    }
    Host.Answer(Wrong(L"guess"));
    Host.Answer(ErrorBox());
    Host.Answer([this](TQorForm& f) {
        TfrmInputPsw& p = P(f);
        EXPECT_FALSE(p.edtPsw.Enabled());
        EXPECT_FALSE(p.btnYes.Enabled());
        p.edtPsw.UserReplaceText(L"Geheim 1");
        p.btnYes.Click();  // Enter reaches the default button even so: nothing is checked
        EXPECT_EQ(f.ModalResult(), mrNone);
        Host.Advance(TPasswordThrottle::kFirstWaitMs - 1);
        EXPECT_FALSE(p.btnYes.Enabled());
        Host.Advance(1);
        EXPECT_TRUE(p.edtPsw.Enabled());
        EXPECT_TRUE(p.btnYes.Enabled());
        EXPECT_EQ(p.ActiveControl(), &p.edtPsw);
        p.btnNo.Click();
    });
    EXPECT_EQ(AskPassword(Env, &Main, L"hint"), mrNo);
    EXPECT_EQ(Host.PendingAnswers(), 0u);

    // The next prompt of the run: one more wrong answer waits twice as long.
    Host.Answer(Wrong(L"guess"));
    Host.Answer(ErrorBox());
    Host.Answer([this](TQorForm& f) {
        Host.Advance(2 * TPasswordThrottle::kFirstWaitMs - 1);
        EXPECT_FALSE(P(f).btnYes.Enabled());
        Host.Advance(1);
        P(f).edtPsw.UserReplaceText(L"Geheim 1");
        P(f).btnYes.Click();
    });
    EXPECT_EQ(AskPassword(Env, &Main, L"hint"), mrYes);
    EXPECT_EQ(throttle.Answered(false), 0u) << "the right answer cleared the count";
}

TEST_F(FrmInputPswTest, OverATopmostWindowTheErrorBoxIsThePromptsOwn) {
    TQorDDForm reminder(L"FrmNotice");
    reminder.TopMost = true;
    TfrmInputPsw* prompt = nullptr;
    Host.Answer([&](TQorForm& f) {
        prompt = &P(f);
        ExpectedBox = f.Find<TQorMsgBox>(L"wsmsgbx1");
        ASSERT_NE(ExpectedBox, nullptr);
        Wrong(L"x")(f);
    });
    Host.Answer([&](TQorForm& f) {
        EXPECT_TRUE(f.TopMost);
        ErrorBox()(f);
    });
    Host.Answer([](TQorForm& f) { P(f).btnNo.Click(); });
    EXPECT_EQ(AskPassword(Env, &reminder, L"hint"), mrNo);
    EXPECT_EQ(wsmsgbx1.OpenDialog(), nullptr);
}

TEST_F(FrmInputPswTest, ShowTranslatesAndSetsTheThemeLook) {
    struct Case {
        bool dark;
        TColor text, hint;
        int box;
    } cases[] = {{false, RGBHex(0x383838), RGBHex(0xDFE0E2), -1}, {true, RGBHex(0xC3C3C3), RGBHex(0xAAAAAA), 21}};
    Env.Lang = LanguageOf({{L"Confirm", L"Bestaetigen"},
                           {L"ButtonOk", L"OK"},
                           {L"ButtonCancel", L"Abbrechen"},
                           {L"EnterPassword", L"Kennwort eingeben"}});
    Env.LangFont = TFont{L"Segoe UI", 9, 0, clBlack, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dark);
        Env.Dark = c.dark;
        Colors.Caption.Normal = c.dark ? RGBHex(0x242E3D) : RGBHex(0x447BA7);
        Host.Answer([&](TQorForm& f) {
            TfrmInputPsw& p = P(f);
            EXPECT_EQ(p.Caption(), L"Bestaetigen");
            EXPECT_EQ(p.btnYes.Caption(), L"OK");
            EXPECT_EQ(p.btnNo.Caption(), L"Abbrechen");
            EXPECT_EQ(p.lblhint.Caption(), L"Bitte Kennwort");
            EXPECT_EQ(p.edtPsw.TxtHint, L"Kennwort eingeben");
            EXPECT_EQ(p.edtPsw.Font().Color, c.text);
            EXPECT_EQ(p.edtPsw.TxtHintColor(clBlack), c.hint);
            EXPECT_EQ(p.edtPsw.SkinSet().Box, c.box);
            EXPECT_EQ(p.edtPsw.SkinSet().ExtraBtn, 23);
            EXPECT_EQ(p.edtPsw.PassWordChar(), L'*');
            EXPECT_EQ(p.BorderColor(), Colors.Caption.Normal);
            for (const TFont& font : {p.CaptionSet.Font, p.lblhint.Font(), p.btnYes.Font(), p.btnNo.Font()})
                EXPECT_EQ(font.Name, L"Segoe UI");
            EXPECT_EQ(p.ClientWidth, 348);
            EXPECT_EQ(p.ClientHeight, 200);
            EXPECT_EQ(p.FormBtns, static_cast<unsigned>(fbClose));
            EXPECT_EQ(p.CaptionSet.Height, 26);
            EXPECT_FALSE(p.TopMost);
            EXPECT_EQ(p.ActiveControl(), &p.edtPsw);
            p.edtPsw.UserReplaceText(L"pw");
            p.edtPsw.ClickExtraButton();
            EXPECT_EQ(p.edtPsw.DisplayText(), L"pw");
            EXPECT_EQ(p.edtPsw.SkinSet().ExtraBtn, 22);
            p.btnNo.Click();
        });
        EXPECT_EQ(AskPassword(Env, &Main, L"Bitte Kennwort"), mrNo);
    }
}

TEST_F(FrmInputPswTest, EachGuardedPathAsksWithItsHint) {
    struct Case {
        TGuardedPath path;
        const wchar_t *key, *english;
    } cases[] = {
        {TGuardedPath::gpCancelTask, L"frmInputPsw.lblhint.Caption",
         L"You task is password protected and requires a passowrd to cancel."},
        {TGuardedPath::gpExitProgram, L"ShutAppPsw",
         L"The task is running, please enter the password to exit the program."},
        {TGuardedPath::gpPostpone, L"CancelTaskPsw",
         L"You task is password protected and requires a passowrd to cancel."},
    };
    for (const Case& c : cases) {
        Env.Lang = nullptr;
        EXPECT_EQ(PromptHint(c.path, Env), c.english);
        Env.Lang = LanguageOf({{c.key, L"translated"}});
        Host.Answer([](TQorForm& f) {
            EXPECT_EQ(P(f).lblhint.Caption(), L"translated");
            P(f).edtPsw.UserReplaceText(L"Geheim 1");
            P(f).btnYes.Click();
        });
        EXPECT_TRUE(AskPasswordFor(c.path, Env, &Main));
        Host.Answer([](TQorForm& f) { P(f).ClickCloseButton(); });
        EXPECT_FALSE(AskPasswordFor(c.path, Env, &Main));
    }
}

TEST_F(FrmInputPswTest, QuestionMarkPictureFillsTheImage) {
    TfrmInputPsw p(Env, &Main);
    for (TRect r : {TRect{0, 0, 64, 64}, TRect{20, 30, 116, 126}}) {
        TReminderCanvas bmp(200, 200);
        ASSERT_TRUE(p.img1.OnAfterDraw);
        p.img1.OnAfterDraw(&p.img1, bmp, r);
        ASSERT_FALSE(bmp.Fills.empty());
        EXPECT_EQ(bmp.Fills.front(), RGBHex(0x5ABC26));  // the disc first, the mark over it
        for (size_t i = 1; i < bmp.Fills.size(); ++i) EXPECT_EQ(bmp.Fills[i], clWhite);
        for (TColor s : bmp.Strokes) EXPECT_EQ(s, clWhite);
        const double scale = r.Width() / 64.0;
        EXPECT_NEAR(bmp.MinX, r.Left + 3 * scale, 0.5);  // the disc: radius 29 about the centre
        EXPECT_NEAR(bmp.MaxX, r.Left + 61 * scale, 0.5);
        EXPECT_NEAR(bmp.MinY, r.Top + 3 * scale, 0.5);
        EXPECT_NEAR(bmp.MaxY, r.Top + 61 * scale, 0.5);
    }
}

}  // namespace
