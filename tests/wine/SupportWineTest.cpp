// The feedback form, the support center's poll and upload against the loopback
// server, and the capture window on the virtual screen driven by synthetic input.
#include <gtest/gtest.h>
#include <windows.h>
#include <objbase.h>
#include <wincodec.h>

#include <atomic>
#include <thread>

#include <nlohmann/json.hpp>

#include "QorUI/win32/QorHost_win.h"
#include "online/OnlineSeams_win.h"
#include "support/FrmCatch_win.h"
#include "support/FrmSendPicture_win.h"
#include "support/SupportOs_win.h"
#include "system/TextUtil.h"
#include "tests/support/SupportFakes.h"
#include "tests/wine/OnlineServerSupport.h"
#include "tests/wine/WineTestSupport.h"

namespace {

using SupportWine = TLoopbackServerSuite;

// Clears the posts earlier tests left on the server. Three posts go out: one that the server
// accepts, one answered with status 500, and one to port 1, where nothing listens. Only the first
// two reach the server, so exactly two are recorded. The body shows how fields are encoded: braces
// become %7B/%7D, a space becomes +, & becomes %26, and the ü in "want" goes out as its UTF-8
// bytes %C3%BC.
TEST_F(SupportWine, FeedbackPostReachesTheServiceAndFailuresAreTold) {
    Server->TakePosts();
    TWinFeedbackPoster poster;
    const std::vector<std::wstring> fields{L"pid=14", L"uid={G 1}", L"rate=5", L"version=2.0.7.108",
                                           L"good=a&b",  L"bad=",      L"want=\u00fc"};
    EXPECT_TRUE(poster.Post(At(L"/index.php?to=add"), fields));
    EXPECT_FALSE(poster.Post(At(L"/status/500"), fields));
    EXPECT_FALSE(poster.Post(L"http://127.0.0.1:1/index.php?to=add", fields));
    auto posts = nlohmann::json::parse(Server->TakePosts());
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[0]["path"], "/index.php?to=add");
    EXPECT_EQ(posts[0]["body"], "pid=14&uid=%7BG+1%7D&rate=5&version=2.0.7.108&good=a%26b&bad=&want=%C3%BC");
}

// The feedback window in a real modal loop: a timer of the loop types and submits.
TFrmFeedback* gFeedback = nullptr;
// A timer callback gets no user pointer, so the form under test is reached through this global.
// KillTimer makes it fire only once. It picks four stars, which is the rate=4 in the posted body,
// and types text with spaces around it, which is posted trimmed as "a+dark+theme".
void CALLBACK SubmitFeedback(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    gFeedback->fr1.PressStar(4, false);
    gFeedback->edt3.SetText(L"  a dark theme  ");
    gFeedback->btnsubmit.Click();
}

// The form is given the real poster, hand-over and worker threads. ShowModal must return 2, and
// the thanks message must be logged once the server has answered.
TEST_F(SupportWine, FeedbackWindowSendsOnAThreadAndThanksAfterTheAnswer) {
    Server->TakePosts();
    TQorWinHost host;
    auto handOver = TWindowHandOver::Create();
    ASSERT_TRUE(handOver);
    TMessageLog messages;
    TFeedbackEnv env;
    env.ShowMessage = [&](TMsgDlgType type, const std::wstring& text) { messages.Show(type, text); };
    env.Url = At(L"/index.php?to=add");
    env.Seams = {std::make_shared<TWinFeedbackPoster>(), handOver, SystemWorkers()};
    TFrmFeedback form(env);
    form.pname = L"Dormero";
    form.pid = 14;
    form.uid = L"G";
    form.ver = L"2.0.7.108";
    gFeedback = &form;
    // A thread timer with no window fires from the modal loop that ShowModal runs, 300 ms after
    // the loop starts.
    SetTimer(nullptr, 0, 300, SubmitFeedback);
    EXPECT_EQ(form.ShowModal(), 2);
    gFeedback = nullptr;
    EXPECT_EQ(messages.Lines, (std::vector<std::wstring>{L"info: Thanks for your feedback!"}));
    auto posts = nlohmann::json::parse(Server->TakePosts());
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0]["body"], "pid=14&uid=G&rate=4&version=2.0.7.108&good=&bad=&want=a+dark+theme");
    // Closes the hand-over created for this test.
    handOver->Close();
}

// The same path is answered twice with different texts. The second fetch has to show the new text,
// so each call goes to the server again. The single byte 0xE9 is expected back as é, which is how
// the ANSI code page reads it, not UTF-8.
TEST_F(SupportWine, PollIsFetchedFreshAndReadInTheAnsiCodePage) {
    const std::wstring path = L"/talvane_feedback/index.php?to=fetch-unread-message&guid=%7BG%7D";
    ASSERT_TRUE(Server->SetAnswer(path, "[{\"id\":57},{\"id\":60}]"));
    EXPECT_EQ(SupportGetText(At(path)), L"[{\"id\":57},{\"id\":60}]");
    ASSERT_TRUE(Server->SetAnswer(path, "[{\"id\":61}]"));
    EXPECT_EQ(SupportGetText(At(path)), L"[{\"id\":61}]");  // not the cached first answer
    ASSERT_TRUE(Server->SetAnswer(L"/ansi", "caf\xE9"));
    EXPECT_EQ(SupportGetText(At(L"/ansi")), L"caf\u00e9");
    EXPECT_EQ(SupportGetText(At(L"/zero")), L"before");
    // Nothing listens on port 1, and a failed fetch yields an empty string.
    EXPECT_EQ(SupportGetText(L"http://127.0.0.1:1/x"), L"");
}

// The support center with the real window, hand-over, threads and HTTP; only the
// embedded browser is a recording one (Wine has no HTML engine).
class SupportCenterWine : public SupportWine {
protected:
    // Builds the support center over the real OS layer. The only change is that each web view it
    // creates writes its navigations and scripts into Log. PostCount stores the count before it
    // sets Polled, and both are atomics. So once a pump sees Polled, Count already holds the
    // posted value.
    std::unique_ptr<TFrmOrvaSupport> Init(const std::wstring& site) {
        Os = std::make_unique<TWinSupportOs>(
            Host, [this](HWND, IWebViewEvents&) { return std::make_unique<TLoggingWebView>(Log); }, true);
        TSupportSeams seams;
        seams.SupportGetText = SupportGetText;
        seams.PostCount = [this](size_t count) {
            Count = static_cast<int>(count);
            Polled = true;
        };
        seams.Threads = SystemWorkers();
        seams.Os = Os.get();
        seams.Upload = {std::make_shared<TWinUploadHttp>(), HandOver, SystemWorkers()};
        return TFrmOrvaSupport::InitOrvaSupport(L"{G}", 12, L"2.0.7.108", false, site, seams);
    }
    // Pumps messages for up to 20 s until a logged line starts with "script " plus the prefix.
    // rfind(x, 0) == 0 is the starts-with test.
    bool WaitForScript(const std::wstring& prefix) {
        return PumpMessagesUntil(
            [&] {
                for (const auto& line : Log)
                    if (line.rfind(L"script " + prefix, 0) == 0) return true;
                return false;
            },
            20000);
    }
    // substr(7) removes the "script " marker of seven characters. An empty result means no such
    // script was run.
    std::wstring Script(const std::wstring& prefix) const {
        for (const auto& line : Log)
            if (line.rfind(L"script " + prefix, 0) == 0) return line.substr(7);
        return {};
    }
    // Closes the hand-over the fixture made for the upload seam.
    void TearDown() override { HandOver->Close(); }

    TQorWinHost Host;
    std::shared_ptr<TWindowHandOver> HandOver = TWindowHandOver::Create();
    std::unique_ptr<TWinSupportOs> Os;
    std::vector<std::wstring> Log;
    // -1 means the poll has not reported yet, which keeps it apart from a real count of 0.
    std::atomic<int> Count{-1};
    std::atomic<bool> Polled{false};
};

// The poll answer lists two ids, so the posted count is 2. Showing the form resets the count to 0.
// With messages waiting, the first navigation goes to the my-feedback page.
TEST_F(SupportCenterWine, PollThenAnUploadWithBothCallbacks) {
    const std::wstring site = At(L"/talvane_feedback/index.php");
    ASSERT_TRUE(Server->SetAnswer(L"/talvane_feedback/index.php?to=fetch-unread-message&guid=%7BG%7D",
                                  "[{\"id\":57},{\"id\":60}]"));
    auto support = Init(site);
    ASSERT_TRUE(PumpMessagesUntil([&] { return Polled.load(); }, 10000));
    EXPECT_EQ(Count, 2);
    EXPECT_EQ(support->GetMessageCount(), 2);
    support->ShowForm();
    TOrvaSupportForm& form = *support->Form();
    ASSERT_NE(Host.WindowOf(form), nullptr);
    EXPECT_TRUE(IsWindowVisible(Host.WindowOf(form)));
    EXPECT_EQ(Log.front(), L"navigate " + site + L"?to=my-feedback");
    EXPECT_EQ(support->GetMessageCount(), 0);

    TTempFolder folder;
    const std::wstring path = folder.Path() + L"\\screen shot.png";
    // An 8-byte PNG signature, 3000 filler bytes and "end" make 3011 bytes. The server must report
    // that size for the single file part.
    const std::string bytes = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(3000, 'q') + "end";
    WriteBytes(path, bytes);
    Server->TakePosts();
    // The file name holds a space, so the quoting in both scripts and the multipart filename are
    // checked.
    form.UploadSupportFile(path);
    ASSERT_TRUE(WaitForScript(L"uploadCallback(")) << "no callback";
    EXPECT_EQ(Script(L"uploadBegain("), L"uploadBegain(\"screen shot.png\", \".png\")");
    const std::wstring callback = Script(L"uploadCallback(");
    const std::wstring prefix = L"uploadCallback(\"screen shot.png\", \"";
    ASSERT_EQ(callback.rfind(prefix, 0), 0u) << callback;
    // The answer arrives percent-encoded; decoded, it is the server's description of the body.
    std::string encoded = WideToUtf8(callback.substr(prefix.size(), callback.size() - prefix.size() - 2));
    std::string answer;
    // URL-decodes the answer: + becomes a space, and %XX becomes the byte with that hex value. So
    // "%7B%22" turns into {".
    for (size_t i = 0; i < encoded.size(); ++i) {
        if (encoded[i] == '+') answer += ' ';
        else if (encoded[i] == '%' && i + 2 < encoded.size()) {
            answer += static_cast<char>(std::stoi(encoded.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else answer += encoded[i];
    }
    auto description = nlohmann::json::parse(answer);
    ASSERT_EQ(description["parts"].size(), 1u);
    EXPECT_EQ(description["parts"][0]["name"], "file");
    EXPECT_EQ(description["parts"][0]["filename"], "screen shot.png");
    EXPECT_EQ(description["parts"][0]["content_type"], "image/png");
    EXPECT_EQ(description["parts"][0]["size"], bytes.size());
    // The uploader's fixed user-agent header must reach the server unchanged.
    EXPECT_EQ(description["user_agent"], "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0; Maxthon)");
    EXPECT_EQ(description["note"], "a b&c");
    auto posts = nlohmann::json::parse(Server->TakePosts());
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0]["path"], "/talvane_feedback/index.php?to=upload-file");
    // A finished upload clears the form's pending file name.
    EXPECT_TRUE(form.FUploadFileName.empty());
}

// Nothing listens on port 1, so the poll posts 0. The first navigation then goes to the home page
// instead of my-feedback.
TEST_F(SupportCenterWine, AnUploadWithoutAServiceGetsTheFailureAnswer) {
    auto support = Init(L"http://127.0.0.1:1/talvane_feedback/index.php");
    ASSERT_TRUE(PumpMessagesUntil([&] { return Polled.load(); }, 10000));
    EXPECT_EQ(Count, 0);
    support->ShowForm();
    EXPECT_EQ(Log.front(), L"navigate http://127.0.0.1:1/talvane_feedback/index.php?to=home");
    TTempFolder folder;
    const std::wstring path = folder.Path() + L"\\logs.zip";
    WriteBytes(path, "PK\x03\x04");
    support->Form()->UploadSupportFile(path);
    ASSERT_TRUE(WaitForScript(L"uploadCallback("));
    // The failure answer is {"err":"upload failure"}, percent-encoded the same way a real answer
    // is.
    EXPECT_EQ(Script(L"uploadCallback("), L"uploadCallback(\"logs.zip\", \"%7B%22err%22%3A%22upload+failure%22%7D\")");
}

// ---- The capture window -------------------------------------------------------------

// A window over the whole screen with a picture where every pixel differs from its neighbours.
uint32_t PatternAt(int x, int y) {
    // Red is x·7, green y·5 and blue (x+y)·3, each masked to a byte, laid out as 0x00RRGGBB. For
    // example, (123, 77) gives 861&255=93, 385&255=129 and 600&255=88, which is 0x5D8158.
    return (static_cast<uint32_t>(x * 7 & 255) << 16) | (static_cast<uint32_t>(y * 5 & 255) << 8) |
           static_cast<uint32_t>((x + y) * 3 & 255);
}

// Fills the primary screen with PatternAt so that a capture can be checked pixel by pixel.
class TPatternWindow {
public:
    TPatternWindow() {
        FPicture.Width = GetSystemMetrics(SM_CXSCREEN);
        FPicture.Height = GetSystemMetrics(SM_CYSCREEN);
        for (int y = 0; y < FPicture.Height; ++y)
            for (int x = 0; x < FPicture.Width; ++x) FPicture.Pixels.push_back(PatternAt(x, y));
        // A window procedure must be a plain function, so the lambda has no captures. It reaches
        // the picture through this static, which always points at the latest pattern window.
        static TPatternWindow* self = nullptr;
        self = this;
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = [](HWND hwnd, UINT msg, WPARAM w, LPARAM l) -> LRESULT {
            if (msg == WM_PAINT && self) {
                PAINTSTRUCT ps;
                HDC dc = BeginPaint(hwnd, &ps);
                BITMAPINFO bi{};
                bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
                bi.bmiHeader.biWidth = self->FPicture.Width;
                // A negative height makes the bitmap top-down, so the first row of Pixels is the
                // top screen row. At 32 bits with BI_RGB, each uint32 is read as 0x00RRGGBB, the
                // same layout as PatternAt.
                bi.bmiHeader.biHeight = -self->FPicture.Height;
                bi.bmiHeader.biPlanes = 1;
                bi.bmiHeader.biBitCount = 32;
                bi.bmiHeader.biCompression = BI_RGB;
                SetDIBitsToDevice(dc, 0, 0, self->FPicture.Width, self->FPicture.Height, 0, 0, 0,
                                  self->FPicture.Height, self->FPicture.Pixels.data(), &bi, DIB_RGB_COLORS);
                EndPaint(hwnd, &ps);
                return 0;
            }
            // Skipping the background erase keeps the pattern from being painted over between
            // erase and paint.
            if (msg == WM_ERASEBKGND) return 1;
            return DefWindowProcW(hwnd, msg, w, l);
        };
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"DormeroPatternWindow";
        // A second pattern window in the same run finds the class already registered. The earlier
        // registration stays, and its procedure is this same lambda.
        RegisterClassExW(&wc);
        FWnd = CreateWindowExW(WS_EX_TOOLWINDOW, wc.lpszClassName, L"", WS_POPUP | WS_VISIBLE, 0, 0,
                               FPicture.Width, FPicture.Height, nullptr, nullptr, wc.hInstance, nullptr);
        UpdateWindow(FWnd);
        // Gives the window 700 ms of its own loop to paint before the screen is copied.
        PumpMessagesUntil([] { return false; }, 700);
    }
    // Destroys the pattern window when the object goes out of scope.
    ~TPatternWindow() { DestroyWindow(FWnd); }
    const TCatchPicture& Picture() const { return FPicture; }

private:
    HWND FWnd = nullptr;
    TCatchPicture FPicture;
};

// Input paced like a hand, from a thread of its own while the window runs its loop.
void MoveTo(int x, int y) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    // Absolute mouse input uses 0–65535 across the screen. For example, on a 1024-wide screen
    // x=300 becomes 19200, plus one. Drag reads back the real cursor position, so the tests never
    // depend on how this maps back to pixels.
    in.mi.dx = MulDiv(x, 65536, GetSystemMetrics(SM_CXSCREEN)) + 1;
    in.mi.dy = MulDiv(y, 65536, GetSystemMetrics(SM_CYSCREEN)) + 1;
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &in, sizeof(in));
}
// With no move flag and zero offsets, this only presses or releases a button where the cursor
// already is.
void Button(DWORD flag) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flag;
    SendInput(1, &in, sizeof(in));
}
// A key press followed by its release, sent in one call so they cannot be split.
void Key(WORD vk) {
    INPUT in[2]{};
    in[0].type = in[1].type = INPUT_KEYBOARD;
    in[0].ki.wVk = in[1].ki.wVk = vk;
    in[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, in, sizeof(INPUT));
}
POINT Cursor() {
    POINT p{};
    GetCursorPos(&p);
    return p;
}

// A left drag between two points; the cursor's real places at press and release.
std::pair<POINT, POINT> Drag(int x1, int y1, int x2, int y2) {
    // The pauses let the window's loop see each step separately. The move to the midpoint while
    // the button is held makes it a real drag rather than a jump.
    MoveTo(x1, y1);
    Sleep(300);
    POINT from = Cursor();
    Button(MOUSEEVENTF_LEFTDOWN);
    Sleep(150);
    MoveTo((x1 + x2) / 2, (y1 + y2) / 2);
    Sleep(150);
    MoveTo(x2, y2);
    Sleep(300);
    POINT to = Cursor();
    Button(MOUSEEVENTF_LEFTUP);
    return {from, to};
}

// Decodes a PNG into 32bpp BGRA, so each pixel reads as 0xAARRGGBB. If any step fails, the picture
// is empty with zero width and height, and the size checks fail instead of crashing.
TCatchPicture ReadPng(const std::wstring& path) {
    TCatchPicture picture;
    IWICImagingFactory* factory = nullptr;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                reinterpret_cast<void**>(&factory))))
        return picture;
    IWICBitmapDecoder* decoder = nullptr;
    IWICBitmapFrameDecode* frame = nullptr;
    IWICFormatConverter* converter = nullptr;
    UINT w = 0, h = 0;
    if (SUCCEEDED(factory->CreateDecoderFromFilename(path.c_str(), nullptr, GENERIC_READ,
                                                     WICDecodeMetadataCacheOnDemand, &decoder)) &&
        SUCCEEDED(decoder->GetFrame(0, &frame)) && SUCCEEDED(factory->CreateFormatConverter(&converter)) &&
        SUCCEEDED(converter->Initialize(frame, GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr, 0,
                                        WICBitmapPaletteTypeCustom)) &&
        SUCCEEDED(converter->GetSize(&w, &h))) {
        std::vector<uint32_t> px(static_cast<size_t>(w) * h);
        // The stride is w·4 bytes and the buffer is the whole picture, so the copy fills every
        // row.
        if (SUCCEEDED(converter->CopyPixels(nullptr, w * 4, static_cast<UINT>(px.size() * 4),
                                            reinterpret_cast<BYTE*>(px.data())))) {
            picture.Width = static_cast<int>(w);
            picture.Height = static_cast<int>(h);
            picture.Pixels = std::move(px);
        }
    }
    // Releases only what was created, in reverse order of creation.
    if (converter) converter->Release();
    if (frame) frame->Release();
    if (decoder) decoder->Release();
    factory->Release();
    return picture;
}

// Closes the capture window if the input never ended it, so that no run hangs.
class TWatchdog {
public:
    // Polls every 100 ms, up to 200 times, which is about 20 s. If the test has not finished by
    // then, it sets Fired and posts WM_CLOSE to the capture window.
    explicit TWatchdog(HWND wnd) : FThread([this, wnd] {
        for (int i = 0; i < 200 && !FDone; ++i) Sleep(100);
        if (!FDone) {
            FFired = true;
            PostMessageW(wnd, WM_CLOSE, 0, 0);
        }
    }) {}
    // The thread notices FDone within 100 ms. The join therefore waits at most that long once the
    // watchdog is no longer needed.
    ~TWatchdog() {
        FDone = true;
        FThread.join();
    }
    bool Fired() const { return FFired; }

private:
    // These are declared before FThread, so they are initialized before the thread starts reading
    // them.
    std::atomic<bool> FDone{false}, FFired{false};
    std::thread FThread;
};

class CatchWine : public testing::Test {
protected:
    // The drags reach x=300 and y=260, so screens smaller than 400×300 cannot hold them.
    void SetUp() override {
        if (GetSystemMetrics(SM_CXSCREEN) < 400 || GetSystemMetrics(SM_CYSCREEN) < 300)
            GTEST_SKIP() << "no screen to capture";
    }
};

TEST_F(CatchWine, ADragFromBottomRightToTopLeftSavesThoseScreenPixels) {
    TPatternWindow pattern;
    const TCatchPicture screen = CopyPrimaryScreen();
    ASSERT_EQ(screen.Width, GetSystemMetrics(SM_CXSCREEN));
    // The screen copy shows the pattern (an X screen of 24 bits keeps every colour).
    EXPECT_EQ(screen.At(123, 77), PatternAt(123, 77));
    EXPECT_EQ(screen.At(301, 250), PatternAt(301, 250));

    TFrmCatch capture;
    std::pair<POINT, POINT> drag;
    // The 700 ms head start lets ShowModal put the capture window up before any input arrives.
    std::thread hand([&] {
        Sleep(700);
        drag = Drag(300, 260, 120, 90);
    });
    TWatchdog watchdog(capture.Handle());
    const int result = capture.ShowModal();
    hand.join();
    ASSERT_EQ(result, 1);
    // The rectangle comes from where the cursor really was at press and release, not from the
    // requested points. Nominally that is 180×170.
    const TCatchRect rect{std::min(drag.first.x, drag.second.x), std::min(drag.first.y, drag.second.y),
                          std::abs(drag.first.x - drag.second.x), std::abs(drag.first.y - drag.second.y)};
    ASSERT_GT(rect.Width, 100);
    ASSERT_GT(rect.Height, 100);
    const TCatchPicture& png = capture.NewPng();
    ASSERT_EQ(png.Width, rect.Width);
    ASSERT_EQ(png.Height, rect.Height);
    // The saved picture must match the same rectangle cut from the earlier screen copy, pixel for
    // pixel.
    EXPECT_EQ(png.Pixels, CutRect(screen, rect).Pixels);

    TTempFolder folder;
    const std::wstring file = folder.Path() + L"\\capture.png";
    // The saved picture then survives a PNG round trip. PatternAt leaves the top byte at 0, while
    // the decoder reports pixels as opaque.
    const std::string bytes = EncodePictureAsPng(png);
    ASSERT_FALSE(bytes.empty());
    WriteBytes(file, bytes);
    TCatchPicture read = ReadPng(file);
    ASSERT_EQ(read.Width, png.Width);
    ASSERT_EQ(read.Height, png.Height);
    for (size_t i = 0; i < read.Pixels.size(); ++i) {
        ASSERT_EQ(read.Pixels[i], png.Pixels[i] | 0xFF000000u) << "pixel " << i;  // opaque, same colour
    }
}

// The capture window is reused. The first run sends a click in place followed by Esc. The second
// sends only a right click. Both must return 2 and leave NewPng empty.
TEST_F(CatchWine, EscapeRightClickAndAClickWithoutADragDoNotCapture) {
    TPatternWindow pattern;
    TFrmCatch capture;
    // A click without a drag keeps it open; Esc then cancels.
    std::thread hand([] {
        Sleep(700);
        Drag(200, 200, 200, 200);
        Sleep(300);
        Key(VK_ESCAPE);
    });
    {
        // A watchdog that did not fire shows the input ended the loop. The block ends it before
        // the next run starts.
        TWatchdog watchdog(capture.Handle());
        EXPECT_EQ(capture.ShowModal(), 2);
        EXPECT_FALSE(watchdog.Fired());
    }
    hand.join();
    EXPECT_EQ(capture.NewPng().Width, 0);
    std::thread right([] {
        Sleep(700);
        MoveTo(150, 150);
        Sleep(300);
        Button(MOUSEEVENTF_RIGHTDOWN);
        Sleep(100);
        Button(MOUSEEVENTF_RIGHTUP);
    });
    {
        TWatchdog watchdog(capture.Handle());
        EXPECT_EQ(capture.ShowModal(), 2);
        EXPECT_FALSE(watchdog.Fired());
    }
    right.join();
    // After the right-click cancel, the capture window is hidden.
    EXPECT_FALSE(IsWindowVisible(capture.Handle()));
}

// Checks every 100 ms and returns null on timeout. Only the sleeps count toward the limit.
HWND WaitForVisibleWindow(const wchar_t* className, DWORD timeoutMs) {
    for (DWORD waited = 0; waited < timeoutMs; waited += 100) {
        HWND w = FindWindowW(className, nullptr);
        if (w && IsWindowVisible(w)) return w;
        Sleep(100);
    }
    return nullptr;
}

// A page that navigates to the screenshot pseudo-link: the capture is shown
// with "Send" and "Cancel" first; "Cancel" sends nothing, "Send" uploads it.
TEST_F(SupportCenterWine, TheScreenshotLinkShowsThePictureAndAsksBeforeSending) {
    // This fixture does not derive from CatchWine, so it repeats that fixture's screen-size skip.
    if (GetSystemMetrics(SM_CXSCREEN) < 400 || GetSystemMetrics(SM_CYSCREEN) < 300)
        GTEST_SKIP() << "no screen to capture";
    const std::wstring site = At(L"/talvane_feedback/index.php");
    auto support = Init(site);
    ASSERT_TRUE(PumpMessagesUntil([&] { return Polled.load(); }, 10000));
    support->ShowForm();
    TOrvaSupportForm& form = *support->Form();
    // Cancel runs first so its check that nothing was posted is not confused by a Send upload. Log
    // is cleared in each round so Script only sees lines from that round.
    for (const wchar_t* answer : {L"Cancel", L"Send"}) {
        SCOPED_TRACE(WideToUtf8(answer));
        Server->TakePosts();
        Log.clear();
        // Set on the hand thread and read after the join, so an early return on that thread leaves
        // it false and fails the check.
        std::atomic<bool> asked{false};
        std::wstring buttons;
        std::thread hand([&] {
            // Without the capture window the thread gives up, and the expectations report the
            // failure instead of hanging the test.
            HWND catcher = WaitForVisibleWindow(L"TFrmCatch", 10000);
            if (!catcher) return;
            Sleep(300);
            Drag(300, 260, 120, 90);
            HWND ask = WaitForVisibleWindow(TFrmSendPicture::kClassName, 10000);
            if (!ask) {
                // Nothing would end the capture now: close it so that the run goes on.
                PostMessageW(catcher, WM_CLOSE, 0, 0);
                return;
            }
            asked = true;
            // All the buttons are read before one is clicked: the click closes the window.
            HWND chosen = nullptr;
            // Buttons are read in their child order, which the test expects to be Send then
            // Cancel. Each title fits in 32 characters.
            for (HWND c = GetWindow(ask, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
                wchar_t text[32] = {};
                GetWindowTextW(c, text, 32);
                buttons += std::wstring(text) + L";";
                if (std::wstring(text) == answer) chosen = c;
            }
            // Posting returns at once, so this thread does not wait on the dialog's thread.
            if (chosen) PostMessageW(chosen, BM_CLICK, 0, 0);
        });
        EXPECT_TRUE(form.wb1BeforeNavigate2(L"javascript:screenshot;"));
        hand.join();
        EXPECT_TRUE(asked) << "the picture was shown before anything was sent";
        EXPECT_EQ(buttons, L"Send;Cancel;");
        if (std::wstring(answer) == L"Cancel") {
            // Gives a wrongly started upload a second to show up before the test checks that
            // nothing was sent.
            PumpMessagesFor(1000);
            EXPECT_EQ(Script(L"uploadBegain("), L"");
            EXPECT_EQ(nlohmann::json::parse(Server->TakePosts()).size(), 0u);
        } else {
            ASSERT_TRUE(WaitForScript(L"uploadCallback(")) << "no upload after Send";
            // The uploaded capture is named with an "orva" prefix.
            EXPECT_EQ(Script(L"uploadBegain(").rfind(L"uploadBegain(\"orva", 0), 0u) << Script(L"uploadBegain(");
        }
    }
}

}  // namespace
