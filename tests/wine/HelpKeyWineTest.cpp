// F1 under the real window system: pressed in a control of the main window, it
// reaches the window as WM_HELP and does what "Help Online" beside it does.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "QorUI/win32/QorHost_win.h"
#include "shell/FrmASMain.h"
#include "shell/MainWindowOs_win.h"
#include "tests/fakes/FakePowerOps.h"
#include "tests/wine/WineTestSupport.h"

namespace {

TEST(HelpKeyWine, F1InAControlOfTheMainWindowOpensTheHelp) {
    TQorWinHost host;
    TWinMainWindowOs os;
    TJournal journal;
    TFakePowerOps power{journal};
    std::vector<std::wstring> opened;
    TMainWindowDeps deps;
    deps.Os = &os;
    deps.Power = &power;
    deps.PowerVersion = {true, true};
    deps.OpenWebPage = [&opened](const std::wstring& path) { opened.push_back(path); };
    TFrmASMain form(std::move(deps));
    HWND main = host.Realise(form, L"TFrmASMainHelpKeyTest", true);
    ASSERT_NE(main, nullptr);
    os.SetWindow(main);
    form.FormCreate();
    form.Show();
    PumpMessagesFor(300);

    // What the menu item opens.
    form.pmsys->Popup(0, 0);
    form.pmsys->ChooseItem(*form.pmsys->Get(0));
    ASSERT_EQ(opened.size(), 1u);
    const std::wstring help = opened[0];
    opened.clear();

    HWND edit = host.ControlWindow(*form.edtTime);
    ASSERT_NE(edit, nullptr);
    SetForegroundWindow(main);
    SetFocus(edit);
    PumpMessagesFor(200);
    ASSERT_EQ(GetFocus(), edit);
    // The key as the keyboard sends it: down and up, through the thread's own queue.
    INPUT keys[2] = {};
    keys[0].type = keys[1].type = INPUT_KEYBOARD;
    keys[0].ki.wVk = keys[1].ki.wVk = VK_F1;
    keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(1, &keys[0], sizeof(INPUT));
    PumpMessagesFor(100);
    SendInput(1, &keys[1], sizeof(INPUT));
    PumpMessagesFor(400);
    EXPECT_EQ(opened, std::vector<std::wstring>{help});
    form.Hide();
}

}  // namespace
