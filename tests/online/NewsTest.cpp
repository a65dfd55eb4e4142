#include <gtest/gtest.h>

#include "online/News.h"
#include "tests/online/OnlineFakes.h"

namespace {

TEST(News, ParseNewsDate) {
    struct Case {
        const wchar_t* text;
        bool ok;
        int y, m, d;
    } cases[] = {
        {L"2024-05-01", true, 2024, 5, 1},
        {L"2024-5-1", true, 2024, 5, 1},
        {L"2024-02-29", true, 2024, 2, 29},
        {L"2023-02-29", false, 0, 0, 0},
        {L"2024-13-01", false, 0, 0, 0},
        {L"2024-00-10", false, 0, 0, 0},
        {L"2024-12-32", false, 0, 0, 0},
        {L"2024/05/01", false, 0, 0, 0},
        {L"01-05-2024", false, 0, 0, 0},
        {L"2024-05-01 10:00", false, 0, 0, 0},
        {L" 2024-05-01", false, 0, 0, 0},
        {L"2024-05-", false, 0, 0, 0},
        {L"", false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        TDateTime d = -1;
        EXPECT_EQ(ParseNewsDate(c.text, d), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(d, EncodeDate(c.y, c.m, c.d)) << c.text;
        }
    }
}

TEST(News, SeenList) {
    struct Case {
        const wchar_t* list;
        int32_t id;
        bool seen;
    } cases[] = {
        {L",7,12", 7, true},      {L",7,12", 12, true},  {L",7,12", 1, false}, {L",7,12", 72, false},
        {L",7,12", 2, false},     {L"", 0, false},       {L",,", 0, false},    {L",-1", -1, true},
        {L"7", 7, true},          {L",07", 7, false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsMsgIDSeen(c.list, c.id), c.seen) << c.list << " " << c.id;
}

TEST(News, LanguageMatch) {
    struct Case {
        const wchar_t* code;
        const wchar_t* langCodes;
        bool match;
    } cases[] = {
        {L"zh-cn", L"zh-CN|ZH", true}, {L"zh", L"zh-CN|ZH", true},  {L"zh-TW", L"zh-CN|ZH", false},
        {L"ZH", L"zh", true},          {L"de", L"", false},         {L"en", L"EN", true},
    };
    for (const auto& c : cases) EXPECT_EQ(IsNewsLangMatch(c.code, c.langCodes), c.match) << c.code;
}

std::wstring Item(int id, const wchar_t* expired, const wchar_t* extra = L"") {
    return L"{\"id\":" + std::to_wstring(id) + L",\"expired\":\"" + expired + L"\",\"type\":1,\"title\":\"T" +
           std::to_wstring(id) + L"\",\"url\":\"https://n.test/" + std::to_wstring(id) + L"\"" + extra + L"}";
}

std::wstring Answer(const wchar_t* serverTime, std::initializer_list<std::wstring> items) {
    std::wstring list;
    for (const auto& i : items) list += (list.empty() ? L"" : L",") + i;
    return L"{\"servertime\":\"" + std::wstring(serverTime) + L"\",\"news\":[" + list + L"]}";
}

std::vector<int32_t> Ids(const TNewsResult& r) {
    std::vector<int32_t> ids;
    for (const auto& n : r) ids.push_back(n.id);
    return ids;
}

TEST(News, TheFilter) {
    TNewsFilter f{L",7,12", false, L"zh-CN|ZH", EncodeDate(2024, 5, 1) + 0.5};
    struct Case {
        std::wstring answer;
        std::vector<int32_t> ids;
    } cases[] = {
        // Expiry: shown on its last day, skipped the day after.
        {Answer(L"2024-05-01", {Item(1, L"2024-05-01"), Item(2, L"2024-04-30"), Item(3, L"2025-01-01")}), {1, 3}},
        // An "expired" that does not parse is skipped.
        {Answer(L"2024-05-01", {Item(1, L"soon"), Item(2, L"2024-05-02")}), {2}},
        // A "servertime" that does not parse is now: a message ending today is skipped.
        {Answer(L"1.5.2024", {Item(1, L"2024-05-01"), Item(2, L"2024-05-02")}), {2}},
        {Answer(L"", {Item(1, L"2030-01-01")}), {}},
        {L"{\"news\":[" + Item(1, L"2030-01-01") + L"]}", {}},
        // The seen list.
        {Answer(L"2024-05-01", {Item(7, L"2030-01-01"), Item(12, L"2030-01-01"), Item(1, L"2030-01-01"),
                                Item(72, L"2030-01-01")}),
         {1, 72}},
        // Languages: a message without "lang" is for everyone.
        {Answer(L"2024-05-01", {Item(1, L"2030-01-01", L",\"lang\":\"zh-cn\""),
                                Item(2, L"2030-01-01", L",\"lang\":\"zh-TW\""),
                                Item(3, L"2030-01-01", L",\"lang\":\"zh\""), Item(4, L"2030-01-01", L",\"lang\":\"\"")}),
         {1, 3, 4}},
        // Answers that are not usable.
        {L"", {}},
        {L"<html>404</html>", {}},
        {L"{\"servertime\":\"2024-05-01\"}", {}},
        {L"{\"servertime\":\"2024-05-01\",\"news\":{}}", {}},
        // Only a web page is shown: no file, script, mail or empty address.
        {Answer(L"2024-05-01",
                {L"{\"id\":1,\"expired\":\"2030-01-01\",\"url\":\"file:///C:/Windows/win.ini\"}",
                 L"{\"id\":2,\"expired\":\"2030-01-01\",\"url\":\"javascript:alert(1)\"}",
                 L"{\"id\":3,\"expired\":\"2030-01-01\",\"url\":\"mailto:a@n.test\"}",
                 L"{\"id\":4,\"expired\":\"2030-01-01\",\"url\":\"\"}",
                 L"{\"id\":5,\"expired\":\"2030-01-01\",\"url\":\"HTTP://n.test/5\"}"}),
         {5}},
        // A broken entry ends the list; what came before stays.
        {L"{\"servertime\":\"2024-05-01\",\"news\":[" + Item(1, L"2030-01-01") + L",5," + Item(2, L"2030-01-01") +
             L"]}",
         {1}},
    };
    for (const auto& c : cases) EXPECT_EQ(Ids(FilterNews(ReadNewsAnswer(c.answer), f)), c.ids) << c.answer;
}

TEST(News, ProFlagAndFields) {
    const std::wstring answer = Answer(
        L"2024-05-01",
        {L"{\"id\":5,\"expired\":\"2024-06-01\",\"type\":0,\"title\":\"Free\",\"url\":\"https://n.test/5\"}",
         L"{\"id\":6,\"expired\":\"2024-06-02\",\"type\":2,\"title\":\"\u0395\u03bb\u4e2d\",\"url\":\"https://n.test/6\","
         L"\"FormWidth\":640,\"FormHeight\":400,\"color\":255,\"lang\":\"EN\"}"});
    EXPECT_EQ(Ids(FilterNews(ReadNewsAnswer(answer), {L"", false, L"EN", 0})), (std::vector<int32_t>{5, 6}));
    TNewsResult pro = FilterNews(ReadNewsAnswer(answer), {L"", true, L"EN", 0});
    ASSERT_EQ(Ids(pro), std::vector<int32_t>{6});
    const TNewsInfo& n = pro[0];
    EXPECT_EQ(n.mtype, 2);
    EXPECT_EQ(n.title, L"\u0395\u03bb\u4e2d");
    EXPECT_EQ(n.url, L"https://n.test/6");
    EXPECT_EQ(n.width, 640);
    EXPECT_EQ(n.height, 400);
    EXPECT_EQ(n.color, 255);
    EXPECT_EQ(n.langcode, L"EN");
    EXPECT_EQ(n.expired, EncodeDate(2024, 6, 2));
    // Missing keys read as 0 and empty text.
    TNewsResult bare =
        FilterNews(ReadNewsAnswer(L"{\"servertime\":\"2024-05-01\",\"news\":[{\"expired\":\"2024-05-01\",\"url\":\"https://n.test/\"}]}"), {});
    ASSERT_EQ(bare.size(), 1u);
    EXPECT_EQ(bare[0].id, 0);
    EXPECT_EQ(bare[0].title, L"");
    EXPECT_EQ(bare[0].width, 0);
    EXPECT_EQ(bare[0].color, 0);
}

TEST(News, SeenListStaysBounded) {
    EXPECT_EQ(AppendSeenMsgID(L"", 12), L",12");
    EXPECT_EQ(AppendSeenMsgID(L",12", 15), L",12,15");
    EXPECT_EQ(AppendSeenMsgID(L",1,2,3", 4, 9), L",1,2,3,4");
    EXPECT_EQ(AppendSeenMsgID(L",1,2,3", 4, 8), L",2,3,4");
    EXPECT_EQ(AppendSeenMsgID(L",1,2,3", 4, 5), L",3,4");
    EXPECT_EQ(AppendSeenMsgID(L",1,2,3", 4, 1), L",4");
    std::wstring list;
    for (int id = 1000; id < 1200; ++id) {
        list = AppendSeenMsgID(list, id);
        ASSERT_LT(list.size(), kMsgIDsLimit);
        ASSERT_EQ(list.front(), L',');
        ASSERT_TRUE(IsMsgIDSeen(list, id));
    }
    // Whole entries only: every piece is still a full id.
    EXPECT_TRUE(IsMsgIDSeen(list, 1199));
    EXPECT_FALSE(IsMsgIDSeen(list, 1000));
    EXPECT_EQ(list.size() % 5, 0u);
    // A stored list without the leading comma is still cut at entries.
    EXPECT_EQ(AppendSeenMsgID(L"11,22", 33, 8), L",22,33");
}

TEST(News, ScaleFactorInTheRegionalFormat) {
    struct Case {
        unsigned dpi;
        const wchar_t* sep;
        const wchar_t* text;
    } cases[] = {
        {96, L".", L"1"},      {120, L".", L"1.25"}, {144, L",", L"1,5"},  {168, L".", L"1.75"},
        {192, L".", L"2"},     {100, L".", L"1.041667"}, {72, L",", L"0,75"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatScaleFactor(c.dpi, c.sep), c.text) << c.dpi;
    EXPECT_EQ(NewsPageAddress(L"https://n.test/p?id=6", 144, L","), L"https://n.test/p?id=6&d=1,5");
}

TEST(News, FetchTellsTheWindowThenHandsOverTheAnswer) {
    auto http = std::make_shared<TFakeHttp>();
    auto ui = std::make_shared<TQueuedHandOver>();
    const std::wstring url = L"http://127.0.0.1:1/messages/index.php?to=checknews&pid=13";
    http->SetAnswer(url, Answer(L"2024-05-01", {Item(7, L"2030-01-01"), Item(8, L"2030-01-01"), Item(9, L"2030-01-01")}));
    std::wstring msgIds = L",7";
    TNewsInfo first;
    ASSERT_TRUE(TGetNews::Create(0x99, url, msgIds, false, {http, ui, nullptr}, [&](TGetNews* sender) {
        EXPECT_FALSE(sender->Busy());
        first = sender->GetFirstNews(L"EN", 0);
        EXPECT_EQ(sender->DoFinish(L"EN", 0).size(), 2u);
    }));
    msgIds += L",8";  // the thread works on its own copy
    ASSERT_TRUE(ui->RunNext());
    ASSERT_EQ(ui->Sent().size(), 1u);
    EXPECT_EQ(ui->Sent()[0].Wnd, 0x99u);
    EXPECT_EQ(ui->Sent()[0].Msg, 0xD93u);
    EXPECT_NE(ui->Sent()[0].WParam, 0u);
    EXPECT_EQ(ui->Sent()[0].LParam, 0);
    ASSERT_TRUE(ui->RunNext());
    EXPECT_EQ(first.id, 8);
    EXPECT_EQ(http->GetLimits(), std::vector<THttpLimits>{kNewsAnswerLimits});
}

}  // namespace
