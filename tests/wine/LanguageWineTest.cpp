// The language files through the Windows profile functions under Wine: the
// shipped files read the same as the strict reader reads them, the folder
// search, 8-bit and hostile files, and the plain message that ends a start
// without any language file.
#include <gtest/gtest.h>
#include <windows.h>

#include "settings/IniFile.h"
#include "settings/Language_win.h"
#include "settings/LanguageMatch.h"
#include "system/OsFacts_win.h"
#include "system/TextUtil.h"
#include "tests/settings/LanguageTestFiles.h"
#include "tests/wine/WineTestSupport.h"

namespace {

std::string Utf16File(const std::wstring& text) {
    std::string bytes = "\xFF\xFE";
    for (wchar_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>((c >> 8) & 0xFF));
    }
    return bytes;
}

TEST(LanguageWine, TheProfileFunctionsReadTheShippedFilesAsShipped) {
    auto host = MakeWin32LanguageHost();
    std::wstring folder = ExtractFolderPart(ModuleFileName()) + L"Languages\\";
    for (const auto& name : ShippedLanguageNames()) {
        TLanguageTable expected = ReadShippedFile(name).Table;
        std::wstring path = folder + name + L".ini";
        auto file = host->LoadFile(path);
        ASSERT_TRUE(file) << name;
        EXPECT_EQ(file->Sections().size(), expected.Sections().size()) << name;
        for (const auto& s : expected.Sections())
            for (const auto& k : expected.Keys(s)) {
                std::wstring want = *expected.Read(s, k);
                EXPECT_EQ(file->Read(s, k).value_or(L"(missing)"), want) << name << L": " << s << L"/" << k;
                EXPECT_EQ(host->ReadFromDisk(path, s, k, L"").value_or(L"(failed)"), want) << name << L": " << k;
            }
    }
}

TEST(LanguageWine, TheRealHostRunsTheLookupWithItsFallbacks) {
    TTempFolder app;
    std::wstring folder = app.Path() + L"\\Languages\\";
    CreateDirectoryW(folder.c_str(), nullptr);
    WriteBytes(folder + L"English.ini", Utf16File(L"[Translation]\r\npmExit=Exit\r\npmShow=Show Main Form\r\n"
                                                  L"LangCode=0409\r\n"));
    WriteBytes(folder + L"German.ini", Utf16File(L"[Translation]\r\npmExit=Beenden\r\npmShow=\r\nLangCode=0407|\r\n"
                                                 L"DefaultCharSet=GB2312_CHARSET\r\n"
                                                 L"[Lang]\r\nDefaultFont=Arial\r\nDefaultFontSize=11\r\n"));
    WriteBytes(folder + L"notes.txt", "not a language");
    CreateDirectoryW((folder + L"Folder.ini").c_str(), nullptr);

    auto host = MakeWin32LanguageHost();
    TLanguagePack pack{*host};
    std::vector<std::wstring> langs = pack.ListLanguages(app.Path());
    std::sort(langs.begin(), langs.end());
    EXPECT_EQ(langs, (std::vector<std::wstring>{L"English", L"German"}));

    std::wstring language, langFile;
    ASSERT_TRUE(pack.LoadLanguage(app.Path(), L"German", language, langFile));
    EXPECT_EQ(language, L"German");
    EXPECT_EQ(pack.GetLangText(lk::pmExit), L"Beenden");
    EXPECT_EQ(pack.GetLangText(lk::pmShow), L"Show Main Form");
    EXPECT_EQ(pack.GetLangText(lk::pmAbout), L"About..");
    EXPECT_EQ(pack.GetLangFontName(), L"Arial");
    EXPECT_EQ(pack.GetLangFontSize(), 11);
    EXPECT_EQ(pack.GetLangCharset(), GB2312_CHARSET);

    RemoveDirectoryW((folder + L"Folder.ini").c_str());
    for (const wchar_t* f : {L"English.ini", L"German.ini", L"notes.txt"}) DeleteFileW((folder + f).c_str());
    RemoveDirectoryW(folder.c_str());
}

// The preferred UI languages come as locale names, the UI language first, and the
// first-run rule reads the same language from the name as from the identifier.
TEST(LanguageWine, ThePreferredUILanguagesAreLocaleNamesLedByTheUILanguage) {
    auto host = MakeWin32LanguageHost();
    const std::vector<std::wstring> names = host->PreferredUILanguages();
    ASSERT_FALSE(names.empty());
    for (const auto& name : names) {
        EXPECT_FALSE(name.empty());
        EXPECT_NE(LocaleNameToLCID(name.c_str(), 0), 0u) << name;
    }
    const LANGID ui = host->UserUILanguage();
    EXPECT_EQ(PRIMARYLANGID(LANGIDFROMLCID(LocaleNameToLCID(names[0].c_str(), 0))), PRIMARYLANGID(ui)) << names[0];
    EXPECT_EQ(ShippedLanguageForLocaleName(names[0]), ShippedLanguageForLangId(ui)) << names[0];
}

TEST(LanguageWine, AnEightBitFileWithoutByteOrderMarkReads) {
    TTempFolder dir;
    std::wstring path = dir.Path() + L"\\Plain.ini";
    WriteBytes(path, "[Translation]\r\npmExit=Quit\r\nLangCode=0409|0809\r\n");
    auto host = MakeWin32LanguageHost();
    auto file = host->LoadFile(path);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->Read(L"translation", L"PMEXIT").value_or(L""), L"Quit");
    EXPECT_EQ(host->ReadFromDisk(path, L"Translation", L"LangCode", L"").value_or(L""), L"0409|0809");
}

TEST(LanguageWine, AHostileFileIsReadWithinBounds) {
    TTempFolder dir;
    std::wstring path = dir.Path() + L"\\Hostile.ini";
    std::wstring text = L"garbage without equals\r\n[Translation]\r\n=no key\r\nline without equals\r\npmExit=";
    text += std::wstring(100000, L'x');
    text += L"\r\npmShow=a";
    text.push_back(L'\0');
    text += L"b\r\n[Translation]\r\npmShow=second section\r\n[Message]\r\nMinutes=Min\r\n";
    WriteBytes(path, Utf16File(text));

    auto host = MakeWin32LanguageHost();
    auto file = host->LoadFile(path);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->Read(L"Translation", L"pmExit").value_or(L"").size(), 2047u);
    EXPECT_EQ(host->ReadFromDisk(path, L"Translation", L"pmExit", L"").value_or(L"").size(), 2047u);
    EXPECT_EQ(file->Read(L"Message", L"Minutes").value_or(L""), L"Min");
    // A file of NUL bytes and an empty file are languages without texts.
    WriteBytes(path, std::string(64, '\0'));
    ASSERT_TRUE(host->LoadFile(path));
    WriteBytes(path, "");
    ASSERT_TRUE(host->LoadFile(path));
    EXPECT_FALSE(host->LoadFile(dir.Path() + L"\\Missing.ini"));
    // Past the reader's bounds (lines here) the file is refused whole.
    std::string many = "[Translation]\r\npmExit=Quit\r\n";
    for (size_t i = 0; i < kIniMaxLines; ++i) many += "a=b\r\n";
    WriteBytes(path, many);
    EXPECT_FALSE(host->LoadFile(path));
}

// The parent below starts this as a child: no language file anywhere.
TEST(WineHelpers, LanguageWithoutAnyFile) {
    if (!IsChildRun()) GTEST_SKIP() << "only as a child of NoLanguageFileEndsTheStart";
    auto host = MakeWin32LanguageHost();
    TLanguagePack pack{*host};
    std::wstring language, langFile;
    std::wstring app = L"C:\\no-such-dormero-folder\\";
    pack.LoadLanguage(app, pack.PickLanguage(app, pack.ListLanguages(app)), language, langFile);
    ExitProcess(3);  // only reached when the start went on
}

struct TFoundBox {
    DWORD Pid = 0;
    HWND Box = nullptr;
};

BOOL CALLBACK FindBoxOf(HWND hwnd, LPARAM param) {
    auto* found = reinterpret_cast<TFoundBox*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    wchar_t cls[32] = {};
    GetClassNameW(hwnd, cls, 32);
    if (pid == found->Pid && wcscmp(cls, L"#32770") == 0 && IsWindowVisible(hwnd)) {
        found->Box = hwnd;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK CollectTexts(HWND hwnd, LPARAM param) {
    wchar_t text[512] = {};
    GetWindowTextW(hwnd, text, 512);
    *reinterpret_cast<std::wstring*>(param) += std::wstring(text) + L"|";
    return TRUE;
}

TEST(LanguageWine, NoLanguageFileEndsTheStartWithThePlainMessage) {
    TStartedProcess child;
    ASSERT_TRUE(child.Start(DormeroTestRunnerPath(), L"--gtest_filter=WineHelpers.LanguageWithoutAnyFile"));
    TFoundBox found{child.Pid()};
    for (int i = 0; i < 200 && !found.Box; ++i) {
        Sleep(100);
        EnumWindows(FindBoxOf, reinterpret_cast<LPARAM>(&found));
    }
    ASSERT_NE(found.Box, nullptr) << "the message box shows";
    std::wstring texts;
    EnumChildWindows(found.Box, CollectTexts, reinterpret_cast<LPARAM>(&texts));
    EXPECT_NE(texts.find(kNoLanguageFileMessage), std::wstring::npos) << texts;
    PostMessageW(found.Box, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(child.WaitExit(20000), 0u);
}

}  // namespace
