// The crash reporter of the real program: the test copy fails on purpose with
// an armed daily task in its settings; the report and the minidump are where
// the message says, and the settings on disk are what they were.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "shell/CrashReport.h"
#include "system/FileVersion.h"
#include "system/OsFacts_win.h"
#include "system/TextUtil.h"
#include "tests/wine/WineTestSupport.h"

namespace {

std::string FileBytes(const std::wstring& path) {
    std::ifstream in(WideToUtf8(path), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The message box of a process: its text, once it is shown.
HWND WaitForMessageBox(DWORD pid, DWORD timeoutMs, std::wstring& text) {
    struct Search {
        DWORD Pid;
        HWND Found = nullptr;
    } search{pid};
    for (DWORD waited = 0; waited < timeoutMs && !search.Found; waited += 100) {
        EnumWindows(
            [](HWND w, LPARAM lp) -> BOOL {
                auto* s = reinterpret_cast<Search*>(lp);
                wchar_t cls[16] = {};
                GetClassNameW(w, cls, 16);
                if (WindowProcessId(w) == s->Pid && std::wstring(cls) == L"#32770" && IsWindowVisible(w)) {
                    s->Found = w;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        if (!search.Found) Sleep(100);
    }
    if (search.Found) {
        wchar_t buffer[1024] = {};
        GetDlgItemTextW(search.Found, 0xFFFF, buffer, 1024);  // the message box's text
        text = buffer;
    }
    return search.Found;
}

class CrashReportWine : public testing::Test {
protected:
    TTempFolder dir;
    std::wstring exe, config, report, dump;

    void SetUp() override {
        EndAllDormero();
        std::wstring from = ExtractFolderPart(DormeroExePath());
        exe = dir.Path() + L"\\DormeroTest.exe";
        ASSERT_TRUE(CopyFileW((from + L"DormeroTest.exe").c_str(), exe.c_str(), FALSE));
        std::wstring langs = dir.Path() + L"\\Languages";
        CreateDirectoryW(langs.c_str(), nullptr);
        ASSERT_TRUE(CopyFileW((from + L"Languages\\English.ini").c_str(), (langs + L"\\English.ini").c_str(), FALSE));
        // A settings file beside the program keeps the data folder there.
        config = dir.Path() + L"\\config.ini";
        report = dir.Path() + L"\\" + kCrashReportFile;
        dump = dir.Path() + L"\\" + kCrashDumpFile;
        SYSTEMTIME three{};
        three.wYear = 2000;
        three.wMonth = 1;
        three.wDay = 1;
        three.wHour = 3;
        wchar_t time[64] = {};
        GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, 0, &three, nullptr, time, 64);
        WriteBytes(config, "[Settings]\r\nLanguage=English\r\nstarted=1\r\nTimeCase=3\r\nAction=0\r\nFiveRember=0\r\n"
                           "ShowFuture=0\r\nDialyTime=" + WideToUtf8(time) + "\r\n");
    }
    void TearDown() override {
        EndAllDormero();
        SetEnvironmentVariableW(L"DORMERO_TEST_CRASH", nullptr);
        for (const auto& f : {config, report, dump, dir.Path() + L"\\Languages\\English.ini"}) DeleteFileW(f.c_str());
        RemoveDirectoryW((dir.Path() + L"\\Languages").c_str());
    }

    // Starts the test copy with the armed task, lets it fail,
    // answers the message and returns the process's exit code.
    DWORD CrashOnPurpose(std::wstring& message) {
        SetEnvironmentVariableW(L"DORMERO_TEST_CRASH", L"1");
        TStartedProcess app;
        if (!app.Start(exe, L"-a")) return 0;
        HWND box = WaitForMessageBox(app.Pid(), 180000, message);
        if (!box) return STILL_ACTIVE;
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        return app.WaitExit(60000);
    }
};

// Wine drops a fault inside a window procedure instead of letting it reach the
// process's handler, so the test copy fails through std::terminate.
TEST_F(CrashReportWine, AnUnexpectedErrorLeavesTheReportTheDumpAndTheArmedTask) {
    std::string old;
    for (int i = 0; old.size() < kCrashReportMaxBytes - 100; ++i) old += "older report line " + std::to_string(i) + "\r\n";
    WriteBytes(report, old);
    const std::string before = FileBytes(config);
    std::wstring message;
    EXPECT_EQ(CrashOnPurpose(message), 3u);
    EXPECT_EQ(message, CrashMessageText(L"", report)) << WideToUtf8(message);

    // Appended after the older reports, whose oldest lines went, whole.
    std::string text = FileBytes(report);
    EXPECT_LE(text.size(), kCrashReportMaxBytes);
    EXPECT_EQ(text.rfind("older report line ", 0), 0u);
    EXPECT_NE(old.find("\n" + text.substr(0, text.find('\r')) + "\r\n"), std::string::npos);
    size_t entry = text.find("==== Dormero ");
    ASSERT_NE(entry, std::string::npos) << text;
    text = text.substr(entry);
    TFixedFileInfo version;
    ReadVersionInfo(exe, version);
    EXPECT_EQ(text.rfind("==== Dormero " + WideToUtf8(FormatFileVersion(version)) + " stopped at ", 0), 0u) << text;
    EXPECT_NE(text.find("\r\nError: std::terminate: crash on purpose\r\n"), std::string::npos) << text;
    // The frames from the handler outwards, the first in the program itself,
    // the system's named.
    EXPECT_NE(text.find("\r\nStack:\r\n  DormeroTest.exe"), std::string::npos) << text;
    EXPECT_NE(text.find("DispatchMessageW"), std::string::npos) << text;

    std::string minidump = FileBytes(dump);
    ASSERT_GE(minidump.size(), 32u);
    EXPECT_EQ(minidump.substr(0, 4), "MDMP");

    // The armed task is on disk as it was: nothing was saved on the way out.
    EXPECT_EQ(FileBytes(config), before);
}

// Fault: both files were opened to be overwritten, and through links planted under
// their names the elevated program overwrote other files with the dump and the report.
TEST_F(CrashReportWine, LinksPlantedUnderTheReportsNamesAreNotWrittenThrough) {
    TTempFolder elsewhere;
    const std::string secret = "another file's text, not the user's to read\r\n";
    const std::wstring victims[] = {elsewhere.Path() + L"\\victim-report.txt", elsewhere.Path() + L"\\victim-dump.bin"};
    const std::wstring* names[] = {&report, &dump};
    for (int i = 0; i < 2; ++i) {
        WriteBytes(victims[i], secret);
        ASSERT_TRUE(CreateHardLinkW(names[i]->c_str(), victims[i].c_str(), nullptr));
    }
    std::wstring message;
    EXPECT_EQ(CrashOnPurpose(message), 3u);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(WideToUtf8(*names[i]));
        EXPECT_EQ(FileBytes(victims[i]), secret) << "the linked file stays as it was";
        DeleteFileW(victims[i].c_str());
    }
    // Both written all the same, new, without the other file's text.
    const std::string text = FileBytes(report);
    EXPECT_NE(text.find("crash on purpose"), std::string::npos) << text;
    EXPECT_EQ(text.find("another file's text"), std::string::npos) << text;
    EXPECT_EQ(FileBytes(dump).substr(0, 4), "MDMP");
}

}  // namespace
