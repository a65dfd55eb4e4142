// The kit's window peers against real windows (Wine's user32 and comctl32):
// input sent to the windows reaches the models through their user actions.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <oleacc.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "QorUI/QorForms.h"
#include "QorUI/QorSVG.h"
#include "QorUI/win32/QorCanvas_win.h"
#include "QorUI/win32/QorHost_win.h"
#include "QorUI/win32/Window_win.h"

namespace {

void Pump() {
    MSG msg;
    for (int round = 0; round < 3; ++round) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(5);
    }
}

std::wstring WindowText(HWND hwnd) {
    wchar_t buf[256] = {};
    GetWindowTextW(hwnd, buf, 256);
    return buf;
}

// A press and release at a point of a window's client area.
void ClickAt(HWND hwnd, int x, int y) {
    PostMessageW(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    PostMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    PostMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

class TTestForm : public TQorDDForm {
public:
    TTestForm() : TQorDDForm(L"FrmKitTest") {
        SetCaption(L"Kit test");
        ClientWidth = 300;
        ClientHeight = 160;
        FormBtns = fbClose | fbMin;
        ckremind.SetCaption(L"Remind me");
        ckremind.SetBounds(10, 10, 150, 20);
        edtTime.OnlyNumber = true;
        edtTime.SetText(L"5");
        edtTime.SetBounds(10, 40, 60, 22);
        btnstart.SetCaption(L"Start");
        btnstart.SetBounds(10, 80, 100, 30);
    }
    TQorCheckBox& ckremind = Add<TQorCheckBox>(L"ckremind");
    TQorEdit& edtTime = Add<TQorEdit>(L"edtTime");
    TQorButton& btnstart = Add<TQorButton>(L"btnstart");
};

// Parts hidden at the first showing: an edit after a box and a spin box, and a
// panel with an edit of its own.
class THiddenPartsForm : public TQorDDForm {
public:
    THiddenPartsForm() : TQorDDForm(L"FrmKitHidden") {
        ClientWidth = 300;
        ClientHeight = 160;
        ckPsw.SetCaption(L"Password");
        ckPsw.SetBounds(10, 10, 150, 20);
        edtSpin.SetBounds(170, 100, 60, 22);
        edtPsw.SetBounds(170, 10, 100, 22);
        edtPsw.SetVisible(false);
        pnl.SetBounds(10, 40, 200, 40);
        pnl.SetVisible(false);
        edtIn.SetBounds(5, 5, 60, 22);
        btnstart.SetCaption(L"Start");
        btnstart.SetBounds(10, 100, 100, 30);
    }
    TQorCheckBox& ckPsw = Add<TQorCheckBox>(L"ckPsw");
    TQorUpDown& edtSpin = Add<TQorUpDown>(L"edtSpin");
    TQorEdit& edtPsw = Add<TQorEdit>(L"edtPsw");
    TQorPanel& pnl = Add<TQorPanel>(L"pnl");
    TQorEdit& edtIn = Add<TQorEdit>(L"edtIn", &pnl);
    TQorButton& btnstart = Add<TQorButton>(L"btnstart");
};

class QorUIWine : public ::testing::Test {
protected:
    TQorWinHost Host;
    TQorColorManager Colors;
    TQorSkinManager Skins;
    void SetUp() override { LoadDefaultSkins(Skins); }
    void Dress(TQorForm& f) {
        f.ColorManager = &Colors;
        f.SkinManager = &Skins;
    }
    // The close button's centre, in the window's client coordinates.
    static POINT CloseButtonCentre(HWND hwnd, const TQorForm& f) {
        RECT rc;
        GetClientRect(hwnd, &rc);
        UINT dpi = WindowDpi(hwnd);
        return {rc.right - ScaleByDpi(6, dpi) - ScaleByDpi(12, dpi), ScaleByDpi(f.CaptionSet.Height, dpi) / 2};
    }
};

// What a window's handler throws stops at the window procedure and is reported
// with the message; the message gets the system's handling and the window lives on.
std::vector<std::pair<std::string, UINT>> gFaults;
void NoteFault(const char* what, UINT msg) noexcept { gFaults.emplace_back(what ? what : "?", msg); }

class TThrowingWindow : public TWindow {
public:
    bool Make() {
        RegisterWindowClass(L"DormeroThrowingTest", nullptr, nullptr);
        return CreateHandle(L"DormeroThrowingTest", L"", WS_POPUP, 0, RECT{0, 0, 10, 10}, nullptr);
    }

protected:
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == WM_APP + 1) throw std::runtime_error("no room");
        if (msg == WM_APP + 2) throw 7;
        if (msg == WM_APP + 3) return 42;
        return TWindow::HandleMessage(msg, wParam, lParam);
    }
};

TEST(WindowProc, AHandlersExceptionIsReportedAndTheWindowLivesOn) {
    gFaults.clear();
    SetWindowFaultHook(&NoteFault);
    TThrowingWindow w;
    ASSERT_TRUE(w.Make());
    EXPECT_EQ(SendMessageW(w.Handle(), WM_APP + 1, 0, 0), 0);
    EXPECT_EQ(SendMessageW(w.Handle(), WM_APP + 2, 0, 0), 0);
    EXPECT_EQ(SendMessageW(w.Handle(), WM_APP + 3, 0, 0), 42) << "the window still answers";
    SetWindowFaultHook(nullptr);
    EXPECT_EQ(gFaults, (std::vector<std::pair<std::string, UINT>>{{"no room", WM_APP + 1}, {"?", WM_APP + 2}}));
}

// A skin picture copied from its bitmap looks as the picture drawn straight onto the
// window's surface (the bitmap is premultiplied as the copy takes it), in each state,
// and a skin whose text changes is drawn from its new text.
TEST(SkinBitmaps, ACopiedPictureLooksAsOneDrawnDirectlyAndFollowsItsText) {
    TQorSkinManager skins;
    LoadDefaultSkins(skins);
    TQorFontCache fonts;
    const int side = 36;  // 150 % of the 24-pixel frame buttons
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 2 * side, -side, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP surface = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(surface, nullptr);
    HGDIOBJ old = SelectObject(dc, surface);
    const auto* px = static_cast<const uint32_t*>(bits);
    // The largest difference of a colour channel between the copied (left) and the drawn (right) picture.
    auto compare = [&](int index, int state) {
        {
            TGdiCanvas canvas(dc, 2 * side, side, 96, fonts);
            canvas.FillRect(TRect{0, 0, 2 * side, side}, RGBHex(0x1F2330));
            EXPECT_TRUE(DrawSkin(canvas, &skins, index, state, TRect{0, 0, side, side}));
            const TQorSkinItem* item = skins.Skins.GetItem(index);
            const TQorSVG* svg = item->Picture();
            svg->DrawPart(canvas, TRect{side, 0, 2 * side, side}, svg->ViewLeft() + state * item->Width(), svg->ViewTop(),
                          item->Width(), item->Height(), clBlack);
        }
        GdiFlush();
        int worst = 0, differing = 0;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                uint32_t a = px[y * 2 * side + x], b = px[y * 2 * side + side + x];
                int d = 0;
                for (int shift : {0, 8, 16}) d = std::max(d, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
                worst = std::max(worst, d);
                if (d > 8) ++differing;
            }
        // Smoothing may round an edge pixel differently; the picture itself is the same.
        EXPECT_LE(worst, 40) << "skin " << index << " state " << state;
        EXPECT_LE(differing, side) << "skin " << index << " state " << state;
    };
    for (int state = 0; state < 4; ++state) compare(skClose, state);
    compare(skMsgDlg, 1);
    // Drawn once before its text changes: the copy follows the new picture.
    compare(skMenu, 0);
    skins.Skins.GetItem(skMenu)->LoadSvgTxt(skins.Skins.GetItem(skClose)->GetSvgSource());
    compare(skMenu, 0);
    SelectObject(dc, old);
    DeleteObject(surface);
    DeleteDC(dc);
}

TEST_F(QorUIWine, ClickOnACheckBoxTogglesTheModelAndRaisesEachEventOnce) {
    TTestForm f;
    Dress(f);
    int changes = 0, clicks = 0;
    f.ckremind.OnChange = [&](TQorComponent*) { ++changes; };
    f.ckremind.OnClick = [&](TQorComponent*) { ++clicks; };
    f.Show();
    HWND box = Host.ControlWindow(f.ckremind);
    ASSERT_NE(box, nullptr);
    ClickAt(box, 5, 5);
    Pump();
    EXPECT_TRUE(f.ckremind.Checked());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), BST_CHECKED);

    // By code: the window follows, no click.
    f.ckremind.SetChecked(false);
    EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(clicks, 1);

    // A disabled box takes no clicks.
    f.ckremind.SetEnabled(false);
    ClickAt(box, 5, 5);
    Pump();
    EXPECT_FALSE(f.ckremind.Checked());
    EXPECT_EQ(clicks, 1);
}

TEST_F(QorUIWine, DigitsOnlyEditRefusesTypedLetters) {
    TTestForm f;
    Dress(f);
    int changes = 0;
    f.edtTime.OnChange = [&](TQorComponent*) { ++changes; };
    f.Show();
    HWND edit = Host.ControlWindow(f.edtTime);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(WindowText(edit), L"5");
    SetFocus(edit);
    SendMessageW(edit, EM_SETSEL, 1, 1);
    SendMessageW(edit, WM_CHAR, L'a', 0);
    Pump();
    EXPECT_EQ(WindowText(edit), L"5");
    EXPECT_EQ(f.edtTime.Text(), L"5");
    EXPECT_EQ(changes, 0);
    SendMessageW(edit, EM_SETSEL, 1, 1);
    SendMessageW(edit, WM_CHAR, L'7', 0);
    Pump();
    EXPECT_EQ(f.edtTime.Text(), L"57");
    EXPECT_EQ(changes, 1);
    // A pasted letter is refused as well.
    SetWindowTextW(edit, L"5x");
    Pump();
    EXPECT_EQ(WindowText(edit), L"57");
    EXPECT_EQ(f.edtTime.Text(), L"57");
    // Text set by code shows in the window.
    f.edtTime.SetText(L"30");
    EXPECT_EQ(WindowText(edit), L"30");
}

TEST_F(QorUIWine, FrameCloseButtonEndsAModalFormWithCancelWhileTimersTick) {
    TTestForm f;
    Dress(f);
    int closeClicks = 0, ticks = 0;
    f.OnBtnCloseClick = [&](TQorComponent*) { ++closeClicks; };
    TQorTimer tmr(L"tmr1");
    tmr.SetInterval(50);
    tmr.OnTimer = [&](TQorComponent*) {
        if (++ticks != 3) return;
        HWND hwnd = Host.WindowOf(f);
        POINT p = CloseButtonCentre(hwnd, f);
        ClickAt(hwnd, p.x, p.y);
    };
    EXPECT_EQ(f.ShowModal(), mrCancel);
    EXPECT_EQ(closeClicks, 1);
    EXPECT_GE(ticks, 3);
    EXPECT_FALSE(IsWindowVisible(Host.WindowOf(f)));
}

TEST_F(QorUIWine, MessageBoxAnswersFromItsButtonsKeysAndCloseButton) {
    TQorDDForm main(L"FrmASMain");
    Dress(main);
    TQorMsgBox& box = main.Add<TQorMsgBox>(L"wsmsgbx1");
    enum class TWay { MouseOnYes, EnterKey, CloseButton };
    struct TCase {
        TWay way;
        int want;
    } cases[] = {{TWay::MouseOnYes, mrYes}, {TWay::EnterKey, mrNo}, {TWay::CloseButton, mrClose}};
    for (const TCase& c : cases) {
        TQorTimer tmr(L"tmr");
        tmr.SetInterval(50);
        tmr.OnTimer = [&](TQorComponent*) {
            tmr.SetEnabled(false);
            TQorMsgForm* dlg = box.OpenDialog();
            ASSERT_NE(dlg, nullptr);
            HWND hwnd = Host.WindowOf(*dlg);
            ASSERT_TRUE(IsWindowVisible(hwnd));
            if (c.way == TWay::MouseOnYes) {
                HWND yes = Host.ControlWindow(*dlg->Buttons()[1]);
                EXPECT_EQ(WindowText(yes), L"Yes");
                ClickAt(yes, 10, 10);
            } else if (c.way == TWay::EnterKey) {
                HWND no = Host.ControlWindow(*dlg->Buttons()[0]);
                EXPECT_EQ(GetFocus(), no);
                PostMessageW(no, WM_KEYDOWN, VK_RETURN, 0);
            } else {
                POINT p = CloseButtonCentre(hwnd, *dlg);
                ClickAt(hwnd, p.x, p.y);
            }
        };
        int r = box.MsgDlg(L"Confirm", L"Are your Sure Cancel Current Task?", TMsgDlgType::mtConfirmation,
                           mbYes | mbNo, 0, L"", -1, -1);
        EXPECT_EQ(r, c.want);
        EXPECT_EQ(box.OpenDialog(), nullptr);
    }
}

TEST_F(QorUIWine, ABoxAskedWhileTheBoxFadesInAnswersZero) {
    TQorDDForm main(L"FrmASMain");
    Dress(main);
    TQorMsgBox& box = main.Add<TQorMsgBox>(L"wsmsgbx1");
    int inner = -1;
    TQorTimer early(L"early");  // due before the box has finished fading in
    early.SetInterval(10);
    early.OnTimer = [&](TQorComponent*) {
        early.SetEnabled(false);
        EXPECT_TRUE(box.IsAnimating());
        inner = box.MsgDlg(L"Warning", L"second", TMsgDlgType::mtWarning, mbOK);
    };
    TQorTimer answer(L"answer");
    answer.SetInterval(600);
    answer.OnTimer = [&](TQorComponent*) {
        answer.SetEnabled(false);
        EXPECT_FALSE(box.IsAnimating());
        PostMessageW(Host.ControlWindow(*box.OpenDialog()->Buttons()[0]), WM_KEYDOWN, VK_RETURN, 0);
    };
    EXPECT_EQ(box.MsgDlg(L"Confirm", L"first", TMsgDlgType::mtConfirmation, mbYes | mbNo), mrNo);
    EXPECT_EQ(inner, 0);
    EXPECT_FALSE(box.IsAnimating());
}

TEST_F(QorUIWine, ANewDpiScalesTheWindowAndItsControls) {
    TTestForm f;
    Dress(f);
    f.Show();
    HWND hwnd = Host.WindowOf(f);
    UINT dpi = WindowDpi(hwnd);
    RECT before;
    GetWindowRect(hwnd, &before);
    EXPECT_EQ(before.right - before.left, ScaleByDpi(f.ClientWidth + 2 * f.BorderWidth, dpi));
    RECT suggested{before.left, before.top, before.left + 2 * (before.right - before.left),
                   before.top + 2 * (before.bottom - before.top)};
    SendMessageW(hwnd, WM_DPICHANGED, MAKEWPARAM(2 * dpi, 2 * dpi), reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(f.Dpi(), 2 * dpi);
    EXPECT_EQ(f.GetValueByDPI(20), ScaleByDpi(40, dpi));
    RECT button;
    GetWindowRect(Host.ControlWindow(f.btnstart), &button);
    EXPECT_EQ(button.right - button.left, ScaleByDpi(200, dpi));
    RECT after;
    GetWindowRect(hwnd, &after);
    EXPECT_EQ(after.right - after.left, ScaleByDpi(2 * (f.ClientWidth + 2 * f.BorderWidth), dpi));
}

TEST_F(QorUIWine, FrameButtonsTellTheirTipsFromTheCaptionHintManager) {
    TTestForm f;
    Dress(f);
    TQorCaptionHintManager hints;
    hints.FormBtnHintSet.Close = L"Schliessen";
    f.CaptionHintManager = &hints;
    HWND hwnd = Host.Realise(f);
    std::pair<HWND, HWND> found{hwnd, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), [](HWND h, LPARAM out) -> BOOL {
        wchar_t cls[64] = {};
        GetClassNameW(h, cls, 64);
        auto* p = reinterpret_cast<std::pair<HWND, HWND>*>(out);
        if (lstrcmpiW(cls, TOOLTIPS_CLASSW) == 0 && GetWindow(h, GW_OWNER) == p->first) p->second = h;
        return TRUE;
    }, reinterpret_cast<LPARAM>(&found));
    HWND tip = found.second;
    ASSERT_NE(tip, nullptr);
    std::vector<std::wstring> texts;
    for (int i = 0; i < static_cast<int>(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0)); ++i) {
        wchar_t buf[80] = {};
        TOOLINFOW ti{};
        ti.cbSize = sizeof(ti);
        ti.lpszText = buf;
        if (SendMessageW(tip, TTM_ENUMTOOLSW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&ti)) && ti.hwnd == hwnd &&
            !(ti.uFlags & TTF_IDISHWND))
            texts.push_back(buf);
    }
    EXPECT_EQ(texts, (std::vector<std::wstring>{L"Schliessen", L"Minimize"}));
}

TEST_F(QorUIWine, PostedMessagesReachTheFormsHandler) {
    TQorDDForm main(L"FrmASMain");
    std::vector<unsigned> seen;
    main.OnMessage = [&](TQorForm*, unsigned msg, uintptr_t, intptr_t, intptr_t& result) {
        if (msg < WM_USER) return false;
        seen.push_back(msg);
        result = 7;
        return true;
    };
    HWND hwnd = Host.Realise(main, L"TQorKitTestMain");
    ASSERT_NE(hwnd, nullptr);
    EXPECT_FALSE(IsWindowVisible(hwnd));
    EXPECT_EQ(FindWindowW(L"TQorKitTestMain", nullptr), hwnd);
    main.Post(0x401);
    EXPECT_EQ(SendMessageW(hwnd, 0x4EA, 0, 0), 7);
    Pump();
    EXPECT_EQ(seen, (std::vector<unsigned>{0x4EA, 0x401}));
}

// The main window exists before its settings are applied; its controls are made
// at the showing and show the models as they stand then.
TEST_F(QorUIWine, AWindowMadeBeforeItsControlsShowsTheModelsAsTheyStandAtTheShowing) {
    TTestForm f;
    Dress(f);
    HWND hwnd = Host.Realise(f, L"FrmKitEarly", true);
    ASSERT_NE(hwnd, nullptr);
    EXPECT_EQ(Host.ControlWindow(f.btnstart), nullptr);
    f.ckremind.SetChecked(true);
    f.edtTime.SetText(L"42");
    f.btnstart.SetEnabled(false);
    f.Show();
    EXPECT_EQ(Host.WindowOf(f), hwnd);
    HWND box = Host.ControlWindow(f.ckremind);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(WindowText(Host.ControlWindow(f.edtTime)), L"42");
    EXPECT_FALSE(IsWindowEnabled(Host.ControlWindow(f.btnstart)));

    // Shown by another road than the form's own showing: minimized straight away.
    TTestForm g;
    Dress(g);
    HWND other = Host.Realise(g, L"FrmKitEarly", true);
    ASSERT_NE(other, nullptr);
    ShowWindow(other, SW_SHOWMINNOACTIVE);
    EXPECT_NE(Host.ControlWindow(g.btnstart), nullptr);
    ShowWindow(other, SW_HIDE);
}

// A control hidden at the showing gets its window when it is first shown: at its
// size, with a font, and in its place in the Tab order.
// The rows of a text box above and below its client area (the line), in screen pixels.
struct TLineRoom {
    int Above, Below, Line, FontLine;
};
TLineRoom LineRoomOf(HWND edit) {
    RECT window, client;
    GetWindowRect(edit, &window);
    GetClientRect(edit, &client);
    MapWindowPoints(edit, nullptr, reinterpret_cast<POINT*>(&client), 2);
    HDC dc = GetDC(edit);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(edit, WM_GETFONT, 0, 0)));
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(edit, dc);
    return {client.top - window.top, window.bottom - client.bottom, client.bottom - client.top, tm.tmHeight};
}

TEST_F(QorUIWine, ATextBoxKeepsItsLineInTheMiddleOfItsHeight) {
    TTestForm f;
    Dress(f);
    f.edtTime.SetBounds(10, 40, 60, 32);
    f.edtTime.SetColor(RGBHex(0x2E8B57));
    f.Show();
    Pump();
    HWND edit = Host.ControlWindow(f.edtTime);
    ASSERT_NE(edit, nullptr);
    TLineRoom room = LineRoomOf(edit);
    // The line gets its font's height (one row more where the rest does not split evenly).
    EXPECT_GE(room.Line, room.FontLine);
    EXPECT_LE(room.Line, room.FontLine + 1);
    EXPECT_GT(room.Above, 2);
    EXPECT_LE(std::abs(room.Above - room.Below), 1);

    // The room above the line is the box's: painted in its colour, and a press there is a press in the box.
    RECT window;
    GetWindowRect(edit, &window);
    POINT inRoom{window.left + 6, window.top + room.Above / 2 + 1};
    HDC screen = GetDC(nullptr);
    COLORREF c = GetPixel(screen, inRoom.x, inRoom.y);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(c, ToColorRef(RGBHex(0x2E8B57)));
    EXPECT_EQ(SendMessageW(edit, WM_NCHITTEST, 0, MAKELPARAM(inRoom.x, inRoom.y)), HTCLIENT);

    // Taller, and at twice the DPI: still in the middle.
    f.edtTime.SetBounds(10, 40, 60, 40);
    room = LineRoomOf(edit);
    EXPECT_LE(std::abs(room.Above - room.Below), 1);
    EXPECT_LE(room.Line, room.FontLine + 1);
    HWND hwnd = Host.WindowOf(f);
    UINT dpi = WindowDpi(hwnd);
    RECT r;
    GetWindowRect(hwnd, &r);
    RECT suggested{r.left, r.top, r.left + 2 * (r.right - r.left), r.top + 2 * (r.bottom - r.top)};
    SendMessageW(hwnd, WM_DPICHANGED, MAKEWPARAM(2 * dpi, 2 * dpi), reinterpret_cast<LPARAM>(&suggested));
    TLineRoom twice = LineRoomOf(edit);
    EXPECT_GT(twice.FontLine, room.FontLine);
    EXPECT_LE(twice.Line, twice.FontLine + 1);
    EXPECT_LE(std::abs(twice.Above - twice.Below), 1);
}

// The spin buttons of a number box and of a time picker and a date picker's drop
// button take the box's colour: the system's own are light in every theme.
TEST_F(QorUIWine, SpinAndDropButtonsTakeTheBoxColour) {
    THiddenPartsForm f;
    Dress(f);
    TQorDateTimePicker& date = f.Add<TQorDateTimePicker>(L"pkdate");
    date.SetBounds(10, 130, 120, 24);
    TQorDateTimePicker& time = f.Add<TQorDateTimePicker>(L"pktime");
    time.Kind = TQorDateTimeKind::Time;
    time.SetBounds(140, 130, 120, 24);
    f.ClientHeight = 170;
    const TColor box = RGBHex(0x2E8B57);
    for (TQorControl* c : std::initializer_list<TQorControl*>{&f.edtSpin, &date, &time}) c->SetColor(box);
    f.Show();
    Pump();
    auto pixel = [](HWND w, int x, int y) {
        POINT p{x, y};
        ClientToScreen(w, &p);
        HDC screen = GetDC(nullptr);
        COLORREF c = GetPixel(screen, p.x, p.y);
        ReleaseDC(nullptr, screen);
        return c;
    };
    // Just inside the frame, clear of the arrows.
    HWND numberSpin = FindWindowExW(GetParent(Host.ControlWindow(f.edtSpin)), nullptr, UPDOWN_CLASSW, nullptr);
    ASSERT_NE(numberSpin, nullptr);
    EXPECT_EQ(pixel(numberSpin, 2, 2), ToColorRef(box)) << "the number box's spin buttons";
    HWND timeSpin = FindWindowExW(Host.ControlWindow(time), nullptr, UPDOWN_CLASSW, nullptr);
    ASSERT_NE(timeSpin, nullptr);
    EXPECT_EQ(pixel(timeSpin, 2, 2), ToColorRef(box)) << "the time picker's spin buttons";
    HWND datePicker = Host.ControlWindow(date);
    RECT rc;
    GetClientRect(datePicker, &rc);
    EXPECT_EQ(pixel(datePicker, rc.right - 2, 2), ToColorRef(box)) << "the date picker's drop button";
}

TEST_F(QorUIWine, ABoxWithAnExtraButtonKeepsRoomForTheButton) {
    TTestForm f;
    Dress(f);
    f.edtTime.SetBounds(10, 40, 120, 32);
    f.edtTime.ExtraSet = {true, 20};
    f.Show();
    HWND edit = Host.ControlWindow(f.edtTime);
    ASSERT_NE(edit, nullptr);
    TLineRoom room = LineRoomOf(edit);
    EXPECT_GE(room.Line, ScaleByDpi(16, WindowDpi(edit)));
    EXPECT_LE(std::abs(room.Above - room.Below), 1);
}

// The days list, from the keyboard: opened, arrows move the highlight, Space
// checks the highlighted day, Enter clicks its text.
TEST_F(QorUIWine, ACheckListWorksFromTheKeyboard) {
    TTestForm f;
    Dress(f);
    TQorComboBox& days = f.Add<TQorComboBox>(L"days");
    days.SetBounds(120, 40, 150, 28);
    days.Setting.ShowCheckBox = true;
    days.AutoCloseUp = false;
    for (const wchar_t* d : {L"Sun", L"Mon", L"Tue", L"Wed"}) days.Items().Add(d);
    int checks = 0, clicks = 0;
    days.OnItemCheck = [&](TQorComponent*, TQorCboxItem&) { ++checks; };
    days.OnItemClick = [&](TQorComponent*, TQorCboxItem&) { ++clicks; };
    f.Show();
    HWND box = Host.ControlWindow(days);
    ASSERT_NE(box, nullptr);
    SetFocus(box);
    SendMessageW(box, CB_SHOWDROPDOWN, TRUE, 0);
    Pump();
    ASSERT_TRUE(SendMessageW(box, CB_GETDROPPEDSTATE, 0, 0));
    auto key = [&](UINT vk) {
        SendMessageW(box, WM_KEYDOWN, vk, 0);
        SendMessageW(box, WM_KEYUP, vk, 0xC0000000);
        Pump();
    };
    key(VK_DOWN);
    key(VK_DOWN);
    int highlighted = static_cast<int>(SendMessageW(box, CB_GETCURSEL, 0, 0));
    ASSERT_GE(highlighted, 0);
    SendMessageW(box, WM_CHAR, L' ', 0);
    Pump();
    EXPECT_TRUE(days.GetItem(highlighted)->Checked());
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(SendMessageW(box, CB_GETCURSEL, 0, 0), highlighted) << "the highlight stays";
    key(VK_DOWN);
    SendMessageW(box, WM_CHAR, L' ', 0);
    Pump();
    EXPECT_TRUE(days.GetItem(highlighted + 1)->Checked());
    EXPECT_TRUE(days.GetItem(highlighted)->Checked());
    EXPECT_EQ(checks, 2);
    key(VK_RETURN);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(days.ItemIndex(), highlighted + 1);

    // And by the mouse, on the first item's check mark in the list that stays open.
    COMBOBOXINFO info{};
    info.cbSize = sizeof(info);
    ASSERT_TRUE(GetComboBoxInfo(box, &info));
    SendMessageW(box, CB_SHOWDROPDOWN, TRUE, 0);
    Pump();
    RECT item{};
    SendMessageW(info.hwndList, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item));
    LPARAM at = MAKELPARAM(item.left + 5, (item.top + item.bottom) / 2);
    SendMessageW(info.hwndList, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(info.hwndList, WM_LBUTTONUP, 0, at);
    Pump();
    EXPECT_TRUE(days.GetItem(0)->Checked());
    EXPECT_EQ(checks, 3);
}

TEST_F(QorUIWine, AHiddenControlGetsItsWindowWhenFirstShownInItsTabPlace) {
    THiddenPartsForm f;
    Dress(f);
    f.Show();
    HWND box = Host.ControlWindow(f.ckPsw), start = Host.ControlWindow(f.btnstart);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(Host.ControlWindow(f.edtPsw), nullptr);
    EXPECT_EQ(Host.ControlWindow(f.pnl), nullptr);
    EXPECT_EQ(Host.ControlWindow(f.edtIn), nullptr);
    HWND spin = Host.ControlWindow(f.edtSpin);
    ASSERT_NE(spin, nullptr);
    HWND spinButtons = GetWindow(spin, GW_HWNDNEXT);
    EXPECT_EQ(GetWindow(box, GW_HWNDNEXT), spin);
    EXPECT_EQ(GetWindow(spinButtons, GW_HWNDNEXT), start);

    f.edtPsw.SetVisible(true);
    HWND psw = Host.ControlWindow(f.edtPsw);
    ASSERT_NE(psw, nullptr);
    EXPECT_TRUE(IsWindowVisible(psw));
    EXPECT_EQ(GetWindow(spin, GW_HWNDNEXT), spinButtons) << "the spin box keeps its buttons beside it";
    EXPECT_EQ(GetWindow(spinButtons, GW_HWNDNEXT), psw);
    EXPECT_EQ(GetWindow(psw, GW_HWNDNEXT), start);
    EXPECT_NE(SendMessageW(psw, WM_GETFONT, 0, 0), 0);
    UINT dpi = WindowDpi(Host.WindowOf(f));
    RECT r;
    GetWindowRect(psw, &r);
    EXPECT_EQ(r.right - r.left, ScaleByDpi(100, dpi));
    HWND tabbed = GetNextDlgTabItem(Host.WindowOf(f), spin, FALSE);
    EXPECT_EQ(tabbed, psw) << "Tab from the spin box reaches the new edit";

    // A panel made late brings the controls it holds, inside it.
    f.pnl.SetVisible(true);
    HWND pnl = Host.ControlWindow(f.pnl), in = Host.ControlWindow(f.edtIn);
    ASSERT_NE(pnl, nullptr);
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(GetParent(in), pnl);
    EXPECT_EQ(GetWindow(psw, GW_HWNDNEXT), pnl);
    EXPECT_EQ(GetWindow(pnl, GW_HWNDNEXT), start);

    // Hidden again and shown again: the same windows.
    f.edtPsw.SetVisible(false);
    EXPECT_FALSE(IsWindowVisible(psw));
    f.edtPsw.SetVisible(true);
    EXPECT_EQ(Host.ControlWindow(f.edtPsw), psw);
}

// A closed list of the AM/PM kind: 28 design pixels high, as the windows lay it out.
class TListForm : public TQorDDForm {
public:
    TListForm() : TQorDDForm(L"FrmKitList") {
        ClientWidth = 300;
        ClientHeight = 200;
        cbbtime.SetBounds(10, 10, 70, 28);
        cbbtime.Items().Add(L"AM");
        cbbtime.Items().Add(L"PM");
        cbbtime.SetItemIndex(0);
        cbbweekly.SetBounds(100, 10, 120, 28);
        for (int day = 1; day <= 31; ++day) cbbweekly.Items().Add(std::to_wstring(day));
    }
    TQorComboBox& cbbtime = Add<TQorComboBox>(L"cbbtime");
    TQorComboBox& cbbweekly = Add<TQorComboBox>(L"cbbweekly");
};

int WindowHeight(HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    return r.bottom - r.top;
}

TEST_F(QorUIWine, AClosedListKeepsItsHeightAfterANewLookOrFont) {
    TListForm f;
    Dress(f);
    f.Show();
    HWND list = Host.ControlWindow(f.cbbtime);
    ASSERT_NE(list, nullptr);
    const int designed = ScaleByDpi(28, f.Dpi());
    EXPECT_EQ(WindowHeight(list), designed);
    // A theme switch repaints through the look; a language switch brings a new font.
    f.cbbtime.UpdateControlCanvas();
    EXPECT_EQ(WindowHeight(list), designed);
    f.cbbtime.SetFontFace(L"Arial", DEFAULT_FONT_CHARSET, 12);
    EXPECT_EQ(WindowHeight(list), designed);
}

// The program's manifest asks for the version 6 common controls, whose lists open
// as many rows as their count says; the test runner has no manifest, so the test
// makes the same request for the windows it creates.
class TCommonControls6 {
public:
    TCommonControls6() {
        wchar_t dir[MAX_PATH];
        GetTempPathW(MAX_PATH, dir);
        FPath = std::wstring(dir) + L"dormero-cc6-" + std::to_wstring(GetCurrentProcessId()) + L".manifest";
        const char xml[] =
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
            "<assembly xmlns=\"urn:schemas-microsoft-com:asm.v1\" manifestVersion=\"1.0\"><dependency>"
            "<dependentAssembly><assemblyIdentity type=\"win32\" name=\"Microsoft.Windows.Common-Controls\" "
            "version=\"6.0.0.0\" processorArchitecture=\"*\" publicKeyToken=\"6595b64144ccf1df\" language=\"*\"/>"
            "</dependentAssembly></dependency></assembly>";
        HANDLE file = CreateFileW(FPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            DWORD written = 0;
            WriteFile(file, xml, sizeof(xml) - 1, &written, nullptr);
            CloseHandle(file);
        }
        ACTCTXW ctx{};
        ctx.cbSize = sizeof(ctx);
        ctx.lpSource = FPath.c_str();
        FContext = CreateActCtxW(&ctx);
        if (FContext != INVALID_HANDLE_VALUE) ActivateActCtx(FContext, &FCookie);
    }
    ~TCommonControls6() {
        if (FContext != INVALID_HANDLE_VALUE) {
            DeactivateActCtx(0, FCookie);
            ReleaseActCtx(FContext);
        }
        DeleteFileW(FPath.c_str());
    }
    bool Active() const { return FContext != INVALID_HANDLE_VALUE; }

private:
    std::wstring FPath;
    HANDLE FContext = INVALID_HANDLE_VALUE;
    ULONG_PTR FCookie = 0;
};

// The month's 31 days open as a list of a few rows that scrolls, not one as tall as the window.
TEST_F(QorUIWine, AnOpenListShowsAFewRowsAndScrollsTheRest) {
    TCommonControls6 controls6;
    ASSERT_TRUE(controls6.Active());
    TListForm f;
    Dress(f);
    f.Show();
    HWND box = Host.ControlWindow(f.cbbweekly);
    ASSERT_NE(box, nullptr);
    SendMessageW(box, CB_SHOWDROPDOWN, TRUE, 0);
    Pump();
    COMBOBOXINFO info{};
    info.cbSize = sizeof(info);
    ASSERT_TRUE(GetComboBoxInfo(box, &info));
    const int row = ScaleByDpi(20, f.Dpi());
    EXPECT_LE(WindowHeight(info.hwndList), 9 * row) << "eight rows and the list's border";
    EXPECT_GE(WindowHeight(info.hwndList), 8 * row);
    EXPECT_TRUE(GetWindowLongW(info.hwndList, GWL_STYLE) & WS_VSCROLL);
    SendMessageW(box, CB_SHOWDROPDOWN, FALSE, 0);
}

HWND TipWindowOf(HWND form) {
    struct TFind {
        HWND Owner, Found = nullptr;
    } find{form};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND hwnd, LPARAM lp) -> BOOL {
            auto* f = reinterpret_cast<TFind*>(lp);
            wchar_t cls[64] = {};
            GetClassNameW(hwnd, cls, 64);
            if (GetWindow(hwnd, GW_OWNER) == f->Owner && lstrcmpiW(cls, TOOLTIPS_CLASSW) == 0) f->Found = hwnd;
            return f->Found == nullptr;
        },
        reinterpret_cast<LPARAM>(&find));
    return find.Found;
}

// Seen from inside the open menu: whether the tip was on the screen.
HWND gTip = nullptr;
int gTipSeenInMenu = -1;
void CALLBACK LookAtTipAndCloseMenu(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    gTipSeenInMenu = IsWindowVisible(gTip) ? 1 : 0;
    EndMenu();
}

// A tip shown over a button that opens a menu goes away while the menu is open,
// and when its window is hidden.
TEST_F(QorUIWine, ATipDoesNotStayOverAnOpenMenuOrAHiddenWindow) {
    TTestForm f;
    Dress(f);
    f.btnstart.SetHint(L"Menu");
    f.Show();
    HWND hwnd = Host.WindowOf(f);
    gTip = TipWindowOf(hwnd);
    ASSERT_NE(gTip, nullptr);
    // The pointer comes to rest over the button: the tip shows after its delay.
    auto showTip = [&] {
        HWND button = Host.ControlWindow(f.btnstart);
        RECT r;
        GetWindowRect(button, &r);
        SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        // One move: every further one would start the tip's delay again.
        PostMessageW(button, WM_MOUSEMOVE, 0, MAKELPARAM((r.right - r.left) / 2, (r.bottom - r.top) / 2));
        for (int i = 0; i < 60 && !IsWindowVisible(gTip); ++i) {
            Pump();
            Sleep(35);
        }
        return IsWindowVisible(gTip) != FALSE;
    };
    ASSERT_TRUE(showTip()) << "the tip is on the screen before the menu";

    TQorPopupMenu menu(L"pmsys");
    menu.AddItem(L"pmAbout").Caption = L"About..";
    gTipSeenInMenu = -1;
    SetTimer(nullptr, 0, 300, &LookAtTipAndCloseMenu);
    Host.ShowPopupMenu(menu, 50, 50);
    EXPECT_EQ(gTipSeenInMenu, 0) << "the tip stood over the open menu";

    ASSERT_TRUE(showTip()) << "tips come again once the menu has closed";
    f.Hide();
    Pump();
    EXPECT_FALSE(IsWindowVisible(gTip)) << "the tip of a hidden window stayed on the screen";
}

// A tip is written in the window's font, so that a Chinese hint has its glyphs.
TEST_F(QorUIWine, TipsTakeTheWindowsFont) {
    TTestForm f;
    Dress(f);
    f.btnstart.SetHint(L"\x5F00\x59CB");
    f.WorkFrame().SetFontFace(L"Arial", DEFAULT_FONT_CHARSET, 9);
    f.Show();
    HWND tip = TipWindowOf(Host.WindowOf(f));
    ASSERT_NE(tip, nullptr);
    auto face = [tip] {
        LOGFONTW lf{};
        auto font = reinterpret_cast<HFONT>(SendMessageW(tip, WM_GETFONT, 0, 0));
        return font && GetObjectW(font, sizeof(lf), &lf) ? std::wstring(lf.lfFaceName) : std::wstring();
    };
    EXPECT_EQ(face(), L"Arial");
    // A language switch brings a new font; the window's look follows it.
    f.WorkFrame().SetFontFace(L"Courier New", DEFAULT_FONT_CHARSET, 9);
    f.RePaintForm();
    EXPECT_EQ(face(), L"Courier New");
}

TEST_F(QorUIWine, AWindowTooTallForTheWorkAreaIsDrawnSmallerInsideIt) {
    TRect work = Host.WorkArea();
    HDC screen = GetDC(nullptr);
    const unsigned screenDpi = static_cast<unsigned>(GetDeviceCaps(screen, LOGPIXELSY));
    ReleaseDC(nullptr, screen);
    TTestForm f;
    Dress(f);
    // Taller than the work area at the screen's scale by a quarter.
    f.ClientHeight = MulDiv(work.Height(), 96 * 5, static_cast<int>(screenDpi) * 4);
    f.Show();
    HWND hwnd = Host.WindowOf(f);
    RECT r;
    GetWindowRect(hwnd, &r);
    EXPECT_LT(f.Dpi(), screenDpi);
    EXPECT_GE(r.top, work.Top);
    EXPECT_LE(r.bottom, work.Bottom);
    EXPECT_GE(r.left, work.Left);
    EXPECT_LE(r.right, work.Right);
    // Everything inside shrinks alike.
    RECT button;
    GetWindowRect(Host.ControlWindow(f.btnstart), &button);
    EXPECT_EQ(button.right - button.left, ScaleByDpi(100, f.Dpi()));
}


// What a screen reader reads of a window, through the system's accessibility layer
// in this process (Wine's names the client area by the window's text).
class TReaderView {
public:
    explicit TReaderView(HWND hwnd) {
        using TFromWindow = HRESULT(WINAPI*)(HWND, DWORD, REFIID, void**);
        static HMODULE oleacc = LoadLibraryW(L"oleacc.dll");
        static auto fromWindow =
            oleacc ? reinterpret_cast<TFromWindow>(reinterpret_cast<void*>(GetProcAddress(oleacc, "AccessibleObjectFromWindow")))
                   : nullptr;
        static const GUID kIAccessible = {0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};
        if (fromWindow) fromWindow(hwnd, static_cast<DWORD>(OBJID_CLIENT), kIAccessible, reinterpret_cast<void**>(&FAcc));
        VariantInit(&FSelf);
        FSelf.vt = VT_I4;
        FSelf.lVal = CHILDID_SELF;
    }
    ~TReaderView() {
        if (FAcc) FAcc->Release();
    }
    TReaderView(const TReaderView&) = delete;
    TReaderView& operator=(const TReaderView&) = delete;

    std::wstring Name() { return Text(&IAccessible::get_accName); }
    std::wstring Value() { return Text(&IAccessible::get_accValue); }
    std::wstring DefaultAction() { return Text(&IAccessible::get_accDefaultAction); }
    LONG Role() {
        VARIANT role;
        VariantInit(&role);
        return FAcc && FAcc->get_accRole(FSelf, &role) == S_OK && role.vt == VT_I4 ? role.lVal : -1;
    }
    bool DoDefaultAction() { return FAcc && FAcc->accDoDefaultAction(FSelf) == S_OK; }

private:
    std::wstring Text(HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, BSTR*)) {
        if (!FAcc) return L"<no object>";
        BSTR text = nullptr;
        std::wstring result;
        if ((FAcc->*get)(FSelf, &text) == S_OK && text) result = text;
        SysFreeString(text);
        return result;
    }
    IAccessible* FAcc = nullptr;
    VARIANT FSelf;
};

std::wstring AccessibleName(HWND hwnd) { return TReaderView(hwnd).Name(); }

// Name changes of client objects raised in this process while it runs.
std::vector<HWND> gRenamed;
void CALLBACK RecordRename(HWINEVENTHOOK, DWORD, HWND hwnd, LONG object, LONG child, DWORD, DWORD) {
    if (object == OBJID_CLIENT && child == CHILDID_SELF) gRenamed.push_back(hwnd);
}

class TNamedPartsForm : public TQorDDForm {
public:
    TNamedPartsForm() : TQorDDForm(L"FrmKitNamed") {
        ClientWidth = 300;
        ClientHeight = 120;
        btnNews.SetBounds(10, 10, 24, 24);
        btnNews.SetHint(L"Messages");
        imgInfo.SetBounds(50, 10, 12, 12);
        imgInfo.SetHint(L"About hibernation");
        imgInfo.OnClick = [](TQorComponent*) {};
        rater.SetBounds(80, 10, 100, 20);
        rater.SetCaption(L"Your rating");
        lblShutinfo.SetBounds(10, 50, 280, 40);
    }
    TQorButton& btnNews = Add<TQorButton>(L"btnNews");
    TQorImage& imgInfo = Add<TQorImage>(L"imgInfo");
    TQorRater& rater = Add<TQorRater>(L"rater");
    TQorAdvLabel& lblShutinfo = Add<TQorAdvLabel>(L"lblShutinfo");
};

TEST_F(QorUIWine, TheKitsOwnPartsAreNamedByTheirCaptionOrTip) {
    CoInitialize(nullptr);
    TNamedPartsForm f;
    Dress(f);
    f.lblShutinfo.AddText(L"Your PC will ", L"", 0, -1, false, false);
    f.lblShutinfo.AddText(L"shut down", L"", 1, -1, false, false);
    f.Show();
    EXPECT_EQ(AccessibleName(Host.ControlWindow(f.btnNews)), L"Messages");
    EXPECT_EQ(AccessibleName(Host.ControlWindow(f.imgInfo)), L"About hibernation");
    EXPECT_EQ(AccessibleName(Host.ControlWindow(f.rater)), L"Your rating");
    EXPECT_EQ(AccessibleName(Host.ControlWindow(f.lblShutinfo)), L"Your PC will shut down");
    // A language switch renames them; the status line's name follows its sentence.
    f.btnNews.SetHint(L"Nachrichten");
    f.lblShutinfo.Clear();
    f.lblShutinfo.AddText(L"Ihr PC wird heruntergefahren", L"", 0, -1, false, false);
    EXPECT_EQ(AccessibleName(Host.ControlWindow(f.btnNews)), L"Nachrichten");
    EXPECT_EQ(AccessibleName(Host.ControlWindow(f.lblShutinfo)), L"Ihr PC wird heruntergefahren");
    CoUninitialize();
}

// What each part the kit draws itself is, and that a reader can press a picture
// that acts as a button; the status line tells a reader once per new sentence.
TEST_F(QorUIWine, TheKitsOwnPartsTellWhatTheyAre) {
    CoInitialize(nullptr);
    TNamedPartsForm f;
    Dress(f);
    TQorImage& logo = f.Add<TQorImage>(L"logo");
    logo.SetBounds(200, 10, 20, 20);
    logo.SetHint(L"Logo");
    int infoClicks = 0;
    f.imgInfo.OnClick = [&](TQorComponent*) { ++infoClicks; };
    f.rater.SetRate(TQorRate::FsrThree);
    f.Show();
    {
        TReaderView info(Host.ControlWindow(f.imgInfo));
        EXPECT_EQ(info.Role(), ROLE_SYSTEM_PUSHBUTTON);
        EXPECT_FALSE(info.DefaultAction().empty());
        EXPECT_TRUE(info.DoDefaultAction());
        EXPECT_EQ(infoClicks, 1);
    }
    EXPECT_EQ(TReaderView(Host.ControlWindow(logo)).Role(), ROLE_SYSTEM_GRAPHIC) << "a picture without a click";
    EXPECT_EQ(TReaderView(Host.ControlWindow(f.lblShutinfo)).Role(), ROLE_SYSTEM_STATICTEXT);
    TReaderView rater(Host.ControlWindow(f.rater));
    EXPECT_EQ(rater.Role(), ROLE_SYSTEM_SLIDER);
    EXPECT_EQ(rater.Value(), L"3/5");
    EXPECT_EQ(rater.Name(), L"Your rating");

    HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_NAMECHANGE, EVENT_OBJECT_NAMECHANGE, nullptr, &RecordRename,
                                         GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    ASSERT_NE(hook, nullptr);
    gRenamed.clear();
    const HWND line = Host.ControlWindow(f.lblShutinfo);
    f.lblShutinfo.SetRuns({{L"Your PC will ", L"", 0}, {L"restart", L"", 1}});
    Pump();
    f.lblShutinfo.SetRuns({{L"Your PC will ", L"", 0}, {L"restart", L"", 1}});  // the same sentence
    Pump();
    UnhookWinEvent(hook);
    EXPECT_EQ(std::count(gRenamed.begin(), gRenamed.end(), line), 1);
    EXPECT_EQ(AccessibleName(line), L"Your PC will restart");
    CoUninitialize();
}

}  // namespace
