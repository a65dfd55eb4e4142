// The registry class and the user identifier against Wine's real registry, on
// keys of their own under HKEY_CURRENT_USER that are removed afterwards.
#include <gtest/gtest.h>
#include <windows.h>

#include "settings/UserGuid.h"
#include "system/Registry.h"
#include "system/WinHandles.h"

namespace {

class RegistryWine : public testing::Test {
protected:
    std::wstring Path = L"Software\\DormeroTest-" + std::to_wstring(GetCurrentProcessId());

    void SetUp() override {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, Path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                  nullptr),
                  ERROR_SUCCESS);
        TRegKey owned(key);
        const wchar_t text[] = L"{ABC}";
        const wchar_t expand[] = L"%TEMP%\\x";
        DWORD ten = 10;
        unsigned long long big = 0x100000001ull;
        const BYTE bytes[] = {1, 2, 255};
        RegSetValueExW(key, L"sz", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof(text));
        RegSetValueExW(key, L"exp", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(expand), sizeof(expand));
        RegSetValueExW(key, L"dw", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&ten), sizeof(ten));
        RegSetValueExW(key, L"q", 0, REG_QWORD, reinterpret_cast<const BYTE*>(&big), sizeof(big));
        RegSetValueExW(key, L"bin", 0, REG_BINARY, bytes, sizeof(bytes));
        HKEY sub = nullptr;
        ASSERT_EQ(RegCreateKeyExW(key, L"Sub", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr), ERROR_SUCCESS);
        TRegKey ownedSub(sub);
        RegSetValueExW(sub, L"inner", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"deep"), sizeof(L"deep"));
        HKEY empty = nullptr;
        ASSERT_EQ(RegCreateKeyExW(key, L"Empty", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &empty, nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(empty);
    }
    void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, Path.c_str()); }
};

TEST_F(RegistryWine, ReadValueTextEdges) {
    std::wstring text = L"untouched";
    EXPECT_FALSE(ReadRegValueText(HKEY_CURRENT_USER, Path + L"\\Missing", L"guid", false, text));
    EXPECT_EQ(text, L"untouched");

    EXPECT_TRUE(ReadRegValueText(HKEY_CURRENT_USER, Path + L"\\Empty", L"guid", false, text));
    EXPECT_EQ(text, L"");

    EXPECT_TRUE(ReadRegValueText(HKEY_CURRENT_USER, Path, L"sz", false, text));
    EXPECT_EQ(text, L"{ABC}");
    EXPECT_TRUE(ReadRegValueText(HKEY_CURRENT_USER, Path, L"dw", true, text));
    EXPECT_EQ(text, L"10");
}

TEST_F(RegistryWine, ValuesAsText) {
    TOrvaRegistry reg;
    EXPECT_EQ(reg.RootKey(), HKEY_CURRENT_USER);
    EXPECT_EQ(reg.RootKeyName(), L"HKEY_CURRENT_USER");
    EXPECT_EQ(reg.Access(), kKeyAllAccess);
    ASSERT_TRUE(reg.OpenKeyReadOnly(Path));
    EXPECT_EQ(reg.Access(), kKeyRead);
    EXPECT_EQ(reg.LastError(), ERROR_SUCCESS);
    EXPECT_EQ(reg.LastErrorMsg(), L"");

    EXPECT_EQ(reg.GetDataAsString(L"dw", true), L"dword:0000000A");
    EXPECT_EQ(reg.GetDataAsString(L"dw", false), L"10");
    EXPECT_EQ(reg.GetDataAsString(L"bin", true), L"hex(3):01,02,FF");
    EXPECT_EQ(reg.GetDataAsString(L"bin", false), L"01,02,FF");
    EXPECT_EQ(reg.GetDataAsString(L"q", false), L"4294967297");
    EXPECT_EQ(reg.GetDataAsString(L"q", true), L"hex(b):01,00,00,00,01,00,00,00");
    EXPECT_EQ(reg.GetDataAsString(L"exp", false), L"%TEMP%\\x");
    EXPECT_EQ(reg.GetDataAsString(L"sz", true), L"{ABC}");
    EXPECT_EQ(reg.GetDataAsString(L"none", false), L"");
    EXPECT_EQ(reg.LastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(reg.LastErrorMsg().empty());
}

TEST_F(RegistryWine, TypedReads) {
    TOrvaRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(Path));

    TRegDataInfoEx info;
    ASSERT_TRUE(reg.GetDataInfo(L"bin", info));
    EXPECT_EQ(info.RegData, REG_BINARY);
    EXPECT_EQ(info.DataSize, 3u);
    EXPECT_FALSE(reg.GetDataInfo(L"none", info));

    BYTE buffer[8] = {};
    uint32_t type = 0;
    EXPECT_EQ(reg.GetData(L"bin", buffer, type, sizeof(buffer)), 3);
    EXPECT_EQ(type, REG_BINARY);
    EXPECT_EQ(buffer[2], 255);
    EXPECT_EQ(reg.GetData(L"q", buffer, type, 4), -1);  // does not fit

    int32_t n = 77;
    EXPECT_TRUE(reg.ReadInteger(L"dw", n));
    EXPECT_EQ(n, 10);
    n = 77;
    EXPECT_FALSE(reg.ReadInteger(L"bin", n));
    EXPECT_FALSE(reg.ReadInteger(L"none", n));
    EXPECT_EQ(n, 77);

    EXPECT_EQ(reg.ReadInteger64(L"q"), 0x100000001ll);
    EXPECT_EQ(reg.ReadInteger64(L"dw"), 0);

    BYTE small[2] = {9, 9};
    EXPECT_EQ(reg.ReadBinaryData(L"bin", small, sizeof(small)), 3u);
    EXPECT_EQ(small[0], 9);  // too small: nothing copied
    BYTE enough[3] = {};
    EXPECT_EQ(reg.ReadBinaryData(L"bin", enough, sizeof(enough)), 3u);
    EXPECT_EQ(enough[1], 2);
}

TEST_F(RegistryWine, RelativeAndAbsolutePaths) {
    TOrvaRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(L"\\" + Path));
    EXPECT_EQ(reg.CurrentPath(), Path);
    HKEY first = reg.CurrentKey();

    ASSERT_TRUE(reg.OpenKeyReadOnly(L"Sub"));  // below the open key
    EXPECT_EQ(reg.CurrentPath(), Path + L"\\Sub");
    EXPECT_NE(reg.CurrentKey(), first);
    EXPECT_EQ(reg.GetDataAsString(L"inner", false), L"deep");

    // A failed open leaves the open key as it was.
    EXPECT_FALSE(reg.OpenKeyReadOnly(L"Nowhere"));
    EXPECT_EQ(reg.LastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(reg.CurrentPath(), Path + L"\\Sub");
    EXPECT_EQ(reg.GetDataAsString(L"inner", false), L"deep");

    ASSERT_TRUE(reg.OpenKeyReadOnly(L"\\" + Path + L"\\Empty"));  // from the root again
    EXPECT_EQ(reg.CurrentPath(), Path + L"\\Empty");

    reg.SetRootKey(HKEY_LOCAL_MACHINE);  // a new root closes the open key
    EXPECT_EQ(reg.CurrentKey(), nullptr);
    EXPECT_EQ(reg.CurrentPath(), L"");
    EXPECT_EQ(reg.RootKeyName(), L"HKEY_LOCAL_MACHINE");
    reg.CloseKey();
}

TEST(RegistryWineGuid, MadeOnceStoredAndKept) {
    const std::wstring initials = L"DormeroTest-" + std::to_wstring(GetCurrentProcessId());
    const std::wstring key = std::wstring(kUserGuidKeyPrefix) + initials;
    HKEY existing = nullptr;
    bool talvaneExisted =
        RegOpenKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\Talvane", 0, KEY_READ, &existing) == ERROR_SUCCESS;
    if (existing) RegCloseKey(existing);

    std::wstring first = GetUserGuid(initials);
    ASSERT_EQ(first.size(), 38u);
    EXPECT_EQ(first.front(), L'{');
    EXPECT_EQ(first.back(), L'}');
    for (size_t i : {9u, 14u, 19u, 24u}) EXPECT_EQ(first[i], L'-') << i;
    for (wchar_t c : first) EXPECT_TRUE(c == L'{' || c == L'}' || c == L'-' || (c >= L'0' && c <= L'9') ||
                                        (c >= L'A' && c <= L'F'));
    EXPECT_EQ(GetUserGuid(initials), first);

    std::wstring stored;
    ASSERT_TRUE(ReadRegValueText(HKEY_CURRENT_USER, key, L"guid", false, stored));
    EXPECT_EQ(stored, first);

    // Whatever stands there is returned unchanged.
    HKEY k = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_SET_VALUE, &k), ERROR_SUCCESS);
    RegSetValueExW(k, L"guid", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"hand made"), sizeof(L"hand made"));
    RegCloseKey(k);
    EXPECT_EQ(GetUserGuid(initials), L"hand made");

    RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str());
    RegDeleteKeyW(HKEY_CURRENT_USER, key.c_str());
    if (!talvaneExisted) RegDeleteKeyW(HKEY_CURRENT_USER, L"SOFTWARE\\Talvane");
}

}  // namespace
