// The support site's addresses and rules, the poll answer, the page callbacks
// and the upload body.
#include <gtest/gtest.h>

#include "online/ServiceAddresses.h"
#include "support/SupportPages.h"

namespace {

const std::wstring kSite = L"https://s.test/talvane_feedback/index.php";

TEST(SupportPages, AddressesDefaultToHttpsAndFollowTheOverrideFile) {
    EXPECT_EQ(SupportServiceUrl(TServiceHosts{}), L"https://online.dormero.app/talvane_feedback/index.php");
    TServiceHosts local = ApplyServiceOverrides(L"Support=http://127.0.0.1:8765");
    EXPECT_EQ(SupportServiceUrl(local), L"http://127.0.0.1:8765/talvane_feedback/index.php");
    EXPECT_EQ(local.Feedback, kDefaultServiceBase);
    EXPECT_EQ(PollAddress(kSite, L"{A B}&x"),
              kSite + L"?to=fetch-unread-message&guid=%7BA+B%7D%26x");
    EXPECT_EQ(UploadAddress(kSite), kSite + L"?to=upload-file");
}

TEST(SupportPages, UserParametersAreEncoded) {
    TSupportUser u{L"{G&1#2}", 12, L"2.0.7.108", L"10.0 19045", true};
    EXPECT_EQ(UserParams(u), L"&guid=%7BG%261%232%7D&product_id=12&version=2.0.7.108&system_info=10.0+19045&vip=1");
    u.Vip = false;
    u.GUID = L"\u00e9";
    EXPECT_EQ(UserParams(u), L"&guid=%C3%A9&product_id=12&version=2.0.7.108&system_info=10.0+19045&vip=0");
}

TEST(SupportPages, FirstPageByUnreadCount) {
    EXPECT_EQ(FirstPageAddress(kSite, {}), kSite + L"?to=home");
    EXPECT_EQ(FirstPageAddress(kSite, {57}), kSite + L"?to=question&id=57");
    EXPECT_EQ(FirstPageAddress(kSite, {57, 60}), kSite + L"?to=my-feedback");
}

TEST(SupportPages, ParseUnreadIds) {
    struct Case {
        const wchar_t* text;
        std::vector<int32_t> ids;
    } cases[] = {
        {L"[{\"id\":57},{\"id\":60}]", {57, 60}},
        {L"[{\"id\":57,\"title\":\"x\"}]", {57}},
        {L"[{\"title\":\"no id\"},{\"id\":3}]", {0, 3}},
        {L"[]", {}},
        {L"", {}},
        {L"{\"id\":57}", {}},            // an object, not an array
        {L"[{\"id\":57},", {}},          // cut off
        {L"<html>error</html>", {}},
        {L"[{\"id\":57}] trailing", {}}, // strict JSON
        // Ids read as the other services read numbers: decimal text too.
        {L"[{\"id\":\"57\"}]", {57}},
        {L"[{\"id\":\" 60 \"},{\"id\":57.9},{\"id\":\"x7\"},{\"id\":null}]", {60, 57, 0, 0}},
        {L"[{\"id\":99999999999}]", {2147483647}},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseUnreadIds(c.text), c.ids) << c.text;
}

TEST(SupportPages, BarePagesAndPseudoLinks) {
    struct Case {
        std::wstring url;
        bool bare;
    } cases[] = {
        {kSite + L"?to=write-question", true},
        {kSite + L"?to=write-question&cat=2", true},
        {kSite + L"?to=question&id=57", true},
        {kSite + L"?to=question&id=57&guid=G", false},  // already has the parameters
        {kSite + L"?to=my-feedback", true},
        {L"HTTPS://S.TEST/talvane_feedback/index.php?TO=MY-FEEDBACK", true},  // equality ignores case
        {kSite + L"?to=my-feedback&page=2", false},
        {L"HTTPS://S.TEST/talvane_feedback/index.php?to=question&id=1", false},  // prefixes keep case
        {kSite + L"?to=home", false},
        {L"https://elsewhere.test/?to=question", false},
        {L"javascript:screenshot;", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsBareSupportPage(c.url, kSite), c.bare) << c.url;

    EXPECT_EQ(PseudoLinkOf(L"javascript:screenshot;"), TPseudoLink::plScreenshot);
    EXPECT_EQ(PseudoLinkOf(L"javascript:add-image;"), TPseudoLink::plAddImage);
    EXPECT_EQ(PseudoLinkOf(L"javascript:add-file;"), TPseudoLink::plAddFile);
    EXPECT_EQ(PseudoLinkOf(L"javascript:add-file"), TPseudoLink::plNone);
    EXPECT_EQ(PseudoLinkOf(L"JAVASCRIPT:screenshot;"), TPseudoLink::plNone);
    EXPECT_EQ(PseudoLinkOf(L"javascript:screenshot; "), TPseudoLink::plNone);
}

TEST(SupportPages, CallbackScripts) {
    EXPECT_EQ(UploadBeginScript(L"C:\\Temp\\orva1A2.tmp.png"), L"uploadBegain(\"orva1A2.tmp.png\", \".png\")");
    EXPECT_EQ(UploadBeginScript(L"C:\\x\\README"), L"uploadBegain(\"README\", \"\")");
    EXPECT_EQ(UploadCallbackScript(L"D:\\a b\\shot.jpg", L"{\"url\":\"http://x/1.jpg\",\"n\":\"a b\"}"),
              L"uploadCallback(\"shot.jpg\", \"%7B%22url%22%3A%22http%3A%2F%2Fx%2F1.jpg%22%2C%22n%22%3A%22a+b%22%7D\")");
    EXPECT_EQ(UploadCallbackScript(L"f.zip", kUploadFailureAnswer),
              L"uploadCallback(\"f.zip\", \"%7B%22err%22%3A%22upload+failure%22%7D\")");
    // A name can never end the script's string early.
    EXPECT_EQ(UploadBeginScript(L"C:\\x\\a\u2028b\".png"), L"uploadBegain(\"a\\u2028b\\\".png\", \".png\")");
    EXPECT_EQ(JsStringText(L"a\\b\n"), L"a\\\\b\\u000a");
}

TEST(SupportPages, ContentTypeByExtension) {
    struct Case {
        const wchar_t* name;
        const char* type;
    } cases[] = {{L"a.png", "image/png"},   {L"A.JPG", "image/jpeg"},   {L"a.jpeg", "image/jpeg"},
                 {L"a.gif", "image/gif"},   {L"a.zip", "application/zip"}, {L"a.7z", "application/x-7z-compressed"},
                 {L"a.rar", "application/x-rar-compressed"}, {L"a.bin", "application/octet-stream"},
                 {L"noext", "application/octet-stream"}};
    for (const auto& c : cases) EXPECT_EQ(ContentTypeOf(c.name), c.type) << c.name;
}

TEST(SupportPages, MultipartBodyHasOneFilePart) {
    std::string body = MultipartBody("BND", {{"file", L"sh\u00f6t\".png", "image/png", std::string("\x89PNG\0\r\n", 7)}});
    std::string expected =
        "--BND\r\n"
        "Content-Disposition: form-data; name=\"file\"; filename=\"sh\xC3\xB6t%22.png\"\r\n"
        "Content-Type: image/png\r\n\r\n";
    expected += std::string("\x89PNG\0\r\n", 7);
    expected += "\r\n--BND--\r\n";
    EXPECT_EQ(body, expected);
    EXPECT_EQ(MultipartContentType("BND"), "multipart/form-data; boundary=BND");
}

}  // namespace
