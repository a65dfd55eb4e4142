// The feedback window on the headless kit: the e-mail rule, the star count, the
// request's fields and what the user is told when the sender has ended.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "QorUI/QorScriptedHost.h"
#include "online/ServiceAddresses.h"
#include "support/Feedback.h"
#include "tests/online/OnlineFakes.h"
#include "tests/reminder/ReminderTestSupport.h"
#include "tests/support/SupportFakes.h"

namespace {

TEST(Feedback, EmailRule) {
    struct Case {
        const wchar_t* text;
        bool valid;
    } cases[] = {
        {L"user@example.org", true},
        {L"@example.org", true},            // nothing before the "@"
        {L"first last@ex ample.org", true}, // blanks inside
        {L"a@b.", true},
        {L"x.y@z.", true},
        {L"A@B.C trailing words", true},
        {L"user@example", false},           // no "." after the "@"
        {L"user.name@example", false},      // the "." stands before the "@" only
        {L"no at sign.org", false},
        {L"a@b\n.c", false},                // the "." must be on the "@"'s line
        {L"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsValidEmail(c.text), c.valid) << c.text;
    // A very long text is judged without trouble.
    EXPECT_TRUE(IsValidEmail(std::wstring(200000, L'x') + L"@" + std::wstring(200000, L'y') + L"."));
}

TEST(Feedback, RateTable) {
    struct Case {
        TQorRate rate;
        int sent;
    } cases[] = {
        {TQorRate::fsrNone, 5},     {TQorRate::fsrEmpty, 5},    {TQorRate::FsrHalf, 1},
        {TQorRate::FsrOne, 1},      {TQorRate::FsrOneHalf, 2},  {TQorRate::FsrTwo, 2},
        {TQorRate::FsrTwoHalf, 3},  {TQorRate::FsrThree, 3},    {TQorRate::FsrThreeHalf, 4},
        {TQorRate::FsrFour, 4},     {TQorRate::FsrFourHalf, 5}, {TQorRate::FsrFive, 5},
    };
    for (const auto& c : cases) EXPECT_EQ(FeedbackRate(c.rate), c.sent) << static_cast<int>(c.rate);
}

TEST(Feedback, FieldsInOrderWithTrimmedTexts) {
    TFeedbackValues v;
    v.pid = 14;
    v.uid = L"{G-1}";
    v.rate = 4;
    v.ver = L"2.0.7.108";
    v.good = L"  the timer \t";
    v.bad = L"";
    v.want = L" more  ";
    EXPECT_EQ(FeedbackFields(v), (std::vector<std::wstring>{L"pid=14", L"uid={G-1}", L"rate=4", L"version=2.0.7.108",
                                                           L"good=the timer", L"bad=", L"want=more"}));
}

TEST(Feedback, ServiceAddressDefaultsToHttpsAndFollowsTheOverrideFile) {
    EXPECT_EQ(FeedbackServiceUrl(TServiceHosts{}), L"https://online.dormero.app/index.php?to=add");
    TServiceHosts local = ApplyServiceOverrides(L"Host=http://127.0.0.1:1\nFeedback=http://127.0.0.1:8765/");
    EXPECT_EQ(FeedbackServiceUrl(local), L"http://127.0.0.1:8765/index.php?to=add");
    EXPECT_EQ(local.Update, L"http://127.0.0.1:1");
}

class FrmFeedbackTest : public ::testing::Test {
protected:
    void MakeEnv(bool serviceAnswers) {
        Poster = std::make_shared<TFakeFeedbackPoster>(serviceAnswers);
        Env.ShowMessage = [this](TMsgDlgType type, const std::wstring& text) { Messages.Show(type, text); };
        Env.Url = L"https://fb.test/index.php?to=add";
        Env.Seams = {Poster, Ui, nullptr};
    }
    std::unique_ptr<TFrmFeedback> Make() {
        auto f = std::make_unique<TFrmFeedback>(Env);
        f->pname = L"Dormero";
        f->pid = 14;
        f->uid = L"GUID-1";
        f->ver = L"2.0.7.108";
        return f;
    }

    TQorScriptedHost Host;
    std::shared_ptr<TQueuedHandOver> Ui = std::make_shared<TQueuedHandOver>();
    std::shared_ptr<TFakeFeedbackPoster> Poster;
    TFeedbackEnv Env;
    TMessageLog Messages;
};

TEST_F(FrmFeedbackTest, LayoutAndCaptions) {
    MakeEnv(true);
    auto f = Make();
    EXPECT_EQ(f->ClientWidth, 359);
    EXPECT_EQ(f->ClientHeight, 530);
    EXPECT_EQ(f->lblfeedback.BoundsRect(), (TRect{28, 25, 315, 50}));
    EXPECT_EQ(f->fr1.BoundsRect(), (TRect{28, 56, 148, 76}));
    EXPECT_EQ(f->edtemail.BoundsRect(), (TRect{28, 113, 315, 143}));
    EXPECT_EQ(f->edt3.BoundsRect(), (TRect{28, 353, 315, 383}));
    EXPECT_EQ(f->lblwant.BoundsRect(), (TRect{28, 322, 315, 347}));
    EXPECT_EQ(f->btncancel.BoundsRect(), (TRect{28, 424, 158, 454}));
    EXPECT_EQ(f->btnsubmit.BoundsRect(), (TRect{185, 424, 315, 454}));
    EXPECT_FALSE(f->fr1.HalfStar);
    EXPECT_EQ(f->fr1.HalfStars(), 0);
    EXPECT_EQ(f->edt1.MaxLength, 0);
}

TEST_F(FrmFeedbackTest, ButtonColoursByState) {
    MakeEnv(true);
    auto f = Make();
    TFont font;
    f->btnsubmit.OnFontSelect(&f->btnsubmit, font);
    EXPECT_EQ(font.Color, clWhite);
    f->btncancel.OnFontSelect(&f->btncancel, font);
    EXPECT_EQ(font.Color, 13594658u);
    TColor c = 0;
    f->btnsubmit.OnBorderSelect(&f->btnsubmit, c);
    EXPECT_EQ(c, 536870911u);
    f->btnsubmit.OnColorSelect(&f->btnsubmit, c);
    EXPECT_EQ(c, 13594658u);
    f->btnsubmit.MouseEnter();
    f->btnsubmit.OnColorSelect(&f->btnsubmit, c);
    EXPECT_EQ(c, 15628826u);
    f->btnsubmit.MouseDown();
    f->btnsubmit.OnColorSelect(&f->btnsubmit, c);
    EXPECT_EQ(c, 13594658u);
    f->btncancel.MouseEnter();
    f->btncancel.OnBorderSelect(&f->btncancel, c);
    EXPECT_EQ(c, 15628826u);
    // A disabled button keeps the kit's colour.
    f->btnsubmit.SetEnabled(false);
    c = 42;
    f->btnsubmit.OnColorSelect(&f->btnsubmit, c);
    EXPECT_EQ(c, 42u);
}

TEST_F(FrmFeedbackTest, ShowTranslatesButtonsAndLabelsAndFillsTheProductName) {
    MakeEnv(true);
    Env.Lang = [](const std::wstring& section, const std::wstring& key, const std::wstring& def) -> std::wstring {
        if (section != L"feedback") return def;
        if (key == L"FrmFeedback.lblfeedback.caption") return L"Wie finden Sie %s?";
        if (key == L"FrmFeedback.btnsubmit.Caption") return L"Senden";
        if (key == L"FrmFeedback.lblgood.Caption") return L"wrong key case";
        return def;
    };
    Env.LangFont = TFont{L"Segoe UI", 9, 0, 0, 0};
    auto f = Make();
    Host.Answer([](TQorForm& form) { form.Close(); });
    f->ShowModal();
    EXPECT_EQ(f->Caption(), L"Dormero");
    EXPECT_EQ(f->lblfeedback.Caption(), L"Wie finden Sie Dormero?");
    EXPECT_EQ(f->btnsubmit.Caption(), L"Senden");
    EXPECT_EQ(f->lblgood.Caption(), L"Which feature do you like best?");
    EXPECT_EQ(f->btncancel.Caption(), L"Not interested");
    EXPECT_EQ(f->lblwant.Font().Name, L"Segoe UI");
    EXPECT_EQ(f->btncancel.Font().Size, 9);
    EXPECT_TRUE(Poster->Urls().empty());
}

TEST_F(FrmFeedbackTest, ACaptionThatCannotTakeTheNameStaysAsItIs) {
    MakeEnv(true);
    Env.Lang = LanguageOf({{L"FrmFeedback.lblfeedback.caption", L"Rate %d now"}});
    auto f = Make();
    Host.Answer([](TQorForm& form) { form.Close(); });
    f->ShowModal();
    EXPECT_EQ(f->lblfeedback.Caption(), L"Rate %d now");
}

TEST_F(FrmFeedbackTest, RefusalsKeepTheWindowOpenAndSendNothing) {
    struct Case {
        const wchar_t* email;
        const wchar_t *good, *bad, *want;
        const wchar_t* message;
    } cases[] = {
        {L"user@example", L"x", L"", L"", L"error: Please enter correct email address."},
        {L"  ", L" ", L"\t", L"", L"error: Please input some thing for submit."},
        {L"a@b.c", L"", L"", L"", L"error: Please input some thing for submit."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.email);
        MakeEnv(true);
        Messages.Lines.clear();
        auto f = Make();
        Host.Answer([&](TQorForm&) {
            f->edtemail.SetText(c.email);
            f->edt1.SetText(c.good);
            f->edt2.SetText(c.bad);
            f->edt3.SetText(c.want);
            f->btnsubmit.Click();
            EXPECT_TRUE(f->Visible());
            EXPECT_EQ(f->ModalResult(), mrNone);
        });
        Host.Answer([&](TQorForm&) { f->btncancel.Click(); });
        EXPECT_EQ(f->ShowModal(), mrCancel);
        EXPECT_EQ(Messages.Lines, (std::vector<std::wstring>{c.message}));
        EXPECT_TRUE(Poster->Urls().empty());
    }
}

TEST_F(FrmFeedbackTest, SubmitSendsTheFieldsHidesAndThanksWhenTheServiceAnswered) {
    MakeEnv(true);
    auto f = Make();
    Host.Answer([&](TQorForm&) {
        f->fr1.PressStar(3, true);  // whole stars only: three
        f->edtemail.SetText(L"  ");
        f->edt2.SetText(L"  the colours  ");
        f->btnsubmit.Click();
        EXPECT_FALSE(f->Visible());  // hidden at once, still modal
        EXPECT_TRUE(Messages.Lines.empty());
        ASSERT_TRUE(Ui->RunNext());  // the sender's end on this (UI) thread
    });
    EXPECT_EQ(f->ShowModal(), mrCancel);
    EXPECT_EQ(Messages.Lines, (std::vector<std::wstring>{L"info: Thanks for your feedback!"}));
    ASSERT_EQ(Poster->Fields().size(), 1u);
    EXPECT_EQ(Poster->Urls()[0], L"https://fb.test/index.php?to=add");
    EXPECT_EQ(Poster->Fields()[0], (std::vector<std::wstring>{L"pid=14", L"uid=GUID-1", L"rate=3", L"version=2.0.7.108",
                                                             L"good=", L"bad=the colours", L"want="}));
}

TEST_F(FrmFeedbackTest, NoStarsSendFiveAndAFailedSendIsToldAsSuch) {
    MakeEnv(false);
    Env.Lang = LanguageOf({{L"notsent", L"Nicht gesendet."}});
    auto f = Make();
    Host.Answer([&](TQorForm&) {
        f->edt1.SetText(L"all");
        f->btnsubmit.Click();
        ASSERT_TRUE(Ui->RunNext());
        // The form is back with what was typed, to be sent again or left.
        EXPECT_TRUE(f->Visible());
        EXPECT_EQ(f->ModalResult(), mrNone);
        EXPECT_EQ(f->edt1.Text(), L"all");
        f->btncancel.Click();
    });
    EXPECT_EQ(f->ShowModal(), mrCancel);
    EXPECT_EQ(Messages.Lines, (std::vector<std::wstring>{L"warning: Nicht gesendet."}));
    ASSERT_EQ(Poster->Fields().size(), 1u);
    EXPECT_EQ(Poster->Fields()[0][2], L"rate=5");
}

TEST_F(FrmFeedbackTest, NotInterestedSendsNothing) {
    MakeEnv(true);
    auto f = Make();
    Host.Answer([&](TQorForm&) {
        f->edt1.SetText(L"typed but not sent");
        f->btncancel.Click();
    });
    EXPECT_EQ(f->ShowModal(), mrCancel);
    EXPECT_TRUE(Messages.Lines.empty());
    EXPECT_TRUE(Poster->Urls().empty());
}

}  // namespace
