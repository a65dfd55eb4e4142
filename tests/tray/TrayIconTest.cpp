#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fakes/FakeTrayShell.h"
#include "system/TextUtil.h"
#include "tray/TrayIcon.h"

namespace {

class TrayIcon : public testing::Test {
protected:
    TrayIcon() {
        auto shell = std::make_unique<TFakeTrayShell>(Log);
        Shell = shell.get();
        Icon = std::make_unique<TOrvaTrayIcon>(std::move(shell));
    }

    const std::vector<TFakeShellCall>& Calls() const { return Log->Calls; }
    const TFakeShellCall& LastCall() const { return Log->Calls.back(); }
    void Callback(uint32_t event) { Icon->TrayWndProc(kTrayCallbackMessage, TFakeTrayShell::kWindow, event); }
    void ShowIcon() {
        Icon->SetVisible(true);
        ASSERT_TRUE(Icon->Visible());
        Log->Calls.clear();
        Log->Steps.clear();
    }

    std::shared_ptr<TFakeTrayLog> Log = std::make_shared<TFakeTrayLog>();
    TFakeTrayShell* Shell = nullptr;
    std::unique_ptr<TOrvaTrayIcon> Icon;
};

TEST(TrayIconRecord, SizeOfTheFullRecordByPointerWidth) {
    EXPECT_EQ(NotifyIconDataBytes(4), 956u);
    EXPECT_EQ(NotifyIconDataBytes(8), 976u);
}

TEST_F(TrayIcon, CreationFillsTheRecordAndSendsNothing) {
    const TNotifyIconData& d = Icon->Data();
    EXPECT_EQ(d.cbSize, kNotifyIconDataBytes);
    EXPECT_EQ(d.uFlags, kNifMessage | kNifIcon);
    EXPECT_EQ(d.uCallbackMessage, 0x401u);
    EXPECT_EQ(d.uTimeout, 3000u);
    EXPECT_EQ(d.szTip, L"Dormero");
    EXPECT_EQ(d.hIcon, 0u);
    EXPECT_TRUE(Calls().empty());
    EXPECT_FALSE(Icon->Visible());
    EXPECT_EQ(Icon->BalloonFlags(), bfNone);
}

// The hidden window waits for the first add: changes before it reach no shell,
// and an icon never shown leaves nothing to remove.
TEST_F(TrayIcon, TheWindowComesWithTheFirstAdd) {
    EXPECT_EQ(Log->Target, nullptr);
    Icon->SetHint(L"armed");
    Icon->SetBalloonTitle(L"Dormero");
    Icon->ShowBalloonHint();
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(Log->Target, nullptr);

    Icon->SetVisible(true);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(LastCall().Message, nmAdd);
    EXPECT_EQ(LastCall().Data.hWnd, TFakeTrayShell::kWindow);
    EXPECT_EQ(LastCall().Data.uID, static_cast<uint32_t>(TFakeTrayShell::kWindow));
    EXPECT_EQ(LastCall().Data.szTip, L"armed");
    EXPECT_EQ(Log->Target, Icon.get());
}

TEST_F(TrayIcon, AnIconNeverShownEndsWithoutShellCalls) {
    Icon.reset();
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(Log->Steps.empty());
}

TEST_F(TrayIcon, VisibleTwiceAddsOnceAndHidingDeletesOnce) {
    Icon->SetVisible(true);
    Icon->SetVisible(true);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].Message, nmAdd);
    // An empty Icon shows the program's own small icon.
    EXPECT_EQ(Calls()[0].Data.hIcon, TFakeTrayShell::kProgramIcon);
    Log->Calls.clear();
    Icon->SetVisible(false);
    Icon->SetVisible(false);
    // One call to the shell, the delete: nothing is changed first on an icon that goes.
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].Message, nmDelete);
    EXPECT_FALSE(Icon->Visible());
}

TEST_F(TrayIcon, ShownStateFollowsTheShellsAnswer) {
    Shell->Results = {false};
    Icon->SetVisible(true);
    EXPECT_FALSE(Icon->Visible());
    Icon->SetVisible(true);  // a failed add is tried again
    EXPECT_TRUE(Icon->Visible());
    ASSERT_EQ(Calls().size(), 2u);
    EXPECT_EQ(Calls()[1].Message, nmAdd);

    Log->Calls.clear();
    Shell->Results = {false};  // the delete
    Icon->SetVisible(false);
    EXPECT_TRUE(Icon->Visible());
    EXPECT_EQ(LastCall().Message, nmDelete);
}

TEST_F(TrayIcon, WaitsOnceForAMissingTaskBarBeforeAnAddOnly) {
    Shell->TaskBarPresent = false;
    Icon->SetVisible(true);
    EXPECT_EQ(Log->Steps, (std::vector<std::string>{"sleep 2000", "add"}));
    Log->Steps.clear();
    Icon->SetHint(L"x");
    Icon->SetVisible(false);
    for (const auto& step : Log->Steps) EXPECT_NE(step.rfind("sleep", 0), 0u) << step;

    Log->Steps.clear();
    Shell->TaskBarPresent = true;
    Icon->SetVisible(true);
    EXPECT_EQ(Log->Steps, (std::vector<std::string>{"add"}));
}

TEST_F(TrayIcon, TipFlagsFollowTheHint) {
    struct Step {
        const wchar_t* Hint;
        bool Visible;
        uint32_t Flags;
        size_t Sent;  // shell calls the step makes
    } steps[] = {
        {L"Shut down at 22:00", false, kNifMessage | kNifIcon | kNifTip | kNifShowTip, 0},
        {L"Shut down at 22:00", true, kNifMessage | kNifIcon | kNifTip | kNifShowTip, 0},  // same text
        {L"Restart at 23:00", true, kNifMessage | kNifIcon | kNifTip | kNifShowTip, 1},
        {L"", true, kNifMessage | kNifIcon | kNifShowTip, 1},
        {L"", true, kNifMessage | kNifIcon | kNifShowTip, 0},
        {L"Log off", true, kNifMessage | kNifIcon | kNifTip | kNifShowTip, 1},
    };
    for (const auto& s : steps) {
        if (s.Visible && !Icon->Visible()) ShowIcon();
        Log->Calls.clear();
        Icon->SetHint(s.Hint);
        EXPECT_EQ(Icon->Data().uFlags, s.Flags) << "hint \"" << WideToUtf8(s.Hint) << "\"";
        ASSERT_EQ(Calls().size(), s.Sent);
        if (s.Sent) {
            EXPECT_EQ(LastCall().Message, nmModify);
            EXPECT_EQ(LastCall().Data.szTip, s.Hint);
            EXPECT_EQ(LastCall().Data.uFlags, s.Flags);
        }
    }
}

std::wstring Repeat(wchar_t c, size_t n) { return std::wstring(n, c); }

TEST(TrayIconText, CutToUtf16UnitsKeepsSurrogatePairsWhole) {
    const std::wstring pair = {wchar_t(0xD83D), wchar_t(0xDE00)};
    struct Case {
        std::wstring Text;
        size_t Max;
        std::wstring Expected;
    } cases[] = {
        {L"", 127, L""},
        {Repeat(L'a', 127), 127, Repeat(L'a', 127)},
        {Repeat(L'a', 128), 127, Repeat(L'a', 127)},
        {Repeat(L'a', 125) + pair, 127, Repeat(L'a', 125) + pair},           // ends exactly at the limit
        {Repeat(L'a', 126) + pair, 127, Repeat(L'a', 126)},                  // the pair straddles the limit
        {Repeat(L'a', 126) + pair + L"b", 127, Repeat(L'a', 126)},
        {pair + pair, 3, pair},
        {pair, 1, L""},
        {Repeat(L'a', 62) + pair, 63, Repeat(L'a', 62)},
        {Repeat(L'a', 254) + pair, 255, Repeat(L'a', 254)},
        {std::wstring(L"ab") + wchar_t(0xD83D), 3, std::wstring(L"ab") + wchar_t(0xD83D)},  // a lone half stays
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CutToUtf16Units(c.Text, c.Max), c.Expected) << "length " << c.Text.size() << " max " << c.Max;
    }
    if constexpr (sizeof(wchar_t) == 4) {
        // One wchar_t beyond the BMP is two units on the shell's side.
        const std::wstring wide(1, static_cast<wchar_t>(0x1F600));
        EXPECT_EQ(CutToUtf16Units(Repeat(L'a', 126) + wide, 127), Repeat(L'a', 126));
        EXPECT_EQ(CutToUtf16Units(Repeat(L'a', 125) + wide, 127), Repeat(L'a', 125) + wide);
    }
}

TEST_F(TrayIcon, TextsAreCutToTheRecordsLimits) {
    const std::wstring pair = {wchar_t(0xD83D), wchar_t(0xDE00)};
    Icon->SetHint(Repeat(L't', 126) + pair + L"tail");
    Icon->SetBalloonHint(Repeat(L'i', 300));
    Icon->SetBalloonTitle(Repeat(L'h', 62) + pair);
    EXPECT_EQ(Icon->Data().szTip, Repeat(L't', 126));
    EXPECT_EQ(Icon->Data().szInfo, Repeat(L'i', 255));
    EXPECT_EQ(Icon->Data().szInfoTitle, Repeat(L'h', 62));
    // The properties keep what was given.
    EXPECT_EQ(Icon->Hint().size(), 126u + 2 + 4);
    EXPECT_EQ(Icon->BalloonHint().size(), 300u);
}

TEST_F(TrayIcon, OnlyShowBalloonHintShowsABalloon) {
    ShowIcon();
    Icon->SetBalloonHint(L"Specified task has started.");
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(Icon->Data().szInfo, L"Specified task has started.");

    Icon->SetBalloonTitle(L"Dormero");
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(LastCall().Message, nmModify);
    EXPECT_EQ(LastCall().Data.szInfoTitle, L"Dormero");
    EXPECT_EQ(LastCall().Data.uFlags & kNifInfo, 0u);
    Icon->SetBalloonTitle(L"Dormero");
    EXPECT_EQ(Calls().size(), 1u);

    Icon->SetBalloonFlags(bfWarning);
    Icon->SetBalloonTimeout(5000);
    Icon->ShowBalloonHint();
    ASSERT_EQ(Calls().size(), 2u);
    EXPECT_EQ(LastCall().Message, nmModify);
    EXPECT_EQ(LastCall().Data.uFlags & (kNifInfo | kNifShowTip), kNifInfo | kNifShowTip);
    EXPECT_EQ(LastCall().Data.dwInfoFlags, static_cast<uint32_t>(bfWarning) | 0x80u);
    EXPECT_EQ(LastCall().Data.szInfo, L"Specified task has started.");
    EXPECT_EQ(LastCall().Data.uTimeout, 5000u);
}

// The shell may never report the balloon's end (a cancelled task, a shell that
// keeps quiet): once handed over, the balloon is not shown again by the next
// tip change, which every pointer move over the icon makes.
TEST_F(TrayIcon, BalloonIsShownOnceWhateverTheShellReportsAfterwards) {
    for (uint32_t closing : {0u, kNinBalloonHide, kNinBalloonTimeout, kNinBalloonUserClick}) {
        ShowIcon();
        Icon->ShowBalloonHint();
        ASSERT_EQ(Calls().size(), 1u);
        EXPECT_NE(LastCall().Data.uFlags & kNifInfo, 0u) << "the balloon goes to the shell";
        if (closing) Callback(closing);
        EXPECT_EQ(Icon->Data().uFlags & kNifInfo, 0u) << std::hex << closing;
        Icon->SetHint(L"hint " + std::to_wstring(closing));
        Icon->SetIcon(FakeIcon(0x2222 + closing));
        ASSERT_EQ(Calls().size(), 3u);
        for (size_t i = 1; i < Calls().size(); ++i)
            EXPECT_EQ(Calls()[i].Data.uFlags & kNifInfo, 0u) << std::hex << closing << " call " << i;
        Icon->SetVisible(false);
    }
}

// This program runs elevated and the shell does not: its callbacks and its
// broadcast after a restart, and no other message, pass the filter, for the
// hidden window alone and once it exists.
TEST_F(TrayIcon, OnlyTheShellsMessagesPassTheFilterOfTheHiddenWindow) {
    Icon->SetHint(L"armed");
    EXPECT_TRUE(Log->Allowed.empty());
    Icon->SetVisible(true);
    EXPECT_EQ(Log->Allowed, (std::vector<uint32_t>{TFakeTrayShell::kTaskbarCreated, kTrayCallbackMessage}));
    Icon->SetVisible(false);
    Icon->SetVisible(true);
    Icon->TrayWndProc(TFakeTrayShell::kTaskbarCreated, 0, 0);
    EXPECT_EQ(Log->Allowed.size(), 2u) << "one window, filtered once";
}

// Plays callbacks and writes down the events in the order they are raised.
class TrayIconEvents : public TrayIcon {
protected:
    TrayIconEvents() {
        Icon->OnMouseDown = [this](TOrvaTrayIcon& sender, TMouseButton b, TShiftState s, int x, int y) {
            EXPECT_EQ(&sender, Icon.get());
            Record("down", b, s, x, y);
        };
        Icon->OnMouseUp = [this](TOrvaTrayIcon&, TMouseButton b, TShiftState s, int x, int y) { Record("up", b, s, x, y); };
        Icon->OnMouseMove = [this](TOrvaTrayIcon&, TShiftState s, int x, int y) {
            Events.push_back("move " + std::to_string(s) + " " + std::to_string(x) + "," + std::to_string(y));
        };
        Icon->OnClick = [this](TOrvaTrayIcon&) { Events.push_back("click"); };
        Icon->OnDblClick = [this](TOrvaTrayIcon&) { Events.push_back("dblclick"); };
        Icon->OnBalloonClick = [this](TOrvaTrayIcon&) { Events.push_back("balloon"); };
    }
    void Record(const char* what, TMouseButton b, TShiftState s, int x, int y) {
        static const char* const buttons[] = {"L", "R", "M"};
        std::string text = std::string(what) + " " + buttons[b];
        if (s != ButtonShift(b)) text += " shift " + std::to_string(s);
        if (x != kDefaultCursor.X || y != kDefaultCursor.Y) text += " at " + std::to_string(x) + "," + std::to_string(y);
        Events.push_back(text);
    }
    static constexpr TTrayPoint kDefaultCursor{640, 780};  // the fake's cursor unless a test moves it
    static TShiftState ButtonShift(TMouseButton b) { return b == mbLeft ? ssLeft : b == mbRight ? ssRight : ssMiddle; }
    std::vector<std::string> Events;
};

TEST_F(TrayIconEvents, CallbacksBecomeEventsInOrder) {
    struct Case {
        const char* Name;
        std::vector<uint32_t> Callbacks;
        std::vector<std::string> Expected;
    } cases[] = {
        {"press and release", {kWmLButtonDown, kWmLButtonUp}, {"down L", "click", "up L"}},
        {"release without press", {kWmLButtonUp}, {"up L"}},
        {"one press, two releases", {kWmLButtonDown, kWmLButtonUp, kWmLButtonUp}, {"down L", "click", "up L", "up L"}},
        {"double click",
         {kWmLButtonDown, kWmLButtonUp, kWmLButtonDblClk, kWmLButtonUp},
         {"down L", "click", "up L", "dblclick", "up L"}},
        {"right button, no menu", {kWmRButtonDown, kWmRButtonUp}, {"down R", "up R"}},
        {"right then left release", {kWmRButtonDown, kWmLButtonUp}, {"down R", "up L"}},
        {"middle button", {kWmMButtonDown, kWmMButtonUp}, {"down M", "up M"}},
        {"other double clicks", {kWmRButtonDblClk, kWmMButtonDblClk}, {"dblclick", "dblclick"}},
        {"move", {kWmMouseMove}, {"move 0 640,780"}},
        {"balloon clicked", {kNinBalloonUserClick}, {"balloon"}},
        {"balloon closed", {kNinBalloonHide, kNinBalloonTimeout, 0x402}, {}},
        {"unknown callback", {0x0100, 0}, {}},
    };
    for (const auto& c : cases) {
        // Each case starts without a pending click.
        Callback(kWmLButtonUp);
        Events.clear();
        for (uint32_t cb : c.Callbacks) Callback(cb);
        EXPECT_EQ(Events, c.Expected) << c.Name;
    }
    EXPECT_TRUE(Calls().empty());
}

TEST_F(TrayIconEvents, ShiftAndPositionComeFromKeysAndCursorNow) {
    Shell->Keys = ssShift | ssCtrl;
    Shell->Cursor = {-1200, 310};  // a monitor left of the main one
    Callback(kWmRButtonDown);
    Callback(kWmMouseMove);
    Shell->Keys = ssAlt;
    Callback(kWmMButtonUp);
    EXPECT_EQ(Events, (std::vector<std::string>{
                          "down R shift " + std::to_string(ssShift | ssCtrl | ssRight) + " at -1200,310",
                          "move " + std::to_string(ssShift | ssCtrl) + " -1200,310",
                          "up M shift " + std::to_string(ssAlt | ssMiddle) + " at -1200,310",
                      }));
}

class TFakeMenu : public ITrayPopupMenu {
public:
    explicit TFakeMenu(std::vector<std::string>& steps) : FSteps(steps) {}
    void Popup(int x, int y) override { FSteps.push_back("popup " + std::to_string(x) + "," + std::to_string(y)); }

private:
    std::vector<std::string>& FSteps;
};

TEST_F(TrayIconEvents, RightReleaseWithAMenuPopsItUpAfterTheEvent) {
    auto menu = std::make_shared<TFakeMenu>(Log->Steps);
    Icon->SetPopupMenu(menu);
    Icon->OnMouseUp = [this](TOrvaTrayIcon&, TMouseButton, TShiftState, int, int) { Log->Steps.push_back("up"); };
    Callback(kWmRButtonUp);
    EXPECT_EQ(Log->Steps, (std::vector<std::string>{"up", "foreground", "process", "popup 640,780"}));

    // A menu that its owner freed is no longer referenced.
    menu.reset();
    Log->Steps.clear();
    EXPECT_EQ(Icon->PopupMenu(), nullptr);
    Callback(kWmRButtonUp);
    EXPECT_EQ(Log->Steps, (std::vector<std::string>{"up"}));
}

TEST_F(TrayIcon, TaskbarCreatedAddsTheIconAgainWithItsTip) {
    Icon->TrayWndProc(TFakeTrayShell::kTaskbarCreated, 0, 0);
    EXPECT_TRUE(Calls().empty()) << "not shown: nothing to bring back";

    Icon->SetHint(L"Shut down at 22:00");
    ShowIcon();
    Shell->Results = {false, true};  // the new shell does not know the icon
    EXPECT_EQ(Icon->TrayWndProc(TFakeTrayShell::kTaskbarCreated, 0, 0), 0);
    ASSERT_EQ(Calls().size(), 2u);
    EXPECT_EQ(Calls()[0].Message, nmDelete);
    EXPECT_EQ(Calls()[1].Message, nmAdd);
    EXPECT_EQ(Calls()[1].Data.szTip, L"Shut down at 22:00");
    EXPECT_NE(Calls()[1].Data.uFlags & kNifTip, 0u);
    EXPECT_EQ(Calls()[1].Data.hIcon, TFakeTrayShell::kProgramIcon);
    EXPECT_TRUE(Icon->Visible());
}

TEST_F(TrayIcon, AFailedAddAfterTaskbarCreatedLeavesTheIconHidden) {
    ShowIcon();
    Shell->Results = {false, false};
    Icon->TrayWndProc(TFakeTrayShell::kTaskbarCreated, 0, 0);
    EXPECT_FALSE(Icon->Visible());
    Log->Calls.clear();
    Icon->SetVisible(true);
    ASSERT_FALSE(Calls().empty());
    EXPECT_EQ(LastCall().Message, nmAdd);
    EXPECT_TRUE(Icon->Visible());
}

TEST_F(TrayIcon, SessionEndRemovesTheIconAndOtherMessagesAnswerZero) {
    ShowIcon();
    EXPECT_EQ(Icon->TrayWndProc(kWmQueryEndSession, 0, 0), 1);
    EXPECT_EQ(Icon->TrayWndProc(kWmEndSession, 0, 0), 0);  // the session goes on
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(Icon->TrayWndProc(0x000F /* paint */, 0, 0), 0);
    EXPECT_EQ(Icon->TrayWndProc(0x0010 /* close */, 0, 0), 0);
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(Icon->TrayWndProc(kWmEndSession, 1, 0), 0);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(LastCall().Message, nmDelete);
    EXPECT_FALSE(Icon->Visible());
}

TEST_F(TrayIcon, IconSources) {
    TIcon own = FakeIcon(0x2222);
    Icon->SetIcon(own);
    EXPECT_TRUE(Calls().empty()) << "hidden: nothing sent";
    Icon->SetVisible(true);
    EXPECT_EQ(LastCall().Data.hIcon, 0x2222u);

    Icon->SetIcon(FakeIcon(0x3333));
    EXPECT_EQ(LastCall().Data.hIcon, 0x3333u) << "a shown icon changes at once";

    Icon->SetIcon(nullptr);
    Icon->SetDefaultIcon();
    EXPECT_EQ(LastCall().Data.hIcon, TFakeTrayShell::kProgramIcon);
}

TEST_F(TrayIcon, DestructionRemovesTheIconAndTheWindow) {
    ShowIcon();
    Icon.reset();
    EXPECT_EQ(Log->Steps, (std::vector<std::string>{"delete", "window destroyed"}));
    EXPECT_EQ(Log->Target, nullptr);
}

}  // namespace
