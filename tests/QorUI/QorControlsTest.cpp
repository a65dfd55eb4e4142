// The control models: every event order and edge rule the windows rely on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QorUI/QorForms.h"
#include "QorUI/QorScriptedHost.h"

namespace {

// Records events as "name:event" in the order they were raised.
struct TLog {
    std::vector<std::string> Events;
    TNotifyEvent On(std::string what) {
        return [this, what](TQorComponent* sender) {
            Events.push_back(std::string(sender->Name().begin(), sender->Name().end()) + ":" + what);
        };
    }
};

class TEditorForm : public TQorDDForm {
public:
    TEditorForm() : TQorDDForm(L"FrmTest") {}
    TQorPanel& OrvaPanel1 = Add<TQorPanel>(L"OrvaPanel1");
    TQorPanel& OrvaPanel2 = Add<TQorPanel>(L"OrvaPanel2");
    TQorCheckBox& RbShutdown = Radio(L"RbShutdown", OrvaPanel1);
    TQorCheckBox& Rbreboot = Radio(L"Rbreboot", OrvaPanel1);
    TQorCheckBox& rblock = Radio(L"rblock", OrvaPanel1);
    TQorCheckBox& ckspecial = Radio(L"ckspecial", OrvaPanel2);
    TQorCheckBox& ckdaily = Radio(L"ckdaily", OrvaPanel2);
    TQorCheckBox& ckremind = Add<TQorCheckBox>(L"ckremind");
    TQorCheckBox& ckPsw = Add<TQorCheckBox>(L"ckPsw");

private:
    TQorCheckBox& Radio(const wchar_t* name, TQorPanel& panel) {
        TQorCheckBox& c = Add<TQorCheckBox>(name, &panel);
        c.RadioItem = true;
        c.GroupIndex = -1;
        return c;
    }
};

// A control's kind is its most derived class's: a form's client frame is a panel, a
// menu button a button, a rich label not a plain one.
TEST(QorControl, EachControlTellsItsKind) {
    TQorForm form(L"FrmKinds");
    struct TCase {
        TQorControl* Control;
        TQorKind Kind;
    } cases[] = {
        {&form.Add<TQorControl>(L"plain"), TQorKind::Plain},
        {&form.WorkFrame(), TQorKind::Panel},
        {&form.Add<TQorButton>(L"btn"), TQorKind::Button},
        {&form.Add<TQorMenuButton>(L"btnMenu"), TQorKind::Button},
        {&form.Add<TQorLabel>(L"lbl"), TQorKind::Label},
        {&form.Add<TQorAdvLabel>(L"lblAdv"), TQorKind::AdvLabel},
        {&form.Add<TQorDateTimePicker>(L"pk"), TQorKind::DateTimePicker},
        {&form.Add<TQorUpDown>(L"spin"), TQorKind::UpDown},
    };
    for (const TCase& c : cases) EXPECT_EQ(c.Control->ControlKind(), c.Kind) << c.Control->Name().c_str();
}

TEST(QorCheckBox, SettingTheSameValueRaisesNothing) {
    TEditorForm f;
    TLog log;
    f.ckremind.OnChange = log.On("change");
    f.ckremind.SetChecked(false);
    EXPECT_TRUE(log.Events.empty());
    f.ckremind.SetChecked(true);
    f.ckremind.SetChecked(true);
    EXPECT_EQ(log.Events, std::vector<std::string>{"ckremind:change"});
}

TEST(QorCheckBox, RadioItemUnchecksItsGroupSilently) {
    TEditorForm f;
    TLog log;
    for (TQorCheckBox* c : {&f.RbShutdown, &f.Rbreboot, &f.rblock, &f.ckspecial, &f.ckdaily, &f.ckremind})
        c->OnChange = log.On("change");
    f.RbShutdown.SetChecked(true);
    f.ckspecial.SetChecked(true);
    f.ckremind.SetChecked(true);
    log.Events.clear();

    f.rblock.SetChecked(true);
    EXPECT_EQ(log.Events, std::vector<std::string>{"rblock:change"});
    EXPECT_FALSE(f.RbShutdown.Checked());
    EXPECT_TRUE(f.rblock.Checked());
    // Another panel's group and a plain box keep their marks.
    EXPECT_TRUE(f.ckspecial.Checked());
    EXPECT_TRUE(f.ckremind.Checked());

    // A different group index in the same panel is another group.
    f.Rbreboot.GroupIndex = 2;
    f.Rbreboot.SetChecked(true);
    EXPECT_TRUE(f.rblock.Checked());
    // Unchecking by code touches nobody else.
    f.rblock.SetChecked(false);
    EXPECT_TRUE(f.Rbreboot.Checked());
}

TEST(QorCheckBox, PressOrderAndRadioStaysChecked) {
    TEditorForm f;
    TLog log;
    f.ckdaily.OnRadioChange = [&](TQorComponent*, bool&) { log.Events.push_back("ckdaily:radiochange"); };
    f.ckdaily.OnChange = log.On("change");
    f.ckdaily.OnClick = log.On("click");

    f.ckdaily.MouseDown();
    f.ckdaily.MouseUp(true);
    EXPECT_EQ(log.Events, (std::vector<std::string>{"ckdaily:radiochange", "ckdaily:change", "ckdaily:click"}));
    EXPECT_TRUE(f.ckdaily.Checked());

    // Pressing a checked radio item keeps it checked; the click still follows.
    log.Events.clear();
    f.ckdaily.Click();
    EXPECT_TRUE(f.ckdaily.Checked());
    EXPECT_EQ(log.Events, (std::vector<std::string>{"ckdaily:radiochange", "ckdaily:click"}));

    // Released away from the box: toggled, but no click.
    log.Events.clear();
    f.ckremind.OnChange = log.On("change");
    f.ckremind.OnClick = log.On("click");
    f.ckremind.MouseDown();
    f.ckremind.MouseUp(false);
    EXPECT_EQ(log.Events, std::vector<std::string>{"ckremind:change"});
    EXPECT_TRUE(f.ckremind.Checked());
    // A plain box toggles back.
    f.ckremind.Click();
    EXPECT_FALSE(f.ckremind.Checked());
}

TEST(QorCheckBox, RadioChangeCanCancelThePress) {
    TEditorForm f;
    TLog log;
    f.RbShutdown.SetChecked(true);
    TQorCheckBox& rbHibernation = f.Add<TQorCheckBox>(L"rbHibernation", &f.OrvaPanel1);
    rbHibernation.RadioItem = true;
    rbHibernation.GroupIndex = -1;
    rbHibernation.OnRadioChange = [](TQorComponent*, bool& doChange) { doChange = false; };
    rbHibernation.OnChange = log.On("change");
    rbHibernation.OnClick = log.On("click");
    rbHibernation.Click();
    EXPECT_FALSE(rbHibernation.Checked());
    EXPECT_TRUE(f.RbShutdown.Checked());
    EXPECT_TRUE(log.Events.empty());
}

TEST(QorCheckBox, DisabledBoxOrDisabledPanelRaisesNoUserEvents) {
    TEditorForm f;
    TLog log;
    f.ckPsw.OnChange = log.On("change");
    f.ckPsw.OnClick = log.On("click");
    f.ckPsw.OnRadioChange = [&](TQorComponent*, bool&) { log.Events.push_back("radiochange"); };
    f.ckPsw.SetEnabled(false);
    f.ckPsw.Click();
    EXPECT_TRUE(log.Events.empty());
    EXPECT_FALSE(f.ckPsw.Checked());
    // Code may still set it.
    f.ckPsw.SetChecked(true);
    EXPECT_EQ(log.Events, std::vector<std::string>{"ckPsw:change"});

    f.OrvaPanel2.SetEnabled(false);
    EXPECT_FALSE(f.ckdaily.IsEnabled());
    EXPECT_TRUE(f.ckdaily.Enabled());
    f.ckdaily.Click();
    EXPECT_FALSE(f.ckdaily.Checked());
}

class QorComboBox : public ::testing::Test {
protected:
    TQorDDForm Form{L"FrmTest"};
    TQorComboBox& cbbweekly = Form.Add<TQorComboBox>(L"cbbweekly");
    TLog Log;
    void SetUp() override {
        cbbweekly.Setting.ShowCheckBox = true;
        for (const wchar_t* day : {L"Sun", L"Mon", L"Tue"}) cbbweekly.Items().Add(day);
        cbbweekly.OnChange = Log.On("change");
        cbbweekly.OnItemCheck = [this](TQorComponent*, TQorCboxItem& item) {
            Log.Events.push_back("itemcheck:" + std::to_string(item.Index()));
        };
        cbbweekly.OnItemClick = [this](TQorComponent*, TQorCboxItem& item) {
            Log.Events.push_back("itemclick:" + std::to_string(item.Index()) + ":" +
                                 std::string(cbbweekly.Text().begin(), cbbweekly.Text().end()));
        };
    }
};

TEST_F(QorComboBox, AllowCheckDecidesAndRaisesNothingElse) {
    int asked = 0;
    cbbweekly.OnItemAllowCheck = [&](TQorComponent* sender, TQorCboxItem& item, bool& allow) {
        ++asked;
        EXPECT_EQ(sender, &cbbweekly);
        allow = !(item.Checked() && cbbweekly.GetCheckCount() == 1);  // never the last mark
    };
    cbbweekly.GetItem(0)->SetChecked(true);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(cbbweekly.GetCheckCount(), 1);
    cbbweekly.GetItem(0)->SetChecked(true);  // unchanged: not even asked
    EXPECT_EQ(asked, 1);

    // Refused: the mark stays and no check event follows the click.
    cbbweekly.ClickItemCheck(0);
    EXPECT_TRUE(cbbweekly.GetItem(0)->Checked());
    EXPECT_TRUE(Log.Events.empty());

    cbbweekly.ClickItemCheck(2);
    EXPECT_TRUE(cbbweekly.GetItem(2)->Checked());
    EXPECT_EQ(Log.Events, std::vector<std::string>{"itemcheck:2"});
    EXPECT_EQ(cbbweekly.GetCheckCount(), 2);
}

TEST_F(QorComboBox, ItemClickSetsTheTextBeforeTheHandlerWhichMayOverwriteIt) {
    cbbweekly.SetText(L"Sun;Tue");
    Log.Events.clear();
    cbbweekly.OnItemClick = [this](TQorComponent*, TQorCboxItem& item) {
        Log.Events.push_back("itemclick:" + std::string(cbbweekly.Text().begin(), cbbweekly.Text().end()));
        item.SetChecked(!item.Checked());
        cbbweekly.SetText(L"Mon");
    };
    cbbweekly.DropDown();
    cbbweekly.ClickItemText(1);
    EXPECT_EQ(Log.Events, (std::vector<std::string>{"cbbweekly:change", "itemclick:Mon"}));
    EXPECT_EQ(cbbweekly.Text(), L"Mon");
    EXPECT_FALSE(cbbweekly.DroppedDown());

    cbbweekly.AutoCloseUp = false;
    cbbweekly.DropDown();
    cbbweekly.ClickItemText(0);
    EXPECT_TRUE(cbbweekly.DroppedDown());
}

TEST_F(QorComboBox, ChangeOnEveryTextChangeByCodeOrIndex) {
    cbbweekly.SetItemIndex(1);
    cbbweekly.SetItemIndex(1);
    cbbweekly.SetText(L"Mon");
    cbbweekly.SetText(L"x");
    cbbweekly.SetItemIndex(7);  // no such item: none selected, empty text
    EXPECT_EQ(Log.Events, (std::vector<std::string>{"cbbweekly:change", "cbbweekly:change", "cbbweekly:change"}));
    EXPECT_EQ(cbbweekly.ItemIndex(), -1);
    EXPECT_EQ(cbbweekly.Text(), L"");

    // Clear and Assign raise nothing.
    Log.Events.clear();
    TQorComboBox& copy = Form.Add<TQorComboBox>(L"cbbtime1");
    copy.OnChange = Log.On("change");
    cbbweekly.GetItem(2)->SetChecked(true);
    copy.Items().Assign(cbbweekly.Items());
    EXPECT_EQ(copy.GetCount(), 3);
    EXPECT_TRUE(copy.GetItem(2)->Checked());
    EXPECT_EQ(&copy.GetItem(2)->Box(), &copy);
    cbbweekly.Clear();
    EXPECT_EQ(cbbweekly.GetCount(), 0);
    EXPECT_TRUE(Log.Events.empty());
}

TEST(QorDateTimePicker, ChangeAMOnlyOnTwelveHourPickersAndWithoutEvent) {
    TQorDateTimePicker pk(L"pkdaily");
    pk.Kind = TQorDateTimeKind::Time;
    TLog log;
    pk.SetDateTime(EncodeDate(2026, 12, 13) + EncodeTime(9, 30, 0));
    pk.OnChange = log.On("change");
    pk.onAMPMChange = log.On("ampm");
    pk.ChangeAM();
    EXPECT_EQ(TimeOfDayMSecs(pk.DateTime()), TimeOfDayMSecs(EncodeTime(9, 30, 0)));

    pk.SetTimeFmt12(true);
    pk.ChangeAM();
    EXPECT_EQ(TimeOfDayMSecs(pk.Time()), TimeOfDayMSecs(EncodeTime(21, 30, 0)));
    EXPECT_EQ(pk.Date(), EncodeDate(2026, 12, 13));
    EXPECT_FALSE(pk.IsAM());
    pk.ChangeAM();
    EXPECT_TRUE(pk.IsAM());
    EXPECT_EQ(pk.Date(), EncodeDate(2026, 12, 13));
    EXPECT_TRUE(log.Events.empty());
}

TEST(QorDateTimePicker, ChangeOnlyForADifferentValue) {
    TQorDateTimePicker pk(L"pkspecialdata");
    TLog log;
    pk.OnChange = log.On("change");
    TDateTime v = EncodeDate(2026, 1, 31) + EncodeTime(12, 0, 0);
    pk.SetDateTime(v);
    pk.SetDateTime(v);
    pk.SetDateTime(v + 0.2 / MSecsPerDay);  // the same whole millisecond
    EXPECT_EQ(log.Events.size(), 1u);
    pk.UserSetDateTime(v + 1);
    EXPECT_EQ(log.Events.size(), 2u);
}

TEST(QorDateTimePicker, StepsAcrossNoonAndMidnightRaiseAMPMChange) {
    struct TCase {
        int hour;
        TQorDateField field;
        int delta;
        bool twelve;
        int wantHour;
        int wantAmpm;
    } cases[] = {
        {11, TQorDateField::Hour, +1, true, 12, 1},   // noon
        {12, TQorDateField::Hour, -1, true, 11, 1},
        {23, TQorDateField::Hour, +1, true, 0, 1},    // midnight wraps within the day
        {0, TQorDateField::Hour, -1, true, 23, 1},
        {10, TQorDateField::Hour, +1, true, 11, 0},
        {11, TQorDateField::Hour, +1, false, 12, 0},  // 24-hour pickers have no AM/PM
        {8, TQorDateField::AMPM, +1, true, 20, 1},
        {11, TQorDateField::Minute, +1, true, 11, 0},
    };
    for (const TCase& c : cases) {
        TQorDateTimePicker pk(L"pkspecialtime");
        pk.Kind = TQorDateTimeKind::Time;
        pk.SetTimeFmt12(c.twelve);
        pk.SetDateTime(EncodeDate(2026, 6, 1) + EncodeTime(c.hour, 59, 0));
        TLog log;
        pk.OnChange = log.On("change");
        pk.onAMPMChange = log.On("ampm");
        pk.SelectedField = c.field;
        pk.StepField(c.delta);
        SCOPED_TRACE(c.hour);
        EXPECT_EQ(DecodeTime(pk.DateTime()).Hour, c.wantHour);
        EXPECT_EQ(pk.Date(), EncodeDate(2026, 6, 1));
        ASSERT_EQ(log.Events.size(), 1u + c.wantAmpm);
        EXPECT_EQ(log.Events[0], "pkspecialtime:change");
    }
}

TEST(QorDateTimePicker, OnlyTheSpinButtonsRaiseAMPMChange) {
    TQorDateTimePicker pk(L"pkdaily");
    pk.Kind = TQorDateTimeKind::Time;
    pk.SetTimeFmt12(true);
    pk.SetDateTime(EncodeTime(11, 0, 0));
    TLog log;
    pk.onAMPMChange = log.On("ampm");
    pk.UserSetDateTime(EncodeTime(13, 0, 0));  // typed
    EXPECT_TRUE(log.Events.empty());
    pk.UserSetDateTime(EncodeTime(11, 0, 0), true);  // spun back across noon
    EXPECT_EQ(log.Events, std::vector<std::string>{"pkdaily:ampm"});
    pk.SetEnabled(false);
    pk.UserSetDateTime(EncodeTime(15, 0, 0), true);
    EXPECT_EQ(TimeOfDayMSecs(pk.Time()), TimeOfDayMSecs(EncodeTime(11, 0, 0)));
}

TEST(QorDateTimePicker, ShownTextFollowsOrderAndClock) {
    TQorDateTimePicker pk(L"pk");
    pk.SetDateTime(EncodeDate(2026, 3, 7) + EncodeTime(0, 5, 9));
    pk.DateSeparator = L"/";
    pk.DateOrder = TQorDateOrder::MDY;
    EXPECT_EQ(pk.DisplayText(), L"03/07/2026");
    pk.DateOrder = TQorDateOrder::DMY;
    pk.DateSeparator = L".";
    EXPECT_EQ(pk.DisplayText(), L"07.03.2026");
    pk.Kind = TQorDateTimeKind::Time;
    EXPECT_EQ(pk.DisplayText(), L"00:05:09");
    pk.SetTimeFmt12(true);
    EXPECT_EQ(pk.DisplayText(), L"12:05:09 AM");
    pk.SetDateTime(EncodeDate(2026, 3, 7) + EncodeTime(12, 0, 0));
    EXPECT_EQ(pk.DisplayText(), L"12:00:00 PM");
}

// What the kit draws and the format the system's picker gets say the same, and a
// 12-hour picker with its AM/PM list beside it shows the mark once: in the list.
TEST(QorDateTimePicker, TheAmPmMarkIsShownOnce) {
    struct TCase {
        bool Twelve, Beside;
        const wchar_t* Text;
        const wchar_t* Format;
    } cases[] = {
        {false, false, L"23:05:09", L"HH':'mm':'ss"},
        {false, true, L"23:05:09", L"HH':'mm':'ss"},
        {true, false, L"11:05:09 PM", L"hh':'mm':'ss tt"},
        {true, true, L"11:05:09", L"hh':'mm':'ss"},
    };
    for (const TCase& c : cases) {
        TQorDateTimePicker pk(L"pkdaily");
        pk.Kind = TQorDateTimeKind::Time;
        pk.SetDateTime(EncodeDate(2026, 3, 7) + EncodeTime(23, 5, 9));
        pk.SetTimeFmt12(c.Twelve);
        pk.AmPmBeside = c.Beside;
        EXPECT_EQ(pk.DisplayText(), c.Text) << c.Twelve << c.Beside;
        EXPECT_EQ(pk.Format(), c.Format) << c.Twelve << c.Beside;
    }
    TQorDateTimePicker date(L"pkspecialdata");
    date.DateSeparator = L"/";
    date.DateOrder = TQorDateOrder::MDY;
    EXPECT_EQ(date.Format(), L"MM'/'dd'/'yyyy");
}

TEST(QorDateTimePicker, CalendarIsStyledWhenItOpens) {
    TQorDateTimePicker pk(L"pkspecialdata");
    EXPECT_EQ(pk.Calendar(), nullptr);
    int raised = 0;
    pk.OnInitCalndar = [&](TQorComponent* sender, TQorCalendar*& calendar) {
        ++raised;
        EXPECT_EQ(sender, &pk);
        calendar->BtnStyle = TQorCalendarBtnStyle::Arrow;
        calendar->BackColor = RGBHex(0x1F2330);
    };
    TQorCalendar* cal = pk.DropDownCalendar();
    ASSERT_NE(cal, nullptr);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(cal->BtnStyle, TQorCalendarBtnStyle::Arrow);
    EXPECT_EQ(cal->BackColor, RGBHex(0x1F2330));

    TQorDateTimePicker time(L"pkdaily");
    time.Kind = TQorDateTimeKind::Time;
    time.OnInitCalndar = pk.OnInitCalndar;
    EXPECT_EQ(time.DropDownCalendar(), nullptr);
    EXPECT_EQ(raised, 1);
}

TEST(QorUpDown, SetPositionClampsAndIgnoresTheSameValue) {
    TQorUpDown edtfrmh(L"edtfrmh");
    edtfrmh.Min = 0;
    edtfrmh.Max = 24;
    edtfrmh.MaxLength = 2;
    TLog log;
    edtfrmh.OnChange = log.On("change");
    struct {
        int n;
        const wchar_t* shown;
    } cases[] = {{25, L"24"}, {-1, L"0"}, {7, L"7"}, {24, L"24"}, {0, L"0"}, {1000000, L"24"}};
    for (auto c : cases) {
        edtfrmh.SetPosition(c.n);
        EXPECT_EQ(edtfrmh.Text(), c.shown) << c.n;
    }
    size_t raised = log.Events.size();
    edtfrmh.SetPosition(24);
    EXPECT_EQ(log.Events.size(), raised);
    edtfrmh.SetPosition(99);  // clamps to the value it has: nothing
    edtfrmh.UpClick();
    EXPECT_EQ(log.Events.size(), raised);
    edtfrmh.DownClick();
    EXPECT_EQ(edtfrmh.Text(), L"23");
    EXPECT_EQ(edtfrmh.Position(), 23);
}

TEST(QorUpDown, TypedTextAndFocusEvents) {
    TQorDDForm f(L"FrmTest");
    TQorUpDown& edtidleh = f.Add<TQorUpDown>(L"edtidleh");
    TQorUpDown& edtidlem = f.Add<TQorUpDown>(L"edtidlem");
    edtidleh.MaxLength = 2;
    TLog log;
    edtidleh.OnChange = log.On("change");
    edtidleh.OnGetFocus = log.On("getfocus");
    edtidleh.OnLostFocus = log.On("lostfocus");
    edtidlem.OnGetFocus = log.On("getfocus");
    EXPECT_TRUE(edtidleh.UserEditText(L""));
    EXPECT_EQ(edtidleh.Position(), 0);  // empty counts as 0
    EXPECT_FALSE(edtidleh.UserEditText(L"1a"));
    EXPECT_FALSE(edtidleh.UserEditText(L"123"));
    EXPECT_TRUE(edtidleh.UserEditText(L"12"));
    EXPECT_EQ(edtidleh.Text(), L"12");
    f.FocusChangedByUser(&edtidleh);
    f.FocusChangedByUser(&edtidlem);
    EXPECT_EQ(log.Events, (std::vector<std::string>{"edtidleh:change", "edtidleh:getfocus", "edtidleh:lostfocus",
                                                    "edtidlem:getfocus"}));
}

TEST(QorEdit, DigitsOnlyAndLengthLimitRefuseInput) {
    TQorEdit edtTime(L"edtTime");
    edtTime.OnlyNumber = true;
    TLog log;
    edtTime.OnChange = log.On("change");
    EXPECT_TRUE(edtTime.UserTypeChar(L'5'));
    EXPECT_FALSE(edtTime.UserTypeChar(L'a'));
    EXPECT_FALSE(edtTime.UserTypeChar(L'-'));
    EXPECT_FALSE(edtTime.UserReplaceText(L"12x"));  // a paste with a letter
    EXPECT_EQ(edtTime.Text(), L"5");
    edtTime.MaxLength = 2;
    EXPECT_TRUE(edtTime.UserTypeChar(L'0'));
    EXPECT_FALSE(edtTime.UserTypeChar(L'0'));
    EXPECT_TRUE(edtTime.UserReplaceText(L""));
    EXPECT_EQ(log.Events.size(), 3u);
    // Code sets any text, with its change event.
    edtTime.SetText(L"abc");
    EXPECT_EQ(log.Events.size(), 4u);
    edtTime.SetText(L"abc");
    EXPECT_EQ(log.Events.size(), 4u);
}

TEST(QorEdit, PasswordCharacterExtraButtonAndPaintQuestions) {
    TQorEdit edtPsw(L"edtPsw");
    edtPsw.SetText(L"s3cr t");
    edtPsw.SetPassWordChar(L'*');
    EXPECT_EQ(edtPsw.DisplayText(), L"******");
    edtPsw.SetPassWordChar(0);
    EXPECT_EQ(edtPsw.DisplayText(), L"s3cr t");

    int clicks = 0;
    edtPsw.OnBtnExtraClick = [&](TQorComponent*) { ++clicks; };
    edtPsw.ClickExtraButton();
    EXPECT_EQ(clicks, 0);  // no extra button shown
    edtPsw.ExtraSet.ShowExtra = true;
    edtPsw.ClickExtraButton();
    EXPECT_EQ(clicks, 1);

    edtPsw.OnTxtHintColorSelect = [](TQorComponent*, TColor& c) { c = RGBHex(0xAAAAAA); };
    edtPsw.OnFontSelect = [](TQorComponent*, TFont& f) { f.Color = RGBHex(0xC3C3C3); };
    EXPECT_EQ(edtPsw.TxtHintColor(clBlack), RGBHex(0xAAAAAA));
    EXPECT_EQ(edtPsw.PaintFont().Color, RGBHex(0xC3C3C3));
    EXPECT_EQ(edtPsw.Font().Color, RGBHex(0x383838));
}

TEST(QorButtons, ClickStatesAndSplitParts) {
    TQorDDForm f(L"FrmNotice");
    TQorButton& btnknow = f.Add<TQorButton>(L"btnknow");
    TLog log;
    btnknow.OnClick = log.On("click");
    TQorBtnInfo seen;
    btnknow.OnColorSelect = [&](TQorComponent* s, TColor& c) {
        seen = static_cast<TQorButton*>(s)->State();
        c = seen.Down ? RGBHex(0x4BAE48) : seen.MouseIn ? RGBHex(0x4FBC4C) : RGBHex(0x359930);
    };
    EXPECT_EQ(btnknow.PaintColor(clNone), RGBHex(0x359930));
    btnknow.MouseEnter();
    EXPECT_EQ(btnknow.PaintColor(clNone), RGBHex(0x4FBC4C));
    btnknow.MouseDown();
    EXPECT_EQ(btnknow.PaintColor(clNone), RGBHex(0x4BAE48));
    btnknow.MouseUp(false);  // released elsewhere: no click
    EXPECT_TRUE(log.Events.empty());
    btnknow.MouseDown();
    btnknow.MouseUp(true);
    EXPECT_EQ(log.Events, std::vector<std::string>{"btnknow:click"});
    btnknow.SetEnabled(false);
    btnknow.Click();
    EXPECT_EQ(log.Events.size(), 1u);

    TQorMenuButton& btnlater = f.Add<TQorMenuButton>(L"btnlater");
    log.Events.clear();
    btnlater.OnClick = log.On("click");
    btnlater.ClickLeftPart();
    btnlater.ClickRightPart();
    btnlater.OnLeftBtnClick = log.On("left");
    btnlater.OnRightBtnClick = log.On("right");
    btnlater.ClickLeftPart();
    btnlater.ClickRightPart();
    btnlater.Click();
    EXPECT_EQ(log.Events, (std::vector<std::string>{"btnlater:click", "btnlater:click", "btnlater:left",
                                                    "btnlater:right", "btnlater:click"}));
    btnlater.OnSplitLineColorSelect = [](TQorComponent*, TColor& c) { c = clNone; };
    EXPECT_EQ(btnlater.SplitLineColor(clBlack), clNone);
}

TEST(QorAdvLabel, TextIsTheRunsJoined) {
    TQorAdvLabel lbl(L"lblinfo");
    TQorTxtStyle& s0 = lbl.Styles.Add();
    lbl.Styles.Add().Font.Style = fsBold;
    EXPECT_EQ(lbl.Styles.GetItem(0), &s0);
    EXPECT_EQ(lbl.Styles.GetItem(2), nullptr);
    lbl.AddText(L"Shut down ", L"", 0, -1, false, false);
    lbl.AddText(L"at 22:00", L"", 1, -1, false, false);
    lbl.AddText(L".", L"", 0, -1, false, false);
    EXPECT_EQ(lbl.Text(), L"Shut down at 22:00.");
    ASSERT_EQ(lbl.Runs().size(), 3u);
    EXPECT_EQ(lbl.Runs()[1].StyleIndex, 1);
    lbl.Clear();
    EXPECT_EQ(lbl.Text(), L"");
    EXPECT_TRUE(lbl.Runs().empty());
}

TEST(QorRater, PressSetsWholeStarsAndRaises) {
    TQorRater rater(L"rater");
    int raised = 0;
    rater.OnRateChange = [&](TQorComponent*) { ++raised; };
    rater.PressStar(3, true);
    EXPECT_EQ(rater.Rate(), TQorRate::FsrThree);
    rater.HalfStar = true;
    rater.PressStar(3, true);
    EXPECT_EQ(rater.Rate(), TQorRate::FsrTwoHalf);
    rater.PressStar(9, false);
    EXPECT_EQ(rater.Rate(), TQorRate::FsrFive);
    EXPECT_EQ(raised, 3);
    rater.CanEdit = false;
    rater.PressStar(1, false);
    EXPECT_EQ(rater.Rate(), TQorRate::FsrFive);
    EXPECT_EQ(raised, 3);
    rater.SetRate(TQorRate::fsrEmpty);
    EXPECT_EQ(rater.HalfStars(), 0);
}

TEST(QorTimer, RunsWhileEnabledAndRestartsItsInterval) {
    TQorScriptedHost host;
    TQorTimer tmr1(L"tmr1");
    int ticks = 0;
    tmr1.OnTimer = [&](TQorComponent*) { ++ticks; };
    host.Advance(2500);
    EXPECT_EQ(ticks, 2);
    tmr1.SetEnabled(false);
    host.Advance(5000);
    EXPECT_EQ(ticks, 2);
    EXPECT_FALSE(host.IsRunning(tmr1));
    tmr1.SetEnabled(true);
    host.Advance(999);
    EXPECT_EQ(ticks, 2);
    host.Advance(1);
    EXPECT_EQ(ticks, 3);
    tmr1.SetInterval(250);
    host.Advance(1000);
    EXPECT_EQ(ticks, 7);
}

TEST(QorTimer, AHandlerMayStopItsOwnTimer) {
    TQorScriptedHost host;
    TQorTimer tmr1(L"tmr1");
    int ticks = 0;
    tmr1.OnTimer = [&](TQorComponent*) {
        if (++ticks == 2) tmr1.SetEnabled(false);
    };
    host.Advance(10000);
    EXPECT_EQ(ticks, 2);
}

}  // namespace
