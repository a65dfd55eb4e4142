// Frames, popup menus and the message box, with the scripted host standing in
// for the window system.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "QorUI/QorForms.h"
#include "QorUI/QorScriptedHost.h"

namespace {

// Each test gets a fresh scripted host, a popup named pmsys and an event log; Host is declared
// first, so it is built before the menu and destroyed after it.
class QorPopupMenu : public ::testing::Test {
protected:
    TQorScriptedHost Host;
    TQorPopupMenu pmsys{L"pmsys"};
    std::vector<std::string> Events;
};

TEST_F(QorPopupMenu, PopupAsksThenShowsOnlyWithItems) {
    bool allow = true;
    // OnBeforPopup runs first and can veto the showing through canShow; the first Popup below
    // shows that OnPopup still fires when the menu has no items, even though nothing reaches the
    // host.
    pmsys.OnBeforPopup = [&](TQorComponent*, bool& canShow) {
        Events.push_back("before");
        canShow = allow;
    };
    pmsys.OnPopup = [&](TQorComponent*) { Events.push_back("popup"); };

    pmsys.Popup(10, 20);
    EXPECT_EQ(Events, (std::vector<std::string>{"before", "popup"}));
    EXPECT_EQ(Host.MenusShown, 0);  // no items: nothing shown
    EXPECT_FALSE(pmsys.IsOpen());

    pmsys.AddItem(L"pmHelp").Caption = L"Help Online";
    // A veto keeps an item-bearing menu from reaching the host, so MenusShown stays at 0 until
    // allow is true again.
    allow = false;
    pmsys.Popup(10, 20);
    EXPECT_EQ(Host.MenusShown, 0);
    allow = true;
    pmsys.Popup(30, 40);
    EXPECT_EQ(Host.MenusShown, 1);
    EXPECT_EQ(Host.OpenMenu, &pmsys);
    EXPECT_EQ(Host.MenuX, 30);
    EXPECT_EQ(Host.MenuY, 40);
    // Opening again closes first, then shows anew.
    pmsys.Popup(50, 60);
    EXPECT_EQ(Host.MenusShown, 2);
    EXPECT_TRUE(pmsys.IsOpen());
}

// With AutoCheck, choosing an item flips Checked before OnClick runs, the menu is already closed
// when the handler sees it, and the sender is the item itself.
TEST_F(QorPopupMenu, CheckItemsToggleBeforeTheirClickAndTheMenuIsClosedByThen) {
    TQorMenuItem& pmCheckNew = pmsys.AddItem(L"pmCheckNew");
    pmCheckNew.AutoCheck = true;
    pmCheckNew.SetChecked(true);
    bool seenChecked = true, seenOpen = true;
    TQorComponent* seenSender = nullptr;
    pmCheckNew.OnClick = [&](TQorComponent* sender) {
        seenChecked = pmCheckNew.Checked();
        seenOpen = pmsys.IsOpen();
        seenSender = sender;
    };
    pmsys.Popup(0, 0);
    pmsys.ChooseItem(pmCheckNew);
    EXPECT_FALSE(seenChecked);
    EXPECT_FALSE(seenOpen);
    EXPECT_EQ(seenSender, &pmCheckNew);
    EXPECT_EQ(Host.OpenMenu, nullptr);
}

// A caption of "-" makes a separator, and radio items sharing GroupIndex 1 uncheck each other, so
// checking langs[2] clears langs[0].
TEST_F(QorPopupMenu, SeparatorsSubMenusAndRadioGroups) {
    TQorMenuItem& sep = pmsys.AddItem(L"N1");
    sep.Caption = L"-";
    EXPECT_TRUE(sep.IsSeparator());
    TQorMenuItem& pmLang = pmsys.AddItem(L"pmLang");
    int clicks = 0;
    std::vector<TQorMenuItem*> langs;
    for (const wchar_t* name : {L"English", L"Deutsch", L"Italiano"}) {
        TQorMenuItem& item = pmLang.AddItem();
        item.Caption = name;
        item.RadioItem = true;
        item.GroupIndex = 1;
        item.AutoCheck = true;
        item.OnClick = [&](TQorComponent*) { ++clicks; };
        langs.push_back(&item);
    }
    pmLang.OnClick = [&](TQorComponent*) { ++clicks; };
    EXPECT_EQ(pmLang.GetCount(), 3);
    EXPECT_EQ(pmLang.GetItem(1), langs[1]);
    // An index past the last item gives nullptr rather than failing.
    EXPECT_EQ(pmLang.GetItem(3), nullptr);

    langs[0]->SetChecked(true);
    langs[2]->SetChecked(true);
    EXPECT_FALSE(langs[0]->Checked());
    EXPECT_TRUE(langs[2]->Checked());

    pmsys.Popup(0, 0);
    // Choosing a separator does nothing, and choosing an item with sub-items only opens its
    // sub-menu, so neither OnClick handler counts and the menu stays open.
    pmsys.ChooseItem(sep);
    pmsys.ChooseItem(pmLang);  // only opens its sub-menu
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(pmsys.IsOpen());
    // Choosing a radio item runs its click once, checks it and clears the checked sibling
    // langs[2].
    pmsys.ChooseItem(*langs[1]);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(langs[1]->Checked());
    EXPECT_FALSE(langs[2]->Checked());

    // Items of group -1 are independent even when radio.
    TQorMenuItem& a = pmsys.AddItem();
    TQorMenuItem& b = pmsys.AddItem();
    a.RadioItem = b.RadioItem = true;
    a.SetChecked(true);
    b.SetChecked(true);
    EXPECT_TRUE(a.Checked());
    pmsys.Clear();
    EXPECT_EQ(pmsys.GetCount(), 0);
}

// Items spelled as a string: a letter is an item, "-" a separator, lower case hidden.
TEST_F(QorPopupMenu, HiddenItemsLeaveNoSeparatorsTogetherOrAtTheEnds) {
    struct TCase {
        const char* Items;
        const char* Shown;
    } cases[] = {
        {"ABC-de-F", "ABC-F"},  // the frame's menu with both policy items hidden
        {"ABC-dE-F", "ABC-E-F"},
        {"-A--B-", "A-B"},
        {"a-B", "B"},
        {"A-b", "A"},
        {"a-b", ""},
        {"A-", "A"},
        {"-", ""},
    };
    // The add function is passed in so the same spelling fills either the top-level menu or a
    // sub-menu; islower gets an unsigned char so negative char values stay in its valid range.
    auto fill = [](auto& add, const char* items) {
        for (const char* p = items; *p; ++p) {
            TQorMenuItem& item = add();
            item.Caption = *p == '-' ? L"-" : std::wstring(1, static_cast<wchar_t>(toupper(*p)));
            item.Visible = !islower(static_cast<unsigned char>(*p));
        }
    };
    // Each item is spelled by the first character of its caption, so shown separators appear as
    // '-'.
    auto spell = [](const std::vector<TQorMenuItem*>& items) {
        std::string s;
        for (const TQorMenuItem* item : items) s += static_cast<char>(item->Caption[0]);
        return s;
    };
    // Every case runs twice, at the top level and inside a sub-menu, to check that ShownItems
    // drops leading, trailing and doubled separators the same way at both levels, as "-A--B-"
    // becoming "A-B" shows.
    for (const TCase& c : cases) {
        pmsys.Clear();
        auto addTop = [&]() -> TQorMenuItem& { return pmsys.AddItem(); };
        fill(addTop, c.Items);
        EXPECT_EQ(spell(pmsys.ShownItems()), c.Shown) << c.Items;
        pmsys.Clear();
        TQorMenuItem& sub = pmsys.AddItem();
        auto addSub = [&]() -> TQorMenuItem& { return sub.AddItem(); };
        fill(addSub, c.Items);
        EXPECT_EQ(spell(sub.ShownItems()), c.Shown) << c.Items << " in a sub-menu";
    }
}

// Add runs for both controls in declaration order once the base form is built, before the
// constructor body sets the caption.
class TDialog : public TQorDDForm {
public:
    TDialog() : TQorDDForm(L"frmInputPsw") { SetCaption(L"Confirm"); }
    TQorButton& btnYes = Add<TQorButton>(L"btnYes");
    TQorEdit& edtPsw = Add<TQorEdit>(L"edtPsw");
};

TEST(QorForm, CloseButtonRunsCloseQueryAndEndsAModalFormWithCancel) {
    TQorScriptedHost host;
    TDialog dlg;
    std::vector<std::string> events;
    dlg.OnBtnCloseClick = [&](TQorComponent*) { events.push_back("btnclose"); };
    bool allow = false;
    dlg.OnCloseQuery = [&](TQorComponent*, bool& canClose) {
        events.push_back("closequery");
        canClose = allow;
    };
    dlg.OnClose = [&](TQorComponent*) { events.push_back("close"); };
    // ShowModal hands the open form to the next queued Answer callback, which plays the user.
    host.Answer([&](TQorForm& f) {
        EXPECT_EQ(&f, &dlg);
        EXPECT_TRUE(host.IsShown(dlg));
        // The close button fires OnBtnCloseClick and then OnCloseQuery; a refusal leaves
        // ModalResult at mrNone and the form open.
        f.ClickCloseButton();  // refused
        EXPECT_EQ(f.ModalResult(), mrNone);
        allow = true;
        f.ClickCloseButton();
    });
    // An accepted close fires OnClose, hides the form and ends ShowModal with mrCancel.
    EXPECT_EQ(dlg.ShowModal(), mrCancel);
    EXPECT_EQ(events, (std::vector<std::string>{"btnclose", "closequery", "btnclose", "closequery", "close"}));
    EXPECT_FALSE(dlg.Visible());
    EXPECT_FALSE(host.IsShown(dlg));
}

TEST(QorForm, ButtonModalResultTypingAndTimersWhileOpen) {
    TQorScriptedHost host;
    // The timer belongs to no dialog, yet Advance(3000) inside the modal loop yields three ticks.
    TQorTimer tmr1(L"tmr1");  // the main window's tick goes on while the dialog is open
    int ticks = 0;
    tmr1.OnTimer = [&](TQorComponent*) { ++ticks; };
    TDialog dlg;
    dlg.btnYes.SetCaption(L"Ok");
    dlg.btnYes.OnClick = [&](TQorComponent*) {
        if (dlg.edtPsw.Text() == L"pw") dlg.SetModalResult(mrYes);
    };
    // Each Answer serves one round of the modal loop; the first press finds an empty password, so
    // the dialog stays open for the second Answer, which types "pw" and ends it with mrYes.
    host.Answer([&](TQorForm& f) {
        host.Advance(3000);
        EXPECT_TRUE(TQorScriptedHost::PressButton(f, L"Ok"));  // wrong password: stays open
    });
    host.Answer([&](TQorForm& f) {
        EXPECT_TRUE(dlg.edtPsw.UserReplaceText(L"pw"));
        EXPECT_TRUE(TQorScriptedHost::PressButton(f, L"Ok"));
    });
    EXPECT_EQ(dlg.ShowModal(), mrYes);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(host.PendingAnswers(), 0u);
}

// Enter away from the buttons presses the default button, Escape the cancel
// button; a hidden or disabled one, or none, leaves the key to the focused control.
TEST(QorForm, EnterAndEscapePressTheDefaultAndCancelButtons) {
    TQorDDForm f(L"FrmKeys");
    TQorEdit& edit = f.Add<TQorEdit>(L"edit");
    TQorButton& ok = f.Add<TQorButton>(L"ok");
    TQorButton& cancel = f.Add<TQorButton>(L"cancel");
    std::vector<std::string> pressed;
    ok.OnClick = [&](TQorComponent*) { pressed.push_back("ok"); };
    cancel.OnClick = [&](TQorComponent*) { pressed.push_back("cancel"); };
    f.SetActiveControl(&edit);
    // With no DefaultButton or CancelButton set, KeyDown reports the key as unhandled.
    EXPECT_FALSE(f.KeyDown(TQorKey::Enter));
    EXPECT_FALSE(f.KeyDown(TQorKey::Escape));
    f.DefaultButton = &ok;
    f.CancelButton = &cancel;
    EXPECT_TRUE(f.KeyDown(TQorKey::Enter));
    EXPECT_TRUE(f.KeyDown(TQorKey::Escape));
    f.SetActiveControl(&ok);
    EXPECT_TRUE(f.KeyDown(TQorKey::Escape)) << "Escape cancels from a button too";
    f.SetActiveControl(&edit);
    // A disabled default button or a hidden cancel button no longer takes the key, so ok is
    // pressed once and cancel twice in all.
    ok.SetEnabled(false);
    cancel.SetVisible(false);
    EXPECT_FALSE(f.KeyDown(TQorKey::Enter));
    EXPECT_FALSE(f.KeyDown(TQorKey::Escape));
    EXPECT_EQ(pressed, (std::vector<std::string>{"ok", "cancel", "cancel"}));
}

TEST(QorForm, ADialogLeftOpenFailsLoudly) {
    TQorScriptedHost host;
    TDialog dlg;
    // With no Answer queued, ShowModal throws instead of waiting forever.
    EXPECT_THROW(dlg.ShowModal(), std::logic_error);
}

TEST(QorForm, NonModalCloseHidesAndTellsTheHost) {
    TQorScriptedHost host;
    TQorDDForm main(L"FrmASMain");
    main.IsMainWindow = true;
    int shows = 0;
    main.OnShow = [&](TQorComponent*) { ++shows; };
    // A second Show on a visible form does not fire OnShow again; IsMainWindow makes the host
    // record MainShown.
    main.Show();
    main.Show();
    EXPECT_EQ(shows, 1);
    EXPECT_TRUE(host.MainShown);
    // The minimize button and a non-modal Close are passed to the host, and Close also hides the
    // form.
    main.ClickMinButton();
    EXPECT_EQ(host.Minimized, 1);
    main.Close();
    EXPECT_FALSE(main.Visible());
    ASSERT_EQ(host.Closed.size(), 1u);
    EXPECT_EQ(host.Closed[0], &main);
}

TEST(QorForm, MenuButtonOpensTheFramesMenu) {
    TQorScriptedHost host;
    TQorDDForm main(L"FrmASMain");
    TQorPopupMenu& pmsys = main.Add<TQorPopupMenu>(L"pmsys");
    pmsys.AddItem(L"pmAbout");
    // The menu button works only when fbMenu is among FormBtns; clicking it pops BtnPopupMenu at
    // the given point.
    main.FormBtns = fbClose | fbMenu | fbMin;
    main.BtnPopupMenu = &pmsys;
    main.ClickMenuButton(700, 40);
    EXPECT_EQ(host.OpenMenu, &pmsys);
    EXPECT_EQ(main.FindComponent(L"pmsys"), &pmsys);
    // FindComponent matches by name alone, while Find<TQorButton> also needs the type, so a popup
    // menu gives nullptr.
    EXPECT_EQ(main.Find<TQorButton>(L"pmsys"), nullptr);
}

TEST(QorForm, MessagesArePerformedNowOrPostedInTurn) {
    TQorScriptedHost host;
    TQorDDForm main(L"FrmASMain");
    std::vector<unsigned> seen;
    main.OnMessage = [&](TQorForm*, unsigned msg, uintptr_t, intptr_t, intptr_t& result) {
        seen.push_back(msg);
        result = 1;
        return true;
    };
    // Post queues the message until the host processes messages, while Perform calls OnMessage at
    // once and returns its result; so 0x4EA is seen before 0x401 even though it was sent second.
    main.Post(0x401);
    EXPECT_EQ(main.Perform(0x4EA), 1);
    EXPECT_EQ(seen, std::vector<unsigned>{0x4EA});
    host.ProcessMessages();
    EXPECT_EQ(seen, (std::vector<unsigned>{0x4EA, 0x401}));
}

TEST(QorForm, DesignValuesScaleWithTheWindowsDpi) {
    TQorDDForm f(L"f");
    int changed = 0;
    f.OnDpiChanged = [&](TQorComponent*) { ++changed; };
    // Values scale by DPI / 96: 20 at 144 is 30, and -5 gives -7.5, which rounds to -8, away from
    // zero.
    EXPECT_EQ(f.GetValueByDPI(20), 20);
    f.SetDpi(144);
    EXPECT_EQ(f.GetValueByDPI(20), 30);
    EXPECT_EQ(f.GetValueByDPI(-5), -8);
    EXPECT_EQ(f.GetFontValueByDPI(18), 27);
    f.SetDpi(192);
    EXPECT_EQ(f.GetValueByDPI(80), 160);
    // Setting the same DPI again does not fire OnDpiChanged, so three calls count two changes.
    f.SetDpi(192);
    EXPECT_EQ(changed, 2);
}

TEST(QorForm, PaintQuestionsForTheFrame) {
    TQorColorManager cm;
    TQorDDForm f(L"frmInputPsw");
    f.ColorManager = &cm;
    // Without an OnBorderGetColor handler the border keeps its default; once a handler is set, its
    // colour wins.
    EXPECT_EQ(f.BorderColor(), RGBHex(0xD9D9D9));
    f.OnBorderGetColor = [&](TQorComponent*, TColor& c) { c = cm.Caption.Normal; };
    EXPECT_EQ(f.BorderColor(), RGBHex(0x447BA7));
    EXPECT_EQ(f.BackgroundColor(), clWhite);
}

// Main is built before the message box it owns; AskYesNo passes -1, -1 as the position, which
// MsgBoxPlacement below treats as centring.
class QorMsgBoxDialog : public ::testing::Test {
protected:
    TQorScriptedHost Host;
    TQorDDForm Main{L"FrmASMain"};
    TQorMsgBox& wsmsgbx1 = Main.Add<TQorMsgBox>(L"wsmsgbx1");

    int AskYesNo() {
        return wsmsgbx1.MsgDlg(L"Confirm", L"Are your Sure Cancel Current Task?", TMsgDlgType::mtConfirmation,
                               mbYes | mbNo, 0, L"", -1, -1);
    }
};

// A Yes/No box puts No on the left and focuses it, so Enter presses No and yields mrNo; OpenDialog
// points at the box only while it is open.
TEST_F(QorMsgBoxDialog, YesNoStandsNoFirstWithTheFocusOnNo) {
    Host.Answer([&](TQorForm& f) {
        auto& box = dynamic_cast<TQorMsgForm&>(f);
        ASSERT_EQ(box.Buttons().size(), 2u);
        EXPECT_EQ(box.Buttons()[0]->Caption(), L"No");
        EXPECT_EQ(box.Buttons()[1]->Caption(), L"Yes");
        EXPECT_LT(box.Buttons()[0]->Left(), box.Buttons()[1]->Left());
        EXPECT_EQ(box.ActiveControl(), box.Buttons()[0]);
        EXPECT_EQ(box.Caption(), L"Confirm");
        EXPECT_EQ(box.MessageLabel().Caption(), L"Are your Sure Cancel Current Task?");
        EXPECT_EQ(box.DlgType(), TMsgDlgType::mtConfirmation);
        EXPECT_EQ(box.Icon().SkinSet().Graph, skMsgDlg);
        EXPECT_EQ(box.Icon().ImageIndex, 3);  // the question picture of the dialog strip
        EXPECT_EQ(wsmsgbx1.OpenDialog(), &box);
        EXPECT_TRUE(box.KeyDown(TQorKey::Enter));
    });
    EXPECT_EQ(AskYesNo(), mrNo);
    EXPECT_EQ(wsmsgbx1.OpenDialog(), nullptr);
}

// Each case queues one Answer and opens a new box.
TEST_F(QorMsgBoxDialog, ResultsOfEveryWayOut) {
    struct TCase {
        const char* what;
        std::function<void(TQorMsgForm&)> act;
        int want;
    } cases[] = {
        {"Yes button", [](TQorMsgForm& b) { TQorScriptedHost::PressButton(b, L"Yes"); }, mrYes},
        {"No button", [](TQorMsgForm& b) { TQorScriptedHost::PressButton(b, L"No"); }, mrNo},
        {"arrow then Enter",
         [](TQorMsgForm& b) {
             // Focus starts on No, so Right moves it to Yes.
             b.KeyDown(TQorKey::Right);
             b.KeyDown(TQorKey::Enter);
         },
         mrYes},
        {"arrow wraps",
         [](TQorMsgForm& b) {
             // From No the first Left wraps to Yes and the second returns to No.
             b.KeyDown(TQorKey::Left);
             b.KeyDown(TQorKey::Left);
             b.KeyDown(TQorKey::Enter);
         },
         mrNo},
        {"close button", [](TQorMsgForm& b) { b.ClickCloseButton(); }, mrClose},
        {"Escape", [](TQorMsgForm& b) { b.KeyDown(TQorKey::Escape); }, mrClose},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        Host.Answer([&](TQorForm& f) { c.act(dynamic_cast<TQorMsgForm&>(f)); });
        EXPECT_EQ(AskYesNo(), c.want);
    }
    // A single OK button takes Enter as well as a press, and both give mrOk, while the close
    // button and Escape in the cases above give mrClose.
    Host.Answer([](TQorForm& f) { TQorScriptedHost::PressButton(f, L"Ok"); });
    EXPECT_EQ(wsmsgbx1.MsgDlg(L"Error", L"Password error.", TMsgDlgType::mtError, mbOK), mrOk);
    Host.Answer([](TQorForm& f) { f.KeyDown(TQorKey::Enter); });
    EXPECT_EQ(wsmsgbx1.MsgDlg(L"Error", L"Password error.", TMsgDlgType::mtError, mbOK), mrOk);
}

// While animating, MsgDlg returns 0 at once and opens nothing, so no caption is recorded.
TEST_F(QorMsgBoxDialog, WhileAnimatingItAnswersZeroAndShowsNothing) {
    wsmsgbx1.SetAnimating(true);
    EXPECT_EQ(AskYesNo(), 0);
    EXPECT_TRUE(Host.DialogCaptions.empty());
    wsmsgbx1.SetAnimating(false);
    Host.Answer([](TQorForm& f) { TQorScriptedHost::PressButton(f, L"Yes"); });
    EXPECT_EQ(AskYesNo(), mrYes);
}

// The button words come from the manager of the owning form; with none set they fall back to "Ok",
// which differs from the manager's "OK".
TEST_F(QorMsgBoxDialog, CaptionsComeFromTheCaptionHintManager) {
    TQorCaptionHintManager hints;
    hints.BtnCaptionSet.BtnYes = L"Ja";
    hints.BtnCaptionSet.BtnNo = L"Nein";
    hints.BtnCaptionSet.BtnOk = L"OK";
    Main.CaptionHintManager = &hints;
    Host.Answer([](TQorForm& f) {
        auto& box = dynamic_cast<TQorMsgForm&>(f);
        EXPECT_EQ(box.Buttons()[0]->Caption(), L"Nein");
        EXPECT_EQ(box.Buttons()[1]->Caption(), L"Ja");
        EXPECT_TRUE(TQorScriptedHost::PressButton(f, L"Ja"));
    });
    EXPECT_EQ(AskYesNo(), mrYes);
    Host.Answer([](TQorForm& f) { EXPECT_TRUE(TQorScriptedHost::PressButton(f, L"OK")); });
    EXPECT_EQ(wsmsgbx1.MsgDlg(L"Information", L"x", TMsgDlgType::mtInformation, mbOK), mrOk);
    // Without any manager the kit's own words.
    Main.CaptionHintManager = nullptr;
    Host.Answer([](TQorForm& f) { EXPECT_TRUE(TQorScriptedHost::PressButton(f, L"Ok")); });
    EXPECT_EQ(wsmsgbx1.MsgDlg(L"Information", L"x", TMsgDlgType::mtInformation, mbOK), mrOk);
}

TEST_F(QorMsgBoxDialog, PaintAnswersComeFromTheBoxsEvents) {
    TQorColorManager cm;
    Main.ColorManager = &cm;
    // The handlers capture cm by reference, so Form.Main set after them but before the box opens
    // is still the colour painted.
    wsmsgbx1.OnFormColorSelect = [&](TQorComponent*, TColor& c) { c = cm.Form.Main; };
    wsmsgbx1.OnBtnColorSelect = [&](TQorComponent*, const TQorBtnInfo& info, TColor& c) {
        c = info.MouseIn ? cm.Btn.Over : cm.Btn.Normal;
    };
    wsmsgbx1.OnFontSelect = [&](TQorComponent*, TFont& f) { f.Color = cm.Font.Common.Normal; };
    cm.Form.Main = RGBHex(0x1F2330);
    Host.Answer([&](TQorForm& f) {
        auto& box = dynamic_cast<TQorMsgForm&>(f);
        EXPECT_EQ(box.BackgroundColor(), RGBHex(0x1F2330));
        TQorButton* yes = box.Buttons()[1];
        EXPECT_EQ(yes->PaintColor(clBlack), RGBHex(0xF8F8F8));
        // Button colours are asked at paint time, so entering the mouse switches the answer from
        // Btn.Normal to Btn.Over.
        yes->MouseEnter();
        EXPECT_EQ(yes->PaintColor(clBlack), RGBHex(0xE6F0FD));
        EXPECT_EQ(box.MessageLabel().Font().Color, RGBHex(0x383838));
        yes->Click();
    });
    EXPECT_EQ(AskYesNo(), mrYes);
}

TEST_F(QorMsgBoxDialog, ATimerMayAskWhileABoxIsOpen) {
    TQorTimer tmr1 = TQorTimer(L"tmr1");
    int inner = -1;
    // The tick disables its own timer so it fires once, then opens a second box from inside the
    // first one's modal loop.
    tmr1.OnTimer = [&](TQorComponent*) {
        tmr1.SetEnabled(false);
        inner = wsmsgbx1.MsgDlg(L"Warning", L"inner", TMsgDlgType::mtWarning, mbOK);
    };
    // Answers are taken in order of opening: the outer box's first round lets time pass, the inner
    // box takes the second, and the outer box resumes with the third.
    Host.Answer([&](TQorForm&) { Host.Advance(1000); });                        // outer box: the tick fires
    Host.Answer([](TQorForm& f) { TQorScriptedHost::PressButton(f, L"Ok"); });  // inner box
    Host.Answer([](TQorForm& f) { TQorScriptedHost::PressButton(f, L"Yes"); }); // outer box again
    EXPECT_EQ(AskYesNo(), mrYes);
    EXPECT_EQ(inner, mrOk);
    // DialogCaptions lists boxes in the order they opened, outer first.
    EXPECT_EQ(Host.DialogCaptions, (std::vector<std::wstring>{L"Confirm", L"Warning"}));
}

// The default client area is 360 by 200; here a 400-wide text widens it to 476, width stops at
// 600, and a 300-high text raises the height to 372, while 40 high leaves it at 200.
TEST(QorMsgBox, TheBoxGrowsForALongMessageAndKeepsItsButtonsInTheStrip) {
    TQorMsgBox box(L"wsmsgbx1");
    TQorMsgForm f(box, L"Error", L"x", TMsgDlgType::mtError, mbYes | mbNo, 0, L"");
    EXPECT_EQ(f.ClientWidth, 360);
    EXPECT_EQ(f.ClientHeight, 200);
    struct {
        int textW, textH, wantW, wantH;
    } cases[] = {{50, 14, 360, 200}, {400, 14, 476, 200}, {524, 300, 600, 372}, {2000, 40, 600, 200}};
    for (auto c : cases) {
        f.FitText(c.textW, c.textH);
        EXPECT_EQ(f.ClientWidth, c.wantW) << c.textW;
        EXPECT_EQ(f.ClientHeight, c.wantH) << c.textH;
        TQorButton* yes = f.Buttons()[1];
        // Whatever the size, the Yes button stays 10 pixels from the right edge and 7 below the
        // top of a 40-pixel bottom strip, with the label ending above it.
        EXPECT_EQ(yes->Left() + yes->Width(), f.ClientWidth - 10);
        EXPECT_EQ(yes->Top(), f.ClientHeight - 40 + 7);
        EXPECT_GE(f.MessageLabel().Height(), c.textH > 112 ? c.textH : 0);
        EXPECT_LE(f.MessageLabel().Top() + f.MessageLabel().Height(), yes->Top());
    }
}

TEST(QorMsgBox, PlacementOverTheMainWindowOrTheWorkArea) {
    const TRect work{0, 0, 1280, 760}, main{100, 100, 910, 626};
    // Centred over main: 100 + (810 - 360) / 2 = 325 and 100 + (526 - 200) / 2 = 263; without
    // main, the work area gives (1280 - 360) / 2 = 460 and (760 - 200) / 2 = 280; an explicit 5, 6
    // is used as given.
    EXPECT_EQ(MsgBoxPlacement(360, 200, -1, -1, true, main, work), (TRect{325, 263, 685, 463}));
    EXPECT_EQ(MsgBoxPlacement(360, 200, -1, -1, false, main, work), (TRect{460, 280, 820, 480}));
    EXPECT_EQ(MsgBoxPlacement(360, 200, 5, 6, true, main, work), (TRect{5, 6, 365, 206}));
    // A main window half off the screen still gives a box on it.
    EXPECT_EQ(MsgBoxPlacement(360, 200, -1, -1, true, TRect{1100, 600, 1910, 1126}, work),
              (TRect{920, 560, 1280, 760}));
}

}  // namespace
