// The registry readers and the user identifier against Wine's real registry, on
// keys of their own under HKEY_CURRENT_USER that are removed afterwards.
#include <gtest/gtest.h>
#include <windows.h>

#include "settings/UserGuid_win.h"
#include "system/Registry_win.h"
#include "system/WinHandles_win.h"

namespace {

// Builds a scratch key under HKEY_CURRENT_USER whose name holds the process id, so two runs on one
// machine neither share nor delete each other's values; SetUp fills it with one value of each type
// plus the Sub and Empty children, and TearDown removes it all.
class RegistryWine : public testing::Test {
protected:
    std::wstring Path = L"Software\\DormeroTest-" + std::to_wstring(GetCurrentProcessId());

    void SetUp() override {
        HKEY key = nullptr;
        // A fatal assertion here ends SetUp, and gtest then skips the test body; the
        // RegSetValueExW calls below are unchecked, so their failures show up only as wrong reads
        // in the tests.
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, Path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                  nullptr),
                  ERROR_SUCCESS);
        TRegKey owned(key);
        const wchar_t text[] = L"{ABC}";
        const wchar_t expand[] = L"%TEMP%\\x";
        DWORD ten = 10;
        // 0x100000001 is 4294967297, one above the 32-bit range, so a reader that cut a QWORD down
        // to a DWORD would give 1 and fail ValuesAsTextByType.
        unsigned long long big = 0x100000001ull;
        const BYTE bytes[] = {1, 2, 255};
        // The size passed is sizeof the array, so it counts the terminator: "{ABC}" is 6 wide
        // chars, or 12 bytes.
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
        // A child with no values at all, so a read of "guid" there meets an existing key that
        // lacks the value.
        ASSERT_EQ(RegCreateKeyExW(key, L"Empty", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &empty, nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(empty);
    }
    // RegDeleteTreeW takes the key together with Sub, Empty and all their values.
    void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, Path.c_str()); }
};

TEST_F(RegistryWine, ReadValueTextEdges) {
    std::wstring text = L"untouched";
    // With the key itself missing, the reader returns false and leaves the output as it found it.
    EXPECT_FALSE(ReadRegValueText(HKEY_CURRENT_USER, Path + L"\\Missing", L"guid", false, text));
    EXPECT_EQ(text, L"untouched");

    // With the key present but the value absent, the reader returns true and empties the text, so
    // the return value alone cannot tell an absent value from an empty one.
    EXPECT_TRUE(ReadRegValueText(HKEY_CURRENT_USER, Path + L"\\Empty", L"guid", false, text));
    EXPECT_EQ(text, L"");

    EXPECT_TRUE(ReadRegValueText(HKEY_CURRENT_USER, Path, L"sz", false, text));
    EXPECT_EQ(text, L"{ABC}");
    EXPECT_TRUE(ReadRegValueText(HKEY_CURRENT_USER, Path, L"dw", true, text));
    EXPECT_EQ(text, L"10");
}

// Each stored type is read as text: DWORD and QWORD as decimal, binary as comma-separated
// two-digit uppercase hex, REG_EXPAND_SZ with %TEMP% left unexpanded, and an absent value as empty
// with true.
TEST_F(RegistryWine, ValuesAsTextByType) {
    struct TCase {
        const wchar_t* Name;
        const wchar_t* Text;
    };
    const TCase cases[] = {
        {L"dw", L"10"},         {L"bin", L"01,02,FF"}, {L"q", L"4294967297"},
        {L"exp", L"%TEMP%\\x"}, {L"sz", L"{ABC}"},     {L"none", L""},
    };
    for (const auto& c : cases) {
        // The text is reset to "before" on every pass, so a case that left it untouched would fail
        // instead of passing on the previous case's text.
        std::wstring text = L"before";
        EXPECT_TRUE(ReadRegValueText(HKEY_CURRENT_USER, Path, c.Name, false, text)) << c.Name;
        EXPECT_EQ(text, c.Text) << c.Name;
    }
    std::wstring deep;
    EXPECT_TRUE(ReadRegValueText(HKEY_CURRENT_USER, Path + L"\\Sub", L"inner", true, deep));
    EXPECT_EQ(deep, L"deep");
}

// The policies' reader: the stored type and bytes, read again at each call.
TEST_F(RegistryWine, KeyValuesAreReadAsStoredAndFresh) {
    TRegistryKeyValues values(HKEY_CURRENT_USER, Path);
    uint32_t type = 0;
    std::string bytes;
    ASSERT_TRUE(values.ReadValue(L"bin", type, bytes));
    EXPECT_EQ(type, static_cast<uint32_t>(REG_BINARY));
    EXPECT_EQ(bytes, std::string("\x01\x02\xff", 3));
    ASSERT_TRUE(values.ReadValue(L"dw", type, bytes));
    EXPECT_EQ(type, static_cast<uint32_t>(REG_DWORD));
    EXPECT_EQ(bytes.size(), 4u);
    // Unlike ReadRegValueText, this reader returns false for an absent value as well as for an
    // absent key.
    EXPECT_FALSE(values.ReadValue(L"none", type, bytes));
    EXPECT_FALSE(TRegistryKeyValues(HKEY_CURRENT_USER, Path + L"\\Missing").ReadValue(L"dw", type, bytes));

    DWORD eleven = 11;
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, Path.c_str(), 0, KEY_SET_VALUE, &key), ERROR_SUCCESS);
    TRegKey owned(key);
    // Rewrites dw through a separate handle after `values` was made; the read at 98 must see 11,
    // so the reader keeps no cached copy.
    ASSERT_EQ(RegSetValueExW(key, L"dw", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&eleven), sizeof(eleven)),
              ERROR_SUCCESS);
    ASSERT_TRUE(values.ReadValue(L"dw", type, bytes));
    // A DWORD is stored little-endian, so 11 is the first of its four bytes.
    EXPECT_EQ(static_cast<uint8_t>(bytes[0]), 11);
}

TEST(RegistryWineGuid, MadeOnceStoredAndKept) {
    const std::wstring initials = L"DormeroTest-" + std::to_wstring(GetCurrentProcessId());
    const std::wstring key = std::wstring(kUserGuidKeyPrefix) + initials;
    HKEY existing = nullptr;
    // Records whether SOFTWARE\Talvane existed before, so cleanup removes that parent only if this
    // test made it.
    bool talvaneExisted =
        RegOpenKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\Talvane", 0, KEY_READ, &existing) == ERROR_SUCCESS;
    if (existing) RegCloseKey(existing);

    std::wstring first = GetUserGuid(initials);
    // 38 is 32 hex digits, 4 hyphens and 2 braces; counting the brace at 0, hyphens fall at 9, 14,
    // 19 and 24.
    ASSERT_EQ(first.size(), 38u);
    EXPECT_EQ(first.front(), L'{');
    EXPECT_EQ(first.back(), L'}');
    for (size_t i : {9u, 14u, 19u, 24u}) EXPECT_EQ(first[i], L'-') << i;
    // Only uppercase hex digits are accepted besides braces and hyphens.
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
    // GetUserGuid does not check the stored text; whatever string it finds is returned as it is.
    EXPECT_EQ(GetUserGuid(initials), L"hand made");

    RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str());
    // The parent goes only when this test made it; RegDeleteKeyW fails on a key that still has
    // subkeys.
    RegDeleteKeyW(HKEY_CURRENT_USER, key.c_str());
    if (!talvaneExisted) RegDeleteKeyW(HKEY_CURRENT_USER, L"SOFTWARE\\Talvane");
}

}  // namespace
