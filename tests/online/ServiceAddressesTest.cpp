#include <gtest/gtest.h>

#include "online/ServiceAddresses.h"

namespace {

TEST(ServiceAddresses, DefaultsUseHttpsWithTheFixedPaths) {
    TServiceHosts hosts;
    EXPECT_EQ(UpdateServiceUrl(hosts), L"https://online.dormero.app/software_update/getinfo.php?p_id=11");
    EXPECT_EQ(NewsServiceUrl(hosts, kNewsProductId), L"https://online.dormero.app/messages/index.php?to=checknews&pid=13");
    EXPECT_EQ(InstallRecordServiceUrl(hosts), L"https://online.dormero.app/index.php?r=install-record/add-record");
}

TEST(ServiceAddresses, WhichBasesAreTaken) {
    struct Case {
        const wchar_t* base;
        bool valid;
    } cases[] = {
        {L"https://example.org", true},
        {L"HTTP://127.0.0.1:8765", true},
        {L"http://127.0.0.1:8765/", true},
        {L"https://example.org/mirror/dormero", true},
        {L"http://[::1]:8080", true},
        {L"http://[::1]", true},
        {L"ftp://example.org", false},
        {L"example.org", false},
        {L"file:///c:/windows", false},
        {L"https://", false},
        {L"https:///path", false},
        {L"https://user:secret@example.org", false},
        {L"https://example.org:", false},
        {L"https://example.org:123456", false},
        {L"https://example.org:80a", false},
        {L"https://example.org/a?x=1", false},
        {L"https://example.org/#top", false},
        {L"https://exa mple.org", false},
        {L"https://example.org\\x", false},
        {L"https://example.org\tx", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsValidServiceBase(c.base), c.valid) << c.base;
}

TEST(ServiceAddresses, OverrideFile) {
    struct Case {
        const wchar_t* file;
        const wchar_t* update;
        const wchar_t* news;
        const wchar_t* install;
    } cases[] = {
        {L"", kDefaultServiceBase, kDefaultServiceBase, kDefaultServiceBase},
        {L"Host=http://127.0.0.1:9000", L"http://127.0.0.1:9000", L"http://127.0.0.1:9000", L"http://127.0.0.1:9000"},
        // One service of its own wins over Host, in whichever order.
        {L"news = http://n.test/\r\nHost=http://all.test", L"http://all.test", L"http://n.test", L"http://all.test"},
        {L"\xFEFF[Services]\nUpdate=https://u.test\nInstallRecord=https://i.test/base//", L"https://u.test",
         kDefaultServiceBase, L"https://i.test/base"},
        // Comments, other sections, lines without "=", unknown names and bad values are ignored.
        {L"; Host=http://c.test\n# Host=http://c.test\n[Other]\nHost=http://o.test\n[services]\nnoise\nColour=red\n"
         L"Update=c:\\evil.exe\nNews=http://ok.test",
         kDefaultServiceBase, L"http://ok.test", kDefaultServiceBase},
    };
    for (const auto& c : cases) {
        TServiceHosts h = ApplyServiceOverrides(c.file);
        EXPECT_EQ(h.Update, c.update) << c.file;
        EXPECT_EQ(h.News, c.news) << c.file;
        EXPECT_EQ(h.InstallRecord, c.install) << c.file;
    }
    TServiceHosts local = ApplyServiceOverrides(L"Host=http://127.0.0.1:8765/");
    EXPECT_EQ(UpdateServiceUrl(local), L"http://127.0.0.1:8765/software_update/getinfo.php?p_id=11");
}

TEST(ServiceAddresses, WebPagesFollowOnlyTheirOwnLine) {
    EXPECT_EQ(WebPageUrl(TServiceHosts{}, L"/help.html"), L"https://www.dormero.app/help.html");
    EXPECT_EQ(WebPageUrl(ApplyServiceOverrides(L"Host=http://127.0.0.1:8765"), L"/"), L"https://www.dormero.app/")
        << "pointing the services at a test server leaves the web site alone";
    EXPECT_EQ(WebPageUrl(ApplyServiceOverrides(L"Web=https://mirror.example/site/"), L"/eula.html"),
              L"https://mirror.example/site/eula.html");
    EXPECT_EQ(WebPageUrl(ApplyServiceOverrides(L"Web=file:///c:/windows/notepad.exe"), L"/"),
              L"https://www.dormero.app/")
        << "only web addresses are taken";
}

}  // namespace
