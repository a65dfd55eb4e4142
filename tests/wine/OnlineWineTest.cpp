// The HTTP routines and the web services against a loopback server of our own,
// through the real WinHTTP and WinINet (Wine's, in CI).
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "online/HttpText_win.h"
#include "online/IEEmulation_win.h"
#include "online/InstallReport_win.h"
#include "online/OnlineSeams_win.h"
#include "online/OnlineServices.h"
#include "online/ServiceAddresses_win.h"
#include "online/UpdateCheck_win.h"
#include "system/OsFacts_win.h"
#include "system/TextUtil.h"
#include "tests/online/OnlineFakes.h"
#include "tests/wine/OnlineServerSupport.h"
#include "tests/wine/WineTestSupport.h"

namespace {

const std::wstring kGreek = L"\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac \u4e2d\u6587";

std::string Letters(size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += static_cast<char>('a' + i % 26);
    return s;
}

class OnlineWine : public TLoopbackServerSuite {
protected:
    // A port nobody listens on: the server's own, once it is gone, is not known; use port 1.
    static std::wstring Refused() { return L"http://127.0.0.1:1/hello"; }
};

TEST_F(OnlineWine, GetReturnsTheBodyWholeAndDecoded) {
    struct Case {
        std::wstring path;
        std::wstring body;
    } cases[] = {
        {L"/hello", L"hello"},
        {L"/bytes?n=1025", Utf8ToWide(Letters(1025))},
        {L"/bytes?n=20000", Utf8ToWide(Letters(20000))},
        {L"/bytes?n=0", L""},
        {L"/utf8", L"{\"title\":\"" + kGreek + L"\"}"},
        // An error status is no failure: its page comes back for the parser to reject.
        {L"/status/500", L"error page body"},
        {L"/status/404", L"error page body"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HttpGetText(At(c.path), kNewsAnswerLimits), c.body) << c.path;
        EXPECT_EQ(WinInetGetText(At(c.path), kNewsAnswerLimits), c.body) << c.path;
    }
}

TEST_F(OnlineWine, EveryFailureIsAnEmptyText) {
    for (const std::wstring& url : {Refused(), std::wstring(L"not an address"), std::wstring(L""),
                                    std::wstring(L"ftp://127.0.0.1/x"), std::wstring(L"http://")}) {
        EXPECT_EQ(HttpGetText(url, kNewsAnswerLimits), L"") << url;
        EXPECT_EQ(HttpPostText(url, {L"a=1"}, kFeedbackAnswerLimits), L"") << url;
        EXPECT_EQ(WinInetGetText(url, kNewsAnswerLimits), L"") << url;
    }
}

TEST_F(OnlineWine, WinInetCutsTheBodyAtAZeroByte) {
    EXPECT_EQ(WinInetGetText(At(L"/zero"), kNewsAnswerLimits), L"before");
    THttpResponse whole = HttpExchange(L"GET", At(L"/zero"), {}, THttpOptions{});
    EXPECT_EQ(whole.Body, std::string("before\0after", 12));
}

TEST_F(OnlineWine, RequestsCarryTheCharsetHeader) {
    auto headers = nlohmann::json::parse(WideToUtf8(HttpGetText(At(L"/headers"), kNewsAnswerLimits)));
    EXPECT_EQ(headers["accept_charset"], "utf-8");
    headers = nlohmann::json::parse(WideToUtf8(WinInetGetText(At(L"/headers"), kNewsAnswerLimits)));
    EXPECT_EQ(headers["accept_charset"], "utf-8");
}

TEST_F(OnlineWine, PostSendsTheFormInListOrder) {
    Server->TakePosts();
    EXPECT_EQ(HttpPostText(At(L"/form"), {L"name=" + kGreek, L"b=x y&z", L"a=1"}, kFeedbackAnswerLimits),
              L"posted:name=%CE%95%CE%BB%CE%BB%CE%B7%CE%BD%CE%B9%CE%BA%CE%AC+%E4%B8%AD%E6%96%87&b=x+y%26z&a=1");
    EXPECT_EQ(HttpPostText(At(L"/status/500"), {L"a=1"}, kFeedbackAnswerLimits), L"posted but broken");
    auto posts = nlohmann::json::parse(Server->TakePosts());
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[0]["content_type"], "application/x-www-form-urlencoded");
    EXPECT_EQ(posts[0]["accept_charset"], "utf-8");
}

TEST_F(OnlineWine, ResponseTimeout) {
    EXPECT_EQ(THttpOptions{}.ResponseTimeoutMs, 30000u);
    THttpOptions quick;
    quick.ResponseTimeoutMs = 1000;
    THttpResponse r = HttpExchange(L"GET", At(L"/slow?ms=5000"), {}, quick);
    EXPECT_FALSE(r.Ok);
    EXPECT_NE(r.Error, 0u);
    quick.ResponseTimeoutMs = 8000;
    r = HttpExchange(L"GET", At(L"/slow?ms=200"), {}, quick);
    EXPECT_TRUE(r.Ok);
    EXPECT_EQ(r.Body, "late");
}

TEST_F(OnlineWine, InstallReportFieldsAndClient) {
    Server->TakePosts();
    const std::wstring url = At(L"/index.php?r=install-record/add-record");
    EXPECT_TRUE(TSetupPostThread(L"12", L"2.07.108", L"{6F9619FF-8B86-D011-B42D-00C04FC964FF}", true, url).Execute());
    EXPECT_TRUE(TSetupPostThread(L"12", L"2.07.109", L"{6F9619FF-8B86-D011-B42D-00C04FC964FF}", false, url).Execute());
    EXPECT_FALSE(TSetupPostThread(L"12", L"1", L"g", false, At(L"/status/500")).Execute());
    EXPECT_FALSE(TSetupPostThread(L"12", L"1", L"g", false, Refused()).Execute());
    auto posts = nlohmann::json::parse(Server->TakePosts());
    ASSERT_EQ(posts.size(), 3u);
    EXPECT_EQ(posts[0]["path"], "/index.php?r=install-record/add-record");
    EXPECT_EQ(posts[0]["body"], "version=2.07.108&pid=12&guid=%7B6F9619FF-8B86-D011-B42D-00C04FC964FF%7D&first=1");
    EXPECT_EQ(posts[1]["body"], "version=2.07.109&pid=12&guid=%7B6F9619FF-8B86-D011-B42D-00C04FC964FF%7D&first=0");
    EXPECT_EQ(posts[0]["user_agent"], "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0; Maxthon)");
    EXPECT_TRUE(posts[0]["accept_charset"].is_null());
    EXPECT_EQ(Trim(Utf8ToWide(posts[0]["content_type"].get<std::string>())), L"application/x-www-form-urlencoded");
}

TEST_F(OnlineWine, InstallReportThreadSendsOnItsOwn) {
    Server->TakePosts();
    ASSERT_TRUE(TSetupPostThread::Start(
        new TSetupPostThread(L"12", L"3.0", L"{G}", true, At(L"/index.php?r=install-record/add-record"))));
    nlohmann::json posts;
    for (int i = 0; i < 100 && posts.empty(); ++i) {
        Sleep(100);
        posts = nlohmann::json::parse(Server->TakePosts());
    }
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0]["body"], "version=3.0&pid=12&guid=%7BG%7D&first=1");
}

TEST_F(OnlineWine, OverrideFileBesideTheProgram) {
    TTempFolder dir;
    EXPECT_EQ(LoadServiceHosts(dir.Path()).Update, kDefaultServiceBase);
    WriteBytes(dir.Path() + L"\\services.ini", "\xEF\xBB\xBF[Services]\r\nHost=" + WideToUtf8(Server->Base()) + "\r\n");
    EXPECT_EQ(LoadServiceHosts(dir.Path()).News, Server->Base());
    const std::wstring utf16 = L"\xFEFFNews=http://n.test\r\n";
    WriteBytes(dir.Path() + L"\\services.ini",
               std::string(reinterpret_cast<const char*>(utf16.data()), utf16.size() * sizeof(wchar_t)));
    TServiceHosts h = LoadServiceHosts(dir.Path() + L"\\");
    EXPECT_EQ(h.News, L"http://n.test");
    EXPECT_EQ(h.Update, kDefaultServiceBase);
}

// A window of the UI thread that counts the news message.
class TNewsWindow {
public:
    TNewsWindow() {
        WNDCLASSW wc{};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"DormeroOnlineTestWindow";
        RegisterClassW(&wc);
        FWnd = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
        Count = 0;
    }
    ~TNewsWindow() { DestroyWindow(FWnd); }
    HWND Handle() const { return FWnd; }
    static inline int Count = 0;

private:
    static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
        if (m == kNewsArrivedMsg) {
            ++Count;
            return 0;
        }
        return DefWindowProcW(h, m, w, l);
    }
    HWND FWnd = nullptr;
};

class TWineHost : public TFakeOnlineHost {
public:
    HWND Window = nullptr;
    uintptr_t MainWindowHandle() override { return reinterpret_cast<uintptr_t>(Window); }
};

TEST_F(OnlineWine, UpdateCheckAsksWhenTheServerOffersAHigherBuild) {
    const TServiceHosts hosts = ApplyServiceOverrides(L"Host=" + Server->Base());
    const std::wstring path = L"/software_update/getinfo.php?p_id=11";
    struct Case {
        std::string answer;
        bool asked;
    } cases[] = {
        {R"({"stopped":0,"build":109,"blog_url":"","url":"https://dl.test/x","update_info":"Ελληνικά\n中文"})", true},
        {R"({"stopped":0,"build":108,"blog_url":"","url":"https://dl.test/x","update_info":""})", false},
        {R"({"stopped":1,"build":200,"blog_url":"","url":"https://dl.test/x","update_info":""})", false},
        {R"({"stopped":0,"build":109,"forceupdate":1,"blog_url":"","url":"https://dl.test/x","update_info":""})",
         true},
        {"<html>not json</html>", false},
    };
    auto handOver = TWindowHandOver::Create();
    ASSERT_TRUE(handOver);
    for (const auto& c : cases) {
        ASSERT_TRUE(Server->SetAnswer(path, c.answer));
        TWineHost host;
        host.GetNews = false;
        host.Answer = 7;
        TOnlineServices services(host, {SystemOnlineHttp(), handOver, SystemUpdateFiles(), SystemWorkers()}, hosts, 108);
        services.CheckForUpdate(true);
        ASSERT_TRUE(PumpMessagesUntil([&] { return !services.IsCheckRunning(); }, 20000)) << c.answer;
        ASSERT_EQ(host.Log.size(), 1u) << c.answer;
        EXPECT_EQ(host.Log[0].rfind(c.asked ? L"ask " : L"info ", 0), 0u) << c.answer;
    }
}

TEST_F(OnlineWine, UpdateCheckKeepsACopyOfTheAnswerInTheTemporaryFolder) {
    const std::string answer =
        R"({"stopped":0,"build":109,"blog_url":"https://b.test","url":"https://dl.test/x","update_info":"one\ntwo"})";
    const std::wstring url = Server->Base() + L"/copy/getinfo.php";
    ASSERT_TRUE(Server->SetAnswer(L"/copy/getinfo.php", answer));
    auto handOver = TWindowHandOver::Create();
    std::wstring infoFile;
    std::vector<std::wstring> notes;
    std::string content;
    bool done = false;
    auto* check = TCheckUpdate::Create(108, url, {SystemOnlineHttp(), handOver, SystemUpdateFiles(), SystemWorkers()});
    DWORD uiThread = GetCurrentThreadId();
    check->OnFinish = [&](TCheckUpdate*, const std::wstring& file, const std::vector<std::wstring>& v,
                          const std::wstring&, int32_t, const std::wstring&, bool, const TFeatureInfo*) {
        EXPECT_EQ(GetCurrentThreadId(), uiThread);
        infoFile = file;
        notes = v;
        // The copy is removed once this handler has used it; until then it is open for
        // deletion, so a reader shares deleting.
        HANDLE h = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        content.assign(4096, '\0');
        DWORD got = 0;
        ReadFile(h, content.data(), static_cast<DWORD>(content.size()), &got, nullptr);
        CloseHandle(h);
        content.resize(got);
        done = true;
    };
    ASSERT_TRUE(check->Start());
    ASSERT_TRUE(PumpMessagesUntil([&] { return done; }, 20000));
    EXPECT_EQ(notes, (std::vector<std::wstring>{L"one", L"two"}));
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    EXPECT_EQ(ExtractFolderPart(infoFile), IncludeTrailingBackslash(temp));
    EXPECT_EQ(content, answer + "\r\n");
    EXPECT_EQ(GetFileAttributesW(infoFile.c_str()), INVALID_FILE_ATTRIBUTES) << "the used copy is gone";
}

TEST_F(OnlineWine, NewsFetchTellsTheMainWindowAndOffersTheFirstUnseenMessage) {
    const TServiceHosts hosts = ApplyServiceOverrides(L"Host=" + Server->Base());
    ASSERT_TRUE(Server->SetAnswer(L"/messages/index.php?to=checknews&pid=13",
                                  R"({"servertime":"2024-05-01","news":[)"
                                  R"({"id":7,"expired":"2030-01-01","type":1,"title":"seen","url":"https://n.test/7"},)"
                                  R"({"id":8,"expired":"2024-04-30","type":1,"title":"old","url":"https://n.test/8"},)"
                                  R"({"id":9,"expired":"2024-05-01","type":1,"title":"Ελληνικά","url":"https://n.test/9"}]})"));
    TNewsWindow window;
    auto handOver = TWindowHandOver::Create();
    TWineHost host;
    host.Window = window.Handle();
    host.Seen = L",7";
    TOnlineServices services(host, {SystemOnlineHttp(), handOver, SystemUpdateFiles(), SystemWorkers()}, hosts, 108);
    services.FetchNews();
    ASSERT_TRUE(PumpMessagesUntil([&] { return services.HasNewsDot(); }, 20000));
    EXPECT_EQ(TNewsWindow::Count, 1);
    EXPECT_EQ(services.News().id, 9);
    EXPECT_EQ(services.News().title, L"\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac");
}

TEST_F(OnlineWine, HandOverRunsNothingOnceClosed) {
    auto handOver = TWindowHandOver::Create();
    ASSERT_TRUE(handOver);
    bool ran = false;
    EXPECT_TRUE(handOver->Synchronize([&] { ran = true; }));  // from the UI thread itself
    EXPECT_TRUE(ran);
    handOver->Close();
    ran = false;
    EXPECT_FALSE(handOver->Synchronize([&] { ran = true; }));
    EXPECT_FALSE(ran);
}

}  // namespace

// HTTPS against a throw-away certificate made for this run.
class OnlineWineTls : public testing::Test {
protected:
    static void SetUpTestSuite() {
        Folder = new TTempFolder();
        Cert = UnixPathOf(Folder->Path() + L"\\cert.pem");
        Key = UnixPathOf(Folder->Path() + L"\\key.pem");
        // The certificate is written after the key, so it is the file to wait for.
        Made = RunUnixProgramFor(L"Z:\\usr\\bin\\openssl req -x509 -newkey rsa:2048 -nodes -days 1 "
                                 L"-subj /CN=127.0.0.1 -keyout \"" + Utf8ToWide(Key) + L"\" -out \"" +
                                     Utf8ToWide(Cert) + L"\"",
                                 Folder->Path() + L"\\cert.pem", 60000);
    }
    static void TearDownTestSuite() {
        delete Folder;
        Folder = nullptr;
    }
    static std::wstring ServerArgs(const wchar_t* tls) {
        return L"--cert \"" + Utf8ToWide(Cert) + L"\" --key \"" + Utf8ToWide(Key) + L"\" " + tls;
    }
    static THttpResponse Get(const TLoopbackServer& server, bool ignoreUnknownCA) {
        THttpOptions options;
        options.IgnoreUnknownCA = ignoreUnknownCA;
        options.ResponseTimeoutMs = 10000;
        THttpResponse r = HttpExchange(L"GET", server.Base() + L"/hello", {}, options);
        // Wine's first TLS connection of a run now and then fails to connect at all
        // (12029) against a server that answers the next one; that is not the protocol.
        if (!r.Ok && r.Error == 12029) r = HttpExchange(L"GET", server.Base() + L"/hello", {}, options);
        return r;
    }
    static inline TTempFolder* Folder = nullptr;
    static inline std::string Cert, Key;
    static inline bool Made = false;
};

// Wine's TLS completes no handshake with a server that speaks TLS 1.3 alone, and it
// takes a certificate of no known authority for 127.0.0.1 even without the flag,
// so neither is asserted here.
TEST_F(OnlineWineTls, TlsTwelveIsSpoken) {
    ASSERT_TRUE(Made) << "openssl could not make the test certificate";
    TLoopbackServer server(ServerArgs(L"--tls-min 1.2 --tls-max 1.2"));
    ASSERT_TRUE(server.IsRunning());
    THttpResponse r = Get(server, true);
    EXPECT_TRUE(r.Ok) << "error " << r.Error;
    EXPECT_EQ(r.Body, "hello");
}

TEST_F(OnlineWineTls, OlderProtocolsAreRefused) {
    ASSERT_TRUE(Made) << "openssl could not make the test certificate";
    TLoopbackServer server(ServerArgs(L"--tls-min 1.0 --tls-max 1.1"));
    ASSERT_TRUE(server.IsRunning());
    EXPECT_FALSE(Get(server, true).Ok);
}

namespace {

TEST(OnlineWineBrowser, EmulationValueFollowsTheInstalledBrowser) {
    const int major = GetIEMajorVersion();
    std::wstring path = ModuleFileName();
    std::wstring name = path.substr(path.find_last_of(L"\\/") + 1);
    RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, kIEEmulationKey, name.c_str());
    SetIEEmulation();
    DWORD data = 0, size = sizeof(data);
    LSTATUS found = RegGetValueW(HKEY_LOCAL_MACHINE, kIEEmulationKey, name.c_str(), RRF_RT_REG_DWORD, nullptr, &data,
                                 &size);
    auto expected = IEEmulationValue(major);
    if (expected) {
        EXPECT_EQ(found, ERROR_SUCCESS) << "IE " << major;
        EXPECT_EQ(data, *expected);
    } else {
        EXPECT_NE(found, ERROR_SUCCESS) << "IE " << major;
    }
    RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, kIEEmulationKey, name.c_str());
}

}  // namespace
