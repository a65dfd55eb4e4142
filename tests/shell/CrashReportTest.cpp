// The crash report's text: what an entry holds, the cap of the report file
// with its oldest part dropped, and the message that names the report.
#include <gtest/gtest.h>

#include "shell/CrashReport.h"

namespace {

TEST(CrashReport, AnEntryHoldsTheVersionTheTimeTheErrorAndTheStack) {
    TCrashFacts facts{L"2.0.7.108", L"2026-12-13 23:59:59",
                      L"Access violation (0xC0000005) at 0x0000000140001234, writing 0x0000000000000000",
                      {L"Dormero.exe!TFrmASMain::tmr1Timer+0x1A", L"user32.dll+0x2F00", L"J\u00fcrgen.dll+0x10"}};
    EXPECT_EQ(FormatCrashEntry(facts),
              "==== Dormero 2.0.7.108 stopped at 2026-12-13 23:59:59 ====\r\n"
              "Error: Access violation (0xC0000005) at 0x0000000140001234, writing 0x0000000000000000\r\n"
              "Stack:\r\n"
              "  Dormero.exe!TFrmASMain::tmr1Timer+0x1A\r\n"
              "  user32.dll+0x2F00\r\n"
              "  J\xC3\xBCrgen.dll+0x10\r\n"
              "\r\n");
    facts.Stack.clear();
    EXPECT_NE(FormatCrashEntry(facts).find("Stack:\r\n  (none)\r\n"), std::string::npos);
}

TEST(CrashReport, TheReportKeepsItsNewestHundredThousandBytes) {
    const std::string entry = "==== new ====\r\nError: x\r\n\r\n";
    std::string oldLines;
    for (int i = 0; oldLines.size() < kCrashReportMaxBytes; ++i) oldLines += "old line " + std::to_string(i) + "\r\n";

    struct Case {
        const char* what;
        std::string old;
    } cases[] = {
        {"no report yet", ""},
        {"room left", "==== old ====\r\n"},
        {"exactly full", std::string(kCrashReportMaxBytes - entry.size(), 'o')},
        {"over the cap", oldLines},
        {"one long line", std::string(kCrashReportMaxBytes * 2, 'z')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string all = c.old + entry;
        std::string kept = AppendCrashEntry(c.old, entry);
        EXPECT_LE(kept.size(), kCrashReportMaxBytes);
        // The newest part stays whole: the kept text is the tail of old + entry.
        ASSERT_GE(all.size(), kept.size());
        EXPECT_EQ(all.substr(all.size() - kept.size()), kept);
        if (all.size() <= kCrashReportMaxBytes) {
            EXPECT_EQ(kept, all);
        }
    }
    // Lines are dropped whole, oldest first.
    std::string kept = AppendCrashEntry(oldLines, entry);
    EXPECT_EQ(kept.rfind("old line ", 0), 0u) << kept.substr(0, 40);
    EXPECT_NE(oldLines.find("\r\n" + kept.substr(0, kept.find('\r')) + "\r\n"), std::string::npos);
    EXPECT_GT(kept.size(), kCrashReportMaxBytes - 40);

    // A cap smaller than the entry keeps the entry's end.
    EXPECT_EQ(AppendCrashEntry("", "abc\r\ndef\r\n", 6), "def\r\n");
}

TEST(CrashReport, TheMessageNamesTheReport) {
    const std::wstring path = L"C:\\Users\\anna\\AppData\\Roaming\\Dormero\\bugreport.txt";
    EXPECT_EQ(CrashMessageText(L"Ein Bericht liegt in %s.", path), L"Ein Bericht liegt in " + path + L".");
    // A translation that cannot take the path gives the built-in text with it.
    for (const wchar_t* broken : {L"", L"Ein Bericht liegt bereit.", L"Bericht: %d", L"%1:s %0:s"}) {
        std::wstring text = CrashMessageText(broken, path);
        EXPECT_NE(text.find(path), std::wstring::npos) << text.size();
        EXPECT_EQ(text.rfind(L"Dormero stopped after an unexpected error.", 0), 0u);
    }
}

}  // namespace
