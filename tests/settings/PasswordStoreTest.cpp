#include <gtest/gtest.h>

#include "settings/PasswordStore.h"
#include "system/TextUtil.h"
#include "tests/settings/SettingsFakes.h"

namespace {

TEST(PasswordStore, Base64) {
    // The test vectors of RFC 4648, and the edges of the byte range.
    struct Case {
        std::string bytes;
        const wchar_t* text;
    } cases[] = {
        {"", L""},          {"f", L"Zg=="},         {"fo", L"Zm8="},        {"foo", L"Zm9v"},
        {"foob", L"Zm9vYg=="}, {"fooba", L"Zm9vYmE="}, {"foobar", L"Zm9vYmFy"},
        {std::string("\x00\xFF\xFE", 3), L"AP/+"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Base64Encode(c.bytes), c.text);
        std::string back;
        ASSERT_TRUE(Base64Decode(c.text, back)) << WideToUtf8(c.text);
        EXPECT_EQ(back, c.bytes);
    }
    std::string out;
    for (const wchar_t* bad : {L"Zg=", L"Zg", L"Z===", L"Zg=a", L"Zm9v!A==", L"Zg==Zg==", L"Zm 9v", L"=Zm9"}) {
        EXPECT_FALSE(Base64Decode(bad, out)) << WideToUtf8(bad);
    }
}

TEST(PasswordStore, ProtectedAndLegacyForms) {
    TFakeProtector protector;
    std::wstring stored;
    ASSERT_TRUE(ProtectPassword(L"p\x00E4ss \x5BC6", protector, stored));
    EXPECT_TRUE(StartsText(kProtectedPasswordMark, stored));
    EXPECT_EQ(stored.find(L"p\x00E4ss"), std::wstring::npos);
    std::wstring password = L"before";
    EXPECT_TRUE(UnprotectPassword(stored, protector, password));
    EXPECT_EQ(password, L"p\x00E4ss \x5BC6");

    // Nothing to protect in an empty password.
    ASSERT_TRUE(ProtectPassword(L"", protector, stored));
    EXPECT_EQ(stored, L"");
    EXPECT_TRUE(UnprotectPassword(L"", protector, password));
    EXPECT_EQ(password, L"");

    EXPECT_TRUE(UnprotectPassword(L"legacy plain", protector, password));
    EXPECT_EQ(password, L"legacy plain");
    // Marked values that do not decrypt here: refused, never taken as text.
    for (const std::wstring& bad : {L"dpapi:" + Base64Encode("not ours"), std::wstring(L"dpapi:"),
                                    std::wstring(L"dpapi:!!!!")}) {
        password = L"before";
        EXPECT_FALSE(UnprotectPassword(bad, protector, password)) << WideToUtf8(bad);
        EXPECT_EQ(password, L"");
    }

    protector.FailProtect = true;
    stored = L"unchanged";
    EXPECT_FALSE(ProtectPassword(L"pw", protector, stored));
}

TEST(UserGuid, MadeOnceAndKept) {
    TFakeUserGuidStore store;
    std::wstring first = GetUserGuid(L"QTX", store);
    EXPECT_EQ(store.Made, 1);
    EXPECT_EQ(store.Values.at(L"SOFTWARE\\Talvane\\QTX"), first);
    EXPECT_EQ(GetUserGuid(L"QTX", store), first);
    EXPECT_EQ(store.Made, 1);

    // A stored text is returned as it stands, whatever its form.
    store.Values[L"SOFTWARE\\Talvane\\ABC"] = L"not-a-guid";
    EXPECT_EQ(GetUserGuid(L"ABC", store), L"not-a-guid");
    EXPECT_EQ(store.Made, 1);

    // When it cannot be stored a new one is made each time.
    TFakeUserGuidStore refusing;
    refusing.FailWrite = true;
    std::wstring a = GetUserGuid(L"QTX", refusing);
    std::wstring b = GetUserGuid(L"QTX", refusing);
    EXPECT_EQ(refusing.Made, 2);
    EXPECT_NE(a, b);
}

}  // namespace
