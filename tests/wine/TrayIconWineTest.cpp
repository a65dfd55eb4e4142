// The tray icon against the real shell of the prefix: Shell_NotifyIconW, the
// hidden window, callbacks sent to it, and the "TaskbarCreated" broadcast,
// which Wine never sends by itself.

#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <string>
#include <vector>

#include "WineTestSupport.h"
#include "system/WinHandles_win.h"
#include "tray/TrayIcon_win.h"

namespace {

// One entry per NotifyIcon call: the message that was sent and the real shell's answer. The tests
// read these in order to check which of nmAdd, nmModify and nmDelete the component issued and
// whether each one succeeded.
struct TShellCallRecord {
    TNotifyMessage Message;
    bool Result;
};

// The real shell, with every notification and its answer written down.
class TRecordingShell : public ITrayShell {
public:
    // Owns the shell made by CreateTrayShell() but only refers to the caller's vector. The vector
    // must therefore outlive this object, because the component's last delete, sent while it is
    // destroyed, is still recorded.
    explicit TRecordingShell(std::vector<TShellCallRecord>& calls) : FReal(CreateTrayShell()), FCalls(calls) {}

    uintptr_t CreateHiddenWindow(ITrayWindowTarget& target) override { return FReal->CreateHiddenWindow(target); }
    void DestroyHiddenWindow() override { FReal->DestroyHiddenWindow(); }
    uint32_t TaskbarCreatedMessage() override { return FReal->TaskbarCreatedMessage(); }
    void AllowMessageFromShell(uint32_t message) override { FReal->AllowMessageFromShell(message); }
    // Only notifications are recorded; every other method passes straight through. The call is
    // forwarded first, so the recorded Result is the real shell's answer rather than an
    // expectation.
    bool NotifyIcon(TNotifyMessage message, const TNotifyIconData& data) override {
        bool result = FReal->NotifyIcon(message, data);
        FCalls.push_back({message, result});
        return result;
    }
    bool IsTaskBarPresent() override { return FReal->IsTaskBarPresent(); }
    void Sleep(uint32_t ms) override { FReal->Sleep(ms); }
    std::wstring ApplicationTitle() override { return FReal->ApplicationTitle(); }
    TIcon ProgramSmallIcon() override { return FReal->ProgramSmallIcon(); }
    TShiftState KeyboardState() override { return FReal->KeyboardState(); }
    TTrayPoint CursorPos() override { return FReal->CursorPos(); }
    void BringToForeground() override { FReal->BringToForeground(); }
    void ProcessMessages() override { FReal->ProcessMessages(); }

private:
    std::unique_ptr<ITrayShell> FReal;
    std::vector<TShellCallRecord>& FCalls;
};


// Asks the shell about the icon directly, as the component's window: a modify
// succeeds exactly while the shell knows the icon.
bool ShellKnowsIcon(const TOrvaTrayIcon& icon) {
    // The zeroed record has no uFlags, so NIM_MODIFY changes nothing and only probes. The window
    // and id alone decide whether the shell finds the icon.
    NOTIFYICONDATAW nid{};
    nid.cbSize = sizeof(nid);
    nid.hWnd = reinterpret_cast<HWND>(icon.Data().hWnd);
    nid.uID = icon.Data().uID;
    return Shell_NotifyIconW(NIM_MODIFY, &nid) != FALSE;
}

class TrayIconWine : public testing::Test {
protected:
    // GTEST_SKIP in SetUp also skips the test body, so no body ever runs with a null Icon.
    void SetUp() override {
        if (!FindWindowW(L"Shell_TrayWnd", nullptr)) GTEST_SKIP() << "this prefix has no task bar";
        // Calls is declared before Icon, so Icon is destroyed first. Notifications sent from the
        // icon's destructor therefore still land in a live vector.
        Icon = std::make_unique<TOrvaTrayIcon>(std::make_unique<TRecordingShell>(Calls));
    }
    // Reads the handle from the icon's data record, which stays null until the first
    // SetVisible(true) creates the window.
    HWND Window() const { return reinterpret_cast<HWND>(Icon->Data().hWnd); }

    std::vector<TShellCallRecord> Calls;
    std::unique_ptr<TOrvaTrayIcon> Icon;
};

TEST_F(TrayIconWine, HiddenWindowGetsBroadcastsAndStaysHidden) {
    EXPECT_EQ(Window(), nullptr) << "no window before the icon is first shown";
    Icon->SetVisible(true);
    ASSERT_TRUE(IsWindow(Window()));
    EXPECT_FALSE(IsWindowVisible(Window()));
    // A message-only window would never hear the shell's broadcast.
    EXPECT_EQ(GetAncestor(Window(), GA_PARENT), GetDesktopWindow());
    // The icon id is the window handle's value cut to 32 bits, so id and window always match.
    EXPECT_EQ(Icon->Data().uID, static_cast<uint32_t>(Icon->Data().hWnd));
    // Answering 1 means the hidden window never blocks the session from ending.
    EXPECT_EQ(SendMessageW(Window(), WM_QUERYENDSESSION, 0, 0), 1);
    // Showing the icon once sends exactly one notification, an add, and no modify after it.
    ASSERT_EQ(Calls.size(), 1u);
    EXPECT_EQ(Calls[0].Message, nmAdd);
}

TEST_F(TrayIconWine, AddModifyTipAndDelete) {
    Icon->SetVisible(true);
    ASSERT_TRUE(Icon->Visible());
    ASSERT_EQ(Calls.size(), 1u);
    EXPECT_EQ(Calls[0].Message, nmAdd);
    EXPECT_NE(Icon->Data().hIcon, 0u) << "the program's own icon or the application icon";
    EXPECT_TRUE(ShellKnowsIcon(*Icon));

    // Assigning 200 characters still gives a modify that succeeds, because the text is cut to fit
    // the record.
    Icon->SetHint(std::wstring(200, L'h'));  // cut to the record's 127 characters
    ASSERT_FALSE(Calls.empty());
    EXPECT_EQ(Calls.back().Message, nmModify);
    EXPECT_TRUE(Calls.back().Result);

    Icon->SetBalloonHint(L"Specified task has started.");
    Icon->SetBalloonTitle(L"Dormero");
    // Only checks that the most recent notification succeeded; it need not come from the title
    // call.
    EXPECT_TRUE(Calls.back().Result);
    Icon->SetBalloonFlags(bfInfo);
    Icon->ShowBalloonHint();
    EXPECT_EQ(Calls.back().Message, nmModify);
    EXPECT_TRUE(Calls.back().Result);
    // Wine never reports the balloon's end itself; the shell's callback is played here.
    SendMessageW(Window(), WM_USER + 1, Icon->Data().uID, NIN_BALLOONTIMEOUT);
    EXPECT_EQ(Icon->Data().uFlags & NIF_INFO, 0u);

    Icon->SetVisible(false);
    EXPECT_FALSE(Icon->Visible());
    EXPECT_EQ(Calls.back().Message, nmDelete);
    EXPECT_TRUE(Calls.back().Result);
    // After the delete the probe fails, which shows the icon is really gone from the shell.
    EXPECT_FALSE(ShellKnowsIcon(*Icon));
}

TEST_F(TrayIconWine, CallbacksToTheHiddenWindowBecomeEvents) {
    std::vector<std::string> events;
    Icon->OnMouseDown = [&](TOrvaTrayIcon&, TMouseButton b, TShiftState, int, int) {
        events.push_back("down " + std::to_string(b));
    };
    Icon->OnMouseUp = [&](TOrvaTrayIcon&, TMouseButton b, TShiftState, int, int) {
        events.push_back("up " + std::to_string(b));
    };
    Icon->OnClick = [&](TOrvaTrayIcon&) { events.push_back("click"); };
    Icon->OnDblClick = [&](TOrvaTrayIcon&) { events.push_back("dblclick"); };
    Icon->OnBalloonClick = [&](TOrvaTrayIcon&) { events.push_back("balloon"); };
    POINT cursor{};
    GetCursorPos(&cursor);
    TTrayPoint seen{-1, -1};
    Icon->OnMouseMove = [&](TOrvaTrayIcon&, TShiftState, int x, int y) {
        events.push_back("move");
        seen = {x, y};
    };
    Icon->SetVisible(true);

    const WPARAM id = Icon->Data().uID;
    // Two left releases follow one press. The expected events show a click only for the release
    // that ends a press seen by the component. The right button gives no click, and the double
    // click yields only "dblclick" with no separate press.
    for (UINT cb : {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONUP, WM_RBUTTONDOWN, WM_RBUTTONUP,
                    WM_LBUTTONDBLCLK, NIN_BALLOONUSERCLICK}) {
        PostMessageW(Window(), WM_USER + 1, id, cb);
    }
    // Posted messages reach the component only when they are dispatched, so the queue must be
    // pumped before events is checked.
    PumpMessagesFor(300);
    EXPECT_EQ(events, (std::vector<std::string>{"move", "down 0", "click", "up 0", "up 0", "down 1", "up 1", "dblclick",
                                                "balloon"}));
    // The move handler gets the position from the shell's CursorPos, not from the message. The
    // cursor read earlier therefore matches only if the mouse has not moved meanwhile.
    EXPECT_EQ(seen.X, cursor.x);
    EXPECT_EQ(seen.Y, cursor.y);
}

TEST_F(TrayIconWine, ClicksOnTheIconInTheTrayBecomeEvents) {
    // The new icon's window is found by comparing the tray before and after showing, so icons of
    // other programs are ignored.
    std::vector<HWND> before = TrayIconWindows();
    Icon->SetHint(L"Shut down at 22:00");
    Icon->SetVisible(true);
    ASSERT_TRUE(Icon->Visible());
    PumpMessagesFor(300);
    HWND shown = nullptr;
    for (HWND w : TrayIconWindows()) {
        if (std::find(before.begin(), before.end(), w) == before.end()) shown = w;
    }
    if (!shown) GTEST_SKIP() << "the icon is not drawn in a stand-alone tray here";
    RECT r{};
    GetWindowRect(shown, &r);
    // For example, r = {100, 0, 124, 24} gives a centre of (112, 12).
    const POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};

    std::vector<std::string> events;
    // Appends nothing when the event's coordinates equal the clicked centre, and " elsewhere"
    // otherwise. A wrong position thus shows up in the compared strings.
    auto at = [&](int x, int y) { return x == centre.x && y == centre.y ? std::string() : " elsewhere"; };
    Icon->OnMouseDown = [&](TOrvaTrayIcon&, TMouseButton b, TShiftState s, int x, int y) {
        events.push_back("down " + std::to_string(b) + " " + std::to_string(s) + at(x, y));
    };
    Icon->OnMouseUp = [&](TOrvaTrayIcon&, TMouseButton b, TShiftState s, int x, int y) {
        events.push_back("up " + std::to_string(b) + " " + std::to_string(s) + at(x, y));
    };
    Icon->OnClick = [&](TOrvaTrayIcon&) { events.push_back("click"); };

    ClickAt(centre, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
    // The shift state reports the pressed button on both the press and the release, and the click
    // comes between them.
    EXPECT_EQ(events, (std::vector<std::string>{"down 0 " + std::to_string(ssLeft), "click",
                                                "up 0 " + std::to_string(ssLeft)}));
    events.clear();
    // Waiting longer than the double-click time keeps the right click from pairing with the left
    // one.
    PumpMessagesFor(600);  // no double click
    ClickAt(centre, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
    EXPECT_EQ(events, (std::vector<std::string>{"down 1 " + std::to_string(ssRight), "up 1 " + std::to_string(ssRight)}));
}

TEST_F(TrayIconWine, TaskbarCreatedBroadcastBringsTheIconBack) {
    Icon->SetHint(L"Shut down at 22:00");
    Icon->SetVisible(true);
    ASSERT_TRUE(Icon->Visible());
    // Only the notifications caused by the broadcast are counted from here on.
    Calls.clear();

    // The shell forgets the icon as a restarted shell would.
    NOTIFYICONDATAW gone{};
    gone.cbSize = sizeof(gone);
    gone.hWnd = Window();
    gone.uID = Icon->Data().uID;
    // Deleting through the shell directly bypasses the component, so it still believes the icon is
    // shown.
    ASSERT_TRUE(Shell_NotifyIconW(NIM_DELETE, &gone));
    ASSERT_FALSE(ShellKnowsIcon(*Icon));

    // The component answers the registered broadcast with a delete followed by a fresh add.
    PostMessageW(HWND_BROADCAST, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    // Pumps in steps of 20 ms for at most 50 rounds, about one second, and stops as soon as two
    // notifications have arrived.
    for (int i = 0; i < 50 && Calls.size() < 2; ++i) PumpMessagesFor(20);
    ASSERT_EQ(Calls.size(), 2u);
    EXPECT_EQ(Calls[0].Message, nmDelete);
    // The delete fails because the shell had already dropped the icon, and the add is still made
    // after it.
    EXPECT_FALSE(Calls[0].Result) << "the shell no longer knew the icon";
    EXPECT_EQ(Calls[1].Message, nmAdd);
    EXPECT_TRUE(Calls[1].Result);
    EXPECT_TRUE(Icon->Visible());
    EXPECT_TRUE(ShellKnowsIcon(*Icon));
}

TEST_F(TrayIconWine, EndOfSessionAndDestructionRemoveTheIcon) {
    Icon->SetVisible(true);
    ASSERT_TRUE(ShellKnowsIcon(*Icon));
    // With wParam TRUE the session really ends. The component then hides the icon, and both its
    // own flag and the shell agree.
    SendMessageW(Window(), WM_ENDSESSION, TRUE, 0);
    EXPECT_FALSE(Icon->Visible());
    EXPECT_FALSE(ShellKnowsIcon(*Icon));

    Icon->SetVisible(true);
    ASSERT_TRUE(ShellKnowsIcon(*Icon));
    HWND window = Window();
    uint32_t id = Icon->Data().uID;
    // Destroying the component must remove its window and its icon. Window and id were saved first
    // so they can be probed afterwards.
    Icon.reset();
    EXPECT_FALSE(IsWindow(window));
    NOTIFYICONDATAW nid{};
    nid.cbSize = sizeof(nid);
    nid.hWnd = window;
    nid.uID = id;
    EXPECT_FALSE(Shell_NotifyIconW(NIM_MODIFY, &nid));
}

// The defaulted == lets whole vectors of recorded calls be compared in one expectation.
struct TFilterCall {
    HWND Window;
    UINT Message;
    DWORD Action;
    bool operator==(const TFilterCall&) const = default;
};
// Global because the recorder is a plain function pointer that cannot carry a context.
std::vector<TFilterCall> gFilterCalls;
// Has the signature of ChangeWindowMessageFilterEx, records the call, ignores the status record
// and always reports success.
BOOL WINAPI RecordFilterCall(HWND window, UINT message, DWORD action, PCHANGEFILTERSTRUCT) {
    gFilterCalls.push_back({window, message, action});
    return TRUE;
}

// Wine has no integrity levels, so what the filter lets through cannot be seen
// here; what the shell asks of it can, with a recorder in the system function's place.
TEST(TrayIconFilterWine, TheShellsMessagesPassTheFilterOfTheHiddenWindowAlone) {
    EXPECT_NE(GetProcAddress(GetModuleHandleW(L"user32.dll"), "ChangeWindowMessageFilterEx"), nullptr)
        << "the function the shell binds when none is given";
    gFilterCalls.clear();
    TOrvaTrayIcon icon(CreateTrayShell(&RecordFilterCall));
    // Creating the component alone does not touch the filter; it is only set up once the window
    // exists.
    EXPECT_TRUE(gFilterCalls.empty());
    icon.SetVisible(true);
    HWND window = reinterpret_cast<HWND>(icon.Data().hWnd);
    ASSERT_TRUE(IsWindow(window));
    // Exactly two messages are allowed, in this order and only for the hidden window: the shell's
    // restart broadcast and the icon callback.
    EXPECT_EQ(gFilterCalls, (std::vector<TFilterCall>{{window, RegisterWindowMessageW(L"TaskbarCreated"), MSGFLT_ALLOW},
                                                      {window, WM_USER + 1, MSGFLT_ALLOW}}));
}

// Not a test: shows the icon with Dormero's own picture for a while, so that a
// screenshot of the virtual desktop's tray can be taken.
TEST(WineHelpers, ShowTrayIcon) {
    TOrvaTrayIcon icon(CreateTrayShell());
    HICON large = nullptr, smallIcon = nullptr;
    // Takes the first icon of the executable in both sizes. A positive count means at least one
    // was extracted.
    if (ExtractIconExW(DormeroExePath().c_str(), 0, &large, &smallIcon, 1) > 0) {
        // The large icon is wrapped only so that it gets released; just the small one is given to
        // the component.
        TIconHandle notNeeded(large);
        icon.SetIcon(AdoptIcon(smallIcon));
    }
    icon.SetHint(L"Shut down at 22:00");
    icon.SetVisible(true);
    ASSERT_TRUE(icon.Visible());
    icon.SetBalloonTitle(L"Dormero");
    icon.SetBalloonHint(L"Specified task has started.");
    icon.ShowBalloonHint();
    // Pumping for 15 seconds keeps the icon and its balloon on screen while the window handles
    // messages.
    PumpMessagesFor(15000);
}

}  // namespace
