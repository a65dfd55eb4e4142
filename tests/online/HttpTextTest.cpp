#include <gtest/gtest.h>

#include "online/HttpText.h"
#include "online/WebAddress.h"

namespace {

TEST(HttpText, FormFieldsAreUrlEncodedInListOrder) {
    struct Case {
        std::vector<std::wstring> fields;
        std::string body;
    } cases[] = {
        {{}, ""},
        {{L"version=2.07.108", L"pid=12", L"guid={0A1B-FF}", L"first=1"},
         "version=2.07.108&pid=12&guid=%7B0A1B-FF%7D&first=1"},
        {{L"z=last", L"a=first"}, "z=last&a=first"},
        {{L"text=a b&c=d+e"}, "text=a+b%26c%3Dd%2Be"},
        {{L"name=\u00e9\u4e2d"}, "name=%C3%A9%E4%B8%AD"},
        {{L"empty=", L"=novalue"}, "empty=&=novalue"},
        {{L"bare"}, "bare"},
        {{L"keep=-._*~"}, "keep=-._*%7E"},
    };
    for (const auto& c : cases) EXPECT_EQ(EncodeFormFields(c.fields), c.body) << c.body;
}

TEST(HttpText, OnlyTheFirstHttpsIsDowngraded) {
    struct Case {
        const wchar_t* url;
        const wchar_t* expected;
    } cases[] = {
        {L"https://a.test/x?back=https://b.test", L"http://a.test/x?back=https://b.test"},
        {L"http://a.test/?u=https://b.test", L"http://a.test/?u=http://b.test"},
        {L"HTTPS://a.test/", L"HTTPS://a.test/"},
        {L"", L""},
    };
    for (const auto& c : cases) EXPECT_EQ(DowngradeHttps(c.url), c.expected) << c.url;
}

TEST(HttpText, BodyIsCutAtTheFirstZeroByte) {
    using namespace std::string_literals;
    EXPECT_EQ(UpToFirstZero("abc\0def\0"s), "abc");
    EXPECT_EQ(UpToFirstZero("\0abc"s), "");
    EXPECT_EQ(UpToFirstZero("abc"), "abc");
    EXPECT_EQ(UpToFirstZero(""), "");
}

TEST(HttpText, DebugLines) {
    EXPECT_EQ(DebugLine(L"%s %s", {std::wstring(L"http://x"), std::wstring(L"timed out")}), L"http://x timed out\r\n");
    EXPECT_EQ(DebugLine(L"plain %s", {}), L"plain %s\r\n");
    EXPECT_EQ(DebugLine(L"n=%d", {int64_t{5}}), L"n=5\r\n");
    // Values that do not fit: the bare format, without a line break.
    EXPECT_EQ(DebugLine(L"%s %s", {std::wstring(L"one")}), L"%s %s");
    EXPECT_EQ(DebugLine(L"%d", {std::wstring(L"text")}), L"%d");
}

TEST(WebAddress, OnlyWebAndMailAddressesAreOpened) {
    struct Case {
        const wchar_t* address;
        bool openable;
    } cases[] = {
        {L"https://dormero.app/download", true},
        {L"HTTP://dormero.app/", true},
        {L"mailto:help@dormero.app", true},
        {L"", false},
        {L"https://", false},
        {L"c:\\windows\\system32\\calc.exe", false},
        {L"calc.exe", false},
        {L"file:///c:/windows/win.ini", false},
        {L"\\\\server\\share\\setup.exe", false},
        {L"javascript:alert(1)", false},
        {L" https://dormero.app/", false},
        {L"https://dormero.app/ -extoff", false},
        {L"https://dormero.app/\"x", false},
        {L"https://dormero.app/\nx", false},
        {L"httpsx://dormero.app/", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsOpenableWebAddress(c.address), c.openable) << c.address;
}

}  // namespace
